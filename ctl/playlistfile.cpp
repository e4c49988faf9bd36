#include "playlistfile.h"

#include "core/playlist/textplaylist.h"
#include "texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <QDir>
#include <QFile>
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

QString readProblem(const QString& path, const QFile& file) {
    if (!QFileInfo::exists(path)) return Texts::tr("%1 : fichier introuvable").arg(shown(path));
    return Texts::tr("%1 : lecture impossible (%2)").arg(shown(path), file.errorString());
}

QString writeProblem(const QString& path, const QFileDevice& file) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return Texts::tr("%1 : dossier %2 introuvable").arg(shown(path), shown(folder.filePath()));
    return Texts::tr("%1 : écriture impossible (%2)").arg(shown(path), file.errorString());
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
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        *error = Texts::tr("%1 : écriture impossible (%2)")
                     .arg(shown(QStringLiteral("-")), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

// A pipe has nothing to replace: the bytes go straight in.
bool writePipe(const QString& path, const QByteArray& bytes, QString* error) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        *error = Texts::tr("%1 : écriture impossible (%2)").arg(shown(path), out.errorString());
        return false;
    }
    return true;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = readProblem(path, file);
        return false;
    }
    if (format == PlaylistFormat::Bin && !checkBinSize(path, file.size(), error)) return false;
    // Never more than an image and one byte, whatever the file claims to be.
    const QByteArray bytes = file.read(borv::kEepromImageSize + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = readProblem(path, file);
        return false;
    }
    // A file that changed size while it was read.
    if (!checkBinSize(path, bytes.size(), error)) return false;
    image = borv::imageFromBytes(bytes);
    if (imageBytes) *imageBytes = bytes.size();
    return true;
}

PlaylistOutput::PlaylistOutput(const QString& p, PlaylistFormat given)
    : path(p), format(playlistFormat(p, given)), file(p) {}

bool PlaylistOutput::open(QString* error) {
    if (const QString problem = formatProblem(path, format); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (isStream(path)) return true;
    if (!file.open(QIODevice::WriteOnly)) {
        *error = writeProblem(path, file);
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
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = writeProblem(path, file);
        return false;
    }
    return true;
}
