#include "ctl/commands/test.h"

#include "core/fonts/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/signtext.h"
#include "core/playlist/textplaylist.h"
#include "ctl/commands/shared.h"
#include "ctl/commands/viaservice.h"
#include "ctl/exitcode.h"
#include "ctl/texts.h"

namespace commands {

namespace {

constexpr int kMaxTestText = borv::kRecordTextReadLimit; // the editor's text limit

} // namespace

Test::Test()
    : SignCommand(
          {.name = "test",
           .arguments = 1,
           .synopsis = QT_TRANSLATE_NOOP("borvctl", "TEXTE"),
           .help = QT_TRANSLATE_NOOP("borvctl", "l'enseigne joue TEXTE tout de suite (--mode, --speed, "
                                                "--passes, --duration, --font) ; un TEXTE qui commence "
                                                "par « - » reste un texte"),
           .options = {QStringLiteral("mode"), QStringLiteral("speed"), QStringLiteral("passes"),
                       QStringLiteral("duration"), QStringLiteral("font"), QStringLiteral("strict")},
           .textArgument = true}) {}

std::optional<int> Test::prepare(Context& context) {
    message.font = borv::kDefaultFont;
    const QString modeText = context.value(QStringLiteral("mode"));
    if (modeText.size() != 1 || !QByteArray(borv::kModeLetters).contains(modeText.at(0).toLatin1()))
        return context.usage(
            Texts::tr("mode inconnu « %1 » (une lettre de %2)").arg(modeText, borv::kModeLetters));
    message.mode = modeText.at(0).toLatin1();
    int value = 0;
    if (!parseByte(context.value(QStringLiteral("speed")), 0, 255, &value))
        return context.usage(Texts::tr("--speed : 0 à 255"));
    message.speed = quint8(value);
    if (!parseByte(context.value(QStringLiteral("passes")), 1, 255, &value))
        return context.usage(Texts::tr("--passes : 1 à 255"));
    if (!parseByte(context.value(QStringLiteral("duration")), 1, 255, &value))
        return context.usage(Texts::tr("--duration : 1 à 255"));
    message.duration = quint8(value);
    const QString fontText = context.value(QStringLiteral("font"));
    const int code = fontCode(fontText);
    if (code < 0)
        return context.usage(Texts::tr("police inconnue « %1 » (%2)").arg(fontText, borv::fontNameList()));
    message.font = quint8(code);
    text = context.argument(0);
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (const qsizetype length = borv::characterCount(text); length > kMaxTestText)
        return context.usage(Texts::tr("le texte a %1 caractères, %2 au plus").arg(length).arg(kMaxTestText));
    // The sign would show its own "Erreur Texte Vide" and the command would say it was played.
    if (text.isEmpty()) return context.usage(Texts::tr("le texte est vide"));
    message.codes = borv::encodeSignText(text, message.font);
    if (message.codes.isEmpty())
        return context.usage(Texts::tr("le texte ne donne aucun caractère de l'enseigne"));
    borv::Playlist single;
    single.messages << borv::PlaylistMessage{};
    single.messages.first().row.text = text;
    single.messages.first().row.font = QString::number(message.font);
    if (!warnUnshown(context, single, context.isSet(QStringLiteral("strict")))) return ExitFile;
    return std::nullopt;
}

int Test::onSign(const Context& context, SignLine& sign, int) {
    if (!sign.session->playTest(message)) {
        context.fail(Texts::tr("l'enseigne n'a pas confirmé le message de test"));
        return ExitTransfer;
    }
    context.done(Texts::tr("Message de test joué"));
    return ExitOk;
}

// borvd's notification is the same test message, shown for its duration and its speed; borvd
// takes the usual speeds only.
int Test::onService(const Context& context, ServiceClient& service, int) {
    constexpr int kSlowest = 1, kFastest = 5;
    if (message.speed < kSlowest || message.speed > kFastest) {
        context.fail("usage",
                     Texts::tr("borvd tient l'enseigne « %1 » et ne prend que les vitesses %2 à %3 : "
                               "--speed %4 demande le port lui-même (systemctl stop borvd)")
                         .arg(service.sign())
                         .arg(kSlowest)
                         .arg(kFastest)
                         .arg(message.speed));
        return ExitUsage;
    }
    const QJsonObject body{{QStringLiteral("text"), text},
                           {QStringLiteral("seconds"), int(message.duration)},
                           {QStringLiteral("mode"), QString(QChar::fromLatin1(message.mode))},
                           {QStringLiteral("speed"), int(message.speed)},
                           {QStringLiteral("font"), int(message.font)}};
    const ServiceAnswer a = service.post(QStringLiteral("notify"), body);
    if (!a.ok()) return toldFailure(context, a);
    context.done(Texts::tr("Message de test joué"));
    return ExitOk;
}

} // namespace commands
