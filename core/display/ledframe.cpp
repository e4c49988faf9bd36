#include "core/display/ledframe.h"

#include "core/display/font5x7.h"
#include "core/display/font8x8.h"

#include <cstring>

namespace borv {

void setColumn(LedFrame& frame, std::uint8_t column, std::uint8_t bits) {
    if (column >= LedFrame::Columns) return;
    const int byte = column / 8;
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

void drawCharacter(LedFrame& frame, int x, std::uint8_t code, std::uint8_t font) {
    if (font == 0) {
        const std::uint8_t* glyph = Font5x7.data() + 5 * (font5x7Code(code) - 0x20);
        for (int j = 0; j < 5; ++j)
            putColumn(frame, x + j, glyph[j]);
        putColumn(frame, x + 5, 0);
        return;
    }
    const std::uint8_t* glyph = Font8x8.data() + 8 * code;
    if (font == 1) {
        for (int j = 0; j < 8; ++j)
            putColumn(frame, x + j, glyph[j]);
        return;
    }
    for (int j = 0; j < 8; ++j) {
        putColumn(frame, x + 2 * j, glyph[j]);
        putColumn(frame, x + 2 * j + 1, glyph[j]);
    }
}

} // namespace

void drawTextLine(LedFrame& frame, const char* text, std::int8_t startColumn, std::int8_t firstIndex,
                  std::uint8_t font) {
    frame.changed = true;
    const int length = text ? static_cast<int>(std::strlen(text)) : 0;
    const int count = fontCharactersPerLine(font);
    const int width = fontColumnsPerCharacter(font);
    int x = startColumn;
    for (int k = 0; k < count; ++k, x += width) {
        if (x >= LedFrame::Columns || x + width <= 0) continue;
        const int i = firstIndex + k;
        const std::uint8_t code = (i < 0 || i >= length) ? 0x20 : static_cast<std::uint8_t>(text[i]);
        drawCharacter(frame, x, code, font);
    }
}

LedFrame shownFrame(const LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows) {
    LedFrame shown;
    for (int row = 0; row < LedFrame::Rows; ++row) {
        const int source = row + rowShift;
        if ((shutterRows < 50 && row < shutterRows) || source < 0 || source >= LedFrame::Rows) continue;
        std::memcpy(shown.bits.data() + LedFrame::BytesPerRow * row,
                    frame.bits.data() + LedFrame::BytesPerRow * source, LedFrame::BytesPerRow);
    }
    return shown;
}

} // namespace borv
