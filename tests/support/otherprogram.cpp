/*
 * Forks a child that takes hold of a serial device in one of three ways and keeps it until told to
 * stop. Two pipes join the processes: a byte on the first tells the parent that the line is held,
 * and closing the second lets the child finish.
 */
#include "otherprogram.h"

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

OtherProgram::OtherProgram(const QByteArray& device, How how, const QString& lockFolder) {
    int ready[2], quit[2];
    if (::pipe(ready) != 0 || ::pipe(quit) != 0) qFatal("pipe");
    pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(quit[1]);
        ::prctl(PR_SET_NAME, "minicom");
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
        // Sent only after the hold succeeded. A child that failed has already exited, so the
        // parent's read meets the end of the pipe and started stays false.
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
