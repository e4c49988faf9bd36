#include "core/playlist/filelayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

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
    return QFile::encodeName(name);
}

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
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// 0 when every byte went out at offset `at` (-1: at the descriptor's position), else errno.
int writeAll(int fd, QByteArrayView bytes, off_t at = -1) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = at < 0 ? ::write(fd, bytes.data() + done, size_t(bytes.size() - done))
                                 : ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR) continue;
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

int closeChecked(int fd) {
    // Linux releases the descriptor even when close fails; it must not be closed again.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// The old bytes of a file rewritten in place, to put back when the new ones do not fit.
bool readAll(int fd, QByteArray& out, qint64 maxBytes) {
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

// A file in a folder that takes no new file, or that belongs to another user who lets us write it:
// rewritten in place, keeping its owner; on failure its old bytes go back.
QString writeInPlace(const QString& shownName, const QByteArray& target, QByteArrayView bytes) {
    const int fd = openRetrying(target, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fileError(shownName, writeFailed(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fileError(shownName, notRegular());
    }
    QByteArray old;
    if (!readAll(fd, old, 64 << 20)) {
        const int error = errno;
        ::close(fd);
        return fileError(shownName, readFailed(error));
    }
    int error = writeAll(fd, bytes, 0);
    if (!error && ::ftruncate(fd, off_t(bytes.size())) != 0) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (error) {
        if (writeAll(fd, old, 0) == 0 && ::ftruncate(fd, off_t(old.size())) == 0) ::fsync(fd);
        ::close(fd);
        return fileError(shownName, writeFailed(error));
    }
    if (const int closed = closeChecked(fd)) return fileError(shownName, writeFailed(closed));
    return {};
}

QString temporaryName(const QString& target) {
    static std::atomic<unsigned> counter{0};
    const QFileInfo info(target);
    return info.dir().filePath(
        QStringLiteral(".%1.%2-%3.tmp").arg(info.fileName()).arg(::getpid()).arg(counter.fetch_add(1) + 1));
}
#endif

} // namespace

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
    return FileTexts::tr("%1 : %2").arg(quoted(QDir::toNativeSeparators(fileName)), reason);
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
    const QByteArray name = encoded(fileName);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT) return fileError(fileName, writeFailed(errno));
        const QString folder = QFileInfo(fileName).absolutePath();
        struct stat dir {};
        if (::stat(encoded(folder).constData(), &dir) != 0 || !S_ISDIR(dir.st_mode))
            return fileError(
                fileName,
                FileTexts::tr("le dossier %1 n'existe pas").arg(quoted(QDir::toNativeSeparators(folder))));
        return {};
    }
    if (S_ISREG(st.st_mode)) return {};
    if (!S_ISLNK(st.st_mode)) return fileError(fileName, notRegular());
    struct stat target {};
    if (::stat(name.constData(), &target) != 0) {
        if (errno == ENOENT)
            return fileError(fileName, FileTexts::tr("c'est un lien vers un fichier absent"));
        return fileError(fileName, writeFailed(errno));
    }
    if (!S_ISREG(target.st_mode)) return fileError(fileName, notRegular());
    // A link planted in a shared folder must not let us overwrite someone else's file.
    const uid_t me = ::geteuid();
    if (target.st_uid != me && (me == 0 || ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0))
        return fileError(fileName, FileTexts::tr("c'est un lien vers un fichier d'un autre utilisateur"));
    return {};
}

QString writeFileAtomically(const QString& fileName, QByteArrayView bytes) {
    if (const QString refused = writeRefusal(fileName); !refused.isEmpty()) return refused;
    ignoreFileSizeSignal();
    const QFileInfo info(fileName);
    // Through a link, its target is replaced and the link stays.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray targetName = encoded(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    // Another user's file we may write keeps its owner: a replacement would be ours.
    if (exists && old.st_uid != ::geteuid()) return writeInPlace(fileName, targetName, bytes);

    const QByteArray temporary = encoded(temporaryName(target));
    const int fd = openRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                exists ? (old.st_mode & 07777) : 0666);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) return writeInPlace(fileName, targetName, bytes);
        return fileError(fileName, writeFailed(error));
    }
    int error = writeAll(fd, bytes);
    if (!error && exists && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fileError(fileName, writeFailed(error));
    }
    if (const int closed = closeChecked(fd)) {
        ::unlink(temporary.constData());
        return fileError(fileName, writeFailed(closed));
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int renamed = errno;
        ::unlink(temporary.constData());
        return fileError(fileName, writeFailed(renamed));
    }
    // The new name itself reaches the disk with the folder.
    const int dir =
        openRetrying(encoded(QFileInfo(target).absolutePath()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

QString writeStream(int fd, QByteArrayView bytes, const QString& name) {
    ignoreFileSizeSignal();
    if (const int error = writeAll(fd, bytes)) return fileError(name, writeFailed(error));
    return {};
}

BytesResult readStream(const QString& fileName, qint64 maxBytes, const QString& name) {
    int fd = STDIN_FILENO;
    if (!fileName.isEmpty()) {
        fd = openRetrying(encoded(fileName), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return {{}, fileError(name, readFailed(errno))};
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
            ::close(fd);
            return {{}, fileError(name, FileTexts::tr("ce n'est plus un tube"))};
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
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fileError(fileName, FileTexts::tr("écriture impossible (%1)").arg(out.errorString()));
    if (out.write(bytes.data(), bytes.size()) != bytes.size() || !out.commit()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return fileError(fileName, FileTexts::tr("écriture impossible (%1)").arg(reason));
    }
    return {};
}

QString writeStream(int fd, QByteArrayView bytes, const QString& name) {
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle) ||
        out.write(bytes.data(), bytes.size()) != bytes.size())
        return fileError(name, FileTexts::tr("écriture impossible (%1)").arg(out.errorString()));
    return {};
}

BytesResult readStream(const QString& fileName, qint64 maxBytes, const QString& name) {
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
