#include "ctl/commands/diff.h"

#include "core/fonts/fonts.h"
#include "ctl/commands/shared.h"
#include "ctl/commands/viaservice.h"
#include "ctl/exitcode.h"
#include "ctl/progressline.h"
#include "ctl/texts.h"

namespace commands {

namespace {

struct FieldDifference {
    QString field; // the text playlist's key
    QString sign, file;
};

// The fields of two messages that differ, by the text playlist's keys and values: the text and
// the codes quoted, the font by its name.
QList<FieldDifference> fieldDifferences(const borv::PlaylistMessage& s, const borv::PlaylistMessage& f) {
    const auto quoted = [](const QString& t) { return QStringLiteral("« %1 »").arg(visibleText(t)); };
    const auto font = [](const QString& code) { return borv::fontName(code.toInt()); };
    const auto codes = [](const std::optional<QByteArray>& c) {
        return c ? QString::fromLatin1(c->toHex(' ').toUpper()) : Texts::tr("(ceux du texte)");
    };
    QList<FieldDifference> out;
    const auto add = [&](const char* key, const QString& a, const QString& b) {
        if (a != b) out << FieldDifference{QString::fromLatin1(key), a, b};
    };
    // Compared as they are, shown escaped.
    if (s.row.text != f.row.text)
        out << FieldDifference{QStringLiteral("text"), quoted(s.row.text), quoted(f.row.text)};
    add("mode", s.row.mode, f.row.mode);
    add("speed", s.row.speed, f.row.speed);
    add("passes", s.row.passes, f.row.passes);
    add("duration", s.row.duration, f.row.duration);
    add("font", font(s.row.font), font(f.row.font));
    add("codes", codes(s.codes), codes(f.codes));
    return out;
}

} // namespace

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
    ProgressLine progress(context.settings.quiet);
    borv::EepromImage image{};
    if (const int code = download(context, sign, image, progress); code != ExitOk) return code;
    return compare(context, image, progress);
}

// The file against the document borvd keeps of what the sign holds.
int Diff::onService(const Context& context, ServiceClient& service, int) {
    ProgressLine progress(context.settings.quiet);
    borv::EepromImage image{};
    if (const int code = heldImage(context, service, image); code != ExitOk) return code;
    return compare(context, image, progress);
}

int Diff::compare(const Context& context, const borv::EepromImage& image, ProgressLine& progress) const {
    const QString path = context.argument(0);
    const Settings& settings = context.settings;
    const borv::PlaylistResult onSign = borv::playlistFromImage(image, settings.type, false);
    const borv::PlaylistResult inFile = borv::playlistFromImage(fileImage, settings.type, false);
    // A list cut short by an interrupted write still reads up to its records that are not
    // messages: those differ, and the first is named.
    if (!onSign.ok() && onSign.badMessage < 0) {
        context.fail("incomplete-sign",
                     Texts::tr("la liste de l'enseigne ne se lit pas : %1").arg(onSign.error));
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
        // "fields" when both hold the message and it reads on the sign.
        QJsonObject difference{{QStringLiteral("message"), int(i)},
                               {QStringLiteral("sign"), signText},
                               {QStringLiteral("file"), fileText},
                               {QStringLiteral("fields"), QJsonValue()}};
        const auto shown = [](const QJsonValue& v) {
            return v.isNull() ? Texts::tr("(aucun)")
                              : QStringLiteral("« %1 »").arg(visibleText(v.toString()));
        };
        if (unreadable) {
            difference.insert(QStringLiteral("sign_error"), onSign.error);
            lines << Texts::tr("message %1 : illisible sur l'enseigne (%2), fichier %3")
                         .arg(i)
                         .arg(onSign.error, shown(fileText));
        } else if (i < a.size() && i < b.size()) {
            QStringList fields, texts;
            for (const FieldDifference& d : fieldDifferences(a[i], b[i])) {
                fields << d.field;
                texts << Texts::tr("%1 enseigne %2, fichier %3").arg(d.field, d.sign, d.file);
            }
            difference.insert(QStringLiteral("fields"), QJsonArray::fromStringList(fields));
            lines << Texts::tr("message %1 : %2").arg(i).arg(texts.join(QStringLiteral(" ; ")));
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
