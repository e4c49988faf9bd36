#include "ctl/commands/viaservice.h"

#include "core/playlist/textplaylist.h"
#include "ctl/exitcode.h"
#include "ctl/interrupt.h"
#include "ctl/progressline.h"
#include "ctl/texts.h"

#include <chrono>
#include <thread>

namespace {

// How often a job is asked for, and how long at most: a write of the largest EEPROM on a slow
// line takes minutes, and borvd ends every job it took.
constexpr auto kJobPoll = std::chrono::milliseconds(200);
constexpr auto kJobLimit = std::chrono::minutes(30);

} // namespace

int toldFailure(const Context& context, const ServiceAnswer& answer) {
    context.fail(answer.kind, answer.error);
    return answer.code;
}

int heldImage(const Context& context, ServiceClient& service, borv::EepromImage& image) {
    const ServiceAnswer a = service.get(QStringLiteral("playlist"));
    if (a.status == 404 &&
        a.object.value(QStringLiteral("error")).toObject().value(QStringLiteral("kind")).toString() ==
            QLatin1String("no-playlist")) {
        context.fail(
            "no-answer",
            Texts::tr("borvd ne sait pas encore ce que tient l'enseigne « %1 »").arg(service.sign()));
        return ExitNoSign;
    }
    if (!a.ok()) return toldFailure(context, a);
    borv::PlaylistResult held = borv::playlistFromJson(a.body);
    if (!held.ok()) {
        context.fail("bad-reply", Texts::tr("la liste que donne borvd ne se lit pas : %1").arg(held.error));
        return ExitTransfer;
    }
    held.playlist.eepromType = context.settings.type;
    borv::buildImage(held.playlist, image);
    return ExitOk;
}

int waitForJob(const Context& context, ServiceClient& service, const ServiceAnswer& taken,
               const QString& failed, ProgressLine* progress) {
    const int id = taken.object.value(QStringLiteral("job")).toObject().value(QStringLiteral("id")).toInt();
    if (id <= 0) {
        context.fail("bad-reply", Texts::tr("borvd n'a pas donné de tâche"));
        return ExitTransfer;
    }
    const QString path = QStringLiteral("/api/v1/jobs/%1").arg(id);
    InterruptGuard guard;
    const auto until = std::chrono::steady_clock::now() + kJobLimit;
    QString pass;
    int percent = -1;
    for (;;) {
        const ServiceAnswer a = service.call("GET", path);
        if (!a.ok()) return toldFailure(context, a);
        if (const QJsonObject p = a.object.value(QStringLiteral("progress")).toObject();
            progress && !p.isEmpty()) {
            const QString now = p.value(QStringLiteral("pass")).toString();
            const int at = p.value(QStringLiteral("percent")).toInt();
            if (now != pass) {
                pass = now;
                percent = -1;
                progress->start(pass == QLatin1String("verify") ? Texts::tr("Vérification")
                                                                : Texts::tr("Écriture"));
            }
            if (at != percent) {
                percent = at;
                progress->block(quint32(at), 100); // on a terminal
                progress->step(at);                // in a log
            }
        }
        const QString state = a.object.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("done")) return ExitOk;
        if (state == QLatin1String("failed")) {
            context.fail("bad-reply", Texts::tr("%1 : %2").arg(
                                          failed, a.object.value(QStringLiteral("error")).toString()));
            return ExitTransfer;
        }
        if (interrupted.load()) {
            context.fail(Texts::tr("interrompu : borvd mène la tâche %1 à son terme (%2)")
                             .arg(id)
                             .arg(QStringLiteral("http://%1%2").arg(service.address(), path)));
            return exitInterrupted();
        }
        if (std::chrono::steady_clock::now() > until) {
            context.fail("no-answer", Texts::tr("la tâche %1 de borvd n'a pas fini à temps").arg(id));
            return ExitNoSign;
        }
        std::this_thread::sleep_for(kJobPoll);
    }
}
