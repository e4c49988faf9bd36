/*
 * Writes text into the dot matrix column by column and derives the displayed picture from it. Text
 * passes from drawTextLine through drawCharacter and putColumn to setColumn, which spreads each
 * column byte over the frame's row-ordered bits. shownFrame works on a copy, so the row shift and
 * the shutter leave the drawn text intact.
 */
#include "core/display/ledframe.h"

#include <cstring>

namespace borv {

void setColumn(LedFrame& frame, std::uint8_t column, std::uint8_t bits) {
    if (column >= LedFrame::Columns) return;
    const int byte = column / 8;
    // The high bit is the leftmost of eight dots: column 10 is byte 1 of its row, mask 0x20.
    const std::uint8_t mask = 0x80 >> (column % 8);
    for (int row = 0; row < LedFrame::Rows; ++row) {
        std::uint8_t& cell = frame.bits[LedFrame::BytesPerRow * row + byte];
        cell = (bits & (1 << row)) ? (cell | mask) : (cell & ~mask);
    }
    frame.changed = true;
}

void clearFrame(LedFrame& frame) {
    frame.bits.fill(0);
    frame.changed = true;
}

namespace {

// Columns left of the display are skipped here rather than wrapped into setColumn's 8-bit range.
void putColumn(LedFrame& frame, int x, std::uint8_t bits) {
    if (x >= 0 && x < LedFrame::Columns) setColumn(frame, static_cast<std::uint8_t>(x), bits);
}

void drawCharacter(LedFrame& frame, int x, std::uint8_t code, const SignFont& font) {
    const std::uint8_t* glyph = font.glyphs.data() + font.glyphColumns * font.glyphIndex(code);
    int column = x;
    for (int j = 0; j < font.glyphColumns; ++j)
        for (int k = 0; k < font.widening; ++k)
            putColumn(frame, column++, glyph[j]);
    // What the glyph leaves of the character is the gap before the next one.
    for (; column < x + font.columnsPerCharacter; ++column)
        putColumn(frame, column, 0);
}

} // namespace

void drawTextLine(LedFrame& frame, const char* text, std::int8_t startColumn, std::int8_t firstIndex,
                  std::uint8_t font) {
    frame.changed = true;
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    const SignFont& drawn = simulatorFontRow(font);
    const int count = drawn.charactersPerLine;
    const int width = drawn.columnsPerCharacter;
    int x = startColumn;
    for (int k = 0; k < count; ++k, x += width) {
        // A character partly over an edge is still drawn, and putColumn clips it: at width 6, x =
        // -3 puts its last three columns at 0 to 2, while x = -6 shows nothing.
        if (x >= LedFrame::Columns || x + width <= 0) continue;
        const int i = firstIndex + k;
        // The cast keeps codes from 0x80 up from turning negative where char is signed.
        const std::uint8_t code = (i < 0 || i >= length) ? 0x20 : static_cast<std::uint8_t>(text[i]);
        drawCharacter(frame, x, code, drawn);
    }
}

LedFrame shownFrame(const LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows) {
    LedFrame shown;
    for (int row = 0; row < LedFrame::Rows; ++row) {
        const int source = row + rowShift;
        // Skipped rows stay dark because shown starts zeroed: with rowShift 2, row 0 takes source
        // row 2, and rows 6 and 7 have no source.
        if ((shutterRows < 50 && row < shutterRows) || source < 0 || source >= LedFrame::Rows) continue;
        std::memcpy(shown.bits.data() + LedFrame::BytesPerRow * row,
                    frame.bits.data() + LedFrame::BytesPerRow * source, LedFrame::BytesPerRow);
    }
    return shown;
}

} // namespace borv
