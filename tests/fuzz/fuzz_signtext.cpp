// Sign texts come from typing, pasting and image files: any text must convert, in every font, and
// the codes that go to the sign must never hold a zero (it ends a record text) nor a control code
// (a line feed ends a serial frame). The input is read as UTF-8 text, as UTF-16 text and as sign
// codes.

#include "core/playlist/messagerow.h"
#include "core/playlist/signtext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QString>
#include <string>

namespace {

void checkCodes(const QByteArray& codes) {
    for (const char c : codes)
        if (static_cast<unsigned char>(c) < 0x20) std::abort();
}

// Codes that read back as themselves and are kept by accent2Pic in any font: the Latin letters and
// signs, and the euro. A text of these alone must survive a load and a save unchanged.
bool keepsItsCode(unsigned char c) {
    return (c >= 0x20 && c <= 0x80) || c >= 0xC5;
}

void convertText(const QString& typed, unsigned char font) {
    QString converted = typed;
    borv::accent2Pic(converted, font);
    for (const QChar ch : std::as_const(converted)) {
        const char16_t c = ch.unicode();
        // No unshaped Arabic letter, presentation form or euro sign is left for toSignCodes.
        if ((c >= 0x0622 && c <= 0x06D3) || (c >= 0xFE70 && c <= 0xFEFD) || c == 0x20AC) std::abort();
    }
    const QByteArray codes = borv::toSignCodes(converted);
    checkCodes(codes);
    if (codes.size() > converted.size()) std::abort();
    if (borv::encodeSignText(typed, font) != codes) std::abort();

    // pic2Accent is meant for sign codes, but must not trip over any other text either.
    QString other = typed;
    borv::pic2Accent(other, font);

    QString back = borv::fromSignCodes(codes);
    borv::pic2Accent(back, font);
    checkCodes(borv::encodeSignText(back, font));
}

void readCodes(QByteArrayView codes, unsigned char font) {
    const QString asCodes = borv::fromSignCodes(codes);
    if (asCodes.size() != codes.size()) std::abort();
    for (qsizetype i = 0; i < codes.size(); ++i)
        if (asCodes.at(i).unicode() != static_cast<unsigned char>(codes[i])) std::abort();

    QString text = asCodes;
    borv::pic2Accent(text, font);
    if (borv::decodeSignText(codes, font) != text) std::abort();
    const QByteArray saved = borv::encodeSignText(text, font);
    checkCodes(saved);

    QByteArray latin;
    for (const char c : codes)
        if (keepsItsCode(static_cast<unsigned char>(c))) latin += c;
    if (borv::encodeSignText(borv::decodeSignText(latin, font), font) != latin) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString utf8 = QString::fromUtf8(bytes);
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const QString utf16 = QString::fromStdU16String(units);

    checkCodes(borv::toSignCodes(utf8));
    checkCodes(borv::toSignCodes(utf16));

    // The four fonts, and one code outside them: image files carry any byte there.
    const unsigned char fonts[] = {0, 1, 2, 3, size > 0 ? data[0] : std::uint8_t(0)};
    for (const unsigned char font : fonts) {
        convertText(utf8, font);
        convertText(utf16, font);
        readCodes(bytes, font);
    }
    return 0;
}
