#pragma once
// The on-screen sign: never shown itself, it owns the 25 ms animation timer and paints the dot
// frame of the animation record onto a label, 4 x 4 pixels a dot.

#include "core/display/animation.h"
#include "core/display/framepicture.h"

#include <cstdint>
#include <functional>
#include <QImage>
#include <QWidget>

class QLabel;
class QTimer;

class SimuBorvane : public QWidget {
    Q_OBJECT

public:
    static constexpr int PixelsPerDot = borv::kSimulatorScale;
    static constexpr int PictureWidth = borv::pictureWidth(PixelsPerDot);   // 384
    static constexpr int PictureHeight = borv::pictureHeight(PixelsPerDot); // 32
    static constexpr int TickMs = borv::TickMs;
    // While no picture is seen, the timer wakes this many times less often and runs as many ticks
    // at once: the engine keeps its pace (a playlist its timing) at a tenth of the wake-ups.
    static constexpr int UnseenTicksPerWake = 10;

    // label is not owned and may be null (no picture is handed out then). state defaults to the
    // program-wide record; its text becomes the start-up credit line.
    explicit SimuBorvane(QLabel* label, borv::AnimationState& state = borv::animationState());

    // Shows the frame when its changed flag is set, and clears the flag. Nothing is composed when
    // the flag is clear or when the shown dots are the same as on the label already.
    void renderFrame(std::int8_t rowShift, std::int8_t shutterRows);

    // The last picture composed, 384 x 32, RGB32.
    const QImage& picture() const { return composed; }
    QTimer* timer() const { return animationTimer; }
    // The record this simulator plays.
    borv::AnimationState& animation() const { return state; }

    // What a tick runs on the record before the frame is rendered; empty for the engine's own tick
    // (the live preview). The playlist preview drives the record through it.
    using TickDriver = std::function<void(borv::AnimationState&)>;
    void setTickDriver(TickDriver driver) { tickDriver = std::move(driver); }
    bool hasTickDriver() const { return bool(tickDriver); }

    // False while the label's window is minimized, or hidden after it was shown, or the label itself
    // is hidden in a shown window: no picture is made then. A window not shown yet gets its picture,
    // ready for when it shows.
    bool pictureIsSeen() const;

    // The picture of a frame in the core's LED look (framePicture) at 4 pixels a dot.
    static QImage composePicture(const borv::LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows);
    static void composePicture(const borv::LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows,
                               QImage& into);

public slots:
    // One animation tick.
    void updateCaption();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void timerTicks();
    // The timer's pace for whether the picture is seen; seen again, the picture is shown at once.
    void adjustPace();
    void watchWindow();

    QWidget* watchedWindow = nullptr;
    int ticksPerWake = 1;

    QLabel* target;
    borv::AnimationState& state;
    QTimer* animationTimer;
    TickDriver tickDriver;
    QImage composed;
    borv::LedFrame onLabel;  // the dots as last handed to the label
    bool labelShown = false; // onLabel holds something
};
