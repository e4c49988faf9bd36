// The sign session over the real port layer on a pseudo-terminal, the emulated sign at the other
// end: its rules (the search, the test message, a silent sign), and its worker: commands run in
// the order given, off the caller's thread, their ends come back in order, a transfer is cancelled
// after its block in flight, the session's end waits for the frame in flight and cuts every wait
// short (a silent sign's replies, the pauses, a server that never answers), the port opens on the
// worker, and the line's events come back as signals on this thread.
#include "core/base/seams.h"
#include "core/sign/signsession.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "signemulator.h"
#include "signframes.h"
#include "socketpeer.h"
#include "testsign.h"

#include <atomic>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using Status = borv::SignTransfer::Status;

class SignSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<signsim::SignEmulator> sign;
    std::unique_ptr<borv::SignSession> session;
    // Runs once on the worker at the first pause after this many frames.
    std::mutex hookMutex;
    std::function<void()> hook;
    int hookFrame = 0;

    void setHook(int afterFrames, std::function<void()> fn) {
        std::lock_guard lock(hookMutex);
        hookFrame = sign->frameCount() + afterFrames;
        hook = std::move(fn);
    }

    // Everything sent so far has reached the emulator.
    void settle() { QVERIFY(sign->waitForSentFrames(kSignWaitMs)); }

private slots:
    void initTestCase() {
        borv::setPauseFunction([this](int ms) {
            QThread::msleep(ms >= 100 ? 20 : 0);
            std::function<void()> run;
            {
                std::lock_guard lock(hookMutex);
                if (!hook || sign->frameCount() < hookFrame) return;
                run = std::move(hook);
                hook = {};
            }
            run();
        });
        borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
    }
    void cleanupTestCase() {
        borv::setPauseFunction({});
        borv::setClockSource({});
    }

    // Each test its own line and emulator.
    void init() {
        sign = std::make_unique<signsim::SignEmulator>();
        QVERIFY(sign->openPty());
        QVERIFY(sign->start());
        // No test here is about the time-outs: on a loaded machine a slow reply must not turn into a
        // second try.
        session = std::make_unique<borv::SignSession>();
        QCOMPARE(session->port().openPort(sign->devicePath().constData(), 115200, true, 2000), 1);
    }
    void cleanup() {
        session.reset();
        sign.reset();
    }

    // The search sets the clock with its tries, then reads the temperature and version and sets the
    // clock again; a silent sign gets the search's two tries and nothing more.
    void search_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("answering") << false;
        QTest::newRow("silent") << true;
    }
    void search() {
        QFETCH(bool, silent);
        session->link();
        settle();
        sign->clearFrames();
        sign->setSilent(silent);
        const borv::SignSession::Search found = session->search();
        settle();
        QCOMPARE(found.found, !silent);
        if (silent) {
            QCOMPARE(sign->frames(), QList<QByteArray>({"h090503010104\n", "h090503010104\n"}));
            QVERIFY(!found.info.temperatureRaw && !found.info.version && !found.clockSet);
            return;
        }
        QCOMPARE(sign->frames(), QList<QByteArray>({"h090503010104\n", "c\n", "v\n", "h090503010104\n"}));
        QCOMPARE(found.info.temperatureRaw, std::optional<int>(610));
        QVERIFY(found.info.answered());
        QVERIFY(found.clockSet);
    }

    // The test message: an empty text plays the error text, the speed goes twice.
    void testMessage() {
        session->link();
        settle();
        sign->clearFrames();
        borv::SignSession::TestMessage m;
        m.mode = 'F';
        m.speed = 7;
        m.duration = 20;
        m.font = 1;
        QVERIFY(session->playTest(m));
        QCOMPARE(sign->frames(), QList<QByteArray>({QByteArray("MF\x07\x14\n", 5), "V\x07\n", "F1\n",
                                                    "TErreur Texte Vide\n"}));
        QCOMPARE(sign->message().text, QByteArray("Erreur Texte Vide"));
    }

    // Commands run on the worker, in the order given; their ends come back on this thread, in order;
    // the session is busy from the first to the end of the last, and says so once each way.
    void commandsRunInOrderOffThisThread() {
        QSignalSpy busy(session.get(), &borv::SignSession::busyChanged);
        QList<int> ended;
        std::atomic<bool> offThread{true};
        QThread* here = QThread::currentThread();
        for (int i = 0; i < 5; ++i)
            session->run(
                [&, i](borv::SignSession& s) {
                    if (QThread::currentThread() == here) offThread = false;
                    s.setClock();
                    Q_UNUSED(i);
                },
                [&, i] {
                    QCOMPARE(QThread::currentThread(), here);
                    ended << i;
                });
        QVERIFY(session->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 30000);
        QCOMPARE(ended, QList<int>({0, 1, 2, 3, 4}));
        QVERIFY(offThread);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        QCOMPARE(countStartingWith(sign->frames(), "h"), 5);
    }

    // A command started from the end of another keeps the session busy throughout.
    void chainedCommandStaysBusy() {
        QSignalSpy busy(session.get(), &borv::SignSession::busyChanged);
        bool second = false;
        session->run(
            [](borv::SignSession& s) { s.setClock(); },
            [&] { session->run([](borv::SignSession& s) { s.restartScript(); }, [&] { second = true; }); });
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 30000);
        QVERIFY(second);
        QCOMPARE(busy.size(), 2);
    }

    // cancel() stops a write after its block in flight and the sign shows the failed write; a read
    // stops at once. A cancel belongs to the commands it was asked during: the next ones run.
    void cancelStopsTheTransfer_data() {
        QTest::addColumn<bool>("write");
        QTest::newRow("write") << true;
        QTest::newRow("read") << false;
    }
    void cancelStopsTheTransfer() {
        QFETCH(bool, write);
        session->link();
        settle();
        sign->clearFrames();
        auto image = std::make_shared<borv::EepromImage>();
        auto result = std::make_shared<borv::SignTransfer::Result>();
        setHook(60, [this] { session->cancel(); });
        session->run([=](borv::SignSession& s) {
            borv::SignTransfer t = s.transfer(0);
            *result = write ? t.upload(*image) : t.download(*image);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 30000);
        QCOMPARE(result->status, Status::Cancelled);
        settle();
        const QList<QByteArray> frames = sign->frames();
        const int blocks = countStartingWith(frames, write ? "W" : "R");
        QVERIFY2(blocks > 10 && blocks < 256, qPrintable(QString::number(blocks)));
        QCOMPARE(result->address, quint32(blocks * 32));
        if (write) QCOMPARE(shownTexts(frames).last(), QString("PC=> Err !!"));
        QCOMPARE(sign->resetCount(), 0);

        sign->clearFrames();
        bool restarted = false;
        session->run([&](borv::SignSession& s) { restarted = s.restartScript(); });
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 30000);
        QVERIFY(restarted);
    }

    // The session's end during a write lets the block in flight end: every frame the sign got was
    // whole and answered, and what was queued after it never runs.
    void endWaitsForTheFrameInFlight() {
        session->link();
        settle();
        sign->clearFrames();
        auto image = std::make_shared<borv::EepromImage>();
        std::atomic<bool> inWrite{false}, queuedRan{false};
        setHook(40, [&] { inWrite = true; });
        session->run([=](borv::SignSession& s) { s.transfer(2).upload(*image); });
        session->run([&](borv::SignSession&) { queuedRan = true; });
        QTRY_VERIFY_WITH_TIMEOUT(inWrite.load(), 30000);
        session.reset();
        settle();
        QVERIFY(!queuedRan);
        const QList<QByteArray> frames = sign->frames();
        QVERIFY(countStartingWith(frames, "W") < 1020);
        QCOMPARE(sign->replies().size(), frames.size());
        for (const QByteArray& f : frames)
            QVERIFY2(f.endsWith('\n'), f.constData());
    }

    // Whatever the worker waits for when the session goes, it gives up at once: a quit never waits
    // for a time-out. Each command would take two seconds or more if left to end.
    void endCutsTheWaitsShort_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a search on a silent sign") << "search";
        QTest::newRow("the pauses after a write") << "pauses";
        QTest::newRow("opening a server that never answers") << "open";
        QTest::newRow("a transfer to a silent sign") << "transfer";
    }
    void endCutsTheWaitsShort() {
        QFETCH(QString, what);
        SocketPeer server(0); // takes connections and never says a word: Telnet waits its time-out
        if (what == "search") {
            sign->setSilent(true);
            session->run([](borv::SignSession& s) { s.search(); });
            QTRY_VERIFY_WITH_TIMEOUT(sign->frameCount() >= 2, 10000); // d, then the first h
        } else if (what == "pauses") {
            // The real pauses: an installed pause function is never cut short.
            borv::setPauseFunction({});
            session->run([](borv::SignSession& s) { s.transfer(0).restartAfterWrite(); });
            QTRY_VERIFY_WITH_TIMEOUT(shownTexts(sign->frames()).contains("** RESET **"), 10000);
        } else if (what == "transfer") {
            // The start text's seven tries, then each block's, would wait two seconds apiece.
            session->link();
            settle();
            sign->clearFrames();
            sign->setSilent(true);
            const auto image = std::make_shared<borv::EepromImage>();
            session->run([image](borv::SignSession& s) { s.transfer(0).upload(*image); });
            QTRY_VERIFY_WITH_TIMEOUT(!sign->frames().isEmpty(), 10000);
        } else {
            QVERIFY(server.port() != 0);
            session->startOpen(server.name("rfc2217"));
            QTRY_VERIFY_WITH_TIMEOUT(server.pending(), 10000);
        }
        QVERIFY(session->busy());
        QElapsedTimer clock;
        clock.start();
        session.reset();
        const qint64 took = clock.elapsed();
        initTestCase(); // the test's pause function again
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
        // The device was let go: another session opens it.
        borv::SignSession next;
        QCOMPARE(next.port().openPort(sign->devicePath().constData(), 115200, true, 2000), 1);
    }

    // A port opened on the worker says how it went on this thread; a port that does not open says
    // why in the user's words, and the session holds no port then.
    void openOnTheWorker_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("the emulator's pty") << true;
        QTest::newRow("no such device") << false;
    }
    void openOnTheWorker() {
        QFETCH(bool, exists);
        QSignalSpy opened(session.get(), &borv::SignSession::portOpened);
        QThread* here = QThread::currentThread();
        QThread* reportedOn = nullptr;
        connect(session.get(), &borv::SignSession::portOpened, this,
                [&] { reportedOn = QThread::currentThread(); });
        session->startOpen(exists ? sign->devicePath() : QByteArray("/dev/borvqt-no-such-port"));
        QVERIFY(session->busy());
        QVERIFY(opened.wait(10000));
        QCOMPARE(reportedOn, here);
        const auto opening = opened.at(0).at(0).value<borv::SignSession::Opening>();
        QCOMPARE(opening.opened, exists);
        QCOMPARE(opening.reason.isEmpty(), exists);
        if (!exists)
            QVERIFY2(opening.reason.contains("/dev/borvqt-no-such-port"), qPrintable(opening.reason));
        QTRY_VERIFY(!session->busy());
        QCOMPARE(session->port().isOpen(), exists);
    }

    // The line hangs up during a command: lineHungUp on this thread; the next command finds it back,
    // looks for the sign first (lineReopened with the search), then goes on.
    void lineEventsComeBackAsSignals() {
        // Under a name that comes back with the line, as udev's do.
        QTemporaryDir folder;
        const QByteArray name = QFile::encodeName(folder.filePath("by-id"));
        QVERIFY(sign->setStableLink(name));
        QCOMPARE(session->port().openPort(name.constData(), 115200, true, 2000), 1);
        session->link();
        settle();
        QSignalSpy hungUp(session.get(), &borv::SignSession::lineHungUp);
        QSignalSpy reopened(session.get(), &borv::SignSession::lineReopened);
        sign->hangUp();
        bool set = true;
        session->run([&](borv::SignSession& s) { set = s.setClock(); });
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 30000);
        QVERIFY(!set);
        QCOMPARE(hungUp.size(), 1);
        QVERIFY(sign->openPty());
        sign->clearFrames();
        session->run([&](borv::SignSession& s) { set = s.setClock(); });
        QTRY_VERIFY_WITH_TIMEOUT(!session->busy(), 30000);
        QCOMPARE(reopened.size(), 1);
        QVERIFY(reopened.at(0).at(0).value<borv::SignSession::Search>().found);
        QVERIFY(set);
        settle();
        QCOMPARE(sign->frames().first(), QByteArray("h090503010104\n"));
    }
};

QTEST_GUILESS_MAIN(SignSessionTest)
#include "tst_signsession.moc"
