// borvqt-rendericon: the program's XPM pixel art as the icon theme's files.
//   borvqt-rendericon IN.xpm SIZE OUT.png   nearest-neighbour, so the dots stay crisp
//   borvqt-rendericon IN.xpm OUT.svg        one square per dot, the same picture at any size

#include <cstdio>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QString>

namespace {

// Returns 1 so that main() can report a problem and end with a failing exit status in one return
// statement.
int fail(const QString& text) {
    std::fprintf(stderr, "borvqt-rendericon: %s\n", qPrintable(text));
    return 1;
}

// Runs of equal dots on a row become one rectangle, which keeps the file small.
QByteArray svgOf(const QImage& image) {
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // One user unit is one dot, because the viewBox has the same numbers as the size in dots; a
    // viewer can then scale the picture freely.
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
               .arg(image.width())
               .arg(image.height())
               .toUtf8();
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            const QRgb dot = image.pixel(x, y);
            // end stops one past the run: for a row A A A B, x = 0 gives end = 3 and a rectangle
            // of width 3, and the next run starts at x = 3.
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == dot)
                ++end;
            if (qAlpha(dot) != 0) {
                out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" fill=\"%4\"")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(QColor(dot).name(QColor::HexRgb))
                           .toUtf8();
                // The HexRgb name carries no alpha, so a partly transparent dot needs its own
                // opacity: alpha 128 is written as 0.501961.
                if (qAlpha(dot) != 255)
                    out += " fill-opacity=\"" + QByteArray::number(qAlpha(dot) / 255.0) + "\"";
                out += "/>\n";
            }
            x = end;
        }
    }
    out += "</svg>\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4)
        return fail("usage: borvqt-rendericon IN.xpm SIZE OUT.png | borvqt-rendericon IN.xpm OUT.svg");
    const QString input = QString::fromLocal8Bit(argv[1]);
    QImage image(input);
    if (image.isNull()) return fail(input + ": not a readable picture");
    image = image.convertToFormat(QImage::Format_ARGB32);

    QByteArray bytes;
    QString output;
    if (argc == 3) {
        output = QString::fromLocal8Bit(argv[2]);
        bytes = svgOf(image);
    } else {
        bool ok = false;
        const int size = QByteArray(argv[2]).toInt(&ok);
        if (!ok || size < 1 || size > 4096) return fail(QStringLiteral("%1: not a size").arg(argv[2]));
        output = QString::fromLocal8Bit(argv[3]);
        // Both sides become SIZE whatever the input's shape: a 16x32 picture at 64 gets dots 4
        // pixels wide and 2 high.
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    // QSaveFile replaces the output only at commit(), so a failure before that leaves an existing
    // file as it was.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly)) return fail(output + ": " + file.errorString());
    // Empty bytes mean the PNG form, since svgOf() returns at least the header and the closing
    // tag.
    const bool written = bytes.isEmpty() ? image.save(&file, "PNG") : file.write(bytes) == bytes.size();
    if (!written || !file.commit()) return fail(output + ": " + file.errorString());
    return 0;
}
