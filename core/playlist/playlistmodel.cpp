#include "core/playlist/playlistmodel.h"

#include "core/playlist/eepromimage.h"

#include <QUndoStack>

namespace borv {

namespace {

// Beyond this the history would keep hundreds of whole lists for little use.
constexpr int kUndoLimit = 100;

} // namespace

PlaylistModel::PlaylistModel(QUndoStack* stack, QObject* parent) : QObject(parent), history(stack) {
    if (!history) {
        history = new QUndoStack(this);
        history->setUndoLimit(kUndoLimit);
    }
    // Undo and redo bring back a list as it was: saved when it is the list last saved or loaded.
    connect(history, &QUndoStack::indexChanged, this, [this] {
        if (recording) return;
        setModified(!history->isClean());
        emit edited();
    });
}

PlaylistModel::~PlaylistModel() {
    // A stack given to us may outlive the playlist: its steps must not call back into it.
    history->disconnect(this);
    if (history->parent() != this) history->clear();
}

void PlaylistModel::setCurrent(int row) {
    if (row < -1 || row >= count()) row = -1;
    if (row == currentRow) return;
    const int previous = currentRow;
    currentRow = row;
    emit currentChanged(currentRow, previous);
}

void PlaylistModel::setEepromType(int eepromType) {
    if (eepromType == type) return;
    type = eepromType;
    emit eepromTypeChanged(type);
}

int PlaylistModel::room() const {
    return maxMessages(type);
}

int PlaylistModel::fillPercent() const {
    return eepromFillPercent(count(), type);
}

QString PlaylistModel::overfullText() const {
    return overfullListText(count(), type);
}

void PlaylistModel::setModified(bool on) {
    if (on == modified) return;
    modified = on;
    emit modifiedChanged(modified);
}

void PlaylistModel::markSaved() {
    setModified(false);
    history->setClean();
}

MessageRow PlaylistModel::validated(MessageRow row) {
    row.text.remove(QLatin1Char('\n'));
    return row;
}

int PlaylistModel::append(const MessageRow& row) {
    insert(count(), row);
    return count() - 1;
}

void PlaylistModel::insert(int at, const MessageRow& row) {
    if (at < 0 || at > count()) return;
    const Edit step(*this, QString());
    emit rowsAboutToBeInserted(at, at);
    list.insert(at, validated(row));
    const int previous = currentRow;
    if (currentRow >= at) ++currentRow;
    renumber(at);
    emit rowsInserted(at, at);
    if (at + 1 < count()) emit rowsChanged(at + 1, count() - 1);
    if (currentRow != previous) emit currentChanged(currentRow, previous);
    setModified(true);
}

void PlaylistModel::update(int at, const MessageRow& row) {
    if (at < 0 || at >= count()) return;
    const Edit step(*this, QString());
    MessageRow written = validated(row);
    written.item = list.at(at).item;
    list[at] = written;
    emit rowsChanged(at, at);
    setModified(true);
}

void PlaylistModel::remove(int at) {
    if (at < 0 || at >= count()) return;
    const Edit step(*this, QString());
    emit rowsAboutToBeRemoved(at, at);
    list.removeAt(at);
    const int previous = currentRow;
    // The current row's place goes to the row below it, else to the one above, as a view does.
    if (currentRow == at)
        currentRow = at < count() ? at : at - 1;
    else if (currentRow > at)
        --currentRow;
    renumber(at);
    emit rowsRemoved(at, at);
    if (at < count()) emit rowsChanged(at, count() - 1);
    if (currentRow != previous) emit currentChanged(currentRow, previous);
    setModified(true);
}

void PlaylistModel::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count()) return;
    const Edit step(*this, QString());
    if (from != to) {
        emit rowAboutToBeMoved(from, to);
        list.move(from, to);
        const int previous = currentRow;
        if (currentRow == from)
            currentRow = to;
        else if (from < currentRow && currentRow <= to)
            --currentRow;
        else if (to <= currentRow && currentRow < from)
            ++currentRow;
        renumber(std::min(from, to));
        emit rowMoved(from, to);
        emit rowsChanged(std::min(from, to), std::max(from, to));
        if (currentRow != previous) emit currentChanged(currentRow, previous);
    }
    setModified(true);
}

void PlaylistModel::clear() {
    const Edit step(*this, QString());
    if (!list.isEmpty()) {
        emit aboutToBeReset();
        list.clear();
        const int previous = currentRow;
        currentRow = -1;
        emit reset();
        if (previous != -1) emit currentChanged(-1, previous);
    }
    setModified(false);
}

void PlaylistModel::appendRows(const MessageRows& rows) {
    if (rows.isEmpty()) return;
    const Edit step(*this, QString());
    const int first = count();
    emit rowsAboutToBeInserted(first, first + int(rows.size()) - 1);
    for (const MessageRow& row : rows)
        list << validated(row);
    renumber(first);
    emit rowsInserted(first, count() - 1);
}

void PlaylistModel::restore(const PlaylistState& saved) {
    emit aboutToBeReset();
    list = saved.rows;
    renumber(0);
    const int previous = currentRow;
    currentRow = saved.current >= 0 && saved.current < count() ? saved.current : -1;
    emit reset();
    emit currentChanged(currentRow, previous);
}

void PlaylistModel::renumber(int from) {
    for (int i = std::max(from, 0); i < count(); ++i)
        list[i].item = itemNumberText(i);
}

// ---- The history

PlaylistModel::Edit::Edit(PlaylistModel& playlist, const QString& name) : playlist(playlist) {
    playlist.edit(name);
}

PlaylistModel::Edit::~Edit() {
    playlist.endEdit();
}

void PlaylistModel::edit(const QString& name) {
    if (editDepth++ > 0) return;
    editName = name;
    editStart = state();
}

void PlaylistModel::endEdit() {
    if (--editDepth > 0) return;
    PlaylistState after = state();
    recording = true;
    if (after.rows != editStart.rows)
        history->push(new PlaylistChange(editName, std::move(editStart), std::move(after),
                                         [this](const PlaylistState& s) { restore(s); }));
    // Clearing and loading leave the list as saved: undo comes back to "saved" here.
    if (!modified) history->setClean();
    recording = false;
    editStart = {};
    emit edited();
}

} // namespace borv
