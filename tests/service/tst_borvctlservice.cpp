// borvctl naming a sign whose port borvd holds: both run as programs, borvd on an emulated sign of
// the test with its API on a loopback port of the test's own, borvctl going through that API for
// read, write, diff, test, clock, restart and info, refusing what the API has no counterpart for,
// and telling a wrong token, an API that does not answer and, once borvd is gone and its lock
// stale, using the port itself again.
#include "servicesetup.h"
#include "signframes.h"
#include "testsign.h"

#include <csignal>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

struct Run {
    int code = -1;
    QString out, err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

} // namespace

class BorvctlServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceSetup> setup;
    std::unique_ptr<QProcess> borvd;
    QString log;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = setup->processEnvironment();
        // The test's own lock folder: borvd's lock is looked for there by borvctl.
        env.insert("BORVQT_LOCK_DIRS", setup->dir.filePath("locks"));
        return env;
    }

    // borvd on the configuration, until it says the sign holds playlist "a".
    void startBorvd() {
        QDir().mkpath(setup->dir.filePath("locks"));
        borvd = std::make_unique<QProcess>();
        borvd->setProcessEnvironment(environment());
        connect(borvd.get(), &QProcess::readyReadStandardError, this,
                [this] { log += QString::fromUtf8(borvd->readAllStandardError()); });
        borvd->start(BORVD_PROGRAM, {"--config", setup->configFile(), "--state-dir", setup->stateFolder()});
        QVERIFY(borvd->waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains("contient « a »") || borvd->state() == QProcess::NotRunning,
                                  qPrintable(log), 60000);
        QVERIFY2(borvd->state() == QProcess::Running, qPrintable(log));
    }

    Run borvctl(const QStringList& args, const QString& config = {}) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(setup->dir.path());
        p.start(BORVCTL_PROGRAM,
                QStringList{"--service-config", config.isEmpty() ? setup->configFile() : config} + args);
        Run r;
        if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit) r.code = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The configuration with its "http" section changed, in a file of its own for borvctl.
    QString configWith(const QString& name, const QJsonObject& http) {
        QJsonObject doc = QJsonDocument::fromJson(readAll(setup->configFile())).object();
        doc.insert("http", http);
        const QString file = setup->configFolder() + "/" + name;
        writeFile(file, QJsonDocument(doc).toJson());
        return file;
    }

    void writeToken(const QString& file, const QByteArray& token) {
        writeFile(file, token + "\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    signsim::SignEmulator& oneSign() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"a"});
        return sign;
    }

private slots:
    void init() { setup = std::make_unique<ServiceSetup>(); }
    void cleanup() {
        if (borvd && borvd->state() != QProcess::NotRunning) {
            ::kill(pid_t(borvd->processId()), SIGTERM);
            borvd->waitForFinished(10000);
        }
        borvd.reset();
        log.clear();
        setup.reset();
    }

    // What borvd holds, read into a text playlist and an image; a file written through it and on
    // the sign afterwards; the same file then equal to the sign.
    void readWriteDiff() {
        signsim::SignEmulator& sign = oneSign();
        startBorvd();

        Run r = borvctl({"--sign", "sign0", "--json", "read", "held.json"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.json().value("via").toString(), "borvd");
        QCOMPARE(r.json().value("name").toString(), "sign0");
        QVERIFY2(r.err.contains("borvd"), qPrintable(r.err));
        const borv::PlaylistResult held = borv::playlistFromJson(readAll(setup->dir.filePath("held.json")));
        QVERIFY2(held.ok(), qPrintable(held.error));
        QCOMPARE(held.playlist.messages.size(), 1);
        QCOMPARE(held.playlist.messages.first().row.text, ServiceSetup::textOf("a"));

        r = borvctl({"--sign", "sign0", "read", "held.bin"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QByteArray image = imageOf(ServiceSetup::textOf("a"));
        QCOMPARE(readAll(setup->dir.filePath("held.bin")).left(image.size()), image);

        writeFile(setup->dir.filePath("new.json"), playlistJson("Par borvd"));
        sign.clearFrames();
        sign.setPaced(true); // long enough for borvctl to see the passes go by
        r = borvctl({"--sign", "sign0", "--json", "write", "new.json"});
        sign.setPaced(false);
        QVERIFY2(r.code == 0, qPrintable(r.err + log));
        // The write's progress as borvd reports it, a line a step on stderr (not a terminal).
        QVERIFY2(r.err.contains(QRegularExpression("\\nVérification : [0-9]+ %\\n")), qPrintable(r.err));
        QCOMPARE(r.json().value("verified").toBool(), true);
        QCOMPARE(r.json().value("via").toString(), "borvd");
        QCOMPARE(sign.eeprom().left(imageOf("Par borvd").size()), imageOf("Par borvd"));
        // The sign was written by borvd, not by a second program on its line.
        QVERIFY(countStartingWith(sign.frames(), "W") > 0);

        r = borvctl({"--sign", "sign0", "--json", "diff", "new.json"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.json().value("equal").toBool(), true);
        r = borvctl({"--sign", "sign0", "diff", "held.json"});
        QCOMPARE(r.code, 7);
        QVERIFY2(r.out.contains("Par borvd"), qPrintable(r.out));
    }

    // The test message as borvd's notification; the clock and the restart as its jobs; the sign's
    // readings.
    void testClockRestartInfo() {
        signsim::SignEmulator& sign = oneSign();
        sign.setVersionText("2.5a"); // as the sign sends it, not the number it rounds to
        startBorvd();

        Run r = borvctl({"--sign", "sign0", "test", "--mode", "B", "--font", "8x8", "Ouvert"});
        QVERIFY2(r.code == 0, qPrintable(r.err + log));
        QTRY_COMPARE_WITH_TIMEOUT(sign.message().text, QByteArray("Ouvert"), kSignWaitMs);
        QCOMPARE(sign.message().mode, 'B');

        sign.setClock(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        r = borvctl({"--sign", "sign0", "--json", "clock"});
        QVERIFY2(r.code == 0, qPrintable(r.err + log));
        QVERIFY(r.json().contains("utc_offset"));
        QVERIFY2(qAbs(sign.clock().secsTo(QDateTime::currentDateTime())) < 60,
                 qPrintable(sign.clock().toString()));

        const int restarts = sign.restartCount();
        r = borvctl({"--sign", "sign0", "restart"});
        QVERIFY2(r.code == 0, qPrintable(r.err + log));
        QVERIFY(sign.restartCount() > restarts);

        r = borvctl({"--sign", "sign0", "--json", "info"});
        QVERIFY2(r.code == 0, qPrintable(r.err + log));
        QVERIFY(r.json().value("temperature_c").isDouble());
        QCOMPARE(r.json().value("version").toString(), "2.5a");
        QCOMPARE(r.json().value("via").toString(), "borvd");
    }

    // Several named signs at once, each through borvd on its own thread: a result line and an
    // answer each.
    void severalSigns() {
        signsim::SignEmulator* signs[2] = {&setup->addSign(), &setup->addSign()};
        for (signsim::SignEmulator* sign : signs) {
            ServiceSetup::preload(*sign, "a");
            sign->setClock(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        }
        setup->writeConfig({"a", "a"});
        startBorvd();
        QTRY_VERIFY2_WITH_TIMEOUT(log.count("contient « a »") == 2, qPrintable(log), 60000);
        const Run r = borvctl({"--sign", "sign0,sign1", "--json", "clock"});
        QVERIFY2(r.code == 0, qPrintable(r.err + log));
        const QJsonArray answers = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(answers.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(answers[i].toObject().value("name").toString(), QString("sign%1").arg(i));
            QCOMPARE(answers[i].toObject().value("via").toString(), "borvd");
            QVERIFY2(qAbs(signs[i]->clock().secsTo(QDateTime::currentDateTime())) < 60,
                     qPrintable(signs[i]->clock().toString()));
        }
    }

    // What the API has no counterpart for fails as a busy port, saying how to reach the sign.
    void noCounterpart() {
        oneSign();
        startBorvd();
        writeFile(setup->dir.filePath("new.json"), playlistJson("X"));
        for (const QStringList& args :
             {QStringList{"read", "--verify", "out.json"}, QStringList{"write", "--force", "new.json"}}) {
            const Run r = borvctl(QStringList{"--sign", "sign0", "--json"} + args);
            QCOMPARE(r.code, 2);
            QCOMPARE(r.json().value("error_kind").toString(), "port-busy");
            QVERIFY2(r.err.contains("systemctl stop borvd"), qPrintable(r.err));
            QVERIFY2(r.err.contains(QString("127.0.0.1:%1").arg(setup->httpPort)), qPrintable(r.err));
        }
        QVERIFY(!QFile::exists(setup->dir.filePath("out.json")));
    }

    // A sign that stops answering: borvd's job fails with its error, then borvd says the sign is
    // offline, which borvctl tells as a sign that does not answer.
    void offlineSign() {
        signsim::SignEmulator& sign = oneSign();
        startBorvd();
        sign.setSilent(true);
        Run r = borvctl({"--sign", "sign0", "--json", "clock"});
        QCOMPARE(r.code, 4);
        QCOMPARE(r.json().value("error_kind").toString(), "bad-reply");
        QVERIFY2(r.err.contains("l'horloge n'a pas été réglée"), qPrintable(r.err));
        for (const QStringList& args : {QStringList{"test", "Fermé"}, QStringList{"info"}}) {
            r = borvctl(QStringList{"--sign", "sign0", "--json"} + args);
            QCOMPARE(r.code, 3);
            QCOMPARE(r.json().value("error_kind").toString(), "no-answer");
            QCOMPARE(r.json().value("via").toString(), "borvd");
        }
    }

    // A token borvd does not take names the token file; an API that does not listen names its
    // address.
    void refusals() {
        oneSign();
        const QString token = setup->configFolder() + "/token";
        writeToken(token, "le-bon-jeton-de-borvd");
        const QString listen = QString("127.0.0.1:%1").arg(setup->httpPort);
        configWith("borvd.json", {{"listen", listen}, {"token_file", "token"}});
        startBorvd();

        // The right token goes.
        Run r = borvctl({"--sign", "sign0", "--json", "info"});
        QVERIFY2(r.code == 0, qPrintable(r.err));

        writeToken(setup->configFolder() + "/other", "un-autre-jeton-que-le-sien");
        r = borvctl({"--sign", "sign0", "--json", "read", "out.json"},
                    configWith("wrong.json", {{"listen", listen}, {"token_file", "other"}}));
        QCOMPARE(r.code, 2);
        QCOMPARE(r.json().value("error_kind").toString(), "port-denied");
        QVERIFY2(r.err.contains("other"), qPrintable(r.err));
        QCOMPARE(r.json().value("via").toString(), "borvd");

        const QString nowhere = QString("127.0.0.1:%1").arg(freeLoopbackPort());
        r = borvctl({"--sign", "sign0", "--json", "clock"},
                    configWith("nowhere.json", {{"listen", nowhere}, {"token_file", "token"}}));
        QCOMPARE(r.code, 2);
        QCOMPARE(r.json().value("error_kind").toString(), "network");
        QVERIFY2(r.err.contains(nowhere), qPrintable(r.err));
    }

    // borvd killed: the lock it leaves names a process gone, and borvctl opens the port itself.
    void staleLockUsesThePort() {
        oneSign();
        startBorvd();
        const qint64 pid = borvd->processId();
        ::kill(pid_t(pid), SIGKILL);
        QVERIFY(borvd->waitForFinished(10000));
        const QString lock = setup->dir.filePath("locks/LCK..") +
                             QFileInfo(QFileInfo(setup->port(0)).canonicalFilePath()).fileName();
        QCOMPARE(readAll(lock).trimmed().toLongLong(), pid);
        const Run r = borvctl({"--sign", "sign0", "--json", "read", "out.json"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(!r.json().contains("via"));
        QVERIFY(r.json().contains("device"));
        QCOMPARE(borv::playlistFromJson(readAll(setup->dir.filePath("out.json"))).playlist.messages.size(),
                 1);
    }
};

QTEST_GUILESS_MAIN(BorvctlServiceTest)
#include "tst_borvctlservice.moc"
