#include "ctl/commands/diff.h"

#include "ctl/commands/shared.h"
#include "ctl/exitcode.h"
#include "ctl/progressline.h"
#include "ctl/texts.h"

namespace commands {

Diff::Diff()
    : SignCommand(
          {.name = "diff",
           .arguments = 1,
           .synopsis = QT_TRANSLATE_NOOP("borvctl", "FICHIER"),
           .help = QT_TRANSLATE_NOOP("borvctl", "lit l'enseigne et dit quels messages diffèrent de FICHIER "
                                                "(code 7)"),
           .options = {QStringLiteral("format")},
           .jsonKeys = {QStringLiteral("file"), QStringLiteral("eeprom"), QStringLiteral("messages"),
                        QStringLiteral("equal"), QStringLiteral("differences")}}) {}

std::optional<int> Diff::prepare(Context& context) {
    int textType = -1;
    borv::Playlist text;
    if (!loadSignFile(context, context.argument(0), fileImage, &textType, &text)) return ExitFile;
    return std::nullopt;
}

// Each message the sign and the file do not hold alike: its number and both texts (null where one
// has no such message).
int Diff::onSign(const Context& context, SignLine& sign, int) {
    const QString path = context.argument(0);
    const Settings& settings = context.settings;
    ProgressLine progress(settings.quiet);
    borv::EepromImage image{};
    if (const int code = download(context, sign, image, progress); code != ExitOk) return code;
    const borv::PlaylistResult onSign = borv::playlistFromImage(image, settings.type, false);
    const borv::PlaylistResult inFile = borv::playlistFromImage(fileImage, settings.type, false);
    // A list cut short by an interrupted write still reads up to its records that are not
    // messages: those differ, and the first is named.
    if (!onSign.ok() && onSign.badMessage < 0) {
        context.fail(Texts::tr("la liste de l'enseigne ne se lit pas : %1").arg(onSign.error));
        return ExitTransfer;
    }
    if (!inFile.ok()) {
        context.fail(QStringLiteral("%1 : %2").arg(shownPath(path), inFile.error));
        return ExitFile;
    }
    const auto& a = onSign.playlist.messages;
    const auto& b = inFile.playlist.messages;
    QJsonArray differences;
    QStringList lines;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const bool unreadable = i == onSign.badMessage;
        if (!unreadable && i < a.size() && i < b.size() && a[i] == b[i]) continue;
        const QJsonValue signText = i < a.size() && !unreadable ? QJsonValue(a[i].row.text) : QJsonValue();
        const QJsonValue fileText = i < b.size() ? QJsonValue(b[i].row.text) : QJsonValue();
        QJsonObject difference{{QStringLiteral("message"), int(i)},
                               {QStringLiteral("sign"), signText},
                               {QStringLiteral("file"), fileText}};
        const auto shown = [](const QJsonValue& v) {
            return v.isNull() ? Texts::tr("(aucun)") : QStringLiteral("« %1 »").arg(v.toString());
        };
        if (unreadable) {
            difference.insert(QStringLiteral("sign_error"), onSign.error);
            lines << Texts::tr("message %1 : illisible sur l'enseigne (%2), fichier %3")
                         .arg(i)
                         .arg(onSign.error, shown(fileText));
        } else {
            lines << Texts::tr("message %1 : enseigne %2, fichier %3")
                         .arg(i)
                         .arg(shown(signText), shown(fileText));
        }
        differences << difference;
    }
    answerFile(context, path, settings.type, int(b.size()));
    context.answerWith(QStringLiteral("equal"), differences.isEmpty());
    context.answerWith(QStringLiteral("differences"), differences);
    const QString text = differences.isEmpty()
                             ? Texts::tr("l'enseigne et %1 ont les mêmes messages").arg(shownPath(path))
                             : Texts::tr("l'enseigne et %1 diffèrent : %2")
                                   .arg(shownPath(path), messagesText(int(differences.size())));
    if (!context.ofSeveral())
        for (const QString& line : lines)
            context.say(line);
    progress.note(text);
    context.done(differences.isEmpty()
                     ? text
                     : text + QStringLiteral(" (") + lines.join(QStringLiteral(" ; ")) + u')');
    return differences.isEmpty() ? ExitOk : ExitDiffers;
}

} // namespace commands
