#include "core/display/animation.h"

#include "core/base/seams.h"
#include "core/display/clocktexts.h"

#include <cstring>
#include <QTime>

namespace borv {

namespace {

constinit AnimationState programAnimation;

// Column at which mode D brings a text in again, just right of the display.
constexpr std::int8_t ReentryColumn = 99;
// Extra blank characters' width that mode D scrolls before a new pass.
constexpr int TrailingBlanks = 3;

int textLength(const AnimationState& s) {
    return static_cast<int>(std::strlen(s.text.data()));
}

void drawText(AnimationState& s) {
    drawTextLine(s.frame, s.text.data(), s.startColumn, s.firstIndex, s.font);
}

// Start column of modes G and W: one blank column left of a whole character off the display.
std::int8_t leftEntryColumn(std::uint8_t font) {
    return static_cast<std::int8_t>(-(fontColumnsPerCharacter(font) + 1));
}

// Divides ticks into steps: with speedTicks 3 the third call returns true and the count starts
// again. With 0 or 1 a step is due on each tick.
bool stepDue(AnimationState& s) {
    ++s.stepTicks;
    if (s.stepTicks < s.speedTicks) return false;
    s.stepTicks = 0;
    return true;
}

void scrollRightToLeft(AnimationState& s) {
    // Mode D makes its own start here, because startMode would first draw the text at column 0.
    if (s.previousMode != 'D') {
        clearFrame(s.frame);
        s.previousMode = 'D';
        s.shutterRows = 0;
        s.startColumn = ReentryColumn;
        s.firstIndex = 0;
        s.rowShift = 0;
        s.stepTicks = 0;
    }
    if (!stepDue(s)) return;
    --s.startColumn;
    // Dropping the first character keeps the picture continuous: at width 6 the limit is -7, where
    // the next character stands at -7 + 6 = -1, its new start column.
    if (s.startColumn <= -(fontColumnsPerCharacter(s.font) + 1)) {
        ++s.firstIndex;
        s.startColumn = -1;
        if (s.firstIndex >= textLength(s) + TrailingBlanks) {
            s.firstIndex = 0;
            s.startColumn = ReentryColumn;
            clearFrame(s.frame);
        }
    }
    drawText(s);
}

void scrollLeftToRight(AnimationState& s) {
    if (!stepDue(s)) return;
    ++s.startColumn;
    // The reverse of mode D's change of character: the one at -1 stays in place as the second of a
    // run that starts a character's width further left.
    if (s.startColumn >= -1) {
        --s.firstIndex;
        s.startColumn = leftEntryColumn(s.font);
        if (s.firstIndex <= simulatorFontRow(s.font).leftScrollEnd) {
            s.firstIndex = static_cast<std::int8_t>(textLength(s) - 1);
            clearFrame(s.frame);
        }
    }
    drawText(s);
    // From the leftmost start column the run ends at column 94; column 95 then belongs to the next
    // character, which the run does not draw, and would keep the previous step's dots.
    const int width = fontColumnsPerCharacter(s.font);
    const int runEnd = s.startColumn + fontCharactersPerLine(s.font) * width;
    // Column and index both move on by one character, so the glyphs keep their places and the line
    // reaches one character further right.
    if (runEnd < LedFrame::Columns)
        drawTextLine(s.frame, s.text.data(), static_cast<std::int8_t>(s.startColumn + width),
                     static_cast<std::int8_t>(s.firstIndex + 1), s.font);
}

// Mode H with direction +1, mode B with -1: the text moves by a row a step, rests, moves on.
void verticalPass(AnimationState& s, int direction) {
    if (!stepDue(s)) return;
    if (s.rowShift != 0) {
        s.rowShift = static_cast<std::int8_t>(s.rowShift + direction);
        // The dots stay as drawn and just the shift moves, so the change has to be flagged by
        // hand.
        s.frame.changed = true;
    } else {
        // holdCount starts at 255 and wraps to 0 on the first resting step, so duration 10 rests
        // for 11 steps and duration 0 for one.
        ++s.holdCount;
        if (s.holdCount >= s.duration) {
            s.rowShift = static_cast<std::int8_t>(direction);
            s.frame.changed = true;
        }
    }
    if (s.rowShift == 9 * direction) {
        s.rowShift = static_cast<std::int8_t>(-8 * direction);
        s.holdCount = 255;
        s.frame.changed = true;
    }
}

// cycleCounter runs from 241 to 255. With blinkSpeed 12 the text goes at 244 and returns at 249,
// dark for 5 of 15 ticks. The second test wins when both match; a blinkSpeed of 0 or above 15
// matches no count, so the text stays on.
void blink(AnimationState& s) {
    if (s.cycleCounter >= 249) {
        s.rowShift = 0;
        s.frame.changed = true;
    }
    if (s.cycleCounter == static_cast<std::uint8_t>(256 - s.blinkSpeed)) {
        s.rowShift = -8;
        s.frame.changed = true;
    }
}

void clock(AnimationState& s, bool withTemperature) {
    const std::uint8_t now = withTemperature ? s.minute : s.second;
    // Redraws when the shown unit changes: seconds, or minutes with the temperature, which is
    // therefore refreshed once a minute. startMode sets lastShown to 255, which no time equals, so
    // the first tick draws.
    if (now == s.lastShown) return;
    clockText(s, 0);
    if (withTemperature) temperatureText(s, 5);
    s.lastShown = withTemperature ? s.minute : s.second;
    drawText(s);
}

void date(AnimationState& s) {
    dateText(s, 0);
    // previousMode is still W, so the next tick starts mode D from the right edge with the date as
    // its text.
    s.mode = 'D';
}

void shutter(AnimationState& s) {
    if (!stepDue(s)) return;
    if (s.shutterRows > 0) {
        --s.shutterRows;
        s.frame.changed = true;
    }
}

void startMode(AnimationState& s) {
    s.startColumn = 0;
    drawTextLine(s.frame, s.text.data(), 0, 0, s.font);
    s.firstIndex = 0;
    s.stepTicks = 0;
    s.rowShift = 0;
    s.holdCount = 255;
    s.lastShown = 255;
    s.previousMode = s.mode;
    switch (s.mode) {
    case 'H':
        s.rowShift = -8;
        break;
    case 'B':
        s.rowShift = 8;
        break;
    case 'G':
    case 'W':
        s.firstIndex = static_cast<std::int8_t>(textLength(s) - 1);
        s.startColumn = leftEntryColumn(s.font);
        clearFrame(s.frame);
        break;
    default:
        break;
    }
    s.shutterRows = s.mode == 'b' ? 8 : 0;
}

void runMode(AnimationState& s) {
    switch (s.mode) {
    case 'G':
        scrollLeftToRight(s);
        break;
    case 'B':
        verticalPass(s, -1);
        break;
    case 'H':
        verticalPass(s, +1);
        break;
    case 'C':
        blink(s);
        break;
    case 'W':
        date(s);
        break;
    case 'P':
        clock(s, false);
        break;
    case 'p':
        clock(s, true);
        break;
    case 'b':
        shutter(s);
        break;
    default: // F, and letters the sign does not know: the first line stands
        break;
    }
}

} // namespace

// A negative ownClockMs selects the real local time; from 0 up it is the state's own clock in
// milliseconds since the epoch.
QDateTime animationNow(const AnimationState& state) {
    if (state.ownClockMs >= 0) return QDateTime::fromMSecsSinceEpoch(state.ownClockMs);
    return borv::localNow();
}

AnimationState& animationState() {
    return programAnimation;
}

void setMessage(AnimationState& state, const char* text, char mode, int blinkSpeed, int duration, int speed,
                int fontChoice) {
    // The speed is cut to 8 bits before the division: 10 gives 3 ticks per step, and 256 gives 0.
    state.speedTicks = static_cast<std::uint8_t>(static_cast<std::uint8_t>(speed) / 3);
    state.mode = static_cast<std::uint8_t>(mode);
    state.font = simulatorFontFor(static_cast<std::uint8_t>(fontChoice));
    state.duration = static_cast<std::uint8_t>(duration);
    state.blinkSpeed = static_cast<std::uint8_t>(blinkSpeed);
    // A null text keeps the previous one while the other settings still change. Longer texts are
    // cut at TextCapacity, so the array needs one more element for the terminator.
    if (text) {
        int i = 0;
        for (; i < TextCapacity && text[i] != 0; ++i)
            state.text[i] = text[i];
        state.text[i] = 0;
    }
    state.text[TextCapacity] = 0;
    // Matches no mode handled here, so even the same mode starts afresh on the next tick.
    state.previousMode = 255;
}

void setMessage(const char* text, char mode, int blinkSpeed, int duration, int speed, int fontChoice) {
    setMessage(programAnimation, text, mode, blinkSpeed, duration, speed, fontChoice);
}

void animationTick(AnimationState& s) {
    ++s.cycleCounter;
    if (s.cycleCounter <= 240) s.cycleCounter = 241;
    // Only the clock modes look at the time; the other modes spare the clock read.
    if (s.mode == 'P' || s.mode == 'p') {
        const QTime now = animationNow(s).time();
        s.hour = static_cast<std::uint8_t>(now.hour());
        s.minute = static_cast<std::uint8_t>(now.minute());
        s.second = static_cast<std::uint8_t>(now.second());
    }
    if (s.mode == 'D') {
        scrollRightToLeft(s);
    } else {
        if (s.previousMode != s.mode) startMode(s);
        runMode(s);
    }
    // Advanced last, so this tick still showed the time before the step.
    if (s.ownClockMs >= 0) s.ownClockMs += TickMs;
}

} // namespace borv
