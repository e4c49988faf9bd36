#include "link/seams_core.h"

#include "link/interrupt.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace borv {

namespace {
std::function<LocalTime()>& timeSource() {
    static std::function<LocalTime()> source;
    return source;
}
std::function<void(int)>& pauseFunction() {
    static std::function<void(int)> fn;
    return fn;
}
} // namespace

LocalTime localTime() {
    const auto& source = timeSource();
    if (source) return source();
    const std::time_t now = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    // On failure the record keeps its zeros; month 0 and year 0 are then refused by the clock
    // command's range check.
    if (::localtime_s(&t, &now) != 0) return {};
#else
    if (!::localtime_r(&now, &t)) return {};
#endif
    // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

void setLocalTimeSource(std::function<LocalTime()> source) {
    timeSource() = std::move(source);
}

void pause(int ms) {
    const auto& fn = pauseFunction();
    if (fn) {
        fn(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void pause(int ms, const Interrupt* stop) {
    if (pauseFunction() || !stop) {
        pause(ms);
        return;
    }
    stop->sleepFor(ms);
}

void setPauseFunction(std::function<void(int)> pauseFn) {
    pauseFunction() = std::move(pauseFn);
}

} // namespace borv
