#include "core/base/seams.h"

namespace borv {

namespace {
std::function<QDateTime()>& clockSource() {
    static std::function<QDateTime()> source;
    return source;
}

LocalTime plain(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    if (!d.isValid() || !h.isValid()) return {};
    return {d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()};
}
} // namespace

QDateTime localNow() {
    const auto& source = clockSource();
    return source ? source() : QDateTime::currentDateTime();
}

void setClockSource(std::function<QDateTime()> source) {
    clockSource() = std::move(source);
    if (clockSource())
        setLocalTimeSource([] { return plain(localNow()); });
    else
        setLocalTimeSource({});
}

bool hasClockSource() {
    return bool(clockSource());
}

} // namespace borv
