#pragma once
// The two indirections that keep time-dependent code testable: the local clock and the pause.
// Both default to the real thing; tests install replacements and restore them with an empty function.

#include <functional>
#include <QDateTime>

namespace borv {

// The computer's local date and time, as every clock text, the sign's clock command and the
// print footer read it.
QDateTime localNow();
void setClockSource(std::function<QDateTime()> source);

// A pause of the sign protocol or of a transfer, in milliseconds.
void pause(int ms);
void setPauseFunction(std::function<void(int)> pauseFn);

} // namespace borv
