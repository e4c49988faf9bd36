#pragma once
// The printed playlist as data: every page as a list of texts and lines in printer dots, with their
// colour and font. The printer only ever sees what paintPage() draws from this, so tests check the
// layout itself without a printer.

#include "core/playlist/messagerow.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

class QPaintDevice;
class QPainter;

namespace borv {

inline constexpr int kPrintRowsPerPage = 38;

enum class PrintFontRole { Frame, Row };

struct PrintItem {
    enum class Kind { Text, Line };

    Kind kind = Kind::Text;
    QPoint from; // text: left end of its baseline; line: first end
    QPoint to;   // line: second end
    QString text;
    QColor colour;
    PrintFontRole font = PrintFontRole::Frame; // texts only

    bool operator==(const PrintItem&) const = default;
};

// Positions are page units times the scale, truncated toward zero, relative to `origin`: the
// origin shift (25, 35) page units, kept in device dots as the painter's translation for the page.
struct PrintPage {
    int number = 1;
    QPointF origin;
    QList<PrintItem> items;
};

using PrintPages = QList<PrintPage>;

struct PrintFonts {
    QFont frame; // header, footer, column titles, legend
    QFont row;   // the cells
};

// "times" 10 pt bold and "times new roman" 8 pt extra light.
PrintFonts printFonts();

// The footer's date: the toolkit's old default date text, "Sun Dec 20 2026", in any locale.
QString printDateText(const QDate& date);

// A numeric cell read as a decimal integer; anything else is 0.
int printNumber(const QString& cell);

// The pages for the rows in list order, kPrintRowsPerPage a page; no rows, no page. With the device
// the pages are for, a cell too long for its column is cut there with an ellipsis, measured in
// `fonts` on that device.
PrintPages layoutPrintPages(const MessageRows& rows, double scale, const QDate& date, const QString& credit,
                            const QPaintDevice* device = nullptr, const PrintFonts& fonts = printFonts());

// Page units to device dots for a device of that resolution and paper size in dots: a page unit
// is a sixtieth of an inch (10 dots at 600 dpi, the A4 sheet the layout was drawn for), less where
// the paper is too small for the layout with its margins.
double printScaleFor(int dpiX, int dpiY, const QSize& paperDots);

// Draws one page on any device; leaves the painter's state as it found it.
void paintPage(QPainter& painter, const PrintPage& page, const PrintFonts& fonts);

} // namespace borv
