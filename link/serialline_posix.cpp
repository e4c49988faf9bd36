// The POSIX serial device as a line of ComPort: termios for the line, poll for the time-outs, UUCP
// lock files + flock + TIOCEXCL for the exclusive open, tcflush for the purge. The descriptor is
// non-blocking; every wait is a bounded poll that also watches the port's stop.

#include "link/transport.h"
#include "link/uucplock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#ifdef __linux__
#include <linux/magic.h>
#include <linux/serial.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#endif

namespace borv {

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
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

// The errors of a device that is not there (any more).
bool deviceGone(int err) {
    return err == ENOENT || err == ENXIO || err == ENODEV || err == EIO || err == EPIPE || err == EBADF;
}

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Up to `limit` bytes of a file; false when it cannot be opened.
bool readSome(const std::string& path, size_t limit, std::string* out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out->assign(limit, '\0');
    size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, out->data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out->resize(got);
    return true;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

// The largest PID the kernel gives.
std::int64_t pidMax() {
    std::string text;
    if (readSome("/proc/sys/kernel/pid_max", 32, &text)) {
        char* end = nullptr;
        const long long max = std::strtoll(text.c_str(), &end, 10);
        if (end != text.c_str() && max > 0) return max;
    }
    return 4194304; // the kernel's own limit on 64-bit systems
}

bool validPid(long long pid) {
    return pid > 0 && pid <= pidMax();
}

constexpr std::int64_t kNoPid = uucp::kNoPid;
constexpr std::int64_t kUnknownHolder = -1;

// What is under a lock file's name.
struct LockFile {
    bool exists = false;
    bool regular = false;      // a regular file, read
    std::int64_t pid = kNoPid; // see uucp::pidInLock
    time_t modified = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

// The lock folder is writable by every account: whatever is there is opened without following a
// link and without waiting for a writer (a FIFO), and read only when it is a regular file.
LockFile readLock(const std::string& lockPath) {
    LockFile lock;
    int fd;
    do {
        fd = ::open(lockPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link (O_NOFOLLOW) or a file we may not read is a lock all the same; nothing there, or a
        // folder we may not look into, is none.
        struct stat st {};
        lock.exists = errno != ENOENT && ::lstat(lockPath.c_str(), &st) == 0;
        return lock;
    }
    lock.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        lock.regular = true;
        lock.modified = st.st_mtime;
        lock.device = st.st_dev;
        lock.inode = st.st_ino;
        std::string content(64, '\0');
        size_t got = 0;
        while (got < content.size()) {
            const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        content.resize(got);
        lock.pid = uucp::pidInLock(content, pidMax());
    }
    ::close(fd);
    return lock;
}

bool processAlive(std::int64_t pid) {
    // kill(-1, 0) would ask about every process, and answer yes.
    if (!validPid(pid)) return false;
    // EPERM: a live process of another account.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The PID holding the lock, or 0 when there is none (a stale lock of a dead process is removed).
// kUnknownHolder: locked by someone unknown, or by something that is no lock file.
std::int64_t liveHolder(const std::string& lockPath) {
    const LockFile lock = readLock(lockPath);
    if (!lock.exists) return 0;
    if (!lock.regular) return kUnknownHolder;
    if (lock.pid > 0 && processAlive(lock.pid)) return lock.pid;
    // Perhaps being written right now by a program that does not create it atomically.
    if (lock.pid == kNoPid && ::time(nullptr) - lock.modified < 10) return kUnknownHolder;
    // Only the file read: another program may have replaced it with its own meanwhile.
    struct stat now {};
    if (::lstat(lockPath.c_str(), &now) == 0 && now.st_dev == lock.device && now.st_ino == lock.inode)
        ::unlink(lockPath.c_str());
    return 0;
}

struct LockOutcome {
    std::string path; // ours; empty when no folder took it
    std::int64_t heldBy = 0;
    std::string heldLock; // the lock that refused the port
};

std::vector<std::string> existingLockFolders() {
    std::vector<std::string> folders, seen;
    for (const std::string& folder : ComPort::lockDirectories()) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const std::string real = realPath(folder);
        if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
        seen.push_back(real);
        folders.push_back(folder);
    }
    return folders;
}

std::string pidLine() {
    char text[32];
    std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(::getpid()));
    return text;
}

bool writeAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

LockOutcome takeLock(const std::string& device) {
    const std::string real = realPath(device);
    const std::string base = real.substr(real.rfind('/') + 1);
    if (base.empty()) return {};
    const std::vector<std::string> folders = existingLockFolders();
    for (const std::string& folder : folders)
        if (const std::int64_t pid = liveHolder(folder + "/LCK.." + base))
            return {{}, pid, folder + "/LCK.." + base};
    // Port threads take locks at once.
    static std::atomic<unsigned> serial{0};
    const std::string content = pidLine();
    for (const std::string& folder : folders) {
        const std::string lock = folder + "/LCK.." + base;
        // Written whole under a name of our own, then linked to the lock's name: whoever sees the
        // lock sees our PID in it.
        const std::string temp =
            folder + "/LTMP." + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1) + 1);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) continue; // a folder we may not write is no reason to refuse the port
        const bool written = writeAll(fd, content);
        ::fchmod(fd, 0644);
        ::close(fd);
        if (!written) {
            ::unlink(temp.c_str());
            continue;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (::link(temp.c_str(), lock.c_str()) == 0) {
                ::unlink(temp.c_str());
                return {lock, 0, {}};
            }
            if (errno != EEXIST) break;
            if (const std::int64_t pid = liveHolder(lock)) {
                ::unlink(temp.c_str());
                return {{}, pid, lock};
            }
        }
        ::unlink(temp.c_str());
        // A file system without hard links: exclusive creation, then the PID.
        const int direct = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (direct >= 0) {
            const bool ok = writeAll(direct, content);
            ::close(direct);
            if (ok) return {lock, 0, {}};
            ::unlink(lock.c_str());
        }
    }
    return {};
}

void releaseLock(const std::string& lockPath) {
    if (lockPath.empty()) return;
    const LockFile lock = readLock(lockPath);
    if (lock.regular && lock.pid == ::getpid()) ::unlink(lockPath.c_str());
}

// Whether what a descriptor opens is the device: the same device number, and for a pseudo-terminal,
// whose numbers every devpts instance (each container's, each chroot's) gives again, the same node.
struct DeviceIdentity {
    dev_t number = 0;
    dev_t fileSystem = 0;
    ino_t node = 0;
    bool pseudoTerminal = false;
};

#ifdef __linux__
bool openedIs(const std::string& fdLink, const DeviceIdentity& device) {
    // Attributes as the kernel has them: a file on a network share that does not answer must not
    // hold the search.
    struct statx sx {};
    if (::statx(AT_FDCWD, fdLink.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &sx) != 0) return false;
    if (!S_ISCHR(sx.stx_mode) || makedev(sx.stx_rdev_major, sx.stx_rdev_minor) != device.number) return false;
    return !device.pseudoTerminal ||
           (makedev(sx.stx_dev_major, sx.stx_dev_minor) == device.fileSystem && sx.stx_ino == device.node);
}
#else
bool openedIs(const std::string& fdLink, const DeviceIdentity& device) {
    struct stat st {};
    if (::stat(fdLink.c_str(), &st) != 0) return false;
    if (!S_ISCHR(st.st_mode) || st.st_rdev != device.number) return false;
    return !device.pseudoTerminal || (st.st_dev == device.fileSystem && st.st_ino == device.node);
}
#endif

// Another process with the device open (its /proc entries readable to us), or 0.
std::int64_t holderOf(const std::string& device) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return 0;
    DeviceIdentity identity{st.st_rdev, st.st_dev, st.st_ino, false};
#ifdef __linux__
    struct statfs fs {};
    identity.pseudoTerminal = ::statfs(device.c_str(), &fs) == 0 && fs.f_type == DEVPTS_SUPER_MAGIC;
#endif
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    std::int64_t found = 0;
    const pid_t self = ::getpid();
    while (!found) {
        const dirent* entry = ::readdir(proc);
        if (!entry) break;
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self) continue;
        const std::string fds = "/proc/" + std::string(entry->d_name) + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir) continue;
        while (const dirent* fd = ::readdir(dir)) {
            if (fd->d_name[0] == '.') continue;
            if (openedIs(fds + "/" + fd->d_name, identity)) {
                found = pid;
                break;
            }
        }
        ::closedir(dir);
    }
    ::closedir(proc);
    return found;
}

std::string programName(std::int64_t pid) {
    if (pid <= 0) return {};
    std::string comm;
    return readSome("/proc/" + std::to_string(pid) + "/comm", 64, &comm) ? trimmed(comm) : std::string();
}

// The group to join for a device that refused us: only the serial groups, and only when we are
// not in it already (then joining would change nothing).
std::string serialGroupToJoin(const struct stat& st) {
    const group* g = ::getgrgid(st.st_gid);
    if (!g) return {};
    const std::string name(g->gr_name);
    if (name != "dialout" && name != "uucp") return {};
    if (::getegid() == st.st_gid) return {};
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0 && ::getgroups(n, groups.data()) == n)
        for (gid_t id : groups)
            if (id == st.st_gid) return {};
    return name;
}

class SerialLine : public ComPort::Line {
public:
    SerialLine(std::string device, const transport::Setup& setup) : path(std::move(device)), setup(setup) {}
    ~SerialLine() override { close(); }

    bool open(transport::Failure& failure);
    bool readOne(unsigned char* b, Clock::time_point deadline) override;
    int write(const unsigned char* data, int length) override;
    // What came in is stale, read already or not; what we wrote and the line has not carried yet
    // is a frame the sign must still get (the start-up frame, read by nobody, is followed by a purge
    // 10 ms later, which a slow adapter or a pty may not have sent by then).
    void expect(int bytes) override {
        expected = bytes;
        expectedFirst = true;
    }
    void purge() override {
        dropReceived();
        if (fd >= 0) ::tcflush(fd, TCIFLUSH);
    }
    bool hungUp() const override { return gone; }
    bool reopen() override {
        close();
        transport::Failure ignored;
        return open(ignored);
    }

private:
    bool openDevice(transport::Failure& failure);
    bool checkTerminal();
    void setLine();
    void close();
    void dropReceived() {
        receivedAt = receivedEnd = 0;
        expected = 0;
    }
    void handedOut() {
        if (expected > 0) --expected;
        expectedFirst = false;
    }

    std::string path;
    transport::Setup setup;
    int fd = -1;
    bool gone = false;
    std::string lockFile; // our UUCP lock file, released by close()

    // What the last read brought and readOne has not handed out yet: a read takes all that has
    // arrived, so that a reply costs a read per piece the line delivers rather than one per byte.
    // Larger than any reply, so that a reply that is there whole comes in one read.
    unsigned char received[256];
    int receivedAt = 0;
    int receivedEnd = 0;
    // Bytes of the reply still to come (expect()), and whether none of it came yet: once it has
    // begun, the rest is on the wire at the line's pace, and one wait for all of it does what a
    // wake-up for every piece the adapter hands over would.
    int expected = 0;
    bool expectedFirst = false;
};

bool SerialLine::open(transport::Failure& failure) {
    gone = false;
    if (!openDevice(failure)) return false;
    // A port whose time-outs cannot be set would block or return at random: not worth keeping open.
    if (!checkTerminal()) {
        close();
        failure.error = ComPort::OpenError::NotSerial;
        return false;
    }
    setLine();
    return true;
}

bool SerialLine::openDevice(transport::Failure& failure) {
    using OpenError = ComPort::OpenError;
    fd = -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        failure.error = deviceGone(errno) || errno == ENOTDIR ? OpenError::NotFound : OpenError::Failed;
        if (errno == EACCES) failure.error = OpenError::AccessDenied;
        failure.systemError = errno;
        failure.systemReason = std::strerror(errno);
        return false;
    }
    if (!S_ISCHR(st.st_mode)) {
        failure.error = OpenError::NotSerial;
        return false;
    }

    // Programs that lock the UUCP way (minicom, cu, ...) say so before they open; we do the same.
    const LockOutcome lock = takeLock(path);
    if (lock.heldBy != 0) {
        failure.error = OpenError::InUse;
        failure.holder = lock.heldBy > 0 ? lock.heldBy : 0;
        failure.holderProgram = programName(failure.holder);
        failure.lockFile = lock.heldLock;
        return false;
    }
    const auto refuse = [&](OpenError why, int opened, int err) {
        if (opened >= 0) ::close(opened);
        releaseLock(lock.path);
        failure.error = why;
        failure.systemError = err;
        failure.systemReason = std::strerror(err);
        if (why == OpenError::InUse) {
            failure.holder = holderOf(path);
            failure.holderProgram = programName(failure.holder);
        }
        if (why == OpenError::AccessDenied) failure.serialGroup = serialGroupToJoin(st);
        return false;
    };

    int opened;
    do {
        opened = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM) return refuse(OpenError::AccessDenied, -1, err);
        if (err == EBUSY) return refuse(OpenError::InUse, -1, err);
        // ENXIO, ENODEV, EIO: a device node without its hardware (a ttyS without a UART).
        if (deviceGone(err)) return refuse(OpenError::NotFound, -1, err);
        return refuse(OpenError::Failed, -1, err);
    }
    if (!::isatty(opened)) return refuse(OpenError::NotSerial, opened, ENOTTY);
    // Our own controlling terminal (/dev/tty, or its real name): frames would print on it and it
    // would be left raw, without Ctrl+C.
    if (const pid_t session = ::tcgetsid(opened); session >= 0 && session == ::getsid(0))
        return refuse(OpenError::NotSerial, opened, ENOTTY);
    // flock stops every other opener that also locks, root included; TIOCEXCL stops the others
    // (except root, which the kernel lets through).
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) return refuse(OpenError::InUse, opened, errno);
    if (::ioctl(opened, TIOCEXCL) != 0) return refuse(OpenError::Failed, opened, errno);
    fd = opened;
    lockFile = lock.path;
    return true;
}

bool SerialLine::checkTerminal() {
    // The time-outs are the deadlines ComPort gives each read and write; what is checked here is
    // that the device is a terminal whose settings can be read and written.
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return false;
    // VMIN 1 on a non-blocking descriptor: no data gives EAGAIN, and 0 means the line hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

void SerialLine::setLine() {
    const int rate = setup.rate;
    const bool dtrOn = setup.dtrOn;
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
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
        ::tcsetattr(fd, TCSANOW, &t);
    }
    // Pseudo-terminals and some adapters refuse the modem lines; that is no reason to fail.
    int dtr = TIOCM_DTR;
    ::ioctl(fd, dtrOn ? TIOCMBIS : TIOCMBIC, &dtr);
    int rts = TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &rts);
#ifdef __linux__
    // USB adapters otherwise hold every short reply for their latency timer (often 16 ms).
    serial_struct ss{};
    if (::ioctl(fd, TIOCGSERIAL, &ss) == 0 && !(ss.flags & ASYNC_LOW_LATENCY)) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &ss);
    }
#endif
    // Whatever the line held before we owned it is not an answer to anything we will send.
    ::tcflush(fd, TCIOFLUSH);
}

bool SerialLine::readOne(unsigned char* b, Clock::time_point deadline) {
    // A line that hung up lost what it held, as the driver's queue is dropped with it.
    if (gone) dropReceived();
    if (fd < 0 || gone) return false;
    if (receivedAt < receivedEnd) {
        *b = received[receivedAt++];
        handedOut();
        return true;
    }
    if (expected > 1 && !expectedFirst && setup.rate > 0) {
        // 10 bits a byte on an 8N1 line; the wait ends early on a hang-up or the stop.
        const auto rest = std::chrono::microseconds(std::int64_t(expected) * 10 * 1000000 / setup.rate);
        waitFor(fd, 0, std::min(deadline, Clock::now() + rest), setup.stop);
        if (setup.stop && setup.stop->raised()) return false;
    }
    // Everything there was taken by the last read: the next bytes are seldom there yet, and a
    // wait first saves a read that would find nothing.
    for (;;) {
        const short events = waitFor(fd, POLLIN, deadline, setup.stop);
        if (!(events & POLLIN)) {
            if (events & (POLLHUP | POLLERR | POLLNVAL)) gone = true;
            return false;
        }
        const ssize_t n = ::read(fd, received, sizeof received);
        if (n > 0) {
            receivedAt = 1;
            receivedEnd = static_cast<int>(n);
            *b = received[0];
            handedOut();
            return true;
        }
        // 0: the other end hung up (EOF on a pty, an unplugged adapter).
        if (n == 0) {
            gone = true;
            return false;
        }
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        if (deviceGone(errno)) gone = true;
        return false;
    }
}

int SerialLine::write(const unsigned char* data, int length) {
    if (fd < 0 || gone) return 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ComPort::writeTimeoutMs(length));
    int written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, data + written, static_cast<size_t>(length - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            if (deviceGone(errno)) gone = true;
            break;
        }
        const short events = waitFor(fd, POLLOUT, deadline, nullptr);
        if (events & POLLOUT) continue;
        if (events & (POLLHUP | POLLERR | POLLNVAL)) gone = true;
        break;
    }
    return written;
}

void SerialLine::close() {
    dropReceived();
    if (fd < 0) return;
    // Output still queued gets the write time-out to leave, then is dropped, so that a stuck device
    // cannot hold the close for the driver's closing wait (up to 30 s).
    int queued = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(protocol::kWriteConstantMs);
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && msLeft(deadline) > 0) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 5);
    }
    ::tcflush(fd, TCOFLUSH);
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    fd = -1;
    releaseLock(lockFile);
    lockFile.clear();
}

} // namespace

std::unique_ptr<ComPort::Line> transport::openSerial(const std::string& device, const Setup& setup,
                                                     Failure& failure) {
    auto line = std::make_unique<SerialLine>(device, setup);
    if (!line->open(failure)) return nullptr;
    return line;
}

} // namespace borv
