#include "ctl/commands/info.h"

#include "core/base/seams.h"
#include "core/sign/signsession.h"
#include "ctl/exitcode.h"
#include "ctl/texts.h"
#include "link/signlink.h"

#include <string>

namespace commands {

Info::Info()
    : SignCommand(
          {.name = "info",
           .help = QT_TRANSLATE_NOOP("borvctl", "trouve l'enseigne ; affiche sa température et sa version"),
           .jsonKeys = {QStringLiteral("temperature_c"), QStringLiteral("clock"),
                        QStringLiteral("version")}}) {}

int Info::onSign(const Context& context, SignLine& sign, int) {
    const double temperature = borv::signreply::temperatureCelsius(sign.temperatureRaw);
    context.answerWith(QStringLiteral("temperature_c"), temperature);
    context.answerWith(QStringLiteral("clock"), borv::localNow().toString(Qt::ISODate));
    if (!context.ofSeveral()) {
        context.say(Texts::tr("Enseigne sur %1").arg(QString::fromLocal8Bit(sign.device)));
        context.say(Texts::tr("Température : %1 °C").arg(Texts::decimal(temperature, 1)));
    }
    float version = 0;
    std::string sent;
    if (!sign.session->link().readVersion(version, &sent)) {
        context.fail(Texts::tr("l'enseigne n'a pas donné sa version"));
        return ExitTransfer;
    }
    // As sent, for a script to compare: the number would make "10.5" "10.50" and "2.5a" "2.50".
    context.answerWith(QStringLiteral("version"),
                       QString::fromLatin1(sent.data(), qsizetype(sent.size())).trimmed());
    if (!context.ofSeveral()) context.say(Texts::tr("Version : %1").arg(double(version), 0, 'f', 2));
    context.done(Texts::tr("Température : %1 °C, version : %2")
                     .arg(Texts::decimal(temperature, 1))
                     .arg(double(version), 0, 'f', 2));
    return ExitOk;
}

} // namespace commands
