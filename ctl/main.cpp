// borvctl: the sign's commands and EEPROM transfers from the command line, over the core library
// alone. Port and EEPROM type default to the editor's settings file in the working folder.

#include "borv/version.h"
#include "core/display/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/messagerow.h"
#include "core/playlist/signtext.h"
#include "core/playlist/textplaylist.h"
#include "core/sign/comportqt.h"
#include "core/sign/seams.h"
#include "core/sign/serialports.h"
#include "core/sign/settingsfile.h"
#include "core/sign/signtransfer.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "multiport.h"
#include "playlistfile.h"
#include "progressline.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
    ExitInterrupted = 130,
};

constexpr int kMaxTestText = borv::kRecordTextReadLimit; // the editor's text limit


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

#ifdef _WIN32
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // The second one goes on to the default handler, which ends the program.
    return interrupted.exchange(true) ? FALSE : TRUE;
}
#else
extern "C" void onInterrupt(int) {
    interrupted.store(true);
}
#endif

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
    QStringList problems;
    QString summary;
};
thread_local SignReport* report = nullptr;

void fail(const QString& text) {
    if (report)
        report->problems << text;
    else
        printError(QStringLiteral("borvctl : ") + text);
}

// What a command did, for the result line of its sign.
void done(const QString& summary) {
    if (report) report->summary = summary;
}

QString messagesText(int count) {
    return count == 1 ? QStringLiteral("1 message") : QStringLiteral("%1 messages").arg(count);
}

QString hex4(quint32 address) {
    return QString::asprintf("0x%04X", address);
}

struct Settings {
    QStringList ports;
    int type = 0;
    bool typeGiven = false; // by --type, over what a file or the settings say
    bool quiet = false;
};

// The sign on the first port where one answers.
struct Sign {
    borv::ComPort port;
    std::unique_ptr<borv::SignLink> link;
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
        if (sign.port.openForSign(portName.constData()) != 1) {
            // The port layer names the device and why: missing, held (by whom), rights, not serial.
            problems
                << QStringLiteral("impossible d'ouvrir %1 : %2").arg(name, borv::openErrorText(sign.port));
            continue;
        }
        anyOpened = true;
        sign.link = std::make_unique<borv::SignLink>(&sign.port);
        for (int i = 0; i < borv::protocol::kSearchTries; ++i) {
            if (sign.link->readTemperature(sign.temperatureRaw)) {
                sign.device = device;
                return ExitOk;
            }
            borv::pause(borv::protocol::kRetryPauseMs);
        }
        sign.link.reset();
        const bool lost = sign.port.hasHungUp();
        sign.port.closePort();
        if (lost)
            problems << QStringLiteral("la ligne de %1 a été coupée : vérifiez le câble, l'adaptateur ou "
                                       "le serveur série")
                            .arg(QString::fromLocal8Bit(device));
        else
            problems << QStringLiteral("aucune enseigne ne répond sur %1 : vérifiez la connexion et "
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
    if (!problem.isEmpty()) printError(QStringLiteral("borvctl : %1").arg(problem));
    borv::applyPortDevices(file);
    s.ports = ports;
    if (s.ports.isEmpty()) s.ports << QString::fromLocal8Bit(borv::settingsPortName(file));
    // The settings reader keeps only a type in range.
    s.type = file.eepromType.value_or(borv::kDefaultEepromType);
    if (!type.isEmpty()) {
        s.typeGiven = true;
        s.type = borv::eepromTypeFromName(type.toUpper());
        if (s.type < 0)
            *error = QStringLiteral("type d'EEPROM inconnu « %1 » (24C64, 24C128 ou 24C256)").arg(type);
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
int typeOfConverted(const Settings& settings, const QString& path, int textType) {
    if (textType < 0 && !settings.typeGiven) {
        const qint64 size = QFileInfo(path).size();
        for (int t = 0; t < borv::kEepromTypes; ++t)
            if (size == borv::imageFileSize(t)) return t;
    }
    return typeOfFile(settings, textType);
}

// The command as the user gave it, options included, to be run again.
QString commandAgain() {
    QStringList words{QStringLiteral("borvctl")};
    const QStringList args = QCoreApplication::arguments().mid(1);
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
    fail(QStringLiteral("%1 contient %2 ; une EEPROM %3 en contient %4 au plus (--type)")
             .arg(QDir::toNativeSeparators(path), messagesText(count), borv::eepromTypeName(type))
             .arg(borv::maxMessages(type)));
    return false;
}

// ---- The commands

int listPorts() {
    const QList<borv::SerialPortEntry> ports = borv::listSerialPorts();
    if (ports.isEmpty()) {
        fail(QStringLiteral("aucun port série trouvé"));
        return ExitOk;
    }
    // Names under /dev/serial/by-id stay the same whichever order the adapters were plugged in.
    QList<QStringList> rows{
        {QStringLiteral("APPAREIL"), QStringLiteral("NOM STABLE"), QStringLiteral("DESCRIPTION")}};
    for (const borv::SerialPortEntry& port : ports)
        rows << QStringList{port.systemPath,
                            port.stableName.isEmpty() ? QStringLiteral("-") : port.stableName,
                            port.description.isEmpty() ? QStringLiteral("-") : port.description};
    qsizetype width[2] = {0, 0};
    for (const QStringList& row : rows)
        for (int c = 0; c < 2; ++c)
            width[c] = std::max(width[c], row[c].size());
    for (const QStringList& row : rows) {
        const QString line = row[0].leftJustified(width[0] + 2) + row[1].leftJustified(width[1] + 2) + row[2];
        std::printf("%s\n", line.trimmed().toLocal8Bit().constData());
    }
    return ExitOk;
}

int info(Sign& sign) {
    const double temperature = borv::signreply::temperatureCelsius(sign.temperatureRaw);
    if (!report) {
        std::printf("Enseigne sur %s\n", sign.device.constData());
        std::printf("Température : %.1f °C\n", temperature);
    }
    float version = 0;
    if (!sign.link->readVersion(version)) {
        fail(QStringLiteral("l'enseigne n'a pas donné sa version"));
        return ExitTransfer;
    }
    if (!report) std::printf("Version : %.2f\n", double(version));
    done(QString::asprintf("Température : %.1f °C, version : %.2f", temperature, double(version)));
    return ExitOk;
}

int setClock(Sign& sign) {
    const QDateTime now = borv::localNow();
    if (!sign.link->setClock(borv::protocol::kTries)) {
        fail(QStringLiteral("l'enseigne n'a pas confirmé l'heure"));
        return ExitTransfer;
    }
    const QString text = QStringLiteral("Horloge de l'enseigne réglée : %1")
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!report) std::printf("%s\n", text.toLocal8Bit().constData());
    done(text);
    return ExitOk;
}

int restart(Sign& sign) {
    if (!sign.link->restartScript(borv::protocol::kTries)) {
        fail(QStringLiteral("l'enseigne n'a pas confirmé la relance de sa liste"));
        return ExitTransfer;
    }
    done(QStringLiteral("Liste de messages relancée"));
    return ExitOk;
}

struct TestMessage {
    QByteArray codes;
    char mode = 'D';
    quint8 speed = 3, duration = 15, font = borv::kDefaultFont;
};

int testMessage(Sign& sign, const TestMessage& m) {
    // As the editor's "Test Item": the speed goes as p1 and p3, the passes are not sent.
    if (!sign.link->playMessage(m.codes.constData(), m.mode, m.speed, m.duration, m.speed, m.font,
                                borv::protocol::kTestTries)) {
        fail(QStringLiteral("l'enseigne n'a pas confirmé le message de test"));
        return ExitTransfer;
    }
    done(QStringLiteral("Message de test joué"));
    return ExitOk;
}

QString passName(borv::SignTransfer::Pass pass) {
    switch (pass) {
    case borv::SignTransfer::Pass::Write:
        return QStringLiteral("Écriture");
    case borv::SignTransfer::Pass::Verify:
        return QStringLiteral("Vérification");
    case borv::SignTransfer::Pass::Read:
        break;
    }
    return QStringLiteral("Lecture");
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

int readSign(Sign& sign, const Settings& settings, const QString& path, PlaylistOutput& output) {
    borv::SignTransfer transfer(*sign.link, settings.type);
    ProgressLine progress(settings.quiet);
    showProgress(transfer, progress);
    transfer.setCancelFlag(&interrupted);
    borv::EepromImage image{};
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
        fail(QStringLiteral("lecture interrompue : aucun fichier écrit"));
        return ExitInterrupted;
    default:
        fail(QStringLiteral("la lecture a échoué au bloc %1 après %2 essais : aucun fichier écrit ; "
                            "vérifiez la connexion et recommencez")
                 .arg(hex4(result.address))
                 .arg(borv::protocol::kTries));
        return ExitTransfer;
    }
    if (QString error; !output.save(image, settings.type, &error)) {
        fail(error);
        return ExitFile;
    }
    const QString text = QStringLiteral("EEPROM %1 lue dans %2 (%3)")
                             .arg(borv::eepromTypeName(settings.type), QDir::toNativeSeparators(path),
                                  messagesText(image[borv::kHeaderCountOffset]));
    progress.note(text);
    done(text);
    return ExitOk;
}

int writeSign(Sign& sign, const Settings& settings, const QString& path, const borv::EepromImage& image,
              bool verify) {
    borv::SignTransfer transfer(*sign.link, settings.type);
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
                progress.note(
                    QStringLiteral("Fin de l'écriture : l'enseigne redémarre et reçoit l'heure ..."));
        });
    }
    progress.end();
    const QString again = commandAgain();
    switch (result.status) {
    case borv::SignTransfer::Status::Done: {
        const QString text =
            QStringLiteral("%1 écrit dans l'EEPROM %2 (%3)%4")
                .arg(QDir::toNativeSeparators(path), borv::eepromTypeName(settings.type),
                     messagesText(image[borv::kHeaderCountOffset]),
                     verify ? QStringLiteral(", vérifié") : QString());
        progress.note(text);
        done(text);
        return ExitOk;
    }
    case borv::SignTransfer::Status::Cancelled:
        if (verifying)
            fail(QStringLiteral("vérification interrompue : les blocs sont écrits mais l'enseigne n'a été ni "
                                "vérifiée ni redémarrée ; pour la remettre en état, relancez « %1 »")
                     .arg(again));
        else
            fail(QStringLiteral(
                     "écriture interrompue après %1 blocs sur %2 (adresses 0x0000 à %3) : la "
                     "liste de l'enseigne est incomplète ; pour la remettre en état, relancez « %4 » "
                     "jusqu'au bout")
                     .arg(result.address / borv::SignTransfer::kBlockSize)
                     .arg(transfer.blockCount())
                     .arg(result.address == 0 ? QStringLiteral("-") : hex4(result.address - 1), again));
        return ExitInterrupted;
    case borv::SignTransfer::Status::Different:
        fail(QStringLiteral("vérification : l'octet %1 diffère (écrit %2, relu %3) ; l'enseigne n'a pas "
                            "été redémarrée ; relancez « %4 »")
                 .arg(hex4(result.address), QString::asprintf("0x%02X", result.expected),
                      QString::asprintf("0x%02X", result.found), again));
        return ExitDifferent;
    case borv::SignTransfer::Status::BlockFailed:
        break;
    }
    fail(QStringLiteral("l'écriture a échoué au bloc %1 après %2 essais : les blocs d'avant sont dans "
                        "l'enseigne, sa liste est incomplète ; vérifiez la connexion et relancez « %3 »")
             .arg(hex4(result.address))
             .arg(borv::protocol::kTries)
             .arg(again));
    return ExitTransfer;
}

int convert(const Settings& settings, const QString& in, const QString& out) {
    QString error;
    borv::EepromImage image{};
    int textType = -1;
    if (!loadPlaylistFile(in, image, &error, &textType)) {
        fail(error);
        return ExitFile;
    }
    const int type = typeOfConverted(settings, in, textType);
    if (!fitsType(in, image, type)) return ExitFile;
    PlaylistOutput output(out);
    if (!output.open(&error) || !output.save(image, type, &error, true)) {
        fail(error);
        return ExitFile;
    }
    return ExitOk;
}

// ---- One sign, or several at once

// A sign command with what it needs, checked before any port is touched.
struct Job {
    QString command;
    QString file; // read, write
    const borv::EepromImage& image;
    TestMessage message;
    bool verify = false;
};

// The command on the sign of the settings' port (the first that answers, when one thread has
// several to try).
int runCommand(const Settings& settings, const Job& job, PlaylistOutput* output, const QString& outputPath) {
    Sign sign;
    if (const int found = findSign(settings, sign); found != ExitOk) return found;
    if (interrupted.load()) {
        fail(QStringLiteral("interrompu avant la commande"));
        return ExitInterrupted;
    }
    const QString& name = job.command;
    if (name == QLatin1String("info")) return info(sign);
    if (name == QLatin1String("clock")) return setClock(sign);
    if (name == QLatin1String("restart")) return restart(sign);
    if (name == QLatin1String("test")) return testMessage(sign, job.message);
    if (name == QLatin1String("read")) return readSign(sign, settings, outputPath, *output);
    return writeSign(sign, settings, job.file, job.image, job.verify);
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
            fail(QStringLiteral("le port %1 est donné deux fois").arg(QString::fromLocal8Bit(device)));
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
            fail(
                QStringLiteral("deux ports donnent le même fichier %1 : donnez des ports aux noms différents")
                    .arg(QDir::toNativeSeparators(path)));
            return ExitUsage;
        }
        paths << path;
        outputs.push_back(std::make_unique<PlaylistOutput>(path));
        if (QString error; !outputs.back()->open(&error)) {
            fail(error);
            return ExitFile;
        }
    }

    // Ctrl+C at any moment stops every sign as it would stop one, and the lines still come.
    InterruptGuard guard;
    const QList<PortResult> results =
        runOnEachPort(settings.ports, [&](int index, const QString& port, QString* text) {
            SignReport own;
            report = &own;
            Settings one = settings;
            one.ports = QStringList{port};
            one.quiet = true;
            const int code = runCommand(one, job, outputs[size_t(index)].get(), paths.value(index));
            report = nullptr;
            *text = code == ExitOk ? own.summary : own.problems.join(QStringLiteral(" ; "));
            return code;
        });
    for (const QString& line : resultLines(results))
        std::printf("%s\n", line.toLocal8Bit().constData());
    return worstCode(results);
}

// ---- The command line

struct Command {
    const char* name;
    int arguments;
    QStringList options; // the command's own options
};

const QList<Command>& commands() {
    static const QList<Command> list{
        {"ports", 0, {}},
        {"info", 0, {}},
        {"read", 1, {}},
        {"write", 1, {QStringLiteral("verify")}},
        {"clock", 0, {}},
        {"test",
         1,
         {QStringLiteral("mode"), QStringLiteral("speed"), QStringLiteral("passes"),
          QStringLiteral("duration"), QStringLiteral("font")}},
        {"restart", 0, {}},
        {"convert", 2, {}},
    };
    return list;
}

const char kDescription[] =
    "Le Borvane Didaduze en ligne de commande : ses ports, son EEPROM, son horloge, un message de test.\n"
    "\n"
    "Commandes :\n"
    "  ports                 les ports série trouvés (appareil, nom stable, description)\n"
    "  info                  trouve l'enseigne ; affiche sa température et sa version\n"
    "  read FICHIER          l'EEPROM de l'enseigne dans FICHIER (image .bin ou liste .json,\n"
    "                        selon l'extension)\n"
    "  write FICHIER         FICHIER (.bin ou .json) dans l'enseigne, puis la fin d'écriture de\n"
    "                        l'éditeur (remise à zéro, horloge) ; --verify relit et compare\n"
    "  clock                 règle l'horloge de l'enseigne sur l'heure locale de cet ordinateur\n"
    "  test TEXTE            l'enseigne joue TEXTE tout de suite (--mode, --speed, --passes,\n"
    "                        --duration, --font)\n"
    "  restart               relance la liste de messages de l'enseigne\n"
    "  convert ENTRÉE SORTIE .bin <-> .json, sans enseigne (--type donne la taille du .bin)\n"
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
    "Codes de sortie : 0 succès, 1 utilisation, 2 port impossible à ouvrir, 3 aucune enseigne ne\n"
    "répond, 4 transfert ou commande échoué, 5 différence à la vérification, 6 fichier d'entrée\n"
    "invalide ou sortie impossible à écrire, 130 interrompu.";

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("borvctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BORV_VERSION));
    ParserTexts parserTexts;
    QCoreApplication::installTranslator(&parserTexts);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Cette aide."));
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                     QStringLiteral("La version du programme."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Le port de l'enseigne : COM1 à COM4, un chemin d'appareil (/dev/ttyUSB0), "
                       "tcp://HÔTE:PORT ou rfc2217://HÔTE:PORT. Répété : toutes ces enseignes à la "
                       "fois."),
        QStringLiteral("PORT"));
    const QCommandLineOption type(QStringLiteral("type"),
                                  QStringLiteral("Le type d'EEPROM : 24C64, 24C128 ou 24C256."),
                                  QStringLiteral("TYPE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Sans progression ni compte rendu."));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("write : relit chaque bloc et compare ; à la première "
                                                   "différence l'écriture échoue (code 5)."));
    const QCommandLineOption mode(
        QStringLiteral("mode"), QStringLiteral("test : la lettre du mode, une de DGBHFCWPpb (D par défaut)."),
        QStringLiteral("D"), QStringLiteral("D"));
    const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("test : la vitesse, 0 à 255 (3)."),
                                   QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption passes(QStringLiteral("passes"),
                                    QStringLiteral("test : le nombre de passages, 1 à 255 (1 ; l'enseigne "
                                                   "ne le reçoit pas, comme avec l'éditeur)."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption duration(
        QStringLiteral("duration"), QStringLiteral("test : la durée en quinzièmes de seconde, 1 à 255 (15)."),
        QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption font(QStringLiteral("font"),
                                  QStringLiteral("test : la police, %1 (%2).")
                                      .arg(borv::fontNameList(), borv::fontName(borv::kDefaultFont)),
                                  QStringLiteral("POLICE"), borv::fontName(borv::kDefaultFont));
    parser.addOptions({help, version, port, type, quiet, verify, mode, speed, passes, duration, font});
    parser.addPositionalArgument(QStringLiteral("commande"), QStringLiteral("Une des commandes ci-dessus."),
                                 QStringLiteral("COMMANDE [ARGUMENTS]"));

    const auto usage = [](const QString& text) {
        fail(text + QStringLiteral(" (borvctl --help pour l'aide)"));
        return ExitUsage;
    };
    if (!parser.parse(QCoreApplication::arguments())) return usage(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return ExitOk;
    }
    if (parser.isSet(version)) {
        std::printf("borvctl %s\n", BORV_VERSION_TEXT);
        return ExitOk;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) return usage(QStringLiteral("commande manquante"));
    const QString name = args.first();
    const Command* command = nullptr;
    for (const Command& c : commands())
        if (name == QLatin1String(c.name)) command = &c;
    if (!command) return usage(QStringLiteral("commande inconnue « %1 »").arg(name));
    if (args.size() - 1 != command->arguments)
        return usage(QStringLiteral("%1 attend %2 argument(s), %3 donné(s)")
                         .arg(name)
                         .arg(command->arguments)
                         .arg(args.size() - 1));
    for (const QCommandLineOption& own : {verify, mode, speed, passes, duration, font})
        if (parser.isSet(own) && !command->options.contains(own.names().first()))
            return usage(QStringLiteral("--%1 ne va pas avec %2").arg(own.names().first(), name));

    QString error;
    const Settings settings =
        readSettings(parser.values(port), parser.value(type), parser.isSet(quiet), &error);
    if (!error.isEmpty()) return usage(error);

    if (name == QLatin1String("ports")) return listPorts();
    if (name == QLatin1String("convert")) return convert(settings, args[1], args[2]);

    TestMessage message;
    if (name == QLatin1String("test")) {
        const QString modeText = parser.value(mode);
        if (modeText.size() != 1 || !QByteArray(borv::kModeLetters).contains(modeText.at(0).toLatin1()))
            return usage(
                QStringLiteral("mode inconnu « %1 » (une lettre de %2)").arg(modeText, borv::kModeLetters));
        message.mode = modeText.at(0).toLatin1();
        int value = 0;
        if (!parseByte(parser.value(speed), 0, 255, &value))
            return usage(QStringLiteral("--speed : 0 à 255"));
        message.speed = quint8(value);
        if (!parseByte(parser.value(passes), 1, 255, &value))
            return usage(QStringLiteral("--passes : 1 à 255"));
        if (!parseByte(parser.value(duration), 1, 255, &value))
            return usage(QStringLiteral("--duration : 1 à 255"));
        message.duration = quint8(value);
        const int code = fontCode(parser.value(font));
        if (code < 0)
            return usage(
                QStringLiteral("police inconnue « %1 » (%2)").arg(parser.value(font), borv::fontNameList()));
        message.font = quint8(code);
        QString text = args[1];
        text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (text.size() > kMaxTestText)
            return usage(
                QStringLiteral("le texte a %1 caractères, %2 au plus").arg(text.size()).arg(kMaxTestText));
        message.codes = borv::encodeSignText(text, message.font);
        if (message.codes.isEmpty()) message.codes = QByteArrayLiteral("Erreur Texte Vide");
    }

    // Everything that can be refused is refused before the port is touched.
    borv::EepromImage image{};
    Settings run = settings;
    if (name == QLatin1String("write")) {
        int textType = -1;
        if (!loadPlaylistFile(args[1], image, &error, &textType)) {
            fail(error);
            return ExitFile;
        }
        // An empty file (a copy cut short, a typo'd redirection) would erase the sign's playlist.
        if (textType < 0 && QFileInfo(args[1]).size() == 0) {
            fail(QStringLiteral("%1 est vide : rien n'a été écrit").arg(QDir::toNativeSeparators(args[1])));
            return ExitFile;
        }
        run.type = typeOfFile(settings, textType);
        if (!fitsType(args[1], image, run.type)) return ExitFile;
    }
    const Job job{name, args.value(1), image, message, parser.isSet(verify)};
    if (run.ports.size() > 1) return onEverySign(run, job);

    // Opened now, committed only once the whole EEPROM is read.
    std::unique_ptr<PlaylistOutput> output;
    if (name == QLatin1String("read")) {
        output = std::make_unique<PlaylistOutput>(args[1]);
        if (!output->open(&error)) {
            fail(error);
            return ExitFile;
        }
    }
    return runCommand(run, job, output.get(), args.value(1));
}
