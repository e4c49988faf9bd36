#pragma once
// The time seams as the link layer sees them, without Qt: the local clock as a plain record and
// the pause. Both default to the real thing. The Qt clock of seams.h feeds this one, so that a
// clock installed there also reaches the sign's clock command.

#include <functional>

namespace borv {

struct LocalTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The computer's local date and time.
LocalTime localTime();
void setLocalTimeSource(std::function<LocalTime()> source);

class Interrupt;

// A pause of the sign protocol or of a transfer, in milliseconds.
void pause(int ms);
// The same, ended early once `stop` is raised (unless a pause function is installed: then that).
void pause(int ms, const Interrupt* stop);
void setPauseFunction(std::function<void(int)> pauseFn);

} // namespace borv
