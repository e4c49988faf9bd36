// borvctl: the sign's commands and EEPROM transfers from the command line, over the core library
// alone. Port and EEPROM type default to the editor's settings file in the working folder.

#include "borv/version.h"
#include "core/base/seams.h"
#include "core/display/animationpicture.h"
#include "core/display/playlistpreview.h"
#include "core/fonts/fonts.h"
#include "core/language/translations.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/messagerow.h"
#include "core/playlist/signtext.h"
#include "core/playlist/textplaylist.h"
#include "core/sign/comportqt.h"
#include "core/sign/serialports.h"
#include "core/sign/settingsfile.h"
#include "core/sign/signsession.h"
#include "core/sign/signtransfer.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "multiport.h"
#include "playlistfile.h"
#include "progressline.h"
#include "texts.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTranslator>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

enum Exit {
    ExitOk = 0,
    ExitUsage = 1,
    ExitPort = 2,
    ExitNoSign = 3,
    ExitTransfer = 4,
    ExitDifferent = 5,
    ExitFile = 6,
    ExitDiffers = 7, // diff: the sign and the file differ
};

constexpr int kMaxTestText = borv::kRecordTextReadLimit; // the editor's text limit
// A day of ticks: far enough for any frame anyone looks for, short enough to be played at once.
constexpr qint64 kMaxPreviewTick = 24LL * 3600 * 1000 / borv::TickMs;

// QCommandLineParser's own texts, in the program's language.
class ParserTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QCommandLineParser") != 0) return {};
        static const QHash<QByteArray, QString> texts{
            {"Usage: %1", QStringLiteral("Utilisation : %1")},
            {"Options:", QStringLiteral("Options :")},
            {"Arguments:", QStringLiteral("Arguments :")},
            {"[options]", QStringLiteral("[options]")},
            {"Unknown option '%1'.", QStringLiteral("option inconnue « %1 »")},
            {"Unknown options: %1.", QStringLiteral("options inconnues : %1")},
            {"Missing value after '%1'.", QStringLiteral("valeur manquante après « %1 »")},
            {"Unexpected value after '%1'.", QStringLiteral("valeur inattendue après « %1 »")},
        };
        return texts.value(QByteArray(source));
    }
};

std::atomic<bool> interrupted{false};
std::atomic<int> interruptSignal{0};

#ifdef _WIN32
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // The second one goes on to the default handler, which ends the program.
    if (interrupted.load()) return FALSE;
    interruptSignal.store(SIGINT);
    interrupted.store(true);
    return TRUE;
}
#else
extern "C" void onInterrupt(int signal) {
    interruptSignal.store(signal);
    interrupted.store(true);
}
#endif

// As a shell reports a program ended by the signal: 130 for SIGINT, 143 for SIGTERM.
int exitInterrupted() {
    const int signal = interruptSignal.load();
    return 128 + (signal > 0 ? signal : SIGINT);
}

// Ctrl+C (and a plain kill) during a transfer stop it between two blocks; a second one ends the
// program at once. Guards nest (several signs' transfers at once, inside the guard of the whole
// run): the first installs the handler, the last puts the old one back.
class InterruptGuard {
public:
    InterruptGuard() {
        std::lock_guard lock(mutex());
        if (depth()++ > 0) return;
#ifdef _WIN32
        SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &oldInt());
        sigaction(SIGTERM, &action, &oldTerm());
#endif
    }
    ~InterruptGuard() {
        std::lock_guard lock(mutex());
        if (--depth() > 0) return;
#ifdef _WIN32
        SetConsoleCtrlHandler(onConsoleControl, FALSE);
#else
        sigaction(SIGINT, &oldInt(), nullptr);
        sigaction(SIGTERM, &oldTerm(), nullptr);
#endif
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& depth() {
        static int d = 0;
        return d;
    }
#ifndef _WIN32
    static struct sigaction& oldInt() {
        static struct sigaction a {};
        return a;
    }
    static struct sigaction& oldTerm() {
        static struct sigaction a {};
        return a;
    }
#endif
};

// With several signs, each sign's thread keeps its messages for its result line instead of
// printing them among the others'.
struct SignReport {
    QString port; // the one this thread works on
    QStringList problems;
    QString summary;
};
thread_local SignReport* report = nullptr;

// What a command found, for --json: one object per sign.
thread_local QJsonObject* answer = nullptr;

void answerWith(const QString& key, const QJsonValue& value) {
    if (answer) answer->insert(key, value);
}

struct Output {
    bool json = false;
    bool quiet = false;
} output;

// A command's human answer: on stdout, or on stderr when stdout has the JSON document; nothing
// with --quiet.
void say(const QString& text) {
    if (output.quiet) return;
    std::fputs((text + u'\n').toLocal8Bit().constData(), output.json ? stderr : stdout);
    if (output.json) std::fflush(stderr);
}

// Whether stdout got its document, and the errors said before any sign was asked, so that a
// refused command still answers --json.
bool jsonPrinted = false;
QStringList earlyErrors;

void printJson(const QJsonValue& value) {
    jsonPrinted = true;
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    std::fputs(document.toJson(QJsonDocument::Indented).constData(), stdout);
}

void fail(const QString& text) {
    if (answer) {
        const QString before = answer->value(QStringLiteral("error")).toString();
        answer->insert(QStringLiteral("error"),
                       before.isEmpty() ? text : before + QStringLiteral(" ; ") + text);
    }
    if (report) {
        report->problems << text;
        return;
    }
    if (!answer) earlyErrors << text;
    printError(Texts::tr("borvctl : %1").arg(text));
}

// What a command did, for the result line of its sign.
void done(const QString& summary) {
    if (report) report->summary = summary;
    if (answer) answer->insert(QStringLiteral("result"), summary);
}

QString messagesText(int count) {
    return count == 1 ? Texts::tr("1 message") : Texts::tr("%1 messages").arg(count);
}

QString hex4(quint32 address) {
    return QString::asprintf("0x%04X", address);
}

struct Settings {
    QStringList ports;
    int type = 0;
    bool typeGiven = false; // by --type, over what a file or the settings say
    bool quiet = false;
    PlaylistFormat format = PlaylistFormat::Unknown; // --format, for "-" or over an extension
};

// The sign on the first port where one answers.
struct Sign {
    std::unique_ptr<borv::SignSession> session; // the port and the commands' rules, on this thread
    QByteArray device;
    int temperatureRaw = 0; // the answer that found it
};

// Opens each port in turn and asks for the temperature; 0 when a sign answered.
int findSign(const Settings& settings, Sign& sign) {
    bool anyOpened = false;
    QStringList problems;
    for (const QString& name : settings.ports) {
        const QByteArray portName = name.toLocal8Bit();
        const QByteArray device = borv::portDevice(portName);
        sign.session = std::make_unique<borv::SignSession>();
        if (const borv::SignSession::Opening opening = sign.session->openPort(portName); !opening.opened) {
            // The port layer names the device and why: missing, held (by whom), rights, not serial.
            problems << Texts::tr("impossible d'ouvrir %1 : %2").arg(name, opening.reason);
            sign.session.reset();
            continue;
        }
        anyOpened = true;
        if (const std::optional<int> raw = sign.session->searchByTemperature()) {
            sign.temperatureRaw = *raw;
            sign.device = device;
            return ExitOk;
        }
        const bool lost = sign.session->port().hasHungUp();
        sign.session.reset();
        if (lost)
            problems << Texts::tr("la ligne de %1 a été coupée : vérifiez le câble, l'adaptateur ou le "
                                  "serveur série")
                            .arg(QString::fromLocal8Bit(device));
        else
            problems << Texts::tr("aucune enseigne ne répond sur %1 : vérifiez la connexion et "
                                  "l'alimentation")
                            .arg(QString::fromLocal8Bit(device));
    }
    for (const QString& p : problems)
        fail(p);
    return anyOpened ? ExitNoSign : ExitPort;
}

// The settings file as the editor reads it, then the command line over it.
Settings readSettings(const QStringList& ports, const QString& type, bool quiet, QString* error) {
    Settings s;
    s.quiet = quiet;
    QString problem;
    const borv::LinkSettings file =
        borv::readSettingsFile(borv::settingsFilePath(), &problem).value_or(borv::LinkSettings{});
    if (!problem.isEmpty()) printError(Texts::tr("borvctl : %1").arg(problem));
    borv::applyPortDevices(file);
    s.ports = ports;
    if (s.ports.isEmpty()) s.ports << QString::fromLocal8Bit(borv::settingsPortName(file));
    // The settings reader keeps only a type in range.
    s.type = file.eepromType.value_or(borv::kDefaultEepromType);
    if (!type.isEmpty()) {
        s.typeGiven = true;
        s.type = borv::eepromTypeFromName(type.toUpper());
        if (s.type < 0)
            *error = Texts::tr("type d'EEPROM inconnu « %1 » (24C64, 24C128 ou 24C256)").arg(type);
    }
    return s;
}

// A text playlist names the type it was counted for; a binary image goes by the settings. --type,
// when given, holds over both.
int typeOfFile(const Settings& settings, int textType) {
    return textType >= 0 && !settings.typeGiven ? textType : settings.type;
}

// For a conversion, an image file of a type's size is of that type, so that .bin -> .json -> .bin
// gives the same bytes; --type, when given, holds (it resizes a .bin).
int typeOfConverted(const Settings& settings, qint64 size, int textType) {
    if (textType < 0 && !settings.typeGiven) {
        for (int t = 0; t < borv::kEepromTypes; ++t)
            if (size == borv::imageFileSize(t)) return t;
    }
    return typeOfFile(settings, textType);
}

// The command as the user gave it, options included, to be run again; for one sign of several,
// with that sign's port alone.
QString commandAgain(const QString& onlyPort = {}) {
    QStringList words{QStringLiteral("borvctl")};
    QStringList args = QCoreApplication::arguments().mid(1);
    if (!onlyPort.isEmpty()) {
        QStringList kept{QStringLiteral("--port"), onlyPort};
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--")) {
                kept << args.mid(i);
                break;
            }
            if (args[i] == QLatin1String("--port")) {
                ++i;
                continue;
            }
            if (!args[i].startsWith(QLatin1String("--port="))) kept << args[i];
        }
        args = kept;
    }
    for (const QString& a : args)
        words << (a.isEmpty() || a.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_./:=@+-]")))
                      ? QLatin1Char('\'') + QString(a).replace(QLatin1String("'"), QLatin1String("'\\''")) +
                            QLatin1Char('\'')
                      : a);
    return words.join(QLatin1Char(' '));
}

// A list whose header counts more messages than the type holds would have records cut off.
bool fitsType(const QString& path, const borv::EepromImage& image, int type) {
    const int count = image[borv::kHeaderCountOffset];
    if (count <= borv::maxMessages(type)) return true;
    if (borv::checkHeaderCount(count, type).verdict == borv::HeaderCount::NoPlaylist) {
        fail(Texts::tr("%1 : EEPROM vierge, aucune liste de messages").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    fail(Texts::tr("%1 contient %2 ; une EEPROM %3 en contient %4 au plus (--type)")
             .arg(QDir::toNativeSeparators(path), messagesText(count), borv::eepromTypeName(type))
             .arg(borv::maxMessages(type)));
    return false;
}

// ---- The commands

QString shownPath(const QString& path) {
    return isStandardStream(path) ? QStringLiteral("-") : QDir::toNativeSeparators(path);
}

// One try, so that a list of ports is answered at once; the clock is left alone.
struct Probe {
    bool opened = false;
    bool answered = false;
    int temperatureRaw = 0;
    QString problem;
};

Probe probePort(const QString& name) {
    Probe probe;
    borv::SignSession session;
    if (const borv::SignSession::Opening opening = session.openPort(name.toLocal8Bit()); !opening.opened) {
        probe.problem = opening.reason;
        return probe;
    }
    probe.opened = true;
    const std::optional<int> raw = session.readTemperature();
    probe.answered = raw.has_value();
    probe.temperatureRaw = raw.value_or(0);
    if (!probe.answered) probe.problem = Texts::tr("aucune enseigne ne répond");
    return probe;
}

int listPorts(const Settings& settings, bool probe) {
    QList<borv::SerialPortEntry> ports = borv::listSerialPorts();
    // With --probe, the ports named by --port are asked too.
    if (probe)
        for (const QString& given : settings.ports) {
            const QString device = QString::fromLocal8Bit(borv::portDevice(given.toLocal8Bit()));
            bool listed = false;
            for (const borv::SerialPortEntry& p : ports)
                listed = listed || p.systemPath == device || p.stableName == device || p.systemPath == given;
            if (!listed) {
                borv::SerialPortEntry entry;
                entry.systemPath = given;
                ports << entry;
            }
        }
    std::vector<Probe> probes(size_t(ports.size()));
    if (probe) {
        QStringList names;
        for (const borv::SerialPortEntry& p : ports)
            names << p.systemPath;
        runOnEachPort(names, [&](int index, const QString& name, QString*) {
            probes[size_t(index)] = probePort(name);
            return 0;
        });
    }
    QJsonArray list;
    for (int i = 0; i < ports.size(); ++i) {
        const borv::SerialPortEntry& p = ports[i];
        QJsonObject row{
            {QStringLiteral("device"), p.systemPath},
            {QStringLiteral("stable_name"), p.stableName.isEmpty() ? QJsonValue() : p.stableName},
            {QStringLiteral("description"), p.description.isEmpty() ? QJsonValue() : p.description}};
        if (probe) {
            row.insert(QStringLiteral("sign"), probes[size_t(i)].answered);
            if (probes[size_t(i)].answered)
                row.insert(QStringLiteral("temperature_c"),
                           borv::signreply::temperatureCelsius(probes[size_t(i)].temperatureRaw));
            else
                row.insert(QStringLiteral("problem"), probes[size_t(i)].problem);
        }
        list << row;
    }
    if (output.json) printJson(list);
    if (ports.isEmpty()) {
        if (!output.quiet) fail(Texts::tr("aucun port série trouvé"));
        return ExitOk;
    }
    // Names under /dev/serial/by-id stay the same whichever order the adapters were plugged in.
    QList<QStringList> rows{{Texts::tr("APPAREIL"), Texts::tr("NOM STABLE"), Texts::tr("DESCRIPTION")}};
    if (probe) rows[0].insert(2, Texts::tr("ENSEIGNE"));
    for (int i = 0; i < ports.size(); ++i) {
        const borv::SerialPortEntry& port = ports[i];
        QStringList row{port.systemPath, port.stableName.isEmpty() ? QStringLiteral("-") : port.stableName,
                        port.description.isEmpty() ? QStringLiteral("-") : port.description};
        if (probe) row.insert(2, probes[size_t(i)].answered ? Texts::tr("oui") : Texts::tr("non"));
        rows << row;
    }
    const int columns = int(rows[0].size());
    QList<qsizetype> width(columns - 1, 0);
    for (const QStringList& row : rows)
        for (int c = 0; c < columns - 1; ++c)
            width[c] = std::max(width[c], row[c].size());
    for (const QStringList& row : rows) {
        QString line;
        for (int c = 0; c < columns - 1; ++c)
            line += row[c].leftJustified(width[c] + 2);
        say((line + row.last()).trimmed());
    }
    return ExitOk;
}

int info(Sign& sign) {
    const double temperature = borv::signreply::temperatureCelsius(sign.temperatureRaw);
    answerWith(QStringLiteral("temperature_c"), temperature);
    answerWith(QStringLiteral("clock"), borv::localNow().toString(Qt::ISODate));
    if (!report) {
        say(Texts::tr("Enseigne sur %1").arg(QString::fromLocal8Bit(sign.device)));
        say(Texts::tr("Température : %1 °C").arg(temperature, 0, 'f', 1));
    }
    float version = 0;
    if (!sign.session->link().readVersion(version)) {
        fail(Texts::tr("l'enseigne n'a pas donné sa version"));
        return ExitTransfer;
    }
    answerWith(QStringLiteral("version"), QString::asprintf("%.2f", double(version)));
    if (!report) say(Texts::tr("Version : %1").arg(double(version), 0, 'f', 2));
    done(Texts::tr("Température : %1 °C, version : %2")
             .arg(temperature, 0, 'f', 1)
             .arg(double(version), 0, 'f', 2));
    return ExitOk;
}

int setClock(Sign& sign) {
    const QDateTime now = borv::localNow();
    if (!sign.session->setClock(borv::protocol::kTries)) {
        fail(Texts::tr("l'enseigne n'a pas confirmé l'heure"));
        return ExitTransfer;
    }
    answerWith(QStringLiteral("clock"), now.toString(Qt::ISODate));
    const QString text = Texts::tr("Horloge de l'enseigne réglée : %1")
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!report) say(text);
    done(text);
    return ExitOk;
}

int restart(Sign& sign) {
    if (!sign.session->restartScript()) {
        fail(Texts::tr("l'enseigne n'a pas confirmé la relance de sa liste"));
        return ExitTransfer;
    }
    done(Texts::tr("Liste de messages relancée"));
    return ExitOk;
}

using TestMessage = borv::SignSession::TestMessage;

int testMessage(Sign& sign, const TestMessage& m) {
    // As the editor's "Test Item".
    if (!sign.session->playTest(m)) {
        fail(Texts::tr("l'enseigne n'a pas confirmé le message de test"));
        return ExitTransfer;
    }
    done(Texts::tr("Message de test joué"));
    return ExitOk;
}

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

// The sign's EEPROM into `image`; a failure already reported.
int download(Sign& sign, const Settings& settings, borv::EepromImage& image, ProgressLine& progress) {
    borv::SignTransfer transfer = sign.session->transfer(settings.type);
    showProgress(transfer, progress);
    transfer.setCancelFlag(&interrupted);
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
        fail(Texts::tr("lecture interrompue : aucun fichier écrit"));
        return exitInterrupted();
    default:
        fail(Texts::tr("la lecture a échoué au bloc %1 après %2 essais : aucun fichier écrit ; "
                       "vérifiez la connexion et recommencez")
                 .arg(hex4(result.address))
                 .arg(borv::protocol::kTries));
        return ExitTransfer;
    }
    return ExitOk;
}

void answerFile(const QString& path, int type, int messages) {
    answerWith(QStringLiteral("file"), shownPath(path));
    answerWith(QStringLiteral("eeprom"), borv::eepromTypeName(type));
    answerWith(QStringLiteral("messages"), messages);
}

int readSign(Sign& sign, const Settings& settings, const QString& path, PlaylistOutput& out) {
    ProgressLine progress(settings.quiet);
    borv::EepromImage image{};
    if (const int code = download(sign, settings, image, progress); code != ExitOk) return code;
    // The records a header counts beyond the type were not read: a file of them would be cut short.
    if (const borv::HeaderCountCheck header =
            borv::checkHeaderCount(image[borv::kHeaderCountOffset], settings.type);
        header.verdict != borv::HeaderCount::Fits) {
        if (header.verdict == borv::HeaderCount::LargerType)
            fail(Texts::tr("l'enseigne annonce %1, plus qu'une EEPROM %2 n'en contient (%3) : "
                           "relancez avec --type %4 ; aucun fichier écrit")
                     .arg(messagesText(image[borv::kHeaderCountOffset]), borv::eepromTypeName(settings.type))
                     .arg(borv::maxMessages(settings.type))
                     .arg(borv::eepromTypeName(header.type)));
        else
            fail(Texts::tr("EEPROM vierge : l'enseigne ne contient aucune liste de messages ; aucun fichier "
                           "écrit"));
        return ExitTransfer;
    }
    if (QString error; !out.save(image, settings.type, &error)) {
        fail(error);
        return ExitFile;
    }
    const int count = image[borv::kHeaderCountOffset];
    answerFile(path, settings.type, count);
    const QString text = Texts::tr("EEPROM %1 lue dans %2 (%3)")
                             .arg(borv::eepromTypeName(settings.type), shownPath(path), messagesText(count));
    progress.note(text);
    done(text);
    return ExitOk;
}

// Each message the sign and the file do not hold alike: its number and both texts (null where one
// has no such message).
int diffSign(Sign& sign, const Settings& settings, const QString& path, const borv::EepromImage& fileImage) {
    ProgressLine progress(settings.quiet);
    borv::EepromImage image{};
    if (const int code = download(sign, settings, image, progress); code != ExitOk) return code;
    const borv::PlaylistResult onSign = borv::playlistFromImage(image, settings.type, false);
    const borv::PlaylistResult inFile = borv::playlistFromImage(fileImage, settings.type, false);
    if (!onSign.ok()) {
        fail(Texts::tr("la liste de l'enseigne ne se lit pas : %1").arg(onSign.error));
        return ExitTransfer;
    }
    if (!inFile.ok()) {
        fail(QStringLiteral("%1 : %2").arg(shownPath(path), inFile.error));
        return ExitFile;
    }
    const auto& a = onSign.playlist.messages;
    const auto& b = inFile.playlist.messages;
    QJsonArray differences;
    QStringList lines;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        const QJsonValue signText = i < a.size() ? QJsonValue(a[i].row.text) : QJsonValue();
        const QJsonValue fileText = i < b.size() ? QJsonValue(b[i].row.text) : QJsonValue();
        differences << QJsonObject{{QStringLiteral("message"), int(i)},
                                   {QStringLiteral("sign"), signText},
                                   {QStringLiteral("file"), fileText}};
        const auto shown = [](const QJsonValue& v) {
            return v.isNull() ? Texts::tr("(aucun)") : QStringLiteral("« %1 »").arg(v.toString());
        };
        lines
            << Texts::tr("message %1 : enseigne %2, fichier %3").arg(i).arg(shown(signText), shown(fileText));
    }
    answerFile(path, settings.type, int(b.size()));
    answerWith(QStringLiteral("equal"), differences.isEmpty());
    answerWith(QStringLiteral("differences"), differences);
    const QString text = differences.isEmpty()
                             ? Texts::tr("l'enseigne et %1 ont les mêmes messages").arg(shownPath(path))
                             : Texts::tr("l'enseigne et %1 diffèrent : %2")
                                   .arg(shownPath(path), messagesText(int(differences.size())));
    if (!report)
        for (const QString& line : lines)
            say(line);
    progress.note(text);
    done(differences.isEmpty() ? text
                               : text + QStringLiteral(" (") + lines.join(QStringLiteral(" ; ")) + u')');
    return differences.isEmpty() ? ExitOk : ExitDiffers;
}

int writeSign(Sign& sign, const Settings& settings, const QString& path, const borv::EepromImage& image,
              bool verify) {
    borv::SignTransfer transfer = sign.session->transfer(settings.type);
    ProgressLine progress(settings.quiet);
    showProgress(transfer, progress);
    transfer.setCancelFlag(&interrupted);
    transfer.setVerify(verify);
    bool verifying = false;
    borv::SignTransfer::Result result;
    {
        InterruptGuard guard;
        result = transfer.upload(image, [&](borv::SignTransfer::Phase phase) {
            if (phase == borv::SignTransfer::Phase::Verifying) verifying = true;
            if (phase == borv::SignTransfer::Phase::Finishing)
                progress.note(Texts::tr("Fin de l'écriture : l'enseigne redémarre et reçoit l'heure ..."));
        });
    }
    progress.end();
    const QString again = commandAgain(report ? report->port : QString());
    switch (result.status) {
    case borv::SignTransfer::Status::Done: {
        answerFile(path, settings.type, image[borv::kHeaderCountOffset]);
        answerWith(QStringLiteral("verified"), verify);
        const QString text = (verify ? Texts::tr("%1 écrit dans l'EEPROM %2 (%3), vérifié")
                                     : Texts::tr("%1 écrit dans l'EEPROM %2 (%3)"))
                                 .arg(shownPath(path), borv::eepromTypeName(settings.type),
                                      messagesText(image[borv::kHeaderCountOffset]));
        progress.note(text);
        done(text);
        return ExitOk;
    }
    case borv::SignTransfer::Status::Cancelled:
        if (verifying)
            fail(Texts::tr("vérification interrompue : les blocs sont écrits mais l'enseigne n'a été ni "
                           "vérifiée ni redémarrée ; pour la remettre en état, relancez « %1 »")
                     .arg(again));
        else
            fail(Texts::tr("écriture interrompue après %1 blocs sur %2 (adresses 0x0000 à %3) : la "
                           "liste de l'enseigne est incomplète ; pour la remettre en état, relancez « %4 » "
                           "jusqu'au bout")
                     .arg(result.address / borv::SignTransfer::kBlockSize)
                     .arg(transfer.blockCount())
                     .arg(result.address == 0 ? QStringLiteral("-") : hex4(result.address - 1), again));
        return exitInterrupted();
    case borv::SignTransfer::Status::Different:
        fail(Texts::tr("vérification : l'octet %1 diffère (écrit %2, relu %3) ; l'enseigne n'a pas "
                       "été redémarrée ; relancez « %4 »")
                 .arg(hex4(result.address), QString::asprintf("0x%02X", result.expected),
                      QString::asprintf("0x%02X", result.found), again));
        return ExitDifferent;
    case borv::SignTransfer::Status::BlockFailed:
        break;
    }
    fail(Texts::tr("l'écriture a échoué au bloc %1 après %2 essais : les blocs d'avant sont dans "
                   "l'enseigne, sa liste est incomplète ; vérifiez la connexion et relancez « %3 »")
             .arg(hex4(result.address))
             .arg(borv::protocol::kTries)
             .arg(again));
    return ExitTransfer;
}

// The messages with characters the sign does not show, for --json; set by the commands that check
// their texts (write, test, convert).
std::optional<QJsonArray> unshownAnswer;

// One warning per message with characters the sign does not show (with --quiet only when they are
// why --strict refuses); false, with --strict, when there is one: the command then stops before the
// port is opened or the output written.
bool warnUnshown(const borv::Playlist& playlist, bool strict) {
    const QList<borv::UnshownMessage> unshown = borv::unshownMessages(playlist);
    QJsonArray list;
    for (const borv::UnshownMessage& m : unshown) {
        list << QJsonObject{{QStringLiteral("message"), m.number},
                            {QStringLiteral("characters"), QJsonArray::fromStringList(m.characters)},
                            {QStringLiteral("font"), borv::fontName(m.font)}};
        if (output.quiet && !strict) continue;
        const QString text = m.characters.size() == 1
                                 ? Texts::tr("message %1 : %2 ne s'affiche pas dans la police %3")
                                 : Texts::tr("message %1 : %2 ne s'affichent pas dans la police %3");
        printError(Texts::tr("borvctl : %1")
                       .arg(text.arg(m.number).arg(m.characters.join(QStringLiteral(", ")),
                                                   borv::fontName(m.font))));
    }
    unshownAnswer = list;
    if (strict && !unshown.isEmpty()) {
        fail(Texts::tr("--strict : rien n'a été fait"));
        return false;
    }
    return true;
}

// A loaded file's texts: a text playlist's as written, an image's as its codes read.
bool warnUnshownInFile(int textType, const borv::Playlist& text, const borv::EepromImage& image, int type,
                       bool strict) {
    if (textType >= 0) return warnUnshown(text, strict);
    const borv::PlaylistResult read = borv::playlistFromImage(image, type, false);
    return !read.ok() || warnUnshown(read.playlist, strict); // what does not read is not the sign's text
}

// What write would send, without a port.
int dryRun(const Settings& settings, const QString& path, const borv::EepromImage& image) {
    const borv::PlaylistResult playlist = borv::playlistFromImage(image, settings.type, false);
    const int count = image[borv::kHeaderCountOffset];
    answerFile(path, settings.type, count);
    answerWith(QStringLiteral("dry_run"), true);
    QJsonArray texts;
    for (const borv::PlaylistMessage& m : playlist.playlist.messages)
        texts << m.row.text;
    answerWith(QStringLiteral("texts"), texts);
    say(Texts::tr("%1 serait écrit dans l'EEPROM %2 (%3) ; rien n'a été écrit")
            .arg(shownPath(path), borv::eepromTypeName(settings.type), messagesText(count)));
    for (qsizetype i = 0; i < texts.size(); ++i)
        say(QStringLiteral("  %1  %2").arg(i).arg(texts[i].toString()));
    return ExitOk;
}

int convert(const Settings& settings, const QString& in, const QString& out, PlaylistFormat inFormat,
            PlaylistFormat outFormat, bool strict) {
    QString error;
    borv::EepromImage image{};
    int textType = -1;
    qint64 size = 0;
    borv::Playlist text;
    if (!loadPlaylistFile(in, image, &error, &textType, inFormat, &text, &size)) {
        fail(error);
        return ExitFile;
    }
    const int type = typeOfConverted(settings, size, textType);
    if (!fitsType(in, image, type)) return ExitFile;
    if (!warnUnshownInFile(textType, text, image, type, strict)) return ExitFile;
    PlaylistOutput file(out, outFormat);
    if (!file.open(&error) || !file.save(image, type, &error, true)) {
        fail(error);
        return ExitFile;
    }
    return ExitOk;
}

// What the sign would play, as a picture file, without a sign or a display.
struct PreviewRequest {
    QString input, output;
    PlaylistFormat format = PlaylistFormat::Unknown; // of the input
    int row = -1;                                    // the list's item number; -1 the whole playlist
    borv::AnimationPictureOptions options;
    qint64 tick = 1;
};

int preview(const PreviewRequest& request) {
    QString error;
    borv::EepromImage image{};
    if (!loadPlaylistFile(request.input, image, &error, nullptr, request.format)) {
        fail(error);
        return ExitFile;
    }
    QList<borv::PreviewMessage> messages = borv::imageMessages(image);
    if (messages.isEmpty()) {
        fail(Texts::tr("%1 ne contient aucun message").arg(QDir::toNativeSeparators(request.input)));
        return ExitFile;
    }
    if (request.row >= 0) {
        if (request.row >= messages.size()) {
            fail(Texts::tr("--row %1 : %2 contient %3, numérotés de 0 à %4")
                     .arg(request.row)
                     .arg(QDir::toNativeSeparators(request.input), messagesText(int(messages.size())))
                     .arg(messages.size() - 1));
            return ExitUsage;
        }
        messages = {messages.at(request.row)};
    }
    if (const QString problem =
            borv::writeAnimationPicture(request.output, messages, request.options, request.tick);
        !problem.isEmpty()) {
        fail(problem);
        return ExitFile;
    }
    return ExitOk;
}

// ---- One sign, or several at once

// A sign command with what it needs, checked before any port is touched.
struct Job {
    QString command;
    QString file; // read, write, diff
    const borv::EepromImage& image;
    TestMessage message;
    bool verify = false;
    PlaylistFormat format = PlaylistFormat::Unknown;
};

// The command on the sign of the settings' port (the first that answers, when one thread has
// several to try).
int runCommand(const Settings& settings, const Job& job, PlaylistOutput* out, const QString& outputPath) {
    Sign sign;
    if (const int found = findSign(settings, sign); found != ExitOk) return found;
    answerWith(QStringLiteral("device"), QString::fromLocal8Bit(sign.device));
    if (interrupted.load()) {
        fail(Texts::tr("interrompu avant la commande"));
        return exitInterrupted();
    }
    const QString& name = job.command;
    if (name == QLatin1String("info")) return info(sign);
    if (name == QLatin1String("clock")) return setClock(sign);
    if (name == QLatin1String("restart")) return restart(sign);
    if (name == QLatin1String("test")) return testMessage(sign, job.message);
    if (name == QLatin1String("read")) return readSign(sign, settings, outputPath, *out);
    if (name == QLatin1String("diff")) return diffSign(sign, settings, job.file, job.image);
    return writeSign(sign, settings, job.file, job.image, job.verify);
}

// One sign's object for --json: its port, exit code, seconds, result and what the command found.
QJsonObject resultObject(const QString& port, int code, double seconds, const QJsonObject& found) {
    QJsonObject o = found;
    o.insert(QStringLiteral("port"), port);
    o.insert(QStringLiteral("exit_code"), code);
    o.insert(QStringLiteral("seconds"), qRound(seconds * 1000) / 1000.0);
    if (!o.contains(QStringLiteral("result"))) o.insert(QStringLiteral("result"), QJsonValue());
    if (unshownAnswer) o.insert(QStringLiteral("warnings"), *unshownAnswer);
    return o;
}

// Every port at once, each sign on its own thread; a result line per sign, the worst code.
int onEverySign(const Settings& settings, const Job& job) {
    // One device twice would have two threads fight over it; two ports with the same short name
    // would read into one file.
    QList<QByteArray> devices;
    for (const QString& port : settings.ports) {
        QByteArray device = borv::portDevice(port.toLocal8Bit());
        if (device.isEmpty()) device = port.toLocal8Bit();
        if (devices.contains(device)) {
            fail(Texts::tr("le port %1 est donné deux fois").arg(QString::fromLocal8Bit(device)));
            return ExitUsage;
        }
        devices << device;
    }
    const bool reading = job.command == QLatin1String("read");
    QStringList paths;
    std::vector<std::unique_ptr<PlaylistOutput>> outputs;
    for (const QString& port : settings.ports) {
        if (!reading) {
            outputs.emplace_back();
            continue;
        }
        const QString path = perPortPath(job.file, port);
        if (paths.contains(path)) {
            fail(Texts::tr("deux ports donnent le même fichier %1 : donnez des ports aux noms différents")
                     .arg(QDir::toNativeSeparators(path)));
            return ExitUsage;
        }
        paths << path;
        outputs.push_back(std::make_unique<PlaylistOutput>(path, job.format));
        if (QString error; !outputs.back()->open(&error)) {
            fail(error);
            return ExitFile;
        }
    }

    // Ctrl+C at any moment stops every sign as it would stop one, and the lines still come.
    InterruptGuard guard;
    std::vector<QJsonObject> found(size_t(settings.ports.size()));
    const QList<PortResult> results =
        runOnEachPort(settings.ports, [&](int index, const QString& port, QString* text) {
            SignReport own;
            own.port = port;
            report = &own;
            answer = &found[size_t(index)];
            Settings one = settings;
            one.ports = QStringList{port};
            one.quiet = true;
            const int code = runCommand(one, job, outputs[size_t(index)].get(), paths.value(index));
            report = nullptr;
            answer = nullptr;
            *text = code == ExitOk || (code == ExitDiffers && own.problems.isEmpty())
                        ? own.summary
                        : own.problems.join(QStringLiteral(" ; "));
            return code;
        });
    if (output.json) {
        QJsonArray list;
        for (int i = 0; i < results.size(); ++i)
            list << resultObject(results[i].port, results[i].code, results[i].seconds, found[size_t(i)]);
        printJson(list);
    }
    // With --quiet only the failures are told, as errors.
    const QStringList lines = resultLines(results);
    for (int i = 0; i < lines.size(); ++i) {
        if (settings.quiet) {
            if (results[i].code != ExitOk)
                printError(Texts::tr("borvctl : %1 : %2").arg(results[i].port, results[i].text));
        } else if (output.json) {
            printError(lines[i]);
        } else {
            std::printf("%s\n", lines[i].toLocal8Bit().constData());
        }
    }
    return worstCode(results);
}

// One sign: its messages as they come, and its object for --json.
int onOneSign(const Settings& settings, const Job& job, PlaylistOutput* out) {
    QJsonObject found;
    answer = &found;
    const auto start = std::chrono::steady_clock::now();
    const int code = runCommand(settings, job, out, job.file);
    answer = nullptr;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (output.json) printJson(resultObject(settings.ports.value(0), code, seconds, found));
    return code;
}

// ---- The command line

struct Command {
    const char* name;
    int arguments;
    QStringList options; // the command's own options
};

const QList<Command>& commands() {
    static const QList<Command> list{
        {"ports", 0, {QStringLiteral("probe")}},
        {"info", 0, {}},
        {"read", 1, {QStringLiteral("format")}},
        {"write",
         1,
         {QStringLiteral("verify"), QStringLiteral("format"), QStringLiteral("dry-run"),
          QStringLiteral("strict")}},
        {"diff", 1, {QStringLiteral("format")}},
        {"clock", 0, {}},
        {"test",
         1,
         {QStringLiteral("mode"), QStringLiteral("speed"), QStringLiteral("passes"),
          QStringLiteral("duration"), QStringLiteral("font"), QStringLiteral("strict")}},
        {"restart", 0, {}},
        {"convert", 2, {QStringLiteral("format"), QStringLiteral("strict")}},
        {"preview",
         1,
         {QStringLiteral("output"), QStringLiteral("row"), QStringLiteral("scale"), QStringLiteral("at"),
          QStringLiteral("tick"), QStringLiteral("format")}},
    };
    return list;
}

// The options that take a value, and those that do not, as the command line names them.
const QStringList kValued{QStringLiteral("port"),  QStringLiteral("type"),   QStringLiteral("mode"),
                          QStringLiteral("speed"), QStringLiteral("passes"), QStringLiteral("duration"),
                          QStringLiteral("font"),  QStringLiteral("format"), QStringLiteral("output"),
                          QStringLiteral("row"),   QStringLiteral("scale"),  QStringLiteral("at"),
                          QStringLiteral("tick")};
const QStringList kFlags{QStringLiteral("help"),   QStringLiteral("version"), QStringLiteral("quiet"),
                         QStringLiteral("verify"), QStringLiteral("json"),    QStringLiteral("dry-run"),
                         QStringLiteral("probe"),  QStringLiteral("strict")};

// Before the parser: an unknown option is named as typed, and after `test` a text starting with
// "-" ("-50 % sur tout") is the text, not options. Returns the arguments to parse, or an error.
QStringList prepareArguments(const QStringList& all, QString* error) {
    QStringList args = all;
    QString command;
    bool textSeen = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) break;
        const bool longOption = a.startsWith(QLatin1String("--")) && a.size() > 2 && a.at(2).isLetter();
        if (longOption) {
            const QString name = a.mid(2).section(u'=', 0, 0);
            if (kValued.contains(name)) {
                if (!a.contains(u'=')) ++i;
            } else if (!kFlags.contains(name)) {
                *error = Texts::tr("option inconnue « %1 »").arg(a.section(u'=', 0, 0));
                return {};
            }
            continue;
        }
        if (a == QLatin1String("-h") || a == QLatin1String("-V")) continue;
        // -o OUT, or -oOUT.
        if (a.startsWith(QLatin1String("-o"))) {
            if (a.size() == 2) ++i;
            continue;
        }
        const bool dashed = a.startsWith(u'-') && a.size() > 1;
        if (dashed && !(command == QLatin1String("test") && !textSeen)) {
            *error = Texts::tr("option inconnue « %1 »").arg(a);
            return {};
        }
        if (command.isEmpty()) {
            command = a;
        } else if (command == QLatin1String("test") && !textSeen) {
            textSeen = true;
            if (dashed) {
                // Moved after "--", where the parser takes it as it is.
                const QString text = args.takeAt(i);
                const qsizetype end = args.indexOf(QStringLiteral("--"));
                if (end < 0)
                    args << QStringLiteral("--") << text;
                else
                    args.insert(end + 1, text);
                --i;
            }
        }
    }
    return args;
}

const char kDescription[] = QT_TRANSLATE_NOOP(
    "borvctl",
    "Le Borvane Didaduze en ligne de commande : ses ports, son EEPROM, son horloge, un message de test.\n"
    "\n"
    "Commandes :\n"
    "  ports                 les ports série trouvés (appareil, nom stable, description) ; --probe\n"
    "                        demande à chacun, sans régler l'horloge, si une enseigne répond\n"
    "  info                  trouve l'enseigne ; affiche sa température et sa version\n"
    "  read FICHIER          l'EEPROM de l'enseigne dans FICHIER (image .bin ou liste .json,\n"
    "                        selon l'extension ou --format)\n"
    "  write FICHIER         FICHIER (.bin ou .json) dans l'enseigne, puis la fin d'écriture de\n"
    "                        l'éditeur (remise à zéro, horloge) ; --verify relit et compare ;\n"
    "                        --dry-run dit ce qui serait écrit et n'écrit rien\n"
    "  diff FICHIER          lit l'enseigne et dit quels messages diffèrent de FICHIER (code 7)\n"
    "  clock                 règle l'horloge de l'enseigne sur l'heure locale de cet ordinateur\n"
    "  test TEXTE            l'enseigne joue TEXTE tout de suite (--mode, --speed, --passes,\n"
    "                        --duration, --font) ; un TEXTE qui commence par « - » reste un texte\n"
    "  restart               relance la liste de messages de l'enseigne\n"
    "  convert ENTRÉE SORTIE .bin <-> .json, sans enseigne (--type donne la taille du .bin)\n"
    "  preview FICHIER -o SORTIE.gif\n"
    "                        l'animation de FICHIER (.bin ou .json) comme l'enseigne la joue, en\n"
    "                        GIF animé ; -o SORTIE.png : une seule image (--tick) ; --row, --scale,\n"
    "                        --at ; sans enseigne ni écran\n"
    "\n"
    "FICHIER « - » : l'entrée standard (write, diff, convert ENTRÉE) ou la sortie standard (read,\n"
    "convert SORTIE), avec --format bin ou json ; de même un tube, comme <(jq ...). Sans « - » ni\n"
    "tube, --format passe sur l'extension.\n"
    "« -- » termine les options : ce qui suit est pris tel quel (borvctl test -- --promo--).\n"
    "\n"
    "--json : info, ports, clock, read, write et diff écrivent un document JSON sur la sortie\n"
    "standard (clés en anglais, voir borvctl(1)) ; le texte pour les personnes va sur la sortie\n"
    "d'erreur.\n"
    "\n"
    "Port et type d'EEPROM par défaut : ceux de borvQt.ini dans le dossier courant, comme l'éditeur\n"
    "(COM1 à COM4 ouvrent les appareils des lignes COMn= du fichier). Une enseigne derrière un\n"
    "serveur série du réseau (ser2net, boîtier série-Ethernet) : --port tcp://HÔTE:PORT (TCP brut)\n"
    "ou --port rfc2217://HÔTE:PORT (Telnet avec contrôle du port, RFC 2217).\n"
    "\n"
    "Plusieurs --port : la commande va à toutes ces enseignes à la fois, chacune de son côté ; une\n"
    "ligne par enseigne (port, code, durée, résultat), et le plus grand des codes en sortie.\n"
    "read FICHIER écrit alors un fichier par port, le nom court du port avant l'extension :\n"
    "liste.json sur /dev/ttyUSB0 et tcp://10.0.0.5:2000 donne liste-ttyUSB0.json et\n"
    "liste-10.0.0.5-2000.json.\n"
    "Ctrl+C arrête une lecture tout de suite (aucun fichier écrit) et une écriture après son bloc en "
    "cours.\n"
    "\n"
    "Codes de sortie : 0 succès, 1 utilisation (ou sortie standard impossible à écrire), 2 port\n"
    "impossible à ouvrir, 3 aucune enseigne ne répond, 4 transfert ou commande échoué, 5 différence\n"
    "à la vérification, 6 fichier d'entrée invalide, sortie impossible à écrire ou refus de --strict\n"
    "(des caractères que l'enseigne ne montre pas), 7 diff : l'enseigne et le fichier diffèrent,\n"
    "130 interrompu (Ctrl+C, SIGINT), 143 arrêté (SIGTERM).");

bool parseByte(const QString& text, int low, int high, int* value) {
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok && *value >= low && *value <= high;
}

// The font as the editor's combo box lists it, or its code.
int fontCode(const QString& text) {
    const int byName = borv::fontFromName(text.toLower());
    if (byName >= 0) return byName;
    int code = 0;
    return parseByte(text, 0, borv::kFontCount - 1, &code) ? code : -1;
}

int runBorvctl(const QStringList& arguments);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("borvctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BORV_VERSION));
    ParserTexts parserTexts;
    if (borv::installSystemTranslations(false) == borv::Language::French)
        QCoreApplication::installTranslator(&parserTexts);

    const QStringList arguments = QCoreApplication::arguments();
    int code = runBorvctl(arguments);
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    if (code != ExitOk && !jsonPrinted && arguments.mid(0, end).contains(QStringLiteral("--json"))) {
        QJsonObject refused{{QStringLiteral("exit_code"), code},
                            {QStringLiteral("result"), QJsonValue()},
                            {QStringLiteral("error"), earlyErrors.join(QStringLiteral(" ; "))}};
        if (unshownAnswer) refused.insert(QStringLiteral("warnings"), *unshownAnswer);
        printJson(refused);
    }
    // A full disk or a closed pipe on stdout is a failure, not a success nobody saw.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
        const QString reason = QString::fromLocal8Bit(std::strerror(err ? err : EIO));
        printError(Texts::tr("borvctl : %1")
                       .arg(Texts::tr("écriture sur la sortie standard impossible (%1)").arg(reason)));
        if (code == ExitOk) code = ExitUsage;
    }
    return code;
}

namespace {

int runBorvctl(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Texts::tr(kDescription));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, Texts::tr("Cette aide."));
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                     Texts::tr("La version du programme."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        Texts::tr("Le port de l'enseigne : COM1 à COM4, un chemin d'appareil "
                  "(/dev/ttyUSB0), tcp://HÔTE:PORT ou rfc2217://HÔTE:PORT. Répété : "
                  "toutes ces enseignes à la fois."),
        QStringLiteral("PORT"));
    const QCommandLineOption type(QStringLiteral("type"),
                                  Texts::tr("Le type d'EEPROM : 24C64, 24C128 ou 24C256."),
                                  QStringLiteral("TYPE"));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"), Texts::tr("Rien d'autre que les erreurs : ni progression ni compte rendu."));
    const QCommandLineOption json(
        QStringLiteral("json"),
        Texts::tr("Un document JSON sur la sortie standard (info, ports, clock, read, "
                  "write, diff) ; le texte va sur la sortie d'erreur."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    Texts::tr("read, write, diff, convert : le format du fichier « - », ou "
                                              "à la place de l'extension : bin ou json."),
                                    QStringLiteral("FORMAT"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    Texts::tr("write : relit chaque bloc et compare ; à la première "
                                              "différence l'écriture échoue (code 5)."));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          Texts::tr("write : dit ce qui serait écrit, sans ouvrir le port."));
    const QCommandLineOption probe(QStringLiteral("probe"),
                                   Texts::tr("ports : demande à chaque port si une enseigne répond (avec "
                                             "ceux de --port)."));
    // The test message's defaults are the sign session's, as the editor's form starts with them.
    const TestMessage testDefaults;
    const QString defaultMode(QChar::fromLatin1(testDefaults.mode));
    const QCommandLineOption mode(QStringLiteral("mode"),
                                  Texts::tr("test : la lettre du mode, une de %1 (%2 par défaut).")
                                      .arg(borv::kModeLetters, defaultMode),
                                  QStringLiteral("D"), defaultMode);
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   Texts::tr("test : la vitesse, 0 à 255 (%1).").arg(testDefaults.speed),
                                   QStringLiteral("N"), QString::number(testDefaults.speed));
    const QCommandLineOption passes(QStringLiteral("passes"),
                                    Texts::tr("test : le nombre de passages, 1 à 255 (1 ; l'enseigne ne le "
                                              "reçoit pas, comme avec l'éditeur)."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption duration(
        QStringLiteral("duration"),
        Texts::tr("test : la durée en quinzièmes de seconde, 1 à 255 (%1).").arg(testDefaults.duration),
        QStringLiteral("N"), QString::number(testDefaults.duration));
    const QCommandLineOption font(
        QStringLiteral("font"),
        Texts::tr("test : la police, %1 (%2).").arg(borv::fontNameList(), borv::fontName(borv::kDefaultFont)),
        QStringLiteral("POLICE"), borv::fontName(borv::kDefaultFont));
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    Texts::tr("write, test, convert : refuse (code 6) un message dont "
                                              "l'enseigne ne montre pas tous les caractères."));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          Texts::tr("preview : le fichier écrit, .gif (l'animation) ou .png "
                                                    "(une image)."),
                                          QStringLiteral("SORTIE"));
    const QCommandLineOption row(QStringLiteral("row"),
                                 Texts::tr("preview : le seul message N, numéroté comme dans la liste "
                                           "(0 pour le premier) ; toute la liste sans cette option."),
                                 QStringLiteral("N"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   Texts::tr("preview : pixels par point, 1 à %1 (4 : les 384 x 32 du "
                                             "simulateur).")
                                       .arg(borv::kLargestScale),
                                   QStringLiteral("S"), QStringLiteral("4"));
    const QCommandLineOption at(QStringLiteral("at"),
                                Texts::tr("preview : l'heure locale des modes horloge et date, "
                                          "« AAAA-MM-JJ HH:MM:SS » (maintenant par défaut)."),
                                QStringLiteral("HEURE"));
    const QCommandLineOption tick(QStringLiteral("tick"),
                                  Texts::tr("preview : pour une sortie .png, l'image après T pas de "
                                            "25 ms (1, la première)."),
                                  QStringLiteral("T"), QStringLiteral("1"));
    parser.addOptions({help,   version,      port,         type, quiet, json,   format,
                       verify, dryRunOption, probe,        mode, speed, passes, duration,
                       font,   strict,       outputOption, row,  scale, at,     tick});
    parser.addPositionalArgument(QStringLiteral("commande"), Texts::tr("Une des commandes ci-dessus."),
                                 Texts::tr("COMMANDE [ARGUMENTS]"));

    const auto usage = [](const QString& text) {
        fail(text + Texts::tr(" (borvctl --help pour l'aide)"));
        return ExitUsage;
    };
    QString error;
    const QStringList prepared = prepareArguments(arguments, &error);
    if (!error.isEmpty()) return usage(error);
    if (!parser.parse(prepared)) return usage(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return ExitOk;
    }
    if (parser.isSet(version)) {
        std::printf("borvctl %s\n", BORV_VERSION_TEXT);
        return ExitOk;
    }
    // A value given twice would leave one of them unused without a word.
    for (const QCommandLineOption& single :
         {type, format, mode, speed, passes, duration, font, outputOption, row, scale, at, tick})
        if (parser.values(single).size() > 1)
            return usage(Texts::tr("--%1 est donné plusieurs fois").arg(single.names().first()));

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) return usage(Texts::tr("commande manquante"));
    const QString name = args.first();
    const Command* command = nullptr;
    for (const Command& c : commands())
        if (name == QLatin1String(c.name)) command = &c;
    if (!command) return usage(Texts::tr("commande inconnue « %1 »").arg(name));
    if (args.size() - 1 != command->arguments)
        return usage(Texts::tr("%1 attend %2 argument(s), %3 donné(s)")
                         .arg(name)
                         .arg(command->arguments)
                         .arg(args.size() - 1));
    for (const QCommandLineOption& own : {verify, mode, speed, passes, duration, font, format, dryRunOption,
                                          probe, strict, outputOption, row, scale, at, tick})
        if (parser.isSet(own) && !command->options.contains(own.names().last()))
            return usage(Texts::tr("--%1 ne va pas avec %2").arg(own.names().last(), name));

    Settings settings = readSettings(parser.values(port), parser.value(type), parser.isSet(quiet), &error);
    if (!error.isEmpty()) return usage(error);
    output.json = parser.isSet(json);
    output.quiet = parser.isSet(quiet);

    // "-" takes its format from --format; without "-", --format holds over the extensions.
    const QStringList files = args.mid(1);
    const bool needsFormat = name != QLatin1String("test") && files.contains(QStringLiteral("-"));
    const bool anyStream = name != QLatin1String("test") && std::any_of(files.begin(), files.end(), isStream);
    if (parser.isSet(format)) {
        const QString f = parser.value(format).toLower();
        if (f == QLatin1String("bin"))
            settings.format = PlaylistFormat::Bin;
        else if (f == QLatin1String("json"))
            settings.format = PlaylistFormat::Json;
        else
            return usage(Texts::tr("format inconnu « %1 » (bin ou json)").arg(parser.value(format)));
    } else if (needsFormat) {
        return usage(Texts::tr("« - » demande --format bin ou --format json"));
    }
    const auto formatOf = [&](const QString& file) {
        return !anyStream || isStream(file) ? settings.format : PlaylistFormat::Unknown;
    };
    const bool toStdout = (name == QLatin1String("read") && isStandardStream(args.value(1))) ||
                          (name == QLatin1String("convert") && isStandardStream(args.value(2)));
    if (toStdout && output.json)
        return usage(
            Texts::tr("--json ne va pas avec une sortie « - » : la sortie standard reçoit le fichier"));

    if (name == QLatin1String("ports")) return listPorts(settings, parser.isSet(probe));
    if (name == QLatin1String("convert"))
        return convert(settings, args[1], args[2], formatOf(args[1]), formatOf(args[2]),
                       parser.isSet(strict));
    if (name == QLatin1String("preview")) {
        PreviewRequest request;
        request.input = args[1];
        request.format = formatOf(args[1]);
        request.output = parser.value(outputOption);
        if (request.output.isEmpty()) return usage(Texts::tr("preview : -o SORTIE.gif ou SORTIE.png manque"));
        const borv::PictureKind kind = borv::pictureKind(request.output);
        if (kind == borv::PictureKind::Unknown)
            return usage(Texts::tr("preview : %1 n'est ni un .gif ni un .png")
                             .arg(QDir::toNativeSeparators(request.output)));
        int value = 0;
        if (parser.isSet(row)) {
            if (!parseByte(parser.value(row), 0, borv::kImageRecordSlots - 1, &value))
                return usage(Texts::tr("--row : un numéro de message, 0 pour le premier"));
            request.row = value;
        }
        if (!parseByte(parser.value(scale), 1, borv::kLargestScale, &value))
            return usage(Texts::tr("--scale : 1 à %1").arg(borv::kLargestScale));
        request.options.scale = value;
        if (parser.isSet(at)) {
            request.options.at =
                QDateTime::fromString(parser.value(at).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!request.options.at.isValid())
                return usage(
                    Texts::tr("--at : « %1 » n'est pas une heure AAAA-MM-JJ HH:MM:SS").arg(parser.value(at)));
        }
        if (parser.isSet(tick)) {
            if (kind != borv::PictureKind::Png)
                return usage(Texts::tr("--tick ne va qu'avec une sortie .png"));
            bool ok = false;
            request.tick = parser.value(tick).toLongLong(&ok);
            if (!ok || request.tick < 1 || request.tick > kMaxPreviewTick)
                return usage(Texts::tr("--tick : 1 à %1").arg(kMaxPreviewTick));
        }
        return preview(request);
    }

    TestMessage message;
    message.font = borv::kDefaultFont;
    if (name == QLatin1String("test")) {
        const QString modeText = parser.value(mode);
        if (modeText.size() != 1 || !QByteArray(borv::kModeLetters).contains(modeText.at(0).toLatin1()))
            return usage(
                Texts::tr("mode inconnu « %1 » (une lettre de %2)").arg(modeText, borv::kModeLetters));
        message.mode = modeText.at(0).toLatin1();
        int value = 0;
        if (!parseByte(parser.value(speed), 0, 255, &value)) return usage(Texts::tr("--speed : 0 à 255"));
        message.speed = quint8(value);
        if (!parseByte(parser.value(passes), 1, 255, &value)) return usage(Texts::tr("--passes : 1 à 255"));
        if (!parseByte(parser.value(duration), 1, 255, &value))
            return usage(Texts::tr("--duration : 1 à 255"));
        message.duration = quint8(value);
        const int code = fontCode(parser.value(font));
        if (code < 0)
            return usage(
                Texts::tr("police inconnue « %1 » (%2)").arg(parser.value(font), borv::fontNameList()));
        message.font = quint8(code);
        QString text = args[1];
        text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (const qsizetype length = borv::characterCount(text); length > kMaxTestText)
            return usage(Texts::tr("le texte a %1 caractères, %2 au plus").arg(length).arg(kMaxTestText));
        // The sign would show its own "Erreur Texte Vide" and the command would say it was played.
        if (text.isEmpty()) return usage(Texts::tr("le texte est vide"));
        message.codes = borv::encodeSignText(text, message.font);
        if (message.codes.isEmpty())
            return usage(Texts::tr("le texte ne donne aucun caractère de l'enseigne"));
        borv::Playlist single;
        single.messages << borv::PlaylistMessage{};
        single.messages.first().row.text = text;
        single.messages.first().row.font = QString::number(message.font);
        if (!warnUnshown(single, parser.isSet(strict))) return ExitFile;
    }

    // Everything that can be refused is refused before the port is touched.
    borv::EepromImage image{};
    Settings run = settings;
    const bool fromFile = name == QLatin1String("write") || name == QLatin1String("diff");
    if (fromFile) {
        int textType = -1;
        borv::Playlist text;
        if (!loadPlaylistFile(args[1], image, &error, &textType, formatOf(args[1]), &text)) {
            fail(error);
            return ExitFile;
        }
        run.type = typeOfFile(settings, textType);
        if (!fitsType(args[1], image, run.type)) return ExitFile;
        if (name == QLatin1String("write") &&
            !warnUnshownInFile(textType, text, image, run.type, parser.isSet(strict)))
            return ExitFile;
        if (parser.isSet(dryRunOption)) {
            QJsonObject found;
            answer = &found;
            const int code = dryRun(run, args[1], image);
            answer = nullptr;
            if (output.json) printJson(resultObject(run.ports.value(0), code, 0, found));
            return code;
        }
    }
    const Job job{name, args.value(1), image, message, parser.isSet(verify), formatOf(args.value(1))};
    if (run.ports.size() > 1) {
        if (isStandardStream(args.value(1)) && name == QLatin1String("read"))
            return usage(Texts::tr("read - ne va qu'avec un seul port"));
        return onEverySign(run, job);
    }

    // Opened now, committed only once the whole EEPROM is read.
    std::unique_ptr<PlaylistOutput> out;
    if (name == QLatin1String("read")) {
        out = std::make_unique<PlaylistOutput>(args[1], job.format);
        if (!out->open(&error)) {
            fail(error);
            return ExitFile;
        }
    }
    return onOneSign(run, job, out.get());
}

} // namespace
