#pragma once
// Reading the frames the emulated sign received: counting them by their start, the texts it was
// shown, and the four frames one shown text takes.

#include <QByteArray>
#include <QList>
#include <QStringList>

int countStartingWith(const QList<QByteArray>& frames, const QByteArray& prefix);

// The texts of the T frames, in order.
QStringList shownTexts(const QList<QByteArray>& frames);

// What showText sends: fixed mode at speed 1, font 1, the text.
QList<QByteArray> shownFrames(const QByteArray& text);
