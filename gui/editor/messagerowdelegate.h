#pragma once
// The list's rows with a picture of each message beside its text in the "Message" column: the
// row's first line in place, in the simulator's LED look, as high as the row; its tool tip shows
// it at the simulator's size. Drawn from the row's columns at each paint, so a changed row shows
// its new picture; the pictures are kept by what they show, so repaints and scrolling redraw none.

#include "core/display/ledframe.h"

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

class QTreeWidgetItem;

class MessageRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MessageRowDelegate(QObject* parent = nullptr);

    // Pixels a dot for a row whose text has this height: the picture is about the text's height,
    // with at least the two pixels that show a dot and its grid line.
    static int scaleForTextHeight(int height);
    // How wide the pictures are in a list with this text height.
    static int pictureWidthForTextHeight(int height);

    // The dots a row's picture shows.
    static borv::LedFrame rowFrame(const QModelIndex& index);
    // The picture of those dots at that scale, from the cache.
    QPixmap rowPicture(const QModelIndex& index, int scale) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    mutable QCache<QByteArray, QPixmap> pictures;
};
