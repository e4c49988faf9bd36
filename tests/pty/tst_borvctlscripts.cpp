// borvctl in a script, run as a program against two emulated signs: its answers read with a JSON
// parser, playlists through pipes, the English texts under an English locale, and the conventions
// a shell relies on (exit codes of signals and of a full stdout, --quiet, the recovery hint).
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "signemulator.h"
#include "testfiles.h"
#include "testsign.h"

#include <csignal>
#include <memory>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

struct Run {
    int code = -1; // -1: crashed or did not end
    QByteArray out;
    QString err;
};

// Two messages, as the editor would write them.
QByteArray playlistJson(const QString& second = QStringLiteral("Soldes -50 %")) {
    borv::Playlist playlist;
    for (const QString& text : {QStringLiteral("Bonjour à tous"), second}) {
        borv::PlaylistMessage m;
        m.row.item = borv::itemNumberText(int(playlist.messages.size()));
        m.row.text = text;
        m.row.mode = "D";
        m.row.speed = "3";
        m.row.passes = "1";
        m.row.duration = "15";
        m.row.font = "1";
        playlist.messages << m;
    }
    return borv::playlistToJson(playlist).bytes;
}

QJsonValue parse(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

class BorvctlScriptsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<signsim::SignEmulator> signs[2];
    QString ports[2];
    std::unique_ptr<QTemporaryDir> dir; // each test's own

    QString path(const QString& name) const { return dir->filePath(name); }

    QProcess* start(const QStringList& args, const QByteArray& input = {}, bool english = false) {
        auto* p = new QProcess(this);
        p->setWorkingDirectory(dir->path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        if (english) env.insert("LANG", "en_US.UTF-8");
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(BORVCTL_PROGRAM), args);
        p->waitForStarted();
        if (!input.isNull()) {
            p->write(input);
            p->closeWriteChannel();
        }
        return p;
    }
    static Run finish(QProcess* p) {
        Run r;
        if (p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit) r.code = p->exitCode();
        r.out = p->readAllStandardOutput();
        r.err = QString::fromUtf8(p->readAllStandardError());
        p->deleteLater();
        return r;
    }
    Run run(const QStringList& args, const QByteArray& input = {}, bool english = false) {
        return finish(start(args, input, english));
    }
    Run onSign(const QStringList& args, const QByteArray& input = {}) {
        return run(QStringList{"--port", ports[0]} + args, input);
    }

private slots:
    void initTestCase() {
        for (int i = 0; i < 2; ++i) {
            signs[i] = std::make_unique<signsim::SignEmulator>();
            ports[i] = startOnPty(*signs[i]);
            QVERIFY(!ports[i].isEmpty());
        }
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        for (auto& s : signs) {
            QVERIFY(readyForNextTest(*s));
            s->setEeprom(0, QByteArray(8192, char(0xFF)));
        }
    }

    // Each answer is one JSON document on stdout with English keys; the text stays on stderr.
    void jsonAnswers() {
        Run r = onSign({"--json", "info"});
        QCOMPARE(r.code, 0);
        QJsonObject o = parse(r.out).toObject();
        QCOMPARE(o["port"].toString(), ports[0]);
        QCOMPARE(o["exit_code"].toInt(-1), 0);
        QCOMPARE(o["temperature_c"].toDouble(), 25.5);
        QCOMPARE(o["version"].toString(), QString("1.05"));
        QVERIFY(o["seconds"].isDouble());
        // The sentence writes the decimal as French does; the JSON number keeps its dot.
        QVERIFY2(r.err.contains("Température : 25,5 °C"), qPrintable(r.err));

        writeFile(path("list.json"), playlistJson());
        r = onSign({"--json", "--quiet", "write", "list.json"});
        QCOMPARE(r.code, 0);
        o = parse(r.out).toObject();
        QCOMPARE(o["messages"].toInt(), 2);
        QCOMPARE(o["eeprom"].toString(), QString("24C64"));
        QCOMPARE(o["verified"].toBool(true), false);
        QCOMPARE(r.err, QString());

        r = onSign({"--json", "diff", "list.json"});
        QCOMPARE(r.code, 0);
        QCOMPARE(parse(r.out)["equal"].toBool(), true);

        r = onSign({"--json", "clock"});
        QCOMPARE(r.code, 0);
        QVERIFY(QDateTime::fromString(parse(r.out)["clock"].toString(), Qt::ISODate).isValid());

        // A failure is a document too, with its code and reason.
        r = run({"--json", "--port", "/nonexistent/ttyUSB9", "info"});
        QCOMPARE(r.code, 2);
        o = parse(r.out).toObject();
        QCOMPARE(o["exit_code"].toInt(), 2);
        QVERIFY2(o["error"].toString().contains("/nonexistent/ttyUSB9 n'existe pas"), r.out.constData());
        QVERIFY(r.err.contains("/nonexistent/ttyUSB9"));

        // Refused before any port: a document all the same.
        for (const QStringList& args : {QStringList{"--json", "--type", "24C512", "info"},
                                        QStringList{"--json", "write", "missing.json"}}) {
            r = onSign(args);
            o = parse(r.out).toObject();
            QVERIFY2(r.code != 0 && o["exit_code"].toInt() == r.code, r.out.constData());
            QVERIFY2(o["error"].toString().contains(args[2].section('.', 0, 0)), r.out.constData());
        }
    }

    // A fleet: one object per port, in port order, the temperature as a number.
    void jsonFleet() {
        signs[1]->setSilent(true);
        const Run r = run({"--json", "--port", ports[0], "--port", ports[1], "info"});
        QCOMPARE(r.code, 3);
        const QJsonArray list = parse(r.out).toArray();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0]["port"].toString(), ports[0]);
        QCOMPARE(list[0]["exit_code"].toInt(), 0);
        QCOMPARE(list[0]["temperature_c"].toDouble(), 25.5);
        QCOMPARE(list[0]["version"].toString(), QString("1.05"));
        QVERIFY(list[0]["clock"].isString());
        QCOMPARE(list[1]["exit_code"].toInt(), 3);
        QVERIFY(list[1]["error"].toString().contains("aucune enseigne ne répond"));
        // The result lines went to stderr.
        QVERIFY2(r.err.contains(QRegularExpression("(^|\n)" + QRegularExpression::escape(ports[1]) + " +3 ")),
                 qPrintable(r.err));
    }

    // "-" is standard input or output, in the format given; --format holds over an extension.
    void pipes() {
        Run r = onSign({"--quiet", "write", "-", "--format", "json"}, playlistJson());
        QCOMPARE(r.code, 0);
        r = onSign({"--quiet", "read", "-", "--format", "json"});
        QCOMPARE(r.code, 0);
        const borv::PlaylistResult back = borv::playlistFromJson(r.out);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.playlist.messages.size(), 2);
        QCOMPARE(back.playlist.messages[1].row.text, QString("Soldes -50 %"));

        // The binary image through a pipe, and back to text.
        r = run({"convert", "-", "-", "--format", "bin"}, signs[0]->eeprom().left(8192));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, signs[0]->eeprom().left(8192));
        writeFile(path("image.dat"), r.out);
        r = run({"convert", "image.dat", "-", "--format", "json"});
        QCOMPARE(r.code, 6); // --format is for "-" here, and .dat says nothing
        r = run({"convert", "image.dat", "copy.json", "--format", "bin"});
        QCOMPARE(r.code, 0); // both taken as images, the .json output too
        QCOMPARE(readAll(path("copy.json")), readAll(path("image.dat")));
        r = run({"--format", "bin", "convert", "-", "out.json"}, readAll(path("image.dat")));
        QCOMPARE(r.code, 0);
        QCOMPARE(borv::playlistFromJson(readAll(path("out.json"))).playlist, back.playlist);

        // A shell's process substitution: a pipe in, a pipe out.
        writeFile(path("other.json"), playlistJson("Fermé lundi"));
        auto* shell = new QProcess(this);
        shell->setWorkingDirectory(dir->path());
        shell->start("bash", {"-c",
                              "\"$0\" --port \"$1\" --quiet write <(cat other.json) --format json && "
                              "\"$0\" --port \"$1\" --quiet read >(cat > piped.json) --format json && wait",
                              QStringLiteral(BORVCTL_PROGRAM), ports[0]});
        r = finish(shell);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(borv::playlistFromJson(readAll(path("piped.json"))).playlist,
                 borv::playlistFromJson(playlistJson("Fermé lundi")).playlist);

        // An image through a pipe is of the type its size says, as a file's is.
        borv::Playlist large = back.playlist;
        large.eepromType = 2;
        r = run({"convert", "-", "large.json", "--format", "bin"}, borv::imageFileBytes(large));
        QCOMPARE(r.code, 0);
        QCOMPARE(borv::playlistFromJson(readAll(path("large.json"))).playlist, large);

        // An empty pipe erases nothing.
        signs[0]->clearFrames();
        r = onSign({"write", "-", "--format", "bin"}, QByteArray(""));
        QCOMPARE(r.code, 6);
        QVERIFY2(r.err.contains("vide"), qPrintable(r.err));
        QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
        QCOMPARE(signs[0]->frames(), QList<QByteArray>());
    }

    // diff: each differing message with both texts, exit 7; equal, exit 0.
    void diffAndDryRun() {
        writeFile(path("list.json"), playlistJson());
        QCOMPARE(onSign({"--quiet", "write", "list.json"}).code, 0);
        writeFile(path("other.json"), playlistJson("Fermé lundi"));
        Run r = onSign({"diff", "other.json"});
        QCOMPARE(r.code, 7);
        QVERIFY2(r.out.contains("message 1 : text enseigne « Soldes -50 % », fichier « Fermé lundi »"),
                 r.out.constData());
        QVERIFY(!r.out.contains("message 0"));
        r = onSign({"--json", "diff", "other.json"});
        QCOMPARE(r.code, 7);
        const QJsonArray differences = parse(r.out)["differences"].toArray();
        QCOMPARE(differences.size(), 1);
        QCOMPARE(differences[0]["message"].toInt(), 1);
        QCOMPARE(differences[0]["sign"].toString(), QString("Soldes -50 %"));
        QCOMPARE(differences[0]["file"].toString(), QString("Fermé lundi"));

        // The dry run names what would go and sends nothing.
        signs[0]->clearFrames();
        r = onSign({"write", "other.json", "--dry-run"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Fermé lundi") && r.out.contains("rien n'a été écrit"), r.out.constData());
        QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
        QCOMPARE(signs[0]->frames(), QList<QByteArray>());
        QCOMPARE(onSign({"diff", "list.json"}).code, 0);
    }

    // Over several signs a failure goes over "differs": 7 only when every sign was read.
    void diffFailureOutranksDiffers_data() {
        QTest::addColumn<bool>("secondSilent");
        QTest::addColumn<bool>("missingPort");
        QTest::addColumn<int>("code");
        QTest::newRow("differs, equal") << false << false << 7;
        QTest::newRow("differs, silent") << true << false << 3;
        QTest::newRow("differs, silent, missing") << true << true << 3;
        QTest::newRow("differs, missing") << false << true << 2;
    }
    void diffFailureOutranksDiffers() {
        QFETCH(const bool, secondSilent);
        QFETCH(const bool, missingPort);
        QFETCH(const int, code);
        writeFile(path("list.json"), playlistJson());
        const auto image = [](const QByteArray& json) {
            return borv::imageFileBytes(borv::playlistFromJson(json).playlist);
        };
        signs[0]->setEeprom(0, image(playlistJson("Fermé lundi")));
        signs[1]->setEeprom(0, image(playlistJson()));
        signs[1]->setSilent(secondSilent);
        QStringList args{"--port", ports[0], "--port", ports[1]};
        if (missingPort) args << "--port" << path("nothing-here");
        const Run r = run(args + QStringList{"diff", "list.json"});
        QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + '\n' + r.out + r.err));
        QVERIFY2(QString::fromUtf8(r.out).contains(
                     QRegularExpression(QRegularExpression::escape(ports[0]) + " +7 ")),
                 r.out.constData());
    }

    void probe() {
        signs[1]->setSilent(true);
        const Run r = run({"--json", "--port", ports[0], "--port", ports[1], "--port", "/nonexistent/x",
                           "ports", "--probe"});
        QCOMPARE(r.code, 0);
        QHash<QString, QJsonObject> byDevice;
        for (const QJsonValue& v : parse(r.out).toArray())
            byDevice[v["device"].toString()] = v.toObject();
        QCOMPARE(byDevice[ports[0]]["sign"].toBool(), true);
        QCOMPARE(byDevice[ports[0]]["temperature_c"].toDouble(), 25.5);
        QCOMPARE(byDevice[ports[1]]["sign"].toBool(true), false);
        QCOMPARE(byDevice["/nonexistent/x"]["sign"].toBool(true), false);
        QVERIFY(byDevice["/nonexistent/x"]["problem"].toString().contains("n'existe pas"));
        // For people: a column says which port has a sign.
        const Run shownRun = run({"--port", ports[0], "--port", "/nonexistent/x", "ports", "--probe"});
        QCOMPARE(shownRun.code, 0);
        const QString shown = QString::fromUtf8(shownRun.out);
        QVERIFY2(shown.contains(
                     QRegularExpression("(^|\n)" + QRegularExpression::escape(ports[0]) + " [^\\n]* oui ")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QRegularExpression("\n/nonexistent/x [^\\n]* non ")), qPrintable(shown));
        QVERIFY(shown.startsWith("APPAREIL"));
        // Asked for its temperature only: the clock is not set.
        QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
        for (const QByteArray& frame : signs[0]->frames())
            QVERIFY2(!frame.startsWith('h') && !frame.startsWith('H'), frame.constData());
    }

    // The texts and the port layer's reasons in English under an English locale.
    void english() {
        Run r = run({"--port", ports[0], "info"}, {}, true);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Temperature: 25.5 °C"), r.out.constData());
        // The help's placeholders are English words too.
        r = run({"--help"}, {}, true);
        QCOMPARE(r.code, 0);
        for (const char* word :
             {"--sign <NAME>", "--group <GROUP>", "--service-config <FILE>", "--font <FONT>",
              "--output <OUTPUT>", "--at <TIME>", "[options] COMMAND [ARGUMENTS]", "Arguments:\n  command "})
            QVERIFY2(r.out.contains(word), word);
        for (const char* word :
             {"<NOM>", "<GROUPE>", "<FICHIER>", "<POLICE>", "<SORTIE>", "<HEURE>", "commande"})
            QVERIFY2(!r.out.contains(word), word);
        r = run({"--port", "/nonexistent/ttyUSB9", "info"}, {}, true);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("borvctl: cannot open /nonexistent/ttyUSB9: The device"),
                 qPrintable(r.err));
        r = run({"--port", "tcp://127.0.0.1:1", "info"}, {}, true);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("connection refused by 127.0.0.1:1"), qPrintable(r.err));
        r = run({"--bogus"}, {}, true);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("unknown option “--bogus”"), qPrintable(r.err));
    }

    // Characters the sign cannot show, in a script: a "warnings" array in the JSON answer, the
    // lines on stderr (in English under an English locale, none with --quiet), and --strict
    // refusing a playlist from a pipe, a dry run and a conversion to stdout before anything is done.
    void unshownCharacters() {
        const QByteArray list = playlistJson(QString::fromUtf8("Nouveauté ÉTÉ"));
        Run r = onSign({"--json", "write", "-", "--format", "json"}, list);
        QCOMPARE(r.code, 0);
        const QJsonArray warnings = parse(r.out)["warnings"].toArray();
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0]["message"].toInt(-1), 1);
        QCOMPARE(warnings[0]["characters"].toArray(), QJsonArray{QString::fromUtf8("É")});
        QCOMPARE(warnings[0]["font"].toString(), QString("8x8"));
        QVERIFY2(r.err.startsWith(
                     QString::fromUtf8("borvctl : message 1 : É ne s'affiche pas dans la police 8x8\n")),
                 qPrintable(r.err));

        // All shown: the array is there, empty.
        r = onSign({"--json", "write", "-", "--format", "json"}, playlistJson());
        QCOMPARE(r.code, 0);
        QVERIFY(parse(r.out)["warnings"].isArray());
        QCOMPARE(parse(r.out)["warnings"].toArray().size(), 0);

        r = run({"--port", ports[0], "write", "-", "--format", "json"}, list, true);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.startsWith(QString::fromUtf8("borvctl: message 1: É is not shown in the font 8x8\n")),
                 qPrintable(r.err));
        r = onSign({"--quiet", "write", "-", "--format", "json"}, list);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());

        QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
        signs[0]->clearFrames();
        const QString refused = QString::fromUtf8("borvctl : message 1 : É ne s'affiche pas dans la police "
                                                  "8x8\nborvctl : --strict : rien n'a été fait\n");
        r = onSign({"--quiet", "--strict", "write", "-", "--format", "json"}, list);
        QCOMPARE(r.code, 6);
        QCOMPARE(r.err, refused);
        r = onSign({"--json", "write", "-", "--format", "json", "--dry-run", "--strict"}, list);
        QCOMPARE(r.code, 6);
        QVERIFY2(!r.err.contains("serait"), qPrintable(r.err));
        const QJsonValue answer = parse(r.out);
        QCOMPARE(answer["exit_code"].toInt(), 6);
        QVERIFY2(answer["error"].toString().contains("--strict"), r.out.constData());
        QCOMPARE(answer["warnings"].toArray().size(), 1);
        r = run({"--strict", "convert", "-", "-", "--format", "json"}, list);
        QCOMPARE(r.code, 6);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, refused);
        QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
        QCOMPARE(signs[0]->frames(), QList<QByteArray>()); // the port was never opened

        // The same playlist as an image through a pipe: its codes read as the sign shows them.
        r = run({"convert", "-", "-", "--format", "json"}, list);
        QCOMPARE(r.code, 0); // warned on stderr, the file whole on stdout
        QCOMPARE(borv::playlistFromJson(r.out).playlist, borv::playlistFromJson(list).playlist);
        r = run({"--format", "bin", "--strict", "convert", "-", "image.bin"},
                borv::imageFileBytes(borv::playlistFromJson(list).playlist));
        QCOMPARE(r.code, 6);
        QCOMPARE(r.err, refused);
        QVERIFY(!QFile::exists(path("image.bin")));
    }

    // A full device on stdout: exit 1 with the reason in the program's language, whatever wrote
    // there (the help, an answer, an image).
    void fullStdoutFails_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        const QString fr = "borvctl : écriture sur la sortie standard impossible (plus de place sur le "
                           "disque)\n";
        const QString en = "borvctl: cannot write to standard output (no space left on the disk)\n";
        const QStringList image{"read", "-", "--format", "bin"};
        QTest::newRow("help") << QStringList{"--help"} << false << fr;
        QTest::newRow("help, English") << QStringList{"--help"} << true << en;
        QTest::newRow("info") << QStringList{"info"} << false << fr;
        QTest::newRow("image") << image << false << fr;
        QTest::newRow("image, English") << image << true << en;
    }
    void fullStdoutFails() {
        QFETCH(const QStringList, args);
        QFETCH(const bool, english);
        QFETCH(const QString, message);
        auto* p = new QProcess(this);
        p->setWorkingDirectory(dir->path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        env.insert("LANG", english ? "en_US.UTF-8" : "fr_FR.UTF-8");
        p->setProcessEnvironment(env);
        signs[0]->setEeprom(0, borv::imageFileBytes(borv::playlistFromJson(playlistJson()).playlist));
        p->setStandardOutputFile(QStringLiteral("/dev/full"));
        p->start(QStringLiteral(BORVCTL_PROGRAM), QStringList{"--port", ports[0]} + args);
        const Run r = finish(p);
        QCOMPARE(r.code, 1);
        // After the progress, the one error.
        QVERIFY2(r.err.endsWith(message) && r.err.count("borvctl") == 1, qPrintable(r.err));
    }

    // A reader that went away ends borvctl as it ends any filter, by SIGPIPE and without a word,
    // but only once the command is done: a write to the sign still goes to its end.
    void closedStdoutEndsQuietly_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("writes");
        QTest::newRow("image") << QStringList{"read", "-", "--format", "bin"} << false;
        QTest::newRow("help") << QStringList{"--help"} << false;
        QTest::newRow("json write") << QStringList{"--json", "write", "list.json"} << true;
    }
    void closedStdoutEndsQuietly() {
        QFETCH(const QStringList, args);
        QFETCH(const bool, writes);
        writeFile(path("list.json"), playlistJson());
        signs[0]->setEeprom(0, borv::imageFileBytes(borv::playlistFromJson(playlistJson()).playlist));
        auto* p = new QProcess(this);
        p->setWorkingDirectory(dir->path());
        // Its stdout a pipe whose reader is gone before it starts.
        p->setChildProcessModifier([] {
            int ends[2];
            if (::pipe(ends) != 0) ::_exit(99);
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[1]);
        });
        p->start(QStringLiteral(BORVCTL_PROGRAM), QStringList{"--quiet", "--port", ports[0]} + args);
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        QCOMPARE(p->exitCode(), SIGPIPE);
        QCOMPARE(QString::fromUtf8(p->readAllStandardError()), QString());
        delete p;
        if (writes) {
            QVERIFY(signs[0]->waitForSentFrames(kSignWaitMs));
            QCOMPARE(borv::playlistFromImage(borv::imageFromBytes(signs[0]->eeprom()), 0, false)
                         .playlist.messages.size(),
                     2);
        }
    }

    void sigtermExits143() {
        QProcess* p = start({"--port", ports[0], "read", "out.bin"});
        QVERIFY(signs[0]->waitForFrames(2 + 8 + 20, 10000));
        ::kill(pid_t(p->processId()), SIGTERM);
        const Run r = finish(p);
        QCOMPARE(r.code, 143);
        QVERIFY(!QFile::exists(path("out.bin")));
    }

    // --quiet: only the failures, whatever the number of ports; a fleet's hint names only the
    // port that failed.
    void quietFleetAndItsHint() {
        writeFile(path("list.json"), playlistJson());
        Run r = run({"--quiet", "--port", ports[0], "--port", ports[1], "write", "list.json"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QString());

        QVERIFY(signs[1]->waitForSentFrames(kSignWaitMs));
        signs[1]->setStopAfter(signs[1]->frameCount() + 40);
        r = run({"--quiet", "--port", ports[0], "--port", ports[1], "write", "list.json"});
        QCOMPARE(r.code, 4);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.startsWith("borvctl : " + ports[1] + " : "), qPrintable(r.err));
        QVERIFY2(r.err.contains("relancez « borvctl --port " + ports[1] + " --quiet write list.json »"),
                 qPrintable(r.err));
        // Not the other port (whose name may begin the failing one's: /dev/pts/2, /dev/pts/21).
        QVERIFY(!r.err.contains(QRegularExpression(QRegularExpression::escape(ports[0]) + "(?![0-9])")));
    }
};

QTEST_GUILESS_MAIN(BorvctlScriptsTest)
#include "tst_borvctlscripts.moc"
