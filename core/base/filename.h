#pragma once
// A file name as the system's bytes, whatever they are. A name that is not UTF-8 (Latin-1 from an
// old share) must open the file it names and be written as given, as cp and git do: each byte
// that is not part of a UTF-8 character is kept as the code point U+DC80 + (byte - 0x80), a lone
// surrogate no real name holds, and goes back to that byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace borv {

QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(const QString& name);
// For messages: each kept byte as \xE9, a backslash as \\ when the name holds such a byte.
QString shownFileName(const QString& name);

} // namespace borv
