/*
 * Swaps whole list states through apply; done makes redo skip the call that QUndoStack::push makes
 * on a new command.
 */
#include "core/playlist/playlistchange.h"

namespace borv {

PlaylistChange::PlaylistChange(const QString& name, PlaylistState before, PlaylistState after, Apply apply)
    : QUndoCommand(name), from(std::move(before)), to(std::move(after)), apply(std::move(apply)) {}

void PlaylistChange::undo() {
    apply(from);
    done = false;
}

void PlaylistChange::redo() {
    if (done) return;
    apply(to);
    done = true;
}

} // namespace borv
