#pragma once
// Message texts as the sign stores them: one 8-bit code per character. ASCII and Latin-1 keep their
// codes, the euro sign is 0x80 and the Arabic letter forms are 0x81..0xC4.

#include "core/playlist/messagerow.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace borv {

// Typed or pasted text as the conversion takes it: Unicode NFC (a letter pasted as e + U+0301 is é),
// then the typographic signs the fonts lack in their plain form: curly quotes and primes as ' and ",
// dashes and the minus sign as -, the ellipsis as ..., no-break and narrow spaces as a space; a
// character of several code points none of which has a code (an emoji sequence) as one U+FFFD, so
// that it shows as one "?". Text read back from sign codes is left as it is by this step.
QString normalizeTypedText(const QString& text);

// Characters as the user sees them (grapheme clusters, after NFC), line breaks included, an
// ellipsis as the three dots the sign gets: what the editor counts and the 84-character limit is
// measured in, so that a record's codes all read back.
qsizetype characterCount(const QString& text);
// The text (in NFC) cut after its first `count` of those characters, never inside one.
QString leftCharacters(const QString& text, qsizetype count);

// A character of a typed text that the sign does not show as typed.
struct UnshownCharacter {
    enum Look { Blank, Question, Missing }; // a blank glyph, the "?" glyph, no code at all
    qsizetype position = 0;                 // in the typed text, UTF-16 units
    qsizetype length = 0;
    QString character; // as typed
    Look look = Question;
};
using UnshownCharacters = QList<UnshownCharacter>;

// The characters of a typed text that the sign shows blank, as "?" or not at all in this font,
// judged on the glyphs the simulator draws with. In the Arabic font the Arabic letters are left to
// the shaping and not listed.
UnshownCharacters unshownCharacters(const QString& typed, unsigned char font);
// The first font code (0..3) whose glyphs show this character, -1 when none does.
int fontShowing(const QString& character);
// What the sign shows for a typed text in a font, as text: "?" and blanks where it shows them,
// typographic signs in their plain form, line breaks removed; in the Arabic font the shaped letters
// in the order the sign draws them, from left to right.
QString signView(const QString& typed, unsigned char font);

// Typed text to sign codes, in place: one character per code, each 0..0xFF except characters no step
// converts (the Arabic comma, CJK, ...), which stay as they are until toSignCodes. In the Arabic font
// (code 2) the text is shaped and put in visual order first; with any font, Arabic base letters
// U+0622..U+06D3 left unshaped, vowel marks and tatweel are removed, and Latin-1 characters that share
// a code with the euro sign or an Arabic form (0x80..0xC4) are taken in their plain form, so that only
// Arabic text gives those codes.
void accent2Pic(QString& text, unsigned char font);

// Sign codes (one character per code) back to text, in place. Codes 0x81..0xC4 become Arabic letters
// whatever the font; in the Arabic font the text is then unshaped and put back in typed order.
void pic2Accent(QString& text, unsigned char font);

// A converted text as bytes. Never yields 0x00 (it would end a record text) nor a control code (0x0A
// ends a serial frame): tab, line feed, vertical tab, form feed and carriage return become a space,
// other characters below 0x20 and every character above 0xFF become "?" (one per code point).
QByteArray toSignCodes(const QString& converted);

// Bytes as sign codes, one character per byte, unchanged; ready for pic2Accent.
QString fromSignCodes(QByteArrayView codes);

// A character the sign's codes keep in another form: as typed, and as the sign and the image file
// then hold it ("…" gives "...", "œ" gives "?").
struct CharacterChange {
    QString typed;
    QString stored;
    bool operator==(const CharacterChange&) const = default;
};
using CharacterChanges = QList<CharacterChange>;
// The characters of a typed text that its sign codes in this font do not give back as typed, each
// once, in the order first met. Arabic letters in the Arabic font are left to the shaping, which
// gives them back.
CharacterChanges characterChanges(const QString& typed, unsigned char font);
// The same over every row of a list, each change once.
CharacterChanges characterChanges(const MessageRows& rows);

// accent2Pic followed by toSignCodes.
QByteArray encodeSignText(QString text, unsigned char font);

// fromSignCodes followed by pic2Accent.
QString decodeSignText(QByteArrayView codes, unsigned char font);

} // namespace borv
