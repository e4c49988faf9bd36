// The recovery copy's reader, its binary branch: one byte of EEPROM type, then an image up to its
// last record. Whatever the copy holds, reading it gives a list the type can hold, or an error.

#include "core/playlist/eepromimage.h"
#include "core/playlist/recoverycopy.h"

#include <cstdint>
#include <cstdlib>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The text branch has its own target (textplaylist).
    if (bytes.startsWith('{')) bytes[0] = 0;
    const borv::RecoveredList list = borv::readRecoveryBytes(bytes);
    if (!list.ok()) {
        if (!list.rows.isEmpty()) std::abort();
        return 0;
    }
    if (list.eepromType < 0 || list.eepromType >= int(borv::kEepromTypeNames.size())) std::abort();
    if (list.rows.size() > borv::kImageRecordSlots) std::abort();
    return 0;
}
