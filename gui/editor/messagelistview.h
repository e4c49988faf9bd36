#pragma once
// The message list: a tree view of the playlist whose rows the user may drag to a new place. The
// view moves nothing itself; it says which row goes where, and the editor moves it as "Déplacer"
// does.

#include <QTreeView>

class PlaylistItemModel;

class MessageListView : public QTreeView {
    Q_OBJECT
public:
    explicit MessageListView(QWidget* parent = nullptr);

    // The playlist's model; a drop is only taken from this very model.
    PlaylistItemModel* playlistModel() const;

signals:
    // The row at position from was dropped so that it ends at position to (positions from 0).
    void rowDropped(int from, int to);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The row a drag of this very list carries, -1 for anything else: another program's list, or
    // a row that is no longer there.
    int draggedRow(const QMimeData* data) const;
};
