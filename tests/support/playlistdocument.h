#pragma once
// A borvqt-playlist document of one message per text, each as the editor writes a new one, for the
// tests that hand borvctl, borvd or its API a playlist.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

inline QByteArray playlistDocument(const QStringList& texts) {
    QJsonArray messages;
    for (const QString& text : texts)
        messages << QJsonObject{{"text", text}, {"mode", "D"},    {"speed", 3},
                                {"passes", 1},  {"duration", 15}, {"font", "8x8"}};
    return QJsonDocument(QJsonObject{{"format", "borvqt-playlist"},
                                     {"version", 1},
                                     {"eeprom", "24C64"},
                                     {"messages", messages}})
        .toJson();
}
