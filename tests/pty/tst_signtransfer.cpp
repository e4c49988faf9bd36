// The core transfer over the real port layer on a pseudo-terminal, the emulated sign at the other
// end: progress on the sign and to the caller, the end sequences, cancelling between blocks, the
// read-back check against a sign whose memory changes under it, the checked read over a line that
// changes data, and blocks that fail their tries.
#include "core/base/seams.h"
#include "core/sign/signtransfer.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "signemulator.h"
#include "signframes.h"
#include "testsign.h"

#include <atomic>
#include <csignal>
#include <QTest>

using Pass = borv::SignTransfer::Pass;
using Status = borv::SignTransfer::Status;

Q_DECLARE_METATYPE(borv::SignTransfer::Pass)
Q_DECLARE_METATYPE(borv::SignTransfer::Status)

namespace {

// After a write: the end text, the reset text, the reset (sent twice), then the clock.
QList<QByteArray> writeEnding(const QByteArray& clockFrame) {
    return shownFrames("PC=> Termine") + shownFrames("** RESET **") +
           QList<QByteArray>{"Z\n", "Z\n", clockFrame};
}

// The frames after the last one starting with `letter`.
QList<QByteArray> framesAfterLast(const QList<QByteArray>& frames, char letter) {
    qsizetype last = -1;
    for (qsizetype i = 0; i < frames.size(); ++i)
        if (frames[i].startsWith(letter)) last = i;
    return frames.mid(last + 1);
}

QByteArray blockPrefix(char letter, quint32 address) {
    return letter + QByteArray::number(address, 16).toUpper().rightJustified(4, '0');
}

// Every byte differs from its neighbours, so that a block in the wrong place shows.
borv::EepromImage patternImage() {
    borv::EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = quint8(i * 7 + (i >> 8) + 1);
    return image;
}

QByteArray bytesOf(const borv::EepromImage& image, quint32 length) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), length);
}

std::atomic<bool> signalled{false};
extern "C" void onSignal(int) {
    signalled.store(true);
}

} // namespace

class SignTransferTest : public QObject {
    Q_OBJECT

    signsim::SignEmulator sign;
    borv::ComPort port;
    std::unique_ptr<borv::SignLink> link;
    QList<int> pauses;

    struct Step {
        Pass pass;
        int percent;
        QByteArray text;
    };
    QList<Step> steps;
    QList<quint32> blocksDone;
    QList<borv::SignTransfer::Phase> phases;

    borv::SignTransfer makeTransfer(int type) {
        borv::SignTransfer t(*link, type);
        t.onStep([this](Pass p, int percent, const QByteArray& text) { steps.append({p, percent, text}); });
        t.onBlock([this](Pass, quint32 done, quint32) { blocksDone << done; });
        return t;
    }
    borv::SignTransfer::PhaseFn recordPhases() {
        return [this](borv::SignTransfer::Phase p) { phases << p; };
    }
    QList<int> longPauses() const {
        QList<int> result;
        for (int ms : pauses)
            if (ms >= 100) result << ms;
        return result;
    }

private slots:
    void initTestCase() {
        QVERIFY(sign.openPty());
        QVERIFY(sign.start());
        // Shortened; the long ones last until the emulator has taken the frames without a reply (Z).
        borv::setPauseFunction([this](int ms) {
            pauses << ms;
            pauseForSign(sign, ms);
        });
        // No test here lets a reply time out: on a loaded machine a slow one must not turn into a
        // second try.
        QCOMPARE(port.openPort(sign.devicePath().constData(), 115200, true, 2000), 1);
        link = std::make_unique<borv::SignLink>(&port);
    }

    void cleanupTestCase() {
        link.reset();
        port.closePort();
        borv::setPauseFunction({});
    }

    void init() {
        // The last test's frames are all in before they are forgotten.
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        sign.setFrameLogger({});
        sign.setSilent(false);
        sign.setEeprom(0, QByteArray(signsim::SignEmulator::eepromSize, char(0xFF)));
        sign.clearFrames();
        pauses.clear();
        steps.clear();
        blocksDone.clear();
        phases.clear();
        signalled = false;
    }

    void writeShowsProgressThenResetsTheSign_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("percents");
        QTest::addColumn<QByteArray>("firstText");
        QTest::addColumn<QByteArray>("lastText");
        QTest::newRow("24C64") << 0 << QList<int>{0, 12, 25, 37, 50, 62, 75, 87}
                               << QByteArray("PC=> 0Ko/ 8Ko") << QByteArray("PC=> 7Ko/ 8Ko");
        QTest::newRow("24C256") << 2 << QList<int>() << QByteArray("PC=> 0Ko/31Ko")
                                << QByteArray("PC=>31Ko/31Ko");
    }
    void writeShowsProgressThenResetsTheSign() {
        QFETCH(int, type);
        QFETCH(QList<int>, percents);
        QFETCH(QByteArray, firstText);
        QFETCH(QByteArray, lastText);
        const borv::EepromImage image = patternImage();
        borv::SignTransfer transfer = makeTransfer(type);
        const quint32 capacity = transfer.capacity();

        const borv::SignTransfer::Result result = transfer.upload(image, recordPhases());
        QVERIFY(result.ok());
        QCOMPARE(sign.eeprom().left(capacity), bytesOf(image, capacity));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        QCOMPARE(countStartingWith(frames, "W"), int(capacity / 32));
        QCOMPARE(frames.mid(0, 9),
                 shownFrames("PC=>") + shownFrames(firstText) + QList<QByteArray>{frames[8]});
        QVERIFY(frames[8].startsWith("W0000"));

        QCOMPARE(steps.size(), int((capacity + 1023) / 1024));
        QCOMPARE(steps.last().text, lastText);
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(steps[i].pass, Pass::Write);
            QCOMPARE(steps[i].percent, int(quint32(i) * 1024 * 100 / capacity));
        }
        if (!percents.isEmpty()) {
            QList<int> got;
            for (const Step& s : steps)
                got << s.percent;
            QCOMPARE(got, percents);
        }
        QCOMPARE(blocksDone.size(), int(capacity / 32));
        QCOMPARE(blocksDone.first(), 32u);
        QCOMPARE(blocksDone.last(), capacity);

        // After the last block: the end text, the reset text, the reset, the clock.
        QCOMPARE(framesAfterLast(frames, 'W'), writeEnding(frames.last()));
        QVERIFY(frames.last().startsWith('h'));
        QCOMPARE(longPauses(), QList<int>({700, 700, 1100, 1000}));
        QCOMPARE(phases, QList<borv::SignTransfer::Phase>({borv::SignTransfer::Phase::Finishing}));
        QCOMPARE(sign.resetCount() > 0, true);
    }

    void readFillsTheImageThenRestartsThePlaylist() {
        const borv::EepromImage pattern = patternImage();
        sign.setEeprom(0, bytesOf(pattern, signsim::SignEmulator::eepromSize));
        borv::EepromImage image;
        image.fill(0xAA);
        borv::SignTransfer transfer = makeTransfer(1);

        QVERIFY(transfer.download(image, recordPhases()).ok());
        QCOMPARE(bytesOf(image, 16384), bytesOf(pattern, 16384));
        // Beyond the capacity nothing is read.
        QCOMPARE(image[16384], quint8(0xAA));
        QCOMPARE(image.back(), quint8(0xAA));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        QCOMPARE(countStartingWith(frames, "R"), 512);
        QCOMPARE(frames[frames.size() - 1 - framesAfterLast(frames, 'R').size()], QByteArray("R3FE0\n"));
        QCOMPARE(framesAfterLast(frames, 'R'), shownFrames("PC<= Termine") + QList<QByteArray>{"C00\n"});
        QCOMPARE(shownTexts(frames).first(), QString("PC<="));
        QCOMPARE(longPauses(), QList<int>({500}));
        QCOMPARE(steps.last().text, QByteArray("PC<=15Ko/16Ko"));
        QCOMPARE(steps.last().pass, Pass::Read);
    }

    // The editor lets pending events run between the pause and the restart.
    void afterPauseRunsBeforeTheRestart() {
        borv::SignTransfer transfer = makeTransfer(0);
        int pausesThen = -1, framesThen = -1;
        transfer.restartAfterRead([&] {
            pausesThen = int(pauses.size());
            framesThen = sign.frameCount();
        });
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        QCOMPARE(pausesThen, 1);
        QCOMPARE(sign.frames(), QList<QByteArray>({"C00\n"}));
        QCOMPARE(sign.frameCount(), framesThen + 1);
    }

    void cancelStopsBetweenBlocks_data() {
        QTest::addColumn<Pass>("pass");
        QTest::addColumn<int>("afterBlocks");
        QTest::addColumn<bool>("checked"); // verify on
        QTest::newRow("write, after 40 blocks") << Pass::Write << 40 << false;
        QTest::newRow("write, before the first") << Pass::Write << 0 << false;
        QTest::newRow("read, after 40 blocks") << Pass::Read << 40 << false;
        QTest::newRow("checked read, after 40 blocks") << Pass::Read << 40 << true;
        QTest::newRow("read-back, after 40 blocks") << Pass::Verify << 40 << true;
    }
    void cancelStopsBetweenBlocks() {
        QFETCH(Pass, pass);
        QFETCH(int, afterBlocks);
        QFETCH(bool, checked);
        // What borvctl does on Ctrl+C: a signal handler sets the flag.
        struct sigaction action {
        }, old{};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        QCOMPARE(sigaction(SIGUSR1, &action, &old), 0);
        const auto restore = qScopeGuard([&] { sigaction(SIGUSR1, &old, nullptr); });

        const borv::EepromImage image = patternImage();
        if (pass == Pass::Verify) sign.setEeprom(0, bytesOf(image, signsim::SignEmulator::eepromSize));
        borv::SignTransfer transfer = makeTransfer(0);
        transfer.setCancelFlag(&signalled);
        transfer.setVerify(checked);
        transfer.onBlock([&](Pass p, quint32 done, quint32) {
            if (p == pass && done == quint32(afterBlocks) * 32) std::raise(SIGUSR1);
        });
        if (afterBlocks == 0) std::raise(SIGUSR1);

        borv::EepromImage read{};
        const borv::SignTransfer::Result result = pass == Pass::Read ? transfer.download(read, recordPhases())
                                                                     : transfer.upload(image, recordPhases());
        QCOMPARE(result.status, Status::Cancelled);
        QCOMPARE(result.address, quint32(afterBlocks) * 32);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        const char letter = pass == Pass::Write ? 'W' : 'R';
        // A checked read takes two copies of each block over a clean line.
        QCOMPARE(countStartingWith(frames, QByteArray(1, letter)),
                 pass == Pass::Read && checked ? 2 * afterBlocks : afterBlocks);
        QVERIFY(!phases.contains(borv::SignTransfer::Phase::Finishing));
        if (pass == Pass::Read) {
            // At once: nothing more goes to the sign.
            QCOMPARE(framesAfterLast(frames, 'R'), QList<QByteArray>());
        } else {
            // No reset of a sign that holds half a playlist, and no progress text left on it.
            QCOMPARE(countStartingWith(frames, "Z"), 0);
            QCOMPARE(shownTexts(frames).last(), QString("PC=> Err !!"));
        }
    }

    void verifyNamesTheFirstDifference_data() {
        QTest::addColumn<int>("address");
        QTest::newRow("first byte") << 0;
        QTest::newRow("inside a block") << 0x1234;
        QTest::newRow("last byte") << 8191;
    }
    void verifyNamesTheFirstDifference() {
        QFETCH(int, address);
        const borv::EepromImage image = patternImage();
        const quint8 changed = quint8(~image[address]);
        // The sign's memory loses a byte after the write, before it is read back (a worn cell); a
        // later byte changed too must not be the one named.
        sign.setFrameLogger([&](const QByteArray& frame, const QByteArray&) {
            if (frame.startsWith("TVerif 0/")) {
                sign.setEeprom(address, QByteArray(1, char(changed)));
                if (address + 5 < 8192) sign.setEeprom(address + 5, QByteArray(1, char(~image[address + 5])));
            }
        });
        borv::SignTransfer transfer = makeTransfer(0);
        transfer.setVerify(true);

        const borv::SignTransfer::Result result = transfer.upload(image, recordPhases());
        QCOMPARE(result.status, Status::Different);
        QCOMPARE(result.address, quint32(address));
        QCOMPARE(result.expected, image[address]);
        QCOMPARE(result.found, changed);
        QCOMPARE(phases, QList<borv::SignTransfer::Phase>({borv::SignTransfer::Phase::Verifying}));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        QCOMPARE(countStartingWith(frames, "W"), 256);
        // Read back up to the block that differs, then the error text; no reset, no clock.
        QCOMPARE(countStartingWith(frames, "R"), address / 32 + 1);
        QCOMPARE(framesAfterLast(frames, 'R'), shownFrames("PC=> Err !!"));
        QCOMPARE(countStartingWith(frames, "h"), 0);
        QCOMPARE(shownTexts(frames).value(9), QString("Verif 0/ 8Ko")); // after "PC=>" and 8 progress texts
        QCOMPARE(steps.last().pass, Pass::Verify);
    }

    void verifiedWriteEndsAsAWrite() {
        const borv::EepromImage image = patternImage();
        borv::SignTransfer transfer = makeTransfer(0);
        transfer.setVerify(true);
        QVERIFY(transfer.upload(image, recordPhases()).ok());
        QCOMPARE(phases, QList<borv::SignTransfer::Phase>(
                             {borv::SignTransfer::Phase::Verifying, borv::SignTransfer::Phase::Finishing}));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        QCOMPARE(countStartingWith(frames, "R"), 256);
        QCOMPARE(framesAfterLast(frames, 'R'), writeEnding(frames.last()));
        QCOMPARE(blocksDone.size(), 512);
    }

    // A reply's check number covers the request, not the data: a line that changes a digit now
    // and then hands in a wrong block that passes. A checked read takes a block once two copies
    // agree; copies that never agree fail the block within its tries.
    void checkedReadTakesCopiesThatAgree_data() {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<int>("flipEvery");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("reads"); // R frames; -1: more than two a block
        QTest::newRow("plain read, every 5th changed") << false << 5 << Status::Done << 256;
        QTest::newRow("checked, clean line") << true << 0 << Status::Done << 512;
        QTest::newRow("checked, every 5th changed") << true << 5 << Status::Done << -1;
        QTest::newRow("checked, every 2nd changed") << true << 2 << Status::Done << -1;
        QTest::newRow("checked, every one changed")
            << true << 1 << Status::BlockFailed << borv::SignTransfer::kTries;
    }
    void checkedReadTakesCopiesThatAgree() {
        QFETCH(bool, verify);
        QFETCH(int, flipEvery);
        QFETCH(Status, status);
        QFETCH(int, reads);
        const borv::EepromImage pattern = patternImage();
        sign.setEeprom(0, bytesOf(pattern, signsim::SignEmulator::eepromSize));
        sign.setReadFlips(flipEvery);
        const auto clean = qScopeGuard([this] { sign.setReadFlips(0); });
        borv::SignTransfer transfer = makeTransfer(0);
        transfer.setVerify(verify);
        borv::EepromImage image{};

        const borv::SignTransfer::Result result = transfer.download(image, recordPhases());
        QCOMPARE(result.status, status);
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        if (reads >= 0)
            QCOMPARE(countStartingWith(frames, "R"), reads);
        else
            QVERIFY(countStartingWith(frames, "R") > 512);
        if (status == Status::BlockFailed) {
            QCOMPARE(result.address, 0u);
            QCOMPARE(framesAfterLast(frames, 'R'), shownFrames("PC<= Err !!"));
            return;
        }
        if (verify)
            QCOMPARE(bytesOf(image, 8192), bytesOf(pattern, 8192));
        else
            QVERIFY(bytesOf(image, 8192) != bytesOf(pattern, 8192)); // the fault the check is for
        QCOMPARE(blocksDone.size(), 256);
        QCOMPARE(framesAfterLast(frames, 'R'), shownFrames("PC<= Termine") + QList<QByteArray>{"C00\n"});
    }

    // Every try of the block at `address` gets a reply whose check number is spoilt.
    void blockFailsItsTries_data() {
        QTest::addColumn<Pass>("pass");
        QTest::addColumn<int>("address");
        QTest::newRow("write at 2048") << Pass::Write << 2048;
        QTest::newRow("read-back at 4096") << Pass::Verify << 4096;
        QTest::newRow("read at 32") << Pass::Read << 32;
    }
    void blockFailsItsTries() {
        QFETCH(Pass, pass);
        QFETCH(int, address);
        const char letter = pass == Pass::Write ? 'W' : 'R';
        const QByteArray before = blockPrefix(letter, quint32(address) - 32);
        sign.setFrameLogger([&](const QByteArray& frame, const QByteArray&) {
            if (!frame.startsWith(before)) return;
            // Next come the progress text (4 frames) at a kilobyte, then the block's tries.
            const int first = sign.frameCount() + (address % 1024 == 0 ? 4 : 0);
            for (int k = 0; k < borv::SignTransfer::kTries; ++k)
                sign.corruptReplyByte(first + k, letter == 'W' ? 0 : 66, 'x');
        });
        const borv::EepromImage image = patternImage();
        sign.setEeprom(0, bytesOf(image, signsim::SignEmulator::eepromSize));
        borv::SignTransfer transfer = makeTransfer(0);
        transfer.setVerify(pass == Pass::Verify);
        borv::EepromImage read{};
        const borv::SignTransfer::Result result = pass == Pass::Read ? transfer.download(read, recordPhases())
                                                                     : transfer.upload(image, recordPhases());
        QCOMPARE(result.status, Status::BlockFailed);
        QCOMPARE(result.address, quint32(address));
        QVERIFY(!phases.contains(borv::SignTransfer::Phase::Finishing));
        QVERIFY(sign.waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign.frames();
        QCOMPARE(countStartingWith(frames, blockPrefix(letter, quint32(address))),
                 borv::SignTransfer::kTries);
        QCOMPARE(countStartingWith(frames, "Z"), 0);
        QCOMPARE(countStartingWith(frames, "C"), 0);
        QCOMPARE(framesAfterLast(frames, letter),
                 shownFrames(pass == Pass::Read ? "PC<= Err !!" : "PC=> Err !!"));
        if (pass == Pass::Read) QCOMPARE(bytesOf(read, quint32(address)), bytesOf(image, quint32(address)));
    }
};

QTEST_MAIN(SignTransferTest)
#include "tst_signtransfer.moc"
