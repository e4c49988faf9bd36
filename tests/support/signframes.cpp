/*
 * Picks frames out by their first bytes and builds those expected for a shown text.
 */
#include "signframes.h"

int countStartingWith(const QList<QByteArray>& frames, const QByteArray& prefix) {
    int n = 0;
    for (const QByteArray& f : frames)
        n += f.startsWith(prefix) ? 1 : 0;
    return n;
}

QStringList shownTexts(const QList<QByteArray>& frames) {
    QStringList texts;
    // Cuts the T and the final byte: T, HELLO and a line feed give HELLO.
    for (const QByteArray& f : frames)
        if (f.startsWith('T')) texts << QString::fromLatin1(f.mid(1).chopped(1));
    return texts;
}

QList<QByteArray> shownFrames(const QByteArray& text) {
    return {QByteArray("MF\x01\x01\n", 5), "V\x01\n", "F1\n", "T" + text + "\n"};
}
