#include "gui/editor/messagelistview.h"

#include "gui/editor/playlistitemmodel.h"

#include <QDropEvent>

MessageListView::MessageListView(QWidget* parent) : QTreeView(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

PlaylistItemModel* MessageListView::playlistModel() const {
    return qobject_cast<PlaylistItemModel*>(model());
}

int MessageListView::draggedRow(const QMimeData* data) const {
    const PlaylistItemModel* rows = playlistModel();
    return rows ? rows->draggedRow(data) : -1;
}

void MessageListView::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void MessageListView::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);
}

void MessageListView::dropEvent(QDropEvent* event) {
    const int from = draggedRow(event->mimeData());
    // Refused as far as the view knows: a drop it took as a move would make it remove the dragged
    // row itself, and the row would be lost.
    event->ignore();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (from < 0) return;
    const int count = model()->rowCount();
    const QPoint at = event->position().toPoint();
    const QModelIndex target = indexAt(at);
    // Where the row goes, counted in the list as it is: before the row under the pointer, or after
    // it in its lower half; below the last row when under none.
    int before = count;
    if (target.isValid()) before = target.row() + (at.y() >= visualRect(target).center().y() ? 1 : 0);
    const int to = qBound(0, before > from ? before - 1 : before, count - 1);
    if (to != from) emit rowDropped(from, to);
}
