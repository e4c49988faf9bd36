// Saves a picture of the whole X screen once something is drawn on it, for scripts/run on a
// machine without a display. Usage: borvqt-grab [--crop] OUTPUT.png [TIMEOUT_SECONDS]
// --crop keeps only what differs from the empty screen's colour (a lone window without a frame).
#include <cstdio>
#include <cstring>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

namespace {
// An empty virtual screen is one flat colour; a shown window is not.
bool hasContent(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first) return true;
    return false;
}

// The smallest rectangle holding every pixel not of the bottom right corner's colour.
QImage cropped(const QImage& image) {
    const QRgb empty = image.pixel(image.width() - 1, image.height() - 1);
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != empty) drawn |= QRect(x, y, 1, 1);
    return drawn.isEmpty() ? image : image.copy(drawn);
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool crop = argc > 1 && std::strcmp(argv[1], "--crop") == 0;
    if (crop) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: borvqt-grab [--crop] OUTPUT.png [TIMEOUT_SECONDS]\n");
        return 2;
    }
    const int timeoutMs = (argc > 2 ? std::atoi(argv[2]) : 30) * 1000;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    QElapsedTimer clock;
    clock.start();
    QImage shot;
    while (clock.elapsed() < timeoutMs) {
        shot = screen->grabWindow(0).toImage();
        if (hasContent(shot)) {
            // Let the window finish its first paint.
            QThread::msleep(1500);
            shot = screen->grabWindow(0).toImage();
            if (crop) shot = cropped(shot);
            return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        }
        QThread::msleep(250);
    }
    return 1;
}
