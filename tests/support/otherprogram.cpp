#include "otherprogram.h"

#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>

// Links are followed first, so a link to /dev/ttyS0 gives LCK..ttyS0; a path that does not resolve
// is used as it stands.
QByteArray lockName(const QByteArray& device) {
    char real[PATH_MAX];
    const QByteArray path = ::realpath(device.constData(), real) ? QByteArray(real) : device;
    return "LCK.." + path.mid(path.lastIndexOf('/') + 1);
}

QByteArray pidLine(qint64 pid) {
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

bool writeLockFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

OtherProgram::OtherProgram(const QByteArray& device, How how, const QString& lockFolder, uid_t uid) {
    int ready[2], quit[2];
    // Not inherited by programs the test starts meanwhile, which would keep the child from ever
    // hearing that it may go.
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(quit, O_CLOEXEC) != 0) qFatal("pipe");
    pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(quit[1]);
        ::prctl(PR_SET_NAME, "minicom");
        if (uid != uid_t(-1) &&
            (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0))
            _exit(7);
        borv::ComPort port;
        int fd = -1;
        if (how == LikeUs) {
            if (port.openForSign(device.constData()) != 1) _exit(2);
        } else {
            fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0) _exit(3);
            if (how == FlockOnly && ::flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(4);
            if (how == LockFileOnly &&
                !writeLockFile(lockFolder + "/" + QString::fromLatin1(lockName(device)), pidLine(::getpid())))
                _exit(5);
        }
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) _exit(6);
        // Until the test lets go; a lock file written by hand stays behind, as after a crash. The
        // port is closed as the program closes it (_exit runs no destructor).
        [[maybe_unused]] const auto n = ::read(quit[0], &c, 1);
        port.closePort();
        _exit(0);
    }
    ::close(ready[1]);
    ::close(quit[0]);
    toChild = quit[1];
    char c = 0;
    started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
}

void OtherProgram::end() {
    if (pid <= 0) return;
    ::close(toChild);
    ::waitpid(pid, nullptr, 0);
    // Makes a second call, such as the destructor's after an explicit end(), do nothing.
    pid = -1;
}

namespace {

// In the child: /dev/pts/N of a new devpts instance mounted over /dev/pts in a mount namespace of
// its own; the descriptor, or -1.
int openNamesake(const struct stat& original, unsigned index) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return -1;
    if (::mount("devpts", "/dev/pts", "devpts", 0, "newinstance,ptmxmode=0666") != 0) return -1;
    // A new instance numbers from 0: masters until the one of the same index. They stay open.
    unsigned got = 0;
    do {
        const int master = ::open("/dev/pts/ptmx", O_RDWR | O_NOCTTY);
        int unlock = 0;
        if (master < 0 || ::ioctl(master, TIOCGPTN, &got) != 0 || ::ioctl(master, TIOCSPTLCK, &unlock) != 0)
            return -1;
    } while (got < index);
    if (got != index) return -1;
    const std::string path = "/dev/pts/" + std::to_string(index);
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (slave < 0 || ::fstat(slave, &st) != 0 || st.st_rdev != original.st_rdev ||
        st.st_dev == original.st_dev)
        return -1;
    return slave;
}

} // namespace

NamesakePty::NamesakePty(const QByteArray& device) {
    char real[PATH_MAX];
    if (!::realpath(device.constData(), real)) return;
    const QByteArray path(real);
    struct stat original {};
    bool numbered = false;
    const unsigned index = path.mid(int(sizeof "/dev/pts/") - 1).toUInt(&numbered);
    if (!path.startsWith("/dev/pts/") || !numbered || ::stat(real, &original) != 0) return;
    int ready[2], quit[2];
    // Not inherited by programs the test starts meanwhile, which would keep the child from ever
    // hearing that it may go.
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(quit, O_CLOEXEC) != 0) qFatal("pipe");
    pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(quit[1]);
        ::prctl(PR_SET_NAME, "screen");
        // Nothing of the test's own: its descriptors include the very terminal.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != ready[1] && fd != quit[0]) ::close(fd);
        if (openNamesake(original, index) < 0) _exit(2);
        char c = 1;
        if (::write(ready[1], &c, 1) != 1) _exit(6);
        [[maybe_unused]] const auto n = ::read(quit[0], &c, 1);
        _exit(0);
    }
    ::close(ready[1]);
    ::close(quit[0]);
    toChild = quit[1];
    char c = 0;
    started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!started) end();
}

void NamesakePty::end() {
    if (pid <= 0) return;
    ::close(toChild);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}
