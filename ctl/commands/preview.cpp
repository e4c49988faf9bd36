#include "ctl/commands/preview.h"

#include "core/display/animationpicture.h"
#include "core/display/playlistpreview.h"
#include "core/playlist/eepromimage.h"
#include "ctl/commands/shared.h"
#include "ctl/exitcode.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"

#include <QDir>
#include <unistd.h>

namespace commands {

namespace {

// A day of ticks: far enough for any frame anyone looks for, short enough to be played at once.
constexpr qint64 kMaxPreviewTick = 24LL * 3600 * 1000 / borv::TickMs;

} // namespace

Preview::Preview()
    : Command(
          {.name = "preview",
           .arguments = 1,
           .synopsis = QT_TRANSLATE_NOOP("borvctl", "FICHIER -o SORTIE.gif"),
           .help = QT_TRANSLATE_NOOP("borvctl", "l'animation de FICHIER (.bin ou .json) comme l'enseigne la "
                                                "joue, en GIF animé ; -o SORTIE.png : une seule image "
                                                "(--tick) ; --row, --scale, --at ; sans enseigne ni écran"),
           .options = {QStringLiteral("output"), QStringLiteral("row"), QStringLiteral("scale"),
                       QStringLiteral("at"), QStringLiteral("tick"), QStringLiteral("format")},
           .jsonKeys = {QStringLiteral("file"), QStringLiteral("messages")}}) {}

int Preview::run(Context& context) {
    const QString input = context.argument(0);
    const QString output = context.value(QStringLiteral("output"));
    if (output.isEmpty()) return context.usage(Texts::tr("preview : -o SORTIE.gif ou SORTIE.png manque"));
    // "-": the GIF, or with --tick the PNG, on stdout, which a terminal could not show.
    const bool toStdout = output == QLatin1String("-");
    if (toStdout && context.json())
        return context.usage(
            Texts::tr("--json ne va pas avec une sortie « - » : la sortie standard reçoit le fichier"));
    if (toStdout && ::isatty(STDOUT_FILENO) == 1)
        return context.usage(Texts::tr("preview -o - : la sortie standard est un terminal ; dirigez-la vers "
                                       "un fichier ou un tube (> liste.gif, | programme)"));
    const borv::PictureKind kind = !toStdout                               ? borv::pictureKind(output)
                                   : context.isSet(QStringLiteral("tick")) ? borv::PictureKind::Png
                                                                           : borv::PictureKind::Gif;
    if (kind == borv::PictureKind::Unknown)
        return context.usage(Texts::tr("preview : %1 n'est ni un .gif ni un .png").arg(shownPath(output)));
    int row = -1; // the list's item number; -1 the whole playlist
    int value = 0;
    if (context.isSet(QStringLiteral("row"))) {
        if (!parseByte(context.value(QStringLiteral("row")), 0, borv::kImageRecordSlots - 1, &value))
            return context.usage(Texts::tr("--row : un numéro de message, 0 pour le premier"));
        row = value;
    }
    borv::AnimationPictureOptions options;
    if (!parseByte(context.value(QStringLiteral("scale")), 1, borv::kLargestScale, &value))
        return context.usage(Texts::tr("--scale : 1 à %1").arg(borv::kLargestScale));
    options.scale = value;
    if (context.isSet(QStringLiteral("at"))) {
        const QString at = context.value(QStringLiteral("at"));
        options.at = QDateTime::fromString(at.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!options.at.isValid())
            return context.usage(Texts::tr("--at : « %1 » n'est pas une heure AAAA-MM-JJ HH:MM:SS").arg(at));
    }
    qint64 tick = 1;
    if (context.isSet(QStringLiteral("tick"))) {
        if (kind != borv::PictureKind::Png)
            return context.usage(Texts::tr("--tick ne va qu'avec une sortie .png"));
        bool ok = false;
        tick = context.value(QStringLiteral("tick")).toLongLong(&ok);
        if (!ok || tick < 1 || tick > kMaxPreviewTick)
            return context.usage(Texts::tr("--tick : 1 à %1").arg(kMaxPreviewTick));
    }

    QString error;
    borv::EepromImage image{};
    if (!loadPlaylistFile(input, image, &error, nullptr, context.formatOf(input))) {
        context.fail(error);
        return ExitFile;
    }
    QList<borv::PreviewMessage> messages = borv::imageMessages(image);
    if (messages.isEmpty()) {
        context.fail(Texts::tr("%1 ne contient aucun message").arg(shownPath(input)));
        return ExitFile;
    }
    if (row >= 0) {
        if (row >= messages.size()) {
            context.fail(Texts::tr("--row %1 : %2 contient %3, numérotés de 0 à %4")
                             .arg(row)
                             .arg(shownPath(input), messagesText(int(messages.size())))
                             .arg(messages.size() - 1));
            return ExitUsage;
        }
        messages = {messages.at(row)};
    }
    if (toStdout) {
        const borv::BytesResult picture =
            kind == borv::PictureKind::Gif
                ? borv::animationGif(messages, options)
                : borv::framePng(borv::frameAfterTicks(messages, options.at, tick), options.scale);
        if (!picture.ok()) {
            context.fail(Texts::tr("sortie standard : %1").arg(picture.error));
            return ExitFile;
        }
        // Standard output's own failure is told once, at the end of the run.
        writeOutput(picture.bytes);
        return ExitOk;
    }
    if (const QString problem = borv::writeAnimationPicture(output, messages, options, tick);
        !problem.isEmpty()) {
        context.fail(problem);
        return ExitFile;
    }
    if (context.json())
        context.printLocalAnswer(
            ExitOk, {{QStringLiteral("file"), shownPath(output)},
                     {QStringLiteral("messages"), int(messages.size())},
                     {QStringLiteral("result"),
                      Texts::tr("%1 : %2 dans %3")
                          .arg(shownPath(input), messagesText(int(messages.size())), shownPath(output))}});
    return ExitOk;
}

} // namespace commands
