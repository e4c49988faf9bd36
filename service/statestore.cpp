#include "service/statestore.h"

#include "core/playlist/filelayer.h"
#include "core/playlist/textplaylist.h"

#include <cerrno>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <sys/stat.h>

namespace borv::service {

namespace {

constexpr char kFormat[] = "borvd-state";
constexpr int kVersion = 1;
constexpr qint64 kMaxRecordBytes = 64 * 1024;

bool safeName(const QString& name) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9-]{1,128}$"));
    return allowed.match(name).hasMatch();
}

QString makeFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) return {};
    const int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return fileError(path, systemReason(error));
}

} // namespace

StateStore::StateStore(QString folder) : root(std::move(folder)) {}

QString StateStore::prepare() {
    if (root.isEmpty())
        return QCoreApplication::translate("borv::service::StateStore", "aucun dossier d'état");
    // The parents as any folder; the service's own two private.
    if (!QDir().mkpath(QFileInfo(root).absolutePath()))
        return fileError(
            root, QCoreApplication::translate("borv::service::StateStore", "dossier impossible à créer"));
    if (QString problem = makeFolder(root); !problem.isEmpty()) return problem;
    return makeFolder(QDir(root).filePath(QStringLiteral("signs")));
}

QString StateStore::fileOf(const QString& sign) const {
    if (!safeName(sign)) return {};
    return QDir(root).filePath(QStringLiteral("signs/") + sign + QStringLiteral(".json"));
}

QByteArray StateStore::toJson(const SignRecord& r) {
    QJsonObject writes;
    for (auto it = r.writesByDay.cbegin(); it != r.writesByDay.cend(); ++it)
        writes.insert(it.key().toString(Qt::ISODate), it.value());
    const QJsonObject o{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("port"), r.port},
        {QStringLiteral("eeprom"), eepromTypeName(r.eepromType)},
        {QStringLiteral("playlist"), r.playlist},
        {QStringLiteral("sha256"), QString::fromLatin1(r.sha256)},
        {QStringLiteral("time"), r.at.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("verified"), r.verified},
        {QStringLiteral("incomplete"), r.incomplete},
        {QStringLiteral("writes"), writes},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<SignRecord> StateStore::fromJson(const QByteArray& bytes, QString* problem) {
    auto fail = [&](const QString& why) -> std::optional<SignRecord> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(QCoreApplication::translate("borv::service::StateStore", "%1 (%2)")
                        .arg(jsonParseErrorText(error.error), jsonSyntaxPosition(bytes, error.offset)));
    if (!doc.isObject())
        return fail(QCoreApplication::translate("borv::service::StateStore", "un objet JSON attendu"));
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kFormat) ||
        o.value(QStringLiteral("version")).toInt() != kVersion)
        return fail(QCoreApplication::translate("borv::service::StateStore", "format ou version inconnus"));
    SignRecord r;
    r.port = o.value(QStringLiteral("port")).toString();
    r.eepromType = eepromTypeFromName(o.value(QStringLiteral("eeprom")).toString());
    r.playlist = o.value(QStringLiteral("playlist")).toString();
    r.sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
    r.at = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    const QJsonValue verified = o.value(QStringLiteral("verified"));
    const QJsonValue incomplete = o.value(QStringLiteral("incomplete"));
    if (r.port.isEmpty() || r.eepromType < 0 || !verified.isBool() || !incomplete.isBool())
        return fail(QCoreApplication::translate("borv::service::StateStore", "champ manquant ou invalide"));
    r.verified = verified.toBool();
    r.incomplete = incomplete.toBool();
    const QJsonObject writes = o.value(QStringLiteral("writes")).toObject();
    for (auto it = writes.begin(); it != writes.end(); ++it) {
        const QDate day = QDate::fromString(it.key(), Qt::ISODate);
        if (day.isValid() && it.value().isDouble()) r.writesByDay.insert(day, it.value().toInt());
    }
    return r;
}

std::optional<SignRecord> StateStore::load(const QString& sign, QString* problem) const {
    const QString file = fileOf(sign);
    if (file.isEmpty() || !QFile::exists(file)) return std::nullopt;
    const BytesResult read = readFileBytes(file, kMaxRecordBytes);
    if (!read.ok()) {
        if (problem) *problem = read.error;
        return std::nullopt;
    }
    QString why;
    std::optional<SignRecord> r = fromJson(read.bytes, &why);
    if (!r && problem) *problem = fileError(file, why);
    return r;
}

QString StateStore::save(const QString& sign, const SignRecord& record) const {
    const QString file = fileOf(sign);
    if (file.isEmpty())
        return QCoreApplication::translate("borv::service::StateStore", "nom d'enseigne refusé : %1")
            .arg(sign);
    SignRecord kept = record;
    while (kept.writesByDay.size() > SignRecord::kWriteDays)
        kept.writesByDay.erase(kept.writesByDay.begin());
    return writeFileAtomically(file, toJson(kept));
}

} // namespace borv::service
