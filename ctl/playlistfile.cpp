#include "playlistfile.h"

#include "core/playlist/filelayer.h"
#include "core/playlist/textplaylist.h"
#include "texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QDir>
#include <QFileInfo>

namespace {

QString shown(const QString& path) {
    return isStandardStream(path) ? Texts::tr("l'entrée ou la sortie standard")
                                  : QDir::toNativeSeparators(path);
}

// Empty when the file's format can be handled.
QString formatProblem(const QString& path, PlaylistFormat format) {
    switch (format) {
    case PlaylistFormat::Bin:
    case PlaylistFormat::Json:
        return {};
    case PlaylistFormat::Unknown:
        break;
    }
    return Texts::tr("%1 : extension inconnue (.bin ou .json attendu, ou --format bin|json)")
        .arg(shown(path));
}

bool checkBinSize(const QString& path, qint64 size, QString* error) {
    if (borv::isLoadableImageSize(size)) return true;
    *error = Texts::tr("%1 : mauvais format (%2 octets ; une image .bin fait au plus 65536 octets, "
                       "par blocs de 128)")
                 .arg(shown(path))
                 .arg(size);
    return false;
}

// Standard input or a pipe read to its end, never more than an image and one byte.
bool loadStream(const QString& path, PlaylistFormat format, borv::EepromImage& image, QString* error,
                int* fileType, borv::Playlist* playlist, qint64* imageBytes) {
    QFile in(path);
#ifndef _WIN32
    if (!isStandardStream(path)) {
        // Opened without waiting: a named pipe nobody writes to reads as empty at once instead of
        // holding the program for ever; one with a writer is then read as it comes.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            *error =
                borv::fileError(path, Texts::tr("lecture impossible (%1)").arg(borv::systemReason(errno)));
            return false;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
            ::close(fd);
            *error = borv::fileError(path, Texts::tr("ce n'est plus un tube"));
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            *error = Texts::tr("%1 : lecture impossible (%2)").arg(shown(path), in.errorString());
            return false;
        }
    } else
#endif
        if (isStandardStream(path) ? !in.open(stdin, QIODevice::ReadOnly) : !in.open(QIODevice::ReadOnly)) {
        *error = Texts::tr("%1 : lecture impossible (%2)").arg(shown(path), in.errorString());
        return false;
    }
    const qint64 limit = format == PlaylistFormat::Bin ? borv::kEepromImageSize + 1 : 4 * 1024 * 1024;
    QByteArray bytes;
    while (bytes.size() < limit) {
        const QByteArray part = in.read(limit - bytes.size());
        if (part.isEmpty()) break;
        bytes += part;
    }
    if (in.error() != QFileDevice::NoError) {
        *error = Texts::tr("%1 : lecture impossible (%2)").arg(shown(path), in.errorString());
        return false;
    }
    if (format == PlaylistFormat::Json) {
        const borv::PlaylistResult read = borv::playlistFromJson(bytes);
        if (!read.ok()) {
            *error = QStringLiteral("%1 : %2").arg(shown(path), read.error);
            return false;
        }
        borv::buildImage(read.playlist, image);
        if (fileType) *fileType = read.playlist.eepromType;
        if (playlist) *playlist = read.playlist;
        return true;
    }
    if (!checkBinSize(path, bytes.size(), error)) return false;
    // A binary image read from a pipe has no size to check before: an empty one is refused here.
    if (bytes.isEmpty()) {
        *error = Texts::tr("%1 est vide : rien n'a été lu").arg(shown(path));
        return false;
    }
    image = borv::imageFromBytes(bytes);
    if (imageBytes) *imageBytes = bytes.size();
    return true;
}

bool writeStandardOutput(const QByteArray& bytes, QString* error) {
    std::fflush(stdout);
    // Every write checked, the reason in the user's words.
    if (const QString problem = borv::writeStream(STDOUT_FILENO, bytes, shown(QStringLiteral("-")));
        !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
}

// A pipe has nothing to replace: the bytes go straight in, each write checked.
bool writePipe(const QString& path, const QByteArray& bytes, QString* error) {
#ifndef _WIN32
    // Opened without waiting: a named pipe nobody reads is refused at once, not waited on for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = borv::fileError(
            path, errno == ENXIO ? Texts::tr("personne ne lit ce tube")
                                 : Texts::tr("écriture impossible (%1)").arg(borv::systemReason(errno)));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const QString problem = borv::writeStream(fd, bytes, path);
    ::close(fd);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
#else
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        *error = Texts::tr("%1 : écriture impossible (%2)").arg(shown(path), out.errorString());
        return false;
    }
    return true;
#endif
}

} // namespace

bool isStandardStream(const QString& path) {
    return path == QLatin1String("-");
}

bool isStream(const QString& path) {
    if (isStandardStream(path)) return true;
#ifdef _WIN32
    return false;
#else
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
#endif
}

PlaylistFormat playlistFormat(const QString& path, PlaylistFormat given) {
    if (given != PlaylistFormat::Unknown) return given;
    if (isStandardStream(path)) return PlaylistFormat::Unknown;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bin")) return PlaylistFormat::Bin;
    if (suffix == QLatin1String("json")) return PlaylistFormat::Json;
    return PlaylistFormat::Unknown;
}

bool loadPlaylistFile(const QString& path, borv::EepromImage& image, QString* error, int* fileType,
                      PlaylistFormat given, borv::Playlist* playlist, qint64* imageBytes) {
    const PlaylistFormat format = playlistFormat(path, given);
    if (const QString problem = formatProblem(path, format); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (fileType) *fileType = -1;
    if (isStream(path)) return loadStream(path, format, image, error, fileType, playlist, imageBytes);
    if (format == PlaylistFormat::Json) {
        const borv::PlaylistResult read = borv::readPlaylistJsonFile(path);
        if (!read.ok()) {
            *error = read.error;
            return false;
        }
        borv::buildImage(read.playlist, image);
        if (fileType) *fileType = read.playlist.eepromType;
        if (playlist) *playlist = read.playlist;
        return true;
    }
    // Opened without waiting for a FIFO's writer; one byte more than an image tells a file too big.
    const borv::BytesResult read = borv::readFileHead(path, borv::kEepromImageSize + 1);
    if (!read.ok()) {
        *error = read.error;
        return false;
    }
    const QByteArray& bytes = read.bytes;
    if (!checkBinSize(path, bytes.size() > borv::kEepromImageSize ? QFileInfo(path).size() : bytes.size(),
                      error))
        return false;
    // An empty file (a copy cut short, a typo'd redirection) holds no list at all.
    if (bytes.isEmpty()) {
        *error = QStringLiteral("%1 est vide : rien n'a été écrit").arg(shown(path));
        return false;
    }
    image = borv::imageFromBytes(bytes);
    if (imageBytes) *imageBytes = bytes.size();
    return true;
}

PlaylistOutput::PlaylistOutput(const QString& p, PlaylistFormat given)
    : path(p), format(playlistFormat(p, given)) {}

bool PlaylistOutput::open(QString* error) {
    if (const QString problem = formatProblem(path, format); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (isStream(path)) return true;
    // Said now rather than after a transfer of seconds; the write itself checks again.
    if (const QString problem = borv::writeRefusal(path); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
}

bool PlaylistOutput::save(const borv::EepromImage& image, int eepromType, QString* error, bool exact) {
    QByteArray bytes;
    if (format == PlaylistFormat::Bin) {
        bytes = borv::imageFileBytes(image, eepromType);
    } else {
        const borv::PlaylistResult playlist = borv::playlistFromImage(image, eepromType, exact);
        const borv::BytesResult json =
            playlist.ok() ? borv::playlistToJson(playlist.playlist) : borv::BytesResult{{}, playlist.error};
        if (!json.ok()) {
            *error = QStringLiteral("%1 : %2").arg(shown(path), json.error);
            return false;
        }
        bytes = json.bytes;
    }
    if (isStandardStream(path)) return writeStandardOutput(bytes, error);
    if (isStream(path)) return writePipe(path, bytes, error);
    // Whole or not at all: the old file stays as it was on any failure.
    if (const QString problem = borv::writeFileAtomically(path, bytes); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
}
