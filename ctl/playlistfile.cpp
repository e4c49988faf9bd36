#include "playlistfile.h"

#include "core/playlist/filelayer.h"
#include "core/playlist/textplaylist.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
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
    return QStringLiteral("%1 : extension inconnue (.bin ou .json attendu)").arg(shown(path));
}

bool checkBinSize(const QString& path, qint64 size, QString* error) {
    if (borv::isLoadableImageSize(size)) return true;
    *error = QStringLiteral("%1 : mauvais format (%2 octets ; une image .bin fait au plus 65536 octets, "
                            "par blocs de 128)")
                 .arg(shown(path))
                 .arg(size);
    return false;
}

} // namespace

PlaylistFormat playlistFormat(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bin")) return PlaylistFormat::Bin;
    if (suffix == QLatin1String("json")) return PlaylistFormat::Json;
    return PlaylistFormat::Unknown;
}

bool loadPlaylistFile(const QString& path, borv::EepromImage& image, QString* error, int* fileType) {
    const PlaylistFormat format = playlistFormat(path);
    if (const QString problem = formatProblem(path, format); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (fileType) *fileType = -1;
    if (format == PlaylistFormat::Json) {
        const borv::PlaylistResult read = borv::readPlaylistJsonFile(path);
        if (!read.ok()) {
            *error = read.error;
            return false;
        }
        borv::buildImage(read.playlist, image);
        if (fileType) *fileType = read.playlist.eepromType;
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
    return true;
}

PlaylistOutput::PlaylistOutput(const QString& p) : path(p), format(playlistFormat(p)) {}

bool PlaylistOutput::open(QString* error) {
    if (const QString problem = formatProblem(path, format); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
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
    // Whole or not at all: the old file stays as it was on any failure.
    if (const QString problem = borv::writeFileAtomically(path, bytes); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    return true;
}
