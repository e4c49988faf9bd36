#pragma once
// One sign of the service: its session (the port, the worker), what it is known to hold, what its
// schedule wants of it, and the steps that bring the one to the other, one command at a time on
// the session's queue, so that the service's thread never waits on a port.
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "core/schedule/schedule.h"
#include "core/schedule/serviceconfig.h"
#include "service/service.h"
#include "service/statestore.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QTimer>

namespace borv {
class SignSession;
}

namespace borv::service {

// A playlist as the sign of one EEPROM type holds it.
struct Target {
    QString name;
    std::shared_ptr<const EepromImage> image;
    QByteArray digest; // countedDigest of the image
    int messages = 0;
    std::shared_ptr<const Playlist> playlist; // what the image was built from
};

// SHA-256 (hex) of the header block and the records it counts; of the header alone when its count
// is beyond the type (no playlist).
QByteArray countedDigest(const quint8* image, int eepromType);

class SignController : public QObject {
    Q_OBJECT
public:
    SignController(const schedule::SignConfig& config, const Service::Options& options,
                   const StateStore& store, QObject* parent = nullptr);
    ~SignController() override;

    const schedule::SignConfig& config() const { return cfg; }
    // The playlists the sign may be given, as its type holds them (a reload may change them).
    void setTargets(QMap<QString, Target> targets);
    // The sign's opening, once.
    void start();

    // What the schedule gives it from now on; a change replaces a pending try.
    // nextChange: the next instant another playlist comes, and that playlist.
    void plan(const schedule::Holding& now, const QDateTime& nextChange, const QString& nextPlaylist);
    // The same port and type, the rest of its configuration new (groups, zone, default).
    void reconfigure(const schedule::SignConfig& config);
    // The next daily setting of its clock, and the wake-up at it.
    QDateTime nextClock() const { return clockAt; }
    void wake(const QDateTime& nowUtc);

    QString notify(const Service::Notification& notification);
    // Commands, each ended by jobEnded. The target is written in place of the schedule's until
    // `until` (invalid: for good); a newer one replaces it, and its job ends unfinished.
    void writeManual(const Target& target, const QDateTime& until, int job);
    void commandClock(int job);
    void commandRestart(int job);
    // What it holds, when that is known and one of its playlists (or the manual one).
    const Target* heldTarget() const;
    // Cancels the transfer in flight (the record already says a write begun is incomplete).
    void cancel();
    // Closes the line, waiting for the block in flight.
    void close();

    const SignState& state() const { return st; }

signals:
    void changed();
    void jobEnded(int job, bool ok, const QString& error);

private:
    void pump();
    void lookFor();
    void learn();
    void write();
    void showNotification();
    void progressed(const QString& pass, int percent);
    void restartPlaylist();
    void setClock();
    void readTemperature();
    void setOnline(bool online, const QString& reason = {});
    // The next try after the pause of its turn; `why` (a failed write) is logged with it.
    void startRetry(const QString& why);
    void saveRecord();
    void planClock(const QDateTime& nowUtc);
    void countWrite(const QDateTime& nowUtc);
    void updateHolding();
    // wanted: the manual target while it holds, else the schedule's.
    void choose();
    void endJob(int& job, bool ok, const QString& error);
    void endJobs(QList<int>& jobs, bool ok, const QString& error);
    const Target* targetOf(const QByteArray& digest) const;
    QDate today(const QDateTime& nowUtc) const;

    schedule::SignConfig cfg;
    Service::Options options;
    const StateStore& store;
    std::unique_ptr<SignSession> session;
    QMap<QString, Target> targets;
    SignState st;
    SignRecord record;
    bool haveRecord = false;

    bool stopping = false;
    bool started = false;
    bool loggedState = false;       // online or offline said once
    std::optional<QByteArray> held; // the digest of what it holds; none: not known yet
    Target wanted;
    Target scheduled;
    std::optional<Target> manual;
    QDateTime manualUntil;
    int manualJob = 0;
    QList<int> clockJobs, restartJobs;
    QTimer retryTimer;
    int retryIndex = 0;
    QDateTime clockAt;
    bool clockDue = false;
    QTimer temperatureTimer;
    bool temperatureDue = false;
    struct PendingNote {
        Service::Notification note;
        QByteArray codes;
    };
    std::optional<PendingNote> pendingNote;
    QTimer noteTimer;
    bool restartDue = false;
};

} // namespace borv::service
