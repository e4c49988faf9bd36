#pragma once
// The service's records, one small JSON file per sign (signs/<name>.json in the state folder): what
// was last written to the sign and whether it was verified, a write begun and not ended, and the
// writes of the last days. Each file is written whole, synced and renamed over the old one, so that
// a kill at any moment leaves either the old record or the new one.
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

namespace borv::service {

struct SignRecord {
    QString port;
    int eepromType = 0;
    QString playlist;  // the configured name written (or found by a read)
    QByteArray sha256; // hex, of the header and the counted records
    QDateTime at;      // UTC, the write's end (or its start while incomplete)
    bool verified = false;
    // A write was begun and did not end well: the sign holds part of it, whatever it seems to hold.
    bool incomplete = false;
    QMap<QDate, int> writesByDay; // local dates of the sign, the last kWriteDays of them

    static constexpr int kWriteDays = 8;
};

class StateStore {
public:
    // Files under `folder`; nothing is touched until prepare().
    explicit StateStore(QString folder);

    // The folder and its signs/ made when missing, 0700; empty, or why not.
    QString prepare();
    const QString& folder() const { return root; }

    // The sign's record; none when there is no file. A file that cannot be read or does not parse
    // gives none too, with `problem` saying why.
    std::optional<SignRecord> load(const QString& sign, QString* problem = nullptr) const;
    // Empty, or why it was not written.
    QString save(const QString& sign, const SignRecord& record) const;

    // The file of a sign. Names are letters, digits and '-', as the configuration checks them; any
    // other gives an empty path, never one built from it.
    QString fileOf(const QString& sign) const;

    static QByteArray toJson(const SignRecord& record);
    static std::optional<SignRecord> fromJson(const QByteArray& bytes, QString* problem);

private:
    QString root;
};

} // namespace borv::service
