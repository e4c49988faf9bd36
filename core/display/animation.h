#pragma once
// The animation engine: one record holding the message being played, its mode, positions and
// counters, and the dot frame; free functions drive it so that it runs without widgets.
// The simulator widget only calls animationTick() every 25 ms and renders the frame.

#include "borv/version.h"
#include "core/display/ledframe.h"

#include <array>
#include <cstdint>
#include <QDateTime>
#include <string_view>

namespace borv {

// The credit line the simulator plays until the editor's first message.
inline constexpr std::string_view StartupText = "BorvQt v" BORV_VERSION_TEXT " - Borvane Didaduze";

// Capacity of the text buffer, without its terminating zero.
inline constexpr int TextCapacity = 84;

constexpr std::array<char, TextCapacity + 1> startupTextBuffer() {
    std::array<char, TextCapacity + 1> buffer{};
    for (std::size_t i = 0; i < StartupText.size() && i < TextCapacity; ++i)
        buffer[i] = StartupText[i];
    return buffer;
}

struct AnimationState {
    // Sign codes of the text being played; modes P, p and W write their own text here.
    std::array<char, TextCapacity + 1> text = startupTextBuffer();
    std::uint8_t mode = 'D';
    // The mode whose start has been performed; 255 forces a new start.
    std::uint8_t previousMode = 240;
    std::uint8_t font = 2;         // a simulator font of the font table, 2 Font16x8
    std::uint8_t duration = 15;    // steps a text of mode H or B rests in place
    std::uint8_t blinkSpeed = 249; // sets the dark phase of mode C
    std::uint8_t speedTicks = 0;   // ticks between two steps
    std::uint8_t stepTicks = 0;    // ticks counted towards the next step
    std::int8_t startColumn = 99;
    std::int8_t firstIndex = 0;
    std::int8_t rowShift = 0;      // -8 and +8 show nothing
    std::int8_t shutterRows = 0;   // top rows shown dark
    std::uint8_t holdCount = 0;    // steps at rest, modes H and B
    std::uint8_t lastShown = 0;    // second (P) or minute (p) last written
    std::uint8_t cycleCounter = 0; // 241..255, one value a tick
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    // Not negative: the clock the modes P, p and W read, in ms since the epoch, moved on by a
    // tick's 25 ms at every tick, instead of the computer's clock. A picture of the animation
    // plays the time it was made for, at its own pace.
    std::int64_t ownClockMs = -1;
    LedFrame frame;
};

inline constexpr int TickMs = 25;

// The program-wide record, there from program start; tests may reset it with = AnimationState{}.
AnimationState& animationState();

// The local date and time the record's clock modes read now.
QDateTime animationNow(const AnimationState& state);

// Hands a message to the engine; the next tick starts its mode afresh. text is zero-terminated
// sign codes, or nullptr to keep the current text; a text longer than 84 codes is cut at 84.
// The numbers keep their low 8 bits; fontChoice is the editor's font code, a row of kFonts.
// The modes that stand on the text's first line (fixed, blinking, drop, rise, shutter, clocks): what
// does not fit the display is never shown. The scrolling modes and the date show the whole text.
constexpr bool modeShowsFirstLineOnly(char mode) {
    return mode != 0 && mode != 'D' && mode != 'G' && mode != 'W';
}

void setMessage(AnimationState& state, const char* text, char mode, int blinkSpeed, int duration, int speed,
                int fontChoice);
void setMessage(const char* text, char mode, int blinkSpeed, int duration, int speed, int fontChoice);

// One 25 ms tick: counters, the clock, the mode start when due and the mode's step. Leaves the
// frame's changed flag set when the picture must be shown again.
void animationTick(AnimationState& state);

} // namespace borv
