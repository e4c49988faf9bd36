#pragma once
// The LED look of the sign, drawn once for every picture of it: the simulator on the tool bar, the
// list's row pictures, the animated GIF and the PNG. Each dot is a square of scale x scale pixels;
// from 2 pixels a dot on, a black line runs above and left of it, so that a lit dot shows as a red
// square of (scale - 1) pixels. At 4 pixels a dot the picture is the simulator's 384 x 32.

#include "core/display/animation.h"
#include "core/display/ledframe.h"
#include "core/display/playlistpreview.h"

#include <cstdint>
#include <QDateTime>
#include <QImage>
#include <QRgb>

namespace borv {

inline constexpr int kSimulatorScale = 4;
inline constexpr int kLargestScale = 64;
inline constexpr QRgb kLitColour = qRgb(255, 0, 0);
inline constexpr QRgb kDarkColour = qRgb(0, 0, 0);
inline constexpr QRgb kGridColour = qRgb(0, 0, 0);

// Palette indices of the indexed form: the GIF needs these two colours and no other.
enum PictureIndex : std::uint8_t { kDarkIndex = 0, kLitIndex = 1 };

constexpr int pictureWidth(int scale) {
    return LedFrame::Columns * scale;
}
constexpr int pictureHeight(int scale) {
    return LedFrame::Rows * scale;
}

// The shown dots (after the row shift and the shutter: shownFrame) as an RGB32 picture. A fresh
// image each time, so that a pixmap made from the last one is never written into.
QImage framePicture(const LedFrame& shown, int scale = kSimulatorScale);

// The same as palette indices, one byte a pixel, lines of pictureWidth(scale) bytes.
void framePixels(const LedFrame& shown, int scale, std::uint8_t* pixels);

// What a message shows once it is in place: its first line from column 0, as every mode but the
// scrolling ones stands and as those pass on their way; for the clock and date modes the text they
// write at the time given (an invalid time: the computer's clock).
LedFrame restingFrame(const PreviewMessage& message, const QDateTime& at = {});

} // namespace borv
