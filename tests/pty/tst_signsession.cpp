// The sign session over the real port layer on a pseudo-terminal, the emulated sign at the other
// end: its rules (the search, the test message, a silent sign), and its worker: commands run in
// the order given, off the caller's thread, their ends come back in order, a transfer is cancelled
// after its block in flight, and the session's end waits for the command in flight.
#include "core/base/seams.h"
#include "core/sign/signsession.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "signemulator.h"
#include "signframes.h"
#include "testsign.h"

#include <atomic>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using Status = borv::SignTransfer::Status;

class SignSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<signsim::SignEmulator> sign;
    borv::ComPort port;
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
        QCOMPARE(port.openPort(sign->devicePath().constData(), 115200, true, 2000), 1);
        session = std::make_unique<borv::SignSession>(port);
    }
    void cleanup() {
        session.reset();
        port.closePort();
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
};

QTEST_GUILESS_MAIN(SignSessionTest)
#include "tst_signsession.moc"
