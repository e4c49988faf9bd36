#include "core/playlist/filelayer.h"

#include "core/base/filename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <utility>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace borv {
namespace {

std::function<void(const QString&)> fileReadHook;

// The texts of this file, under one translation context.
struct FileTexts {
    // Gives the struct a static tr() without making it a QObject. Translations are looked up under
    // the context FileLayer, so another name here would lose them.
    Q_DECLARE_TR_FUNCTIONS(FileLayer)
};

QString quoted(const QString& text) {
    return QStringLiteral("« %1 »").arg(text);
}

QString notRegular() {
    return FileTexts::tr("ce n'est pas un fichier ordinaire");
}

QString readFailed(int error) {
    return FileTexts::tr("lecture impossible (%1)").arg(systemReason(error));
}

QString writeFailed(int error) {
    return FileTexts::tr("écriture impossible (%1)").arg(systemReason(error));
}

#ifndef _WIN32
QByteArray encoded(const QString& name) {
    return encodeFileName(name);
}

// On failure errno is still that of the last open, so callers use or save it before any other
// call. mode counts only with O_CREAT.
int openRetrying(const QByteArray& name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A file-size limit would otherwise kill the process in the middle of a write, leaving the
// temporary behind; ignored, the write fails with EFBIG and is reported.
void ignoreFileSizeSignal() {
    static std::once_flag once;
    // The signal's handling is process-wide, so once is enough, and call_once keeps the first
    // writes of two threads from racing here.
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// 0 when every byte went out at offset `at` (-1: at the descriptor's position), else errno.
int writeAll(int fd, QByteArrayView bytes, off_t at = -1) {
    // done counts the bytes already taken. For 100 bytes at offset 0 where the first call takes
    // 60, the next sends the 40 left from data() + 60 at offset 60. Empty input skips the loop and
    // gives 0.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = at < 0 ? ::write(fd, bytes.data() + done, size_t(bytes.size() - done))
                                 : ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR) continue;
        // A descriptor handed in by a caller may be non-blocking. Waiting in poll without a time
        // limit avoids a busy loop, and the write is tried again even when poll itself was
        // interrupted.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        if (n < 0) return errno;
        // A write that takes nothing and says no reason: the disk took no more.
        if (n == 0) return ENOSPC;
        done += n;
    }
    return 0;
}

// Gives 0 or an errno value as writeAll does; an interrupted close counts as done.
int closeChecked(int fd) {
    // Linux releases the descriptor even when close fails; it must not be closed again.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// The old bytes of a file rewritten in place, to put back when the new ones do not fit.
bool readAll(int fd, QByteArray& out, qint64 maxBytes) {
    // pread takes its offset from out.size(), so the descriptor's position never moves and a short
    // read is simply followed by the next. The limit is tested after each piece is added: exactly
    // maxBytes is accepted, and out may pass the limit by up to one buffer before the refusal.
    out.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, n);
        if (out.size() > maxBytes) return false;
    }
}

// A descriptor closed with its owner; close() reports what closing said.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // 0 or errno. Linux releases the descriptor even when close fails; it is never closed twice.
    int close() { return closeChecked(std::exchange(fd_, -1)); }

private:
    void reset() {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }
    int fd_ = -1;
};

int openAtRetrying(int dir, const QByteArray& name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::openat(dir, name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a write is to replace: the folder holding it, opened once, and the name there. Every later
// step acts relative to that folder, and a name that changes kind after its check is written by
// none of them.
struct WriteTarget {
    Descriptor folder;
    QByteArray folderName; // where the folder was found, to resolve a relative link from
    QByteArray base;
    bool exists = false;
    bool throughLink = false;
    struct stat st {}; // of the file, when it exists
    QString error;
};

QString linkOfOtherUser() {
    return FileTexts::tr("c'est un lien vers un fichier d'un autre utilisateur");
}

// The folder of `path` (absolute) and the last name in it.
bool openFolderOf(const QByteArray& path, WriteTarget& t, const QString& shownName, bool viaLink) {
    const qsizetype slash = path.lastIndexOf('/');
    t.folderName = slash <= 0 ? QByteArray("/") : path.left(slash);
    t.base = path.mid(slash + 1);
    t.folder = Descriptor(openRetrying(t.folderName, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (t.folder.valid()) return true;
    const int error = errno;
    if (viaLink && error == ENOENT)
        t.error = fileError(shownName, FileTexts::tr("c'est un lien vers un fichier absent"));
    else if (error == ENOENT)
        t.error = fileError(
            shownName,
            FileTexts::tr("le dossier %1 n'existe pas")
                .arg(quoted(QDir::toNativeSeparators(shownFileName(decodeFileName(t.folderName))))));
    else
        t.error = fileError(shownName, writeFailed(error));
    return false;
}

// Follows the links at the name one at a time, each read once from the folder it is in; a link
// that someone else planted in a shared folder is not followed, whatever the system would do.
WriteTarget resolveWriteTarget(const QString& fileName, int again = 0) {
    WriteTarget t;
    // From the name's own bytes: QFileInfo would decode them again, losing those that are not UTF-8.
    QByteArray path = encoded(fileName);
    if (!path.startsWith('/')) {
        char folder[PATH_MAX];
        if (::getcwd(folder, sizeof folder)) path = QByteArray(folder) + '/' + path;
    }
    const uid_t me = ::geteuid();
    for (int hops = 0;; ++hops) {
        if (!openFolderOf(path, t, fileName, t.throughLink)) return t;
        if (t.base.isEmpty()) {
            t.error = fileError(fileName, notRegular());
            return t;
        }
        if (::fstatat(t.folder.get(), t.base.constData(), &t.st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error == ENOENT && t.throughLink)
                t.error = fileError(fileName, FileTexts::tr("c'est un lien vers un fichier absent"));
            else if (error != ENOENT)
                t.error = fileError(fileName, writeFailed(error));
            return t;
        }
        if (S_ISREG(t.st.st_mode)) break;
        if (!S_ISLNK(t.st.st_mode)) {
            t.error = fileError(fileName, notRegular());
            return t;
        }
        struct stat folder {};
        if (::fstat(t.folder.get(), &folder) != 0) {
            t.error = fileError(fileName, writeFailed(errno));
            return t;
        }
        const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) != 0;
        if (shared && t.st.st_uid != me && t.st.st_uid != folder.st_uid) {
            t.error = fileError(fileName, FileTexts::tr("c'est un lien posé par un autre utilisateur "
                                                        "dans un dossier partagé"));
            return t;
        }
        if (hops >= 40) {
            t.error = fileError(fileName, writeFailed(ELOOP));
            return t;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlinkat(t.folder.get(), t.base.constData(), buffer, sizeof buffer);
        // No longer a link since it was looked at: looked at again from the start.
        if (n < 0 && (errno == EINVAL || errno == ENOENT) && again < 8)
            return resolveWriteTarget(fileName, again + 1);
        if (n < 0 || size_t(n) >= sizeof buffer) {
            t.error = fileError(fileName, writeFailed(n < 0 ? errno : ENAMETOOLONG));
            return t;
        }
        const QByteArray next(buffer, n);
        path = next.startsWith('/') ? next : t.folderName + '/' + next;
        t.throughLink = true;
    }
    t.exists = true;
    // A link planted in a shared folder must not let us overwrite someone else's file.
    if (t.throughLink && t.st.st_uid != me &&
        (me == 0 || ::faccessat(t.folder.get(), t.base.constData(), W_OK, AT_EACCESS) != 0))
        t.error = fileError(fileName, linkOfOtherUser());
    return t;
}

// The old bytes of a file rewritten in place go back; best effort, the write already failed.
void putBack(int fd, const QByteArray& old) {
    if (writeAll(fd, old, 0) == 0 && ::ftruncate(fd, off_t(old.size())) == 0) ::fsync(fd);
}

// The name is no longer what was checked: nothing was written, the caller looks again.
constexpr int kChanged = -1;

// A file in a folder that takes no new file, or that belongs to another user who lets us write it:
// rewritten in place, keeping its owner; on failure its old bytes go back. Only the object that
// was checked is written: opened without following a link, and the same file as the check saw.
int writeInPlace(const WriteTarget& t, QByteArrayView bytes, QString& error) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor fd(openAtRetrying(t.folder.get(), t.base, flags));
    if (!fd.valid()) return errno == ELOOP || errno == ENOENT ? kChanged : errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode) || !sameFile(st, t.st)) return kChanged;
    // Through a link, root writes only its own file; checked again on what was opened.
    if (t.throughLink && st.st_uid != ::geteuid() && ::geteuid() == 0) {
        error = linkOfOtherUser();
        return 0;
    }
    QByteArray old;
    if (!readAll(fd.get(), old, 64 << 20)) {
        error = readFailed(errno);
        return 0;
    }
    int failed = writeAll(fd.get(), bytes, 0);
    if (!failed && ::ftruncate(fd.get(), off_t(bytes.size())) != 0) failed = errno;
    if (!failed && ::fsync(fd.get()) != 0) failed = errno;
    if (failed) {
        putBack(fd.get(), old);
        return failed;
    }
    if (const int closed = fd.close()) {
        // The descriptor is gone with its error: the same file, opened again, gets its bytes back.
        Descriptor again(openAtRetrying(t.folder.get(), t.base, flags));
        struct stat now {};
        if (again.valid() && ::fstat(again.get(), &now) == 0 && sameFile(now, st)) putBack(again.get(), old);
        return closed;
    }
    return 0;
}

QByteArray temporaryName(const QByteArray& base) {
    static std::atomic<unsigned> counter{0};
    return '.' + base + '.' + QByteArray::number(::getpid()) + '-' +
           QByteArray::number(counter.fetch_add(1) + 1) + ".tmp";
}

// 0, kChanged, or errno; `error` set instead for a reason that is no errno.
int writeTarget(const WriteTarget& t, QByteArrayView bytes, QString& error) {
    // Another user's file we may write keeps its owner: a replacement would be ours.
    if (t.exists && t.st.st_uid != ::geteuid()) return writeInPlace(t, bytes, error);

    const int dir = t.folder.get();
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const mode_t mode = t.exists ? (t.st.st_mode & 07777) : 0666;
    // A name someone made ahead of us is passed over, never opened.
    QByteArray temporary = temporaryName(t.base);
    Descriptor fd(openAtRetrying(dir, temporary, flags, mode));
    for (int tries = 1; !fd.valid() && errno == EEXIST && tries < 16; ++tries) {
        temporary = temporaryName(t.base);
        fd = Descriptor(openAtRetrying(dir, temporary, flags, mode));
    }
    if (!fd.valid()) {
        const int failed = errno;
        if (t.exists && (failed == EACCES || failed == EPERM)) return writeInPlace(t, bytes, error);
        return failed;
    }
    const auto removeTemporary = [&] { ::unlinkat(dir, temporary.constData(), 0); };
    // The file made is the one written and renamed: a regular file of one name. Its owner is what
    // the file system gives (a FAT key's or a squashing server's user), not checked against ours.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        fd.close();
        removeTemporary();
        error = notRegular();
        return 0;
    }
    int failed = writeAll(fd.get(), bytes);
    if (!failed && t.exists && ::fchmod(fd.get(), t.st.st_mode & 07777) != 0) failed = errno;
    if (!failed && ::fsync(fd.get()) != 0) failed = errno;
    if (const int closed = fd.close(); !failed) failed = closed;
    // Renamed within the folder checked: whatever the name has become meanwhile (a link
    // included) is replaced, never written through.
    if (!failed && ::renameat(dir, temporary.constData(), dir, t.base.constData()) != 0) failed = errno;
    if (failed) {
        removeTemporary();
        return failed;
    }
    // The new name itself reaches the disk with the folder.
    ::fsync(dir);
    return 0;
}
#endif

} // namespace

// The cases under #ifdef are codes that not every platform defines. A code without a case gets the
// system's own text, with its number beside it.
QString systemReason(int error) {
    switch (error) {
    case ENOSPC:
        return FileTexts::tr("plus de place sur le disque");
#ifdef EDQUOT
    case EDQUOT:
        return FileTexts::tr("quota de disque dépassé");
#endif
    case EFBIG:
        return FileTexts::tr("fichier trop grand pour la limite de taille des fichiers");
    case EACCES:
        return FileTexts::tr("permission refusée");
    case EPERM:
        return FileTexts::tr("opération non permise");
    case ENOENT:
        return FileTexts::tr("fichier ou dossier introuvable");
    case ENOTDIR:
        return FileTexts::tr("un élément du chemin n'est pas un dossier");
    case EISDIR:
        return FileTexts::tr("c'est un dossier");
    case EROFS:
        return FileTexts::tr("système de fichiers en lecture seule");
    case EIO:
        return FileTexts::tr("erreur d'entrée-sortie");
    case ENAMETOOLONG:
        return FileTexts::tr("nom trop long");
#ifdef ELOOP
    case ELOOP:
        return FileTexts::tr("trop de liens symboliques");
#endif
    // One limit is the process's, the other the whole system's; the user gets the same text for
    // both.
    case EMFILE:
    case ENFILE:
        return FileTexts::tr("trop de fichiers ouverts");
    case EBUSY:
        return FileTexts::tr("fichier occupé");
    case ENXIO:
        return FileTexts::tr("aucun appareil à cette adresse");
    default:
        break;
    }
    return FileTexts::tr("erreur système %1 (%2)")
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString fileError(const QString& fileName, const QString& reason) {
    return FileTexts::tr("%1 : %2").arg(quoted(QDir::toNativeSeparators(shownFileName(fileName))), reason);
}

#ifndef _WIN32

namespace {
BytesResult readBounded(const QString& fileName, qint64 maxBytes, bool head) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = openRetrying(encoded(fileName), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return {{}, fileError(fileName, FileTexts::tr("fichier introuvable"))};
        return {{}, fileError(fileName, readFailed(error))};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return {{}, fileError(fileName, folder ? FileTexts::tr("c'est un dossier") : notRegular())};
    }
    if (fileReadHook) fileReadHook(fileName);
    BytesResult result;
    char buffer[65536];
    while (result.bytes.size() <= maxBytes) {
        const ssize_t n =
            ::read(fd, buffer, size_t(qMin<qint64>(sizeof buffer, maxBytes + 1 - result.bytes.size())));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return {{}, fileError(fileName, readFailed(error))};
        }
        if (n == 0) break;
        result.bytes.append(buffer, n);
    }
    ::close(fd);
    if (result.bytes.size() > maxBytes) {
        if (head) {
            result.bytes.truncate(maxBytes);
            return result;
        }
        return {{},
                fileError(fileName, FileTexts::tr("fichier trop grand (plus de %1 octets)").arg(maxBytes))};
    }
    return result;
}
} // namespace

BytesResult readFileBytes(const QString& fileName, qint64 maxBytes) {
    return readBounded(fileName, maxBytes, false);
}

BytesResult readFileHead(const QString& fileName, qint64 maxBytes) {
    return readBounded(fileName, maxBytes, true);
}

QString writeRefusal(const QString& fileName) {
    return resolveWriteTarget(fileName).error;
}

QString writeFileAtomically(const QString& fileName, QByteArrayView bytes) {
    ignoreFileSizeSignal();
    // A name that changes under the write is looked at again, a few times, never written blind.
    for (int attempt = 0;; ++attempt) {
        const WriteTarget target = resolveWriteTarget(fileName);
        if (!target.error.isEmpty()) return target.error;
        QString reason;
        const int failed = writeTarget(target, bytes, reason);
        if (failed == kChanged && attempt < 8) continue;
        if (failed == kChanged)
            return fileError(fileName, FileTexts::tr("le fichier a changé pendant l'écriture"));
        if (!reason.isEmpty()) return fileError(fileName, reason);
        if (failed) return fileError(fileName, writeFailed(failed));
        return {};
    }
}

QString writeStream(int fd, QByteArrayView bytes, const QString& name) {
    ignoreFileSizeSignal();
    // Without an offset writeAll uses write, which a pipe needs because pwrite fails on it. The
    // descriptor stays open and remains the caller's.
    if (const int error = writeAll(fd, bytes)) return fileError(name, writeFailed(error));
    return {};
}

namespace {

// Until a writer has written into the pipe or closed it. A pipe that never had a writer reads as
// its end at once, and polls as nothing until one comes.
QString waitForWriter(int fd, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::max<qint64>(0, left)));
        if (ready > 0) return {};
        if (ready == 0)
            return FileTexts::tr("personne n'a écrit dans ce tube en %1 s").arg((waitMs + 999) / 1000);
        if (errno != EINTR) return readFailed(errno);
        return FileTexts::tr("interrompu en attendant qu'on écrive dans ce tube");
    }
}

} // namespace

BytesResult readStream(const QString& fileName, qint64 maxBytes, const QString& name, int writerWaitMs) {
    int fd = STDIN_FILENO;
    if (!fileName.isEmpty()) {
        fd = openRetrying(encoded(fileName), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return {{}, fileError(name, readFailed(errno))};
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
            ::close(fd);
            return {{}, fileError(name, FileTexts::tr("ce n'est plus un tube"))};
        }
        if (const QString problem = waitForWriter(fd, writerWaitMs); !problem.isEmpty()) {
            ::close(fd);
            return {{}, fileError(name, problem)};
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    BytesResult result;
    char buffer[65536];
    while (result.bytes.size() < maxBytes) {
        const ssize_t n =
            ::read(fd, buffer, size_t(qMin<qint64>(sizeof buffer, maxBytes - result.bytes.size())));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = {{}, fileError(name, readFailed(errno))};
            break;
        }
        if (n == 0) break;
        result.bytes.append(buffer, n);
    }
    if (fd != STDIN_FILENO) ::close(fd);
    return result;
}

QString writePipe(const QString& fileName, QByteArrayView bytes) {
    // For writing, O_NONBLOCK makes the open fail with ENXIO when no process has the pipe open for
    // reading. It is taken off afterwards, so that a full pipe makes write wait.
    const int fd = openRetrying(encoded(fileName), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fileError(fileName,
                         errno == ENXIO ? FileTexts::tr("personne ne lit ce tube") : writeFailed(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const QString problem = writeStream(fd, bytes, fileName);
    ::close(fd);
    return problem;
}

bool isNamedPipe(const QString& fileName) {
    struct stat st {};
    // stat follows links, so a link to a pipe counts; a missing name gives false.
    return ::stat(encoded(fileName).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

#else

BytesResult readFileHead(const QString& fileName, qint64 maxBytes) {
    BytesResult result = readFileBytes(fileName, 64 << 20);
    if (result.ok()) result.bytes.truncate(maxBytes);
    return result;
}

BytesResult readFileBytes(const QString& fileName, qint64 maxBytes) {
    const QFileInfo info(fileName);
    if (!info.exists()) return {{}, fileError(fileName, FileTexts::tr("fichier introuvable"))};
    if (info.isDir()) return {{}, fileError(fileName, FileTexts::tr("c'est un dossier"))};
    if (!info.isFile()) return {{}, fileError(fileName, notRegular())};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, fileError(fileName, FileTexts::tr("lecture impossible (%1)").arg(file.errorString()))};
    if (fileReadHook) fileReadHook(fileName);
    BytesResult result{file.read(maxBytes + 1), {}};
    if (file.error() != QFileDevice::NoError)
        return {{}, fileError(fileName, FileTexts::tr("lecture impossible (%1)").arg(file.errorString()))};
    if (result.bytes.size() > maxBytes)
        return {{},
                fileError(fileName, FileTexts::tr("fichier trop grand (plus de %1 octets)").arg(maxBytes))};
    return result;
}

QString writeRefusal(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) return fileError(fileName, notRegular());
    if (!info.absoluteDir().exists())
        return fileError(fileName, FileTexts::tr("le dossier %1 n'existe pas")
                                       .arg(quoted(QDir::toNativeSeparators(info.absolutePath()))));
    return {};
}

QString writeFileAtomically(const QString& fileName, QByteArrayView bytes) {
    if (const QString refused = writeRefusal(fileName); !refused.isEmpty()) return refused;
    QSaveFile out(fileName);
    // Lets QSaveFile write straight into the file where the folder takes no temporary.
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fileError(fileName, FileTexts::tr("écriture impossible (%1)").arg(out.errorString()));
    // A short write skips commit, the step that puts a temporary in the file's place.
    if (out.write(bytes.data(), bytes.size()) != bytes.size() || !out.commit()) {
        // Copied first, because cancelWriting sets an error text of its own.
        const QString reason = out.errorString();
        out.cancelWriting();
        return fileError(fileName, FileTexts::tr("écriture impossible (%1)").arg(reason));
    }
    return {};
}

QString writeStream(int fd, QByteArrayView bytes, const QString& name) {
    QFile out;
    // DontCloseHandle leaves the descriptor open for the caller when out is destroyed.
    if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle) ||
        out.write(bytes.data(), bytes.size()) != bytes.size())
        return fileError(name, FileTexts::tr("écriture impossible (%1)").arg(out.errorString()));
    return {};
}

BytesResult readStream(const QString& fileName, qint64 maxBytes, const QString& name, int) {
    QFile in(fileName);
    if (fileName.isEmpty() ? !in.open(stdin, QIODevice::ReadOnly) : !in.open(QIODevice::ReadOnly))
        return {{}, fileError(name, FileTexts::tr("lecture impossible (%1)").arg(in.errorString()))};
    BytesResult result{in.read(maxBytes), {}};
    if (in.error() != QFileDevice::NoError)
        return {{}, fileError(name, FileTexts::tr("lecture impossible (%1)").arg(in.errorString()))};
    return result;
}

QString writePipe(const QString& fileName, QByteArrayView bytes) {
    QFile out(fileName);
    // This file is buffered, so flush is needed to see a failure that write alone would not show.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), bytes.size()) != bytes.size() ||
        !out.flush())
        return fileError(fileName, FileTexts::tr("écriture impossible (%1)").arg(out.errorString()));
    return {};
}

bool isNamedPipe(const QString&) {
    return false;
}

#endif

void setFileReadHook(std::function<void(const QString& fileName)> hook) {
    fileReadHook = std::move(hook);
}

} // namespace borv
