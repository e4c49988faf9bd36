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

// The UUCP lock file's name for a device: LCK.. and the name of the device the path leads to.
QByteArray lockName(const QByteArray& device);

// The lock file's content: the process number right-aligned in ten characters, and a line feed.
QByteArray pidLine(qint64 pid);

// Writes a lock file whole; false when it could not.
bool writeLockFile(const QString& path, const QByteArray& content);

// Another serial program on the line, in a process of its own named "minicom".
class OtherProgram {
public:
    enum How { LockFileOnly, FlockOnly, LikeUs };

    OtherProgram(const QByteArray& device, How how, const QString& lockFolder);
    ~OtherProgram() { end(); }

    void end();

    pid_t pid = -1;
    bool started = false;

private:
    int toChild = -1;
};
