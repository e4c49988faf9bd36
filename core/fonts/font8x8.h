#pragma once
// The simulator's 8 x 8 font: 256 glyphs of 8 column bytes, left column first, bit 0 the top row.
// Glyph c is the 8 bytes at offset 8 * c.

#include <array>
#include <cstdint>

namespace borv {

extern const std::array<std::uint8_t, 2048> Font8x8;

} // namespace borv
