// borvctl's answers a script relies on, run as a program against an emulated sign on a
// pseudo-terminal: every way of stopping a write gives the command to run again, an error names
// the source it comes from, and diff names the fields that differ. French, and English under an
// English locale.
#include "borvctlfixture.h"
#include "core/fonts/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "signemulator.h"
#include "signframes.h"
#include "testsign.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <unistd.h>

namespace {

// A message as the editor writes it; each field may be changed by the test.
borv::PlaylistMessage message(const QString& text) {
    borv::PlaylistMessage m;
    m.row.text = text;
    m.row.mode = "D";
    m.row.speed = "3";
    m.row.passes = "1";
    m.row.duration = "15";
    m.row.font = "1";
    return m;
}

borv::Playlist playlist(const QStringList& texts) {
    borv::Playlist p;
    for (const QString& t : texts) {
        p.messages << message(t);
        p.messages.last().row.item = borv::itemNumberText(int(p.messages.size() - 1));
    }
    return p;
}

// The image a write of `messages` messages leaves when it stops before record `cut`: the header
// counts them all, the records from `cut` on are still blank.
QByteArray cutShort(const borv::Playlist& list, int cut) {
    QByteArray image = borv::imageFileBytes(list);
    image.replace(qsizetype(cut + 1) * borv::kEepromBlockSize,
                  image.size() - (cut + 1) * borv::kEepromBlockSize,
                  QByteArray(image.size() - (cut + 1) * borv::kEepromBlockSize, char(0xFF)));
    return image;
}

QStringList numbered(int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("Message %1").arg(i);
    return texts;
}

// A file by the bytes of its name, which QFile would decode and lose.
QByteArray readRaw(const QByteArray& name) {
    QByteArray bytes;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

QJsonObject parseObject(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class BorvctlAnswersTest : public QObject, public BorvctlFixture {
    Q_OBJECT

    signsim::SignEmulator sign;
    QString pty;

    QProcess* startIn(const QStringList& args, bool english) {
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        env.insert("LANG", english ? "en_US.UTF-8" : "fr_FR.UTF-8");
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(BORVCTL_PROGRAM), args);
        return p;
    }
    Run onSign(const QStringList& args, bool english = false) {
        return finish(startIn(QStringList{"--port", pty} + args, english));
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir.isValid());
        pty = startOnPty(sign);
        QVERIFY(!pty.isEmpty());
    }

    void init() {
        QVERIFY(readyForNextTest(sign));
        sign.setEeprom(0, QByteArray(8192, char(0xFF)));
    }

    // However a write is stopped (Ctrl+C, kill, an ssh session that drops), it ends between two
    // blocks with the shell's code of the signal and the command that sets the sign right.
    void everyStopGivesTheAdvice_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("advice");
        const QString fr = "la liste de l'enseigne est incomplète ; pour la remettre en état, relancez "
                           "« borvctl --port %1 --quiet write list.json » jusqu'au bout\n";
        const QString en = "the sign's playlist is incomplete; to set it right, run “borvctl --port %1 "
                           "--quiet write list.json” again to the end\n";
        QTest::newRow("SIGINT") << int(SIGINT) << false << fr;
        QTest::newRow("SIGTERM") << int(SIGTERM) << false << fr;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false << fr;
        QTest::newRow("SIGHUP, English") << int(SIGHUP) << true << en;
    }
    void everyStopGivesTheAdvice() {
        QFETCH(const int, signal);
        QFETCH(const bool, english);
        QFETCH(const QString, advice);
        writeFile("list.json", borv::playlistToJson(playlist({"Bonjour", "Soldes"})).bytes);
        QProcess* p = startIn({"--port", pty, "--quiet", "write", "list.json"}, english);
        // Start-up, probe, then blocks.
        QVERIFY(sign.waitForFrames(2 + 8 + 20, 10000));
        ::kill(pid_t(p->processId()), signal);
        const Run r = finish(p);
        QCOMPARE(r.code, 128 + signal);
        QVERIFY2(r.err.endsWith(advice.arg(pty)), qPrintable(r.err));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QVERIFY(countStartingWith(sign.frames(), "W") < 64);
    }

    // A sign left by an interrupted write announces more messages than it holds. Each command
    // names the source of the fault: diff read the sign and it differs, read blames the sign and
    // not the file it would write, convert the file it reads.
    void errorsNameTheirSource_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString bad = "message 16, champ \"mode\" : ";
        QTest::newRow("diff") << QStringList{"diff", "list.json"} << false << 7
                              << "message 16 : illisible sur l'enseigne (" + bad << QString();
        QTest::newRow("read") << QStringList{"--quiet", "read", "after.json"} << false << 4 << QString()
                              << "borvctl : l'enseigne : " + bad;
        QTest::newRow("read, English") << QStringList{"--quiet", "read", "after.json"} << true << 4
                                       << QString() << "borvctl: the sign: message 16, field \"mode\": ";
        QTest::newRow("convert") << QStringList{"convert", "cut.bin", "after.json"} << false << 6 << QString()
                                 << "borvctl : cut.bin : " + bad;
    }
    void errorsNameTheirSource() {
        QFETCH(const QStringList, args);
        QFETCH(const bool, english);
        QFETCH(const int, code);
        QFETCH(const QString, out);
        QFETCH(const QString, err);
        const borv::Playlist list = playlist(numbered(20));
        writeFile("list.json", borv::playlistToJson(list).bytes);
        writeFile("cut.bin", cutShort(list, 16));
        QFile::remove(path("after.json"));
        sign.setEeprom(0, cutShort(list, 16));
        const Run r = onSign(args, english);
        QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + '\n' + r.out + r.err));
        if (!out.isEmpty()) QVERIFY2(r.out.contains(out), qPrintable(r.out));
        if (!err.isEmpty()) QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
        QVERIFY2(!r.err.contains("after.json :") && !r.err.contains("after.json:"), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("after.json")));
    }

    // The same through --json: the difference names the sign's fault.
    void diffAnswerNamesTheUnreadable() {
        const borv::Playlist list = playlist(numbered(20));
        writeFile("list.json", borv::playlistToJson(list).bytes);
        sign.setEeprom(0, cutShort(list, 16));
        const Run r = onSign({"--json", "diff", "list.json"});
        QCOMPARE(r.code, 7);
        const QJsonObject answer = parseObject(r.out);
        const QJsonArray differences = answer["differences"].toArray();
        QCOMPARE(differences.size(), 4); // 16 to 19
        QCOMPARE(differences[0]["message"].toInt(), 16);
        QVERIFY(differences[0]["sign"].isNull());
        QCOMPARE(differences[0]["file"].toString(), QString("Message 16"));
        QVERIFY2(differences[0]["sign_error"].toString().startsWith("message 16, champ \"mode\""),
                 qPrintable(r.out));
    }

    // diff names each field that differs with both values, in the text and in --json.
    void diffNamesTheFields_data() {
        QTest::addColumn<QString>("field"); // what the file changes in message 3
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("line");
        QTest::newRow("speed") << "speed"
                               << "5" << false << QStringList{"speed"}
                               << "message 3 : speed enseigne 3, fichier 5";
        QTest::newRow("speed, English")
            << "speed"
            << "5" << true << QStringList{"speed"} << "message 3: speed sign 3, file 5";
        QTest::newRow("text and mode") << "text+mode"
                                       << "Autre" << false << QStringList{"text", "mode"}
                                       << "message 3 : text enseigne « Message 3 », fichier « Autre » ; mode "
                                          "enseigne D, fichier B";
        QTest::newRow("font")
            << "font"
            << "0" << false << QStringList{"font"}
            << QString("message 3 : font enseigne %1, fichier %2").arg(borv::fontName(1), borv::fontName(0));
        QTest::newRow("duration") << "duration"
                                  << "30" << false << QStringList{"duration"}
                                  << "message 3 : duration enseigne 15, fichier 30";
    }
    void diffNamesTheFields() {
        QFETCH(const QString, field);
        QFETCH(const QString, value);
        QFETCH(const bool, english);
        QFETCH(const QStringList, fields);
        QFETCH(const QString, line);
        const borv::Playlist held = playlist(numbered(5));
        borv::Playlist inFile = held;
        borv::MessageRow& row = inFile.messages[3].row;
        if (field == "speed") row.speed = value;
        if (field == "font") row.font = value;
        if (field == "duration") row.duration = value;
        if (field == "text+mode") {
            row.text = value;
            row.mode = "B";
        }
        writeFile("other.json", borv::playlistToJson(inFile).bytes);
        sign.setEeprom(0, borv::imageFileBytes(held));
        Run r = onSign({"diff", "other.json"}, english);
        QCOMPARE(r.code, 7);
        QVERIFY2(r.out.startsWith(line + '\n'), qPrintable(r.out));
        r = onSign({"--json", "diff", "other.json"}, english);
        QCOMPARE(r.code, 7);
        const QJsonArray differences = parseObject(r.out)["differences"].toArray();
        QCOMPARE(differences.size(), 1);
        QCOMPARE(differences[0]["message"].toInt(), 3);
        QCOMPARE(differences[0]["fields"].toArray(), QJsonArray::fromStringList(fields));
    }

    // A file name that is not UTF-8 (Latin-1 from an old share) names its file: read, written
    // under the same bytes, and shown escaped in a message. The name goes through a shell, which
    // passes the bytes as they are.
    void namesAreBytes_data() {
        QTest::addColumn<QString>("command"); // with NAME where the Latin-1 name goes
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("made"); // the file that must then exist, by its bytes
        QTest::addColumn<QString>("err");
        QTest::newRow("write") << "write NAME.json" << 0 << QByteArray() << QString();
        QTest::newRow("read") << "read NAME.bin" << 0 << QByteArray("caf\xE9.bin") << QString();
        QTest::newRow("convert") << "convert NAME.json NAME.bin" << 0 << QByteArray("caf\xE9.bin")
                                 << QString();
        QTest::newRow("missing") << "write NAME-x.json" << 6 << QByteArray()
                                 << "borvctl : « caf\\xE9-x.json » : fichier introuvable\n";
    }
    void namesAreBytes() {
        QFETCH(const QString, command);
        QFETCH(const int, code);
        QFETCH(const QByteArray, made);
        QFETCH(const QString, err);
        const borv::Playlist list = playlist({"Caf\u00e9 ouvert", "Soldes"});
        const QByteArray json = QFile::encodeName(workDir.path()) + "/caf\xE9.json";
        const int fd = ::open(json.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray bytes = borv::playlistToJson(list).bytes;
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        if (!made.isEmpty()) ::unlink((QFile::encodeName(workDir.path()) + '/' + made).constData());
        sign.setEeprom(0, borv::imageFileBytes(list));
        QString line = command;
        line.replace("NAME", "\"$(printf 'caf\\351')\"");
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        p->start("/bin/sh", {"-c", "exec \"$0\" --quiet --port \"$1\" " + line, BORVCTL_PROGRAM, pty});
        const Run r = finish(p);
        QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + '\n' + r.out + r.err));
        QCOMPARE(r.err, err);
        if (!made.isEmpty()) {
            const QByteArray bin = QFile::encodeName(workDir.path()) + '/' + made;
            QVERIFY2(::access(bin.constData(), F_OK) == 0, bin.constData());
            QCOMPARE(borv::playlistFromImageFile(readRaw(bin)).playlist.messages.size(), 2);
            ::unlink(bin.constData());
        }
        // No name of replacement characters was made beside it.
        if (DIR* d = ::opendir(QFile::encodeName(workDir.path()).constData())) {
            while (const dirent* e = ::readdir(d))
                QVERIFY2(!QByteArray(e->d_name).contains("\xEF\xBF\xBD"), e->d_name);
            ::closedir(d);
        }
        ::unlink(json.constData()); // which the temporary folder could not remove by its decoded name
        if (command.startsWith("write") && code == 0) {
            QVERIFY(sign.waitForSentFrames(kSignWaitMs));
            QCOMPARE(borv::playlistFromImage(borv::imageFromBytes(sign.eeprom()), 0, false)
                         .playlist.messages.size(),
                     2);
        }
    }

    // The command to run again after a write cut short gives a name that is not UTF-8 back as its
    // bytes: run in bash as printed, it writes the same file.
    void runAgainKeepsTheNamesBytes() {
        const borv::Playlist list = playlist({"Caf\u00e9 ouvert", "Soldes"});
        const QByteArray json = QFile::encodeName(workDir.path()) + "/caf\xE9 1.json";
        const int fd = ::open(json.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray bytes = borv::playlistToJson(list).bytes;
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        sign.setStopAfter(sign.frameCount() + 12);
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        p->start("/bin/sh", {"-c", "exec \"$0\" --quiet --port \"$1\" write \"$(printf 'caf\\351 1.json')\"",
                             BORVCTL_PROGRAM, pty});
        Run r = finish(p);
        ::unlink(json.constData());
        QVERIFY2(r.code == 4, qPrintable(QString::number(r.code) + '\n' + r.err));
        const QString hint = "borvctl --quiet --port " + pty + " write $'caf\\xE9 1.json'";
        QVERIFY2(r.err.contains("« " + hint + " »"), qPrintable(r.err));

        const int again = ::open(json.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(again >= 0);
        QCOMPARE(::write(again, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(again);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.setStopAfter(-1);
        p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        p->start("/bin/bash", {"-c", "borvctl() { \"$0\" \"$@\"; }; " + hint, BORVCTL_PROGRAM});
        r = finish(p);
        ::unlink(json.constData());
        QVERIFY2(r.code == 0, qPrintable(QString::number(r.code) + '\n' + r.err));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(
            borv::playlistFromImage(borv::imageFromBytes(sign.eeprom()), 0, false).playlist.messages.size(),
            2);
    }

    // Every command's --json answer, on success and on failure, fits the installed schema, which
    // refuses a key it does not know.
    void everyAnswerFitsTheSchema() {
        const borv::Playlist list = playlist({"Bonjour", "Soldes"});
        borv::Playlist other = list;
        other.messages[1].row.speed = "7";
        writeFile("list.json", borv::playlistToJson(list).bytes);
        writeFile("other.json", borv::playlistToJson(other).bytes);
        writeFile("long.json", borv::playlistToJson(playlist(numbered(20))).bytes);
        const QString missing = path("no-such-port");
        const QList<QPair<QString, QStringList>> commands{
            {"info", {"--port", pty, "info"}},
            {"clock", {"--port", pty, "clock"}},
            {"write", {"--port", pty, "write", "list.json"}},
            {"write --dry-run", {"--port", pty, "write", "other.json", "--dry-run"}},
            {"read", {"--port", pty, "read", "back.json"}},
            {"diff, equal", {"--port", pty, "diff", "list.json"}},
            {"diff, differs", {"--port", pty, "diff", "other.json"}},
            {"ports", {"ports"}},
            {"ports --probe", {"--port", pty, "ports", "--probe"}},
            {"several signs", {"--port", pty, "--port", missing, "info"}},
            {"missing port", {"--port", missing, "info"}},
            {"refused", {"--port", pty, "write", "nothing.json"}},
            {"usage", {"frobnicate"}},
            {"test", {"--port", pty, "test", "Bonjour"}},
            {"restart", {"--port", pty, "restart"}},
            {"convert", {"convert", "list.json", "list.bin"}},
            {"convert, refused", {"convert", "nothing.json", "list.bin"}},
            {"preview", {"preview", "list.json", "-o", "list.png"}},
        };
        QStringList files;
        for (int i = 0; i < commands.size(); ++i) {
            const Run r = run(QStringList{"--json", "--quiet"} + commands[i].second);
            QVERIFY2(!r.out.isEmpty(), qPrintable(commands[i].first + ": " + r.err));
            files << path(QString("answer%1.json").arg(i));
            writeFile(QString("answer%1.json").arg(i), r.out.toUtf8());
        }
        // An answer cut short by an interrupted write, with its unreadable message.
        sign.setEeprom(0, cutShort(playlist(numbered(20)), 16));
        Run r = run({"--json", "--quiet", "--port", pty, "diff", "long.json"});
        QCOMPARE(r.code, 7);
        files << path("cut.json");
        writeFile("cut.json", r.out.toUtf8());
        // What the schema must refuse: a key no answer has.
        QJsonObject unknown = parseObject(r.out);
        unknown.insert("colour", "red");
        files << path("unknown.json");
        writeFile("unknown.json", QJsonDocument(unknown).toJson());

        const QString validator =
            "import json, sys\n"
            "try:\n"
            "    import jsonschema\n"
            "except ImportError:\n"
            "    sys.exit(3)\n"
            "v = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))\n"
            "v.check_schema(v.schema)\n"
            "for name in sys.argv[2:]:\n"
            "    errors = list(v.iter_errors(json.load(open(name, encoding='utf-8'))))\n"
            "    print('ok' if not errors else 'refused: ' + errors[0].message)\n";
        QProcess python;
        python.start("python3", QStringList{"-c", validator, BORV_SCHEMA_DIR "/borvctl.schema.json"} + files);
        if (!python.waitForStarted()) QSKIP("python3 is not installed");
        QVERIFY(python.waitForFinished(60000));
        if (python.exitCode() == 3) QSKIP("python3-jsonschema is not installed");
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList verdicts =
            QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(verdicts.size(), files.size());
        for (int i = 0; i < commands.size(); ++i)
            QVERIFY2(verdicts[i] == "ok", qPrintable(commands[i].first + ": " + verdicts[i]));
        QCOMPARE(verdicts[commands.size()], QString("ok"));
        QVERIFY2(verdicts.last().startsWith("refused"), qPrintable(verdicts.last()));
    }

    // Every failure carries a stable "error_kind", the same in French and in English.
    void failuresHaveAKind_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("kind");
        const QString pts = "PTY";
        QTest::newRow("usage") << QStringList{"frobnicate"} << 1 << "usage";
        QTest::newRow("file") << QStringList{"--port", pts, "write", "nothing.json"} << 6 << "file";
        QTest::newRow("port missing")
            << QStringList{"--port", "/nonexistent/tty", "info"} << 2 << "port-missing";
        QTest::newRow("network") << QStringList{"--port", "tcp://127.0.0.1:1", "info"} << 2 << "network";
        QTest::newRow("no answer") << QStringList{"--port", pts, "info"} << 3 << "no-answer";
        QTest::newRow("incomplete sign")
            << QStringList{"--port", pts, "read", "x.json"} << 4 << "incomplete-sign";
        QTest::newRow("strict") << QStringList{"--port", pts, "write", "accents.json", "--strict"} << 6
                                << "strict";
        QTest::newRow("differs") << QStringList{"--port", pts, "diff", "long.json"} << 7 << "differs";
    }
    void failuresHaveAKind() {
        QFETCH(QStringList, args);
        QFETCH(const int, code);
        QFETCH(const QString, kind);
        args.replaceInStrings("PTY", pty);
        borv::Playlist accents = playlist({"Nouveaut\u00e9 \u00c9T\u00c9"});
        accents.messages[0].row.font = "0";
        writeFile("accents.json", borv::playlistToJson(accents).bytes);
        writeFile("long.json", borv::playlistToJson(playlist(numbered(20))).bytes);
        sign.setEeprom(0, cutShort(playlist(numbered(20)), 16));
        sign.setSilent(kind == "no-answer");
        for (const bool english : {false, true}) {
            const Run r = finish(startIn(QStringList{"--json", "--quiet"} + args, english));
            QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + '\n' + r.out + r.err));
            QCOMPARE(parseObject(r.out)["error_kind"].toString(), kind);
        }
    }

    // The answers a script compares: the firmware's characters as sent, the clock's offset from
    // UTC, what a dry run would write.
    void answersAsSent_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("10.5") << QByteArray("10.5");
        QTest::newRow("2.5a") << QByteArray("2.5a");
    }
    void answersAsSent() {
        QFETCH(const QByteArray, version);
        sign.setVersionText(version);
        const Run r = run({"--json", "--quiet", "--port", pty, "info"});
        sign.setVersionText("1.05");
        QCOMPARE(r.code, 0);
        QCOMPARE(parseObject(r.out)["version"].toString(), QString::fromLatin1(version));
    }
    void clockOffsetAndDryRun() {
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", "XYZ-5:30"); // five and a half hours east of Greenwich
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(BORVCTL_PROGRAM), {"--json", "--quiet", "--port", pty, "clock"});
        Run r = finish(p);
        QCOMPARE(r.code, 0);
        QCOMPARE(parseObject(r.out)["utc_offset"].toString(), QString("+05:30"));

        writeFile("list.json", borv::playlistToJson(playlist({"Bonjour"})).bytes);
        r = run({"--json", "write", "list.json", "--dry-run"});
        QCOMPARE(r.code, 0);
        QVERIFY2(parseObject(r.out)["result"].toString().contains("list.json"), qPrintable(r.out));
        QCOMPARE(parseObject(r.out)["dry_run"].toBool(), true);
    }

    // With --port, --probe asks only the ports given, each with the start-up frame and the
    // temperature request and nothing more.
    void probeKeepsToTheGivenPorts() {
        const QString missing = path("no-such-port");
        const Run r = run({"--json", "--port", pty, "--port", missing, "ports", "--probe"});
        QCOMPARE(r.code, 0);
        const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QStringList devices;
        for (const QJsonValue& v : list)
            devices << v["device"].toString();
        QCOMPARE(devices, (QStringList{pty, missing}));
        QCOMPARE(list[0]["sign"].toBool(), true);
        QCOMPARE(list[1]["sign"].toBool(true), false);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign.frames(), (QList<QByteArray>{"d\n", "c\n"}));
    }

    // Where the port comes from is said when it does not open: the settings file read or none, why
    // COMn has no device; a device path is taken from the working folder.
    void settingsPitfalls_data() {
        QTest::addColumn<QByteArray>("ini"); // borvQt.ini in the working folder; null: none
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no parse") << QByteArray("garbage\n")
                                  << QStringList{"--port", "/nonexistent/tty", "info"} << false << 2
                                  << QStringList{"borvQt.ini : aucun réglage reconnu"};
        QTest::newRow("COM7") << QByteArray("COMPort=1\nCOM7=/dev/null\n")
                              << QStringList{"--port", "COM7", "info"} << false << 2
                              << QStringList{"Seuls COM1 à COM4 ont un appareil", "réglages lus dans"};
        QTest::newRow("COM7, English")
            << QByteArray("COMPort=1\nCOM7=/dev/null\n") << QStringList{"--port", "COM7", "info"} << true << 2
            << QStringList{"Only COM1 to COM4 have a device", "settings read from"};
        QTest::newRow("port of the file")
            << QByteArray("COMPort=4\nCOM4=/nonexistent/tty\n") << QStringList{"info"} << false << 2
            << QStringList{"port COM4 pris dans"};
        QTest::newRow("relative path")
            << QByteArray() << QStringList{"--port", "./signlink", "info"} << false << 0 << QStringList{};
    }
    void settingsPitfalls() {
        QFETCH(const QByteArray, ini);
        QFETCH(const QStringList, args);
        QFETCH(const bool, english);
        QFETCH(const int, code);
        QFETCH(const QStringList, said);
        QFile::remove(path("borvQt.ini"));
        if (!ini.isNull()) writeFile("borvQt.ini", ini);
        QFile::remove(path("signlink"));
        QVERIFY(QFile::link(pty, path("signlink")));
        const Run r = finish(startIn(args, english));
        QFile::remove(path("borvQt.ini"));
        QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + '\n' + r.out + r.err));
        for (const QString& text : said)
            QVERIFY2(r.err.contains(text), qPrintable(r.err));
    }

    // -p, -q and -j are --port, --quiet and --json; a write stopped gives back the command as given.
    void shortOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("separate") << QStringList{"-p", "PTY", "-j", "-q", "info"};
        QTest::newRow("joined") << QStringList{"-pPTY", "-q", "-j", "info"};
        QTest::newRow("long") << QStringList{"--port", "PTY", "--quiet", "--json", "info"};
    }
    void shortOptions() {
        QFETCH(QStringList, args);
        args.replaceInStrings("PTY", pty);
        const Run r = run(args);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(parseObject(r.out)["port"].toString(), pty);
    }
    void shortPortInTheAdvice() {
        writeFile("list.json", borv::playlistToJson(playlist({"Bonjour", "Soldes"})).bytes);
        QProcess* p = startIn({"-p", pty, "-q", "write", "list.json"}, false);
        QVERIFY(sign.waitForFrames(2 + 8 + 20, 10000));
        ::kill(pid_t(p->processId()), SIGINT);
        const Run r = finish(p);
        QCOMPARE(r.code, 130);
        QVERIFY2(r.err.contains("relancez « borvctl -p " + pty + " -q write list.json »"), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(BorvctlAnswersTest)
#include "tst_borvctlanswers.moc"
