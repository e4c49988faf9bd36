#include "service/signcontroller.h"

#include "core/base/seams.h"
#include "core/playlist/signtext.h"
#include "core/playlist/textplaylist.h"
#include "core/sign/signsession.h"
#include "core/sign/signtransfer.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "service/log.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocale>
#include <utility>

namespace borv::service {

QByteArray countedDigest(const quint8* image, int eepromType) {
    const int count = image[kHeaderCountOffset];
    const qsizetype bytes =
        count <= maxMessages(eepromType) ? qsizetype(count + 1) * kEepromBlockSize : kEepromBlockSize;
    return QCryptographicHash::hash(QByteArrayView(image, bytes), QCryptographicHash::Sha256).toHex();
}

namespace {

QString seconds(double s) {
    return QLocale().toString(s, 'f', 1);
}

const char* transferProblem(SignTransfer::Status status) {
    switch (status) {
    case SignTransfer::Status::BlockFailed:
        return QT_TRANSLATE_NOOP("borv::service::SignController", "l'enseigne ne répond plus au bloc %1");
    case SignTransfer::Status::Different:
        return QT_TRANSLATE_NOOP("borv::service::SignController", "la relecture diffère à l'octet %1");
    case SignTransfer::Status::Cancelled:
        return QT_TRANSLATE_NOOP("borv::service::SignController", "interrompue au bloc %1");
    case SignTransfer::Status::Done:
        break;
    }
    return "";
}

} // namespace

SignController::SignController(const schedule::SignConfig& config, const Service::Options& opts,
                               const StateStore& stateStore, QObject* parent)
    : QObject(parent), cfg(config), options(opts), store(stateStore),
      session(std::make_unique<SignSession>()) {
    st.name = cfg.sign.name;
    st.port = cfg.port;
    st.eepromType = cfg.eepromType;
    st.groups = cfg.sign.groups;
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &SignController::pump);
    temperatureTimer.setInterval(std::max(1, options.temperatureSeconds) * 1000);
    connect(&temperatureTimer, &QTimer::timeout, this, [this] {
        temperatureDue = true;
        pump();
    });
    noteTimer.setSingleShot(true);
    noteTimer.setTimerType(Qt::PreciseTimer);
    connect(&noteTimer, &QTimer::timeout, this, [this] {
        restartDue = true;
        st.notification.clear();
        st.notificationUntil = {};
        emit changed();
        pump();
    });
    // A command's end runs while the session is still busy: the next step follows its end.
    connect(session.get(), &SignSession::busyChanged, this, [this](bool busy) {
        if (!busy) pump();
    });
    connect(session.get(), &SignSession::lineHungUp, this, [this] {
        if (st.online) setOnline(false, tr("la ligne a été coupée"));
    });
    connect(session.get(), &SignSession::lineReopened, this, [this](const SignSession::Search& found) {
        if (found.found && !st.online) setOnline(true);
    });

    QString problem;
    if (std::optional<SignRecord> r = store.load(cfg.sign.name, &problem)) {
        record = *r;
        haveRecord = true;
    } else if (!problem.isEmpty()) {
        log(Priority::Warning,
            tr("%1 : dossier d'état illisible, l'enseigne sera relue : %2").arg(cfg.sign.name, problem));
    }
    planClock(localNow().toUTC());
    if (haveRecord) {
        const QDate day = today(localNow().toUTC());
        st.writesToday = record.writesByDay.value(day);
    }
}

SignController::~SignController() {
    stopping = true;
    session.reset();
}

void SignController::setTargets(QMap<QString, Target> t) {
    targets = std::move(t);
    updateHolding();
}

void SignController::start() {
    if (started) return;
    started = true;
    temperatureTimer.start();
    pump();
}

QDate SignController::today(const QDateTime& nowUtc) const {
    return nowUtc.toTimeZone(cfg.sign.zone).date();
}

const Target* SignController::targetOf(const QByteArray& digest) const {
    if (manual && manual->digest == digest) return &*manual;
    for (const Target& t : targets)
        if (t.digest == digest) return &t;
    return nullptr;
}

const Target* SignController::heldTarget() const {
    return held ? targetOf(*held) : nullptr;
}

void SignController::endJob(int& job, bool ok, const QString& error) {
    if (job == 0) return;
    const int ended = job;
    job = 0;
    emit jobEnded(ended, ok, error);
}

void SignController::endJobs(QList<int>& jobs, bool ok, const QString& error) {
    const QList<int> ended = std::exchange(jobs, {});
    for (int job : ended)
        emit jobEnded(job, ok, error);
}

void SignController::choose() {
    if (manual && manualUntil.isValid() && localNow().toUTC() >= manualUntil) {
        endJob(manualJob, false, tr("remplacée par le programme avant d'être écrite"));
        manual.reset();
    }
    const Target& next = manual ? *manual : scheduled;
    const bool change = next.name != wanted.name || next.digest != wanted.digest;
    wanted = next;
    st.wanted = next.name;
    st.manual = manual.has_value();
    st.manualUntil = manual ? manualUntil : QDateTime();
    if (change) {
        // A new change replaces the pending try.
        retryTimer.stop();
        retryIndex = 0;
    }
}

void SignController::writeManual(const Target& target, const QDateTime& until, int job) {
    endJob(manualJob, false, tr("remplacée par une demande plus récente"));
    manual = target;
    manualUntil = until;
    manualJob = job;
    choose();
    updateHolding();
    emit changed();
    pump();
}

void SignController::commandClock(int job) {
    clockJobs << job;
    clockDue = true;
    pump();
}

void SignController::commandRestart(int job) {
    restartJobs << job;
    restartDue = true;
    pump();
}

void SignController::updateHolding() {
    const Target* t = held ? targetOf(*held) : nullptr;
    st.holding = t ? t->name : QString();
    st.holdingMessages = t ? t->messages : 0;
}

void SignController::reconfigure(const schedule::SignConfig& config) {
    cfg = config;
    st.groups = cfg.sign.groups;
}

void SignController::plan(const schedule::Holding& now, const QDateTime& nextChange,
                          const QString& nextPlaylist) {
    st.rule = now.rule;
    st.nextChange = nextChange;
    st.nextPlaylist = nextPlaylist;
    scheduled = targets.value(now.playlist);
    if (scheduled.name.isEmpty()) scheduled.name = now.playlist; // named, but not there to write
    choose();
    emit changed();
    if (started) pump();
}

void SignController::planClock(const QDateTime& nowUtc) {
    const QDateTime local = nowUtc.toTimeZone(cfg.sign.zone);
    QDateTime at(local.date(), options.clockTime, cfg.sign.zone);
    if (at <= nowUtc) at = QDateTime(local.date().addDays(1), options.clockTime, cfg.sign.zone);
    clockAt = at.toUTC();
}

void SignController::wake(const QDateTime& nowUtc) {
    if (clockAt.isValid() && clockAt <= nowUtc) {
        clockDue = true;
        planClock(nowUtc);
        pump();
    } else if (clockAt.isValid() && clockAt.secsTo(nowUtc) < -25 * 3600) {
        planClock(nowUtc); // the system clock went back
    }
}

void SignController::pump() {
    if (stopping || !started || session->busy()) return;
    if (!st.online) {
        temperatureDue = clockDue = false; // the search does both
        if (!retryTimer.isActive()) lookFor();
        return;
    }
    if (pendingNote) return showNotification();
    if (noteTimer.isActive()) {
        // A write waits for the notification's end; the clock and the temperature need not.
        if (clockDue) return setClock();
        if (temperatureDue) return readTemperature();
        return;
    }
    if (restartDue) return restartPlaylist();
    if (!held) return learn();
    if (manualJob && manual && *held == manual->digest) endJob(manualJob, true, {});
    if (!wanted.name.isEmpty() && wanted.image && *held != wanted.digest && !retryTimer.isActive())
        return write();
    if (clockDue) return setClock();
    if (temperatureDue) return readTemperature();
}

void SignController::setOnline(bool online, const QString& reason) {
    const bool changedState = st.online != online || !loggedState;
    st.online = online;
    if (online) st.lastSeen = QDateTime::currentDateTimeUtc();
    if (changedState) {
        loggedState = true;
        if (online)
            log(Priority::Notice, tr("%1 : en ligne sur %2").arg(cfg.sign.name, cfg.port));
        else
            log(Priority::Warning, tr("%1 : hors ligne : %2").arg(cfg.sign.name, reason));
    }
    if (!online) {
        // Commands do not wait for a sign that went away; a manual playlist is still written
        // once it is back, unless the schedule has moved on by then.
        const QString why = tr("l'enseigne est hors ligne : %1").arg(reason);
        endJob(manualJob, false, why);
        endJobs(clockJobs, false, why);
        endJobs(restartJobs, false, why);
    }
    emit changed();
}

void SignController::startRetry(const QString& why) {
    const QList<int>& steps = options.retrySeconds;
    const int s = steps.isEmpty() ? 600 : steps.at(std::min<qsizetype>(retryIndex, steps.size() - 1));
    ++retryIndex;
    retryTimer.start(std::max(0, s) * 1000);
    if (!why.isEmpty()) log(Priority::Info, tr("%1 : nouvel essai dans %2 s").arg(cfg.sign.name).arg(s));
}

void SignController::lookFor() {
    struct Look {
        SignSession::Opening opening;
        SignSession::Search found;
    };
    auto look = std::make_shared<Look>();
    const QByteArray port = cfg.port.toLocal8Bit();
    session->run(
        [look, port](SignSession& s) {
            if (!s.port().isOpen()) {
                look->opening = s.openPort(port);
                if (!look->opening.opened) return;
            } else {
                look->opening.opened = true;
            }
            look->found = s.search();
        },
        [this, look] {
            if (stopping) return;
            if (!look->opening.opened) {
                setOnline(false, tr("impossible d'ouvrir %1 : %2").arg(cfg.port, look->opening.reason));
                startRetry({});
            } else if (!look->found.found) {
                setOnline(false, tr("aucune enseigne ne répond sur %1").arg(cfg.port));
                startRetry({});
            } else {
                const SignSession::Info& info = look->found.info;
                if (info.temperatureRaw) st.temperature = SignSession::celsius(*info.temperatureRaw);
                if (info.version) {
                    st.version = info.version;
                    st.versionText = info.versionText;
                }
                setOnline(true);
            }
            pump();
        });
}

void SignController::learn() {
    // Its own record of the last verified write, when it is of this port and type and of one of the
    // playlists it may be given; a write cut short is done again whatever the sign holds.
    if (haveRecord && record.port == cfg.port && record.eepromType == cfg.eepromType) {
        if (record.incomplete) {
            held = QByteArray();
            updateHolding();
            return pump();
        }
        if (record.verified && targetOf(record.sha256)) {
            held = record.sha256;
            updateHolding();
            emit changed();
            return pump();
        }
    }
    // Else what the sign holds: its header and the records it counts, read quietly.
    const int type = cfg.eepromType;
    auto image = std::make_shared<EepromImage>();
    auto ok = std::make_shared<bool>(false);
    session->run(
        [image, ok, type](SignSession& s) {
            SignLink& link = s.link();
            constexpr int block = SignTransfer::kBlockSize;
            quint8* bytes = image->data();
            for (int a = 0; a < kEepromBlockSize; a += block)
                if (s.cancelRequested() || !link.readBlock(quint16(a), bytes + a)) return;
            const int count = bytes[kHeaderCountOffset];
            const int end = count <= maxMessages(type) ? (count + 1) * kEepromBlockSize : kEepromBlockSize;
            for (int a = kEepromBlockSize; a < end; a += block)
                if (s.cancelRequested() || !link.readBlock(quint16(a), bytes + a)) return;
            *ok = true;
        },
        [this, image, ok] {
            if (stopping) return;
            if (!*ok) {
                setOnline(false, tr("la lecture de ce qu'elle contient a échoué"));
                startRetry({});
                return pump();
            }
            held = countedDigest(image->data(), cfg.eepromType);
            updateHolding();
            if (!st.holding.isEmpty()) {
                log(Priority::Info, tr("%1 : contient « %2 »").arg(cfg.sign.name, st.holding));
                record.port = cfg.port;
                record.eepromType = cfg.eepromType;
                record.playlist = st.holding;
                record.sha256 = *held;
                record.at = QDateTime::currentDateTimeUtc();
                record.verified = true;
                record.incomplete = false;
                saveRecord();
            } else {
                log(Priority::Info, tr("%1 : ne contient aucune des listes configurées").arg(cfg.sign.name));
            }
            emit changed();
            pump();
        });
}

void SignController::countWrite(const QDateTime& nowUtc) {
    const QDate day = today(nowUtc);
    const int n = ++record.writesByDay[day];
    st.writesToday = n;
    if (n == options.dailyWriteWarning + 1)
        log(Priority::Warning, tr("%1 : %2 écritures aujourd'hui, plus de %3 : l'EEPROM s'use à chaque "
                                  "écriture")
                                   .arg(cfg.sign.name)
                                   .arg(n)
                                   .arg(options.dailyWriteWarning));
}

void SignController::saveRecord() {
    if (const QString problem = store.save(cfg.sign.name, record); !problem.isEmpty())
        log(Priority::Error, tr("%1 : état non enregistré : %2").arg(cfg.sign.name, problem));
}

void SignController::write() {
    const Target target = wanted;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Recorded as begun before the first block: a kill from here on leaves it to be done again.
    record.port = cfg.port;
    record.eepromType = cfg.eepromType;
    record.playlist = target.name;
    record.sha256 = target.digest;
    record.at = now;
    record.verified = false;
    record.incomplete = true;
    haveRecord = true;
    countWrite(localNow().toUTC());
    held = QByteArray();
    updateHolding();
    st.writing = true;
    st.writePass = QStringLiteral("write");
    st.writePercent = 0;
    st.writingJob = manual && manual->digest == target.digest ? manualJob : 0;
    emit changed();

    struct Outcome {
        SignTransfer::Result result;
        double seconds = 0;
        QString begunProblem, doneProblem; // the records not saved, and why
        SignRecord done;
    };
    auto outcome = std::make_shared<Outcome>();
    const int type = cfg.eepromType;
    const std::shared_ptr<const EepromImage> image = target.image;
    // The records are saved on the sign's worker, each synced to the disk: on the service's thread
    // a thousand signs' syncs one after another would hold every sign's start and end.
    const StateStore* records = &store;
    const QString name = cfg.sign.name;
    const SignRecord begun = record;
    session->run(
        [this, outcome, image, type, records, name, begun](SignSession& s) {
            outcome->begunProblem = records->save(name, begun);
            QElapsedTimer clock;
            clock.start();
            SignTransfer t = s.transfer(type);
            t.setVerify(true);
            // Posted to the service's thread in steps of ten, which the API, its events and MQTT
            // show: a few changes a write, not one a block.
            t.onBlock([this, shown = -1](SignTransfer::Pass pass, quint32 done, quint32 capacity) mutable {
                const int percent = capacity ? int(qint64(done) * 10 / capacity) * 10 : 0;
                const int step = (pass == SignTransfer::Pass::Verify ? 11 : 0) + percent / 10;
                if (step == shown) return;
                shown = step;
                const QString passName =
                    pass == SignTransfer::Pass::Verify ? QStringLiteral("verify") : QStringLiteral("write");
                QMetaObject::invokeMethod(
                    this, [this, passName, percent] { progressed(passName, percent); }, Qt::QueuedConnection);
            });
            outcome->result = t.upload(*image);
            outcome->seconds = clock.elapsed() / 1000.0;
            if (outcome->result.ok()) {
                outcome->done = begun;
                outcome->done.at = QDateTime::currentDateTimeUtc();
                outcome->done.verified = true;
                outcome->done.incomplete = false;
                outcome->doneProblem = records->save(name, outcome->done);
            }
        },
        [this, outcome, target] {
            if (stopping) return;
            for (const QString& problem : {outcome->begunProblem, outcome->doneProblem})
                if (!problem.isEmpty())
                    log(Priority::Error, tr("%1 : état non enregistré : %2").arg(cfg.sign.name, problem));
            st.writing = false;
            st.writePass.clear();
            st.writingJob = 0;
            WriteRecord& w = st.lastWrite;
            w.at = QDateTime::currentDateTimeUtc();
            w.playlist = target.name;
            w.seconds = outcome->seconds;
            const SignTransfer::Result& r = outcome->result;
            w.ok = w.verified = r.ok();
            if (r.ok()) {
                w.error.clear();
                held = target.digest;
                record = outcome->done;
                retryIndex = 0;
                log(Priority::Notice, tr("%1 : « %2 » écrit et vérifié en %3 s")
                                          .arg(cfg.sign.name, target.name, seconds(outcome->seconds)));
            } else {
                w.error = tr(transferProblem(r.status))
                              .arg(QStringLiteral("0x%1").arg(r.address, 4, 16, QLatin1Char('0')));
                if (r.status == SignTransfer::Status::Cancelled) {
                    log(Priority::Warning, tr("%1 : écriture de « %2 » interrompue, à refaire au prochain "
                                              "démarrage")
                                               .arg(cfg.sign.name, target.name));
                } else {
                    log(Priority::Error, tr("%1 : l'écriture de « %2 » a échoué : %3")
                                             .arg(cfg.sign.name, target.name, w.error));
                    if (manual && manual->digest == target.digest) endJob(manualJob, false, w.error);
                    if (r.status == SignTransfer::Status::BlockFailed) setOnline(false, w.error);
                    startRetry(w.error);
                }
            }
            updateHolding();
            emit changed();
            pump();
        });
}

void SignController::progressed(const QString& pass, int percent) {
    if (stopping || !st.writing) return;
    st.writePass = pass;
    st.writePercent = percent;
    emit changed();
}

QString SignController::notify(const Service::Notification& n) {
    if (!st.online) return tr("l'enseigne %1 est hors ligne").arg(cfg.sign.name);
    PendingNote p{n, encodeSignText(n.text, quint8(n.font))};
    if (p.codes.isEmpty()) return tr("le texte ne donne aucun caractère de l'enseigne");
    pendingNote = std::move(p);
    pump();
    return {};
}

void SignController::showNotification() {
    const PendingNote p = *pendingNote;
    pendingNote.reset();
    SignSession::TestMessage m;
    m.codes = p.codes;
    m.mode = p.note.mode;
    m.speed = quint8(std::clamp(p.note.speed, 0, 255));
    m.duration = quint8(std::clamp(p.note.seconds, 1, 255));
    m.font = quint8(p.note.font);
    auto ok = std::make_shared<bool>(false);
    session->run(
        [m, ok](SignSession& s) { *ok = s.playTest(m); },
        [this, ok, p] {
            if (stopping) return;
            if (*ok) {
                st.notification = p.note.text;
                st.notificationUntil = QDateTime::currentDateTimeUtc().addSecs(p.note.seconds);
                noteTimer.start(std::max(1, p.note.seconds) * 1000);
                restartDue = false;
                log(Priority::Notice, tr("%1 : notification « %2 » pour %3 s")
                                          .arg(cfg.sign.name, p.note.text)
                                          .arg(p.note.seconds));
            } else {
                log(Priority::Error,
                    tr("%1 : la notification « %2 » n'a pas été confirmée").arg(cfg.sign.name, p.note.text));
            }
            emit changed();
            pump();
        });
}

void SignController::restartPlaylist() {
    auto ok = std::make_shared<bool>(false);
    session->run([ok](SignSession& s) { *ok = s.restartScript(); },
                 [this, ok] {
                     if (stopping) return;
                     restartDue = false;
                     const QString why = tr("le redémarrage de la liste n'a pas été confirmé");
                     endJobs(restartJobs, *ok, *ok ? QString() : why);
                     if (!*ok) setOnline(false, why);
                     pump();
                 });
}

void SignController::setClock() {
    clockDue = false;
    auto ok = std::make_shared<bool>(false);
    session->run([ok](SignSession& s) { *ok = s.setClock(protocol::kTries); },
                 [this, ok] {
                     if (stopping) return;
                     const QString why = tr("l'horloge n'a pas été réglée");
                     endJobs(clockJobs, *ok, *ok ? QString() : why);
                     if (!*ok) {
                         setOnline(false, why);
                         startRetry({});
                     }
                     pump();
                 });
}

void SignController::readTemperature() {
    temperatureDue = false;
    auto raw = std::make_shared<std::optional<int>>();
    session->run([raw](SignSession& s) { *raw = s.readTemperature(); },
                 [this, raw] {
                     if (stopping) return;
                     if (*raw) {
                         st.temperature = SignSession::celsius(**raw);
                         st.lastSeen = QDateTime::currentDateTimeUtc();
                         emit changed();
                     } else {
                         setOnline(false, tr("la température n'a pas été lue"));
                         startRetry({});
                     }
                     pump();
                 });
}

void SignController::cancel() {
    stopping = true;
    retryTimer.stop();
    temperatureTimer.stop();
    noteTimer.stop();
    if (!session) return; // closed already
    session->cancel();
    if (st.writing)
        log(Priority::Warning, tr("%1 : écriture de « %2 » interrompue, à refaire au prochain démarrage")
                                   .arg(cfg.sign.name, record.playlist));
}

void SignController::close() {
    stopping = true;
    session.reset();
}

} // namespace borv::service
