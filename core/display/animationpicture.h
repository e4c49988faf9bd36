#pragma once
// The sign's animation as a picture file: an animated GIF of the messages played once through, as
// the whole-playlist preview plays them (the same engine, tick for tick), or one frame as a PNG.
// Both in the simulator's LED look (framepicture.h).
//
// The GIF: the two colours of the look, the first frame whole and each later one as the rectangle
// of dots that changed, identical consecutive frames merged into one longer frame, frame times in
// hundredths of a second rounded on the running total (so that the whole is exact to 10 ms and no
// frame is shorter than 20 ms), looping for ever.

#include "core/display/framepicture.h"
#include "core/display/playlistpreview.h"
#include "core/playlist/textplaylist.h"

#include <atomic>
#include <functional>
#include <QDateTime>
#include <QList>
#include <QString>

namespace borv {

// Past this a file is refused: an animation that would be larger says so and nothing is written.
// A GIF's size is estimated before it is encoded, so that one far too large is refused at once.
inline constexpr qint64 kMaxAnimationBytes = 100'000'000;

struct AnimationPictureOptions {
    int scale = kSimulatorScale; // pixels a dot, 1 to kLargestScale
    QDateTime at;                // the clock and date modes start at this time; invalid: now
    qint64 maxBytes = kMaxAnimationBytes;
    // Called now and then with the ticks played so far, counted on through both plays of a GIF
    // (its size measured, then its encoding); false stops the export.
    std::function<bool(qint64 ticks)> progress;
    // Set from another thread to stop the export; looked at every tick, and once more before the
    // file is written, so that a stop asked in time leaves no file.
    const std::atomic<bool>* stop = nullptr;
};

// Plays the messages once through from `at`, from the first tick to the one that hands the first
// message over again, calling shown with the dots of every tick; false from shown stops. The number
// of ticks played.
qint64 playOnce(const QList<PreviewMessage>& messages, const QDateTime& at,
                const std::function<bool(const LedFrame& shown)>& shown);

// The shown dots after `ticks` ticks (at least 1), the playlist starting over as it does.
LedFrame frameAfterTicks(const QList<PreviewMessage>& messages, const QDateTime& at, qint64 ticks);

// Errors in French, without the file's name.
BytesResult animationGif(const QList<PreviewMessage>& messages, const AnimationPictureOptions& options);
BytesResult framePng(const LedFrame& shown, int scale);

// The messages into the file, by its suffix: ".gif" the animation, ".png" the frame after `tick`
// ticks. Whole or not at all. Empty on success, else a French sentence naming the file.
QString writeAnimationPicture(const QString& fileName, const QList<PreviewMessage>& messages,
                              const AnimationPictureOptions& options, qint64 tick = 1);

// Whether the file name asks for a GIF or a PNG (letter case ignored).
enum class PictureKind { Gif, Png, Unknown };
PictureKind pictureKind(const QString& fileName);

} // namespace borv
