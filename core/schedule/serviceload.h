#pragma once
// The service's configuration as a file, with the playlists it names read and checked against the
// signs that may be given them: what the service follows, what `borvd --check` validates and what
// `borvctl --sign` looks names up in, read the same way by all three.
#include "core/playlist/textplaylist.h"
#include "core/schedule/serviceconfig.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace borv::schedule {

// The configuration's bytes are bounded: a file this large is not a configuration.
inline constexpr qint64 kServiceConfigMaxBytes = 4 * 1024 * 1024;

struct LoadedService {
    QString file; // the configuration file read
    ServiceConfig config;
    QMap<QString, Playlist> playlists; // by name, every one the configuration names
    QStringList errors;                // each naming the file or the field, and the reason
    bool ok() const { return errors.isEmpty(); }
};

// The configuration file, then each playlist file it names. A playlist that cannot be read, or that
// does not fit the EEPROM of a sign the schedule may give it to, is an error; nothing of a refused
// configuration is kept.
LoadedService loadServiceConfig(const QString& file);

// Where the service's configuration is when none is given: $CONFIGURATION_DIRECTORY (systemd's)
// first, then /etc/borvqt for root, else the user's configuration folder ($XDG_CONFIG_HOME or
// ~/.config)/borvqt; the file is borvd.json in it.
QString defaultServiceConfigFile();

// Where the service keeps its records: $STATE_DIRECTORY (systemd's), else /var/lib/borvqt for
// root, else the user's state folder ($XDG_STATE_HOME or ~/.local/state)/borvqt.
QString defaultServiceStateFolder();

// The playlists a sign may be given: its default and those of the rules that apply to it.
QStringList playlistsOfSign(const ServiceConfig& config, const SignConfig& sign);

} // namespace borv::schedule
