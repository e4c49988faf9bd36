#include "core/schedule/serviceload.h"

#include "core/playlist/eepromimage.h"
#include "core/playlist/filelayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace borv::schedule {

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ServiceConfig)
};

bool isRoot() {
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// systemd may give several folders separated by ':'; the first is the service's own.
QString systemdFolder(const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    return value.section(':', 0, 0);
}

QString homeFolder(const char* variable, const QString& underHome) {
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value)) return value;
    return QDir::homePath() + '/' + underHome;
}

bool appliesTo(const Rule& rule, const SignConfig& sign) {
    if (rule.signs.contains(sign.sign.name)) return true;
    for (const QString& group : rule.groups)
        if (sign.sign.groups.contains(group)) return true;
    return false;
}

} // namespace

QStringList playlistsOfSign(const ServiceConfig& config, const SignConfig& sign) {
    QStringList names;
    if (!sign.sign.defaultPlaylist.isEmpty()) names.append(sign.sign.defaultPlaylist);
    for (const Rule& rule : config.rules)
        if (appliesTo(rule, sign) && !names.contains(rule.playlist)) names.append(rule.playlist);
    return names;
}

LoadedService loadServiceConfig(const QString& file) {
    LoadedService loaded;
    loaded.file = file;
    const BytesResult bytes = readFileBytes(file, kServiceConfigMaxBytes);
    if (!bytes.ok()) {
        loaded.errors.append(bytes.error);
        return loaded;
    }
    ServiceConfigResult read = readServiceConfig(bytes.bytes, QFileInfo(file).absolutePath());
    if (!read.ok()) {
        for (const QString& error : std::as_const(read.errors))
            loaded.errors.append(fileError(file, error));
        return loaded;
    }
    for (auto it = read.config.playlists.cbegin(); it != read.config.playlists.cend(); ++it) {
        const QString path = read.config.playlistPath(it.key());
        PlaylistResult playlist = readPlaylistFile(path);
        if (!playlist.ok()) {
            loaded.errors.append(playlist.error);
            continue;
        }
        loaded.playlists.insert(it.key(), std::move(playlist.playlist));
    }
    for (const SignConfig& sign : std::as_const(read.config.signs)) {
        for (const QString& name : playlistsOfSign(read.config, sign)) {
            const auto playlist = loaded.playlists.constFind(name);
            if (playlist == loaded.playlists.cend()) continue; // its reading failed, said above
            const qsizetype messages = playlist->messages.size();
            if (messages > maxMessages(sign.eepromType))
                loaded.errors.append(
                    Texts::tr(
                        "%1 : la liste « %2 » a %3 messages, l'EEPROM %4 de l'enseigne « %5 » en tient %6")
                        .arg(QDir::toNativeSeparators(read.config.playlistPath(name)), name)
                        .arg(messages)
                        .arg(eepromTypeName(sign.eepromType), sign.sign.name)
                        .arg(maxMessages(sign.eepromType)));
        }
    }
    if (loaded.errors.isEmpty())
        loaded.config = std::move(read.config);
    else
        loaded.playlists.clear();
    return loaded;
}

QString defaultServiceConfigFile() {
    QString folder = systemdFolder("CONFIGURATION_DIRECTORY");
    if (folder.isEmpty())
        folder =
            isRoot() ? QStringLiteral("/etc/borvqt") : homeFolder("XDG_CONFIG_HOME", ".config") + "/borvqt";
    return folder + QStringLiteral("/borvd.json");
}

QString defaultServiceStateFolder() {
    const QString folder = systemdFolder("STATE_DIRECTORY");
    if (!folder.isEmpty()) return folder;
    return isRoot() ? QStringLiteral("/var/lib/borvqt")
                    : homeFolder("XDG_STATE_HOME", ".local/state") + "/borvqt";
}

} // namespace borv::schedule
