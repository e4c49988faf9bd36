// The sign emulator itself: frame cutting, reply lengths and variety, the EEPROM file, the faults,
// the line's exclusive mode after its holder is killed, and the signsim program.

#include "borv/version.h"
#include "core/base/seams.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "otherprogram.h"
#include "pty.h"
#include "signemulator.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using signsim::SignEmulator;

namespace {

const unsigned char* bytesOf(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// An emulator serving a pseudo-terminal with a ComPort open on it.
struct Bench {
    SignEmulator emu;
    borv::ComPort port;
    bool ready = false;
    Bench() { ready = emu.openPty() && emu.start() && port.openForSign(emu.devicePath().constData()) == 1; }
};

QByteArray readReply(borv::ComPort& port, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const unsigned char b = port.readByte();
        if (port.errorCount()) break;
        out += static_cast<char>(b);
    }
    return out;
}

// Whether the line refuses a new opener: EBUSY for anyone but root; root is let through, so it
// asks the kernel.
bool exclusive(const QByteArray& device) {
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;
    int on = 0;
    const bool set = ::ioctl(fd, TIOCGEXCL, &on) == 0 && on;
    ::close(fd);
    return set;
}

} // namespace

class TstSignSim : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cutsFramesByLetter();
    void resynchronisesAfterLostBytes();
    void repliesVaryButAgree();
    void eepromFileSurvivesRestart();
    void stopAfterAndSilent();
    void pacedReplies();
    void pacedReplyInBunches_data();
    void pacedReplyInBunches();
    void servesAgainAfterReconnect();
    void servesADevice();
    void exclusiveModeGoesWithItsHolder();
    void repliesNobodyReadAreGone();
    void waitsForFramesByCondition();
    void historyIsBounded();
    void waitsForEverythingSent();
    void program();

private:
    QList<int> pauses;
};

void TstSignSim::init() {
    borv::setPauseFunction([this](int ms) { pauses.append(ms); });
}

void TstSignSim::cleanup() {
    borv::setPauseFunction({});
}

void TstSignSim::cutsFramesByLetter() {
    Bench b;
    QVERIFY(b.ready);
    // One write holding every command; M and V carry 0x0A as parameters.
    const QList<QByteArray> frames = {"MD\n\n\n", "V\n\n",      "F1\n", "Tabc\n", "h090503010104\n",
                                      "R0000\n",  "c\n",        "v\n",  "d\n",    "C00\n",
                                      "Z\n",      "W00001122\n"};
    const QList<int> replyLengths = {7, 20, 11, 7, 19, 71, 11, 11, 0, 7, 0, 9};
    const QByteArray all = frames.join();
    b.port.purge();
    QCOMPARE(b.port.writeBytes(bytesOf(all), static_cast<quint8>(all.size())), all.size());
    int total = 0;
    for (int n : replyLengths)
        total += n;
    QCOMPARE(readReply(b.port, total).size(), total);
    QCOMPARE(b.emu.frames(), frames);
    QList<int> lengths;
    for (const auto& r : b.emu.replies())
        lengths << static_cast<int>(r.size());
    QList<int> answered = replyLengths;
    answered.removeAll(0);
    QCOMPARE(lengths, answered);
    QCOMPARE(b.emu.eeprom().left(2), QByteArray("\x11\x22"));
    QCOMPARE(b.emu.resetCount(), 1);
    QCOMPARE(b.emu.restartCount(), 1);
}

// However long the line runs, the emulator keeps the latest frames and replies only.
void TstSignSim::historyIsBounded() {
    Bench b;
    QVERIFY(b.ready);
    // Restarts first, then more start-up frames than the history holds; neither has a reply.
    const int restarts = 1000;
    const int starts = SignEmulator::kHistoryFrames + 10;
    const auto sendAll = [&](const QByteArray& frame, int count) {
        const int perWrite = 254 / int(frame.size());
        for (int sent = 0; sent < count; sent += perWrite) {
            const QByteArray chunk = frame.repeated(std::min(perWrite, count - sent));
            if (b.port.writeBytes(bytesOf(chunk), quint8(chunk.size())) != chunk.size()) return false;
        }
        return true;
    };
    QVERIFY(sendAll("Z\n", restarts));
    QVERIFY(sendAll("d\n", starts));
    QVERIFY(b.emu.waitForSentFrames(60000));
    QCOMPARE(b.emu.frameCount(), restarts + starts);
    const QList<QByteArray> frames = b.emu.frames();
    QCOMPARE(frames.size(), SignEmulator::kHistoryFrames);
    QCOMPARE(frames.count("d\n"), SignEmulator::kHistoryFrames); // the restarts, oldest, are gone
}

void TstSignSim::resynchronisesAfterLostBytes() {
    Bench b;
    QVERIFY(b.ready);
    // A start-up frame whose line feed a purge discarded, then a whole command.
    const QByteArray bytes = "dc\n";
    QCOMPARE(b.port.writeBytes(bytesOf(bytes), 3), 3);
    QCOMPARE(readReply(b.port, 11).size(), 11);
    QCOMPARE(b.emu.frames(), QList<QByteArray>{"c\n"});
}

void TstSignSim::repliesVaryButAgree() {
    Bench b;
    QVERIFY(b.ready);
    borv::SignLink link(&b.port);
    QVERIFY(b.emu.waitForFrames(1, 2000));
    b.emu.clearFrames();
    for (int i = 0; i < 16; ++i)
        QVERIFY(link.restartScript());
    const auto replies = b.emu.replies();
    QCOMPARE(replies.size(), 16);
    QSet<QByteArray> distinct(replies.begin(), replies.end());
    QVERIFY(distinct.size() >= 4);
    bool lower = false, upper = false, padded = false;
    for (const auto& r : replies) {
        QCOMPARE(r.size(), 7);
        QVERIFY(borv::signreply::checkReply(bytesOf(r), 7, 0, 0xA3));
        lower |= r.contains("a3");
        upper |= r.contains("A3");
        padded |= r.startsWith(' ') || r.startsWith('\t') || r.startsWith('0');
    }
    QVERIFY(lower && upper && padded);
}

void TstSignSim::eepromFileSurvivesRestart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("eeprom.bin");
    const QByteArray data = QByteArray("playlist").leftJustified(32, '.');
    {
        Bench b;
        QVERIFY(b.emu.setEepromFile(file));
        QVERIFY(b.ready);
        borv::SignLink link(&b.port);
        QVERIFY(link.writeBlock(32700, bytesOf(data), 32));
    }
    QCOMPARE(QFileInfo(file).size(), SignEmulator::eepromSize);
    Bench b;
    QVERIFY(b.emu.setEepromFile(file));
    QVERIFY(b.ready);
    borv::SignLink link(&b.port);
    unsigned char buf[32] = {};
    QVERIFY(link.readBlock(32700, buf));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), data);
}

void TstSignSim::stopAfterAndSilent() {
    Bench b;
    QVERIFY(b.ready);
    borv::SignLink link(&b.port);
    QVERIFY(b.emu.waitForFrames(1, 2000));
    b.emu.setStopAfter(b.emu.frameCount() + 1);
    QVERIFY(link.restartScript());
    QVERIFY(!link.restartScript());
    b.emu.setStopAfter(-1);
    QVERIFY(link.restartScript());
    b.emu.setSilent(true);
    QVERIFY(!link.restartScript());
    QCOMPARE(b.emu.frames().size(), 5); // silent, yet every frame is recorded
}

void TstSignSim::pacedReplies() {
    Bench b;
    QVERIFY(b.ready);
    borv::SignLink link(&b.port);
    b.emu.setPaced(true);
    unsigned char buf[32];
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 4; ++i)
        QVERIFY(link.readBlock(static_cast<quint16>(32 * i), buf));
    // 4 replies of 71 bytes at 11,520 bytes a second take at least 24 ms.
    QVERIFY2(t.elapsed() >= 20 && t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
}

// Paced, a reply reaches the line as an adapter hands it on: a few bunches, never a byte before
// its wire time; a split still makes its pieces and gaps.
void TstSignSim::pacedReplyInBunches_data() {
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("mostReads"); // at most this many reads bring the 71 bytes
    QTest::addColumn<int>("leastMs");   // the reply takes at least this long beyond its wire time
    QTest::newRow("whole") << 0 << 0 << 8 << 0;
    QTest::newRow("pieces of 20, 30 ms apart") << 20 << 30 << 12 << 90;
}

void TstSignSim::pacedReplyInBunches() {
    QFETCH(int, pieceBytes);
    QFETCH(int, gapMs);
    QFETCH(int, mostReads);
    QFETCH(int, leastMs);
    SignEmulator emu;
    QVERIFY(emu.openPty());
    QVERIFY(emu.start());
    emu.setPaced(true);
    emu.setSplit(pieceBytes, gapMs);
    const QByteArray data(32, '\x5A');
    emu.setEeprom(0x20, data);
    const int fd = ::open(emu.devicePath().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto closed = qScopeGuard([fd] { ::close(fd); });
    termios t{};
    QVERIFY(::tcgetattr(fd, &t) == 0);
    ::cfmakeraw(&t);
    QVERIFY(::tcsetattr(fd, TCSANOW, &t) == 0);
    const auto byteNs = std::chrono::nanoseconds(1000000000 / SignEmulator::wireBytesPerSecond);
    const auto start = std::chrono::steady_clock::now();
    QCOMPARE(::write(fd, "R0020\n", 6), ssize_t(6));
    QByteArray reply;
    int reads = 0;
    while (reply.size() < 71) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        char buf[128];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) continue;
        reply.append(buf, n);
        ++reads;
        // None came before its ten bits had passed.
        const auto since = std::chrono::steady_clock::now() - start;
        QVERIFY2(since >= byteNs * reply.size(), qPrintable(QString::number(reply.size())));
    }
    QCOMPARE(reply.size(), 71);
    QCOMPARE(QByteArray::fromHex(reply.mid(2, 64)), data);
    QVERIFY2(reads <= mostReads, qPrintable(QString::number(reads)));
    const auto took = std::chrono::steady_clock::now() - start;
    QVERIFY(took >= byteNs * 71 + std::chrono::milliseconds(leastMs));
}

void TstSignSim::servesAgainAfterReconnect() {
    SignEmulator emu;
    QVERIFY(emu.openPty());
    QVERIFY(emu.start());
    for (int round = 0; round < 2; ++round) {
        borv::ComPort port;
        QCOMPARE(port.openForSign(emu.devicePath().constData()), 1);
        borv::SignLink link(&port);
        QVERIFY(link.restartScript());
    }
    QCOMPARE(emu.restartCount(), 2);
}

void TstSignSim::servesADevice() {
    // The emulator on a device node (here a pseudo-terminal's slave), the test on the other end.
    auto line = signsim::Pty::create();
    QVERIFY(line);
    SignEmulator emu;
    QVERIFY(emu.openDevice(line->slavePath()));
    QVERIFY(emu.start());
    borv::ComPort intruder;
    QCOMPARE(intruder.openForSign(line->slavePath().constData()), -1);
    QCOMPARE(line->write("C00\n"), 4);
    const QByteArray reply = line->read(7, 2000);
    QCOMPARE(reply.size(), 7);
    QVERIFY(borv::signreply::checkReply(bytesOf(reply), 7, 0, 0xA3));
    QCOMPARE(emu.restartCount(), 1);
}

// A program killed while it holds the line never closes it, and the kernel keeps the exclusive
// mode it set: the next program would be told the line is in use although nothing holds it.
void TstSignSim::exclusiveModeGoesWithItsHolder() {
    SignEmulator emu;
    QVERIFY(emu.openPty() && emu.start());
    const QByteArray device = emu.devicePath();
    OtherProgram holder(device, OtherProgram::LikeUs, QString());
    QVERIFY(holder.started);
    QVERIFY(exclusive(device));
    QCOMPARE(::kill(holder.pid, SIGKILL), 0);
    holder.end();

    // Asked without opening the line: an open to ask would be a peer of its own, and the emulator,
    // taking in its close after ours below, would clear the exclusive mode our port has just set.
    QTRY_VERIFY_WITH_TIMEOUT(!emu.isLineExclusive(), 5000);
    borv::ComPort port;
    QCOMPARE(port.openForSign(device.constData()), 1);
    borv::SignLink link(&port);
    int raw = 0;
    QVERIFY(link.readTemperature(raw));
    QCOMPARE(raw, 610);
    // Ours again while we hold it.
    QVERIFY(exclusive(device));
}

// A reply sent as its reader went (a device server killed mid-command) must not wait in the line
// for the next program, which would take it for the answer to its own first command: ser2net
// passes on whatever the line holds when it opens it.
void TstSignSim::repliesNobodyReadAreGone() {
    SignEmulator emu;
    QVERIFY(emu.openPty() && emu.start());
    const QByteArray device = emu.devicePath();
    int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::ioctl(fd, TIOCEXCL), 0);
    QCOMPARE(::write(fd, "c\n", 2), ssize_t(2));
    pollfd p{fd, POLLIN, 0};
    QCOMPARE(::poll(&p, 1, 5000), 1); // the reply is there, unread
    ::close(fd);
    // Its exclusive mode goes in the same step as what it left unread.
    QTRY_VERIFY_WITH_TIMEOUT(!exclusive(device), 5000);

    fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fd >= 0);
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    const int err = errno;
    ::close(fd);
    QCOMPARE(n, ssize_t(-1));
    QCOMPARE(err, EAGAIN);
}

void TstSignSim::waitsForFramesByCondition() {
    Bench b;
    QVERIFY(b.ready);
    const auto twoResets = [](const QList<QByteArray>& frames) {
        return std::count(frames.begin(), frames.end(), QByteArray("Z\n")) == 2;
    };
    QVERIFY(!b.emu.waitForFrames(twoResets, 50));
    // Frames without a reply: only the emulator can tell they came.
    QCOMPARE(b.port.writeBytes(bytesOf("Z\nd\nZ\n"), 6), 6);
    QVERIFY(b.emu.waitForFrames(twoResets, 5000));
    QCOMPARE(b.emu.frames(), (QList<QByteArray>{"Z\n", "d\n", "Z\n"}));
    b.emu.clearFrames();
    QVERIFY(!b.emu.waitForFrames(twoResets, 50));
}

// Frames without a reply, and the wait returns once each of them is in: a later look at the frames
// can say what was not sent. Many times over, since an early return would show only now and then.
void TstSignSim::waitsForEverythingSent() {
    Bench b;
    QVERIFY(b.ready);
    for (int i = 1; i <= 300; ++i) {
        QCOMPARE(b.port.writeBytes(bytesOf("Z\nd\n"), 4), 4);
        QVERIFY(b.emu.waitForSentFrames(5000));
        QCOMPARE(b.emu.frames().size(), 2 * i);
    }
    QCOMPARE(b.emu.resetCount(), 300);
    // Nothing sent: at once.
    QVERIFY(b.emu.waitForSentFrames(5000));
    QCOMPARE(b.emu.frames().size(), 600);
    // Half a frame is no frame, and does not hold the wait.
    QCOMPARE(b.port.writeBytes(bytesOf("C0"), 2), 2);
    QVERIFY(b.emu.waitForSentFrames(5000));
    QCOMPARE(b.emu.frames().size(), 600);
    // Nobody at the other end, then an emulator that does not serve.
    b.port.closePort();
    QVERIFY(b.emu.waitForSentFrames(5000));
    b.emu.stop();
    QVERIFY(!b.emu.waitForSentFrames(50));
}

void TstSignSim::program() {
    QProcess info;
    info.start(SIGNSIM_PROGRAM, {"--version"});
    QVERIFY(info.waitForFinished(5000));
    QCOMPARE(info.exitCode(), 0);
    QCOMPARE(info.readAllStandardOutput(), QByteArray("borvqt-signsim " BORV_VERSION_TEXT "\n"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pathFile = dir.filePath("device");
    QProcess sim;
    sim.start(SIGNSIM_PROGRAM, {"--path-file", pathFile, "--temperature", "549", "--firmware", "2.10",
                                "--eeprom", dir.filePath("ee.bin")});
    QVERIFY(sim.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(pathFile) && t.elapsed() < 5000)
        QTest::qWait(10);
    QFile f(pathFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray device = f.readAll().trimmed();
    QVERIFY(device.startsWith("/dev/"));
    {
        borv::ComPort port;
        QCOMPARE(port.openForSign(device.constData()), 1);
        borv::SignLink link(&port);
        int raw = 0;
        float version = 0;
        QVERIFY(link.readTemperature(raw));
        QCOMPARE(raw, 549);
        QVERIFY(link.readVersion(version));
        QCOMPARE(version, 2.1f);
        QVERIFY(link.showText("PC=>", 2));
    }
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(sim.readAllStandardOutput().startsWith(device));
}

QTEST_GUILESS_MAIN(TstSignSim)
#include "tst_signsim.moc"
