// The service in the test's own process against emulated signs on pseudo-terminals: a rule's start
// written at its second, what a sign holds learnt from the state folder's record or from the sign,
// a sign unplugged and back, a notification and the playlist back after it, a failed write tried
// again, and the end within its time with a write cut short recorded for the next start.
#include "core/base/seams.h"
#include "core/schedule/serviceload.h"
#include "core/sign/signsession.h"
#include "service/log.h"
#include "service/service.h"
#include "servicesetup.h"
#include "signframes.h"
#include "testsign.h"

#include <mutex>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

using borv::service::Service;

namespace {

// The log's lines as they come, from any thread.
class LogLines {
public:
    LogLines() {
        borv::service::setLogSink([this](borv::service::Priority, const QString& line) {
            std::lock_guard lock(mutex);
            lines << line;
        });
    }
    ~LogLines() { borv::service::setLogSink({}); }
    QStringList all() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    int count(const QString& part) const { return int(all().filter(part).size()); }

private:
    mutable std::mutex mutex;
    QStringList lines;
};

} // namespace

class ServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceSetup> setup;
    std::unique_ptr<LogLines> logLines;
    std::unique_ptr<Service> service;
    int dailyWriteWarning = 50;

    Service::Options options() const {
        Service::Options o;
        o.stateFolder = setup->stateFolder();
        o.retrySeconds = {1};
        o.temperatureSeconds = 1;
        o.dailyWriteWarning = dailyWriteWarning;
        return o;
    }

    // The configuration as the daemon reads it, given to the service.
    void start() {
        service = std::make_unique<Service>(options());
        apply();
    }
    void apply() {
        const borv::schedule::LoadedService loaded = borv::schedule::loadServiceConfig(setup->configFile());
        QVERIFY2(loaded.ok(), qPrintable(loaded.errors.join('\n')));
        service->apply(loaded.config, loaded.playlists);
    }
    bool online(int sign) const {
        const auto s = service->sign(QString("sign%1").arg(sign));
        return s && s->online;
    }
    void stopService() {
        if (!service) return;
        QSignalSpy stopped(service.get(), &Service::stopped);
        service->stop();
        QVERIFY(stopped.wait(kSignWaitMs));
        service.reset();
    }

private slots:
    void initTestCase() {
        // The reset's pause, which follows frames that get no reply, kept short: the emulator takes
        // in a line at once.
        borv::setPauseFunction([](int ms) { QThread::msleep(ms >= 100 ? 20 : 0); });
    }
    void cleanupTestCase() { borv::setPauseFunction({}); }
    void init() {
        setup = std::make_unique<ServiceSetup>();
        logLines = std::make_unique<LogLines>();
    }
    void cleanup() {
        dailyWriteWarning = 50;
        if (QTest::currentTestFailed()) qInfo().noquote() << logLines->all().join('\n');
        stopService();
        logLines.reset();
        setup.reset();
    }

    // A rule that starts a few seconds ahead is written at its second, not before, and verified;
    // the status line gives that change until it came. By the system's clock (a timer on the wall
    // clock), and by a test's clock just before midnight.
    void ruleIsWrittenAtItsSecond_data() {
        QTest::addColumn<QTime>("shiftedTo"); // invalid: the system's clock
        QTest::newRow("system clock") << QTime();
        QTest::newRow("test's clock, over midnight") << QTime(23, 59, 58);
    }
    void ruleIsWrittenAtItsSecond() {
        QFETCH(QTime, shiftedTo);
        if (shiftedTo.isValid()) {
            const QDateTime real = QDateTime::currentDateTime();
            const qint64 shift = real.msecsTo(QDateTime(real.date(), shiftedTo));
            borv::setClockSource([shift] { return QDateTime::currentDateTime().addMSecs(shift); });
        }
        const auto restoreClock = qScopeGuard([] { borv::setClockSource({}); });
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        QDateTime instant;
        setup->writeConfig({"a"}, {ServiceSetup::ruleFrom(clockIn(3, &instant), "b")});
        std::mutex mutex;
        QDateTime firstWrite;
        sign.setFrameLogger([&](const QByteArray& frame, const QByteArray&) {
            std::lock_guard lock(mutex);
            if (frame.startsWith('W') && !firstWrite.isValid()) firstWrite = borv::localNow();
        });
        start();
        QTRY_VERIFY_WITH_TIMEOUT(online(0), kSignWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(service->sign("sign0")->holding, QString("a"), kSignWaitMs);
        // With its date when it is not today.
        const QString when = instant.date() == borv::localNow().date() ? instant.toString("HH:mm")
                                                                       : instant.toString("yyyy-MM-dd HH:mm");
        QCOMPARE(service->statusLine(), QString("1 enseigne, 1 en ligne, prochain changement %1").arg(when));
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("« b » écrit et vérifié"), kSignWaitMs);
        sign.setFrameLogger({});
        QVERIFY(ServiceSetup::holds(sign, "b"));
        {
            std::lock_guard lock(mutex);
            QVERIFY2(
                firstWrite >= instant && firstWrite < instant.addMSecs(1000),
                qPrintable(firstWrite.toString(Qt::ISODateWithMs) + " for " + instant.toString(Qt::ISODate)));
        }
        const auto state = service->sign("sign0");
        QCOMPARE(state->holding, QString("b"));
        QCOMPARE(state->wanted, QString("b"));
        QVERIFY(state->lastWrite.ok && state->lastWrite.verified);
        QCOMPARE(state->writesToday, 1);
    }

    // The daily setting of the clock at its time, and the temperature read every period.
    void clockAndTemperature() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"a"});
        QDateTime clockAt;
        clockIn(3, &clockAt);
        Service::Options o = options();
        o.clockTime = clockAt.time();
        service = std::make_unique<Service>(o);
        apply();
        QTRY_COMPARE_WITH_TIMEOUT(service->sign("sign0")->holding, QString("a"), kSignWaitMs);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.clearFrames();
        std::mutex mutex;
        QDateTime clockSet;
        sign.setFrameLogger([&](const QByteArray& frame, const QByteArray&) {
            std::lock_guard lock(mutex);
            if (frame.startsWith('h') && !clockSet.isValid()) clockSet = QDateTime::currentDateTime();
        });
        QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(sign.frames(), "h") >= 1, kSignWaitMs);
        sign.setFrameLogger({});
        QVERIFY2(clockSet >= clockAt && clockSet < clockAt.addMSecs(1000),
                 qPrintable(clockSet.toString(Qt::ISODateWithMs)));
        QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(sign.frames(), "c") >= 2, kSignWaitMs);
        sign.setTemperatureRaw(700);
        QTRY_COMPARE_WITH_TIMEOUT(service->sign("sign0")->temperature, borv::SignSession::celsius(700),
                                  kSignWaitMs);
    }

    // What a sign holds at the start: its record when there is a good one (nothing read, nothing
    // written), else read from the sign and written only where it differs; a record that does not
    // parse is said and the sign read; a write cut short is done again whatever the sign holds.
    void whatTheSignHolds_data() {
        QTest::addColumn<QString>("onSign");
        QTest::addColumn<QByteArray>("record"); // "previous": left by a run of the service
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no record, holds it") << "a" << QByteArray() << true << false << "contient « a »";
        QTest::newRow("no record, holds another") << "b" << QByteArray() << true << true << "« a » écrit";
        QTest::newRow("good record") << "a" << QByteArray("previous") << false << false << "";
        QTest::newRow("record that does not parse") << "a" << QByteArray("{\"format\": \"borvd-state\", ")
                                                    << true << false << "dossier d'état illisible";
        QTest::newRow("record of a write cut short")
            << "a" << QByteArray("incomplete") << false << true << "« a » écrit";
    }
    void whatTheSignHolds() {
        QFETCH(QString, onSign);
        QFETCH(QByteArray, record);
        QFETCH(bool, reads);
        QFETCH(bool, writes);
        QFETCH(QString, logged);
        signsim::SignEmulator& sign = setup->addSign();
        setup->writeConfig({"a"});
        if (!record.isEmpty()) {
            // A first run leaves its record of the sign holding "a".
            ServiceSetup::preload(sign, "b");
            start();
            QTRY_VERIFY_WITH_TIMEOUT(logLines->count("« a » écrit et vérifié"), kSignWaitMs);
            stopService();
            if (record == "incomplete") {
                QByteArray bytes = readAll(setup->recordFile("sign0"));
                bytes.replace("\"incomplete\": false", "\"incomplete\": true");
                writeFile(setup->recordFile("sign0"), bytes);
            } else if (record != "previous") {
                writeFile(setup->recordFile("sign0"), record);
            }
        }
        ServiceSetup::preload(sign, onSign);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.clearFrames();
        start();
        QTRY_VERIFY_WITH_TIMEOUT(online(0), kSignWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(service->sign("sign0")->holding, QString("a"), kSignWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!service->sign("sign0")->writing, kSignWaitMs);
        if (!logged.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(logLines->count(logged), qPrintable(logLines->all().join('\n')),
                                      kSignWaitMs);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        // The reads before the first write (a write reads its blocks back).
        const qsizetype firstWrite = std::find_if(frames.cbegin(), frames.cend(),
                                                  [](const QByteArray& f) { return f.startsWith('W'); }) -
                                     frames.cbegin();
        QCOMPARE(countStartingWith(frames.mid(0, firstWrite), "R") > 0, reads);
        QCOMPARE(countStartingWith(frames, "W") > 0, writes);
        QVERIFY(ServiceSetup::holds(sign, "a"));
        // The record left parses and says what the sign holds.
        const QByteArray left = readAll(setup->recordFile("sign0"));
        QVERIFY2(left.contains("\"playlist\": \"a\"") && left.contains("\"incomplete\": false"),
                 left.constData());
    }

    // Unplugged: offline, said once; back: online, and written with what the schedule gave it
    // meanwhile. The reload while it was away kept its line.
    void unpluggedAndBack() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"a"});
        start();
        QTRY_COMPARE_WITH_TIMEOUT(service->sign("sign0")->holding, QString("a"), kSignWaitMs);
        QSignalSpy status(service.get(), &Service::statusChanged);
        sign.hangUp();
        QTRY_VERIFY_WITH_TIMEOUT(!online(0), kSignWaitMs);
        QCOMPARE(logLines->count("sign0 : hors ligne"), 1);
        QVERIFY(status.size() >= 1);
        QCOMPARE(service->statusLine(), QString("1 enseigne, 0 en ligne, aucun changement prévu"));
        setup->writeConfig({"c"});
        apply();
        QCOMPARE(service->sign("sign0")->wanted, QString("c"));
        QVERIFY(sign.openPty());
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("« c » écrit et vérifié"), kSignWaitMs);
        QVERIFY(online(0));
        QCOMPARE(logLines->count("sign0 : en ligne"), 2);
        QCOMPARE(logLines->count("sign0 : hors ligne"), 1);
        QVERIFY(ServiceSetup::holds(sign, "c"));
    }

    // A reload: a sign of the same port and type keeps its line and its write in flight goes on; a
    // sign removed goes, a new one is opened and written.
    void reloadKeepsTheSignsItCan() {
        signsim::SignEmulator& kept = setup->addSign();
        signsim::SignEmulator& removed = setup->addSign();
        signsim::SignEmulator& added = setup->addSign();
        ServiceSetup::preload(removed, "a");
        setup->writeConfig({"b", "a"});
        start();
        QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(kept.frames(), "W") >= 5, kSignWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(online(1), kSignWaitMs);
        // sign1 leaves; sign2 comes on the third line.
        QByteArray bytes = readAll(setup->configFile());
        bytes.replace(QFile::encodeName(setup->port(1)), QFile::encodeName(setup->port(2)));
        bytes.replace("\"sign1\"", "\"sign2\"");
        writeFile(setup->configFile(), bytes);
        apply();
        QVERIFY(!service->sign("sign1"));
        QVERIFY(service->sign("sign0")->writing);
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("sign0 : « b » écrit et vérifié"), kSignWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("sign2 : « a » écrit et vérifié"), kSignWaitMs);
        QVERIFY(ServiceSetup::holds(kept, "b"));
        QVERIFY(ServiceSetup::holds(added, "a"));
        QCOMPARE(logLines->count("interrompue"), 0);
        QCOMPARE(logLines->count("sign0 : en ligne"), 1);
        QCOMPARE(service->statusLine(), QString("2 enseignes, 2 en ligne, aucun changement prévu"));
    }

    // A notification: played at once as the test message, nothing written; a newer one replaces
    // it; at its end the playlist starts again.
    void notificationThenPlaylist() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"a"});
        start();
        QTRY_COMPARE_WITH_TIMEOUT(service->sign("sign0")->holding, QString("a"), kSignWaitMs);
        QCOMPARE(service->notify("nowhere", {"x"}), QString("enseigne inconnue : nowhere"));
        QCOMPARE(service->notify("sign0", {""}), QString("le texte est vide"));
        const int restarts = sign.restartCount();
        QVERIFY(service->notify("sign0", {"Premier", 30}).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(sign.message().text, QByteArray("Premier"), kSignWaitMs);
        QElapsedTimer shown;
        QVERIFY(service->notify("sign0", {"Ouvert", 2}).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(sign.message().text, QByteArray("Ouvert"), kSignWaitMs);
        shown.start();
        QCOMPARE(service->sign("sign0")->notification, QString("Ouvert"));
        QCOMPARE(sign.restartCount(), restarts);
        QTRY_COMPARE_WITH_TIMEOUT(sign.restartCount(), restarts + 1, kSignWaitMs);
        QVERIFY2(shown.elapsed() >= 1500, qPrintable(QString::number(shown.elapsed())));
        QVERIFY(service->sign("sign0")->notification.isEmpty());
        QCOMPARE(countStartingWith(sign.frames(), "W"), 0);
        QCOMPARE(logLines->count("notification « Ouvert » pour 2 s"), 1);
    }

    // Commands: a configured playlist written now in place of the schedule's, until the schedule's
    // next change takes over again; a document of its own; the clock and the restart, each with its
    // job; the refusals with their reasons.
    void commandsAndTheirJobs() {
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        QDateTime instant;
        setup->writeConfig({"a"}, {ServiceSetup::ruleFrom(clockIn(8, &instant), "b")});
        start();
        QTRY_COMPARE_WITH_TIMEOUT(service->sign("sign0")->holding, QString("a"), kSignWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!service->sign("sign0")->writing, kSignWaitMs);

        using R = Service::Refusal;
        QCOMPARE(service->writePlaylist("nowhere", "c").refusal, R::UnknownSign);
        QCOMPARE(service->writePlaylist("sign0", "zzz").refusal, R::UnknownPlaylist);
        QCOMPARE(service->setClock("nowhere").refusal, R::UnknownSign);

        QSignalSpy jobs(service.get(), &Service::jobChanged);
        const Service::Accepted c = service->writePlaylist("sign0", "c");
        QVERIFY2(c.ok(), qPrintable(c.error));
        QCOMPARE(service->job(c.job)->state, borv::service::Job::State::Running);
        QTRY_VERIFY_WITH_TIMEOUT(service->sign("sign0")->writing, kSignWaitMs);
        // The sign is being written: a second write waits for none, it is refused.
        QCOMPARE(service->writePlaylist("sign0", "a").refusal, R::Busy);
        QTRY_COMPARE_WITH_TIMEOUT(service->job(c.job)->state, borv::service::Job::State::Done, kSignWaitMs);
        QVERIFY(ServiceSetup::holds(sign, "c"));
        auto state = service->sign("sign0");
        QCOMPARE(state->holding, QString("c"));
        QVERIFY(state->manual);
        QCOMPARE(state->manualUntil, instant.toUTC());
        QCOMPARE(service->playlistHeld("sign0")->messages.value(0).row.text, ServiceSetup::textOf("c"));

        // A document of its own, under the name given.
        const borv::PlaylistResult own = borv::playlistFromJson(playlistJson("Ouvert dimanche"));
        QVERIFY(own.ok());
        const Service::Accepted doc = service->writePlaylist("sign0", own.playlist, "api");
        QVERIFY2(doc.ok(), qPrintable(doc.error));
        QTRY_COMPARE_WITH_TIMEOUT(service->job(doc.job)->state, borv::service::Job::State::Done, kSignWaitMs);
        QCOMPARE(sign.eeprom().left(imageOf("Ouvert dimanche").size()), imageOf("Ouvert dimanche"));
        QCOMPARE(service->sign("sign0")->holding, QString("api"));

        const int clocks = countStartingWith(sign.frames(), "h");
        const int restarts = sign.restartCount();
        const Service::Accepted clock = service->setClock("sign0");
        const Service::Accepted restart = service->restart("sign0");
        QVERIFY(clock.ok() && restart.ok());
        QTRY_COMPARE_WITH_TIMEOUT(service->job(clock.job)->state, borv::service::Job::State::Done,
                                  kSignWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(service->job(restart.job)->state, borv::service::Job::State::Done,
                                  kSignWaitMs);
        QCOMPARE(countStartingWith(sign.frames(), "h"), clocks + 1);
        QCOMPARE(sign.restartCount(), restarts + 1);
        QVERIFY(jobs.count() >= 4);

        // The schedule's change takes over again.
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("« b » écrit et vérifié"), kSignWaitMs + 8000);
        state = service->sign("sign0");
        QVERIFY(!state->manual);
        QCOMPARE(state->holding, QString("b"));

        // A sign that does not answer refuses commands at once.
        sign.hangUp();
        QTRY_VERIFY_WITH_TIMEOUT(!online(0), kSignWaitMs);
        QCOMPARE(service->writePlaylist("sign0", "a").refusal, R::Offline);
        QCOMPARE(service->restart("sign0").refusal, R::Offline);
    }

    // A write that fails (the sign stops answering in the middle) is said with its reason and tried
    // again once the sign answers; both count as writes of the day, past the warning's figure.
    void failedWriteIsTriedAgain() {
        dailyWriteWarning = 1;
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        setup->writeConfig({"b"});
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.clearFrames();
        start();
        // The service runs on this thread: waited for with its events.
        QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(sign.frames(), "W") >= 10, kSignWaitMs);
        sign.setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("l'écriture de « b » a échoué"), 60000);
        QVERIFY(!service->sign("sign0")->lastWrite.ok);
        QVERIFY(!service->sign("sign0")->lastWrite.error.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("nouvel essai dans 1 s"), kSignWaitMs);
        sign.setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(logLines->count("« b » écrit et vérifié"), 60000);
        QVERIFY(ServiceSetup::holds(sign, "b"));
        QCOMPARE(service->sign("sign0")->writesToday, 2);
        QCOMPARE(logLines->count("sign0 : 2 écritures aujourd'hui, plus de 1"), 1);
        QVERIFY(readAll(setup->recordFile("sign0"))
                    .contains(QString("\"%1\": 2").arg(QDate::currentDate().toString(Qt::ISODate)).toUtf8()));
    }

    // The end: a write in flight stops after its block, signs that never answer do not hold it
    // back, the record says the write is to be done again; stopped() within 2 s.
    void stopWithinItsTime() {
        signsim::SignEmulator& writing = setup->addSign();
        for (int i = 0; i < 3; ++i)
            setup->addSign().setSilent(true);
        setup->writeConfig({"b", "a", "a", "a"});
        start();
        QTRY_VERIFY_WITH_TIMEOUT(countStartingWith(writing.frames(), "W") >= 5, kSignWaitMs);
        QVERIFY(service->sign("sign0")->writing);
        QSignalSpy stopped(service.get(), &Service::stopped);
        QElapsedTimer clock;
        clock.start();
        service->stop();
        QVERIFY(stopped.wait(2000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        service.reset();
        const QByteArray record = readAll(setup->recordFile("sign0"));
        QVERIFY2(record.contains("\"incomplete\": true") && record.contains("\"playlist\": \"b\""),
                 record.constData());
        QCOMPARE(logLines->count("écriture de « b » interrompue"), 1);
    }
};

QTEST_GUILESS_MAIN(ServiceTest)
#include "tst_service.moc"
