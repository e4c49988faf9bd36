#include "core/playlist/signtext.h"

#include "core/fonts/fonts.h"
#include "core/playlist/arabicshaping.h"

#include <algorithm>
#include <array>
#include <QTextBoundaryFinder>

namespace borv {
namespace {

constexpr char16_t kFirstForm = 0xFE70;
constexpr char16_t kLastForm = 0xFEFD;
constexpr char16_t kEuro = 0x20AC;
constexpr char16_t kEuroCode = 0x80;
constexpr char16_t kFirstRemovedArabic = 0x0622;
constexpr char16_t kLastRemovedArabic = 0x06D3;

// Marks a character that has no code and is left out.
constexpr char16_t kDropped = 0;

// Sign code of each presentation form U+FE70..U+FEFD. A letter with two codes has one glyph for its
// isolated and final forms and one for its initial and medial forms. Vowel marks and tatweel forms
// have no glyph; a space in their place would split the word on the sign and change the letters'
// forms once the text is read back and shaped again, so they are left out.
constexpr std::array<char16_t, kLastForm - kFirstForm + 1> kFormCodes{
    // U+FE70..U+FE7F: vowel marks, tatweel
    kDropped, kDropped, kDropped, kDropped, kDropped, kDropped, kDropped, kDropped, kDropped, kDropped,
    kDropped, kDropped, kDropped, kDropped, kDropped, kDropped,
    // U+FE80..: hamza, alef madda, alef hamza, waw hamza, alef hamza below, yeh hamza, alef, beh
    0xB8, 0xAA, 0xAA, 0xAA, 0xAA, 0xB9, 0xB9, 0xAA, 0xAA, 0xB6, 0xB6, 0xB7, 0xB7, 0xAA, 0xAA, 0xA5,
    // U+FE90..: beh, teh marbuta (isolated 0xC1, final 0xBE), teh, theh, jeem
    0xA5, 0xA6, 0xA6, 0xC1, 0xBE, 0xAB, 0xAB, 0xAC, 0xAC, 0x86, 0x86, 0x87, 0x87, 0x9B, 0x9B, 0x9C,
    // U+FEA0..: jeem, hah, khah, dal (0x9D), thal (0x81), reh, zain
    0x9C, 0x99, 0x99, 0x9A, 0x9A, 0x97, 0x97, 0x98, 0x98, 0x9D, 0x9D, 0x81, 0x81, 0xBB, 0xBB, 0xC4,
    // U+FEB0..: zain, seen, sheen, sad, dad
    0xC4, 0xA0, 0xA0, 0xA2, 0xA2, 0x9E, 0x9E, 0x9F, 0x9F, 0x84, 0x84, 0x85, 0x85, 0x82, 0x82, 0x83,
    // U+FEC0..: dad, tah, zah, ain (final, isolated, initial, medial), ghain (the same order)
    0x83, 0xB5, 0xB5, 0xB5, 0xB5, 0xC3, 0xC3, 0xC3, 0xC3, 0x91, 0x90, 0x92, 0x93, 0x8D, 0x8C, 0x8E,
    // U+FED0..: ghain, feh, qaf, kaf, lam
    0x8F, 0x8A, 0x8A, 0x8B, 0x8B, 0x88, 0x88, 0x89, 0x89, 0xB3, 0xB3, 0xB4, 0xB4, 0xA7, 0xA7, 0xA8,
    // U+FEE0..: lam, meem, noon, heh (isolated 0x95, final 0x94), waw, alef maksura
    0xA8, 0xB1, 0xB1, 0xB2, 0xB2, 0xAD, 0xAD, 0xAF, 0xAF, 0x95, 0x94, 0x96, 0x96, 0xC2, 0xC2, 0xBD,
    // U+FEF0..U+FEFD: alef maksura, yeh, the lam-alef ligatures (one glyph)
    0xBD, 0xA3, 0xA3, 0xA4, 0xA4, 0xBC, 0xBC, 0xBC, 0xBC, 0xBC, 0xBC, 0xBC, 0xBC, 0xBC};

constexpr char16_t kFirstArabicCode = kFirstArabicForm;
constexpr char16_t kLastArabicCode = kLastArabicForm;
constexpr char16_t kLamAlefPlaceholder = 0xFFFF;

// What each code 0x81..0xC4 reads back as. The order follows the Arabic keyboard, with a few signs
// among the letters; the lam-alef code expands to two characters, alef then lam (visual order).
constexpr std::array<char16_t, kLastArabicCode - kFirstArabicCode + 1> kCodeCharacters{
    // 0x81..0x8F
    0x0630, 0x0636, 0x0636, 0x0635, 0x0635, 0x062B, 0x062B, 0x0642, 0x0642, 0x0641, 0x0641, 0x063A, 0x063A,
    0x063A, 0x063A,
    // 0x90..0x9F
    0x0639, 0x0639, 0x0639, 0x0639, 0x0647, 0x0647, 0x0647, 0x062E, 0x062E, 0x062D, 0x062D, 0x062C, 0x062C,
    0x062F, 0x0634, 0x0634,
    // 0xA0..0xAF
    0x0633, 0x0020, 0x0633, 0x064A, 0x064A, 0x0628, 0x0628, 0x0644, 0x0644, 0x00A9, 0x0627, 0x062A, 0x062A,
    0x0646, 0x00AE, 0x0646,
    // 0xB0..0xBF
    0x00B0, 0x0645, 0x0645, 0x0643, 0x0643, 0x0637, 0x0626, 0x0626, 0x0621, 0x0624, 0x061B, 0x0631,
    kLamAlefPlaceholder, 0x0649, 0x0629, 0x061F,
    // 0xC0..0xC4
    0x00C0, 0x0629, 0x0648, 0x0638, 0x0632};

constexpr bool isArabicCode(char16_t code) {
    return code >= kFirstArabicCode && code <= kLastArabicCode;
}

constexpr bool formsGiveArabicCodes() {
    for (char16_t code : kFormCodes)
        if (code != kDropped && !isArabicCode(code)) return false;
    return true;
}
static_assert(formsGiveArabicCodes());

// Arabic signs with one form only, which shaping leaves as they are, and their codes.
struct UnshapedSign {
    char16_t character;
    char16_t code;
};
constexpr std::array<UnshapedSign, 3> kUnshapedSigns{{
    {0x0621, 0xB8}, // hamza
    {0x061B, 0xBA}, // Arabic semicolon
    {0x061F, 0xBF}, // Arabic question mark
}};

constexpr bool unshapedSignsReadBack() {
    for (UnshapedSign sign : kUnshapedSigns)
        if (!isArabicCode(sign.code) || kCodeCharacters[sign.code - kFirstArabicCode] != sign.character)
            return false;
    return true;
}
static_assert(unshapedSignsReadBack());

// A typed Latin-1 character whose code is the euro sign's or an Arabic form's would show as that on
// the sign and come back as it from a file: it is taken in its nearest plain form instead, a letter
// without its mark, a guillemet as a double quote, a no-break space as a space, a superscript digit as
// the digit, a soft hyphen (never shown on one line) left out, anything else "?". The four signs the
// Arabic table shares with Latin-1 keep their codes.
constexpr char16_t kFirstReservedLatin = kEuroCode;
constexpr char16_t kLastReservedLatin = kLastArabicCode;
constexpr std::array<char16_t, kLastReservedLatin - kFirstReservedLatin + 1> kPlainLatin{
    // U+0080..U+009F: control codes
    '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?',
    '?', '?', '?', '?', '?', '?', '?', '?', '?', '?', '?',
    // U+00A0..: no-break space ¡ ¢ £ ¤ ¥ ¦ § ¨ © ª « ¬ soft hyphen ® ¯
    ' ', '?', '?', '?', '?', '?', '?', '?', '?', 0xA9, 'a', '"', '?', kDropped, 0xAE, '?',
    // U+00B0..: ° ± ² ³ ´ µ ¶ · ¸ ¹ º » ¼ ½ ¾ ¿
    0xB0, '?', '2', '3', '?', '?', '?', '?', '?', '1', 'o', '"', '?', '?', '?', '?',
    // U+00C0..U+00C4: À Á Â Ã Ä
    0xC0, 'A', 'A', 'A', 'A'};

constexpr bool plainLatinStaysOutOfTheArabicCodes() {
    for (char16_t c : kPlainLatin)
        if (c >= kFirstReservedLatin && (!isArabicCode(c) || kCodeCharacters[c - kFirstArabicCode] != c))
            return false;
    return true;
}
static_assert(plainLatinStaysOutOfTheArabicCodes());

constexpr bool everyCodeReadsBack() {
    for (char16_t c : kCodeCharacters)
        if (c < 0x20) return false;
    return true;
}
static_assert(everyCodeReadsBack());

} // namespace

namespace {

// A character the sign has no code for, written with several code points (an emoji sequence, a
// letter of another script with its marks): the sign shows it as one "?", not one a code point.
bool withoutAnyCode(const QString& cluster) {
    const QList<uint> points = cluster.toUcs4();
    if (points.size() < 2) return false;
    return std::all_of(points.begin(), points.end(), [](uint c) {
        return c > 0xFF && c != kEuro && QChar::script(char32_t(c)) != QChar::Script_Arabic;
    });
}

} // namespace

QString normalizeTypedText(const QString& text) {
    QString composed = text.normalized(QString::NormalizationForm_C);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, composed);
    QString single;
    for (qsizetype start = 0; start < composed.size();) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) end = composed.size();
        const QString cluster = composed.mid(start, end - start);
        single += withoutAnyCode(cluster) ? QString(QChar(QChar::ReplacementCharacter)) : cluster;
        start = end;
    }
    composed = single;
    QString result;
    result.reserve(composed.size());
    for (QChar ch : composed) {
        switch (ch.unicode()) {
        case 0x2018: // ‘ ’ ‚ ′
        case 0x2019:
        case 0x201A:
        case 0x2032:
            result += QChar('\'');
            break;
        case 0x201C: // “ ” „ ″
        case 0x201D:
        case 0x201E:
        case 0x2033:
            result += QChar('"');
            break;
        case 0x2012: // ‒ – — −
        case 0x2013:
        case 0x2014:
        case 0x2212:
            result += QChar('-');
            break;
        case 0x2026:
            result += QLatin1String("...");
            break;
        case 0x00A0: // no-break, the typographic spaces, narrow no-break, medium mathematical
        case 0x2000:
        case 0x2001:
        case 0x2002:
        case 0x2003:
        case 0x2004:
        case 0x2005:
        case 0x2006:
        case 0x2007:
        case 0x2008:
        case 0x2009:
        case 0x200A:
        case 0x202F:
        case 0x205F:
            result += QChar(' ');
            break;
        default:
            result += ch;
        }
    }
    return result;
}

namespace {

template <typename F> void forEachCharacter(const QString& text, F&& f) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) end = text.size();
        if (!f(start, end - start)) return;
        start = end;
    }
}

bool isArabicCharacter(const QString& character) {
    const char32_t c = character.toUcs4().value(0);
    return QChar::script(c) == QChar::Script_Arabic;
}

// How one character, its codes converted alone, looks in a font; shown is false when the sign does
// not show it as typed.
UnshownCharacter::Look lookOf(const QString& character, const QByteArray& codes, const SignFont& font,
                              bool* shown) {
    const QString plain = normalizeTypedText(character);
    *shown = true;
    if (codes.isEmpty()) {
        // A zero-width mark has nothing to show; anything else was left out.
        *shown = std::all_of(plain.begin(), plain.end(),
                             [](QChar c) { return c.category() == QChar::Other_Format; });
        return UnshownCharacter::Missing;
    }
    const bool typedQuestion = plain.contains(QChar('?'));
    for (char code : codes) {
        const GlyphLook look = glyphLook(font, std::uint8_t(code));
        if ((code == '?' && !typedQuestion) || look == GlyphLook::Question) {
            *shown = false;
            return UnshownCharacter::Question;
        }
        if (look == GlyphLook::Blank) {
            *shown = false;
            return UnshownCharacter::Blank;
        }
    }
    return UnshownCharacter::Question;
}

} // namespace

namespace {

// Characters one typed character stands for on the sign: one, but the ellipsis, which is three dots
// there and in the record, whose 84 codes must all read back.
qsizetype shownLength(const QString& character) {
    return character.size() == 1 && character.at(0) == QChar(0x2026) ? 3 : 1;
}

} // namespace

qsizetype characterCount(const QString& text) {
    const QString composed = text.normalized(QString::NormalizationForm_C);
    qsizetype count = 0;
    forEachCharacter(composed, [&](qsizetype start, qsizetype length) {
        count += shownLength(composed.mid(start, length));
        return true;
    });
    return count;
}

QString leftCharacters(const QString& text, qsizetype count) {
    const QString composed = text.normalized(QString::NormalizationForm_C);
    qsizetype end = 0;
    qsizetype taken = 0;
    forEachCharacter(composed, [&](qsizetype start, qsizetype length) {
        taken += shownLength(composed.mid(start, length));
        if (taken > count) return false;
        end = start + length;
        return true;
    });
    return composed.left(end);
}

UnshownCharacters unshownCharacters(const QString& typed, unsigned char font) {
    UnshownCharacters result;
    const SignFont* row = signFont(font);
    if (!row) return result;
    forEachCharacter(typed, [&](qsizetype start, qsizetype length) {
        const QString character = typed.mid(start, length);
        if (row->shapesArabic && isArabicCharacter(character)) return true;
        bool shown = true;
        const UnshownCharacter::Look look = lookOf(character, encodeSignText(character, font), *row, &shown);
        if (!shown) result.append(UnshownCharacter{start, length, character, look});
        return true;
    });
    return result;
}

int fontShowing(const QString& character) {
    for (int code = 0; code < kFontCount; ++code) {
        if (kFonts[code].shapesArabic != isArabicCharacter(character)) continue;
        bool shown = true;
        lookOf(character, encodeSignText(character, std::uint8_t(code)), kFonts[code], &shown);
        if (shown) return code;
    }
    return -1;
}

QString signView(const QString& typed, unsigned char font) {
    const SignFont* row = signFont(font);
    QString text = normalizeTypedText(typed);
    text.remove(QChar('\n'));
    if (!row) return text;
    if (row->shapesArabic) shapeArabic(text);
    QString view;
    forEachCharacter(text, [&](qsizetype start, qsizetype length) {
        const QString character = text.mid(start, length);
        // Shaped already: each character is converted alone, without shaping it again.
        const QByteArray codes = encodeSignText(character, row->shapesArabic ? kDefaultFont : font);
        for (char byte : codes) {
            const std::uint8_t code = std::uint8_t(byte);
            switch (glyphLook(*row, code)) {
            case GlyphLook::Question:
                view += QChar('?');
                continue;
            case GlyphLook::Blank:
                view += QChar(' ');
                continue;
            case GlyphLook::Own:
                break;
            }
            if (code == '?' && !character.contains('?'))
                view += QChar('?');
            else if (code == kEuroCode)
                view += QChar(kEuro);
            else if (row->celsiusCode && row->glyphIndex(code) == row->glyphIndex(row->celsiusCode))
                view += QString::fromUtf8("°C");
            else if (isArabicCode(code) && kCodeCharacters[code - kFirstArabicCode] != code)
                view += character; // the letter form the sign draws for it
            else
                view += QChar(code);
        }
        return true;
    });
    return view;
}

void accent2Pic(QString& text, unsigned char font) {
    text = normalizeTypedText(text);
    if (fontShapesArabic(font)) shapeArabic(text);
    // Each step's results are untouched by the later steps, so one pass does them all in order.
    // Shaping leaves Latin-1 as it is, so its plain forms may be taken here, after it.
    QString result;
    result.reserve(text.size());
    const auto appendFromTable = [&result](char16_t c) {
        if (c != kDropped) result += QChar(c);
    };
    for (QChar ch : std::as_const(text)) {
        const char16_t c = ch.unicode();
        if (c >= kFirstReservedLatin && c <= kLastReservedLatin) {
            appendFromTable(kPlainLatin[c - kFirstReservedLatin]);
        } else if (c >= kFirstForm && c <= kLastForm) {
            appendFromTable(kFormCodes[c - kFirstForm]);
        } else if (c == kEuro) {
            result += QChar(kEuroCode);
        } else if (c >= kFirstRemovedArabic && c <= kLastRemovedArabic) {
            continue;
        } else {
            const auto sign = std::find_if(kUnshapedSigns.begin(), kUnshapedSigns.end(),
                                           [c](UnshapedSign s) { return s.character == c; });
            result += sign != kUnshapedSigns.end() ? QChar(sign->code) : ch;
        }
    }
    text = result;
}

void pic2Accent(QString& text, unsigned char font) {
    QString result;
    result.reserve(text.size() * 2);
    for (QChar ch : std::as_const(text)) {
        char16_t c = ch.unicode();
        if (c >= kFirstArabicCode && c <= kLastArabicCode) c = kCodeCharacters[c - kFirstArabicCode];
        if (c == kLamAlefPlaceholder) {
            result += QChar(0x0627);
            result += QChar(0x0644);
        } else if (c == kEuroCode) {
            result += QChar(kEuro);
        } else {
            result += QChar(c);
        }
    }
    text = result;
    if (fontShapesArabic(font)) unshapeArabic(text);
}

QByteArray toSignCodes(const QString& converted) {
    QByteArray codes;
    codes.reserve(converted.size());
    for (qsizetype i = 0; i < converted.size(); ++i) {
        const QChar ch = converted.at(i);
        const char16_t c = ch.unicode();
        if (c >= 0x09 && c <= 0x0D) {
            codes += ' ';
        } else if (c < 0x20) {
            codes += '?';
        } else if (c <= 0xFF) {
            codes += char(c);
        } else {
            if (ch.isHighSurrogate() && i + 1 < converted.size() && converted.at(i + 1).isLowSurrogate()) ++i;
            codes += '?';
        }
    }
    return codes;
}

QString fromSignCodes(QByteArrayView codes) {
    return QString::fromLatin1(codes);
}

QByteArray encodeSignText(QString text, unsigned char font) {
    accent2Pic(text, font);
    return toSignCodes(text);
}

QString decodeSignText(QByteArrayView codes, unsigned char font) {
    QString text = fromSignCodes(codes);
    pic2Accent(text, font);
    return text;
}

namespace {

bool isArabic(QStringView character) {
    return std::any_of(character.begin(), character.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0600 && u <= 0x06FF) || (u >= 0xFB50 && u <= 0xFEFF);
    });
}

void addChanges(CharacterChanges& changes, const QString& typed, unsigned char font) {
    const QString text = typed.normalized(QString::NormalizationForm_C);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (clusters.toNextBoundary() >= 0) {
        const qsizetype end = clusters.position();
        const QString character = text.mid(start, end - start);
        start = end;
        if (character == QLatin1String("\n") || (font == kArabicFont && isArabic(character))) continue;
        const QString stored = decodeSignText(encodeSignText(character, font), font);
        if (stored == character) continue;
        const CharacterChange change{character, stored};
        if (!changes.contains(change)) changes << change;
    }
}

} // namespace

CharacterChanges characterChanges(const QString& typed, unsigned char font) {
    CharacterChanges changes;
    addChanges(changes, typed, font);
    return changes;
}

CharacterChanges characterChanges(const MessageRows& rows) {
    CharacterChanges changes;
    for (const MessageRow& row : rows)
        addChanges(changes, row.text, static_cast<unsigned char>(row.font.toInt()));
    return changes;
}

} // namespace borv
