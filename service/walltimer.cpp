#include "service/walltimer.h"

#include "core/base/seams.h"

#include <cerrno>
#include <QSocketNotifier>
#include <sys/timerfd.h>
#include <unistd.h>

namespace borv::service {

WallTimer::WallTimer(QObject* parent) : QObject(parent) {
    fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &WallTimer::onReadable);
    }
    fallback.setSingleShot(true);
    fallback.setTimerType(Qt::PreciseTimer);
    connect(&fallback, &QTimer::timeout, this, &WallTimer::onQTimer);
}

WallTimer::~WallTimer() {
    if (fd >= 0) ::close(fd);
}

void WallTimer::setDeadline(const QDateTime& at) {
    due = at;
    arm();
}

void WallTimer::arm() {
    fallback.stop();
    itimerspec spec{};
    if (fd >= 0) ::timerfd_settime(fd, 0, &spec, nullptr); // disarmed
    if (!due.isValid()) return;
    if (fd < 0 || hasClockSource()) {
        const qint64 ms = localNow().msecsTo(due);
        fallback.start(int(std::clamp<qint64>(ms, 0, 24 * 3600 * 1000)));
        return;
    }
    qint64 ms = due.toMSecsSinceEpoch();
    if (ms <= 0) ms = 1; // zero would disarm it
    spec.it_value.tv_sec = ms / 1000;
    spec.it_value.tv_nsec = (ms % 1000) * 1000000;
    ::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void WallTimer::onReadable() {
    quint64 expirations = 0;
    const ssize_t n = ::read(fd, &expirations, sizeof expirations);
    if (n < 0 && errno == ECANCELED) {
        // Cancelled by a setting of the clock: armed again by whoever plans from the new time.
        arm();
        emit clockChanged();
        return;
    }
    if (n != sizeof expirations) return;
    due = {};
    emit timeout();
}

void WallTimer::onQTimer() {
    // A long wait is cut in days, and a timer may end a little early: wait for the rest.
    if (due.isValid() && localNow() < due) {
        arm();
        return;
    }
    due = {};
    emit timeout();
}

} // namespace borv::service
