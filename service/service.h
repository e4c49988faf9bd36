#pragma once
// The service: every configured sign kept holding the playlist its schedule gives it, written and
// verified once where it differs, tried again while it fails; its clock set, its temperature read,
// its notifications shown; what was written recorded in the state folder so that a restart (or a
// kill) neither writes again what the sign holds nor forgets a write cut short.
//
// Runs on the thread that made it, with one sign session (and its worker) per sign: no sign ever
// waits for another.
#include "core/playlist/textplaylist.h"
#include "core/schedule/serviceconfig.h"

#include <memory>
#include <optional>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

namespace borv::service {

struct WriteRecord {
    QDateTime at; // UTC, the write's end; invalid: none yet
    QString playlist;
    bool ok = false;
    bool verified = false;
    double seconds = 0;
    QString error; // why not, in the log's words
};

// What the service knows of one sign, for the status line, the log, the API and MQTT.
struct SignState {
    QString name;
    QString port;
    int eepromType = 0;
    QStringList groups;
    bool online = false;
    QDateTime lastSeen;                // UTC, the last answer
    std::optional<double> temperature; // degrees Celsius, the last reading
    std::optional<float> version;
    QString versionText; // as the sign sent it
    QString holding;     // the configured playlist the sign holds; empty: unknown, or none of them
    int holdingMessages = 0;
    QString wanted;       // what the schedule gives it now
    int rule = -1;        // the rule in force, -1 for the sign's default
    QDateTime nextChange; // UTC; invalid: none to come
    QString nextPlaylist;
    bool writing = false;
    // While writing: the pass ("write", then "verify") and its percent, in steps of ten; and the
    // job whose playlist it is (0: the schedule's).
    QString writePass;
    int writePercent = 0;
    int writingJob = 0;
    WriteRecord lastWrite;
    int writesToday = 0;  // EEPROM writes since local midnight
    QString notification; // the text shown now; empty: none
    QDateTime notificationUntil;
    // A playlist asked for by a command (writePlaylist) instead of the schedule's, until the
    // schedule's next change (invalid: until the service ends).
    bool manual = false;
    QDateTime manualUntil;
};

// A command given to a sign (a playlist to write, its clock, the restart of its playlist), from
// its acceptance to its end.
struct Job {
    enum class State { Running, Done, Failed };
    int id = 0;
    QString sign;
    QString kind; // "playlist", "clock", "restart"
    State state = State::Running;
    QString error;            // Failed: why
    QDateTime created, ended; // UTC
};

struct Target; // a playlist as a sign of one type holds it (signcontroller.h)

class Service : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString stateFolder; // created when missing
        // The pauses before each new try of a failed write, the last one repeated; tests shorten them.
        QList<int> retrySeconds{30, 60, 120, 300, 600};
        int temperatureSeconds = 60;
        QTime clockTime{3, 30}; // the daily clock setting, in each sign's time zone
        int dailyWriteWarning = 50;
    };

    explicit Service(Options options, QObject* parent = nullptr);
    // Ends at once, as stop() would, without waiting.
    ~Service() override;

    // The configuration to follow, the first or a new one, already loaded and checked
    // (core/schedule/serviceload.h). A sign whose port and type are unchanged keeps its line; the
    // others are closed and opened; every sign is planned again.
    void apply(const schedule::ServiceConfig& config, const QMap<QString, Playlist>& playlists);

    struct Notification {
        QString text; // required
        int seconds = 15;
        char mode = 'D';
        int speed = 3;
        int font = 0;
    };
    // Shown on the sign at once as its test message, nothing written to its EEPROM, for `seconds`,
    // then the playlist resumes; a newer notification replaces the one shown; a write due meanwhile
    // waits for its end (one in flight ends first). Empty, or why not (an unknown sign, an empty
    // text, a sign offline).
    QString notify(const QString& sign, const Notification& notification);

    // Why a command was not taken; a command taken gives its job.
    enum class Refusal { None, UnknownSign, UnknownPlaylist, Invalid, Offline, Busy };
    struct Accepted {
        Refusal refusal = Refusal::None;
        QString error; // the refusal in words
        int job = 0;
        bool ok() const { return refusal == Refusal::None; }
    };
    // The playlist written now (verified) in place of the schedule's, which takes over again at its
    // next change: a configured one by name, or a document of its own (a name for the log and the
    // state). Busy while the sign is being written, Offline while it does not answer.
    Accepted writePlaylist(const QString& sign, const QString& playlist);
    Accepted writePlaylist(const QString& sign, const Playlist& playlist, const QString& label);
    // The sign's clock set now; its playlist started again from its first message.
    Accepted setClock(const QString& sign);
    Accepted restart(const QString& sign);
    // The jobs of the last commands (the last thousand), by id.
    std::optional<Job> job(int id) const;
    // The configured signs of a group, in the configuration's order.
    QStringList signsOfGroup(const QString& group) const;
    // The playlist the sign holds, when it is known (a configured one, or a document written by a
    // command).
    std::optional<Playlist> playlistHeld(const QString& sign) const;
    const schedule::ServiceConfig& config() const;
    const QMap<QString, Playlist>& playlists() const;

    QList<SignState> signs() const;
    std::optional<SignState> sign(const QString& name) const;
    // "3 signs, 3 online, next change 19:30", in the program's language.
    QString statusLine() const;

    // The end (SIGTERM): the block in flight finishes, a write cut short is recorded as such (and
    // done again at the next start), every line is closed; stopped() follows within 2 s.
    void stop();

signals:
    void signChanged(const QString& name);
    void jobChanged(int id);
    // apply() has taken a configuration (the first, or a reload's).
    void configured();
    void statusChanged();
    void stopped();

private:
    // What every sign must hold now, and the wake-up at the nearest instant that may change it.
    void plan();
    void statusMaybeChanged();
    Accepted writeTarget(const QString& sign, const Target& target);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace borv::service
