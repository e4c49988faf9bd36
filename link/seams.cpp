/*
 * Gives the local time and the pause through two stored functions, falling back on Qt's clock and
 * the thread's sleep while they are empty.
 */
#include "link/seams.h"

#include <chrono>
#include <thread>

namespace borv {

namespace {
// A static inside a function is built at its first use, so a source can be installed even while
// other globals are still being constructed.
std::function<QDateTime()>& clockSource() {
    static std::function<QDateTime()> source;
    return source;
}
std::function<void(int)>& pauseFunction() {
    static std::function<void(int)> fn;
    return fn;
}
} // namespace

QDateTime localNow() {
    const auto& source = clockSource();
    return source ? source() : QDateTime::currentDateTime();
}

void setClockSource(std::function<QDateTime()> source) {
    clockSource() = std::move(source);
}

void pause(int ms) {
    const auto& fn = pauseFunction();
    if (fn) {
        fn(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void setPauseFunction(std::function<void(int)> pauseFn) {
    pauseFunction() = std::move(pauseFn);
}

} // namespace borv
