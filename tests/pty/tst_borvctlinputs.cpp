// What a script hands borvctl and how it answers, run as a program against an emulated sign on a
// pseudo-terminal: a text with a line break is refused by message and field, control characters
// are warned about as code points, a named pipe waits for a writer that opens late, and Ctrl+C
// during the end of a write lets the sign be restarted before it reports the interruption.
// French, and English under an English locale.
#include "borvctlfixture.h"
#include "core/playlist/textplaylist.h"
#include "playlistdocument.h"
#include "signemulator.h"
#include "signframes.h"
#include "testsign.h"

#include <csignal>
#include <fcntl.h>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class BorvctlInputsTest : public QObject, public BorvctlFixture {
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

    // The sign shows one line: a break in a text is refused before anything is written or sent,
    // naming the message, the field and the character.
    void lineBreakRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("said");
        const QString fr = "message 1, champ \"text\" : saut de ligne (%1) au caractère 4 : l'enseigne "
                           "montre une seule ligne, mettez une espace à sa place";
        const QString en = "message 1, field \"text\": line break (%1) at character 4: the sign shows a "
                           "single line, put a space in its place";
        const QStringList convert{"convert", "list.json", "out.bin"};
        QTest::newRow("convert, \\n") << convert << "Bon\njour" << false << fr.arg("U+000A");
        QTest::newRow("convert, \\r\\n") << convert << "Bon\r\njour" << false << fr.arg("U+000D");
        QTest::newRow("convert, U+2028")
            << convert << QString::fromUtf8("Bon\u2028jour") << false << fr.arg("U+2028");
        QTest::newRow("convert, English") << convert << "Bon\njour" << true << en.arg("U+000A");
        QTest::newRow("write") << QStringList{"--port", "PTY", "write", "list.json"} << "Bon\njour" << false
                               << fr.arg("U+000A");
        QTest::newRow("write, English")
            << QStringList{"--port", "PTY", "write", "list.json"} << "Bon\njour" << true << en.arg("U+000A");
        QTest::newRow("diff") << QStringList{"--port", "PTY", "diff", "list.json"} << "Bon\njour" << false
                              << fr.arg("U+000A");
    }
    void lineBreakRefused() {
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        QFETCH(bool, english);
        QFETCH(QString, said);
        args.replaceInStrings("PTY", pty);
        QFile::remove(path("out.bin"));
        writeFile("list.json", playlistDocument({"Premier", text}));
        const Run r = finish(startIn(args, english));
        QCOMPARE(r.code, 6);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path("out.bin")));
        QCOMPARE(countStartingWith(sign.frames(), "W"), 0);

        // With --json the same sentence and the kind of failure.
        const Run json = finish(startIn(QStringList{"--json"} + args, english));
        QCOMPARE(json.code, 6);
        const QJsonObject answer = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(answer["error_kind"].toString(), QString("file"));
        QVERIFY2(answer["error"].toString().contains(said), qPrintable(json.out));
    }

    // A control character the sign cannot show is named by its code point: its raw byte would act
    // on the terminal. The JSON answer keeps the character itself.
    void controlCharactersWarnedAsCodePoints_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("said");
        QTest::newRow("French")
            << false << "borvctl : message 0 : U+0007, U+001B ne s'affichent pas dans la police 8x8";
        QTest::newRow("English") << true << "borvctl: message 0: U+0007, U+001B";
    }
    void controlCharactersWarnedAsCodePoints() {
        QFETCH(bool, english);
        QFETCH(QString, said);
        writeFile("bell.json", playlistDocument({QString::fromUtf8("Ding\x07 \x1b[31mrouge")}));
        const Run r = finish(startIn({"convert", "bell.json", "bell.bin"}, english));
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QChar(0x07)) && !r.err.contains(QChar(0x1b)), qPrintable(r.err));

        const Run json = finish(startIn({"--json", "convert", "bell.json", "bell.bin"}, english));
        QCOMPARE(json.code, 0);
        const QJsonArray warnings = QJsonDocument::fromJson(json.out.toUtf8()).object()["warnings"].toArray();
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0].toObject()["characters"].toArray(), QJsonArray({"\x07", "\x1b"}));
    }

    // A named pipe whose writer comes after borvctl opened it is read once the writer writes; one
    // whose writer closes without a byte is an empty document; one nobody opens is refused after
    // the wait, which the message gives.
    void namedPipeWaitsForItsWriter_data() {
        QTest::addColumn<QString>("writer"); // "late", "empty", "none"
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("late writer") << "late" << false << 0 << "";
        QTest::newRow("writer with nothing") << "empty" << false << 6 << "pipe.json : document vide";
        QTest::newRow("no writer") << "none" << false << 6
                                   << "« pipe.json » : personne n'a écrit dans ce tube en 10 s";
        QTest::newRow("no writer, English")
            << "none" << true << 6 << "pipe.json »: nobody wrote into this pipe within 10 s";
    }
    void namedPipeWaitsForItsWriter() {
        QFETCH(QString, writer);
        QFETCH(bool, english);
        QFETCH(int, code);
        QFETCH(QString, said);
        const QByteArray fifo = QFile::encodeName(path("pipe.json"));
        ::unlink(fifo.constData());
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QFile::remove(path("out.bin"));
        const QByteArray playlist = playlistDocument({"Par le tube"});
        QProcess* p = startIn({"convert", "pipe.json", "out.bin"}, english);
        if (writer != "none") {
            // A writer's open without waiting succeeds only once borvctl holds the reading end.
            int fd = -1;
            // QTRY evaluates its condition more than once: the pipe is opened once only.
            const auto opened = [&] {
                if (fd < 0) fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return fd >= 0;
            };
            QTRY_VERIFY_WITH_TIMEOUT(opened(), 10000);
            if (writer == "late")
                QCOMPARE(::write(fd, playlist.constData(), size_t(playlist.size())),
                         ssize_t(playlist.size()));
            ::close(fd);
        }
        const Run r = finish(p);
        QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + ' ' + r.err));
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        if (code == 0) {
            writeFile("same.json", playlist);
            QCOMPARE(run({"convert", "same.json", "same.bin"}).code, 0);
            QCOMPARE(readFile("out.bin"), readFile("same.bin"));
        } else {
            QVERIFY(!QFileInfo::exists(path("out.bin")));
        }
    }

    // Ctrl+C once every block is in: the reset and the clock still reach the sign, then the
    // interruption's status, saying the write is whole.
    void interruptDuringTheEndOfAWrite_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("said");
        QTest::newRow("French")
            << false
            << "interrompu pendant la fin d'écriture, menée à son terme : list.json écrit "
               "dans l'EEPROM 24C64 (1 message), l'enseigne a redémarré et reçu l'heure ; "
               "rien à relancer";
        QTest::newRow("English") << true
                                 << "interrupted during the end of the write, carried through: list.json";
    }
    void interruptDuringTheEndOfAWrite() {
        QFETCH(bool, english);
        QFETCH(QString, said);
        writeFile("list.json", playlistDocument({"Bonjour"}));
        QProcess* p = startIn({"--port", pty, "--quiet", "write", "list.json"}, english);
        QVERIFY(sign.waitForFrames(
            [](const QList<QByteArray>& frames) { return shownTexts(frames).contains("** RESET **"); },
            60000));
        const qsizetype before = sign.frames().size();
        ::kill(pid_t(p->processId()), SIGINT);
        const Run r = finish(p);
        QCOMPARE(r.code, 130);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        // After the signal: the reset, then the clock.
        const QList<QByteArray> after = sign.frames().mid(before);
        QVERIFY(countStartingWith(after, "Z") >= 1);
        QCOMPARE(countStartingWith(after, "h"), 1);
        const QByteArray image = borv::jsonToImageFile(playlistDocument({"Bonjour"})).bytes;
        QVERIFY(!image.isEmpty());
        QCOMPARE(sign.eeprom().left(image.size()), image);
    }
};

QTEST_GUILESS_MAIN(BorvctlInputsTest)
#include "tst_borvctlinputs.moc"
