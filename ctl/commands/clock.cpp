#include "ctl/commands/clock.h"

#include "core/base/seams.h"
#include "core/sign/signsession.h"
#include "ctl/commands/viaservice.h"
#include "ctl/exitcode.h"
#include "ctl/texts.h"
#include "link/protocol.h"

#include <cstdlib>

namespace commands {

Clock::Clock()
    : SignCommand({.name = "clock",
                   .help = QT_TRANSLATE_NOOP(
                       "borvctl", "règle l'horloge de l'enseigne sur l'heure locale de cet ordinateur"),
                   .jsonKeys = {QStringLiteral("clock"), QStringLiteral("utc_offset")}}) {}

int Clock::onSign(const Context& context, SignLine& sign, int) {
    const QDateTime now = borv::localNow();
    if (!sign.session->setClock(borv::protocol::kTries)) {
        context.fail(Texts::tr("l'enseigne n'a pas confirmé l'heure"));
        return ExitTransfer;
    }
    return told(context, now);
}

// borvd sets the clock from the local time of its machine, this one.
int Clock::onService(const Context& context, ServiceClient& service, int) {
    const QDateTime now = borv::localNow();
    const ServiceAnswer taken = service.post(QStringLiteral("clock"));
    if (!taken.ok()) return toldFailure(context, taken);
    if (const int code =
            waitForJob(context, service, taken, Texts::tr("l'enseigne n'a pas confirmé l'heure"));
        code != ExitOk)
        return code;
    return told(context, now);
}

int Clock::told(const Context& context, const QDateTime& now) {
    context.answerWith(QStringLiteral("clock"), now.toString(Qt::ISODate));
    // The sign keeps local time without its zone: the offset says which time it was.
    const int offset = now.offsetFromUtc() / 60;
    context.answerWith(QStringLiteral("utc_offset"),
                       QStringLiteral("%1%2:%3")
                           .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                           .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                           .arg(std::abs(offset) % 60, 2, 10, QChar(u'0')));
    const QString text = Texts::tr("Horloge de l'enseigne réglée : %1")
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!context.ofSeveral()) context.say(text);
    context.done(text);
    return ExitOk;
}

} // namespace commands
