#include "gui/editor/playlistitemmodel.h"

#include "core/playlist/playlistmodel.h"

#include <QCoreApplication>
#include <QMimeData>

PlaylistItemModel::PlaylistItemModel(QObject* parent) : QAbstractTableModel(parent) {}

void PlaylistItemModel::setPlaylist(borv::PlaylistModel* playlist) {
    beginResetModel();
    for (const QMetaObject::Connection& c : std::as_const(following))
        disconnect(c);
    following.clear();
    list = playlist;
    if (playlist) follow(playlist);
    endResetModel();
}

void PlaylistItemModel::follow(borv::PlaylistModel* p) {
    using P = borv::PlaylistModel;
    following = {
        connect(p, &P::rowsAboutToBeInserted, this,
                [this](int first, int last) {
                    begun();
                    beginInsertRows({}, first, last);
                }),
        connect(p, &P::rowsInserted, this,
                [this] {
                    endInsertRows();
                    ended();
                }),
        connect(p, &P::rowsAboutToBeRemoved, this,
                [this](int first, int last) {
                    begun();
                    beginRemoveRows({}, first, last);
                }),
        connect(p, &P::rowsRemoved, this,
                [this] {
                    endRemoveRows();
                    ended();
                }),
        // The model's destination is the row the moved one goes before, counted before the move.
        connect(p, &P::rowAboutToBeMoved, this,
                [this](int from, int to) {
                    begun();
                    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
                }),
        connect(p, &P::rowMoved, this,
                [this] {
                    endMoveRows();
                    ended();
                }),
        connect(p, &P::rowsChanged, this,
                [this](int first, int last) {
                    emit dataChanged(index(first, 0), index(last, borv::MessageRow::ColumnCount - 1));
                }),
        connect(p, &P::aboutToBeReset, this,
                [this] {
                    begun();
                    beginResetModel();
                }),
        connect(p, &P::reset, this,
                [this] {
                    endResetModel();
                    ended();
                }),
        connect(p, &QObject::destroyed, this, [this] { setPlaylist(nullptr); }),
    };
}

void PlaylistItemModel::ended() {
    if (--changeDepth == 0) emit changeEnded();
}

void PlaylistItemModel::setHeaderLabels(const QStringList& labels) {
    headers = labels;
    emit headerDataChanged(Qt::Horizontal, 0, borv::MessageRow::ColumnCount - 1);
}

int PlaylistItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !list ? 0 : list->count();
}

int PlaylistItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : borv::MessageRow::ColumnCount;
}

QVariant PlaylistItemModel::data(const QModelIndex& index, int role) const {
    if (!list || !index.isValid() || index.row() >= list->count()) return {};
    const borv::MessageRow& row = list->rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.column(index.column());
    case Qt::ToolTipRole:
        // The list may show a text shortened: the tool tip holds it whole.
        return row.text;
    default:
        return {};
    }
}

QVariant PlaylistItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return headers.value(section);
}

Qt::ItemFlags PlaylistItemModel::flags(const QModelIndex& index) const {
    return index.isValid() ? kRowFlags : Qt::NoItemFlags;
}

QString PlaylistItemModel::rowFormat() {
    return QStringLiteral("application/x-borvqt-row");
}

QStringList PlaylistItemModel::mimeTypes() const {
    return {rowFormat()};
}

// The drag says which list it comes from (this process, this model) and which row it carries.
QMimeData* PlaylistItemModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    const int row = indexes.first().row();
    for (const QModelIndex& index : indexes)
        if (index.row() != row) return nullptr;
    auto* data = new QMimeData;
    data->setData(rowFormat(), QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                                   QByteArray::number(quintptr(this)) + ' ' + QByteArray::number(row));
    return data;
}

int PlaylistItemModel::draggedRow(const QMimeData* data) const {
    if (!data || !data->hasFormat(rowFormat())) return -1;
    const QList<QByteArray> fields = data->data(rowFormat()).split(' ');
    if (fields.size() != 3 || fields[0] != QByteArray::number(QCoreApplication::applicationPid()) ||
        fields[1] != QByteArray::number(quintptr(this)))
        return -1;
    bool ok = false;
    const int row = fields[2].toInt(&ok);
    return ok && row >= 0 && row < rowCount() ? row : -1;
}

Qt::DropActions PlaylistItemModel::supportedDragActions() const {
    return Qt::MoveAction;
}

// A copy is what a drag proposes by default; the view takes either as a move of the row.
Qt::DropActions PlaylistItemModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}
