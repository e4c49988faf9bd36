#pragma once
// The two indirections that keep time-dependent code testable: the local clock and the pause.
// Both default to the real thing; tests install replacements and restore them with an empty function.
// The pause and the link layer's plain clock live in seams_core.h; this is the clock in Qt's terms.

#include "link/seams_core.h"

#include <functional>
#include <QDateTime>

namespace borv {

// The computer's local date and time, as every clock text, the sign's clock command and the
// print footer read it.
QDateTime localNow();
// Also steers localTime(), which the sign's clock command reads.
void setClockSource(std::function<QDateTime()> source);
// Whether a source other than the computer's clock is installed: a timer that waits for a wall-clock
// instant then counts from localNow() rather than from the system's clock.
bool hasClockSource();

} // namespace borv
