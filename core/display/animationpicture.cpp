#include "core/display/animationpicture.h"

#include "core/base/seams.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <limits>
#include <memory>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <vector>

namespace borv {

namespace {

struct PictureTexts {
    Q_DECLARE_TR_FUNCTIONS(AnimationPicture)
};

// GIF delays are 16-bit hundredths of a second.
constexpr int kLongestDelay = 65535;
// How often the caller hears of the ticks played.
constexpr qint64 kProgressTicks = 1024;

struct Sink {
    QByteArray bytes;
    qint64 limit = 0;
    bool tooLarge = false;
    bool countOnly = false; // only `written` grows: a file measured, not kept
    qint64 written = 0;
};

int writeToSink(GifFileType* gif, const GifByteType* data, int length) {
    auto* sink = static_cast<Sink*>(gif->UserData);
    if (sink->written + length > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->written += length;
    if (!sink->countOnly) sink->bytes.append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Closes a GIF abandoned after an error, where the result no longer matters; finish closes a good
// one itself.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// The rectangle of dots that differ, in dots; empty when none does.
struct DotRect {
    // The starting bounds are inside out, so the first differing dot sets all four through min and
    // max, and bottom stays -1 when there is none.
    int top = LedFrame::Rows, left = LedFrame::Columns, bottom = -1, right = -1;
    bool isEmpty() const { return bottom < 0; }
};

DotRect changedDots(const LedFrame& before, const LedFrame& after) {
    DotRect r;
    for (int row = 0; row < LedFrame::Rows; ++row)
        for (int byte = 0; byte < LedFrame::BytesPerRow; ++byte) {
            const int i = LedFrame::BytesPerRow * row + byte;
            const std::uint8_t diff = before.bits[i] ^ after.bits[i];
            if (!diff) continue;
            r.top = std::min(r.top, row);
            r.bottom = std::max(r.bottom, row);
            for (int bit = 0; bit < 8; ++bit)
                if (diff & (0x80 >> bit)) {
                    // The highest bit is the leftmost dot: a difference of 0x10 in byte 2 is bit
                    // 3, hence column 19.
                    r.left = std::min(r.left, byte * 8 + bit);
                    r.right = std::max(r.right, byte * 8 + bit);
                }
        }
    return r;
}

class GifEncoder {
public:
    GifEncoder(int scale, qint64 limit, bool countOnly = false)
        : scale(scale), pixels(size_t(pictureWidth(scale) * pictureHeight(scale))) {
        sink.limit = limit;
        sink.countOnly = countOnly;
    }

    bool open() {
        int error = 0;
        gif.reset(EGifOpen(&sink, writeToSink, &error));
        if (!gif) return fail(error);
        // Selects GIF89a, which the loop and delay extensions need; it has to come before the
        // screen descriptor, as that call writes the header.
        EGifSetGifVersion(gif.get(), true);
        const auto colour = [](QRgb c) {
            return GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
        };
        // The order must agree with kDarkIndex and kLitIndex, the values framePixels writes.
        const std::array<GifColorType, 2> colours{colour(kDarkColour), colour(kLitColour)};
        ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
        if (!map) return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
        const int put =
            EGifPutScreenDesc(gif.get(), pictureWidth(scale), pictureHeight(scale), 1, kDarkIndex, map);
        // giflib keeps its own copy of the map, so this one is freed before the result is tested,
        // on success and failure alike.
        GifFreeMapObject(map);
        if (put != GIF_OK) return fail(gif->Error);
        // Looping for ever: the application extension browsers read, with a loop count of 0.
        static const char netscape[] = "NETSCAPE2.0";
        static const unsigned char loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif.get(), 11, netscape) != GIF_OK ||
            EGifPutExtensionBlock(gif.get(), 3, loop) != GIF_OK ||
            EGifPutExtensionTrailer(gif.get()) != GIF_OK)
            return fail(gif->Error);
        return true;
    }

    // One tick's dots; a tick like the one before lengthens the frame being held.
    bool tick(const LedFrame& shown) {
        // The time counted includes the new tick, so a held frame ends one tick earlier. With A
        // shown for three ticks and B on the fourth, elapsedMs is 100 and A is flushed up to 75.
        elapsedMs += TickMs;
        if (holding && shown.bits == held.bits) return true;
        if (holding && !flush(held, elapsedMs - TickMs)) return false;
        held = shown;
        holding = true;
        return true;
    }

    bool finish() {
        if (holding && !flush(held, elapsedMs)) return false;
        holding = false;
        // Released so that the deleter does not close it a second time. Closing writes the last
        // bytes and can still fail, for instance at the size limit, so its result is checked.
        GifFileType* file = gif.release();
        int error = 0;
        if (EGifCloseFile(file, &error) != GIF_OK) return fail(error);
        return true;
    }

    // The bytes one frame takes with the given rectangle, written as the sequence would write it.
    qint64 measure(const LedFrame& frame, const DotRect& rect) {
        const qint64 before = sink.written;
        framePixels(frame, scale, pixels.data());
        if (!put(rect, 2)) return 0;
        return sink.written - before;
    }
    qint64 written() const { return sink.written; }

    QString error() const {
        // Tested first, because giflib would report the refused write as a plain write failure.
        // The limit is shown in whole millions of bytes.
        if (sink.tooLarge)
            return PictureTexts::tr("l'animation dépasserait %1 Mo : rien n'a été écrit")
                .arg(sink.limit / 1'000'000);
        return PictureTexts::tr("GIF impossible à écrire (%1)")
            .arg(QString::fromUtf8(GifErrorString(gifError)));
    }
    QByteArray bytes() const { return sink.bytes; }

private:
    bool fail(int error) {
        gifError = error;
        return false;
    }

    // The held frame, from where the last one ended to endMs.
    bool flush(const LedFrame& frame, qint64 endMs) {
        // Rounded on the running total, so that the rounding of one frame is carried to the next.
        const qint64 endCs = (endMs + 5) / 10;
        // Frames of one tick each end at 25, 50, 75 and 100 ms, rounded to 3, 5, 8 and 10, which
        // gives delays of 3, 2, 3 and 2 hundredths.
        qint64 delay = endCs - emittedCs;
        emittedCs = endCs;
        DotRect rect;
        if (!shownOnce) {
            rect = DotRect{0, 0, LedFrame::Rows - 1, LedFrame::Columns - 1};
        } else {
            rect = changedDots(onCanvas, frame);
            // Only a frame longer than a GIF delay repeats itself; one dot again does.
            if (rect.isEmpty()) rect = DotRect{0, 0, 0, 0};
        }
        // The whole picture is drawn even when little changed; put then cuts its rectangle out of
        // it.
        framePixels(frame, scale, pixels.data());
        onCanvas = frame;
        shownOnce = true;
        // A delay of 70000 is written as 65535 with the real rectangle, then 4465 with the single
        // dot at the top left, which redraws what is already there.
        while (true) {
            const int part = int(std::min<qint64>(delay, kLongestDelay));
            if (!put(rect, part)) return false;
            delay -= part;
            if (delay <= 0) break;
            rect = DotRect{0, 0, 0, 0};
        }
        return true;
    }

    bool put(const DotRect& rect, int delay) {
        GraphicsControlBlock control{};
        // Each image stays on the canvas under the next one; without this, sending only the
        // changed rectangle would lose the rest of the picture.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK)
            return fail(gif->Error);
        // From dots to pixels: at scale 4, dots 3 to 5 start at pixel 12 and are 12 wide.
        const int left = rect.left * scale, top = rect.top * scale;
        const int width = (rect.right - rect.left + 1) * scale, height = (rect.bottom - rect.top + 1) * scale;
        if (EGifPutImageDesc(gif.get(), left, top, width, height, false, nullptr) != GIF_OK)
            return fail(gif->Error);
        const int stride = pictureWidth(scale);
        for (int y = top; y < top + height; ++y)
            if (EGifPutLine(gif.get(), pixels.data() + size_t(y) * size_t(stride) + size_t(left), width) !=
                GIF_OK)
                return fail(gif->Error);
        return true;
    }

    const int scale;
    // Declared before gif, so destroyed after it: closing an abandoned GIF may still write here.
    Sink sink;
    std::unique_ptr<GifFileType, GifCloser> gif;
    int gifError = 0;
    std::vector<GifPixelType> pixels;
    LedFrame held, onCanvas;
    bool holding = false, shownOnce = false;
    qint64 elapsedMs = 0, emittedCs = 0;
};

// Past the limit by this much, the estimate alone refuses the animation; nearer the limit the
// encoder, which counts every byte, decides.
constexpr qint64 kEstimateMarginPercent = 125;
// Frames measured before the sampling rate halves.
constexpr int kSamplesPerRate = 64;

struct SizeEstimate {
    qint64 bytes = 0;     // of the whole file, or of the frames played when cut short
    bool above = false;   // past the limit and its margin: refused
    bool stopped = false; // asked to stop
};

// What the GIF would weigh, before it is encoded. Every frame of a GIF is an LZW stream of its
// own, and its rectangle depends only on the frame before it: the frames are played as the
// encoder would hold them (cheap next to encoding them), and a sample of them, one at a
// pseudo-random place in each run of `rate` frames, is encoded and weighted by the rate. Ends as
// soon as the frames played are clearly past the limit.
// `played` counts the ticks for the progress, which goes on counting through the encoding.
SizeEstimate estimateGifBytes(const QList<PreviewMessage>& messages, const AnimationPictureOptions& options,
                              qint64& played) {
    SizeEstimate estimate;
    GifEncoder sizer(options.scale, std::numeric_limits<qint64>::max(), true);
    if (!sizer.open()) return estimate;
    const qint64 refuseAbove = options.maxBytes / 100 * kEstimateMarginPercent;
    const qint64 header = sizer.written();
    LedFrame held;
    bool holding = false;
    qint64 frames = 0, weighted = 0, measured = 0;
    qint64 rate = 1, inRun = 0, pick = 0;
    int samples = 0;
    std::uint32_t random = 0x2545F491u;
    playOnce(messages, options.at, [&](const LedFrame& shown) {
        ++played;
        if (options.stop && options.stop->load(std::memory_order_relaxed)) estimate.stopped = true;
        if (!estimate.stopped && options.progress && played % kProgressTicks == 0 &&
            !options.progress(played))
            estimate.stopped = true;
        if (estimate.stopped) return false;
        if (holding && shown.bits == held.bits) return true;
        const DotRect rect =
            holding ? changedDots(held, shown) : DotRect{0, 0, LedFrame::Rows - 1, LedFrame::Columns - 1};
        held = shown;
        holding = true;
        ++frames;
        if (inRun == pick) {
            measured += sizer.measure(shown, rect) * rate;
            weighted += rate;
            if (++samples == kSamplesPerRate) {
                samples = 0;
                rate *= 2;
            }
        }
        if (++inRun >= rate) {
            inRun = 0;
            random = random * 1664525u + 1013904223u;
            pick = qint64(random >> 8) % rate;
        }
        if (header + measured > refuseAbove) {
            estimate.above = true;
            return false;
        }
        return true;
    });
    // The frames of the last, partly sampled run weigh as the mean.
    estimate.bytes =
        header + (weighted > 0 ? qint64(double(measured) * double(frames) / double(weighted)) : 0);
    if (estimate.bytes > refuseAbove) estimate.above = true;
    return estimate;
}

// Both arguments go into one arg call, so a file name that contains "%2" is not taken for a
// placeholder.
QString withFile(const QString& fileName, const QString& reason) {
    return PictureTexts::tr("« %1 » : %2").arg(fileName, reason);
}

} // namespace

qint64 playOnce(const QList<PreviewMessage>& messages, const QDateTime& at,
                const std::function<bool(const LedFrame& shown)>& shown) {
    auto state = std::make_unique<AnimationState>();
    // An own clock makes the time modes advance 25 ms a tick, however fast the loop runs. An
    // invalid time is replaced by the present once, before the start.
    state->ownClockMs = (at.isValid() ? at : localNow()).toMSecsSinceEpoch();
    PlaylistPreview preview(messages);
    if (!preview.start(*state)) return 0;
    qint64 ticks = 0;
    while (true) {
        const bool handedOver = preview.tick(*state);
        ++ticks;
        // Called before the end test, so the tick that hands the first message over again is
        // delivered and counted too, as is a tick at which shown returns false.
        if (!shown(shownFrame(state->frame, state->rowShift, state->shutterRows))) break;
        if (handedOver && preview.current() == 0) break;
    }
    return ticks;
}

LedFrame frameAfterTicks(const QList<PreviewMessage>& messages, const QDateTime& at, qint64 ticks) {
    auto state = std::make_unique<AnimationState>();
    state->ownClockMs = (at.isValid() ? at : localNow()).toMSecsSinceEpoch();
    PlaylistPreview preview(messages);
    if (!preview.start(*state)) return {};
    // Every tick has to be played, since each step builds on the state left by the one before.
    // Zero or a negative count plays one.
    for (qint64 i = 0; i < std::max<qint64>(1, ticks); ++i)
        preview.tick(*state);
    return shownFrame(state->frame, state->rowShift, state->shutterRows);
}

BytesResult animationGif(const QList<PreviewMessage>& messages, const AnimationPictureOptions& options) {
    if (messages.isEmpty()) return {{}, PictureTexts::tr("aucun message à jouer")};
    if (options.scale < 1 || options.scale > kLargestScale)
        return {{}, PictureTexts::tr("échelle %1 hors de 1 à %2").arg(options.scale).arg(kLargestScale)};
    qint64 played = 0;
    const SizeEstimate estimate = estimateGifBytes(messages, options, played);
    if (estimate.stopped) return {{}, PictureTexts::tr("exportation interrompue : rien n'a été écrit")};
    if (estimate.above)
        return {{},
                PictureTexts::tr("l'animation dépasserait %1 Mo (plus de %2 Mo estimés avant de l'encoder) : "
                                 "rien n'a été écrit")
                    .arg(options.maxBytes / 1'000'000)
                    .arg(estimate.bytes / 1'000'000)};
    GifEncoder encoder(options.scale, options.maxBytes);
    if (!encoder.open()) return {{}, encoder.error()};
    bool ok = true, stopped = false;
    playOnce(messages, options.at, [&](const LedFrame& shown) {
        ok = encoder.tick(shown);
        if (options.stop && options.stop->load(std::memory_order_relaxed)) stopped = true;
        if (ok && !stopped && options.progress && ++played % kProgressTicks == 0 && !options.progress(played))
            stopped = true;
        return ok && !stopped;
    });
    if (stopped) return {{}, PictureTexts::tr("exportation interrompue : rien n'a été écrit")};
    if (!ok || !encoder.finish()) return {{}, encoder.error()};
    return {encoder.bytes(), {}};
}

BytesResult framePng(const LedFrame& shown, int scale) {
    if (scale < 1 || scale > kLargestScale)
        return {{}, PictureTexts::tr("échelle %1 hors de 1 à %2").arg(scale).arg(kLargestScale)};
    QImage picture(pictureWidth(scale), pictureHeight(scale), QImage::Format_Indexed8);
    picture.setColorTable({kDarkColour, kLitColour});
    std::vector<std::uint8_t> pixels(size_t(picture.width() * picture.height()));
    framePixels(shown, scale, pixels.data());
    // Copied line by line because QImage pads its lines to a multiple of 4 bytes while pixels is
    // packed; one single copy would slant the picture at other widths.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), pixels.data() + size_t(y) * size_t(picture.width()),
                    size_t(picture.width()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return {{}, PictureTexts::tr("PNG impossible à écrire")};
    return {bytes, {}};
}

PictureKind pictureKind(const QString& fileName) {
    // Only what follows the last dot counts, and a name without a suffix is Unknown.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("gif")) return PictureKind::Gif;
    if (suffix == QLatin1String("png")) return PictureKind::Png;
    return PictureKind::Unknown;
}

QString writeAnimationPicture(const QString& fileName, const QList<PreviewMessage>& messages,
                              const AnimationPictureOptions& options, qint64 tick) {
    BytesResult picture;
    switch (pictureKind(fileName)) {
    case PictureKind::Gif:
        picture = animationGif(messages, options);
        break;
    case PictureKind::Png:
        if (messages.isEmpty()) return withFile(fileName, PictureTexts::tr("aucun message à jouer"));
        picture = framePng(frameAfterTicks(messages, options.at, tick), options.scale);
        break;
    case PictureKind::Unknown:
        return withFile(fileName, PictureTexts::tr("extension inconnue : .gif ou .png"));
    }
    if (!picture.ok()) return withFile(fileName, picture.error);
    if (options.stop && options.stop->load())
        return withFile(fileName, PictureTexts::tr("exportation interrompue : rien n'a été écrit"));
    return writeFileAtomically(fileName, picture.bytes);
}

} // namespace borv
