/*
 * Decodes a GIF held in memory and compares it, tick by tick, with a list of LED frames. readGif
 * composes a full canvas for each GIF frame, dotsOf turns such a canvas back into LED bits while
 * checking its pixels, and gifTicks spreads the frames over ticks by their delays.
 * differenceFromTicks joins these steps and returns an empty string when nothing differs;
 * previewTicks plays messages through the engine to get frames for the other side.
 */
#include "gifreadback.h"

#include "ledpicture.h"

#include <cstring>
#include <gif_lib.h>

namespace {

// Read position for giflib's callback; it refers to the caller's bytes, which must outlive the
// decoding.
struct Reader {
    const QByteArray& bytes;
    qsizetype at = 0;
};

int readFromBytes(GifFileType* gif, GifByteType* into, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    // Near the end of the data fewer bytes than asked for are returned, down to 0, which giflib
    // treats as a failed read.
    const int n = int(std::min<qsizetype>(length, reader->bytes.size() - reader->at));
    std::memcpy(into, reader->bytes.constData() + reader->at, size_t(n));
    reader->at += n;
    return n;
}

} // namespace

long long GifBack::totalCs() const {
    long long total = 0;
    for (const GifFrameBack& f : frames)
        total += f.delayCs;
    return total;
}

GifBack readGif(const QByteArray& bytes) {
    GifBack back;
    Reader reader{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromBytes, &error);
    if (!gif) {
        back.error = QString::fromUtf8(GifErrorString(error));
        return back;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        // The error code is taken before closing, because DGifCloseFile frees gif.
        back.error = QString::fromUtf8(GifErrorString(gif->Error));
        DGifCloseFile(gif, &error);
        return back;
    }
    back.width = gif->SWidth;
    back.height = gif->SHeight;
    const ColorMapObject* global = gif->SColorMap;
    back.colours = global ? global->ColorCount : 0;
    // Starts black and is not cleared between frames, so each frame is drawn over the one before;
    // the disposal mode is recorded but not applied.
    std::vector<unsigned char> canvas(size_t(back.width * back.height * 3), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
                // The loop count sits in the block after the identifier, low byte first: bytes 01
                // 2C 01 give 0x2C | 0x01 << 8 = 300.
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                if (data.ByteCount >= 3) back.loopCount = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock control{};
        control.DelayTime = 0;
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : global;
        // Checked before drawing, since the canvas offset below is computed without a bounds test.
        // Frames decoded so far stay in the result beside the error.
        if (!map || d.Left + d.Width > back.width || d.Top + d.Height > back.height) {
            back.error = QStringLiteral("frame %1 outside the canvas or without colours").arg(i);
            break;
        }
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent pixel keeps what earlier frames left on the canvas.
                if (index == control.TransparentColor) continue;
                if (index >= map->ColorCount) {
                    back.error = QStringLiteral("frame %1 uses colour %2 of %3")
                                     .arg(i)
                                     .arg(index)
                                     .arg(map->ColorCount);
                    break;
                }
                unsigned char* p = canvas.data() + 3 * size_t((d.Top + y) * back.width + d.Left + x);
                p[0] = map->Colors[index].Red;
                p[1] = map->Colors[index].Green;
                p[2] = map->Colors[index].Blue;
            }
        back.frames << GifFrameBack{canvas,  control.DelayTime, control.DisposalMode, d.Left, d.Top,
                                    d.Width, d.Height};
    }
    DGifCloseFile(gif, &error);
    return back;
}

// The picture must be Columns * scale pixels wide and Rows * scale high, three bytes per pixel, as
// offsets are worked out from that width.
borv::LedFrame dotsOf(const std::vector<unsigned char>& rgb, int scale, QString* problem) {
    borv::LedFrame frame;
    const int width = borv::LedFrame::Columns * scale;
    const auto pixel = [&](int x, int y) { return rgb.data() + 3 * size_t(y * width + x); };
    const auto isBlack = [](const unsigned char* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; };
    const auto isRed = [](const unsigned char* p) { return p[0] == 255 && p[1] == 0 && p[2] == 0; };
    for (int row = 0; row < borv::LedFrame::Rows; ++row)
        for (int column = 0; column < borv::LedFrame::Columns; ++column) {
            // The bottom right pixel decides the dot, because it lies off the grid line when scale
            // is 2 or more. At scale 4, row 0, column 1 it is pixel (7, 3).
            const bool lit = isRed(pixel(column * scale + scale - 1, row * scale + scale - 1));
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x) {
                    const bool line = scale >= 2 && (x == 0 || y == 0);
                    const unsigned char* p = pixel(column * scale + x, row * scale + y);
                    // Grid lines and unlit dots must be pure black, the rest of a lit dot pure
                    // red; another shade counts as a problem.
                    if (line || !lit ? isBlack(p) : isRed(p)) continue;
                    // Keeps the first problem only, also across calls that share the string.
                    if (problem && problem->isEmpty())
                        *problem = QStringLiteral("pixel (%1, %2) of dot (%3, %4)")
                                       .arg(column * scale + x)
                                       .arg(row * scale + y)
                                       .arg(row)
                                       .arg(column);
                }
            // The leftmost dot is the highest bit: column 10 sets 0x80 >> 2 = 0x20 in byte 1 of
            // its row.
            if (lit)
                frame.bits[borv::LedFrame::BytesPerRow * row + column / 8] |=
                    std::uint8_t(0x80 >> (column % 8));
        }
    return frame;
}

QList<borv::LedFrame> previewTicks(const QList<borv::PreviewMessage>& messages, const QDateTime& at) {
    borv::AnimationState s;
    s.ownClockMs = at.toMSecsSinceEpoch();
    borv::PlaylistPreview preview(messages);
    QList<borv::LedFrame> ticks;
    if (!preview.start(s)) return ticks;
    // Ends when tick returns true with message 0 current, after that tick's frame has been added;
    // the cap stops a run that never gets there.
    while (ticks.size() < 2'000'000) {
        const bool next = preview.tick(s);
        borv::LedFrame shown = borv::shownFrame(s.frame, s.rowShift, s.shutterRows);
        shown.changed = false;
        ticks << shown;
        if (next && preview.current() == 0) break;
    }
    return ticks;
}

QList<borv::LedFrame> gifTicks(const GifBack& gif, int scale, qsizetype count, QString* problem) {
    QList<borv::LedFrame> ticks;
    long long end = 0; // tenths of a millisecond
    qsizetype t = 0;
    for (const GifFrameBack& f : gif.frames) {
        end += f.delayCs * 100LL;
        const borv::LedFrame dots = dotsOf(f.rgb, scale, problem);
        // A tick lasts 250 units, 25 ms, and shows the frame on screen at its middle. A first
        // delay of 5 cs ends at 500, so ticks 0 (125) and 1 (375) take it, while tick 2 (625) goes
        // to the next frame. The end time accumulates over frames, so rounding does not add up. At
        // most count ticks come out, fewer if the GIF ends sooner.
        for (; t < count && t * 250 + 125 < end; ++t)
            ticks << dots;
    }
    return ticks;
}

QString differenceFromTicks(const GifBack& gif, int scale, const QList<borv::LedFrame>& expected) {
    QString problem;
    const QList<borv::LedFrame> played = gifTicks(gif, scale, expected.size(), &problem);
    // A wrong pixel is reported ahead of a tick difference, since it makes the dots read from that
    // frame doubtful.
    if (!problem.isEmpty()) return problem;
    if (played.size() != expected.size())
        return QStringLiteral("%1 ticks in the GIF, %2 from the engine").arg(played.size()).arg(expected.size());
    // Only the bits are compared, and the first differing tick is reported, counted from 1.
    for (qsizetype t = 0; t < expected.size(); ++t)
        if (played[t].bits != expected[t].bits)
            return QStringLiteral("tick %1:\n%2\nthe engine:\n%3")
                .arg(t + 1)
                .arg(picture(played[t]), picture(expected[t]));
    return {};
}
