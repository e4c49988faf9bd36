#pragma once
// The list's rows with a picture of each message beside its text in the "Message" column: the
// row's first line in place, in the simulator's LED look, as high as the row, at the cell's right.
// The text comes first: a narrow column keeps its first dozen characters readable and shows what
// room is left of the picture, at least its start; the picture's tool tip shows it whole at the
// simulator's size, and the text keeps its own tip. Drawn from the row's columns at
// each paint, so a changed row shows its new picture; the pictures are kept by what they show, so
// repaints and scrolling redraw none.

#include "core/display/ledframe.h"

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

class MessageRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MessageRowDelegate(QObject* parent = nullptr);

    // Pixels a dot for a row whose text has this height: the picture is about the text's height,
    // with at least the two pixels that show a dot and its grid line.
    static int scaleForTextHeight(int height);

    // The dots a row's picture shows.
    static borv::LedFrame rowFrame(const QModelIndex& index);
    // The picture of those dots at that scale, from the cache.
    QPixmap rowPicture(const QModelIndex& index, int scale) const;
    // Where the picture of that size goes in the cell.
    static QRect pictureRect(const QStyleOptionViewItem& option, QSize picture);
    // The room a cell's text keeps before the picture, its margins included: about a dozen
    // characters of this font.
    static int textRoom(const QFontMetrics& metrics, const QStyle* style);
    // The narrowest the Message column is made: the text's room and the start of the picture.
    static int leastTextWidth(const QFontMetrics& metrics, const QStyle* style);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    static bool showsPicture(const QModelIndex& index);
    QPixmap pictureFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    mutable QCache<QByteArray, QPixmap> pictures;
};
