#pragma once
// Message texts as the sign stores them: one 8-bit code per character. ASCII and Latin-1 keep their
// codes, the euro sign is 0x80 and the Arabic letter forms are 0x81..0xC4.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace borv {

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

// accent2Pic followed by toSignCodes.
QByteArray encodeSignText(QString text, unsigned char font);

// fromSignCodes followed by pic2Accent.
QString decodeSignText(QByteArrayView codes, unsigned char font);

} // namespace borv
