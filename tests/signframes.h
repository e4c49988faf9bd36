#pragma once
// Reading the frames the emulated sign received: counting them by their start, the texts it was
// shown, and the four frames one shown text takes.

#include <QByteArray>
#include <QList>
#include <QStringList>

inline int countStartingWith(const QList<QByteArray>& frames, const QByteArray& prefix) {
    int n = 0;
    for (const QByteArray& f : frames)
        n += f.startsWith(prefix) ? 1 : 0;
    return n;
}

// The texts of the T frames, in order.
inline QStringList shownTexts(const QList<QByteArray>& frames) {
    QStringList texts;
    for (const QByteArray& f : frames)
        if (f.startsWith('T')) texts << QString::fromLatin1(f.mid(1).chopped(1));
    return texts;
}

// What showText sends: fixed mode at speed 1, font 1, the text.
inline QList<QByteArray> shownFrames(const QByteArray& text) {
    return {QByteArray("MF\x01\x01\n", 5), "V\x01\n", "F1\n", "T" + text + "\n"};
}
