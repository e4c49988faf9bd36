#pragma once
// A full list for an EEPROM type, as the editor would build it: the image file borvctl's benches
// write.
#include "core/playlist/eepromimage.h"
#include "core/playlist/messagerow.h"

#include <QByteArray>

inline QByteArray fullList(int type) {
    borv::MessageRows rows;
    for (int i = 0; i < borv::maxMessages(type); ++i) {
        borv::MessageRow r;
        r.item = borv::itemNumberText(i);
        r.text = QStringLiteral("Message %1 : ouvert de 9h a 19h").arg(i);
        r.mode = QString(QChar(borv::kModeLetters[i % borv::kModeCount]));
        r.speed = QStringLiteral("3");
        r.passes = QStringLiteral("1");
        r.duration = QStringLiteral("15");
        r.font = QStringLiteral("1");
        rows << r;
    }
    borv::EepromImage image{};
    borv::buildImage(rows, image);
    return borv::imageFileBytes(image, type);
}
