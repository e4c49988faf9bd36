// Image files and bytes read back from the sign are outside input: parseImage must take any bytes,
// and what it gives back must build again. Also builds images from rows cut out of the input as
// text, since rows typed in the editor reach buildImage with columns of any content.

#include "core/playlist/eepromimage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QString>
#include <QStringList>

namespace {

// Both are 64 KiB: kept off the stack, the fuzzer runs one input at a time.
borv::EepromImage built;
borv::EepromImage rebuilt;

// The image as parseImage reads it: the columns that survive a build and a parse unchanged.
// Texts go through the sign's 8-bit codes and may change (Arabic letters outside font 2 are dropped).
bool sameNumbers(const borv::MessageRows& a, const borv::MessageRows& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const borv::MessageRow& x = a.at(i);
        const borv::MessageRow& y = b.at(i);
        if (x.item != y.item || x.mode != y.mode || x.speed != y.speed || x.passes != y.passes ||
            x.duration != y.duration || x.font != y.font)
            return false;
    }
    return true;
}

// Lines of the input, columns split by tabs, in the list view's column order.
borv::MessageRows rowsFromText(const QString& text) {
    borv::MessageRows rows;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const QStringList columns = line.split(u'\t');
        borv::MessageRow row;
        for (int c = 0; c < borv::MessageRow::ColumnCount && c < columns.size(); ++c)
            row.setColumn(c, columns.at(c));
        rows.append(row);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const borv::MessageRows rows = borv::parseImage(bytes);
    if (rows.size() > 255) std::abort();
    // Missing bytes read as zero and bytes past the image are ignored, the same as loading the file.
    if (borv::parseImage(borv::imageFromBytes(bytes)) != rows) std::abort();

    buildImage(rows, built);
    if (built[borv::kHeaderCountOffset] != rows.size()) std::abort();
    if (std::memcmp(built.data() + borv::kHeaderNameOffset, borv::kProgramName, sizeof borv::kProgramName) !=
        0)
        std::abort();
    const borv::MessageRows again = borv::parseImage(built);
    if (!sameNumbers(rows, again)) std::abort();
    buildImage(again, rebuilt);
    borv::parseImage(rebuilt);

    for (int type = 0; type < int(borv::kEepromCapacity.size()); ++type) {
        const QByteArray file = borv::imageFileBytes(built, type);
        if (!borv::isLoadableImageSize(file.size())) std::abort();
        borv::parseImage(file);
    }
    borv::isLoadableImageSize(qint64(size));

    const borv::MessageRows typed = rowsFromText(QString::fromUtf8(bytes));
    buildImage(typed, built);
    borv::parseImage(built);
    return 0;
}
