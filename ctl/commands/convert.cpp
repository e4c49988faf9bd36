#include "ctl/commands/convert.h"

#include "core/playlist/eepromimage.h"
#include "ctl/commands/shared.h"
#include "ctl/exitcode.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"

namespace commands {

Convert::Convert()
    : Command({.name = "convert",
               .arguments = 2,
               .synopsis = QT_TRANSLATE_NOOP("borvctl", "ENTRÉE SORTIE"),
               .help = QT_TRANSLATE_NOOP("borvctl",
                                         ".bin <-> .json, sans enseigne (--type donne la taille du .bin)"),
               .options = {QStringLiteral("format"), QStringLiteral("strict")},
               .jsonKeys = {QStringLiteral("file"), QStringLiteral("eeprom"), QStringLiteral("messages")}}) {}

bool Convert::writesStandardOutput(const QStringList& arguments) const {
    return isStandardStream(arguments.value(1));
}

int Convert::run(Context& context) {
    const QString in = context.argument(0), out = context.argument(1);
    QString error;
    borv::EepromImage image{};
    int textType = -1;
    qint64 size = 0;
    borv::Playlist text;
    if (!loadPlaylistFile(in, image, &error, &textType, context.formatOf(in), &text, &size)) {
        context.fail(error);
        return ExitFile;
    }
    const int type = typeOfConverted(context.settings, size, textType);
    if (!fitsType(context, in, image, type)) return ExitFile;
    if (!warnUnshownInFile(context, textType, text, image, type, context.isSet(QStringLiteral("strict"))))
        return ExitFile;
    PlaylistOutput file(out, context.formatOf(out));
    if (!file.open(&error) || !file.save(image, type, shownPath(in), &error, true)) {
        // Standard output's own failure is told once, at the end of the run.
        if (outputFailure()) return ExitOk;
        context.fail(error);
        return ExitFile;
    }
    if (context.json()) {
        QJsonObject found;
        const int count = image[borv::kHeaderCountOffset];
        found.insert(QStringLiteral("file"), shownPath(out));
        found.insert(QStringLiteral("eeprom"), borv::eepromTypeName(type));
        found.insert(QStringLiteral("messages"), count);
        found.insert(
            QStringLiteral("result"),
            Texts::tr("%1 converti en %2 (%3)").arg(shownPath(in), shownPath(out), messagesText(count)));
        context.printLocalAnswer(ExitOk, found);
    }
    return ExitOk;
}

} // namespace commands
