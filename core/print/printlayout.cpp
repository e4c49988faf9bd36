/*
 * Lays the playlist rows out as pages of text and line items in device dots, then draws those
 * items with a QPainter. layoutPrintPages() starts a page every kPrintRowsPerPage rows, fills its
 * frame first and then appends row after row; PageBuilder turns the page units of the constants
 * into dots on the way. paintPage() replays the items in that order and measures nothing, so it
 * needs the fonts the layout was measured with, or the cuts no longer fit the columns.
 */
#include "core/print/printlayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace borv {

namespace {

struct Title {
    int x;
    const char* text; // UTF-8, translated when a page is laid out
};

// From "Message" on, each x is also the end of the column before it (kNumberEnd to kDurationEnd):
// a title that moves takes that constant with it.
constexpr Title kTitles[] = {
    {0, QT_TRANSLATE_NOOP("PrintLayout", "Item")},      {20, QT_TRANSLATE_NOOP("PrintLayout", "Message")},
    {290, QT_TRANSLATE_NOOP("PrintLayout", "Mode")},    {317, QT_TRANSLATE_NOOP("PrintLayout", "Vitesse")},
    {345, QT_TRANSLATE_NOOP("PrintLayout", "Nb.pass")}, {375, QT_TRANSLATE_NOOP("PrintLayout", "Durée")},
    {400, QT_TRANSLATE_NOOP("PrintLayout", "Police")}};

constexpr const char* kLegend[] = {
    QT_TRANSLATE_NOOP("PrintLayout",
                      "Mode : 'D'=Droite->Gauche, 'G'=Gauche->Droite, 'B'=Haut->Bas, 'H'=Bas->Haut"),
    QT_TRANSLATE_NOOP("PrintLayout",
                      "'F'=Fixe, 'C'=Clignotant, 'P'=Pendule, 'p'=Pendule T°C, 'W'=Date, 'b'=Volet Bas"),
};

QString translated(const char* text) {
    return QCoreApplication::translate("PrintLayout", text);
}

constexpr int kOriginX = 25, kOriginY = 35;
constexpr int kHeaderY = -15, kFooterY = 625, kTitleY = 0, kLegendY[] = {595, 610};
// The last of 38 rows has its baseline at 20 + 15 * 37 = 575 and its rule at 578, just clear of
// the legend at 595; a larger pitch or more rows a page would run into it.
constexpr int kFirstRowY = 20, kRowPitch = 15, kRuleDrop = 3, kRuleEnd = 425;
constexpr int kNumberX = 0, kTextX = 20, kModeX = 300, kSpeedX = 325, kPassesX = 350, kDurationX = 375,
              kFontX = 400;
// Where each cell's column ends: the next column's title, and the rule's end for the last; a cell
// keeps a small gap before it.
constexpr int kNumberEnd = 20, kTextEnd = 290, kModeEnd = 317, kSpeedEnd = 345, kPassesEnd = 375,
              kDurationEnd = 400, kFontEnd = 425, kCellGap = 3;
// The layout's extent with margins as wide as the origin shift: 25 + 425 + 25 by 35 + 625 + 35.
constexpr double kPageUnitsWide = 475, kPageUnitsHigh = 695, kPageUnitsPerInch = 60;

class PageBuilder {
public:
    PageBuilder(PrintPage& page, double scale, const QFontMetricsF* rowMetrics = nullptr)
        : page(page), scale(scale), rowMetrics(rowMetrics) {}

    // A row cell from x, cut with an ellipsis where it would reach the end of its column.
    void cell(int x, int end, int y, const QString& content) {
        QString shown = content;
        // The room is a difference of truncated dot positions, just as the text is placed: at
        // scale 10 the message column gives 2870 - 200 = 2670 dots. Without metrics the text goes
        // in whole.
        if (rowMetrics) shown = rowMetrics->elidedText(content, Qt::ElideRight, dots(end - kCellGap) - dots(x));
        text(x, y, shown, Qt::black, PrintFontRole::Row);
    }

    void text(int x, int y, const QString& text, const QColor& colour, PrintFontRole font) {
        PrintItem item;
        item.kind = PrintItem::Kind::Text;
        item.from = device(x, y);
        item.text = text;
        item.colour = colour;
        item.font = font;
        page.items << item;
    }

    void line(int x1, int y1, int x2, int y2, const QColor& colour) {
        PrintItem item;
        item.kind = PrintItem::Kind::Line;
        item.from = device(x1, y1);
        item.to = device(x2, y2);
        item.colour = colour;
        page.items << item;
    }

private:
    // The static_cast truncates toward zero, as the layout's device positions require.
    int dots(int units) const { return static_cast<int>(units * scale); }
    // Truncation moves negative positions towards the origin: the header's -15 at scale 1.5 is
    // -22.5 and becomes -22.
    QPoint device(int x, int y) const { return {dots(x), dots(y)}; }

    // A reference into the page list: adding a page may move the pages, so a builder must not be
    // used after that.
    PrintPage& page;
    double scale;
    const QFontMetricsF* rowMetrics;
};

void addFrame(PageBuilder& b, int pageNumber, const QString& date, const QString& credit) {
    b.text(0, kHeaderY, credit, Qt::red, PrintFontRole::Frame);
    b.text(
        0, kFooterY,
        QCoreApplication::translate("PrintLayout", "Page %1      %2").arg(QString::number(pageNumber), date),
        Qt::red, PrintFontRole::Frame);
    for (const Title& t : kTitles)
        b.text(t.x, kTitleY, translated(t.text), Qt::black, PrintFontRole::Frame);
    for (int i = 0; i < 2; ++i)
        b.text(0, kLegendY[i], translated(kLegend[i]), Qt::blue, PrintFontRole::Frame);
}

// The mode letter is a byte of the sign's character set; an empty cell or a zero byte prints nothing.
QString modeText(const QString& cell) {
    if (cell.isEmpty()) return {};
    // Only the low byte of the first UTF-16 unit counts: U+0144 prints as 0x44, 'D', and U+0100
    // prints nothing.
    const char16_t low = cell.at(0).unicode() & 0xFF;
    return low ? QString(QChar(low)) : QString();
}

void addRow(PageBuilder& b, int line, int position, const MessageRow& row) {
    const int y = kFirstRowY + kRowPitch * line;
    b.cell(kNumberX, kNumberEnd, y, itemNumberText(position));
    b.cell(kTextX, kTextEnd, y, row.text);
    b.cell(kModeX, kModeEnd, y, modeText(row.mode));
    b.cell(kSpeedX, kSpeedEnd, y, QString::number(printNumber(row.speed)));
    b.cell(kPassesX, kPassesEnd, y, QString::number(printNumber(row.passes)));
    b.cell(kDurationX, kDurationEnd, y, QString::number(printNumber(row.duration)));
    b.cell(kFontX, kFontEnd, y, QString::number(printNumber(row.font)));
    b.line(0, y + kRuleDrop, kRuleEnd, y + kRuleDrop, Qt::black);
}

} // namespace

PrintFonts printFonts() {
    return {QFont(QStringLiteral("times"), 10, QFont::Bold, false),
            QFont(QStringLiteral("times new roman"), 8, QFont::ExtraLight, false)};
}

QString printDateText(const QDate& date) {
    return QLocale::c().toString(date, QStringLiteral("ddd MMM d yyyy"));
}

int printNumber(const QString& cell) {
    bool ok = false;
    const int value = cell.toInt(&ok, 10);
    return ok ? value : 0;
}

// The smallest of the three limits serves both axes. Paper of 3000 by 4000 dots at 600 dpi allows
// 10, about 6.32 and about 5.76, so the height decides and the scale is 5.76.
double printScaleFor(int dpiX, int dpiY, const QSize& paperDots) {
    return std::min({std::min(dpiX, dpiY) / kPageUnitsPerInch, paperDots.width() / kPageUnitsWide,
                     paperDots.height() / kPageUnitsHigh});
}

PrintPages layoutPrintPages(const MessageRows& rows, double scale, const QDate& date, const QString& credit,
                            const QPaintDevice* device, const PrintFonts& fonts) {
    std::optional<QFontMetricsF> rowMetrics;
    if (device) rowMetrics.emplace(fonts.row, device);
    PrintPages pages;
    const QString dateText = printDateText(date);
    for (int n = 0; n < rows.size(); ++n) {
        // Row 0 always meets this test, so pages.last() below has a page to give.
        if (n % kPrintRowsPerPage == 0) {
            PrintPage page;
            page.number = static_cast<int>(pages.size()) + 1;
            page.origin = QPointF(kOriginX * scale, kOriginY * scale);
            pages << page;
            // The frame goes into the list's copy; items added to the local `page` after the
            // append would be lost.
            PageBuilder frame(pages.last(), scale);
            addFrame(frame, page.number, dateText, credit);
        }
        PageBuilder b(pages.last(), scale, rowMetrics ? &*rowMetrics : nullptr);
        addRow(b, n % kPrintRowsPerPage, n, rows.at(n));
    }
    return pages;
}

void paintPage(QPainter& painter, const PrintPage& page, const PrintFonts& fonts) {
    // Without the save and restore, each page's shift would add to the one before when a painter
    // draws several.
    painter.save();
    painter.translate(page.origin);
    for (const PrintItem& item : page.items) {
        painter.setPen(item.colour);
        if (item.kind == PrintItem::Kind::Line) {
            painter.drawLine(item.from, item.to);
        } else {
            painter.setFont(item.font == PrintFontRole::Frame ? fonts.frame : fonts.row);
            painter.drawText(item.from, item.text);
        }
    }
    painter.restore();
}

} // namespace borv
