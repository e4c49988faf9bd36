#pragma once
// A wake-up at an instant of the wall clock rather than after a delay: a Linux timerfd on
// CLOCK_REALTIME, armed absolutely and cancelled when the system clock is set, so that a suspend, a
// drift or a jump of the clock neither makes it late nor leaves it waiting for an hour that came.
// When a test has installed its own clock (core/base/seams.h), a precise QTimer counts instead from
// that clock's now.
#include <QDateTime>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace borv::service {

class WallTimer : public QObject {
    Q_OBJECT
public:
    explicit WallTimer(QObject* parent = nullptr);
    ~WallTimer() override;

    // timeout() at `at` (or at once when it is past); invalid: none.
    void setDeadline(const QDateTime& at);
    QDateTime deadline() const { return due; }

signals:
    void timeout();
    // The system clock was set: every instant computed from it is to be planned again.
    void clockChanged();

private:
    void arm();
    void onReadable();
    void onQTimer();

    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer fallback;
    QDateTime due;
};

} // namespace borv::service
