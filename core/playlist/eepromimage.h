#pragma once
// The sign's EEPROM as the editor writes it: a 128-byte header block, then one 128-byte record
// per message. The sign reads this layout itself.

#include "core/playlist/messagerow.h"

#include <array>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace borv {

inline constexpr int kEepromImageSize = 65536;
inline constexpr int kEepromBlockSize = 128;

// Capacity in bytes per EEPROM type (index of the type combo box: 24C64, 24C128, 24C256).
// The fourth entry belongs to no type.
inline constexpr std::array<quint32, 4> kEepromCapacity{8192, 16384, 32640, 0};

inline quint32 eepromCapacity(int type) {
    return type >= 0 && type < int(kEepromCapacity.size()) ? kEepromCapacity[type] : 0;
}

// Messages that fit beside the header: 63, 127, 254.
inline int maxMessages(int type) {
    return int(eepromCapacity(type) / kEepromBlockSize) - 1;
}

// How full an EEPROM of the type is with this many messages and the header, in whole percent
// (rounded up, so that a nearly full one never reads 100 too early); 0 for no type.
inline int eepromFillPercent(qsizetype messages, int type) {
    const quint32 capacity = eepromCapacity(type);
    if (capacity == 0) return 0;
    const quint64 used = quint64(messages + 1) * kEepromBlockSize;
    return int((used * 100 + capacity - 1) / capacity);
}

// Names of the EEPROM types, as the type combo box lists them.
inline constexpr std::array<const char*, 3> kEepromTypeNames{"24C64", "24C128", "24C256"};

// Empty when a list of this many rows fits the type; otherwise, in French, why it may be neither
// saved nor written to the sign: the header would count every row while only maxMessages(type)
// records fit, so the extra rows would load empty and the sign would read records that are not there.
QString overfullListText(qsizetype rows, int type);

// Header block.
inline constexpr int kHeaderCountOffset = 2;
inline constexpr int kHeaderNameOffset = 3;
inline constexpr char kProgramName[] = "PROGBRV"; // stored with its terminating zero

// Message record, offsets within its block.
inline constexpr int kRecordAddressOffset = 0;
inline constexpr int kRecordNumberOffset = 1;
inline constexpr int kRecordModeOffset = 2;
inline constexpr int kRecordSpeedOffset = 3;
inline constexpr int kRecordPassesOffset = 4;
inline constexpr int kRecordDurationOffset = 5;
inline constexpr int kRecordFontOffset = 6;
inline constexpr int kRecordTextOffset = 7;
inline constexpr int kRecordTextField = kEepromBlockSize - kRecordTextOffset; // 121, no zero needed
inline constexpr int kRecordTextReadLimit = 84;                               // the editor's text limit

// Records the buffer can hold after its header; rows beyond are not written.
inline constexpr int kImageRecordSlots = kEepromImageSize / kEepromBlockSize - 1;

using EepromImage = std::array<quint8, kEepromImageSize>;

// Clears the image and writes the header and one record per row, texts through accent2Pic with the
// record's font. A numeric column that is not a decimal integer is written as 0; every number keeps its
// low 8 bits. Converted texts longer than 121 codes are cut.
void buildImage(const MessageRows& rows, EepromImage& image);
// The record of one row at position index, as buildImage writes it, into a zeroed 128-byte block.
void writeRecord(const MessageRow& row, int index, quint8* record);

// The rows the image holds, numbered 0, 1, ... The count at offset 2 is trusted, so records past the
// last message give rows of zeros (empty text and mode, "0" numbers). Texts are read up to their first
// zero, at most 84 codes, and through pic2Accent with the record's font code.
MessageRows parseImage(const EepromImage& image);

// The same over bytes of any length: missing bytes read as zero, bytes past 65,536 are ignored.
MessageRows parseImage(QByteArrayView bytes);

// What the message count of a header read from the sign says for the chosen type. A count beyond
// the type's messages means their records were not read: the sign needs a larger type, or (beyond
// every type, as a blank EEPROM's 0xFF) holds no playlist at all.
enum class HeaderCount { Fits, LargerType, NoPlaylist };
struct HeaderCountCheck {
    HeaderCount verdict;
    int type; // Fits: the type given; LargerType: the smallest that holds the count; else -1
};
inline HeaderCountCheck checkHeaderCount(int count, int type) {
    if (count >= 0 && count <= maxMessages(type)) return {HeaderCount::Fits, type};
    for (int larger = type + 1; larger < int(kEepromCapacity.size()); ++larger)
        if (count >= 0 && count <= maxMessages(larger)) return {HeaderCount::LargerType, larger};
    return {HeaderCount::NoPlaylist, -1};
}

// Whether the records the header counts hold messages, as a conversion to a text playlist reads
// them: a mode letter, numbers in the editor's ranges, a font of the table, and a text ended by
// zeros up to the end of its record. Empty when they do; otherwise, in French, the first record that
// does not and why. The bytes after the last counted record, which a copy of a sign's memory
// carries from older lists, are not looked at.
QString countedRecordsProblem(const EepromImage& image, int type);

// ---- Binary image files: the image's first bytes, in whole 1,024-byte blocks.

// Size written for an EEPROM type: its capacity rounded up to 1,024 (8,192, 16,384, 32,768).
int imageFileSize(int type);

// A file loads when it is at most 65,536 bytes and a whole number of 128-byte blocks (empty included).
bool isLoadableImageSize(qint64 size);

// The image with the file's bytes from offset 0 and zeros after them.
EepromImage imageFromBytes(QByteArrayView bytes);

// The bytes a file of this type holds.
QByteArray imageFileBytes(const EepromImage& image, int type);

} // namespace borv
