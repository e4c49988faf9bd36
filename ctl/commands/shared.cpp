#include "ctl/commands/shared.h"

#include "core/base/filename.h"
#include "core/fonts/fonts.h"
#include "core/playlist/signtext.h"
#include "core/sign/settingsfile.h"
#include "core/sign/signsession.h"
#include "core/sign/signtransfer.h"
#include "ctl/exitcode.h"
#include "ctl/interrupt.h"
#include "ctl/progressline.h"
#include "ctl/texts.h"
#include "link/protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

QString messagesText(int count) {
    return count == 1 ? Texts::tr("1 message") : Texts::tr("%1 messages").arg(count);
}

QString hex4(quint32 address) {
    return QString::asprintf("0x%04X", address);
}

QString shownPath(const QString& path) {
    return isStandardStream(path) ? QStringLiteral("-") : QDir::toNativeSeparators(borv::shownFileName(path));
}

bool parseByte(const QString& text, int low, int high, int* value) {
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok && *value >= low && *value <= high;
}

int fontCode(const QString& text) {
    const int byName = borv::fontFromName(text.toLower());
    if (byName >= 0) return byName;
    int code = 0;
    return parseByte(text, 0, borv::kFontCount - 1, &code) ? code : -1;
}

int typeOfFile(const Settings& settings, int textType) {
    return textType >= 0 && !settings.typeGiven ? textType : settings.type;
}

int typeOfConverted(const Settings& settings, qint64 size, int textType) {
    if (textType < 0 && !settings.typeGiven) {
        for (int t = 0; t < borv::kEepromTypes; ++t)
            if (size == borv::imageFileSize(t)) return t;
    }
    return typeOfFile(settings, textType);
}

namespace {
QStringList givenArguments;

// A kept byte is the code point U+DC80 + (byte - 0x80).
bool holdsKeptBytes(const QString& word) {
    for (const QChar c : word)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) return true;
    return false;
}

QString shellWord(const QString& word) {
    static const QRegularExpression needsQuotes(QStringLiteral("[^A-Za-z0-9_./:=@+-]"));
    if (holdsKeptBytes(word)) {
        QString quoted = QStringLiteral("$'");
        for (const QChar c : word) {
            const char16_t u = c.unicode();
            if (u >= 0xDC80 && u <= 0xDCFF)
                quoted += QString::asprintf("\\x%02X", unsigned(u - 0xDC00));
            else if (u == u'\\' || u == u'\'')
                quoted += QLatin1Char('\\') + c;
            else if (u < 0x20 || u == 0x7F)
                quoted += QString::asprintf("\\x%02X", unsigned(u));
            else
                quoted += c;
        }
        return quoted + QLatin1Char('\'');
    }
    if (!word.isEmpty() && !word.contains(needsQuotes)) return word;
    return QLatin1Char('\'') + QString(word).replace(QLatin1String("'"), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}
} // namespace

void setGivenArguments(const QStringList& arguments) {
    givenArguments = arguments;
}

QString commandAgain(const QString& onlyPort, const QString& onlySign) {
    QStringList words{QStringLiteral("borvctl")};
    QStringList args = (givenArguments.isEmpty() ? QCoreApplication::arguments() : givenArguments).mid(1);
    if (!onlyPort.isEmpty()) {
        QStringList kept = onlySign.isEmpty() ? QStringList{QStringLiteral("--port"), onlyPort}
                                              : QStringList{QStringLiteral("--sign"), onlySign};
        static const QStringList choosing{QStringLiteral("--port"), QStringLiteral("-p"),
                                          QStringLiteral("--sign"), QStringLiteral("--group")};
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--")) {
                kept << args.mid(i);
                break;
            }
            if (choosing.contains(args[i])) {
                ++i;
                continue;
            }
            if (args[i].startsWith(QLatin1String("-p")) && args[i].size() > 2) continue; // -pPORT
            const QString option = args[i].section(u'=', 0, 0);
            if (!(args[i].contains(u'=') && choosing.contains(option))) kept << args[i];
        }
        args = kept;
    }
    for (const QString& a : args)
        words << shellWord(a);
    return words.join(QLatin1Char(' '));
}

bool fitsType(const Context& context, const QString& path, const borv::EepromImage& image, int type) {
    const int count = image[borv::kHeaderCountOffset];
    if (count <= borv::maxMessages(type)) return true;
    if (borv::checkHeaderCount(count, type).verdict == borv::HeaderCount::NoPlaylist) {
        context.fail(Texts::tr("%1 : EEPROM vierge, aucune liste de messages").arg(shownPath(path)));
        return false;
    }
    context.fail(Texts::tr("%1 contient %2 ; une EEPROM %3 en contient %4 au plus (--type)")
                     .arg(shownPath(path), messagesText(count), borv::eepromTypeName(type))
                     .arg(borv::maxMessages(type)));
    return false;
}

QString visibleText(const QString& text) {
    QString out;
    for (const uint point : text.toUcs4()) {
        const char32_t c = point;
        out += QChar::isPrint(c) ? QString::fromUcs4(&c, 1) : QString::asprintf("U+%04X", point);
    }
    return out;
}

bool warnUnshown(const Context& context, const borv::Playlist& playlist, bool strict) {
    const QList<borv::UnshownMessage> unshown = borv::unshownMessages(playlist);
    QJsonArray list;
    for (const borv::UnshownMessage& m : unshown) {
        list << QJsonObject{{QStringLiteral("message"), m.number},
                            {QStringLiteral("characters"), QJsonArray::fromStringList(m.characters)},
                            {QStringLiteral("font"), borv::fontName(m.font)}};
        if (context.quiet() && !strict) continue;
        const QString text = m.characters.size() == 1
                                 ? Texts::tr("message %1 : %2 ne s'affiche pas dans la police %3")
                                 : Texts::tr("message %1 : %2 ne s'affichent pas dans la police %3");
        QStringList shown;
        for (const QString& character : m.characters)
            shown << visibleText(character);
        printError(
            Texts::tr("borvctl : %1")
                .arg(text.arg(m.number).arg(shown.join(QStringLiteral(", ")), borv::fontName(m.font))));
    }
    context.setWarnings(list);
    if (strict && !unshown.isEmpty()) {
        context.fail("strict", Texts::tr("--strict : rien n'a été fait"));
        return false;
    }
    return true;
}

bool warnUnshownInFile(const Context& context, int textType, const borv::Playlist& text,
                       const borv::EepromImage& image, int type, bool strict) {
    if (textType >= 0) return warnUnshown(context, text, strict);
    const borv::PlaylistResult read = borv::playlistFromImage(image, type, false);
    // What does not read is not the sign's text.
    return !read.ok() || warnUnshown(context, read.playlist, strict);
}

namespace {

QString passName(borv::SignTransfer::Pass pass) {
    switch (pass) {
    case borv::SignTransfer::Pass::Write:
        return Texts::tr("Écriture");
    case borv::SignTransfer::Pass::Verify:
        return Texts::tr("Vérification");
    case borv::SignTransfer::Pass::Read:
        break;
    }
    return Texts::tr("Lecture");
}

} // namespace

void showProgress(borv::SignTransfer& transfer, ProgressLine& progress) {
    transfer.onStep([&progress](borv::SignTransfer::Pass pass, int percent, const QByteArray&) {
        if (percent == 0) progress.start(passName(pass));
        progress.step(percent);
    });
    transfer.onBlock([&progress](borv::SignTransfer::Pass, quint32 done, quint32 total) {
        progress.block(done, total);
        // A log ends each pass with its whole, as a terminal's line does.
        if (done == total) progress.step(100);
    });
}

int download(const Context& context, SignLine& sign, borv::EepromImage& image, ProgressLine& progress,
             bool verify) {
    borv::SignTransfer transfer = sign.session->transfer(context.settings.type);
    showProgress(transfer, progress);
    transfer.setCancelFlag(&interrupted);
    transfer.setVerify(verify);
    borv::SignTransfer::Result result;
    {
        InterruptGuard guard;
        result = transfer.download(image);
    }
    progress.end();
    switch (result.status) {
    case borv::SignTransfer::Status::Done:
        break;
    case borv::SignTransfer::Status::Cancelled:
        context.fail(Texts::tr("lecture interrompue : aucun fichier écrit"));
        return exitInterrupted();
    default:
        context.fail(Texts::tr("la lecture a échoué au bloc %1 après %2 essais : aucun fichier écrit ; "
                               "vérifiez la connexion et recommencez")
                         .arg(hex4(result.address))
                         .arg(borv::protocol::kTries));
        return ExitTransfer;
    }
    return ExitOk;
}

void answerFile(const Context& context, const QString& path, int type, int messages) {
    context.answerWith(QStringLiteral("file"), shownPath(path));
    context.answerWith(QStringLiteral("eeprom"), borv::eepromTypeName(type));
    context.answerWith(QStringLiteral("messages"), messages);
}

bool loadSignFile(Context& context, const QString& path, borv::EepromImage& image, int* textType,
                  borv::Playlist* text) {
    QString error;
    if (!loadPlaylistFile(path, image, &error, textType, context.formatOf(path), text)) {
        context.fail(error);
        return false;
    }
    Settings& settings = context.settings;
    // An image names no type: signs of several would each take it differently.
    if (*textType < 0 && !settings.typeGiven && settings.mixedTypes()) {
        QStringList signs;
        for (qsizetype i = 0; i < settings.signs.size(); ++i)
            signs << QStringLiteral("%1 %2").arg(settings.signs[i],
                                                 borv::eepromTypeName(settings.signTypes[i]));
        context.fail(Texts::tr("%1 : une image ne dit pas son type d'EEPROM, et ces enseignes n'ont pas le "
                               "même (%2) : donnez --type, ou une liste .json")
                         .arg(shownPath(path), signs.join(QStringLiteral(", "))));
        return false;
    }
    settings.type = typeOfFile(settings, *textType);
    settings.signTypes.clear(); // the file's type goes for every sign
    return fitsType(context, path, image, context.settings.type);
}
