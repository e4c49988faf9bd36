/*
 * Turns LED dots into pixels, either as an RGB image or as palette indices, with one template so
 * that both share the same layout. It also makes the still picture of a message, by letting the
 * engine prepare the text and then drawing it at rest.
 */
#include "core/display/framepicture.h"

#include <algorithm>
#include <cstring>

namespace borv {

namespace {

// The one layout of the LED look, for any kind of pixel.
template <class Pixel>
void paintDots(const LedFrame& shown, int scale, Pixel lit, Pixel dark, Pixel grid, Pixel* pixels,
               qsizetype lineStride) {
    // lineStride counts pixels, not bytes. From scale 2 on, a dot gives up its top line and left
    // column to the grid: at scale 4 it keeps 3 by 3 pixels. At scale 1 it fills its pixel.
    const int width = pictureWidth(scale);
    const bool lines = scale >= 2;
    for (int row = 0; row < LedFrame::Rows; ++row) {
        Pixel* first = pixels + lineStride * row * scale;
        int copyFrom = 0;
        if (lines) {
            std::fill(first, first + width, grid);
            copyFrom = 1;
        }
        Pixel* dots = first + lineStride * copyFrom;
        Pixel* block = dots;
        for (int column = 0; column < LedFrame::Columns; ++column, block += scale) {
            const Pixel colour = shown.dot(row, column) ? lit : dark;
            int x = 0;
            if (lines) block[x++] = grid;
            for (; x < scale; ++x)
                block[x] = colour;
        }
        for (int copy = copyFrom + 1; copy < scale; ++copy)
            std::memcpy(first + lineStride * copy, dots, size_t(width) * sizeof(Pixel));
    }
}

} // namespace

QImage framePicture(const LedFrame& shown, int scale) {
    QImage picture(pictureWidth(scale), pictureHeight(scale), QImage::Format_RGB32);
    paintDots<QRgb>(shown, scale, kLitColour, kDarkColour, kGridColour,
                    reinterpret_cast<QRgb*>(picture.bits()),
                    picture.bytesPerLine() / qsizetype(sizeof(QRgb)));
    return picture;
}

void framePixels(const LedFrame& shown, int scale, std::uint8_t* pixels) {
    // The grid takes the dark index, so two palette entries are enough. The caller's buffer must
    // hold the full width times height, without padding.
    paintDots<std::uint8_t>(shown, scale, kLitIndex, kDarkIndex, kDarkIndex, pixels, pictureWidth(scale));
}

LedFrame restingFrame(const PreviewMessage& message, const QDateTime& at) {
    AnimationState state;
    if (at.isValid()) state.ownClockMs = at.toMSecsSinceEpoch();
    setMessage(state, message.text.constData(), message.mode, message.speed, message.duration, message.speed,
               message.font);
    // The first tick writes the clock and date modes' own text.
    animationTick(state);
    // A fresh frame, since the state's own holds the first step of the mode rather than the text
    // at rest. The text and font are the state's, already converted by the engine.
    LedFrame frame;
    drawTextLine(frame, state.text.data(), 0, 0, state.font);
    frame.changed = false;
    return frame;
}

} // namespace borv
