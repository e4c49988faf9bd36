#include "gui/editor/messagelistview.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

namespace {

const QString kRowFormat = QStringLiteral("application/x-borvqt-row");

} // namespace

MessageListView::MessageListView(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

QStringList MessageListView::mimeTypes() const {
    return QTreeWidget::mimeTypes() << kRowFormat;
}

// The drag says which list it comes from (this process, this view) and which row it carries.
QMimeData* MessageListView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    QMimeData* data = QTreeWidget::mimeData(items);
    if (data && items.size() == 1)
        data->setData(kRowFormat, QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                                      QByteArray::number(quintptr(this)) + ' ' +
                                      QByteArray::number(indexOfTopLevelItem(items.first())));
    return data;
}

int MessageListView::draggedRow(const QMimeData* data) const {
    if (!data || !data->hasFormat(kRowFormat)) return -1;
    const QList<QByteArray> fields = data->data(kRowFormat).split(' ');
    if (fields.size() != 3 || fields[0] != QByteArray::number(QCoreApplication::applicationPid()) ||
        fields[1] != QByteArray::number(quintptr(this)))
        return -1;
    bool ok = false;
    const int row = fields[2].toInt(&ok);
    return ok && row >= 0 && row < topLevelItemCount() ? row : -1;
}

void MessageListView::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
}

void MessageListView::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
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
    const int count = topLevelItemCount();
    const QPoint at = event->position().toPoint();
    const QModelIndex target = indexAt(at);
    // Where the row goes, counted in the list as it is: before the row under the pointer, or after
    // it in its lower half; below the last row when under none.
    int before = count;
    if (target.isValid()) before = target.row() + (at.y() >= visualRect(target).center().y() ? 1 : 0);
    const int to = qBound(0, before > from ? before - 1 : before, count - 1);
    if (to != from) emit rowDropped(from, to);
}
