#include "gui/editor/messagerowdelegate.h"

#include "core/base/seams.h"
#include "core/display/animationpicture.h"
#include "core/display/framepicture.h"
#include "core/display/playlistpreview.h"
#include "core/playlist/messagerow.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Enough for every row of the largest EEPROM at two sizes.
constexpr int kCachedPictures = 600;
// Room kept for the text left of the picture when the column is narrow, in average characters: a
// dozen characters of text and an ellipsis.
constexpr int kTextCharacters = 16;
// Of a picture that has no room, at least this much shows: it says there is one, and its tip.
constexpr int kPictureStart = 16;
// Pixels left free at the right of the picture; the size hint counts them on both sides.
constexpr int kMargin = 2;

} // namespace

// Pictures are inserted at the default cost of 1, so the cache's limit is a number of pictures,
// not of bytes.
MessageRowDelegate::MessageRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), pictures(kCachedPictures) {}

// The division rounds down, and the 4 added lets a text slightly too low for a scale still get it:
// a height of 3 * Rows - 4 gives 3, one pixel less gives 2, within the bounds.
int MessageRowDelegate::scaleForTextHeight(int height) {
    return qBound(2, (height + 4) / borv::LedFrame::Rows, borv::kSimulatorScale);
}

bool MessageRowDelegate::showsPicture(const QModelIndex& index) {
    return index.column() == borv::MessageRow::Text && !index.parent().isValid();
}

// Rebuilds the row from the text its cells display, so the model's column numbers must be those of
// MessageRow.
borv::LedFrame MessageRowDelegate::rowFrame(const QModelIndex& index) {
    borv::MessageRow row;
    for (int c = 0; c < borv::MessageRow::ColumnCount; ++c)
        row.setColumn(c, index.siblingAtColumn(c).data().toString());
    // The record the sign gets, and for the clock and date modes the time of the drawing.
    return borv::restingFrame(borv::previewMessage(row), borv::localNow());
}

// The key is the frame's dots followed by the scale, so rows that look alike share one picture and
// a clock row gets a new one when its dots change. Anything else the drawing comes to depend on
// must join the key.
QPixmap MessageRowDelegate::rowPicture(const QModelIndex& index, int scale) const {
    const borv::LedFrame frame = rowFrame(index);
    QByteArray key(reinterpret_cast<const char*>(frame.bits.data()), qsizetype(frame.bits.size()));
    key += char(scale);
    if (const QPixmap* cached = pictures.object(key)) return *cached;
    auto* picture = new QPixmap(QPixmap::fromImage(borv::framePicture(frame, scale)));
    // Copied before the insert, because the cache then owns the picture and may delete it.
    const QPixmap copy = *picture;
    pictures.insert(key, picture);
    return copy;
}

QPixmap MessageRowDelegate::pictureFor(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return rowPicture(index, scaleForTextHeight(option.fontMetrics.height()));
}

int MessageRowDelegate::textRoom(const QFontMetrics& metrics, const QStyle* style) {
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    return metrics.averageCharWidth() * kTextCharacters + margins;
}

int MessageRowDelegate::leastTextWidth(const QFontMetrics& metrics, const QStyle* style) {
    return textRoom(metrics, style) + kPictureStart + kMargin;
}

QRect MessageRowDelegate::pictureRect(const QStyleOptionViewItem& option, QSize picture) {
    const QRect cell = option.rect;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int room = std::min(textRoom(option.fontMetrics, style), cell.width() - kPictureStart - kMargin);
    const int left = std::max(cell.left() + room, cell.right() + 1 - kMargin - picture.width());
    return QRect(QPoint(left, cell.top() + (cell.height() - picture.height()) / 2), picture);
}

void MessageRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!showsPicture(index)) return QStyledItemDelegate::paint(painter, option, index);
    const QPixmap picture = pictureFor(option, index);
    const QRect at = pictureRect(option, picture.size());
    // The row's background and highlight over the whole cell, then its text left of the picture.
    QStyleOptionViewItem whole = option;
    initStyleOption(&whole, index);
    // Without its text the style draws only the cell's background and highlight; the text follows
    // in its narrower rectangle.
    whole.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &whole, painter, widget);
    QStyleOptionViewItem text = option;
    text.rect.setRight(at.left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    painter->save();
    // In a narrow column the picture is wider than its room and would otherwise run into the next
    // cell.
    painter->setClipRect(option.rect);
    painter->drawPixmap(at.topLeft(), picture);
    painter->restore();
}

QSize MessageRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!showsPicture(index)) return size;
    const int scale = scaleForTextHeight(option.fontMetrics.height());
    size.rwidth() += borv::pictureWidth(scale) + 2 * kMargin;
    size.setHeight(std::max(size.height(), borv::pictureHeight(scale) + 2));
    return size;
}

bool MessageRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only the part of the picture inside the cell counts, since paint() cuts off the rest.
    if (event->type() != QEvent::ToolTip || !showsPicture(index) ||
        !pictureRect(option, pictureFor(option, index).size())
             .intersected(option.rect)
             .contains(event->pos()))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QByteArray png = borv::framePng(rowFrame(index), borv::kSimulatorScale).bytes;
    QToolTip::showText(
        event->globalPos(),
        QStringLiteral("<p style=\"white-space:pre\">%1</p><img src=\"data:image/png;base64,%2\">")
            .arg(index.data().toString().toHtmlEscaped(), QString::fromLatin1(png.toBase64())),
        view->viewport(), view->visualRect(index));
    return true;
}
