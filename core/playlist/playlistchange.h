#pragma once
// One change of the message list as the undo history keeps it: the list before and after. A list
// holds at most a few hundred short rows, so whole copies cost little and every kind of change
// (an edit, a move, a load, a read from the sign) undoes the same way.

#include "core/playlist/messagerow.h"

#include <QUndoCommand>

#include <functional>

namespace borv {

struct PlaylistState {
    MessageRows rows;
    int current = -1; // the current row, -1 for none
    bool operator==(const PlaylistState&) const = default;
};

class PlaylistChange : public QUndoCommand {
public:
    using Apply = std::function<void(const PlaylistState&)>;

    // The change is already made when it is pushed: the first redo does nothing.
    PlaylistChange(const QString& name, PlaylistState before, PlaylistState after, Apply apply);

    void undo() override;
    void redo() override;


private:
    PlaylistState from, to;
    Apply apply;
    bool done = true;
};

} // namespace borv
