#include "testrows.h"

#include "core/playlist/eepromimage.h"

#include <memory>

borv::MessageRow messageRow(const QString& text, char mode, int speed, int passes, int duration, int font) {
    borv::MessageRow r;
    r.item = borv::itemNumberText(0);
    r.text = text;
    r.mode = QString(QChar(mode));
    r.speed = QString::number(speed);
    r.passes = QString::number(passes);
    r.duration = QString::number(duration);
    r.font = QString::number(font);
    return r;
}

borv::MessageRows numbered(borv::MessageRows rows) {
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].item = borv::itemNumberText(int(i));
    return rows;
}

borv::MessageRows rowsFromColumns(const QList<QStringList>& columns) {
    borv::MessageRows rows;
    for (const QStringList& c : columns)
        rows << borv::MessageRow{QString(),       c.value(0),       c.value(1, "D"), c.value(2, "3"),
                                 c.value(3, "1"), c.value(4, "15"), c.value(5, "1")};
    return numbered(rows);
}

QByteArray imageFileOf(const borv::MessageRows& rows, int eepromType) {
    auto image = std::make_unique<borv::EepromImage>(); // 64 KB, off the stack
    borv::buildImage(rows, *image);
    return borv::imageFileBytes(*image, eepromType);
}
