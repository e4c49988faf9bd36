/*
 * Shows an LED frame as a picture on a QLabel, driven by a repeating timer. Each tick advances the
 * animation state, through tickDriver if one is set, and then renderFrame decides whether the
 * label needs a new pixmap. That takes a frame marked changed, a label that can be seen and dots
 * that differ from the last ones shown. composePicture uses the same shownFrame and paint steps
 * but leaves the flag and the label alone.
 */
#include "simulator/simuborvane.h"

#include <algorithm>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTimer>

namespace {

constexpr QRgb LitColour = qRgba(255, 0, 0, 255);
constexpr QRgb DarkColour = qRgba(0, 0, 0, 255);
constexpr QRgb GridColour = qRgba(0, 0, 0, 255);

} // namespace

SimuBorvane::SimuBorvane(QLabel* label, AnimationState& animation)
    : QWidget(nullptr), target(label), state(animation), animationTimer(new QTimer(this)) {
    if (target) {
        QPalette palette = target->palette();
        palette.setColor(target->backgroundRole(), Qt::black);
        target->setPalette(palette);
        // Without this Qt would not fill the label with the palette's black.
        target->setAutoFillBackground(true);
    }
    state.text = startupTextBuffer();
    connect(animationTimer, &QTimer::timeout, this, &SimuBorvane::updateCaption);
    animationTimer->setSingleShot(false);
    animationTimer->start(TickMs);
}

void SimuBorvane::updateCaption() {
    if (tickDriver)
        tickDriver(state);
    else
        animationTick(state);
    renderFrame(state.rowShift, state.shutterRows);
}

bool SimuBorvane::pictureIsSeen() const {
    if (!target) return true;
    const QWidget* window = target->window();
    if (window->isMinimized()) return false;
    // Before any explicit show or hide the window counts as seen, so its first picture can be
    // ready when it appears.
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
    const LedFrame shown = shownFrame(state.frame, rowShift, shutterRows);
    // labelShown lets the first frame through even if its dots equal the initial onLabel.
    if (labelShown && shown.bits == onLabel.bits) return;
    onLabel = shown;
    labelShown = true;
    paint(shown, composed);
    if (target) target->setPixmap(QPixmap::fromImage(composed));
}

QImage SimuBorvane::composePicture(const LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows) {
    QImage picture;
    composePicture(frame, rowShift, shutterRows, picture);
    return picture;
}

void SimuBorvane::composePicture(const LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows,
                                 QImage& into) {
    paint(shownFrame(frame, rowShift, shutterRows), into);
}

void SimuBorvane::paint(const LedFrame& shown, QImage& into) {
    // A fitting image is reused between frames; 32 bits per pixel is what the QRgb casts below
    // rely on.
    if (into.size() != QSize(PictureWidth, PictureHeight) || into.format() != QImage::Format_RGB32)
        into = QImage(PictureWidth, PictureHeight, QImage::Format_RGB32);
    // Each dot row: one grid line, then three identical pixel rows of grid pixel + 3 dot pixels.
    for (int row = 0; row < LedFrame::Rows; ++row) {
        auto* line = reinterpret_cast<QRgb*>(into.scanLine(row * PixelsPerDot));
        std::fill(line, line + PictureWidth, GridColour);
        auto* dots = reinterpret_cast<QRgb*>(into.scanLine(row * PixelsPerDot + 1));
        for (int column = 0; column < LedFrame::Columns; ++column) {
            const QRgb colour = shown.dot(row, column) ? LitColour : DarkColour;
            // With four pixels per dot, column 5 starts at x = 20: grid at 20, dot at 21 to 23.
            QRgb* block = dots + column * PixelsPerDot;
            block[0] = GridColour;
            block[1] = block[2] = block[3] = colour;
        }
        // The earlier scanLine calls already detached the image, so dots stays valid here.
        for (int copy = 2; copy < PixelsPerDot; ++copy)
            std::copy(dots, dots + PictureWidth,
                      reinterpret_cast<QRgb*>(into.scanLine(row * PixelsPerDot + copy)));
    }
}
