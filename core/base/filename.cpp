#include "core/base/filename.h"

namespace borv {

namespace {

constexpr char16_t kByteBase = 0xDC00;

bool isKeptByte(QChar c) {
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// The length of the valid UTF-8 character at `i`, 0 when there is none.
qsizetype utf8Length(QByteArrayView bytes, qsizetype i) {
    const auto at = [&](qsizetype k) { return quint8(bytes[k]); };
    const quint8 lead = at(i);
    if (lead < 0x80) return 1;
    qsizetype length;
    char32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (qsizetype k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (at(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not characters.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decodeFileName(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        if (const qsizetype n = utf8Length(bytes, i)) {
            name += QString::fromUtf8(bytes.sliced(i, n));
            i += n;
        } else {
            name += QChar(char16_t(kByteBase + quint8(bytes[i])));
            ++i;
        }
    }
    return name;
}

QByteArray encodeFileName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0; // start of the characters not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A kept byte stands alone: after a high surrogate it would be half of a character.
        if (!isKeptByte(name[i]) || (i > 0 && name[i - 1].isHighSurrogate())) continue;
        bytes += QStringView(name).sliced(run, i - run).toUtf8();
        bytes += char(name[i].unicode() - kByteBase);
        run = i + 1;
    }
    bytes += QStringView(name).sliced(run).toUtf8();
    return bytes;
}

QString shownFileName(const QString& name) {
    bool kept = false;
    for (qsizetype i = 0; i < name.size() && !kept; ++i)
        kept = isKeptByte(name[i]) && !(i > 0 && name[i - 1].isHighSurrogate());
    if (!kept) return name;
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isKeptByte(name[i]) && !(i > 0 && name[i - 1].isHighSurrogate()))
            shown += QStringLiteral("\\x") +
                     QString::number(name[i].unicode() - kByteBase, 16).toUpper().rightJustified(2, u'0');
        else if (name[i] == u'\\')
            shown += QStringLiteral("\\\\");
        else
            shown += name[i];
    }
    return shown;
}

} // namespace borv
