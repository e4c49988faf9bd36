#include "ctl/commands/restart.h"

#include "core/sign/signsession.h"
#include "ctl/commands/viaservice.h"
#include "ctl/exitcode.h"
#include "ctl/texts.h"

namespace commands {

Restart::Restart()
    : SignCommand({.name = "restart",
                   .help = QT_TRANSLATE_NOOP("borvctl", "relance la liste de messages de l'enseigne")}) {}

int Restart::onSign(const Context& context, SignLine& sign, int) {
    if (!sign.session->restartScript()) {
        context.fail(Texts::tr("l'enseigne n'a pas confirmé la relance de sa liste"));
        return ExitTransfer;
    }
    context.done(Texts::tr("Liste de messages relancée"));
    return ExitOk;
}

int Restart::onService(const Context& context, ServiceClient& service, int) {
    const ServiceAnswer taken = service.post(QStringLiteral("restart"));
    if (!taken.ok()) return toldFailure(context, taken);
    if (const int code = waitForJob(context, service, taken,
                                    Texts::tr("l'enseigne n'a pas confirmé la relance de sa liste"));
        code != ExitOk)
        return code;
    context.done(Texts::tr("Liste de messages relancée"));
    return ExitOk;
}

} // namespace commands
