#pragma once
// The playlist the editor and every other front end work on: the rows, numbered 0, 1, 2, ... in
// their order at all times, the current row, the EEPROM type they are counted for and the
// unsaved-changes flag. Every change is recorded on an undo stack as whole before/after copies
// (PlaylistChange); changes made inside one Edit are one step, named after the outermost Edit.
//
// Structural changes come as pairs of signals, the "about to" one before the rows change and the
// other after, so that an item model can follow them.

#include "core/playlist/messagerow.h"
#include "core/playlist/playlistchange.h"

#include <QObject>
#include <QString>

class QUndoStack;

namespace borv {

class PlaylistModel : public QObject {
    Q_OBJECT
public:
    // Without a stack the playlist makes one of its own.
    explicit PlaylistModel(QUndoStack* history = nullptr, QObject* parent = nullptr);
    ~PlaylistModel() override;

    QUndoStack* undoStack() const { return history; }

    const MessageRows& rows() const { return list; }
    int count() const { return int(list.size()); }
    bool isEmpty() const { return list.isEmpty(); }
    // The row at a position; an empty row out of range.
    MessageRow row(int at) const { return list.value(at); }

    // The current row, -1 for none.
    int current() const { return currentRow; }
    void setCurrent(int row);

    // The EEPROM type (index of kEepromTypeNames) the rows are counted for.
    int eepromType() const { return type; }
    void setEepromType(int eepromType);

    // The memory meter: the rows the type has room for, how full it is in percent, whether no row
    // may be added, and whether the list holds more rows than the type (then it may be neither
    // saved nor written to the sign; overfullText says why, empty when it fits).
    int room() const;
    int fillPercent() const;
    bool isFull() const { return count() >= room(); }
    bool isOverfull() const { return count() > room(); }
    QString overfullText() const;

    // The unsaved-changes flag. Row edits set it, clear() clears it; loads and saves say it.
    bool isModified() const { return modified; }
    void setModified(bool on);
    // This list is the one last saved or loaded: undo comes back to "saved" here.
    void markSaved();

    // A row as the list keeps it: no line break in its text. Its number is the list's to give.
    static MessageRow validated(MessageRow row);

    // The edits. Positions count from 0; out-of-range positions change nothing.
    // Appends a row, returns its position.
    int append(const MessageRow& row);
    // Inserts a row before the one at this position (at count() appends).
    void insert(int at, const MessageRow& row);
    // Writes the columns but the number into a row.
    void update(int at, const MessageRow& row);
    void remove(int at);
    // The row at from ends at position to. A move in place still counts as an edit.
    void move(int from, int to);
    // Empties the list; the new, empty list is unmodified.
    void clear();
    // Puts these rows after the existing ones, as a load does; the flag is left to the caller.
    void appendRows(const MessageRows& rows);

    // The list as the history keeps it, and putting it back (the flag follows the history).
    PlaylistState state() const { return {list, currentRow}; }
    void restore(const PlaylistState& saved);

    // Makes the edits done while it lives one step of the history, under the name of the outermost.
    class Edit {
    public:
        Edit(PlaylistModel& playlist, const QString& name);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;

    private:
        PlaylistModel& playlist;
    };
    // An Edit is open.
    bool editing() const { return editDepth > 0; }

signals:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // A move of one row: from and to as move() takes them.
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    // Columns of rows first..last changed (the numbers after a change, a row's fields).
    void rowsChanged(int first, int last);
    void aboutToBeReset();
    void reset();
    void currentChanged(int current, int previous);
    void eepromTypeChanged(int type);
    void modifiedChanged(bool modified);
    // The outermost Edit ended, or the history put a list back: the list may differ from before.
    void edited();

private:
    void renumber(int from);
    void edit(const QString& name);
    void endEdit();

    QUndoStack* history = nullptr;
    MessageRows list;
    int currentRow = -1;
    int type = 0;
    bool modified = false;

    int editDepth = 0;
    QString editName;
    PlaylistState editStart;
    bool recording = false;
};

} // namespace borv
