// borvctl on several signs at once, run as a program against four emulated signs on their own
// pseudo-terminals: every sign written and reported, a failing sign beside working ones, one file
// per sign for a read, ports refused before anything starts, and Ctrl+C stopping them all.

#include "borvctlfixture.h"
#include "core/playlist/eepromimage.h"
#include "signemulator.h"
#include "signframes.h"
#include "testsign.h"

#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kSigns = 4;

// An 8 KB image that the transfer takes as it is: three messages in its header, a pattern after;
// not a list of messages, so written with --force.
QByteArray patternImage() {
    QByteArray bytes(8192, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    bytes[borv::kHeaderCountOffset] = 3;
    return bytes;
}

// The result line of `port`: its code, its text.
struct Line {
    int code = -1;
    QString text;
};
Line lineFor(const QString& out, const QString& port) {
    static const QRegularExpression shape(QStringLiteral("^(\\S+) +(\\d+) +\\d+\\.\\d s  (.*)$"));
    for (const QString& l : out.split(u'\n', Qt::SkipEmptyParts)) {
        const auto m = shape.match(l);
        if (m.hasMatch() && m.captured(1) == port) return {m.captured(2).toInt(), m.captured(3)};
    }
    return {};
}

} // namespace

class TstBorvctlMulti : public QObject, public BorvctlFixture {
    Q_OBJECT

    std::unique_ptr<signsim::SignEmulator> signs[kSigns];
    QStringList ports;

    static QStringList portArgs(const QStringList& list) {
        QStringList args;
        for (const QString& p : list)
            args << QStringLiteral("--port") << p;
        return args;
    }

private slots:
    void initTestCase() {
        QVERIFY(workDir.isValid());
        for (auto& s : signs) {
            s = std::make_unique<signsim::SignEmulator>();
            QVERIFY(s->openPty());
            QVERIFY(s->start());
            ports << QString::fromLocal8Bit(s->devicePath());
        }
    }

    void init() {
        for (auto& s : signs) {
            // The last test's frames are all in before they are forgotten.
            QVERIFY(s->waitForSentFrames(kSignWaitMs));
            s->setSilent(false);
            s->setStopAfter(-1);
            s->setPaced(false);
            s->setEeprom(0, QByteArray(8192, char(0xFF)));
            s->clearFrames();
        }
    }

    void writesEverySignAndReportsEach() {
        writeFile("list.bin", patternImage());
        const Run r = run(portArgs(ports) + QStringList{"write", "list.bin", "--force"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.count(u'\n'), kSigns);
        for (int i = 0; i < kSigns; ++i) {
            const Line l = lineFor(r.out, ports[i]);
            QCOMPARE(l.code, 0);
            QCOMPARE(l.text, QString("list.bin écrit dans l'EEPROM 24C64 (3 messages)"));
            QCOMPARE(signs[i]->eeprom().left(8192), patternImage());
        }
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err)); // no progress lines mixed together
    }

    // A silent sign and one that stops answering mid-write do not stop the other two.
    void oneFailingSignLeavesTheOthers() {
        writeFile("list.bin", patternImage());
        signs[1]->setSilent(true);
        signs[2]->setStopAfter(signs[2]->frameCount() + 40);
        const Run r = run(portArgs(ports) + QStringList{"write", "list.bin", "--force"});
        QCOMPARE(r.code, 4); // the worst: the failed transfer, over the sign not found (3)
        QCOMPARE(lineFor(r.out, ports[0]).code, 0);
        QCOMPARE(lineFor(r.out, ports[3]).code, 0);
        const Line silent = lineFor(r.out, ports[1]);
        QCOMPARE(silent.code, 3);
        QVERIFY2(silent.text.startsWith("aucune enseigne ne répond sur " + ports[1]),
                 qPrintable(silent.text));
        const Line stopped = lineFor(r.out, ports[2]);
        QCOMPARE(stopped.code, 4);
        QVERIFY2(stopped.text.startsWith("l'écriture a échoué au bloc 0x"), qPrintable(stopped.text));
        QCOMPARE(signs[0]->eeprom().left(8192), patternImage());
        QCOMPARE(signs[3]->eeprom().left(8192), patternImage());
    }

    // read FILE on several signs: FILE with each port's short name before the extension.
    void readGivesOneFilePerSign() {
        const auto imageOf = [](int i) {
            QByteArray image = patternImage();
            image[200] = char(i);
            return image;
        };
        for (int i = 0; i < 2; ++i)
            signs[i]->setEeprom(0, imageOf(i));
        const QStringList two = ports.mid(0, 2);
        const Run r = run(portArgs(two) + QStringList{"read", "back.bin"});
        QCOMPARE(r.code, 0);
        for (int i = 0; i < 2; ++i) {
            const QString name = "back-" + ports[i].section(u'/', -1) + ".bin";
            QCOMPARE(readFile(name), imageOf(i));
            QCOMPARE(lineFor(r.out, ports[i]).text,
                     QString("EEPROM 24C64 lue dans %1 (3 messages)").arg(name));
        }
        QVERIFY(!QFile::exists(path("back.bin")));
    }

    // Refused before any port is touched: one device twice, two files of the same name.
    void portsRefusedBeforeStarting() {
        writeFile("borvQt.ini", "COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=" + ports[0].toLocal8Bit() + "\n");
        Run r = run(portArgs({"COM1", ports[0]}) + QStringList{"info"});
        QFile::remove(path("borvQt.ini"));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, "borvctl : le port " + ports[0] + " est donné deux fois\n");

        QVERIFY(QDir(workDir.path()).mkpath("a"));
        QVERIFY(QDir(workDir.path()).mkpath("b"));
        QVERIFY(QFile::link(ports[0], path("a/sign")));
        QVERIFY(QFile::link(ports[1], path("b/sign")));
        r = run(portArgs({path("a/sign"), path("b/sign")}) + QStringList{"read", "same.bin"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("deux ports donnent le même fichier same-sign.bin"), qPrintable(r.err));
        QVERIFY(!QFile::exists(path("same-sign.bin")));
        for (auto& s : signs) {
            QVERIFY(s->waitForSentFrames(kSignWaitMs));
            QCOMPARE(s->frames(), QList<QByteArray>());
        }
    }

    void ctrlCStopsEverySign() {
        writeFile("list.bin", patternImage());
        for (auto& s : signs)
            s->setPaced(true); // a write then takes seconds
        QProcess* p = start(portArgs(ports) + QStringList{"write", "list.bin", "--force"});
        QVERIFY(p->waitForStarted());
        for (auto& s : signs)
            QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(s->frames(), "W") >= 5, 20000);
        ::kill(static_cast<pid_t>(p->processId()), SIGINT);
        const Run r = finish(p, 90000);
        QCOMPARE(r.code, 130);
        for (int i = 0; i < kSigns; ++i) {
            const Line l = lineFor(r.out, ports[i]);
            QCOMPARE(l.code, 130);
            QVERIFY2(l.text.startsWith("écriture interrompue après "), qPrintable(l.text));
            QVERIFY(countStartingWith(signs[i]->frames(), "W") < 256);
        }
    }
};

QTEST_GUILESS_MAIN(TstBorvctlMulti)
#include "tst_borvctlmulti.moc"
