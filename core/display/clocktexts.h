#pragma once
// The texts the sign makes itself, written into the animation text buffer from a position, each
// ending with a zero; a text that would pass the buffer's capacity is cut there.

#include "core/display/animation.h"

#include <cstdint>

namespace borv {

// "hh:mm.ss" from the clock; also stores hour, minute and second in the state.
void clockText(AnimationState& state, std::uint8_t position);
// "  +25°C": the degree and C are the font's single "°C" code where it has one (0x7F in Font5x7),
// 0xB0 and 'C' otherwise.
void temperatureText(AnimationState& state, std::uint8_t position);
// "Dimanche 29 Fevrier 2004" from the calendar.
void dateText(AnimationState& state, std::uint8_t position);

} // namespace borv
