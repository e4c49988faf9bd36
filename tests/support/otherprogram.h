#pragma once
// Another serial program holding a line, played by a child process named "minicom", and the UUCP
// lock file names and contents that such programs share; a process holding a pseudo-terminal that
// only has the same name.

#include "link/comport.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The UUCP lock file's name for a device: LCK.. and the name of the device the path leads to.
QByteArray lockName(const QByteArray& device);

// The lock file's content: the process number right-aligned in ten characters, and a line feed.
QByteArray pidLine(qint64 pid);

// Writes a lock file whole; false when it could not.
bool writeLockFile(const QString& path, const QByteArray& content);

// Another serial program on the line, in a process of its own named "minicom", run by the account
// `uid` (with its own group and no other) when one is given.
class OtherProgram {
public:
    enum How { LockFileOnly, FlockOnly, LikeUs };

    OtherProgram(const QByteArray& device, How how, const QString& lockFolder, uid_t uid = uid_t(-1));
    ~OtherProgram() { end(); }

    void end();

    pid_t pid = -1;
    bool started = false;

private:
    int toChild = -1;
};

// A process named "screen" holding /dev/pts/N of a devpts of its own, for the device /dev/pts/N:
// the same name and device number, another terminal, as a process of another chroot or container
// sharing /proc holds it. Needs the right to mount (root); `started` is false where it is refused.
class NamesakePty {
public:
    explicit NamesakePty(const QByteArray& device);
    ~NamesakePty() { end(); }

    void end();

    pid_t pid = -1;
    bool started = false;

private:
    int toChild = -1;
};
