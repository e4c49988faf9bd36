#pragma once
// The message list: a tree widget whose rows the user may drag to a new place. The view moves
// nothing itself; it says which row goes where, and the editor moves it as "Déplacer" does.

#include <QTreeWidget>

class MessageListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit MessageListView(QWidget* parent = nullptr);

    // What a row of the list may do: be selected and dragged, not take another row into it.
    static constexpr Qt::ItemFlags kRowFlags =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;

signals:
    // The row at position from was dropped so that it ends at position to (positions from 0).
    void rowDropped(int from, int to);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The row a drag of this very list carries, -1 for anything else: another program's list, or
    // a row that is no longer there.
    int draggedRow(const QMimeData* data) const;
};
