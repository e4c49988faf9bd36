#include "service/service.h"

#include "core/base/seams.h"
#include "core/schedule/serviceload.h"
#include "service/log.h"
#include "service/signcontroller.h"
#include "service/statestore.h"
#include "service/walltimer.h"

#include <QTimer>

namespace borv::service {

struct Service::Private {
    explicit Private(Options o) : options(std::move(o)), store(options.stateFolder) {}

    Options options;
    StateStore store;
    schedule::ServiceConfig config;
    QMap<QString, Playlist> playlists;
    // Built once per playlist and type, shared by every sign of that type.
    QMap<QPair<QString, int>, Target> built;
    QList<QString> order; // the configuration's order
    std::map<QString, std::unique_ptr<SignController>> signs;
    WallTimer* timer = nullptr;
    QString lastStatus;
    bool statusPending = false;
    bool stopping = false;
    bool storeReady = false;
    std::map<int, Job> jobs; // the last kKeptJobs
    int lastJob = 0;
    static constexpr int kKeptJobs = 1000;

    int newJob(const QString& sign, const QString& kind) {
        Job j;
        j.id = ++lastJob;
        j.sign = sign;
        j.kind = kind;
        j.created = QDateTime::currentDateTimeUtc();
        jobs[j.id] = j;
        while (int(jobs.size()) > kKeptJobs)
            jobs.erase(jobs.begin());
        return j.id;
    }

    Target target(const QString& name, int type) {
        const auto key = qMakePair(name, type);
        if (auto it = built.constFind(key); it != built.cend()) return *it;
        Target t;
        t.name = name;
        auto image = std::make_shared<EepromImage>();
        Playlist p = playlists.value(name);
        p.eepromType = type;
        buildImage(p, *image);
        t.messages = int(p.messages.size());
        t.digest = countedDigest(image->data(), type);
        t.image = std::move(image);
        t.playlist = std::make_shared<const Playlist>(std::move(p));
        built.insert(key, t);
        return t;
    }
};

Service::Service(Options options, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(std::move(options))) {
    d->timer = new WallTimer(this);
    connect(d->timer, &WallTimer::timeout, this, [this] { plan(); });
    connect(d->timer, &WallTimer::clockChanged, this, [this] {
        log(Priority::Notice, tr("l'horloge du système a changé : tout est planifié de nouveau"));
        plan();
    });
}

Service::~Service() {
    d->stopping = true;
    for (auto& [name, sign] : d->signs)
        sign->cancel();
    d->signs.clear();
}

void Service::apply(const schedule::ServiceConfig& config, const QMap<QString, Playlist>& playlists) {
    if (d->stopping) return;
    if (!d->storeReady) {
        if (const QString problem = d->store.prepare(); !problem.isEmpty())
            log(Priority::Error,
                tr("dossier d'état : %1 ; rien ne sera gardé d'un démarrage à l'autre").arg(problem));
        d->storeReady = true;
    }
    d->config = config;
    d->playlists = playlists;
    d->built.clear();
    std::map<QString, std::unique_ptr<SignController>> kept;
    d->order.clear();
    for (const schedule::SignConfig& s : config.signs) {
        const QString& name = s.sign.name;
        d->order << name;
        auto it = d->signs.find(name);
        if (it != d->signs.end() && it->second->config().port == s.port &&
            it->second->config().eepromType == s.eepromType) {
            kept[name] = std::move(it->second);
            kept[name]->reconfigure(s);
            d->signs.erase(it);
        } else {
            auto sign = std::make_unique<SignController>(s, d->options, d->store, this);
            connect(sign.get(), &SignController::changed, this, [this, name] {
                emit signChanged(name);
                statusMaybeChanged();
            });
            connect(sign.get(), &SignController::jobEnded, this,
                    [this](int id, bool ok, const QString& error) {
                        auto it = d->jobs.find(id);
                        if (it == d->jobs.end()) return;
                        it->second.state = ok ? Job::State::Done : Job::State::Failed;
                        it->second.error = error;
                        it->second.ended = QDateTime::currentDateTimeUtc();
                        emit jobChanged(id);
                    });
            kept[name] = std::move(sign);
        }
    }
    // The signs no longer configured (or of another port or type) go, their lines closed.
    for (auto& [name, sign] : d->signs)
        sign->cancel();
    d->signs.clear();
    d->signs = std::move(kept);
    for (const schedule::SignConfig& s : config.signs) {
        QMap<QString, Target> targets;
        for (const QString& p : schedule::playlistsOfSign(config, s))
            if (d->playlists.contains(p)) targets.insert(p, d->target(p, s.eepromType));
        d->signs[s.sign.name]->setTargets(std::move(targets));
    }
    plan();
    for (const QString& name : std::as_const(d->order))
        d->signs[name]->start();
    statusMaybeChanged();
    emit configured();
}

void Service::plan() {
    if (d->stopping) return;
    const QDateTime now = localNow().toUTC();
    QDateTime wake;
    auto nearer = [&](const QDateTime& t) {
        if (t.isValid() && (!wake.isValid() || t < wake)) wake = t;
    };
    for (const QString& name : std::as_const(d->order)) {
        SignController& sign = *d->signs[name];
        const schedule::Sign& s = sign.config().sign;
        const schedule::Holding h = schedule::holdingAt(s, d->config.rules, now);
        // The next instant that brings another playlist, a few of the rules' instants ahead at most.
        QDateTime nextAt = h.until;
        QString next;
        for (int i = 0; i < 16 && nextAt.isValid(); ++i) {
            const schedule::Holding later = schedule::holdingAt(s, d->config.rules, nextAt);
            if (later.playlist != h.playlist) {
                next = later.playlist;
                break;
            }
            nextAt = later.until;
        }
        if (next.isEmpty()) nextAt = {};
        sign.wake(now);
        sign.plan(h, nextAt, next);
        nearer(h.until);
        nearer(sign.nextClock());
    }
    d->timer->setDeadline(wake);
    statusMaybeChanged();
}

void Service::statusMaybeChanged() {
    // Once per pass of the event loop: a change to a thousand signs at once would otherwise count
    // every sign for every sign.
    if (d->statusPending) return;
    d->statusPending = true;
    QTimer::singleShot(0, this, [this] {
        d->statusPending = false;
        const QString line = statusLine();
        if (line == d->lastStatus) return;
        d->lastStatus = line;
        emit statusChanged();
    });
}

QString Service::notify(const QString& sign, const Notification& notification) {
    auto it = d->signs.find(sign);
    if (it == d->signs.end()) return tr("enseigne inconnue : %1").arg(sign);
    if (notification.text.trimmed().isEmpty()) return tr("le texte est vide");
    if (notification.seconds < 1) return tr("une durée d'au moins une seconde");
    return it->second->notify(notification);
}

namespace {

Service::Accepted refused(Service::Refusal refusal, const QString& error) {
    return Service::Accepted{refusal, error, 0};
}

} // namespace

Service::Accepted Service::writePlaylist(const QString& sign, const QString& playlist) {
    if (!d->playlists.contains(playlist))
        return refused(Refusal::UnknownPlaylist, tr("liste inconnue : %1").arg(playlist));
    auto it = d->signs.find(sign);
    if (it == d->signs.end()) return refused(Refusal::UnknownSign, tr("enseigne inconnue : %1").arg(sign));
    return writeTarget(sign, d->target(playlist, it->second->config().eepromType));
}

Service::Accepted Service::writePlaylist(const QString& sign, const Playlist& playlist,
                                         const QString& label) {
    auto it = d->signs.find(sign);
    if (it == d->signs.end()) return refused(Refusal::UnknownSign, tr("enseigne inconnue : %1").arg(sign));
    const int type = it->second->config().eepromType;
    if (playlist.messages.size() > maxMessages(type))
        return refused(Refusal::Invalid, tr("%1 messages, l'EEPROM %2 de l'enseigne « %3 » en tient %4")
                                             .arg(playlist.messages.size())
                                             .arg(eepromTypeName(type), sign)
                                             .arg(maxMessages(type)));
    Target t;
    t.name = label;
    Playlist p = playlist;
    p.eepromType = type;
    auto image = std::make_shared<EepromImage>();
    buildImage(p, *image);
    t.messages = int(p.messages.size());
    t.digest = countedDigest(image->data(), type);
    t.image = std::move(image);
    t.playlist = std::make_shared<const Playlist>(std::move(p));
    return writeTarget(sign, t);
}

Service::Accepted Service::writeTarget(const QString& sign, const Target& target) {
    SignController& c = *d->signs.at(sign);
    if (!c.state().online) return refused(Refusal::Offline, tr("l'enseigne %1 est hors ligne").arg(sign));
    if (c.state().writing)
        return refused(Refusal::Busy, tr("l'enseigne %1 est en cours d'écriture").arg(sign));
    const int job = d->newJob(sign, QStringLiteral("playlist"));
    log(Priority::Notice, tr("%1 : « %2 » demandée, à la place du programme jusqu'à son prochain changement")
                              .arg(sign, target.name));
    c.writeManual(target, c.state().nextChange, job);
    return Accepted{Refusal::None, {}, job};
}

Service::Accepted Service::setClock(const QString& sign) {
    auto it = d->signs.find(sign);
    if (it == d->signs.end()) return refused(Refusal::UnknownSign, tr("enseigne inconnue : %1").arg(sign));
    if (!it->second->state().online)
        return refused(Refusal::Offline, tr("l'enseigne %1 est hors ligne").arg(sign));
    const int job = d->newJob(sign, QStringLiteral("clock"));
    it->second->commandClock(job);
    return Accepted{Refusal::None, {}, job};
}

Service::Accepted Service::restart(const QString& sign) {
    auto it = d->signs.find(sign);
    if (it == d->signs.end()) return refused(Refusal::UnknownSign, tr("enseigne inconnue : %1").arg(sign));
    if (!it->second->state().online)
        return refused(Refusal::Offline, tr("l'enseigne %1 est hors ligne").arg(sign));
    const int job = d->newJob(sign, QStringLiteral("restart"));
    it->second->commandRestart(job);
    return Accepted{Refusal::None, {}, job};
}

std::optional<Job> Service::job(int id) const {
    auto it = d->jobs.find(id);
    if (it == d->jobs.end()) return std::nullopt;
    return it->second;
}

QStringList Service::signsOfGroup(const QString& group) const {
    QStringList names;
    for (const schedule::SignConfig& s : d->config.signs)
        if (s.sign.groups.contains(group)) names << s.sign.name;
    return names;
}

std::optional<Playlist> Service::playlistHeld(const QString& sign) const {
    auto it = d->signs.find(sign);
    if (it == d->signs.end()) return std::nullopt;
    const Target* t = it->second->heldTarget();
    if (!t || !t->playlist) return std::nullopt;
    return *t->playlist;
}

const schedule::ServiceConfig& Service::config() const {
    return d->config;
}

const QMap<QString, Playlist>& Service::playlists() const {
    return d->playlists;
}

QList<SignState> Service::signs() const {
    QList<SignState> all;
    for (const QString& name : std::as_const(d->order))
        all << d->signs.at(name)->state();
    return all;
}

std::optional<SignState> Service::sign(const QString& name) const {
    auto it = d->signs.find(name);
    if (it == d->signs.end()) return std::nullopt;
    return it->second->state();
}

QString Service::statusLine() const {
    int online = 0;
    QDateTime next;
    for (const auto& [name, sign] : d->signs) {
        const SignState& s = sign->state();
        if (s.online) ++online;
        if (s.nextChange.isValid() && (!next.isValid() || s.nextChange < next)) next = s.nextChange;
    }
    const int count = int(d->signs.size());
    const QString signs = count == 1 ? tr("1 enseigne") : tr("%1 enseignes").arg(count);
    const QString onlineText = tr("%1 en ligne").arg(online);
    if (!next.isValid()) return tr("%1, %2, aucun changement prévu").arg(signs, onlineText);
    const QDateTime local = next.toLocalTime();
    const QString when = local.date() == localNow().date()
                             ? local.toString(QStringLiteral("HH:mm"))
                             : local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return tr("%1, %2, prochain changement %3").arg(signs, onlineText, when);
}

void Service::stop() {
    if (!d->stopping) {
        d->stopping = true;
        d->timer->setDeadline({});
        // Every transfer told first, so that all stop at their block in flight together.
        for (auto& [name, sign] : d->signs)
            sign->cancel();
        for (auto& [name, sign] : d->signs)
            sign->close();
    }
    QTimer::singleShot(0, this, &Service::stopped);
}

} // namespace borv::service
