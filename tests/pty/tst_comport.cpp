// ComPort on a real pseudo-terminal: the test holds the master side.

#include "core/sign/comportqt.h"
#include "link/comport.h"
#include "otherprogram.h"
#include "pty.h"

#include <chrono>
#include <ctime>
#include <QElapsedTimer>
#include <QtTest>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using signsim::Pty;

namespace {

std::unique_ptr<Pty> makePty() {
    auto pty = Pty::create();
    if (!pty) qFatal("no pseudo-terminal");
    return pty;
}

// Waits for a child for at most timeoutMs; -1 when it did not end (it is then killed).
int waitChild(pid_t pid, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// 0 when a ComPort in another process could open the device, 1 when it got -1.
int openInChild(const QByteArray& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        borv::ComPort other;
        const bool opened = other.openForSign(path.constData()) == 1;
        // _exit runs no destructor: closed by hand, or its lock would outlive it.
        other.closePort();
        _exit(opened ? 0 : 1);
    }
    return waitChild(pid, 5000);
}

// The read calls this thread has made so far.
qint64 readCalls() {
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscr:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

QByteArray readBytes(borv::ComPort& port, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const unsigned char b = port.readByte();
        if (port.errorCount()) break;
        out += static_cast<char>(b);
    }
    return out;
}

double cpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

class TstComPort : public QObject {
    Q_OBJECT

private slots:
    void noPort();
    void openFails_data();
    void openFails();
    void lineSettings();
    void deviceNames_data();
    void deviceNames();
    void opensMappedComName();
    void readTimeout_data();
    void readTimeout();
    void readsAndPurge();
    void readsWhatHasArrived_data();
    void readsWhatHasArrived();
    void bytesAfterAReply_data();
    void bytesAfterAReply();
    void writeBytes_data();
    void writeBytes();
    void exclusiveInProcess();
    void exclusiveAcrossProcesses();
    void hangUpFailsAtOnce();
    void stuckDeviceBoundsWrites();
};

void TstComPort::noPort() {
    borv::ComPort port;
    QVERIFY(!port.isOpen());
    QCOMPARE(port.errorCount(), 0);
    QElapsedTimer t;
    t.start();
    port.readByte();
    port.readByte();
    QVERIFY(t.elapsed() < 50);
    QCOMPARE(port.errorCount(), 2);
    port.purge();
    QCOMPARE(port.errorCount(), 0);
    const unsigned char frame[] = "d\n";
    QCOMPARE(port.writeByte('d'), 0);
    QCOMPARE(port.writeBytes(frame, 2), 0);
    QCOMPARE(port.closePort(), 1);
}

void TstComPort::openFails_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("missing device") << QByteArray("/dev/borv-no-such-device");
    QTest::newRow("not a terminal") << QByteArray("/dev/null");
    QTest::newRow("directory") << QByteArray("/tmp");
    QTest::newRow("COM0 has no device") << QByteArray("COM0");
    QTest::newRow("empty name") << QByteArray();
}

void TstComPort::openFails() {
    QFETCH(QByteArray, name);
    borv::ComPort port;
    QCOMPARE(port.openForSign(name.constData()), -1);
    QVERIFY(!port.isOpen());
    QElapsedTimer t;
    t.start();
    port.readByte();
    QVERIFY(t.elapsed() < 50);
    QCOMPARE(port.errorCount(), 1);
}

void TstComPort::lineSettings() {
    auto pty = makePty();
    // Start from a cooked line with parity, two stop bits and both flow controls, at 9600.
    termios t{};
    QCOMPARE(::tcgetattr(pty->masterFd(), &t), 0);
    t.c_iflag |= ICRNL | IXON | IXOFF;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ICANON | ECHO | ISIG;
    t.c_cflag |= PARENB | CSTOPB | CRTSCTS;
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7;
    ::cfsetospeed(&t, B9600);
    ::cfsetispeed(&t, B9600);
    QCOMPARE(::tcsetattr(pty->masterFd(), TCSANOW, &t), 0);

    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    QVERIFY(port.isOpen());
    QCOMPARE(::tcgetattr(pty->masterFd(), &t), 0);
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(t.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
    QCOMPARE(t.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(t.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    QCOMPARE(::cfgetospeed(&t), speed_t(B115200));

    // Raw both ways: a line feed and a carriage return arrive as sent.
    const unsigned char bytes[] = {'\r', '\n', 0x11, 0x13};
    QCOMPARE(port.writeBytes(bytes, 4), 4);
    QCOMPARE(pty->read(4, 1000), QByteArray("\r\n\x11\x13"));
    QCOMPARE(pty->write("\r\n"), 2);
    QCOMPARE(port.readByte(), '\r');
    QCOMPARE(port.readByte(), '\n');
    QCOMPARE(port.errorCount(), 0);
}

void TstComPort::deviceNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("device");
    QTest::newRow("COM1") << QByteArray("COM1") << QByteArray("/dev/ttyS0");
    QTest::newRow("COM4") << QByteArray("COM4") << QByteArray("/dev/ttyS3");
    // Outside the list a port needs a device line; a relative name would open a working-folder file.
    QTest::newRow("COM5 without a device") << QByteArray("COM5") << QByteArray();
    QTest::newRow("COM12 without a device") << QByteArray("COM12") << QByteArray();
    QTest::newRow("path") << QByteArray("/dev/ttyUSB0") << QByteArray("/dev/ttyUSB0");
    QTest::newRow("network name") << QByteArray("tcp://sign:4001") << QByteArray("tcp://sign:4001");
    QTest::newRow("COM0 opens nothing") << QByteArray("COM0") << QByteArray();
    QTest::newRow("COM-1 opens nothing") << QByteArray("COM-1") << QByteArray();
    QTest::newRow("huge number opens nothing") << QByteArray("COM99999999999999") << QByteArray();
    QTest::newRow("not a number") << QByteArray("COMx") << QByteArray();
    QTest::newRow("relative path") << QByteArray("dev/ttyUSB0") << QByteArray();
}

void TstComPort::deviceNames() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, device);
    QCOMPARE(borv::portDevice(name), device);
}

void TstComPort::opensMappedComName() {
    auto pty = makePty();
    borv::setPortDevice(7, pty->slavePath());
    QCOMPARE(borv::portDevice("COM7"), pty->slavePath());
    borv::ComPort port;
    QCOMPARE(port.openForSign("COM7"), 1);
    QCOMPARE(port.writeByte('x'), 1);
    QCOMPARE(pty->read(1, 1000), QByteArray("x"));
    borv::setPortDevice(7, QByteArray());
    QCOMPARE(borv::portDevice("COM7"), QByteArray());
    // A device line naming a relative file opens nothing either.
    borv::setPortDevice(1, "ttyS0");
    QCOMPARE(borv::portDevice("COM1"), QByteArray());
    QCOMPARE(port.openForSign("COM1"), -1);
    borv::setPortDevice(1, QByteArray());
}

void TstComPort::readTimeout_data() {
    QTest::addColumn<int>("constant");
    QTest::addColumn<int>("lowMs");
    QTest::addColumn<int>("highMs");
    QTest::newRow("150 ms, as the system uses it") << 150 << 140 << 400;
    QTest::newRow("40 ms") << 40 << 40 << 300;
}

void TstComPort::readTimeout() {
    QFETCH(int, constant);
    QFETCH(int, lowMs);
    QFETCH(int, highMs);
    auto pty = makePty();
    borv::ComPort port;
    QCOMPARE(port.openPort(pty->slavePath().constData(), 115200, true, constant), 1);
    QElapsedTimer t;
    t.start();
    port.readByte();
    const auto elapsed = t.elapsed();
    QVERIFY2(elapsed >= lowMs && elapsed <= highMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(port.errorCount(), 1);
}

void TstComPort::readsAndPurge() {
    auto pty = makePty();
    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    QCOMPARE(pty->write(QByteArray("A\0B", 3)), 3);
    QCOMPARE(port.readByte(), 'A');
    QCOMPARE(port.readByte(), '\0');
    QCOMPARE(port.readByte(), 'B');
    QCOMPARE(port.errorCount(), 0);

    // Bytes that arrived before the purge are gone after it.
    QCOMPARE(pty->write("stale"), 5);
    QCOMPARE(port.readByte(), 's'); // they have arrived, in one piece
    port.purge();
    QCOMPARE(port.errorCount(), 0);
    port.readByte();
    QCOMPARE(port.errorCount(), 1);
    port.clearErrors();
    QCOMPARE(port.errorCount(), 0);

    // What the port wrote and the other end has not read yet stays: a frame is not lost because
    // the next command purges before the line has carried it.
    QCOMPARE(port.writeByte('d'), 1);
    QCOMPARE(port.writeByte('\n'), 1);
    port.purge();
    QCOMPARE(port.writeByte('h'), 1);
    QCOMPARE(pty->read(3, 200), QByteArray("d\nh"));

    port.closePort();
    QVERIFY(!port.isOpen());
    QCOMPARE(pty->write("x"), 1);
    QElapsedTimer t;
    t.start();
    port.readByte();
    QVERIFY(t.elapsed() < 50);
    QCOMPARE(port.errorCount(), 1);
}

// A reply comes in as the line delivers it: each piece that has arrived is taken in one read, not
// a read per byte, and handed out whole and in order.
void TstComPort::readsWhatHasArrived_data() {
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("40 bytes at once") << QList<int>{40};
    QTest::newRow("four pieces of 10") << QList<int>{10, 10, 10, 10};
    QTest::newRow("one byte, then the rest") << QList<int>{1, 70};
    QTest::newRow("more than the line takes in a read") << QList<int>{300};
}

void TstComPort::readsWhatHasArrived() {
    QFETCH(const QList<int>, pieces);
    auto pty = makePty();
    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    // Looking at the count costs reads of its own.
    const qint64 first = readCalls();
    const qint64 before = readCalls();
    const qint64 looking = before - first;
    QVERIFY(before >= 0);
    QByteArray sent, got;
    int next = 0;
    for (const int n : pieces) {
        QByteArray piece;
        for (int i = 0; i < n; ++i)
            piece += static_cast<char>('!' + (next++ % 90));
        QCOMPARE(pty->write(piece), n);
        sent += piece;
        got += readBytes(port, n);
    }
    QCOMPARE(got, sent);
    QCOMPARE(port.errorCount(), 0);
    // A piece may reach the line in two parts; never a read per byte.
    const qint64 reads = readCalls() - before - looking;
    QVERIFY2(reads <= 2 * (pieces.size() + sent.size() / 256), qPrintable(QString::number(reads)));
}

// What follows a reply (garbage, an early byte of the next one) may already have been taken in with
// it: without a purge it is read next, as before; a purge drops it, and only it.
void TstComPort::bytesAfterAReply_data() {
    QTest::addColumn<bool>("purge");
    QTest::addColumn<QByteArray>("readNext");
    QTest::newRow("purged") << true << QByteArray("NEXT");
    QTest::newRow("not purged") << false << QByteArray("junk");
}

void TstComPort::bytesAfterAReply() {
    QFETCH(const bool, purge);
    QFETCH(const QByteArray, readNext);
    auto pty = makePty();
    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    QCOMPARE(pty->write("REPLYjunk"), 9);
    port.startReply(5);
    QCOMPARE(readBytes(port, 5), QByteArray("REPLY"));
    if (purge) port.purge();
    QCOMPARE(pty->write("NEXT"), 4);
    QCOMPARE(readBytes(port, 4), readNext);
    QCOMPARE(port.errorCount(), 0);
}

void TstComPort::writeBytes_data() {
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("sent");
    QByteArray withZeros(70, '\0');
    for (int i = 0; i < 70; ++i)
        withZeros[i] = static_cast<char>(i % 5 == 0 ? 0 : 'A' + i % 26);
    QTest::newRow("70 bytes, zeros inside") << withZeros << 70 << withZeros;
    QTest::newRow("length 0: up to the first zero") << QByteArray("abc\0def", 8) << 0 << QByteArray("abc");
    const QByteArray long300 = QByteArray(300, 'a') + '\0';
    QTest::newRow("length 0: taken to 8 bits") << long300 << 0 << QByteArray(300 % 256, 'a');
    QTest::newRow("255 bytes") << QByteArray(255, 'z') << 255 << QByteArray(255, 'z');
}

void TstComPort::writeBytes() {
    QFETCH(QByteArray, buffer);
    QFETCH(int, length);
    QFETCH(QByteArray, sent);
    auto pty = makePty();
    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.constData());
    QCOMPARE(port.writeBytes(bytes, static_cast<quint8>(length)), sent.size());
    QCOMPARE(pty->read(static_cast<int>(sent.size()) + 1, 200), sent);
}

void TstComPort::exclusiveInProcess() {
    auto pty = makePty();
    const QByteArray path = pty->slavePath();
    borv::ComPort first;
    borv::ComPort second;
    QCOMPARE(first.openForSign(path.constData()), 1);
    QCOMPARE(second.openForSign(path.constData()), -1);
    QVERIFY(!second.isOpen());
    // The holder is not disturbed by the refused opener.
    QCOMPARE(first.writeByte('k'), 1);
    QCOMPARE(pty->read(1, 1000), QByteArray("k"));
    first.closePort();
    QCOMPARE(second.openForSign(path.constData()), 1);
}

void TstComPort::exclusiveAcrossProcesses() {
    auto pty = makePty();
    const QByteArray path = pty->slavePath();
    {
        borv::ComPort holder;
        QCOMPARE(holder.openForSign(path.constData()), 1);
        QCOMPARE(openInChild(path), 1);
    }
    QCOMPARE(openInChild(path), 0);
    // The child let go of its lock: none is left for a later terminal of the same number.
    const QString lock = QString::fromStdString(borv::ComPort::lockDirectories().front()) + "/" +
                         QString::fromLatin1(lockName(path));
    QVERIFY(!QFile::exists(lock));
}

void TstComPort::hangUpFailsAtOnce() {
    auto pty = makePty();
    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    pty->close();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 20; ++i)
        port.readByte();
    QVERIFY2(t.elapsed() < 200, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(port.errorCount(), 20);
    QCOMPARE(port.writeByte('x'), 0);
    const unsigned char frame[] = "R0000\n";
    QCOMPARE(port.writeBytes(frame, 6), 0);
    QVERIFY(cpuSeconds() - cpuBefore < 0.2);
    QCOMPARE(port.closePort(), 1);
}

void TstComPort::stuckDeviceBoundsWrites() {
    // The master never reads: the line fills up and then takes nothing more.
    auto pty = makePty();
    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    const QByteArray chunk(16, 'q');
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.constData());
    // Until a whole call takes nothing: a shorter write can also come while the kernel still moves
    // bytes along the line, which then has room again.
    int written = 16;
    qint64 lastCallMs = 0;
    for (int i = 0; i < 100000 && written > 0; ++i) {
        QElapsedTimer t;
        t.start();
        written = port.writeBytes(bytes, 16);
        lastCallMs = t.elapsed();
    }
    QCOMPARE(written, 0);
    // At most the write time-out of 16 bytes (10 ms a byte + 100 ms), with room for a slow machine.
    QVERIFY2(lastCallMs <= 1000, qPrintable(QString::number(lastCallMs)));
    QElapsedTimer t;
    t.start();
    QCOMPARE(port.writeByte('x'), 0);
    QVERIFY2(t.elapsed() >= 90 && t.elapsed() <= 1000, qPrintable(QString::number(t.elapsed())));
    t.restart();
    QCOMPARE(port.closePort(), 1);
    QVERIFY(t.elapsed() < 1000);
}

QTEST_GUILESS_MAIN(TstComPort)
#include "tst_comport.moc"
