#pragma once
// The core's playlist as the list view shows it: one row per message, the seven columns of
// MessageRow, the text whole in every cell's tool tip. The model only follows the playlist; every
// change goes through the playlist itself. A drag carries the row it takes and which list it comes
// from, so that a drop from another list or program is told apart.

#include "core/playlist/playlistmodel.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class PlaylistItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlaylistItemModel(QObject* parent = nullptr);

    // The playlist shown; none shows no row.
    void setPlaylist(borv::PlaylistModel* playlist);
    borv::PlaylistModel* playlist() const { return list; }

    void setHeaderLabels(const QStringList& labels);

    // A row of the list may be selected and dragged, not take another row into it.
    static constexpr Qt::ItemFlags kRowFlags =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    // The format of a dragged row.
    static QString rowFormat();
    // The row a drag of this very model carries, -1 for anything else.
    int draggedRow(const QMimeData* data) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    // Between the "about to" signal of a change of the playlist and its end.
    bool changing() const { return changeDepth > 0; }

signals:
    // A change of the playlist's rows has ended and the model has followed it.
    void changeEnded();

private:
    void follow(borv::PlaylistModel* playlist);
    void begun() { ++changeDepth; }
    void ended();

    QPointer<borv::PlaylistModel> list;
    QStringList headers;
    QList<QMetaObject::Connection> following;
    int changeDepth = 0;
};
