#include "ctl/commands/info.h"

#include "core/base/seams.h"
#include "core/sign/signsession.h"
#include "ctl/commands/viaservice.h"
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

// borvd's last readings of the sign.
int Info::onService(const Context& context, ServiceClient& service, int) {
    const ServiceAnswer a = service.get();
    if (!a.ok()) return toldFailure(context, a);
    const QJsonObject& sign = a.object;
    if (!sign.value(QStringLiteral("online")).toBool()) {
        context.fail(
            "no-answer",
            Texts::tr("borvd ne joint pas l'enseigne « %1 » : elle est hors ligne").arg(service.sign()));
        return ExitNoSign;
    }
    const QJsonValue temperature = sign.value(QStringLiteral("temperature"));
    const QJsonValue firmware = sign.value(QStringLiteral("firmware"));
    if (!temperature.isDouble() || !firmware.isDouble()) {
        context.fail("no-answer",
                     Texts::tr("borvd n'a pas encore lu la température et la version de l'enseigne « %1 »")
                         .arg(service.sign()));
        return ExitNoSign;
    }
    const double celsius = temperature.toDouble();
    // The characters as the sign sent them, as a direct read gives; a borvd of before had the number.
    const QJsonValue sent = sign.value(QStringLiteral("firmware_text"));
    const QString version = sent.isString() ? sent.toString() : QString::number(firmware.toDouble(), 'f', 2);
    context.answerWith(QStringLiteral("temperature_c"), celsius);
    context.answerWith(QStringLiteral("clock"), borv::localNow().toString(Qt::ISODate));
    context.answerWith(QStringLiteral("version"), version);
    if (!context.ofSeveral()) {
        context.say(Texts::tr("Enseigne « %1 » par borvd").arg(service.sign()));
        context.say(Texts::tr("Température : %1 °C").arg(celsius, 0, 'f', 1));
        context.say(Texts::tr("Version : %1").arg(version));
    }
    context.done(Texts::tr("Température : %1 °C, version : %2").arg(celsius, 0, 'f', 1).arg(version));
    return ExitOk;
}

} // namespace commands
