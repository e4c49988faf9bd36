#include "core/playlist/recoverycopy.h"

#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace borv {
namespace {

// The texts of this file, under one translation context.
struct RecoveryCopyTexts {
    Q_DECLARE_TR_FUNCTIONS(RecoveryCopy)
};

// A copy's lock: its name with .lock for .recovery.
QString lockNameOf(const QString& copy) {
    // Cuts nine characters without looking at them, so the name must end in .recovery:
    // playlist-42-0a.recovery becomes playlist-42-0a.lock.
    return copy.left(copy.size() - qsizetype(std::strlen(".recovery"))) + QStringLiteral(".lock");
}

} // namespace

// Held while this object lives; free as soon as the holder ends, however it ends.
class CopyLock {
public:
    static std::unique_ptr<CopyLock> take(const QString& name) {
#ifndef _WIN32
        const int fd =
            ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return nullptr;
        // A holder that was ending may have removed the name between the open and the lock: the
        // lock then taken is on a file nobody else sees, and someone else may hold the name's.
        struct stat opened {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 ||
            ::lstat(QFile::encodeName(name).constData(), &named) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino) {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<CopyLock>(new CopyLock(name, fd));
#else
        auto lock = std::make_unique<QLockFile>(name);
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) return nullptr;
        return std::unique_ptr<CopyLock>(new CopyLock(name, std::move(lock)));
#endif
    }
    ~CopyLock() {
#ifndef _WIN32
        // Removed while still held, so that nobody takes the name in between.
        ::unlink(QFile::encodeName(name).constData());
        ::close(fd);
#endif
    }

private:
#ifndef _WIN32
    CopyLock(QString name, int fd) : name(std::move(name)), fd(fd) {}
    QString name;
    int fd;
#else
    CopyLock(QString name, std::unique_ptr<QLockFile> lock) : name(std::move(name)), lock(std::move(lock)) {}
    QString name;
    std::unique_ptr<QLockFile> lock;
#endif
};

QString recoveryFolder() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or empty variable is not an absolute path either and gets the default too.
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
    // One block more than the records is stored: 3 rows give 1 + 4 * kEepromBlockSize bytes, which
    // passes the whole-block test of readRecoveryBytes.
    const qsizetype records = qMin<qsizetype>(rows.size(), kImageRecordSlots);
    QByteArray bytes(1, char(quint8(eepromType)));
    bytes.append(reinterpret_cast<const char*>(image->data()), (records + 1) * kEepromBlockSize);
    return bytes;
}

RecoveredList readRecoveryBytes(QByteArrayView bytes) {
    RecoveredList list;
    // The first byte tells the two forms apart: the text form opens with a brace, the image form
    // with its type number.
    if (bytes.startsWith('{')) {
        const PlaylistResult read = playlistFromJson(bytes);
        if (!read.ok()) return {{}, 0, read.error};
        list.rows = read.playlist.rows();
        list.eepromType = read.playlist.eepromType;
        return list;
    }
    const qsizetype imageBytes = bytes.size() - 1;
    // An empty view makes imageBytes -1 and fails the size tests before bytes[0] is read. The type
    // has to be an index of kEepromTypeNames.
    if (imageBytes < kEepromBlockSize || imageBytes % kEepromBlockSize != 0 ||
        imageBytes > kEepromImageSize || quint8(bytes[0]) >= int(kEepromTypeNames.size()))
        return {{}, 0, RecoveryCopyTexts::tr("ce n'est pas une copie de secours de BorvQt")};
    list.eepromType = quint8(bytes[0]);
    list.rows = borv::parseImage(bytes.sliced(1));
    return list;
}

// Only chooses the name; the folder and the lock wait for the first write. Process 42 and token
// 255 give playlist-42-00000000000000ff, in the lowercase hex that claim's pattern expects.
RecoveryCopy::RecoveryCopy(const QString& folder)
    : folder(folder), name(QStringLiteral("playlist-%1-%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))) {}

// Defined here because CopyLock is incomplete in the header and unique_ptr needs the whole type to
// delete it.
RecoveryCopy::~RecoveryCopy() = default;

QString RecoveryCopy::fileName() const {
    return QDir(folder).filePath(name + QStringLiteral(".recovery"));
}

QString RecoveryCopy::write(const MessageRows& rows, int eepromType) {
    if (!lock) {
        if (!QDir().mkpath(folder))
            return RecoveryCopyTexts::tr("le dossier %1 ne peut pas être créé")
                .arg(QDir::toNativeSeparators(folder));
        // A second time when a start elsewhere, removing the locks left by programs that are gone,
        // took this new one for such a lock in the instant before it was held.
        for (int attempt = 0; attempt < 2 && !lock; ++attempt)
            lock = CopyLock::take(lockNameOf(fileName()));
        if (!lock)
            return RecoveryCopyTexts::tr("le verrou %1 ne peut pas être pris")
                .arg(QDir::toNativeSeparators(lockNameOf(fileName())));
    }
    return writeFileAtomically(fileName(), recoveryBytes(rows, eepromType));
}

void RecoveryCopy::remove() {
    // The lock is kept, so a later write can put the copy back under the same name.
    QFile::remove(fileName());
}

LeftCopy::LeftCopy(QString file, std::unique_ptr<CopyLock> lock)
    : file(std::move(file)), lock(std::move(lock)) {}

LeftCopy::~LeftCopy() = default;

namespace {

// The lock of a program that ended without removing it, and without a copy beside it (the list was
// saved before the end): nothing claims it, so it is removed here once nobody holds it. One with a
// copy beside it goes when the copy is claimed.
void removeLeftLocks(const QString& folder) {
    static const QRegularExpression pattern(QStringLiteral("^playlist-\\d+(-[0-9a-f]+)?\\.lock$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("playlist-*.lock")}, QDir::Files)) {
        if (!pattern.match(name).hasMatch()) continue;
        const QString lockPath = dir.filePath(name);
        const QString copy =
            lockPath.left(lockPath.size() - qsizetype(std::strlen(".lock"))) + QStringLiteral(".recovery");
        if (QFileInfo::exists(copy)) continue;
        // Taken only when its holder is gone; let go at once, which removes it.
        CopyLock::take(lockPath);
    }
}

} // namespace

std::unique_ptr<LeftCopy> LeftCopy::claim(const QString& folder) {
    removeLeftLocks(folder);
    // playlist-<pid>.recovery as earlier versions named them, playlist-<pid>-<token>.recovery now.
    // The process id says nothing of the owner (the same id may come back); only the lock does.
    static const QRegularExpression pattern(QStringLiteral("^playlist-\\d+(-[0-9a-f]+)?\\.recovery$"));
    const QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("playlist-*.recovery")}, QDir::Files, QDir::Time);
    for (const QFileInfo& copy : copies) {
        if (!pattern.match(copy.fileName()).hasMatch()) continue;
        if (auto lock = CopyLock::take(lockNameOf(copy.filePath())))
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
    // The copy goes before the lock; with the lock freed first, another program could claim it in
    // between.
    QFile::remove(file);
    lock.reset();
}

QString LeftCopy::setAside() {
    const QString aside = file + QStringLiteral(".illisible");
    // QFile::rename does not overwrite, so an earlier file of that name goes first. The added
    // suffix keeps the result out of claim, which wants names ending in .recovery.
    QFile::remove(aside);
    const bool moved = QFile::rename(file, aside);
    lock.reset();
    return moved ? aside : QString();
}

} // namespace borv
