#include "gui/editor/messagerowdelegate.h"

#include "core/display/framepicture.h"
#include "core/display/playlistpreview.h"
#include "core/playlist/messagerow.h"
#include "core/sign/seams.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QHelpEvent>
#include <QToolTip>

namespace {

// Enough for every row of the largest EEPROM at two sizes.
constexpr int kCachedPictures = 600;

} // namespace

MessageRowDelegate::MessageRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), pictures(kCachedPictures) {}

int MessageRowDelegate::scaleForTextHeight(int height) {
    return qBound(2, (height + 4) / borv::LedFrame::Rows, borv::kSimulatorScale);
}

int MessageRowDelegate::pictureWidthForTextHeight(int height) {
    return borv::pictureWidth(scaleForTextHeight(height));
}

borv::LedFrame MessageRowDelegate::rowFrame(const QModelIndex& index) {
    borv::MessageRow row;
    for (int c = 0; c < borv::MessageRow::ColumnCount; ++c)
        row.setColumn(c, index.siblingAtColumn(c).data().toString());
    // The record the sign gets, and for the clock and date modes the time of the drawing.
    return borv::restingFrame(borv::previewMessage(row), borv::localNow());
}

QPixmap MessageRowDelegate::rowPicture(const QModelIndex& index, int scale) const {
    const borv::LedFrame frame = rowFrame(index);
    QByteArray key(reinterpret_cast<const char*>(frame.bits.data()), qsizetype(frame.bits.size()));
    key += char(scale);
    if (const QPixmap* cached = pictures.object(key)) return *cached;
    auto* picture = new QPixmap(QPixmap::fromImage(borv::framePicture(frame, scale)));
    const QPixmap copy = *picture;
    pictures.insert(key, picture);
    return copy;
}

void MessageRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != borv::MessageRow::Text || index.parent().isValid()) return;
    const QPixmap picture = rowPicture(index, scaleForTextHeight(option->fontMetrics.height()));
    option->features |= QStyleOptionViewItem::HasDecoration;
    // The sign's colours on a highlighted row too, not the style's tint of them.
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    option->icon = icon;
    option->decorationSize = picture.size();
}

bool MessageRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || index.column() != borv::MessageRow::Text ||
        index.parent().isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QImage picture = borv::framePicture(rowFrame(index), borv::kSimulatorScale);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString text = index.data().toString().toHtmlEscaped();
    QToolTip::showText(
        event->globalPos(),
        QStringLiteral("<p style=\"white-space:pre\">%1</p><img src=\"data:image/png;base64,%2\">")
            .arg(text, QString::fromLatin1(png.toBase64())),
        view->viewport(), view->visualRect(index));
    return true;
}
