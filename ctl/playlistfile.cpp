#include "playlistfile.h"

#include "core/playlist/textplaylist.h"

#include <QDir>
#include <QFile>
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

QString readProblem(const QString& path, const QFile& file) {
    if (!QFileInfo::exists(path)) return QStringLiteral("%1 : fichier introuvable").arg(shown(path));
    return QStringLiteral("%1 : lecture impossible (%2)").arg(shown(path), file.errorString());
}

QString writeProblem(const QString& path, const QFileDevice& file) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return QStringLiteral("%1 : dossier %2 introuvable").arg(shown(path), shown(folder.filePath()));
    return QStringLiteral("%1 : écriture impossible (%2)").arg(shown(path), file.errorString());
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
    return true;
}

PlaylistOutput::PlaylistOutput(const QString& p) : path(p), format(playlistFormat(p)), file(p) {}

bool PlaylistOutput::open(QString* error) {
    if (const QString problem = formatProblem(path, format); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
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
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = writeProblem(path, file);
        return false;
    }
    return true;
}
