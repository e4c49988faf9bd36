// borvctl run as the user runs it: the built program in a QProcess, in a temporary working folder,
// against the emulated sign on a pseudo-terminal served from this process. Every command, every
// exit code that can be reached, Ctrl+C during a read and a write, and the progress on a terminal.
#include "borv/version.h"
#include "borvctlfixture.h"
#include "core/playlist/eepromimage.h"
#include "link/comport.h"
#include "pty.h"
#include "signemulator.h"
#include "signframes.h"
#include "testrows.h"
#include "testsign.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A playlist of `messages` rows, as the editor saves it for the type.
QByteArray imageFile(int messages, int type) {
    borv::MessageRows rows;
    for (int i = 0; i < messages; ++i) {
        borv::MessageRow r;
        r.item = borv::itemNumberText(i);
        // The 5x7 font has no accented letters.
        r.text = QStringLiteral("Message %1 : Caf%2 5 €")
                     .arg(i)
                     .arg(i % 2 ? QStringLiteral("é") : QStringLiteral("e"));
        r.mode = QString(QChar(borv::kModeLetters[i % borv::kModeCount]));
        r.speed = QStringLiteral("3");
        r.passes = QStringLiteral("1");
        r.duration = QStringLiteral("15");
        r.font = QString::number(i % 2);
        rows << r;
    }
    return imageFileOf(rows, type);
}

} // namespace

class BorvctlTest : public QObject, public BorvctlFixture {
    Q_OBJECT

    signsim::SignEmulator sign;
    // Path of the sign's pseudo-terminal, set once in initTestCase(). It is passed as the port and
    // also spliced into the expected messages, since its name differs from run to run.
    QString pty;

    // Puts the port before the arguments, so a test passes the command and its options. With an
    // empty list the program gets a port and no command, which is what the "no command" row of
    // usageErrors needs.
    Run onSign(const QStringList& args) { return run(QStringList{"--port", pty} + args); }

    // What reached the sign after the start-up frame and the probe that found it.
    QList<QByteArray> afterProbe() {
        // QVERIFY cannot be used here because it returns without a value. A failure is handed back
        // as a one-element list instead, so the caller's comparison fails and prints the reason in
        // place of the frames.
        if (!sign.waitForSentFrames(kSignWaitMs)) return {"not taken in"};
        const QList<QByteArray> frames = sign.frames();
        // Found by position, so the frames must have been cleared since the last run of the
        // program: with two runs in the list, the second start-up and probe would be taken for
        // part of the command. For info the list is "d", "c", "v", and "v" is what remains.
        if (frames.size() < 2 || frames[0] != "d\n" || frames[1] != "c\n") return {"no probe"};
        return frames.mid(2);
    }

    // From the next frame on, every try of the block at `address` gets a spoilt check number.
    void spoilBlock(char letter, quint32 address) {
        // Start of the frame for the block just before the target, since blocks are 32 bytes
        // apart. For 'W' and 2048 it is 2016, that is "W07E0". The address must be 32 or more: it
        // is unsigned, and 0 would wrap round to a prefix that no frame has.
        const QByteArray before =
            letter + QByteArray::number(address - 32, 16).toUpper().rightJustified(4, '0');
        // Captured by value because the logger outlives this call; it stays in place until init()
        // of the next test removes it. Waiting for the previous block avoids having to count the
        // frames from the start of the transfer.
        sign.setFrameLogger([this, before, letter, address](const QByteArray& frame, const QByteArray&) {
            if (!frame.startsWith(before)) return;
            // At a whole kilobyte a progress text of four frames goes out before the block, so the
            // replies to spoil lie four frames further on. 2048 is such an address; for 2080
            // nothing would be added.
            const int first = sign.frameCount() + (address % 1024 == 0 ? 4 : 0);
            // Seven in a row, as many as the tries the program reports before giving up ("après 7
            // essais"). With six, the last try would get a good reply and the transfer would go
            // on.
            for (int k = 0; k < 7; ++k)
                sign.corruptReplyByte(first + k, letter == 'W' ? 0 : 66, 'x');
        });
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir.isValid());
        QVERIFY(QFile::exists(QStringLiteral(BORVCTL_PROGRAM)));
        pty = startOnPty(sign);
        QVERIFY(!pty.isEmpty());
    }

    void init() {
        QVERIFY(readyForNextTest(sign));
        sign.setFrameLogger({});
        sign.setTemperatureRaw(610);
        QFile::remove(path("borvQt.ini"));
    }

    void helpAndVersion() {
        const Run help = run({"--help"});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("Utilisation : "));
        for (const char* text : {"ports",
                                 "info",
                                 "read FICHIER",
                                 "write FICHIER",
                                 "clock",
                                 "test TEXTE",
                                 "restart",
                                 "convert ENTRÉE SORTIE",
                                 "--port <PORT>",
                                 "--type <TYPE>",
                                 "--quiet",
                                 "--verify",
                                 "--mode",
                                 "--speed",
                                 "--passes",
                                 "--duration",
                                 "--font <POLICE>",
                                 "--output <SORTIE>",
                                 "Arguments :\n  commande ",
                                 "--help",
                                 "--version",
                                 "130 interrompu",
                                 "diff FICHIER",
                                 "--json",
                                 "--format <FORMAT>",
                                 "--dry-run",
                                 "--probe",
                                 "143 arrêté (SIGTERM)",
                                 "7 diff",
                                 "« -- » termine les options"})
            QVERIFY2(help.out.contains(QString::fromUtf8(text)), text);
        const Run version = run({"--version"});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out, QString("borvctl " BORV_VERSION_TEXT "\n"));
        QCOMPARE(version.err, QString());
    }

    // Refused before the port is opened: nothing reaches the sign.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList() << "commande manquante";
        QTest::newRow("unknown command") << QStringList{"erase"} << "commande inconnue « erase »";
        QTest::newRow("read without a file")
            << QStringList{"read"} << "read attend 1 argument(s), 0 donné(s)";
        QTest::newRow("info with a file") << QStringList{"info", "x.bin"} << "info attend 0 argument(s)";
        QTest::newRow("unknown option") << QStringList{"--fast", "info"} << "option inconnue « --fast »";
        QTest::newRow("unknown short option") << QStringList{"info", "-x"} << "option inconnue « -x »";
        QTest::newRow("type twice") << QStringList{"--type", "24C64", "--type", "24C256", "info"}
                                    << "--type est donné plusieurs fois";
        QTest::newRow("font twice") << QStringList{"test", "x", "--font", "5x7", "--font", "8x8"}
                                    << "--font est donné plusieurs fois";
        QTest::newRow("empty test text") << QStringList{"test", ""} << "le texte est vide";
        QTest::newRow("a second dashed text") << QStringList{"test", "x", "-y"} << "option inconnue « -y »";
        QTest::newRow("standard input without a format")
            << QStringList{"write", "-"} << "« - » demande --format bin ou --format json";
        QTest::newRow("unknown format")
            << QStringList{"read", "x", "--format", "csv"} << "format inconnu « csv » (bin ou json)";
        QTest::newRow("--format with info")
            << QStringList{"info", "--format", "bin"} << "--format ne va pas avec info";
        QTest::newRow("--json and the file on stdout")
            << QStringList{"--json", "read", "-", "--format", "json"}
            << "--json ne va pas avec une sortie « - »";
        QTest::newRow("missing value")
            << QStringList{"info", "--type"} << "valeur manquante après « --type »";
        QTest::newRow("unknown type")
            << QStringList{"--type", "24C512", "info"} << "type d'EEPROM inconnu « 24C512 »";
        QTest::newRow("--force with read")
            << QStringList{"read", "x.bin", "--force"} << "--force ne va pas avec read";
        QTest::newRow("--mode with write")
            << QStringList{"write", "x.bin", "--mode", "D"} << "--mode ne va pas avec write";
        QTest::newRow("unknown mode") << QStringList{"test", "x", "--mode", "Z"} << "mode inconnu « Z »";
        QTest::newRow("speed 256") << QStringList{"test", "x", "--speed", "256"} << "--speed : 0 à 255";
        QTest::newRow("duration 0") << QStringList{"test", "x", "--duration", "0"} << "--duration : 1 à 255";
        QTest::newRow("passes 0") << QStringList{"test", "x", "--passes", "0"} << "--passes : 1 à 255";
        QTest::newRow("unknown font")
            << QStringList{"test", "x", "--font", "9x9"} << "police inconnue « 9x9 »";
        QTest::newRow("text of 85") << QStringList{"test", QString(85, 'a')}
                                    << "le texte a 85 caractères, 84 au plus";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = onSign(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("borvctl : ") && r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.err.contains("borvctl --help"));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign.frames(), QList<QByteArray>());
    }

    // "held" and "denied" are not paths but keywords: the test arranges that state on the sign's
    // own device and then uses its path. %1 in a reason stands for that path, unknown when the row
    // is written.
    void portCannotBeOpened_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "/nonexistent/ttyUSB9"
                                 << "Le périphérique /nonexistent/ttyUSB9 n'existe pas.";
        QTest::newRow("held by another program") << "held"
                                                 << "Le périphérique %1 est utilisé par un autre programme";
        QTest::newRow("not a serial port") << "/dev/null"
                                           << "/dev/null n'est pas un port série.";
        QTest::newRow("no rights") << "denied"
                                   << "Accès refusé à %1";
    }
    // The four causes share exit code 2 and the same opening words, and differ in the reason after
    // them. The comparison stops at the end of the reason, which leaves room for further text, as
    // when another program holds the line.
    void portCannotBeOpened() {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        borv::ComPort holder;
        const QByteArray slave = sign.devicePath();
        struct stat before {};
        QCOMPARE(::stat(slave.constData(), &before), 0);
        // QCOMPARE and QVERIFY leave the function when they fail. The guard gives the device its
        // rights back on those ways out too; otherwise the later tests could not open the sign.
        const auto restore = qScopeGuard([&] { ::chmod(slave.constData(), before.st_mode & 07777); });
        if (device == "held") {
            // The holder is a local of the whole test, so the port is still taken when the program
            // is started below.
            QCOMPARE(holder.openForSign(slave.constData()), 1);
            device = pty;
        } else if (device == "denied") {
            // Root passes the permission check whatever the mode bits say, so the refusal cannot
            // be produced there.
            if (::geteuid() == 0) QSKIP("root opens any device whatever its rights");
            QCOMPARE(::chmod(slave.constData(), 0), 0);
            device = pty;
        }
        const Run r = run({"--port", device, "info"});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("borvctl : impossible d'ouvrir " + device + " : " + reason.arg(pty)),
                 qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }

    // A port that opens but stays mute is code 3, apart from the 2 of a port that cannot be
    // opened. Both a reading and a writing command are tried, as both have to find the sign first.
    void noSignAnswers() {
        sign.setSilent(true);
        writeFile("list.bin", imageFile(2, 0));
        for (const QStringList& args : {QStringList{"info"}, QStringList{"write", "list.bin"}}) {
            const Run r = onSign(args);
            QCOMPARE(r.code, 3);
            QCOMPARE(r.err, "borvctl : aucune enseigne ne répond sur " + pty +
                                " : vérifiez la connexion et l'alimentation\n");
        }
        // Both runs are in the list, so it is searched as a whole instead of through afterProbe().
        // No block may have been sent: a write must not start on a line where no sign was found.
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(countStartingWith(sign.frames(), "W"), 0);
    }

    // Several --port: every port at once, a result line for each (port, code, time, what happened)
    // with the reason of each failure, and the worst code.
    void severalPorts() {
        const auto line = [](const QString& port, int code, const QString& text) {
            return QRegularExpression("(^|\n)" + QRegularExpression::escape(port) + " +" +
                                      QString::number(code) + " +\\d+\\.\\d s  " +
                                      QRegularExpression::escape(text) + "\n");
        };
        const QString missing =
            "impossible d'ouvrir /nonexistent/a : Le périphérique /nonexistent/a n'existe pas.";
        Run r = run({"--port", "/nonexistent/a", "--port", pty, "info"});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.out.contains(line("/nonexistent/a", 2, missing)), qPrintable(r.out));
        QVERIFY2(r.out.contains(line(pty, 0, "Température : 25,5 °C, version : 1.05")), qPrintable(r.out));
        QVERIFY(r.err.isEmpty());

        r = run({"--port", "/nonexistent/a", "--port", "/dev/null", "info"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.contains(line("/nonexistent/a", 2, missing)));
        QVERIFY2(r.out.contains(line("/dev/null", 2,
                                     "impossible d'ouvrir /dev/null : /dev/null n'est pas un port série.")),
                 qPrintable(r.out));

        sign.setSilent(true);
        r = run({"--port", "/nonexistent/a", "--port", pty, "info"});
        QCOMPARE(r.code, 3);
        QVERIFY(r.out.contains(line("/nonexistent/a", 2, missing)));
        QVERIFY2(r.out.contains(line(pty, 3,
                                     "aucune enseigne ne répond sur " + pty +
                                         " : vérifiez la connexion et l'alimentation")),
                 qPrintable(r.out));
    }

    void info_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("temperature");
        QTest::newRow("610") << 610 << "25,5";
        QTest::newRow("549") << 549 << "-5,0";
    }
    void info() {
        QFETCH(int, raw);
        QFETCH(QString, temperature);
        sign.setTemperatureRaw(raw);
        const Run r = onSign({"info"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, "Enseigne sur " + pty + "\nTempérature : " + temperature + " °C\nVersion : 1.05\n");
        QCOMPARE(afterProbe(), QList<QByteArray>({"v\n"}));
    }

    // Port and type as the editor's settings file gives them; the command line over it.
    void settingsFileInTheWorkingFolder() {
        writeFile("borvQt.ini",
                  "COMPort=2\nBaudRate=4\nEEprom=2\nCOM2=" + sign.devicePath() + "\nCOM3=/nonexistent/c\n");
        Run r = run({"info"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("Enseigne sur " + pty));

        // An image of no type's size takes the settings' type; one of a type's size keeps it.
        writeFile("small.bin", imageFile(3, 0).left(1024));
        QCOMPARE(run({"convert", "small.bin", "big.bin"}).code, 0);
        QCOMPARE(readFile("big.bin").size(), 32768);
        QCOMPARE(readFile("big.bin").left(1024), readFile("small.bin"));
        writeFile("small.bin", imageFile(3, 0));
        QCOMPARE(run({"convert", "small.bin", "same.bin"}).code, 0);
        QCOMPARE(readFile("same.bin"), readFile("small.bin"));
        QCOMPARE(run({"--type", "24c128", "convert", "big.bin", "mid.bin"}).code, 0);
        QCOMPARE(readFile("mid.bin").size(), 16384);

        r = run({"--port", "COM3", "info"});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("impossible d'ouvrir COM3 : Le périphérique /nonexistent/c n'existe pas."),
                 qPrintable(r.err));

        // A device line that cannot be one is told by its line, and the file is only read.
        const QByteArray refused = "COMPort=2\nBaudRate=4\nEEprom=2\nCOM2=" + sign.devicePath() +
                                   "\nCOM3=/dev/tty" + QByteArray(1, '\0') + "USB0\n; vitrine\n";
        writeFile("borvQt.ini", refused);
        r = run({"info"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.startsWith("borvctl : " + path("borvQt.ini") +
                                  ", ligne 5 refusée : octet nul dans le nom du périphérique"),
                 qPrintable(r.err));
        QCOMPARE(readFile("borvQt.ini"), refused);
    }

    // The time is checked along two ways: the text printed against the sign's clock, and the same
    // text against this machine's. Agreement of both shows that the sign was given the present
    // time and that the message tells what was sent.
    void clock() {
        const Run r = onSign({"clock"});
        QCOMPARE(r.code, 0);
        const QList<QByteArray> frames = afterProbe();
        QCOMPARE(frames.size(), 1);
        QVERIFY(frames[0].startsWith('h'));
        const QString prefix = "Horloge de l'enseigne réglée : ";
        QVERIFY(r.out.startsWith(prefix));
        const QDateTime said =
            QDateTime::fromString(r.out.mid(prefix.size()).trimmed(), "yyyy-MM-dd HH:mm:ss");
        // Must come before the differences: secsTo() returns 0 when a date is invalid, so an
        // unreadable time would pass both of the checks that follow.
        QVERIFY(said.isValid());
        QVERIFY(qAbs(sign.clock().secsTo(said)) <= 2);
        // Wider than the check above because the program has yet to end and be collected after it
        // took the time.
        QVERIFY(qAbs(said.secsTo(QDateTime::currentDateTime())) <= 5);
    }

    // The frames the editor's "Test Item" sends for the same fields.
    void testMessage_data() {
        // Arguments after "test", and the frames expected after the probe. The M frame carries
        // mode, speed and duration as raw bytes: "D", 3 and 15 give "MD\x03\x0f". V repeats the
        // speed, F is the font number and T the text.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::newRow("defaults") << QStringList{"Salut"}
                                  << QList<QByteArray>{QByteArray("MD\x03\x0f\n", 5), "V\x03\n", "F1\n",
                                                       "TSalut\n"};
        // Each option differs from its default, so a swapped or ignored one shows: speed 7 and
        // duration 30 give \x07 and \x1e. The 4 passes appear in none of the frames. é and € go
        // out as one byte each, E9 and 80.
        QTest::newRow("accents, euro, options")
            << QStringList{"Café 5 €", "--mode",   "F", "--speed", "7",  "--duration",
                           "30",       "--passes", "4", "--font",  "5x7"}
            << QList<QByteArray>{QByteArray("MF\x07\x1e\n", 5), "V\x07\n", "F0\n", "TCaf\xe9 5 \x80\n"};
        // A text starting with "-" is the text, before or after the options, and after "--".
        QTest::newRow("dashed text") << QStringList{"-50 % sur tout", "--font", "5x7"}
                                     << QList<QByteArray>{QByteArray("MD\x03\x0f\n", 5), "V\x03\n", "F0\n",
                                                          "T-50 % sur tout\n"};
        QTest::newRow("dashed text after the options")
            << QStringList{"--speed", "4", "-5 €"}
            << QList<QByteArray>{QByteArray("MD\x04\x0f\n", 5), "V\x04\n", "F1\n", "T-5 \x80\n"};
        QTest::newRow("after --") << QStringList{"--", "--promo--"}
                                  << QList<QByteArray>{QByteArray("MD\x03\x0f\n", 5), "V\x03\n", "F1\n",
                                                       "T--promo--\n"};
        // In mode W the sign shows its own date, so the clock is set first and the given text is
        // not sent. The clock frame is listed as a bare "h" because its contents depend on the
        // moment.
        QTest::newRow("date: the clock first, no text")
            << QStringList{"ignoré", "--mode", "W", "--font", "16x8"}
            << QList<QByteArray>{"h", QByteArray("MW\x03\x0f\n", 5), "V\x03\n", "F3\n"};
    }
    void testMessage() {
        QFETCH(QStringList, args);
        QFETCH(QList<QByteArray>, frames);
        const Run r = onSign(QStringList{"test"} + args);
        QCOMPARE(r.code, 0);
        QList<QByteArray> got = afterProbe();
        // Cuts a clock frame down to its letter to match the table. The list is checked for being
        // empty first, since indexing an empty one is not allowed.
        if (!got.isEmpty() && got[0].startsWith('h')) got[0] = "h";
        QCOMPARE(got, frames);
    }

    // Characters the sign cannot show: one warning line per message, the command done; with --strict
    // refused before the port is opened or the output written.
    void unshownCharactersAreWarned_data() {
        // A warning names the message, the characters and the font. A character is named once
        // however often it occurs: "ÉTÉ" gives a single É. The verb agrees with the number of
        // characters, "s'affiche" for one and "s'affichent" for several.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("warnings");
        const QString json = QStringLiteral("soldes.json");
        QTest::newRow("test") << QStringList{"test", QString::fromUtf8("Été 😀"), "--font", "8x8"}
                              << QStringList{QString::fromUtf8(
                                     "message 0 : É, 😀 ne s'affichent pas dans la police 8x8")};
        QTest::newRow("write") << QStringList{"write", json}
                               << QStringList{
                                      QString::fromUtf8("message 0 : É ne s'affiche pas dans la police 8x8"),
                                      QString::fromUtf8("message 2 : à ne s'affiche pas dans la police 5x7")};
        QTest::newRow("convert")
            << QStringList{"convert", json, "soldes.bin"}
            << QStringList{QString::fromUtf8("message 0 : É ne s'affiche pas dans la police 8x8"),
                           QString::fromUtf8("message 2 : à ne s'affiche pas dans la police 5x7")};
        // Dash, curly apostrophe and ellipsis count as shown, and so does à, because this row
        // keeps the default font; the same letter in 5x7 is warned about in the rows above.
        QTest::newRow("all shown") << QStringList{"test", QString::fromUtf8("Soldes –50 % jusqu’à samedi…")}
                                   << QStringList{};
    }
    // The same command is run twice: plainly, where it warns and still does its work, then with
    // --strict, where the same warnings come first and nothing is done. A row without warnings
    // ends after the first run, as --strict would have nothing to refuse.
    void unshownCharactersAreWarned() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, warnings);
        writeFile("soldes.json",
                  QString::fromUtf8(
                      R"({"format": "borvqt-playlist", "version": 1, "eeprom": "24C64", "messages": [
 {"text": "Nouveauté : café ÉTÉ", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "8x8"},
 {"text": "Soldes –50 %", "mode": "F", "speed": 3, "passes": 1, "duration": 15, "font": "5x7"},
 {"text": "jusqu’à samedi", "mode": "D", "speed": 3, "passes": 1, "duration": 15, "font": "5x7"}]})")
                      .toUtf8());
        QFile::remove(path("soldes.bin"));
        // Taken before the first run, because a plain write changes it; it is put back before the
        // strict run.
        const QByteArray eeprom = sign.eeprom();
        QString expected;
        for (const QString& w : warnings)
            expected += "borvctl : " + w + "\n";

        Run r = onSign(args);
        QCOMPARE(r.code, 0);
        // Only the start is compared, since a write goes on with its progress on the same stream.
        // The count below then makes sure there are no warnings beyond those expected; "ne
        // s'affiche" is also the beginning of the plural form, so both are counted.
        QVERIFY2(r.err.startsWith(expected), qPrintable(r.err));
        QCOMPARE(r.err.count(QString::fromUtf8("ne s'affiche")), warnings.size());
        if (args.first() == "convert") QVERIFY(QFile::exists(path("soldes.bin")));
        if (warnings.isEmpty()) return;

        // The first run has just made this file. It has to go, or the last check could not tell an
        // old output from one written in spite of --strict.
        QFile::remove(path("soldes.bin"));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.clearFrames();
        if (args.first() == "write") sign.setEeprom(0, eeprom);
        r = onSign(args + QStringList{"--strict"});
        QCOMPARE(r.code, 6);
        // Compared whole, unlike the first run: after the warnings comes the refusal and no
        // progress at all.
        QCOMPARE(r.err, expected + QString::fromUtf8("borvctl : --strict : rien n'a été fait\n"));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign.frames(), QList<QByteArray>()); // the port was never opened
        QVERIFY(!QFile::exists(path("soldes.bin")));
    }

    // The length limit counts characters as the user sees them: 84 emoji pass, 85 do not.
    void textLimitInCharacters() {
        // One emoji takes two QChar units, so 84 of them have a length of 168. A limit on
        // QString::size() would refuse them; the second call shows that the count in the message
        // is 85 and not 170. The font lacks the emoji, but that is a warning and the code stays 0.
        const QString emoji = QString::fromUtf8("😀");
        Run r = onSign({"test", emoji.repeated(84)});
        QCOMPARE(r.code, 0);
        r = onSign({"test", emoji.repeated(85)});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QString::fromUtf8("le texte a 85 caractères, 84 au plus")),
                 qPrintable(r.err));
    }

    void restart() {
        // The emulator's count runs on across the tests and init() does not reset it, so the
        // difference is checked, not the value.
        const int before = sign.restartCount();
        const Run r = onSign({"restart"});
        QCOMPARE(r.code, 0);
        QCOMPARE(afterProbe(), QList<QByteArray>({"C00\n"}));
        QCOMPARE(sign.restartCount(), before + 1);
    }

    // The full round trip. A 24C64 of 8192 bytes is 256 blocks of 32, so 256 W frames are
    // expected, then 256 R frames for --verify, and reading the sign afterwards must give back the
    // same file.
    void writeVerifiedThenRead() {
        const QByteArray file = imageFile(3, 0);
        writeFile("list.bin", file);
        Run r = onSign({"write", "list.bin", "--verify"});
        QCOMPARE(r.code, 0);
        QCOMPARE(sign.eeprom().left(8192), file);
        QList<QByteArray> frames = afterProbe();
        QCOMPARE(countStartingWith(frames, "W"), 256);
        QCOMPARE(countStartingWith(frames, "R"), 256);
        // Counted from the end, 11 frames: two texts of four frames each, two Z frames, and the
        // clock frame. The slice takes the first ten; the clock frame is checked by its letter
        // below because its contents change. The sign is thus restarted after the verification,
        // and its clock set last.
        QCOMPARE(
            frames.mid(frames.size() - 11, 10),
            (shownFrames("PC=> Termine") + shownFrames("** RESET **") + QList<QByteArray>{"Z\n", "Z\n"}));
        QVERIFY(frames.last().startsWith('h'));
        // Not a terminal: a plain line per kilobyte, then what was done.
        for (const char* line : {"Écriture : 0 %\n", "Écriture : 87 %\n", "Vérification : 87 %\n",
                                 "list.bin écrit dans l'EEPROM 24C64 (3 messages), vérifié\n"})
            QVERIFY2(r.err.contains(QString::fromUtf8(line)), qPrintable(r.err));

        // Without this the write's frames would still head the list and afterProbe() would return
        // them along with those of the read.
        sign.clearFrames();
        r = onSign({"read", "back.bin"});
        QCOMPARE(r.code, 0);
        QCOMPARE(readFile("back.bin"), file);
        QVERIFY(r.err.endsWith("EEPROM 24C64 lue dans back.bin (3 messages)\n"));
        QVERIFY(r.err.contains("Lecture : 87 %\n"));
        frames = afterProbe();
        QCOMPARE(countStartingWith(frames, "R"), 256);
        // A read ends with its closing text, four frames, and a C00, the same frame that the
        // restart command sends.
        QCOMPARE(frames.mid(frames.size() - 5), (shownFrames("PC<= Termine") + QList<QByteArray>{"C00\n"}));

        // The type sets how much is read, not the number of messages: 16384 bytes come back
        // although the list holds three messages. --quiet leaves standard error empty on success.
        r = onSign({"--quiet", "--type", "24C128", "read", "quiet.bin"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(readFile("quiet.bin"), sign.eeprom().left(16384));
    }

    // A header counting more messages than the type holds is not cut to the type: nothing is written
    // and the type to choose is named; a blank sign is said to be blank.
    void readRefusesWhatTheTypeCannotHold_data() {
        // What the sign holds, and the whole of standard error expected when it is read as a
        // 24C64, the type used when neither an option nor a settings file gives one.
        QTest::addColumn<QByteArray>("eeprom");
        QTest::addColumn<QString>("message");
        QTest::newRow("24C128 read as 24C64")
            << imageFile(100, 1)
            << "borvctl : l'enseigne annonce 100 messages, plus qu'une EEPROM 24C64 n'en contient (63) : "
               "relancez avec --type 24C128 ; aucun fichier écrit\n";
        QTest::newRow("blank")
            << QByteArray(16384, char(0xFF))
            << "borvctl : EEPROM vierge : l'enseigne ne contient aucune liste de messages ; "
               "aucun fichier écrit\n";
    }
    void readRefusesWhatTheTypeCannotHold() {
        QFETCH(QByteArray, eeprom);
        QFETCH(QString, message);
        // Contents set directly in the emulator, which gives a state that the write command would
        // refuse to produce.
        sign.setEeprom(0, eeprom);
        // An image and a text playlist are both tried, since the refusal must come before either
        // kind of output is created.
        for (const char* out : {"cut.bin", "cut.json"}) {
            const Run r = onSign({"--quiet", "read", out});
            QCOMPARE(r.code, 4);
            QCOMPARE(r.err, message);
            QVERIFY(!QFile::exists(path(out)));
        }
        // With the type named, the whole list comes.
        if (eeprom.at(borv::kHeaderCountOffset) == 100) {
            // Reached for the row with 100 messages and not for the blank one. Following the
            // advice in the error has to work: with the type it names, the image comes back byte
            // for byte.
            const Run r = onSign({"--quiet", "--type", "24C128", "read", "whole.bin"});
            QCOMPARE(r.code, 0);
            QCOMPARE(readFile("whole.bin"), eeprom);
        }
    }

    // The controlling terminal, by /dev/tty or by its own name, is no sign's port: nothing is sent
    // to it and its settings stay as they were.
    void controllingTerminalRefused() {
        // A separate pseudo-terminal plays the user's terminal, so that the test does not depend
        // on having one and cannot disturb a real one.
        auto terminal = signsim::Pty::create();
        QVERIFY(terminal);
        const QByteArray slave = terminal->slavePath();
        // O_NOCTTY keeps this process from taking the terminal as its own. The descriptor stays
        // open over both runs, so the settings before and after are read from the same place.
        const int watch = ::open(slave.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(watch >= 0);
        termios before{};
        QCOMPARE(::tcgetattr(watch, &before), 0);
        for (const QByteArray& port : {QByteArray("/dev/tty"), slave}) {
            auto* p = new QProcess(&processes);
            p->setWorkingDirectory(workDir.path());
            // Runs in the child between fork and exec. The path is captured by value, so the child
            // has its own copy of the string object to open from.
            p->setChildProcessModifier([slave] {
                // A session of its own, with the pseudo-terminal as its controlling terminal.
                ::setsid();
                // setsid() has to come first: a process can acquire a controlling terminal only as
                // the leader of a session that has none. The terminal is opened without O_NOCTTY
                // here, and the ioctl makes the choice explicit. After that /dev/tty leads to this
                // terminal in the program.
                const int fd = ::open(slave.constData(), O_RDWR);
                if (fd >= 0) ::ioctl(fd, TIOCSCTTY, 0);
            });
            p->start(QStringLiteral(BORVCTL_PROGRAM), {"--port", QString::fromLocal8Bit(port), "info"});
            const Run r = finish(p);
            QVERIFY2(r.code == 2, qPrintable(r.err));
            QVERIFY2(r.err.contains("n'est pas un port série"), qPrintable(r.err));
            termios after{};
            QCOMPARE(::tcgetattr(watch, &after), 0);
            // Setting up a serial port changes these flags, such as echo, speed and character
            // size. Equal values show that the refusal came before any such change was left behind
            // on the user's terminal.
            QCOMPARE(after.c_lflag, before.c_lflag);
            QCOMPARE(after.c_iflag, before.c_iflag);
            QCOMPARE(after.c_oflag, before.c_oflag);
            QCOMPARE(after.c_cflag, before.c_cflag);
        }
        ::close(watch);
    }

    // A name server that never answers holds the open no longer than the connection time-out, and
    // the error says so. The program runs in namespaces of its own, whose name server is a socket
    // on its loopback that takes the questions and answers none.
    void silentNameServer() {
        // unshare() with these flags, the mounts and port 53 need privileges that an ordinary user
        // normally lacks.
        if (::geteuid() != 0) QSKIP("namespaces of its own need root");
        QTemporaryDir own;
        QVERIFY(own.isValid());
        // The resolver would wait 30 s for an answer and ask five times, up to 150 s in all. The
        // message expected below speaks of 3 s, so the program must give up by its own limit and
        // not by the resolver's.
        const QByteArray resolv = QFile::encodeName(own.filePath("resolv.conf"));
        ::writeFile(own.filePath("resolv.conf"), "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n");
        auto* p = new QProcess(&processes);
        p->setWorkingDirectory(workDir.path());
        p->setChildProcessModifier([resolv] {
            // Exit code 77 marks a failure of this preparation. It is not among the codes that the
            // tests expect from the program, so the check after finish() can tell "could not set
            // this up" from a wrong result.
            if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) ::_exit(77);
            const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
            ifreq lo{};
            std::strcpy(lo.ifr_name, "lo");
            if (::ioctl(s, SIOCGIFFLAGS, &lo) != 0) ::_exit(77);
            // In a new network namespace the loopback interface exists but is down. Unless it is
            // raised, the questions would fail at once instead of going unanswered.
            lo.ifr_flags |= IFF_UP;
            if (::ioctl(s, SIOCSIFFLAGS, &lo) != 0) ::_exit(77);
            // The mounts are made private first, so that the bind over /etc/resolv.conf stays in
            // this namespace; with shared propagation it could reach the whole machine. The order
            // of the two calls matters.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(resolv.constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
                ::_exit(77);
            // Kept open across exec: the questions arrive and stay unread.
            sockaddr_in dns{};
            // Address and port are stored in network byte order, hence htonl and htons. 53 is the
            // DNS port, and the address is the one written in resolv.conf above.
            dns.sin_family = AF_INET;
            dns.sin_port = htons(53);
            dns.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(s, reinterpret_cast<sockaddr*>(&dns), sizeof dns) != 0) ::_exit(77);
        });
        // The .example domain is reserved for documentation, so the name belongs to no real host.
        p->start(QStringLiteral(BORVCTL_PROGRAM), {"--port", "tcp://sign.example:2000", "info"});
        const Run r = finish(p);
        // Checked before the exit code is compared, so that a machine that forbids namespaces
        // skips the test instead of failing it.
        if (r.code == 77) QSKIP("no namespaces of its own here");
        QCOMPARE(r.code, 2);
        QVERIFY2(
            r.err.contains("le nom sign.example ne se résout pas en 3 s : le serveur de noms ne répond pas"),
            qPrintable(r.err));
    }

    // A blank image is no list to write.
    void writeRefusesABlankImage() {
        // 8192 bytes are a valid size for a 24C64, so it is the contents that are refused here and
        // not the length.
        writeFile("blank.bin", QByteArray(8192, char(0xFF)));
        const Run r = onSign({"write", "blank.bin"});
        QCOMPARE(r.code, 6);
        QCOMPARE(r.err, QString("borvctl : blank.bin : EEPROM vierge, aucune liste de messages\n"));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(countStartingWith(sign.frames(), "W"), 0);
    }

    // Text playlists: written and read as the image they stand for, the type their own unless --type.
    void textPlaylists() {
        // Converts to text and back and expects the same bytes, so neither direction may lose
        // anything. Five rows include both fonts and the accented text.
        const QByteArray file = imageFile(5, 0);
        writeFile("list.bin", file);
        QCOMPARE(run({"convert", "list.bin", "list.json"}).code, 0);
        const QByteArray json = readFile("list.json");
        QVERIFY(json.contains("\"eeprom\": \"24C64\""));
        QVERIFY(json.contains("\"text\": \"Message 3 : Café 5 €\""));
        QCOMPARE(run({"convert", "list.json", "again.bin"}).code, 0);
        QCOMPARE(readFile("again.bin"), file);
        // An image's size tells its type, whatever the settings say: back to the same bytes.
        const QByteArray large = imageFile(100, 2);
        writeFile("large.bin", large);
        QCOMPARE(run({"convert", "large.bin", "large.json"}).code, 0);
        QVERIFY(readFile("large.json").contains("\"eeprom\": \"24C256\""));
        QCOMPARE(run({"convert", "large.json", "large2.bin"}).code, 0);
        QCOMPARE(readFile("large2.bin"), large);

        // The file says 24C128: the whole of that type is written, whatever the settings say.
        QByteArray text = json;
        // Changes the type and leaves the messages as they were. The write must then send 16384 /
        // 32 = 512 blocks instead of 256, while the first 8192 bytes in the sign stay those of the
        // original image.
        text.replace("\"24C64\"", "\"24C128\"");
        writeFile("big.json", text);
        Run r = onSign({"write", "big.json"});
        QCOMPARE(r.code, 0);
        QCOMPARE(countStartingWith(afterProbe(), "W"), 512);
        QCOMPARE(sign.eeprom().left(8192), file.left(8192));

        sign.clearFrames();
        // No type is given, so the sign is read as a 24C64 although 512 blocks were written. The
        // result is therefore compared with the first text, not with the edited one.
        r = onSign({"read", "back.json"});
        QCOMPARE(r.code, 0);
        QCOMPARE(readFile("back.json"), json);
        QVERIFY(r.err.endsWith("EEPROM 24C64 lue dans back.json (5 messages)\n"));
    }

    // A line that changes a data digit now and then under a good check number: a plain read takes
    // the wrong bytes (exit 0), --verify reads each block until two copies agree.
    void readVerifyOverALineThatChangesData() {
        const QByteArray file = imageFile(20, 0);
        sign.setEeprom(0, file);
        sign.setReadFlips(5);
        const auto clean = qScopeGuard([this] { sign.setReadFlips(0); });
        Run r = onSign({"--quiet", "read", "plain.bin"});
        QCOMPARE(r.code, 0);
        QVERIFY(readFile("plain.bin") != file);
        QCOMPARE(countStartingWith(afterProbe(), "R"), 256);

        sign.clearFrames();
        r = onSign({"read", "checked.json", "--verify"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.err.endsWith("EEPROM 24C64 lue dans checked.json (20 messages)\n"));
        QVERIFY(countStartingWith(afterProbe(), "R") > 512);
        QCOMPARE(run({"convert", "checked.json", "checked.bin"}).code, 0);
        QCOMPARE(readFile("checked.bin"), file);
    }

    // An image file's counted records are checked before anything is sent: random bytes with a
    // plausible count are refused naming the first bad record, --force writes them as they are,
    // and a copy of a sign with older records after the counted ones goes as it is.
    void writeChecksTheCountedRecords_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error"); // empty: none
        const QString refused = "borvctl : random.bin : message 0, champ \"mode\" : mode « x » inconnu (une "
                                "lettre parmi DGBHFCWPpb) ; rien n'a été écrit (--force l'écrit tel quel)\n";
        QTest::newRow("random bytes") << "random.bin" << QStringList() << 6 << refused;
        QTest::newRow("random bytes, dry run") << "random.bin" << QStringList{"--dry-run"} << 6 << refused;
        QTest::newRow("random bytes, --force") << "random.bin" << QStringList{"--force"} << 0 << QString();
        QTest::newRow("a backup") << "backup.bin" << QStringList() << 0 << QString();
        QTest::newRow("a text after the end of its text")
            << "stray.bin" << QStringList() << 6
            << "borvctl : stray.bin : message 2 : l'octet 484 (0x21) suit la fin du texte ; un message n'a "
               "là "
               "que des zéros ; rien n'a été écrit (--force l'écrit tel quel)\n";
    }
    void writeChecksTheCountedRecords() {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, error);
        QByteArray random(8192, '\0');
        QRandomGenerator noise(11);
        for (char& c : random)
            c = char(noise.bounded(256));
        random[borv::kHeaderCountOffset] = 12;
        random[borv::kEepromBlockSize + borv::kRecordModeOffset] = 'x';
        writeFile("random.bin", random);
        QByteArray backup = imageFile(3, 0);
        backup.replace(4 * 128, 4096, random.mid(4 * 128, 4096)); // older lists' records and garbage
        writeFile("backup.bin", backup);
        QByteArray stray = imageFile(3, 0);
        stray[3 * 128 + 100] = '!';
        writeFile("stray.bin", stray);
        sign.setEeprom(0, QByteArray(8192, char(0xFF)));

        const Run r = onSign(QStringList{"--quiet", "write", file} + options);
        QCOMPARE(r.code, code);
        QCOMPARE(r.err, error);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        if (code != 0) {
            QCOMPARE(sign.frames(), QList<QByteArray>());
            QCOMPARE(sign.eeprom().left(8192), QByteArray(8192, char(0xFF)));
        } else {
            QCOMPARE(sign.eeprom().left(8192), readFile(file));
        }
    }

    // The sign kept another byte than the one written.
    void verifyFindsADifference() {
        writeFile("list.bin", imageFile(2, 0));
        // The first text of the verification is the signal: by then the blocks are written, and
        // the read-back has not reached this byte. Changing it earlier would let the write put the
        // right value back.
        sign.setFrameLogger([this](const QByteArray& frame, const QByteArray&) {
            if (frame.startsWith("TVerif 0/")) sign.setEeprom(0x87, "?");
        });
        const Run r = onSign({"write", "list.bin", "--verify"});
        QCOMPARE(r.code, 5);
        // 0x4D is the "M" that begins the text of message 0, and 0x3F the "?" put in its place.
        // The command to run again is quoted with the port and options as given.
        QVERIFY2(r.err.contains("borvctl : vérification : l'octet 0x0087 diffère (écrit 0x4D, relu 0x3F) ; "
                                "l'enseigne n'a pas été redémarrée ; relancez « borvctl --port " +
                                pty + " write list.bin --verify »"),
                 qPrintable(r.err));
        const QList<QByteArray> frames = afterProbe();
        // 0x87 is 135, and 135 / 32 = 4, so the byte lies in the fifth block. Verification stops
        // there instead of reading all 256, and the sign is not restarted with a list known to be
        // wrong.
        QCOMPARE(countStartingWith(frames, "R"), 5);
        QCOMPARE(countStartingWith(frames, "Z"), 0);
        QCOMPARE(shownTexts(frames).last(), QString("PC=> Err !!"));
    }

    void transferFails_data() {
        // Block 0x0800 is 2048, the address given to spoilBlock(). PTY is replaced by the real
        // path in the test. A failed write leaves the sign with half a list and says so; a failed
        // read leaves no file.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("write")
            << "write"
            << "borvctl : l'écriture a échoué au bloc 0x0800 après 7 essais : les blocs d'avant "
               "sont dans l'enseigne, sa liste est incomplète ; vérifiez la connexion et relancez "
               "« borvctl --port PTY --quiet write list.bin »\n";
        QTest::newRow("read")
            << "read"
            << "borvctl : la lecture a échoué au bloc 0x0800 après 7 essais : aucun fichier écrit ; "
               "vérifiez la connexion et recommencez\n";
    }
    void transferFails() {
        QFETCH(QString, command);
        QFETCH(QString, message);
        writeFile("list.bin", imageFile(2, 0));
        QFile::remove(path("out.bin"));
        // After init(), which would remove the logger, and before the program starts, since the
        // block ahead of the target must still be to come.
        spoilBlock(command == "write" ? 'W' : 'R', 2048);
        const Run r = onSign({"--quiet", command, command == "write" ? "list.bin" : "out.bin"});
        QCOMPARE(r.code, 4);
        // --quiet leaves the error as the whole of standard error, so it can be compared exactly.
        // The option also appears in the command that the message suggests.
        QCOMPARE(r.err, QString(message).replace("PTY", pty));
        QVERIFY(!QFile::exists(path("out.bin")));
        QCOMPARE(countStartingWith(afterProbe(), "Z"), 0);
        // The pattern also matches longer names such as out.bin with a suffix, so a partial file
        // under a temporary name would be noticed too.
        QCOMPARE(QDir(workDir.path()).entryList({"out*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Refused before the port is opened, and no file is left behind.
    void badFiles_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("write: missing")
            << QStringList{"write", "missing.bin"} << "missing.bin » : fichier introuvable";
        QTest::newRow("write: 129 bytes")
            << QStringList{"write", "odd.bin"} << "odd.bin : mauvais format (129 octets";
        QTest::newRow("write: 65,664 bytes")
            << QStringList{"write", "huge.bin"} << "huge.bin : mauvais format (65664 octets";
        QTest::newRow("write: empty") << QStringList{"write", "empty.bin"} << "empty.bin est vide";
        QTest::newRow("write: more than the type holds")
            << QStringList{"write", "many.bin"}
            << "many.bin contient 100 messages ; une EEPROM 24C64 en contient 63 au plus";
        QTest::newRow("write: .json without its format")
            << QStringList{"write", "list.json"}
            << "list.json » : ligne 1, colonne 1 : champ \"format\" : champ manquant";
        QTest::newRow("write: other extension")
            << QStringList{"write", "list.txt"} << "list.txt : extension inconnue";
        QTest::newRow("read: no such folder")
            << QStringList{"read", "nofolder/out.bin"} << "nofolder/out.bin » : le dossier";
        QTest::newRow("convert: an image the text cannot hold")
            << QStringList{"convert", "stray.bin", "out.json"} << "stray.bin : octet 8000 ";
        QTest::newRow("convert: missing")
            << QStringList{"convert", "missing.bin", "out.bin"} << "fichier introuvable";
        QTest::newRow("convert: more than the type")
            << QStringList{"--type", "24C64", "convert", "many.bin", "out.bin"}
            << "many.bin contient 100 messages";
    }
    void badFiles() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        writeFile("odd.bin", QByteArray(129, 'x'));
        writeFile("huge.bin", QByteArray(65664, 0));
        writeFile("many.bin", imageFile(100, 2));
        writeFile("list.json", "{}");
        writeFile("list.txt", "");
        writeFile("empty.bin", "");
        QByteArray stray = imageFile(3, 0);
        stray[8000] = 'x'; // past the last record: no playlist gives it back
        writeFile("stray.bin", stray);
        const QStringList before = QDir(workDir.path()).entryList(QDir::Files);
        const Run r = onSign(args);
        QCOMPARE(r.code, 6);
        QVERIFY2(r.err.startsWith("borvctl : ") && r.err.contains(message), qPrintable(r.err));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign.frames(), QList<QByteArray>());
        QCOMPARE(QDir(workDir.path()).entryList(QDir::Files), before);
    }

    void ctrlCDuringARead() {
        QFile::remove(path("out.bin"));
        // Started without waiting, since the signal has to be sent while the transfer is under
        // way; finish() collects it afterwards.
        QProcess* p = start({"--port", pty, "read", "out.bin"});
        // Start-up, probe, "PC<=", the first progress text, then blocks.
        QVERIFY(sign.waitForFrames(2 + 8 + 20, 10000));
        ::kill(pid_t(p->processId()), SIGINT);
        const Run r = finish(p);
        QCOMPARE(r.code, 130);
        // The output ends with a newline, so the last field is empty and the last two fields
        // together are the final line. The progress lines before it are left out because their
        // number depends on when the signal arrived.
        QCOMPARE(r.err.section('\n', -2), QString("borvctl : lecture interrompue : aucun fichier écrit\n"));
        QVERIFY(!QFile::exists(path("out.bin")));
        QCOMPARE(QDir(workDir.path()).entryList({"out*"}, QDir::Files | QDir::Hidden), QStringList());
        const QList<QByteArray> frames = afterProbe();
        // Stopped at once: the last frame is a block, and less than the whole EEPROM was read.
        QVERIFY(frames.last().startsWith('R'));
        // The whole EEPROM would be 256 blocks. The signal goes out after about 20, and the limit
        // of 100 leaves room for those sent before it takes effect.
        QVERIFY(countStartingWith(frames, "R") < 100);
    }

    void ctrlCDuringAWrite() {
        writeFile("list.bin", imageFile(2, 0));
        QProcess* p = start({"--port", pty, "--quiet", "write", "list.bin"});
        QVERIFY(sign.waitForFrames(2 + 8 + 20, 10000));
        ::kill(pid_t(p->processId()), SIGINT);
        // Unlike a read, a write that is stopped has already changed the sign. So the message must
        // say how far it got and give the command that repairs the list.
        const Run r = finish(p);
        QCOMPARE(r.code, 130);
        QVERIFY2(r.err.startsWith("borvctl : écriture interrompue après "), qPrintable(r.err));
        // The command to run again is the one given, with its port.
        QVERIFY(r.err.contains("la liste de l'enseigne est incomplète ; pour la remettre en état, relancez "
                               "« borvctl --port " +
                               pty + " --quiet write list.bin » jusqu'au bout"));
        const QList<QByteArray> frames = afterProbe();
        // The blocks in order up to where it stopped, each sent whole; then the error text, no reset.
        quint32 next = 0;
        // The four characters after the W are the address in hexadecimal. A frame is 70 long: the
        // letter, the address, 64 digits for 32 bytes and the newline. A skipped, repeated or cut
        // block fails here.
        for (const QByteArray& f : frames) {
            if (!f.startsWith('W')) continue;
            QCOMPARE(f.mid(1, 4).toUInt(nullptr, 16), next);
            QCOMPARE(f.size(), 70);
            next += 32;
        }
        // At least one block and not the whole 8192 bytes: otherwise the interruption came too
        // early or too late for the checks that follow to mean anything.
        QVERIFY(next > 0 && next < 8192);
        // The message must agree with the frames counted above. With next at 640 it says 20 blocks
        // and addresses 0x0000 to 0x027F, the last byte written and not the first one missing.
        QVERIFY(r.err.contains(
            QString::asprintf("après %u blocs sur 256 (adresses 0x0000 à 0x%04X)", next / 32, next - 1)));
        // The sign shows an error text, and without a Z it is not restarted on an incomplete list.
        QCOMPARE(shownTexts(frames).last(), QString("PC=> Err !!"));
        QCOMPARE(countStartingWith(frames, "Z"), 0);
    }

    // On a terminal the progress is one line rewritten in place, with the time left.
    void progressOnATerminal() {
        auto terminal = signsim::Pty::create();
        QVERIFY(terminal);
        const QByteArray slave = terminal->slavePath();
        auto* p = new QProcess(this);
        p->setWorkingDirectory(workDir.path());
        // Only standard error becomes a terminal, which is where the progress goes. O_NOCTTY keeps
        // it from also becoming the controlling terminal.
        p->setChildProcessModifier([slave] {
            const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0) ::dup2(fd, STDERR_FILENO);
        });
        p->start(QStringLiteral(BORVCTL_PROGRAM), {"--port", pty, "read", "tty.bin"});
        QByteArray seen;
        // Read all along: a full terminal would hold the program up.
        const QDeadlineTimer deadline(60000);
        // Takes turns waiting for the program and emptying the terminal, 10 ms each. After a
        // minute the loop ends by itself, and the check of the state below then fails instead of
        // hanging the test.
        while (!p->waitForFinished(10) && !deadline.hasExpired())
            seen += terminal->read(1 << 16, 10);
        // Picks up what was written between the last read in the loop and the end of the program;
        // the closing line is usually in there.
        seen += terminal->read(1 << 16, 50);
        // Comes before the exit code, which has no meaning while the process is still running.
        QCOMPARE(p->state(), QProcess::NotRunning);
        QCOMPARE(p->exitCode(), 0);
        p->deleteLater();
        const QString text = QString::fromUtf8(seen);
        // The number is padded to three places, so that a shorter line covers the one before it.
        // The plain form "50 %" with a newline, used when the output is no terminal, must not
        // appear.
        QVERIFY2(text.contains("\rLecture :  50 %, reste "), qPrintable(text.left(300)));
        QVERIFY(text.contains("\rLecture : 100 %"));
        QVERIFY(!text.contains("Lecture : 50 %\n"));
        // The last progress line starts with a carriage return and is closed by a newline before
        // the summary. The number of messages is left open because the sign holds whatever an
        // earlier test put there.
        static const QRegularExpression end(
            "\r[^\r\n]*\nEEPROM 24C64 lue dans tty\\.bin \\(\\d+ messages?\\)\n$");
        QVERIFY2(end.match(text).hasMatch(), qPrintable(text.right(200)));
        // The progress line is ended before the last line is written.
        QCOMPARE(text.count('\n'), 2);
    }

    void listsThePorts() {
        // Which ports exist depends on the machine, so either outcome is accepted: a table under
        // its heading, or the message that none was found. The exit code is 0 in both cases.
        const Run r = run({"ports"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith("APPAREIL") || r.err == "borvctl : aucun port série trouvé\n",
                 qPrintable(r.err));
    }

    // The tool is built on the core alone.
    void linksNoWidgets() {
        QFile program(QStringLiteral(BORVCTL_PROGRAM));
        QVERIFY(program.open(QIODevice::ReadOnly));
        // The names of the shared libraries a program needs stand in its file as plain text, so a
        // search of the bytes is enough. Finding Qt Core first shows that the search works;
        // otherwise the missing Widgets name would prove nothing.
        const QByteArray bytes = program.readAll();
        QVERIFY(bytes.contains("libQt6Core.so"));
        QVERIFY(!bytes.contains("libQt6Widgets.so"));
    }
};

// Provides main(), which runs the private slots as tests. The include after it is needed because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(BorvctlTest)
#include "tst_borvctl.moc"
