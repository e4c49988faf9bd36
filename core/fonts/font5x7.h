#pragma once
// The simulator's 5 x 7 font: 97 glyphs for codes 0x20..0x80, 5 column bytes each, left column
// first, bit 0 the top row; bit 7 is always clear, so the bottom row stays dark.
// Glyph c is the 5 bytes at offset 5 * (c - 0x20). 0x7F is "°C" in one glyph, 0x80 the euro sign.

#include <array>
#include <cstdint>

namespace borv {

extern const std::array<std::uint8_t, 97 * 5> Font5x7;

// The code whose glyph shows a sign code: 0x20..0x80 stand, the degree sign 0xB0 borrows the "°C"
// glyph, anything else shows as "?".
constexpr std::uint8_t font5x7Code(std::uint8_t code) {
    if (code >= 0x20 && code <= 0x80) return code;
    return code == 0xB0 ? 0x7F : '?';
}

} // namespace borv
