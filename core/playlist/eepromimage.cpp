#include "core/playlist/eepromimage.h"

#include "core/playlist/signtext.h"
#include "core/playlist/textplaylist.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <memory>

namespace borv {

namespace {

constexpr int kFileBlockSize = 1024;

// The low 8 bits of a column read as a decimal integer; anything else is 0.
quint8 columnByte(const QString& column) {
    // "300" gives 44 and "-1" gives 255; an empty column, or a number too large for 64 bits, fails
    // to convert and gives 0.
    bool ok = false;
    const qlonglong value = column.toLongLong(&ok, 10);
    return ok ? quint8(value) : 0;
}

quint8 firstCharacterByte(const QString& column) {
    return column.isEmpty() ? 0 : quint8(column.at(0).unicode());
}

// A byte of the image, or 0 past the end of what was handed in.
quint8 byteAt(QByteArrayView bytes, qsizetype offset) {
    return offset < bytes.size() ? quint8(bytes[offset]) : 0;
}

} // namespace

void buildImage(const MessageRows& rows, EepromImage& image) {
    image.fill(0);
    image[kHeaderCountOffset] = quint8(rows.size());
    std::memcpy(image.data() + kHeaderNameOffset, kProgramName, sizeof kProgramName);

    // The buffer has room for 511 records; the last starts at 65,408 and ends exactly at the
    // buffer's end.
    const qsizetype written = std::min<qsizetype>(rows.size(), kImageRecordSlots);
    for (qsizetype k = 0; k < written; ++k)
        writeRecord(rows.at(k), int(k), image.data() + (k + 1) * kEepromBlockSize);
}

void writeRecord(const MessageRow& row, int index, quint8* record) {
    record[kRecordAddressOffset] = quint8(index);
    record[kRecordNumberOffset] = quint8(index);
    record[kRecordModeOffset] = firstCharacterByte(row.mode);
    record[kRecordSpeedOffset] = columnByte(row.speed);
    record[kRecordPassesOffset] = columnByte(row.passes);
    record[kRecordDurationOffset] = columnByte(row.duration);
    record[kRecordFontOffset] = columnByte(row.font);

    // The font byte must already be in the record, since the text is encoded for it.
    const QByteArray codes = borv::encodeSignText(row.text, record[kRecordFontOffset]);
    // No terminator is written: a shorter text ends at the zeros the block was cleared to, and one
    // of 121 codes fills the block to its last byte.
    const qsizetype length = std::min<qsizetype>(codes.size(), kRecordTextField);
    if (length > 0) std::memcpy(record + kRecordTextOffset, codes.constData(), size_t(length));
}

MessageRows parseImage(QByteArrayView bytes) {
    // After this cut, byteAt supplies zeros for whatever is missing: 8,192 bytes with a count of
    // 100 give 63 rows from real records, then 37 rows from zeros.
    bytes = bytes.first(std::min<qsizetype>(bytes.size(), kEepromImageSize));
    const int count = byteAt(bytes, kHeaderCountOffset);
    MessageRows rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const qsizetype block = qsizetype(i) * kEepromBlockSize;
        const auto field = [&](int offset) { return byteAt(bytes, block + offset); };

        QByteArray codes;
        for (int n = 0; n < kRecordTextReadLimit; ++n) {
            const quint8 code = field(kRecordTextOffset + n);
            if (code == 0) break;
            codes += char(code);
        }

        MessageRow row;
        row.item = itemNumberText(i - 1);
        row.text = borv::decodeSignText(codes, field(kRecordFontOffset));
        // A zero mode byte, which an empty column is stored as, leaves the new row's mode
        // untouched.
        if (const quint8 mode = field(kRecordModeOffset)) row.mode = QString(QChar(mode));
        row.speed = QString::number(field(kRecordSpeedOffset));
        row.passes = QString::number(field(kRecordPassesOffset));
        row.duration = QString::number(field(kRecordDurationOffset));
        row.font = QString::number(field(kRecordFontOffset));
        rows.append(row);
    }
    return rows;
}

MessageRows parseImage(const EepromImage& image) {
    return parseImage(QByteArrayView(reinterpret_cast<const char*>(image.data()), image.size()));
}

QString countedRecordsProblem(const EepromImage& image, int type) {
    const int count = std::min<int>(image[kHeaderCountOffset], std::max(maxMessages(type), 0));
    // The first record whose text is followed by anything but zeros.
    int unended = count;
    quint32 strayByte = 0;
    for (int k = 0; k < count && unended == count; ++k) {
        const quint32 text = quint32(k + 1) * kEepromBlockSize + kRecordTextOffset;
        const quint8* field = image.data() + text;
        const auto end = std::find(field, field + kRecordTextField, quint8(0));
        const auto stray = std::find_if(end, field + kRecordTextField, [](quint8 b) { return b != 0; });
        if (stray != field + kRecordTextField) {
            unended = k;
            strayByte = text + quint32(stray - field);
        }
    }
    // The fields of the records up to that one, by the text playlist's own rules, so that the first
    // bad record is named whichever its fault.
    auto upTo = std::make_unique<EepromImage>(image);
    (*upTo)[kHeaderCountOffset] = quint8(std::min(unended + 1, int(image[kHeaderCountOffset])));
    if (const PlaylistResult read = playlistFromImage(*upTo, type, false); !read.ok()) return read.error;
    if (unended == count) return {};
    return QCoreApplication::translate("EepromImage", "message %1 : l'octet %2 (0x%3) suit la fin du texte ; "
                                                      "un message n'a là que des zéros")
        .arg(unended)
        .arg(strayByte)
        .arg(QString::asprintf("%02X", image[strayByte]));
}

int imageFileSize(int type) {
    const quint32 capacity = eepromCapacity(type);
    // Integer division rounds up to whole blocks: 32,640 + 1,023 makes 32 blocks, so 32,768 bytes.
    // An unknown type has capacity 0 and gives 0.
    return int((capacity + kFileBlockSize - 1) / kFileBlockSize * kFileBlockSize);
}

bool isLoadableImageSize(qint64 size) {
    // The step is the 128-byte record block, not the 1,024 used when saving, so a file of 32,640
    // bytes is accepted too.
    return size >= 0 && size <= kEepromImageSize && size % kEepromBlockSize == 0;
}

EepromImage imageFromBytes(QByteArrayView bytes) {
    EepromImage image{};
    const qsizetype length = std::min<qsizetype>(bytes.size(), kEepromImageSize);
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (length > 0) std::memcpy(image.data(), bytes.data(), size_t(length));
    return image;
}

QByteArray imageFileBytes(const EepromImage& image, int type) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), imageFileSize(type));
}

QString overfullListText(qsizetype rows, int type) {
    const int maximum = maxMessages(type);
    // For an unknown type the maximum is -1, so even an empty list gets the message, which then
    // shows the limit as 0.
    if (rows <= maximum) return QString();
    const QString name = type >= 0 && type < int(kEepromTypeNames.size())
                             ? QString::fromLatin1(kEepromTypeNames[type])
                             : QString::number(type);
    return QCoreApplication::translate("EepromImage",
                                       "La liste compte %1 messages, une EEPROM %2 n'en contient que %3.\n"
                                       "Rien n'a été écrit : veuillez changer d'EEPROM !")
        .arg(rows)
        .arg(name)
        .arg(qMax(maximum, 0));
}

} // namespace borv
