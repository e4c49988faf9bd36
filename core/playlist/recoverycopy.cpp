#include "core/playlist/recoverycopy.h"

#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace borv {
namespace {

// The texts of this file, under one translation context.
struct RecoveryCopyTexts {
    Q_DECLARE_TR_FUNCTIONS(RecoveryCopy)
};

QString copyName(const QString& folder, qint64 pid) {
    return QDir(folder).filePath(QStringLiteral("playlist-%1.recovery").arg(pid));
}

QString lockName(const QString& folder, qint64 pid) {
    return QDir(folder).filePath(QStringLiteral("playlist-%1.lock").arg(pid));
}

// A live program's lock is never stale by age; only a gone owner frees it.
std::unique_ptr<QLockFile> takeLock(const QString& name) {
    auto lock = std::make_unique<QLockFile>(name);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

} // namespace

QString recoveryFolder() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    // The program's own folder, as for its settings, whatever the executable is called.
    return QDir(state).filePath(QStringLiteral("borvqt"));
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#endif
}

QByteArray recoveryBytes(const MessageRows& rows, int eepromType) {
    const BytesResult json = playlistToJson(rows, eepromType);
    if (json.ok()) return json.bytes;
    auto image = std::make_unique<EepromImage>();
    borv::buildImage(rows, *image);
    const qsizetype records = qMin<qsizetype>(rows.size(), kImageRecordSlots);
    QByteArray bytes(1, char(quint8(eepromType)));
    bytes.append(reinterpret_cast<const char*>(image->data()), (records + 1) * kEepromBlockSize);
    return bytes;
}

RecoveredList readRecoveryBytes(QByteArrayView bytes) {
    RecoveredList list;
    if (bytes.startsWith('{')) {
        const PlaylistResult read = playlistFromJson(bytes);
        if (!read.ok()) return {{}, 0, read.error};
        list.rows = read.playlist.rows();
        list.eepromType = read.playlist.eepromType;
        return list;
    }
    const qsizetype imageBytes = bytes.size() - 1;
    if (imageBytes < kEepromBlockSize || imageBytes % kEepromBlockSize != 0 ||
        imageBytes > kEepromImageSize || quint8(bytes[0]) >= int(kEepromTypeNames.size()))
        return {{}, 0, RecoveryCopyTexts::tr("ce n'est pas une copie de secours de BorvQt")};
    list.eepromType = quint8(bytes[0]);
    list.rows = borv::parseImage(bytes.sliced(1));
    return list;
}

RecoveryCopy::RecoveryCopy(const QString& folder) : folder(folder), pid(QCoreApplication::applicationPid()) {}

RecoveryCopy::~RecoveryCopy() = default;

QString RecoveryCopy::fileName() const {
    return copyName(folder, pid);
}

QString RecoveryCopy::write(const MessageRows& rows, int eepromType) {
    if (!lock) {
        if (!QDir().mkpath(folder))
            return RecoveryCopyTexts::tr("le dossier %1 ne peut pas être créé")
                .arg(QDir::toNativeSeparators(folder));
        lock = takeLock(lockName(folder, pid));
        if (!lock)
            return RecoveryCopyTexts::tr("le verrou %1 ne peut pas être pris")
                .arg(QDir::toNativeSeparators(lockName(folder, pid)));
    }
    return writeFileAtomically(fileName(), recoveryBytes(rows, eepromType));
}

void RecoveryCopy::remove() {
    QFile::remove(fileName());
}

LeftCopy::LeftCopy(QString file, std::unique_ptr<QLockFile> lock)
    : file(std::move(file)), lock(std::move(lock)) {}

LeftCopy::~LeftCopy() = default;

std::unique_ptr<LeftCopy> LeftCopy::claim(const QString& folder) {
    static const QRegularExpression pattern(QStringLiteral("^playlist-(\\d+)\\.recovery$"));
    const QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("playlist-*.recovery")}, QDir::Files, QDir::Time);
    for (const QFileInfo& copy : copies) {
        const QRegularExpressionMatch match = pattern.match(copy.fileName());
        if (!match.hasMatch()) continue;
        const qint64 owner = match.captured(1).toLongLong();
        if (owner == QCoreApplication::applicationPid()) continue;
        if (auto lock = takeLock(lockName(folder, owner)))
            return std::unique_ptr<LeftCopy>(new LeftCopy(copy.filePath(), std::move(lock)));
    }
    return nullptr;
}

QDateTime LeftCopy::written() const {
    return QFileInfo(file).lastModified();
}

RecoveredList LeftCopy::read() const {
    // Far above any list's text: 254 messages with their codes take some hundred kilobytes.
    constexpr qint64 kMaxCopyBytes = 4 << 20;
    const BytesResult bytes = readFileBytes(file, kMaxCopyBytes);
    if (!bytes.ok()) return {{}, 0, bytes.error};
    return readRecoveryBytes(bytes.bytes);
}

void LeftCopy::remove() {
    QFile::remove(file);
    lock.reset();
}

QString LeftCopy::setAside() {
    const QString aside = file + QStringLiteral(".illisible");
    QFile::remove(aside);
    const bool moved = QFile::rename(file, aside);
    lock.reset();
    return moved ? aside : QString();
}

} // namespace borv
