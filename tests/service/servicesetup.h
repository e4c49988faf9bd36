#pragma once
// What the service's tests share: a configuration folder of real files (the configuration and its
// playlists), emulated signs on pseudo-terminals under names that come back with their lines, and
// the images the playlists give, to compare with the emulators' EEPROMs.
#include "core/base/seams.h"
#include "core/playlist/textplaylist.h"
#include "playlistdocument.h"
#include "signemulator.h"
#include "testfiles.h"

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <unistd.h>

// A one-message playlist of the text, as a file holds it.
inline QByteArray playlistJson(const QString& text) {
    return playlistDocument({text});
}

// The bytes a 24C64 sign holds after the playlist of the text was written.
inline QByteArray imageOf(const QString& text) {
    const borv::PlaylistResult p = borv::playlistFromJson(playlistJson(text));
    return borv::imageFileBytes(p.playlist);
}

// The local time `seconds` ahead (of the test's clock, when it has one), as a rule's "from" takes it.
inline QString clockIn(int seconds, QDateTime* at = nullptr) {
    // Whole seconds: the rule starts at the next whole second that far ahead.
    const QDateTime now = borv::localNow();
    QDateTime t = now.addSecs(seconds);
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    if (at) *at = t;
    return t.toString("HH:mm:ss");
}

// A loopback port nobody listens on now, for a borvd of the test's own: its API's default port
// would be another test's, or the machine's own service's.
inline int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

class ServiceSetup {
public:
    QTemporaryDir dir;

    QString configFolder() const { return dir.filePath("config"); }
    QString configFile() const { return dir.filePath("config/borvd.json"); }
    QString stateFolder() const { return dir.filePath("state"); }
    QString recordFile(const QString& sign) const { return dir.filePath("state/signs/" + sign + ".json"); }

    // For a borvd (or borvctl) the test starts: French, none of systemd's hand-overs of the machine's
    // own service, and the user's folders inside the test's.
    QProcessEnvironment processEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "NOTIFY_SOCKET", "JOURNAL_STREAM",
                              "STATE_DIRECTORY", "CONFIGURATION_DIRECTORY", "WATCHDOG_USEC"})
            env.remove(v);
        env.insert("LANG", "C.UTF-8");
        env.insert("XDG_CONFIG_HOME", dir.filePath("xdg-config"));
        env.insert("XDG_STATE_HOME", dir.filePath("xdg-state"));
        return env;
    }

    // Playlists "a", "b" and "c", each of one message of its own text.
    static QString textOf(const QString& playlist) { return "Liste " + playlist.toUpper(); }

    // A new emulated sign, its line under a name of the test's folder.
    signsim::SignEmulator& addSign() {
        auto sign = std::make_unique<signsim::SignEmulator>();
        [&] {
            QVERIFY(sign->openPty());
            QVERIFY(
                sign->setStableLink(QFile::encodeName(dir.filePath(QString("line%1").arg(lines.size())))));
            QVERIFY(sign->start());
        }();
        lines.push_back(std::move(sign));
        return *lines.back();
    }
    signsim::SignEmulator& line(int i) { return *lines.at(size_t(i)); }
    QString port(int i) const { return QString::fromLocal8Bit(lines.at(size_t(i))->stableLink()); }

    // The configuration: sign i named sign<i> on line i with the default playlist given, then the
    // rules (JSON objects) as they are.
    void writeConfig(const QStringList& defaults, const QJsonArray& rules = {}) {
        QDir().mkpath(configFolder());
        QJsonObject playlists;
        for (const QString p : {"a", "b", "c"}) {
            writeFile(configFolder() + "/" + p + ".json", playlistJson(textOf(p)));
            playlists.insert(p, p + ".json");
        }
        QJsonArray signs;
        for (int i = 0; i < defaults.size(); ++i)
            signs << QJsonObject{
                {"name", QString("sign%1").arg(i)}, {"port", port(i)}, {"default", defaults[i]}};
        const QJsonObject doc{{"format", "borvd-config"},
                              {"version", 1},
                              {"signs", signs},
                              {"playlists", playlists},
                              {"schedule", rules},
                              {"http", QJsonObject{{"listen", QString("127.0.0.1:%1").arg(httpPort)}}}};
        writeFile(configFile(), QJsonDocument(doc).toJson());
    }

    static QJsonObject ruleFrom(const QString& from, const QString& playlist) {
        return QJsonObject{{"playlist", playlist},
                           {"from", from},
                           {"to", borv::localNow().addSecs(3600).toString("HH:mm:ss")},
                           {"signs", QJsonArray{"sign0"}}};
    }

    // The EEPROM's first bytes are those of the playlist.
    static bool holds(const signsim::SignEmulator& sign, const QString& playlist) {
        const QByteArray image = imageOf(textOf(playlist));
        return sign.eeprom().left(image.size()) == image;
    }
    static void preload(signsim::SignEmulator& sign, const QString& playlist) {
        sign.setEeprom(0, imageOf(textOf(playlist)));
    }

    const int httpPort = freeLoopbackPort();

private:
    std::vector<std::unique_ptr<signsim::SignEmulator>> lines;
};
