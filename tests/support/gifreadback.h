#pragma once
// An animated GIF read back with giflib and played as a browser plays it: each frame drawn on the
// canvas at its place (frames leave what they do not cover), shown for its delay.

#include "core/display/ledframe.h"
#include "core/display/playlistpreview.h"

#include <QDateTime>

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

struct GifFrameBack {
    std::vector<unsigned char> rgb; // the whole canvas after the frame, 3 bytes a pixel
    int delayCs = 0;
    int disposal = 0;
    int left = 0, top = 0, width = 0, height = 0;
};

struct GifBack {
    QString error; // empty when the file read
    int width = 0, height = 0;
    int colours = 0;    // of the global colour map
    int loopCount = -1; // from the application extension; -1 without one
    QList<GifFrameBack> frames;

    bool ok() const { return error.isEmpty(); }
    long long totalCs() const;
};

GifBack readGif(const QByteArray& bytes);

// The canvas as dots at `scale` pixels a dot, checking that each pixel is what the LED look gives
// it: black lines above and left of each dot from 2 pixels a dot, the dot itself all red (lit) or
// all black. A pixel that is neither fails with its place in *problem.
borv::LedFrame dotsOf(const std::vector<unsigned char>& rgb, int scale, QString* problem);

// The dots of every tick as the whole-playlist preview plays the messages once through, from the
// time given: the engine alone, as the simulator plays them.
QList<borv::LedFrame> previewTicks(const QList<borv::PreviewMessage>& messages, const QDateTime& at);

// The GIF's frames laid out on ticks of 25 ms, each tick being the frame shown at its middle
// (t x 25 + 12.5 ms), at most count of them.
QList<borv::LedFrame> gifTicks(const GifBack& gif, int scale, qsizetype count, QString* problem);

// Empty when the GIF, laid out on ticks, shows the expected dots tick for tick; else what differs:
// a pixel out of the LED look, the number of ticks, or the first tick whose dots differ, drawn.
QString differenceFromTicks(const GifBack& gif, int scale, const QList<borv::LedFrame>& expected);
