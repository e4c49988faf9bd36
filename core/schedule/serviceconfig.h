#pragma once
// The service's configuration: one JSON document naming the signs (their ports, EEPROM types,
// groups, time zones and default playlists), the playlist files and the rules of the schedule.
//
//   {"format": "borvd-config", "version": 1,
//    "signs": [{"name": "vitrine", "port": "/dev/ttyUSB0", "groups": ["magasin"], "default": "semaine"}],
//    "playlists": {"semaine": "semaine.json"},
//    "schedule": [{"groups": ["magasin"], "playlist": "semaine", "days": ["mon"], "from": "08:30"}]}
//
// Read strictly: every error is given, in French, naming the line and column of a syntax error, or
// the path of the field (`schedule[2].to`) and the reason; nothing of a refused document is kept.

#include "core/schedule/schedule.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace borv::schedule {

inline constexpr char kServiceConfigFormat[] = "borvd-config";
inline constexpr int kServiceConfigVersion = 1;

struct SignConfig {
    Sign sign;
    QString port;       // as borvctl takes it: COMn, a device path, tcp://, rfc2217://
    int eepromType = 0; // index as core/playlist/eepromimage.h (0: 24C64)
};

// Where the HTTP API listens, and the file of the token its requests must carry (required off
// loopback).
struct HttpConfig {
    QString host = QStringLiteral("127.0.0.1"); // an address literal
    quint16 port = 8734;
    QString tokenFile; // absolute, or relative to the configuration's folder as written; empty: none
    bool operator==(const HttpConfig&) const = default;
};

struct ServiceConfig {
    QList<SignConfig> signs;
    // Playlist name to its file, relative to `folder` as written (never absolute, never above it).
    QMap<QString, QString> playlists;
    QList<Rule> rules;
    QString folder; // the configuration's folder
    HttpConfig http;

    // The file of a named playlist within the folder; empty for an unknown name.
    QString playlistPath(const QString& name) const;
};

struct ServiceConfigResult {
    ServiceConfig config;
    QStringList errors; // empty on success
    bool ok() const { return errors.isEmpty(); }
};

// The document's bytes, and the folder its playlist files are relative to.
ServiceConfigResult readServiceConfig(QByteArrayView bytes, const QString& folder);

// The "http" section: {"listen": "127.0.0.1:8734", "token_file": "..."}; absent, the default.
// Errors name the field and the reason, as readServiceConfig's do.
// 127.0.0.0/8 or ::1, as HttpConfig's host writes them.
bool isLoopbackAddress(const QString& host);
HttpConfig readHttpConfig(const QJsonValue& section, QStringList& errors);

} // namespace borv::schedule
