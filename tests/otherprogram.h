#pragma once
// Another serial program holding a line, played by a child process named "minicom", and the UUCP
// lock file names and contents that such programs share.

#include "link/comport.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

inline QByteArray lockName(const QByteArray& device) {
    char real[PATH_MAX];
    const QByteArray path = ::realpath(device.constData(), real) ? QByteArray(real) : device;
    return "LCK.." + path.mid(path.lastIndexOf('/') + 1);
}

inline QByteArray pidLine(qint64 pid) {
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

inline bool writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Another serial program on the line, in a process of its own named "minicom".
class OtherProgram {
public:
    enum How { LockFileOnly, FlockOnly, LikeUs };

    OtherProgram(const QByteArray& device, How how, const QString& lockFolder) {
        int ready[2], quit[2];
        if (::pipe(ready) != 0 || ::pipe(quit) != 0) qFatal("pipe");
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(quit[1]);
            ::prctl(PR_SET_NAME, "minicom");
            ComPort port;
            int fd = -1;
            if (how == LikeUs) {
                if (port.openPort(device.constData(), 115200, true, 150) != 1) _exit(2);
            } else {
                fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                if (fd < 0) _exit(3);
                if (how == FlockOnly && ::flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(4);
                if (how == LockFileOnly &&
                    !writeFile(lockFolder + "/" + QString::fromLatin1(lockName(device)), pidLine(::getpid())))
                    _exit(5);
            }
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) _exit(6);
            // Until the test lets go; the lock file stays behind, as after a crash.
            [[maybe_unused]] const auto n = ::read(quit[0], &c, 1);
            _exit(0);
        }
        ::close(ready[1]);
        ::close(quit[0]);
        toChild = quit[1];
        char c = 0;
        started = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherProgram() { end(); }

    void end() {
        if (pid <= 0) return;
        ::close(toChild);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    pid_t pid = -1;
    bool started = false;

private:
    int toChild = -1;
};
