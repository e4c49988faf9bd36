#include "simulator/font8x8.h"

// Placeholder until the glyphs are drawn.
const std::array<std::uint8_t, 2048> Font8x8{};
