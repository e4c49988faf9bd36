#include "control.h"

#include "pty.h"
#include "signemulator.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <QList>
#include <termios.h>
#include <unistd.h>

namespace signsim {

namespace {

// The speed_t constants are codes, not portably equal to the rate, hence the table; a rate outside
// it is reported as 0.
int rateOf(speed_t s) {
    switch (s) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

QByteArray describeLine(const termios& t) {
    const int bits = (t.c_cflag & CSIZE) == CS8   ? 8
                     : (t.c_cflag & CSIZE) == CS7 ? 7
                     : (t.c_cflag & CSIZE) == CS6 ? 6
                                                  : 5;
    // Any one of these flags left on gives raw=0. IXON and IXOFF don't count here, as they are
    // reported separately.
    const bool raw = !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_oflag & OPOST) &&
                     !(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP));
    char text[160];
    std::snprintf(text, sizeof text, "rate=%d bits=%d parity=%s stop=%d rtscts=%d xon=%d xoff=%d raw=%d",
                  rateOf(::cfgetospeed(&t)), bits,
                  !(t.c_cflag & PARENB)  ? "none"
                  : (t.c_cflag & PARODD) ? "odd"
                                         : "even",
                  (t.c_cflag & CSTOPB) ? 2 : 1, (t.c_cflag & CRTSCTS) ? 1 : 0, (t.c_iflag & IXON) ? 1 : 0,
                  (t.c_iflag & IXOFF) ? 1 : 0, raw ? 1 : 0);
    return text;
}

bool toInt(const QByteArray& text, int* value) {
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

} // namespace

Control::Control(SignEmulator& s) : sign(s) {}

// The join has to come before the members are destroyed, because run() uses pty and sign. It can
// wait for a poll to time out or a running command to finish. Without a started thread there is
// nothing to join.
Control::~Control() {
    stopping = true;
    if (thread.joinable()) thread.join();
}

bool Control::start() {
    // Must be set before the thread starts: run() uses pty without checking it.
    pty = Pty::create();
    if (!pty) return false;
    thread = std::thread([this] { run(); });
    return true;
}

QByteArray Control::devicePath() const {
    return pty ? pty->slavePath() : QByteArray();
}

void Control::run() {
    QByteArray pending;
    while (!stopping) {
        pollfd p{pty->masterFd(), POLLIN, 0};
        // The 100 ms limit lets the loop look at stopping even when no input comes.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(pty->masterFd(), buf, sizeof buf);
        // With no one on the other side, poll() can return at once each time, so the short pause
        // keeps the loop from spinning.
        if (n <= 0) {
            // No test program connected (EIO on the master): wait for one.
            if (n < 0 && errno != EAGAIN && errno != EINTR) ::poll(nullptr, 0, 5);
            continue;
        }
        pending.append(buf, n);
        // One read may hold several commands or part of one: "clear\nfra" runs clear and keeps
        // "fra" until its newline arrives.
        for (qsizetype lf; (lf = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(lf).trimmed();
            pending.remove(0, lf + 1);
            if (!line.isEmpty()) pty->write(execute(line));
        }
    }
}

QByteArray Control::execute(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    const QByteArray& command = words.at(0);
    int a = 0, b = 0;
    const bool one = words.size() == 2 && toInt(words.at(1), &a);
    const bool two = words.size() == 3 && toInt(words.at(1), &a) && toInt(words.at(2), &b);
    QByteArray out;
    if (command == "clear" && words.size() == 1) {
        sign.clearFrames();
    } else if (command == "frames" && one) {
        sign.waitForFrames(a, 2000);
        for (const QByteArray& frame : sign.frames())
            out += frame.toHex() + '\n';
    } else if (command == "silent" && one) {
        sign.setSilent(a != 0);
    } else if (command == "garbage" && one) {
        sign.setGarbage(a != 0);
    } else if (command == "split" && two && a >= 0 && b >= 0) {
        sign.setSplit(a, b);
    } else if (command == "flip-reads" && one && a >= 0) {
        sign.setReadFlips(a);
    } else if (command == "drop" && one) {
        sign.dropReplyByte(sign.frameCount(), a);
    } else if (command == "hang-up-next" && words.size() == 1) {
        sign.hangUpAtFrame(sign.frameCount());
    } else if (command == "reopen" && words.size() == 1) {
        if (!sign.openPty()) return "error cannot create a pseudo-terminal\n";
        out = sign.devicePath() + '\n';
    } else if (command == "line" && words.size() == 1) {
        termios t{};
        if (!sign.lineSettings(&t)) return "error no line\n";
        out = describeLine(t) + '\n';
    } else {
        return "error unknown command: " + line + '\n';
    }
    return out + "ok\n";
}

} // namespace signsim
