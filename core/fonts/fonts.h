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
// What a code past the table draws as: an image may hold any byte there, and the engine has always
// drawn such a code in its widest font.
inline constexpr int kFallbackFont = 3;

// The codes of the Arabic letter forms, which a font that shapes Arabic must have glyphs for.
inline constexpr std::uint8_t kFirstArabicForm = 0x81;
inline constexpr std::uint8_t kLastArabicForm = 0xC4;

// The display's width, in columns, that every line of a font fills.
inline constexpr int kDisplayColumns = 96;

// The editor's row for a font code, nullptr for a code outside the table.
constexpr const SignFont* signFont(int code) {
    return code >= 0 && code < kFontCount ? &kFonts[code] : nullptr;
}

constexpr bool fontShapesArabic(int code) {
    const SignFont* font = signFont(code);
    return font && font->shapesArabic;
}

constexpr int firstShapingFont(std::span<const SignFont> fonts = kFonts) {
    for (std::size_t code = 0; code < fonts.size(); ++code)
        if (fonts[code].shapesArabic) return int(code);
    return -1;
}
inline constexpr int kArabicFont = firstShapingFont();

// How the simulator draws one of its fonts: the first row drawing with it. A number no row draws
// with, as a code past the table is kept, draws as the fallback font.
constexpr const SignFont& simulatorFontRow(std::uint8_t simulatorFont,
                                           std::span<const SignFont> fonts = kFonts,
                                           int fallbackFont = kFallbackFont) {
    for (const SignFont& font : fonts)
        if (font.simulatorFont == simulatorFont) return font;
    return fonts[std::size_t(fallbackFont)];
}

// The simulator font for an editor font code; a code outside the table is kept as it is.
constexpr std::uint8_t simulatorFontFor(std::uint8_t code) {
    return code < kFontCount ? kFonts[code].simulatorFont : code;
}

// How the simulator, and so the sign, shows a code in a font: with its own glyph, as a blank, or
// as the "?" glyph that stands for a code the font lacks.
enum class GlyphLook { Own, Blank, Question };

constexpr GlyphLook glyphLook(const SignFont& font, std::uint8_t code) {
    const int glyph = font.glyphIndex(code);
    if (code != '?' && glyph == font.glyphIndex('?')) return GlyphLook::Question;
    if (code == ' ') return GlyphLook::Own;
    for (int k = 0; k < font.glyphColumns; ++k)
        if (font.glyphs[std::size_t(glyph * font.glyphColumns + k)]) return GlyphLook::Own;
    return GlyphLook::Blank;
}

// The rules the program takes the font table to keep, each named after what relies on it.
enum class FontRule {
    None,
    // kDefaultFont and kFallbackFont are rows of the table.
    ChoicesInTable,
    // Every simulator font number up to the highest has a row, so that a code past the table, kept
    // as its own number, never finds one and draws as the fallback font.
    SimulatorFontsNumbered,
    // Rows sharing a simulator font draw alike: the engine knows only the number.
    SharedFontsDrawAlike,
    // A glyph, widened, fits its character.
    GlyphFitsCharacter,
    // A standing line shows whole characters only.
    WidthDividesDisplay,
    // A run covers the display from every start column a scroll gives it, and from one column
    // further left stops one column short of the right edge, where mode G draws a second run.
    LineCoversDisplay,
    // Mode G begins a new pass only once the text's first character has reached the right edge, at
    // a firstIndex its 8-bit field holds.
    ScrollEndsPastText,
    // Every code 0x00..0xFF has a glyph inside the font's glyph table.
    GlyphForEveryCode,
    // The temperature text ("+25" and "°C", or its single glyph) shows in every font.
    TemperatureShown,
    // The editor's Arabic font exists, and a font that shapes Arabic has glyphs for the letter forms
    // (one of them is a blank), not the "?" of a font without them.
    ArabicFormsShown,
    // Text is converted unshaped for the default font (as shaped text is converted again) and for a
    // code past the table, so neither may be a font that draws shaped text.
    UnshapedChoices,
    // Names are non-empty, lower case (borvctl lowers what it is given), not a number (borvctl
    // takes a code too) and distinct; titles are non-empty and distinct.
    NamesDistinct,
};

namespace fontrules {

constexpr bool sameText(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

constexpr bool validName(const char* name) {
    if (!*name) return false;
    bool digitsOnly = true;
    for (const char* c = name; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z') return false;
        if (*c < '0' || *c > '9') digitsOnly = false;
    }
    return !digitsOnly;
}

constexpr bool shown(const SignFont& font, std::uint8_t code) {
    return glyphLook(font, code) == GlyphLook::Own;
}

} // namespace fontrules

// The first rule a table breaks, None when it keeps them all.
constexpr FontRule brokenFontRule(std::span<const SignFont> fonts = kFonts, int defaultFont = kDefaultFont,
                                  int fallbackFont = kFallbackFont) {
    const int count = int(fonts.size());
    if (defaultFont < 0 || defaultFont >= count || fallbackFont < 0 || fallbackFont >= count)
        return FontRule::ChoicesInTable;

    int last = 0;
    for (const SignFont& font : fonts)
        last = font.simulatorFont > last ? font.simulatorFont : last;
    for (int s = 0; s <= last; ++s)
        if (simulatorFontRow(std::uint8_t(s), fonts, fallbackFont).simulatorFont != s)
            return FontRule::SimulatorFontsNumbered;

    for (const SignFont& font : fonts) {
        const SignFont& drawn = simulatorFontRow(font.simulatorFont, fonts, fallbackFont);
        if (font.columnsPerCharacter != drawn.columnsPerCharacter ||
            font.charactersPerLine != drawn.charactersPerLine || font.leftScrollEnd != drawn.leftScrollEnd ||
            font.glyphs.data() != drawn.glyphs.data() || font.glyphs.size() != drawn.glyphs.size() ||
            font.glyphColumns != drawn.glyphColumns || font.glyphIndex != drawn.glyphIndex ||
            font.widening != drawn.widening || font.celsiusCode != drawn.celsiusCode)
            return FontRule::SharedFontsDrawAlike;
    }

    for (const SignFont& font : fonts) {
        const int width = font.columnsPerCharacter;
        if (font.glyphColumns < 1 || font.widening < 1 || font.glyphColumns * font.widening > width)
            return FontRule::GlyphFitsCharacter;
        if (kDisplayColumns % width != 0) return FontRule::WidthDividesDisplay;
        if (font.charactersPerLine != kDisplayColumns / width + 1) return FontRule::LineCoversDisplay;
        if (font.leftScrollEnd > -(font.charactersPerLine + 1) || font.leftScrollEnd < -128)
            return FontRule::ScrollEndsPastText;
        for (int code = 0; code < 256; ++code) {
            const int glyph = font.glyphIndex(std::uint8_t(code));
            if (glyph < 0 || std::size_t(font.glyphColumns * (glyph + 1)) > font.glyphs.size())
                return FontRule::GlyphForEveryCode;
        }
    }

    for (const SignFont& font : fonts) {
        for (const char c : "+0123456789")
            if (c && !fontrules::shown(font, std::uint8_t(c))) return FontRule::TemperatureShown;
        if (font.celsiusCode ? !fontrules::shown(font, font.celsiusCode)
                             : !fontrules::shown(font, 0xB0) || !fontrules::shown(font, 'C'))
            return FontRule::TemperatureShown;
    }

    if (firstShapingFont(fonts) < 0) return FontRule::ArabicFormsShown;
    for (const SignFont& font : fonts)
        for (int code = kFirstArabicForm; font.shapesArabic && code <= kLastArabicForm; ++code)
            if (glyphLook(font, std::uint8_t(code)) == GlyphLook::Question) return FontRule::ArabicFormsShown;
    if (fonts[std::size_t(defaultFont)].shapesArabic || fonts[std::size_t(fallbackFont)].shapesArabic)
        return FontRule::UnshapedChoices;

    for (int a = 0; a < count; ++a) {
        if (!fontrules::validName(fonts[a].name) || !*fonts[a].title) return FontRule::NamesDistinct;
        for (int b = 0; b < a; ++b)
            if (fontrules::sameText(fonts[a].name, fonts[b].name) ||
                fontrules::sameText(fonts[a].title, fonts[b].title))
                return FontRule::NamesDistinct;
    }
    return FontRule::None;
}

constexpr bool fontsAreConsistent(std::span<const SignFont> fonts = kFonts, int defaultFont = kDefaultFont,
                                  int fallbackFont = kFallbackFont) {
    return brokenFontRule(fonts, defaultFont, fallbackFont) == FontRule::None;
}
static_assert(fontsAreConsistent());

// The title shown for a font code, in the program's language; empty for a code outside the table.
QString fontTitle(int code);
// The text playlist's and borvctl's name for a font code; empty for any other.
QString fontName(int code);
// The font code of such a name, -1 for none.
int fontFromName(const QString& name);

} // namespace borv
