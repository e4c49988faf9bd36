// borvctl's answers a script relies on, run as a program against an emulated sign on a
// pseudo-terminal: every way of stopping a write gives the command to run again, an error names
// the source it comes from, and diff names the fields that differ. French, and English under an
// English locale.
#include "borvctlfixture.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "signemulator.h"
#include "signframes.h"
#include "testsign.h"

#include <csignal>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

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
        QVERIFY(sign.openPty());
        QVERIFY(sign.start());
        pty = QString::fromLocal8Bit(sign.devicePath());
    }

    void init() {
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.setSilent(false);
        sign.setStopAfter(-1);
        sign.setEeprom(0, QByteArray(8192, char(0xFF)));
        sign.clearFrames();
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
};

QTEST_GUILESS_MAIN(BorvctlAnswersTest)
#include "tst_borvctlanswers.moc"
