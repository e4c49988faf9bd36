#include "ctl/commands/read.h"

#include "core/playlist/eepromimage.h"
#include "ctl/commands/shared.h"
#include "ctl/commands/viaservice.h"
#include "ctl/exitcode.h"
#include "ctl/multiport.h"
#include "ctl/progressline.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"

#include <QDir>

namespace commands {

Read::Read()
    : SignCommand(
          {.name = "read",
           .arguments = 1,
           .synopsis = QT_TRANSLATE_NOOP("borvctl", "FICHIER"),
           .help = QT_TRANSLATE_NOOP("borvctl", "l'EEPROM de l'enseigne dans FICHIER (image .bin ou liste "
                                                ".json, selon l'extension ou --format) ; --verify lit "
                                                "chaque bloc deux fois"),
           .options = {QStringLiteral("format"), QStringLiteral("verify")},
           .jsonKeys = {QStringLiteral("file"), QStringLiteral("eeprom"), QStringLiteral("messages")}}) {}

bool Read::writesStandardOutput(const QStringList& arguments) const {
    return isStandardStream(arguments.value(0));
}

std::optional<int> Read::prepare(Context& context) {
    if (context.settings.ports.size() > 1 && isStandardStream(context.argument(0)))
        return context.usage(Texts::tr("read - ne va qu'avec un seul port"));
    return std::nullopt;
}

std::optional<int> Read::prepareSign(Context& context, int index, const QString& sign) {
    const QString file = context.argument(0);
    // Two ports with the same short name would read into one file.
    const QString path = index < 0 ? file : perPortPath(file, sign);
    if (index >= 0 && paths.contains(path)) {
        context.fail(Texts::tr("deux ports donnent le même fichier %1 : donnez des ports aux noms différents")
                         .arg(shownPath(path)));
        return ExitUsage;
    }
    paths << path;
    outputs.push_back(std::make_unique<PlaylistOutput>(path, context.formatOf(file)));
    if (QString error; !outputs.back()->open(&error)) {
        context.fail(error);
        return ExitFile;
    }
    return std::nullopt;
}

int Read::onSign(const Context& context, SignLine& sign, int index) {
    ProgressLine progress(context.settings.quiet);
    borv::EepromImage image{};
    if (const int code = download(context, sign, image, progress, context.isSet(QStringLiteral("verify")));
        code != ExitOk)
        return code;
    return save(context, image, index < 0 ? 0 : index, progress);
}

// borvd's document of what the sign holds, written as a read of the sign would be. Its blocks are
// not read, so --verify has nothing to read twice.
int Read::onService(const Context& context, ServiceClient& service, int index) {
    if (context.isSet(QStringLiteral("verify"))) return SignCommand::onService(context, service, index);
    ProgressLine progress(context.settings.quiet);
    borv::EepromImage image{};
    if (const int code = heldImage(context, service, image); code != ExitOk) return code;
    return save(context, image, index < 0 ? 0 : index, progress);
}

int Read::save(const Context& context, const borv::EepromImage& image, int slot, ProgressLine& progress) {
    const QString& path = paths[slot];
    const Settings& settings = context.settings;
    // The records a header counts beyond the type were not read: a file of them would be cut short.
    if (const borv::HeaderCountCheck header =
            borv::checkHeaderCount(image[borv::kHeaderCountOffset], settings.type);
        header.verdict != borv::HeaderCount::Fits) {
        if (header.verdict == borv::HeaderCount::LargerType)
            context.fail(
                Texts::tr("l'enseigne annonce %1, plus qu'une EEPROM %2 n'en contient (%3) : "
                          "relancez avec --type %4 ; aucun fichier écrit")
                    .arg(messagesText(image[borv::kHeaderCountOffset]), borv::eepromTypeName(settings.type))
                    .arg(borv::maxMessages(settings.type))
                    .arg(borv::eepromTypeName(header.type)));
        else
            context.fail(Texts::tr("EEPROM vierge : l'enseigne ne contient aucune liste de messages ; aucun "
                                   "fichier écrit"));
        return ExitTransfer;
    }
    PlaylistOutput& output = *outputs[size_t(slot)];
    if (QString error; !output.save(image, settings.type, Texts::tr("l'enseigne"), &error)) {
        // Standard output's own failure is told once, at the end of the run.
        if (outputFailure()) return ExitOk;
        context.fail(output.sourceFault() ? "incomplete-sign" : "file", error);
        // A sign whose list is not one (cut short by an interrupted write) failed, not the file.
        return output.sourceFault() ? ExitTransfer : ExitFile;
    }
    const int count = image[borv::kHeaderCountOffset];
    answerFile(context, path, settings.type, count);
    const QString text = Texts::tr("EEPROM %1 lue dans %2 (%3)")
                             .arg(borv::eepromTypeName(settings.type), shownPath(path), messagesText(count));
    progress.note(text);
    context.done(text);
    return ExitOk;
}

} // namespace commands
