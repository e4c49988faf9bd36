// borvd run as a program, a child process with its own configuration and state folders, its lock
// folder and emulated signs of the test: a configuration refused at the start, and at a reload
// (the old one followed still), the end on SIGTERM in the middle of a write, and kill -9 at random
// moments of a write: the records parse every time and the next start writes the sign again.
#include "borv/version.h"
#include "service/statestore.h"
#include "servicesetup.h"
#include "signframes.h"
#include "testsign.h"

#include <csignal>
#include <cstring>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class BorvdTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceSetup> setup;
    std::unique_ptr<QProcess> borvd;
    QString err; // borvd's log so far

    QProcessEnvironment extraEnv;

    void startBorvd(const QStringList& extra = {}) {
        borvd = std::make_unique<QProcess>();
        err.clear();
        QProcessEnvironment env = setup->processEnvironment();
        for (const QString& key : extraEnv.keys())
            env.insert(key, extraEnv.value(key));
        borvd->setProcessEnvironment(env);
        connect(borvd.get(), &QProcess::readyReadStandardError, this,
                [this] { err += QString::fromUtf8(borvd->readAllStandardError()); });
        borvd->start(BORVD_PROGRAM,
                     QStringList{"--config", setup->configFile(), "--state-dir", setup->stateFolder()} +
                         extra);
        QVERIFY(borvd->waitForStarted());
    }
    // The log says it (lines keep coming while the test waits).
    bool logged(const QString& part, int timeoutMs = 60000) {
        QElapsedTimer clock;
        clock.start();
        while (!err.contains(part)) {
            if (clock.elapsed() > timeoutMs || borvd->state() == QProcess::NotRunning) {
                err += QString::fromUtf8(borvd->readAllStandardError());
                if (err.contains(part)) return true;
                qWarning().noquote() << "borvd's log without" << part << ":\n" << err;
                return false;
            }
            QTest::qWait(10);
        }
        return true;
    }
    void waitForWrites(signsim::SignEmulator& sign, int blocks) {
        QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(sign.frames(), "W") >= blocks, 60000);
    }
    void terminate() {
        if (!borvd || borvd->state() == QProcess::NotRunning) return;
        ::kill(pid_t(borvd->processId()), SIGTERM);
        QVERIFY(borvd->waitForFinished(5000));
    }
    borv::service::SignRecord record() {
        QString problem;
        const std::optional<borv::service::SignRecord> r =
            borv::service::StateStore::fromJson(readAll(setup->recordFile("sign0")), &problem);
        [&] { QVERIFY2(r, qPrintable(problem)); }();
        return r.value_or(borv::service::SignRecord{});
    }

private slots:
    void init() { setup = std::make_unique<ServiceSetup>(); }
    void cleanup() {
        extraEnv.clear();
        terminate();
        borvd.reset();
        setup.reset();
    }

    // A first configuration that does not validate: its errors, naming the field, and exit 1.
    void badConfigurationExits() {
        setup->addSign();
        setup->writeConfig({"a"});
        QByteArray bytes = readAll(setup->configFile());
        bytes.replace("\"default\": \"a\"", "\"default\": \"a\", \"eeprom\": \"24C99\"");
        writeFile(setup->configFile(), bytes);
        startBorvd();
        QVERIFY(borvd->waitForFinished(kSignWaitMs));
        QCOMPARE(borvd->exitStatus(), QProcess::NormalExit);
        QCOMPARE(borvd->exitCode(), 1);
        err += QString::fromUtf8(borvd->readAllStandardError());
        QVERIFY2(err.contains("signs[0].eeprom"), qPrintable(err));
    }

    // The options that answer without a configuration.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("version") << QStringList{"--version"} << 0 << "borvd " BORV_VERSION_TEXT;
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--state-dir";
        QTest::newRow("unknown option") << QStringList{"--colour"} << 2 << "colour";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, says);
        QProcess p;
        p.start(BORVD_PROGRAM, args);
        QVERIFY(p.waitForFinished(kSignWaitMs));
        QCOMPARE(p.exitCode(), code);
        const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(output.contains(says), qPrintable(output));
    }

    // A change of the configuration file is loaded without a signal, the sign's line kept.
    void fileChangeReloads() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"a"});
        startBorvd();
        QVERIFY(logged("contient « a »"));
        setup->writeConfig({"c"});
        QVERIFY(logged("configuration chargée de nouveau"));
        QVERIFY(logged("« c » écrit et vérifié"));
        QVERIFY(ServiceSetup::holds(sign, "c"));
        QCOMPARE(err.count("en ligne sur"), 1);
    }

    // Under systemd: READY=1 once the signs are opened, the status line, RELOADING=1 and READY=1
    // around a reload, STOPPING=1, and the watchdog fed at half its interval.
    void systemdNotifications() {
        const QByteArray socketPath = QFile::encodeName(setup->dir.filePath("notify"));
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QStringList messages;
        auto received = [&](const QString& part) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 30000) {
                char buffer[4096];
                for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                    messages << QString::fromUtf8(buffer, n);
                if (messages.join('|').contains(part)) return true;
                QTest::qWait(10);
            }
            qWarning().noquote() << "received:" << messages;
            return false;
        };
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"a"});
        extraEnv.insert("NOTIFY_SOCKET", QString::fromLocal8Bit(socketPath));
        extraEnv.insert("WATCHDOG_USEC", "400000");
        startBorvd();
        QVERIFY(received("READY=1"));
        QVERIFY(received("STATUS=1 enseigne, "));
        QVERIFY(received("STATUS=1 enseigne, 1 en ligne, aucun changement prévu"));
        QVERIFY(received("WATCHDOG=1"));
        messages.clear();
        ::kill(pid_t(borvd->processId()), SIGHUP);
        QVERIFY(received("RELOADING=1\nMONOTONIC_USEC="));
        QVERIFY(received("READY=1"));
        messages.clear();
        terminate();
        QVERIFY(received("STOPPING=1"));
        ::close(fd);
    }

    // SIGHUP with a configuration that does not validate: said in the log, and the old one is
    // followed still (its rule's start written at its time).
    void reloadRefusedKeepsTheOld() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"a"}, {ServiceSetup::ruleFrom(clockIn(5), "b")});
        startBorvd();
        QVERIFY(logged("contient « a »"));
        writeFile(setup->configFile(), "{\"format\": \"borvd-config\", \"version\": 1,");
        ::kill(pid_t(borvd->processId()), SIGHUP);
        QVERIFY(logged("SIGHUP"));
        QVERIFY(logged("l'ancienne est gardée"));
        QVERIFY(logged("« b » écrit et vérifié"));
        QVERIFY(ServiceSetup::holds(sign, "b"));
        QCOMPARE(borvd->state(), QProcess::Running);
    }

    // SIGTERM in the middle of a write: exit 0 within 2 s, the record says the write is to be done
    // again, and the next start does it.
    void sigtermDuringWrite() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"b"});
        startBorvd();
        waitForWrites(sign, 20);
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(borvd->processId()), SIGTERM);
        QVERIFY(borvd->waitForFinished(5000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(borvd->exitStatus(), QProcess::NormalExit);
        QCOMPARE(borvd->exitCode(), 0);
        QVERIFY(record().incomplete);
        // Whatever the blocks written so far make the sign seem to hold, it is written again.
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.clearFrames();
        startBorvd();
        QVERIFY(logged("« b » écrit et vérifié"));
        QCOMPARE(countStartingWith(sign.frames(), "W"), 256);
        QVERIFY(ServiceSetup::holds(sign, "b"));
        const borv::service::SignRecord r = record();
        QVERIFY(r.verified && !r.incomplete);
    }

    // kill -9 at random moments of the write (its blocks or their read-back): the record parses
    // each time, and the start after the last writes the sign again to the right playlist.
    void killedMidWrite() {
        signsim::SignEmulator& sign = setup->addSign();
        setup->writeConfig({"b"});
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        for (int round = 0; round < 3; ++round) {
            QVERIFY(sign.waitForSentFrames(kSignWaitMs));
            sign.clearFrames();
            startBorvd();
            // A block of the write (256 of them), or of its read-back after it.
            const int frames = 1 + int(random.bounded(450));
            QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(sign.frames(), "W") +
                                                 (countStartingWith(sign.frames(), "W") > 0
                                                      ? countStartingWith(sign.frames(), "R")
                                                      : 0) >=
                                             frames ||
                                         err.contains("écrit et vérifié"),
                                     60000);
            ::kill(pid_t(borvd->processId()), SIGKILL);
            QVERIFY(borvd->waitForFinished(5000));
            const borv::service::SignRecord r = record();
            QCOMPARE(r.playlist, QString("b"));
        }
        startBorvd();
        QVERIFY(logged("« b » écrit et vérifié"));
        QVERIFY(ServiceSetup::holds(sign, "b"));
        QVERIFY(!record().incomplete);
    }
};

QTEST_GUILESS_MAIN(BorvdTest)
#include "tst_borvd.moc"
