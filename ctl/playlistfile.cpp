#include "ctl/playlistfile.h"

#include "core/base/filename.h"
#include "core/playlist/filelayer.h"
#include "core/playlist/textplaylist.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"

#include <cstdio>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <QDir>
#include <QFileInfo>

namespace {

QString shown(const QString& path) {
    return isStandardStream(path) ? Texts::tr("l'entrée ou la sortie standard")
                                  : QDir::toNativeSeparators(borv::shownFileName(path));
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

// A text playlist read: the image it gives, its EEPROM type and its messages.
bool takePlaylist(const borv::PlaylistResult& read, const QString& failure, borv::EepromImage& image,
                  QString* error, int* fileType, borv::Playlist* playlist) {
    if (!read.ok()) {
        *error = failure;
        return false;
    }
    borv::buildImage(read.playlist, image);
    if (fileType) *fileType = read.playlist.eepromType;
    if (playlist) *playlist = read.playlist;
    return true;
}

// A binary image read: size is what its size check sees, emptyText what an empty one is told.
bool takeImage(const QString& path, const QByteArray& bytes, qint64 size, const QString& emptyText,
               borv::EepromImage& image, QString* error, qint64* imageBytes) {
    if (!checkBinSize(path, size, error)) return false;
    if (bytes.isEmpty()) {
        *error = emptyText;
        return false;
    }
    image = borv::imageFromBytes(bytes);
    if (imageBytes) *imageBytes = bytes.size();
    return true;
}

// Standard input or a pipe read to its end, never more than an image and one byte.
bool loadStream(const QString& path, PlaylistFormat format, borv::EepromImage& image, QString* error,
                int* fileType, borv::Playlist* playlist, qint64* imageBytes) {
    const qint64 limit = format == PlaylistFormat::Bin ? borv::kEepromImageSize + 1 : 4 * 1024 * 1024;
    const borv::BytesResult read =
        borv::readStream(isStandardStream(path) ? QString() : path, limit, shown(path));
    if (!read.ok()) {
        *error = read.error;
        return false;
    }
    if (format == PlaylistFormat::Json) {
        const borv::PlaylistResult text = borv::playlistFromJson(read.bytes);
        return takePlaylist(text, QStringLiteral("%1 : %2").arg(shown(path), text.error), image, error,
                            fileType, playlist);
    }
    // A binary image read from a pipe has no size to check before: an empty one is refused here.
    return takeImage(path, read.bytes, read.bytes.size(),
                     Texts::tr("%1 est vide : rien n'a été lu").arg(shown(path)), image, error, imageBytes);
}

// A failure is standard output's own, told at the end of the run (outputFailure()).
bool writeStandardOutput(const QByteArray& bytes) {
    writeOutput(bytes);
    return outputFailure() == 0;
}

} // namespace

bool isStandardStream(const QString& path) {
    return path == QLatin1String("-");
}

bool isStream(const QString& path) {
    return isStandardStream(path) || borv::isNamedPipe(path);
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
        const borv::PlaylistResult text = borv::readPlaylistJsonFile(path);
        return takePlaylist(text, text.error, image, error, fileType, playlist);
    }
    // Opened without waiting for a FIFO's writer; one byte more than an image tells a file too big.
    const borv::BytesResult read = borv::readFileHead(path, borv::kEepromImageSize + 1);
    if (!read.ok()) {
        *error = read.error;
        return false;
    }
    const qint64 size =
        read.bytes.size() > borv::kEepromImageSize ? QFileInfo(path).size() : read.bytes.size();
    // An empty file (a copy cut short, a typo'd redirection) holds no list at all.
    return takeImage(path, read.bytes, size,
                     QStringLiteral("%1 est vide : rien n'a été écrit").arg(shown(path)), image, error,
                     imageBytes);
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

bool PlaylistOutput::save(const borv::EepromImage& image, int eepromType, const QString& source,
                          QString* error, bool exact) {
    QByteArray bytes;
    badSource = false;
    if (format == PlaylistFormat::Bin) {
        bytes = borv::imageFileBytes(image, eepromType);
    } else {
        const borv::PlaylistResult playlist = borv::playlistFromImage(image, eepromType, exact);
        if (!playlist.ok()) {
            badSource = true;
            *error = Texts::tr("%1 : %2 ; %3 n'est pas écrit").arg(source, playlist.error, shown(path));
            return false;
        }
        const borv::BytesResult json = borv::playlistToJson(playlist.playlist);
        if (!json.ok()) {
            *error = QStringLiteral("%1 : %2").arg(shown(path), json.error);
            return false;
        }
        bytes = json.bytes;
    }
    if (isStandardStream(path)) return writeStandardOutput(bytes);
    if (isStream(path)) {
        if (const QString problem = borv::writePipe(path, bytes); !problem.isEmpty()) {
            *error = problem;
            return false;
        }
        return true;
    }
    // Whole or not at all: the old file stays as it was on any failure.
    if (const QString problem = borv::writeFileAtomically(path, bytes); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
}
