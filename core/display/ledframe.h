#pragma once
// The sign's 96 x 8 dot matrix, and the one operation that writes text into it.

#include "core/fonts/fonts.h"

#include <array>
#include <cstdint>

namespace borv {

struct LedFrame {
    static constexpr int Rows = 8;
    static constexpr int Columns = kDisplayColumns;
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

// For a simulator font (AnimationState::font), as the font table draws it.
constexpr int fontColumnsPerCharacter(std::uint8_t font) {
    return simulatorFontRow(font).columnsPerCharacter;
}
constexpr int fontCharactersPerLine(std::uint8_t font) {
    return simulatorFontRow(font).charactersPerLine;
}

// Characters of an editor font code that the display shows whole side by side (16, 12, 6).
constexpr int visibleCharacters(int fontCode) {
    const SignFont* font = signFont(fontCode);
    return font ? LedFrame::Columns / font->columnsPerCharacter : 0;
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
