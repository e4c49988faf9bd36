// Why a port does not open, as the port layer reports it, and the UUCP lock files it shares with
// the other serial programs of the machine: real pseudo-terminals, other programs played by child
// processes, lock files in a folder of the test's own.

#include "core/sign/comportqt.h"
#include "link/comport.h"
#include "otherprogram.h"
#include "pty.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using signsim::Pty;

namespace {

// Runs fn in a child process, under the account `uid` with the given groups when one is given; its
// result text comes back through a pipe. "hung" when it has not ended within the watchdog's time
// (then it is killed).
QString inChild(const std::function<QString()>& fn, uid_t uid = uid_t(-1),
                const std::vector<gid_t>& groups = {}) {
    constexpr int kWatchdogMs = 10000;
    int out[2];
    if (::pipe(out) != 0) return "pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        if (uid != uid_t(-1) && (::setgroups(groups.size(), groups.data()) != 0 ||
                                 ::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0))
            _exit(2);
        const QByteArray text = fn().toUtf8();
        [[maybe_unused]] const auto n = ::write(out[1], text.constData(), size_t(text.size()));
        _exit(0);
    }
    ::close(out[1]);
    QByteArray text;
    QElapsedTimer watchdog;
    watchdog.start();
    bool ended = false;
    while (!ended) {
        const qint64 left = kWatchdogMs - watchdog.elapsed();
        pollfd in{out[0], POLLIN, 0};
        if (left <= 0 || ::poll(&in, 1, int(left)) == 0) break;
        char buf[512];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n > 0)
            text.append(buf, n);
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    ::close(out[0]);
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ended ? QString::fromUtf8(text) : QString("hung");
}

constexpr uid_t kNobody = 65534;
// An account of no one, other than nobody.
constexpr uid_t kOtherAccount = 65533;

QByteArray fileContent(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace

class TstPortOpen : public QObject {
    Q_OBJECT

    QTemporaryDir lockDir;
    QString lockFolder() const { return lockDir.path(); }
    // Gives the path where the lock of this device is expected. The device must be given by its
    // real name, not by a link to it, since the lock is named after the former.
    QString lockPathFor(const QByteArray& device) const {
        return lockFolder() + "/" + QString::fromLatin1(lockName(device));
    }

private slots:
    void initTestCase() {
        QVERIFY(lockDir.isValid());
        borv::ComPort::setLockDirectories({QFile::encodeName(lockFolder()).toStdString()});
    }
    // An empty list brings back the default folders, as defaultLockFolders checks.
    void cleanupTestCase() { borv::ComPort::setLockDirectories({}); }

    void reasons_data();
    void reasons();
    void lockFileWhileOpen();
    void heldByAnotherProgram_data();
    void heldByAnotherProgram();
    void staleLocksAreRemoved_data();
    void staleLocksAreRemoved();
    void lockThatIsNoFile_data();
    void lockThatIsNoFile();
    void lockOfAnotherAccount_data();
    void lockOfAnotherAccount();
    void holderFoundByTheDevice_data();
    void holderFoundByTheDevice();
    void lockFolderThatCannotBeWritten_data();
    void lockFolderThatCannotBeWritten();
    void accessDenied_data();
    void accessDenied();
    void defaultLockFolders();
    void noDescriptorLeft();
};

void TstPortOpen::reasons_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing device") << QByteArray("/dev/borv-no-such-device")
                                    << int(borv::ComPort::OpenError::NotFound)
                                    << "Le périphérique /dev/borv-no-such-device n'existe pas.";
    QTest::newRow("missing folder") << QByteArray("/nonexistent/ttyX")
                                    << int(borv::ComPort::OpenError::NotFound)
                                    << "Le périphérique /nonexistent/ttyX n'existe pas.";
    QTest::newRow("not a terminal") << QByteArray("/dev/null") << int(borv::ComPort::OpenError::NotSerial)
                                    << "/dev/null n'est pas un port série.";
    QTest::newRow("directory") << QByteArray("/tmp") << int(borv::ComPort::OpenError::NotSerial)
                               << "/tmp n'est pas un port série.";
    // constData() of a default QByteArray points to a terminating zero, so openForSign receives an
    // empty C string and not a null pointer.
    QTest::newRow("empty name") << QByteArray() << int(borv::ComPort::OpenError::NotFound)
                                << "Aucun périphérique n'est indiqué.";
}

void TstPortOpen::reasons() {
    QFETCH(QByteArray, name);
    QFETCH(int, error);
    QFETCH(QString, text);
    borv::ComPort port;
    QCOMPARE(port.openForSign(name.constData()), -1);
    QCOMPARE(int(port.openError()), error);
    QCOMPARE(borv::openErrorText(port), text);
    // The name asked for is kept even though the open failed, because the message has to quote it.
    QCOMPARE(QByteArray::fromStdString(port.openedDevice()), name);
    // A failed open must leave no lock file behind. This also relies on the earlier tests having
    // removed theirs, as they share the folder.
    QVERIFY(QDir(lockFolder()).entryList(QDir::Files).isEmpty());
    // A later open that succeeds forgets the reason.
    auto pty = Pty::create();
    QVERIFY(pty);
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    QCOMPARE(port.openError(), borv::ComPort::OpenError::None);
    QVERIFY(borv::openErrorText(port).isEmpty());
}

// The lock is there while the port is open, named after the device the name leads to, with our PID
// as other programs write it; it goes with the close.
void TstPortOpen::lockFileWhileOpen() {
    auto pty = Pty::create();
    QVERIFY(pty);
    QTemporaryDir links;
    const QByteArray byId = QFile::encodeName(links.filePath("usb-Borvane-if00"));
    // The link plays the part of a stable name that leads to the terminal's real device.
    QCOMPARE(::symlink(pty->slavePath().constData(), byId.constData()), 0);
    const QString lock = lockPathFor(pty->slavePath());
    {
        borv::ComPort port;
        QCOMPARE(port.openForSign(byId.constData()), 1);
        QFile f(lock);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pidLine(::getpid()));
        // Exactly one file, named after the real device: a second lock named after the link would
        // make this list longer.
        QCOMPARE(QDir(lockFolder()).entryList(QDir::Files), QStringList{QFileInfo(lock).fileName()});
        // The same device by its own name is the same lock.
        borv::ComPort second;
        QCOMPARE(second.openForSign(pty->slavePath().constData()), -1);
        QCOMPARE(second.openError(), borv::ComPort::OpenError::InUse);
        QCOMPARE(
            borv::openErrorText(second),
            QString("Le périphérique %1 est déjà ouvert par ce programme.").arg(QString(pty->slavePath())));
        QCOMPARE(port.closePort(), 1);
        QVERIFY(!QFile::exists(lock));
        // Opened again so that the destructor at the end of the block has a lock to remove; the
        // explicit close above has already removed the first one.
        QCOMPARE(port.openForSign(byId.constData()), 1);
        QVERIFY(QFile::exists(lock));
    }
    // The destruction closes too.
    QVERIFY(!QFile::exists(lock));
}

void TstPortOpen::heldByAnotherProgram_data() {
    QTest::addColumn<int>("how");
    // The row names describe ways of locking. The process name expected in the test is minicom for
    // all three.
    QTest::newRow("a lock file, no flock (minicom, cu)") << int(OtherProgram::LockFileOnly);
    QTest::newRow("flock, no lock file (picocom)") << int(OtherProgram::FlockOnly);
    QTest::newRow("both, as this program does") << int(OtherProgram::LikeUs);
}

void TstPortOpen::heldByAnotherProgram() {
    QFETCH(int, how);
    auto pty = Pty::create();
    QVERIFY(pty);
    const QByteArray device = pty->slavePath();
    OtherProgram other(device, OtherProgram::How(how), lockFolder());
    // The other program must hold the device before the port tries it, or the open below could
    // succeed.
    QVERIFY(other.started);

    borv::ComPort port;
    QCOMPARE(port.openForSign(device.constData()), -1);
    QVERIFY(!port.isOpen());
    QCOMPARE(port.openError(), borv::ComPort::OpenError::InUse);
    // The holder is expected in the flock row too, where there is no lock file to read a PID from.
    QCOMPARE(qint64(port.holderPid()), qint64(other.pid));
    QCOMPARE(QString::fromStdString(port.holderName()), QString("minicom"));
    QCOMPARE(borv::openErrorText(port),
             QString("Le périphérique %1 est utilisé par un autre programme : minicom (PID %2).")
                 .arg(QString(device))
                 .arg(other.pid));
    // Its lock is left as it was.
    if (how != OtherProgram::FlockOnly) {
        QFile f(lockPathFor(device));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pidLine(other.pid));
    }

    // Once it has ended, the port opens and the lock is ours: one it left behind is stale.
    other.end();
    // The same port object is used again, so the earlier refusal must not stick to it.
    QCOMPARE(port.openForSign(device.constData()), 1);
    QFile f(lockPathFor(device));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), pidLine(::getpid()));
}

void TstPortOpen::staleLocksAreRemoved_data() {
    // Except for the "fixed:" rows, these are keywords that the test turns into bytes, because the
    // PID is not known until a child has ended.
    QTest::addColumn<QByteArray>("content"); // %1: the PID of a process that has ended
    QTest::newRow("ten characters and a newline") << QByteArray("%1");
    QTest::newRow("no padding, no newline") << QByteArray("raw");
    QTest::newRow("four bytes (old UUCP)") << QByteArray("binary");
    QTest::newRow("no PID, written long ago") << QByteArray("old garbage");
    // Numbers no process can have, written just now: stale at once, not a live holder for ever.
    QTest::newRow("PID 0") << QByteArray("fixed:         0\n");
    QTest::newRow("negative PID") << QByteArray("fixed:        -1\n");
    // 4294967295 is 2^32 - 1: it fills the ten-character field and would turn into -1 if cut down
    // to a signed 32-bit PID.
    QTest::newRow("PID 4294967295") << QByteArray("fixed:4294967295\n");
    QTest::newRow("PID beyond pid_max") << QByteArray("fixed:pid_max+1");
    QTest::newRow("four bytes, negative") << QByteArray("fixed:\xff\xff\xff\xff");
}

void TstPortOpen::staleLocksAreRemoved() {
    QFETCH(QByteArray, content);
    // The child ends at once and is reaped below. Without the waitpid it would remain as a zombie,
    // whose PID still exists for kill(pid, 0), and the lock would not be certain to look stale.
    const pid_t dead = ::fork();
    if (dead == 0) _exit(0);
    QVERIFY(dead > 0);
    ::waitpid(dead, nullptr, 0);
    QByteArray bytes;
    if (content == "%1")
        bytes = pidLine(dead);
    else if (content == "raw")
        bytes = QByteArray::number(dead);
    else if (content == "binary")
        bytes = QByteArray(reinterpret_cast<const char*>(&dead), 4);
    else if (content == "fixed:pid_max+1") {
        // Linux gives out PIDs below pid_max, so one above it belongs to no process. With a
        // pid_max of 32768 the file holds five blanks, "32769" and a newline. This branch must
        // come before the general "fixed:" one, which would write the keyword itself.
        QFile max("/proc/sys/kernel/pid_max");
        QVERIFY(max.open(QIODevice::ReadOnly));
        bytes = QByteArray::number(max.readAll().trimmed().toLongLong() + 1).rightJustified(10, ' ') + '\n';
    } else if (content.startsWith("fixed:"))
        bytes = content.mid(6);
    else
        bytes = "garbage\n";
    auto pty = Pty::create();
    QVERIFY(pty);
    const QString lock = lockPathFor(pty->slavePath());
    QVERIFY(writeLockFile(lock, bytes));
    if (content == "old garbage") {
        // UTIME_OMIT leaves the access time alone; the modification time goes back 60 seconds.
        // With no PID in the file, its age is what can show that it is stale.
        const struct timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(lock).constData(), old, 0), 0);
    }
    borv::ComPort port;
    QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
    QFile f(lock);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The open has not merely ignored the stale lock: its content is now our own PID line.
    QCOMPARE(f.readAll(), pidLine(::getpid()));
}

// Anything but a regular file under the lock's name, planted by anyone in a folder every account
// may write: a lock of an unknown holder, refused at once (a FIFO would block the open for ever),
// the box naming it, left as it was.
void TstPortOpen::lockThatIsNoFile_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("a FIFO") << QByteArray("fifo");
    QTest::newRow("a link to a FIFO") << QByteArray("link to fifo");
    QTest::newRow("a folder") << QByteArray("folder");
    QTest::newRow("a link to a device") << QByteArray("link to device");
    QTest::newRow("a link to nothing") << QByteArray("dangling link");
}

void TstPortOpen::lockThatIsNoFile() {
    QFETCH(QByteArray, kind);
    auto pty = Pty::create();
    QVERIFY(pty);
    const QByteArray device = pty->slavePath();
    const QByteArray lock = QFile::encodeName(lockPathFor(device));
    // Whatever becomes of the test, the next pseudo-terminal of this number finds no lock.
    const std::unique_ptr<const char, void (*)(const char*)> removeLock(lock.constData(),
                                                                        [](const char* path) {
                                                                            if (::unlink(path) != 0)
                                                                                ::rmdir(path);
                                                                        });
    QTemporaryDir elsewhere;
    const QByteArray fifo = QFile::encodeName(elsewhere.filePath("fifo"));
    QCOMPARE(::mkfifo(fifo.constData(), 0666), 0);
    if (kind == "fifo")
        QCOMPARE(::mkfifo(lock.constData(), 0666), 0);
    else if (kind == "folder")
        QCOMPARE(::mkdir(lock.constData(), 0755), 0);
    else {
        const QByteArray target = kind == "link to fifo" ? fifo
                                  : kind == "link to device"
                                      ? QByteArray("/dev/zero")
                                      : QFile::encodeName(elsewhere.filePath("nothing"));
        QCOMPARE(::symlink(target.constData(), lock.constData()), 0);
    }
    struct stat before {};
    QCOMPARE(::lstat(lock.constData(), &before), 0);

    const QString result = inChild([&] {
        borv::ComPort port;
        if (port.openForSign(device.constData()) != -1) return QString("opened");
        if (port.openError() != borv::ComPort::OpenError::InUse || port.holderPid() != 0)
            return QString("other error");
        return borv::openErrorText(port);
    });
    QCOMPARE(
        result,
        QString("Le périphérique %1 est réservé par le fichier de verrou %2, dont le détenteur est inconnu.")
            .arg(QString(device), QFile::decodeName(lock)));
    struct stat after {};
    QCOMPARE(::lstat(lock.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);

    // That lock was the only reason.
    QCOMPARE(S_ISDIR(before.st_mode) ? ::rmdir(lock.constData()) : ::unlink(lock.constData()), 0);
    borv::ComPort port;
    QCOMPARE(port.openForSign(device.constData()), 1);
}

// The lock of a live process of another account, seen by an account that may not signal it: the
// holder is alive all the same. Once it has ended, its lock is stale to that account too. A lock
// the account may not read says nothing of its holder, alive or not: it stays, and is named.
void TstPortOpen::lockOfAnotherAccount_data() {
    QTest::addColumn<bool>("readable");
    QTest::newRow("a lock every account may read") << true;
    QTest::newRow("a lock only its owner may read") << false;
}

void TstPortOpen::lockOfAnotherAccount() {
    QFETCH(bool, readable);
    if (::geteuid() != 0) QSKIP("needs root, to act as two other accounts");
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    // Not sticky: the other account could remove the lock, as it would a stale one.
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    auto pty = Pty::create();
    QVERIFY(pty);
    const QByteArray device = pty->slavePath();
    // The device itself would let the account in: only the lock keeps it out.
    QCOMPARE(::chmod(device.constData(), 0666), 0);
    const QString lock = shared.path() + "/" + QString::fromLatin1(lockName(device));
    OtherProgram holder(device, OtherProgram::LockFileOnly, shared.path(), kNobody);
    QVERIFY(holder.started);
    QCOMPARE(fileContent(lock), pidLine(holder.pid));
    if (!readable) QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0600), 0);

    const auto openAsOtherAccount = [&] {
        return inChild(
            [&] {
                borv::ComPort::setLockDirectories({QFile::encodeName(shared.path()).toStdString()});
                borv::ComPort port;
                if (port.openForSign(device.constData()) == 1)
                    return QString("opened, the lock holding ") +
                           QString::fromLatin1(fileContent(lock).trimmed());
                return borv::openErrorText(port);
            },
            kOtherAccount);
    };
    const QString unknownHolder =
        QString("Le périphérique %1 est réservé par le fichier de verrou %2, dont le détenteur est inconnu.")
            .arg(QString(device), lock);
    QCOMPARE(openAsOtherAccount(),
             readable ? QString("Le périphérique %1 est utilisé par un autre programme : minicom (PID %2).")
                            .arg(QString(device))
                            .arg(holder.pid)
                      : unknownHolder);
    QCOMPARE(fileContent(lock), pidLine(holder.pid));

    const pid_t ended = holder.pid;
    holder.end();
    if (!readable) {
        QCOMPARE(openAsOtherAccount(), unknownHolder);
        QCOMPARE(fileContent(lock), pidLine(ended));
        return;
    }
    const QString result = openAsOtherAccount();
    QVERIFY2(result.startsWith("opened, the lock holding "), qPrintable(result));
    QVERIFY(result != QString("opened, the lock holding %1").arg(ended));
    QVERIFY(!QFile::exists(lock));
}

// The holder named is a process with this very terminal open, not one holding a terminal of the
// same name elsewhere (another chroot's /dev/pts/N, seen through a shared /proc).
void TstPortOpen::holderFoundByTheDevice_data() {
    QTest::addColumn<bool>("anotherHolder");
    QTest::newRow("held by another program") << true;
    QTest::newRow("held by none other") << false;
}

void TstPortOpen::holderFoundByTheDevice() {
    QFETCH(bool, anotherHolder);
    auto pty = Pty::create();
    QVERIFY(pty);
    const QByteArray device = pty->slavePath();
    NamesakePty namesake(device);
    if (!namesake.started) QSKIP("no devpts of a process's own here (needs the right to mount)");
    std::unique_ptr<OtherProgram> other;
    int ownHold = -1;
    if (anotherHolder) {
        other = std::make_unique<OtherProgram>(device, OtherProgram::FlockOnly, lockFolder());
        QVERIFY(other->started);
    } else {
        // A descriptor of this process, which is no other program.
        ownHold = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(ownHold >= 0);
        QCOMPARE(::flock(ownHold, LOCK_EX | LOCK_NB), 0);
    }
    borv::ComPort port;
    const int opened = port.openForSign(device.constData());
    if (ownHold >= 0) ::close(ownHold);
    QCOMPARE(opened, -1);
    QCOMPARE(port.openError(), borv::ComPort::OpenError::InUse);
    QCOMPARE(qint64(port.holderPid()), qint64(anotherHolder ? other->pid : 0));
    QCOMPARE(borv::openErrorText(port),
             anotherHolder
                 ? QString("Le périphérique %1 est utilisé par un autre programme : minicom (PID %2).")
                       .arg(QString(device))
                       .arg(other->pid)
                 : QString("Le périphérique %1 est utilisé par un autre programme.").arg(QString(device)));
}

void TstPortOpen::lockFolderThatCannotBeWritten_data() {
    QTest::addColumn<QByteArray>("folder");
    // Even root cannot create a file in /proc, so this row holds whatever account runs the test.
    QTest::newRow("a folder nobody may write") << QByteArray("/proc");
    QTest::newRow("no such folder") << QByteArray("/nonexistent/lock");
}

void TstPortOpen::lockFolderThatCannotBeWritten() {
    QFETCH(QByteArray, folder);
    borv::ComPort::setLockDirectories({folder.toStdString()});
    auto pty = Pty::create();
    QVERIFY(pty);
    borv::ComPort port;
    const int opened = port.openForSign(pty->slavePath().constData());
    // Put back before the result is checked: a failing QCOMPARE returns from the function, and the
    // tests after it would then run with the unusable folder.
    borv::ComPort::setLockDirectories({QFile::encodeName(lockFolder()).toStdString()});
    QCOMPARE(opened, 1);
    QCOMPARE(port.writeByte('x'), 1);
    // The byte reaches the other end, so a port opened without a lock file really works.
    QCOMPARE(pty->read(1, 1000), QByteArray("x"));
    // Still exclusive within what the kernel offers.
    borv::ComPort second;
    QCOMPARE(second.openForSign(pty->slavePath().constData()), -1);
    QCOMPARE(second.openError(), borv::ComPort::OpenError::InUse);
}

void TstPortOpen::accessDenied_data() {
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("text"); // %1: the device
    // The two-argument arg() replaces both markers in one pass, so putting "%1" in place of %1
    // keeps that marker for the device. For dialout the result still starts with "Accès refusé à
    // %1" but names the group.
    const QString advice = "Accès refusé à %1 : ajoutez votre compte au groupe %2, puis reconnectez-vous.";
    QTest::newRow("dialout") << QByteArray("dialout") << 0660 << false << advice.arg("%1", "dialout");
    QTest::newRow("uucp") << QByteArray("uucp") << 0660 << false << advice.arg("%1", "uucp");
    QTest::newRow("root: no advice") << QByteArray("root") << 0660 << false << "Accès refusé à %1.";
    QTest::newRow("tty: no advice") << QByteArray("tty") << 0620 << false << "Accès refusé à %1.";
    // With mode 0600 the group has no rights, so even a member is refused and advice to join would
    // not help. With 0660 the member could open the device.
    QTest::newRow("dialout, already a member")
        << QByteArray("dialout") << 0600 << true << "Accès refusé à %1.";
}

void TstPortOpen::accessDenied() {
    QFETCH(QByteArray, group);
    QFETCH(int, mode);
    QFETCH(bool, member);
    QFETCH(QString, text);
    if (::geteuid() != 0)
        QSKIP("needs root, to give a device to another group and open it as another account");
    const struct group* g = ::getgrnam(group.constData());
    if (!g) QSKIP("no such group here");
    auto pty = Pty::create();
    QVERIFY(pty);
    const QByteArray device = pty->slavePath();
    QCOMPARE(::chown(device.constData(), 0, g->gr_gid), 0);
    QCOMPARE(::chmod(device.constData(), mode_t(mode)), 0);
    std::vector<gid_t> groups;
    if (member) groups.push_back(g->gr_gid);
    const QString result = inChild(
        [&] {
            borv::ComPort port;
            if (port.openForSign(device.constData()) != -1) return QString("opened");
            if (port.openError() != borv::ComPort::OpenError::AccessDenied) return QString("other error");
            return borv::openErrorText(port);
        },
        kNobody, groups);
    QCOMPARE(result, text.arg(QString(device)));
}

// Without a folder of the test's own, locks go where the machine's serial programs look.
void TstPortOpen::defaultLockFolders() {
    borv::ComPort::setLockDirectories({});
    QCOMPARE(borv::ComPort::lockDirectories(), (std::vector<std::string>{"/run/lock", "/var/lock"}));
    auto pty = Pty::create();
    QVERIFY(pty);
    bool writable = false;
    QByteArray used;
    // Finds the first folder this process may write, where the lock is then expected. If there is
    // none, used stays empty and the presence of the lock is not checked, though the open must
    // still succeed.
    for (const std::string& folder : borv::ComPort::lockDirectories()) {
        if (::access(folder.c_str(), W_OK) == 0) {
            writable = true;
            used = QByteArray::fromStdString(folder);
            break;
        }
    }
    {
        borv::ComPort port;
        QCOMPARE(port.openForSign(pty->slavePath().constData()), 1);
        const QString lock = QFile::decodeName(used) + "/" + QString::fromLatin1(lockName(pty->slavePath()));
        if (writable) QVERIFY(QFile::exists(lock));
        port.closePort();
        QVERIFY(!QFile::exists(lock));
    }
    // Back to the test's own folder, so that a test added after this one does not write into the
    // machine's lock folders.
    borv::ComPort::setLockDirectories({QFile::encodeName(lockFolder()).toStdString()});
}

// With every descriptor taken, the port's refusal says why in the program's words, as the files'
// errors do, not in the C library's English.
void TstPortOpen::noDescriptorLeft() {
    auto pty = Pty::create();
    QVERIFY(pty);
    const QByteArray device = pty->slavePath();
    const QString result = inChild([&] {
        int highest = 0;
        for (int fd = 0; fd < 1024; ++fd)
            if (::fcntl(fd, F_GETFD) != -1) highest = fd;
        const rlimit none{rlim_t(highest + 1), rlim_t(highest + 1)};
        // Every number below the limit in use: the next open has none left.
        for (int fd = 0; fd <= highest; ++fd)
            if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", O_RDONLY);
        if (::setrlimit(RLIMIT_NOFILE, &none) != 0) return QString("setrlimit");
        borv::ComPort port;
        if (port.openForSign(device.constData()) != -1) return QString("opened");
        return borv::openErrorText(port);
    });
    QVERIFY2(result.contains("trop de fichiers ouverts") && !result.contains("Too many"), qPrintable(result));
}

// Runs the slots with a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstPortOpen)
#include "tst_portopen.moc"
