#pragma once
// The sign's EEPROM as the editor writes it: a 128-byte header block, then one 128-byte record
// per message. The sign reads this layout itself.

#include <QtGlobal>
#include <array>

inline constexpr int kEepromImageSize = 65536;
inline constexpr int kEepromBlockSize = 128;

// Capacity in bytes per EEPROM type (index of the type combo box: 24C64, 24C128, 24C256).
// The fourth entry belongs to no type.
inline constexpr std::array<quint32, 4> kEepromCapacity{8192, 16384, 32640, 0};

inline quint32 eepromCapacity(int type) {
    return type >= 0 && type < int(kEepromCapacity.size()) ? kEepromCapacity[type] : 0;
}

// Messages that fit beside the header: 63, 127, 254.
inline int maxMessages(int type) { return int(eepromCapacity(type) / kEepromBlockSize) - 1; }
