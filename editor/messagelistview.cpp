#include "editor/messagelistview.h"

#include <QDropEvent>

MessageListView::MessageListView(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

// Only this list's own rows are taken: rows dragged from another program's list would arrive as
// model data of unknown origin.
void MessageListView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
}

void MessageListView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
}

void MessageListView::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* dragged = currentItem();
    if (event->source() != this || !dragged) {
        event->ignore();
        return;
    }
    const int count = topLevelItemCount();
    const QPoint at = event->position().toPoint();
    const QModelIndex target = indexAt(at);
    // The place the row goes in, counted in the list as it is before the move.
    int before = count;
    if (target.isValid()) {
        const QRect row = visualRect(target);
        before = target.row() + (at.y() >= row.center().y() ? 1 : 0);
        if (dropIndicatorPosition() == QAbstractItemView::AboveItem) before = target.row();
        if (dropIndicatorPosition() == QAbstractItemView::BelowItem) before = target.row() + 1;
    }
    const int from = indexOfTopLevelItem(dragged);
    const int to = before > from ? before - 1 : before;
    // Refused as far as the view knows: a drop it accepted as a move would make it remove the
    // dragged row itself.
    event->ignore();
    if (from >= 0 && to != from) emit rowDropped(from, qBound(0, to, count - 1));
}
