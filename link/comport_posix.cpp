// POSIX back end of ComPort: termios for the line, poll for the time-outs, flock + TIOCEXCL for the
// exclusive open, tcflush for the purge. The descriptor is non-blocking; every wait is a bounded poll.

#include "link/comport.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/serial.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Rounded up, so that a poll never returns a little before its deadline and loops for nothing.
int msLeftCeil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

speed_t speedFor(int rate) {
    switch (rate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B0;
    }
}

// Waits for `events` on fd until the deadline: the poll's revents, 0 after the time-out.
short waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, msLeftCeil(deadline));
        if (r > 0) return p.revents;
        if (r == 0 || errno != EINTR || Clock::now() >= deadline) return 0;
    }
}

} // namespace

bool ComPort::sysOpen(const QByteArray& device) {
    handle = noPort();
    if (device.isEmpty()) return false;
    int fd;
    do {
        fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // flock stops every other opener that also locks, root included; TIOCEXCL stops the others
    // (except root, which the kernel lets through).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !::isatty(fd) || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    handle = fd;
    return true;
}

bool ComPort::sysSetTimeouts() {
    // The time-outs live in this object (readTimeoutMs, writeTimeoutMs); what is checked here is
    // that the device is a terminal whose settings can be read and written.
    termios t{};
    if (::tcgetattr(handle, &t) != 0) return false;
    // VMIN 1 on a non-blocking descriptor: no data gives EAGAIN, and 0 means the line hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(handle, TCSANOW, &t) == 0;
}

void ComPort::sysSetLine(int rate, bool dtrOn) {
    termios t{};
    if (::tcgetattr(handle, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
        t.c_iflag |= IGNBRK;
        t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        t.c_cflag |= CS8 | CREAD | CLOCAL;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        const speed_t speed = speedFor(rate);
        if (speed != B0) {
            ::cfsetispeed(&t, speed);
            ::cfsetospeed(&t, speed);
        }
        ::tcsetattr(handle, TCSANOW, &t);
    }
    // Pseudo-terminals and some adapters refuse the modem lines; that is no reason to fail.
    int dtr = TIOCM_DTR;
    ::ioctl(handle, dtrOn ? TIOCMBIS : TIOCMBIC, &dtr);
    int rts = TIOCM_RTS;
    ::ioctl(handle, TIOCMBIC, &rts);
#ifdef __linux__
    // USB adapters otherwise hold every short reply for their latency timer (often 16 ms).
    serial_struct ss{};
    if (::ioctl(handle, TIOCGSERIAL, &ss) == 0 && !(ss.flags & ASYNC_LOW_LATENCY)) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(handle, TIOCSSERIAL, &ss);
    }
#endif
    // Whatever the line held before we owned it is not an answer to anything we will send.
    ::tcflush(handle, TCIOFLUSH);
}

void ComPort::sysPurge(int flags) {
    // Reads and writes are synchronous: there is never a pending one to abort.
    const bool rx = flags & PurgeRxClear;
    const bool tx = flags & PurgeTxClear;
    if (rx || tx) ::tcflush(handle, rx && tx ? TCIOFLUSH : (rx ? TCIFLUSH : TCOFLUSH));
}

bool ComPort::sysReadOne(unsigned char* b) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs());
    for (;;) {
        const ssize_t n = ::read(handle, b, 1);
        if (n == 1) return true;
        // 0: the other end hung up (EOF on a pty, an unplugged adapter); fail now rather than spin.
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        // Hang-up or error without data: the next read would fail the same way at once.
        if (!(waitFor(handle, POLLIN, deadline) & POLLIN)) return false;
    }
}

int ComPort::sysWrite(const unsigned char* data, int length) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs(length));
    int written = 0;
    while (written < length) {
        const ssize_t n = ::write(handle, data + written, static_cast<size_t>(length - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        if (!(waitFor(handle, POLLOUT, deadline) & POLLOUT)) break;
    }
    return written;
}

void ComPort::sysClose() {
    // Output still queued gets the write time-out to leave, then is dropped, so that a stuck device
    // cannot hold the close for the driver's closing wait (up to 30 s).
    int queued = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(writeConstant);
    while (::ioctl(handle, TIOCOUTQ, &queued) == 0 && queued > 0 && msLeft(deadline) > 0) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 5);
    }
    ::tcflush(handle, TCOFLUSH);
    ::ioctl(handle, TIOCNXCL);
    ::close(handle);
}
