#pragma once
// The sign's 96 x 8 dot matrix, and the one operation that writes text into it.

#include <array>
#include <cstdint>

namespace borv {

struct LedFrame {
    static constexpr int Rows = 8;
    static constexpr int Columns = 96;
    static constexpr int BytesPerRow = Columns / 8;

    // Row r, column c is bit 0x80 >> (c % 8) of bits[BytesPerRow * r + c / 8]; a set bit is lit.
    std::array<std::uint8_t, Rows * BytesPerRow> bits{};
    // Set by every write, cleared by the renderer once it has shown the frame.
    bool changed = false;

    constexpr bool dot(int row, int column) const {
        return (bits[BytesPerRow * row + column / 8] & (0x80 >> (column % 8))) != 0;
    }
};

// Rewrites one column: bit r of bits lights row r (bit 0 the top row). Columns of 96 and more are
// ignored.
void setColumn(LedFrame& frame, std::uint8_t column, std::uint8_t bits);

void clearFrame(LedFrame& frame);

// Simulator fonts: 0 Font5x7, 1 Font8x8, anything else Font16x8 (Font8x8 drawn twice as wide).
constexpr int fontColumnsPerCharacter(std::uint8_t font) {
    return font == 0 ? 6 : font == 1 ? 8 : 16;
}
constexpr int fontCharactersPerLine(std::uint8_t font) {
    return font == 0 ? 17 : font == 1 ? 13 : 7;
}

// Draws the font's characters-per-line characters of a zero-terminated text, from index firstIndex,
// the first at startColumn. Indices outside the text draw spaces; columns outside the display are
// skipped; every covered column is rewritten whole.
void drawTextLine(LedFrame& frame, const char* text, std::int8_t startColumn, std::int8_t firstIndex,
                  std::uint8_t font);

// The frame as the display shows it: shown row i is source row i + rowShift (dark outside the
// frame), and while shutterRows is below 50 its first shutterRows rows are dark.
LedFrame shownFrame(const LedFrame& frame, std::int8_t rowShift, std::int8_t shutterRows);

} // namespace borv
