#include "gui/widgets/simuborvane.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTimer>

SimuBorvane::SimuBorvane(QLabel* label, borv::AnimationState& animation)
    : QWidget(nullptr), target(label), state(animation), animationTimer(new QTimer(this)) {
    if (target) {
        QPalette palette = target->palette();
        palette.setColor(target->backgroundRole(), Qt::black);
        target->setPalette(palette);
        target->setAutoFillBackground(true);
        // A label of the picture's fixed size (the tool bar's) is covered by the picture: it gets a
        // dark one now, and no background is painted under it at every change.
        const QSize pictureSize(PictureWidth, PictureHeight);
        if (target->minimumSize() == pictureSize && target->maximumSize() == pictureSize) {
            target->setAttribute(Qt::WA_OpaquePaintEvent);
            labelShown = true;
            composed = borv::framePicture(onLabel, PixelsPerDot);
            target->setPixmap(QPixmap::fromImage(composed));
        }
    }
    state.text = borv::startupTextBuffer();
    connect(animationTimer, &QTimer::timeout, this, &SimuBorvane::timerTicks);
    animationTimer->setSingleShot(false);
    animationTimer->start(TickMs);
    if (target) target->installEventFilter(this);
    watchWindow();
}

void SimuBorvane::timerTicks() {
    for (int i = 0; i < ticksPerWake; ++i)
        updateCaption();
    adjustPace();
}

void SimuBorvane::adjustPace() {
    watchWindow(); // a floating tool bar is a window of its own
    const bool seen = pictureIsSeen();
    const int wanted = seen ? 1 : UnseenTicksPerWake;
    if (wanted == ticksPerWake) return;
    ticksPerWake = wanted;
    if (animationTimer->isActive()) animationTimer->start(TickMs * ticksPerWake);
    if (seen) renderFrame(state.rowShift, state.shutterRows);
}

void SimuBorvane::watchWindow() {
    QWidget* window = target ? target->window() : nullptr;
    if (window == watchedWindow) return;
    if (watchedWindow && watchedWindow != target) watchedWindow->removeEventFilter(this);
    watchedWindow = window;
    if (window && window != target) window->installEventFilter(this);
}

bool SimuBorvane::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        adjustPace();
        break;
    default:
        break;
    }
    return false;
}

void SimuBorvane::updateCaption() {
    if (tickDriver)
        tickDriver(state);
    else
        borv::animationTick(state);
    renderFrame(state.rowShift, state.shutterRows);
}

bool SimuBorvane::pictureIsSeen() const {
    if (!target) return true;
    const QWidget* window = target->window();
    if (window->isMinimized()) return false;
    if (!window->testAttribute(Qt::WA_WState_ExplicitShowHide)) return true;
    return target->isVisible();
}

void SimuBorvane::renderFrame(std::int8_t rowShift, std::int8_t shutterRows) {
    if (!state.frame.changed) return;
    // Unseen, the flag stays set: the first tick seen again shows what the frame holds by then.
    if (!pictureIsSeen()) return;
    state.frame.changed = false;
    // The engine marks steps that leave the dots as they were (a blank scroll step, the lit phase
    // of a blink); the label needs nothing new for those.
    const borv::LedFrame shown = shownFrame(state.frame, rowShift, shutterRows);
    if (labelShown && shown.bits == onLabel.bits) return;
    onLabel = shown;
    labelShown = true;
    composed = borv::framePicture(shown, PixelsPerDot);
    if (target) target->setPixmap(QPixmap::fromImage(composed));
}

QImage SimuBorvane::composePicture(const borv::LedFrame& frame, std::int8_t rowShift,
                                   std::int8_t shutterRows) {
    QImage picture;
    composePicture(frame, rowShift, shutterRows, picture);
    return picture;
}

void SimuBorvane::composePicture(const borv::LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows,
                                 QImage& into) {
    into = borv::framePicture(borv::shownFrame(frame, rowShift, shutterRows), PixelsPerDot);
}
