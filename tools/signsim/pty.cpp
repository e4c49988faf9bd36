#include "pty.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace signsim {

namespace {
using Clock = std::chrono::steady_clock;
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}
} // namespace

std::unique_ptr<Pty> Pty::create() {
    const int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0) return nullptr;
    char name[128];
    if (::grantpt(m) != 0 || ::unlockpt(m) != 0 || ::ptsname_r(m, name, sizeof name) != 0) {
        ::close(m);
        return nullptr;
    }
    ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
    // Raw from the start (the master's settings are the slave's), so that a program that does not
    // set up the line itself still gets every byte unchanged.
    termios t{};
    if (::tcgetattr(m, &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B115200);
        ::cfsetospeed(&t, B115200);
        ::tcsetattr(m, TCSANOW, &t);
    }
    std::unique_ptr<Pty> pty(new Pty);
    pty->fd = m;
    pty->path = QByteArray(name);
    // Our own descriptor is opened before the watch starts, so it never counts as a peer.
    pty->slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pty->slave < 0) return nullptr;
    // Without a watch (the machine's inotify instances all taken, as by hundreds of emulated signs
    // at once) the line works the same; only a killed holder's exclusive mode then stays.
    pty->watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (pty->watch >= 0 && ::inotify_add_watch(pty->watch, name, IN_OPEN | IN_CLOSE) < 0) {
        ::close(pty->watch);
        pty->watch = -1;
    }
    return pty;
}

Pty::~Pty() {
    close();
}

void Pty::close() {
    if (watch >= 0) ::close(watch);
    if (slave >= 0) ::close(slave);
    if (fd >= 0) ::close(fd);
    watch = slave = fd = -1;
    peers = 0;
}

// The descriptors open on the line in every process but our own one, found through /proc: the
// watch's events cannot be counted, since the kernel merges a close with an identical one still
// unread (two programs closing in a row count as one).
int Pty::openersElsewhere() const {
    struct stat line {};
    if (::fstat(slave, &line) != 0) return 0;
    int count = 0;
    const pid_t self = ::getpid();
    DIR* processes = ::opendir("/proc");
    if (!processes) return 0;
    while (const dirent* p = ::readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(p->d_name, &end, 10);
        if (pid <= 0 || *end) continue;
        const std::string folder = std::string("/proc/") + p->d_name + "/fd";
        DIR* fds = ::opendir(folder.c_str());
        if (!fds) continue;
        while (const dirent* f = ::readdir(fds)) {
            const long number = std::strtol(f->d_name, &end, 10);
            if (f->d_name[0] < '0' || f->d_name[0] > '9' || *end) continue;
            if (pid == self && number == slave) continue;
            struct stat st {};
            if (::stat((folder + '/' + f->d_name).c_str(), &st) == 0 && st.st_dev == line.st_dev &&
                st.st_ino == line.st_ino)
                ++count;
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return count;
}

void Pty::notePeers() {
    if (watch < 0) return;
    alignas(inotify_event) char buf[4096];
    bool closed = false;
    for (;;) {
        const ssize_t n = ::read(watch, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & IN_CLOSE) closed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    if (!closed) return;
    peers = openersElsewhere();
    if (peers > 0) return;
    // As on a serial port nobody has open: what we sent meanwhile reaches no one.
    ::tcflush(slave, TCIFLUSH);
    ::ioctl(slave, TIOCNXCL);
}

bool Pty::isExclusive() const {
    int on = 0;
    return slave >= 0 && ::ioctl(slave, TIOCGEXCL, &on) == 0 && on;
}

QByteArray Pty::read(int count, int timeoutMs) {
    QByteArray out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fd >= 0 && out.size() < count) {
        char buf[4096];
        const auto want = std::min<qsizetype>(sizeof buf, count - out.size());
        const ssize_t n = ::read(fd, buf, static_cast<size_t>(want));
        if (n > 0) {
            out.append(buf, n);
            continue;
        }
        const int left = msLeft(deadline);
        if (left <= 0) break;
        if (n < 0 && errno == EINTR) continue;
        pollfd p{fd, POLLIN, 0};
        // EIO and POLLHUP mean no slave is open (yet, or any more): wait a little, not spin.
        if (n < 0 && errno == EIO) {
            ::poll(nullptr, 0, std::min(left, 5));
            continue;
        }
        if (::poll(&p, 1, left) > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN))
            ::poll(nullptr, 0, std::min(msLeft(deadline), 5));
    }
    return out;
}

int Pty::write(const QByteArray& bytes, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, msLeft(deadline)) <= 0) break;
    }
    return static_cast<int>(done);
}

} // namespace signsim
