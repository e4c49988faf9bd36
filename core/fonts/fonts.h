#pragma once
// The sign's fonts, one row each, indexed by the editor's font code: the index in the editor's font
// list, the byte of an EEPROM record and the digit of the sign's F command. Whatever names, converts
// or draws a font reads its row; a new font is a row here and its glyphs.

#include "core/fonts/font5x7.h"
#include "core/fonts/font8x8.h"

#include <array>
#include <cstdint>
#include <QString>
#include <QtGlobal>
#include <span>

namespace borv {

struct SignFont {
    // As the editor's font list shows it: French, translated in the editor's context.
    const char* title;
    // As the text playlist and borvctl write it; lower case, since borvctl takes any case.
    const char* name;
    // The font the simulator draws with (AnimationState::font); rows sharing one draw alike.
    std::uint8_t simulatorFont;
    // Display columns a character takes, the blank columns after its glyph included.
    int columnsPerCharacter;
    // Characters one run draws: the whole display, and the one a scroll shows cut.
    int charactersPerLine;
    // Mode G starts a new pass once firstIndex has come down to this, a few blanks after the text
    // has gone past the right edge.
    int leftScrollEnd;
    std::span<const std::uint8_t> glyphs;
    int glyphColumns; // bytes a glyph, left column first, bit 0 the top row
    int (*glyphIndex)(std::uint8_t code);
    int widening; // each glyph column drawn this many times side by side
    // The code of a single "°C" glyph, 0 when the temperature ends in the degree sign and 'C'.
    std::uint8_t celsiusCode;
    // Arabic text is shaped and put in visual order for this font.
    bool shapesArabic;
};

constexpr int font5x7Glyph(std::uint8_t code) {
    return font5x7Code(code) - 0x20;
}
constexpr int font8x8Glyph(std::uint8_t code) {
    return code;
}

// clang-format off
inline constexpr std::array kFonts{
    SignFont{QT_TRANSLATE_NOOP("BorvQtDialog", "Font 5x7"), "5x7", 0, 6, 17, -19,
             Font5x7, 5, font5x7Glyph, 1, 0x7F, false},
    SignFont{QT_TRANSLATE_NOOP("BorvQtDialog", "Font 8x8"), "8x8", 1, 8, 13, -15,
             Font8x8, 8, font8x8Glyph, 1, 0, false},
    SignFont{QT_TRANSLATE_NOOP("BorvQtDialog", "Font 8x8 Arabe"), "8x8-arabe", 1, 8, 13, -15,
             Font8x8, 8, font8x8Glyph, 1, 0, true},
    SignFont{QT_TRANSLATE_NOOP("BorvQtDialog", "Font 16x8"), "16x8", 2, 16, 7, -8,
             Font8x8, 8, font8x8Glyph, 2, 0, false},
};
// clang-format on

inline constexpr int kFontCount = int(kFonts.size());
// The font of a new message, and of borvctl's test message.
inline constexpr int kDefaultFont = 1;

// The editor's row for a font code, nullptr for a code outside the table.
constexpr const SignFont* signFont(int code) {
    return code >= 0 && code < kFontCount ? &kFonts[code] : nullptr;
}

constexpr bool fontShapesArabic(int code) {
    const SignFont* font = signFont(code);
    return font && font->shapesArabic;
}

constexpr int firstShapingFont() {
    for (int code = 0; code < kFontCount; ++code)
        if (kFonts[code].shapesArabic) return code;
    return -1;
}
inline constexpr int kArabicFont = firstShapingFont();

constexpr std::uint8_t lastSimulatorFont() {
    std::uint8_t last = 0;
    for (const SignFont& font : kFonts)
        if (font.simulatorFont > last) last = font.simulatorFont;
    return last;
}

// How the simulator draws one of its fonts: the first row drawing with it. A font past the last
// draws as the last, as the engine always has for the codes an image may hold.
constexpr const SignFont& simulatorFontRow(std::uint8_t simulatorFont) {
    const std::uint8_t wanted = simulatorFont < lastSimulatorFont() ? simulatorFont : lastSimulatorFont();
    for (const SignFont& font : kFonts)
        if (font.simulatorFont == wanted) return font;
    return kFonts.back();
}

// The simulator font for an editor font code; a code outside the table is kept as it is.
constexpr std::uint8_t simulatorFontFor(std::uint8_t code) {
    return code < kFontCount ? kFonts[code].simulatorFont : code;
}

// The table as the engine needs it: every simulator font up to the last has a row, rows sharing one
// draw alike, a glyph fills its character, and every code finds its glyph.
constexpr bool fontsAreConsistent() {
    for (int s = 0; s <= lastSimulatorFont(); ++s)
        if (simulatorFontRow(std::uint8_t(s)).simulatorFont != s) return false;
    for (const SignFont& font : kFonts) {
        const SignFont& drawn = simulatorFontRow(font.simulatorFont);
        if (font.columnsPerCharacter != drawn.columnsPerCharacter ||
            font.charactersPerLine != drawn.charactersPerLine || font.leftScrollEnd != drawn.leftScrollEnd ||
            font.glyphs.data() != drawn.glyphs.data() || font.glyphColumns != drawn.glyphColumns ||
            font.glyphIndex != drawn.glyphIndex || font.widening != drawn.widening ||
            font.celsiusCode != drawn.celsiusCode)
            return false;
        if (font.widening < 1 || font.glyphColumns * font.widening > font.columnsPerCharacter) return false;
        for (int code = 0; code < 256; ++code) {
            const int glyph = font.glyphIndex(std::uint8_t(code));
            if (glyph < 0 || std::size_t(font.glyphColumns * (glyph + 1)) > font.glyphs.size()) return false;
        }
    }
    return true;
}
static_assert(fontsAreConsistent());

// How the simulator, and so the sign, shows a code in a font: with its own glyph, as a blank, or
// as the "?" glyph that stands for a code the font lacks.
enum class GlyphLook { Own, Blank, Question };

inline GlyphLook glyphLook(const SignFont& font, std::uint8_t code) {
    const int glyph = font.glyphIndex(code);
    if (code != '?' && glyph == font.glyphIndex('?')) return GlyphLook::Question;
    if (code == ' ') return GlyphLook::Own;
    for (int k = 0; k < font.glyphColumns; ++k)
        if (font.glyphs[std::size_t(glyph * font.glyphColumns + k)]) return GlyphLook::Own;
    return GlyphLook::Blank;
}

// The title shown for a font code, in the program's language; empty for a code outside the table.
QString fontTitle(int code);
// The text playlist's and borvctl's name for a font code; empty for any other.
QString fontName(int code);
// The font code of such a name, -1 for none.
int fontFromName(const QString& name);

} // namespace borv
