#pragma once
// "Aperçu du script": the simulator plays the whole list, row after row, while the list shows the
// row playing (without selecting it) and the status bar says which one. Any change to the list's
// rows ends it; the editor ends it on every change of its edit fields.

#include "core/display/playlistpreview.h"
#include "core/playlist/messagerow.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class PlayingRowDelegate;
class QAbstractItemDelegate;
class QStatusBar;
class QTreeView;
class SimuBorvane;

class ScriptPreview : public QObject {
    Q_OBJECT
public:
    explicit ScriptPreview(QTreeView* list, QObject* parent = nullptr);
    ~ScriptPreview() override;

    // Plays the rows from the first at the simulator's next tick. False, and nothing changes, with
    // no row or no simulator; the status bar (if any) then says why.
    bool start(const borv::MessageRows& rows, SimuBorvane* simulator, QStatusBar* bar);
    // Hands the simulator back to the engine's own tick; the record keeps the last message until
    // the caller gives it another.
    void stop();

    bool isPlaying() const { return playing; }
    // The row playing, -1 when not playing.
    int playingRow() const { return isPlaying() ? playlist.current() : -1; }

signals:
    // The list's rows changed while playing (added, removed, moved, rewritten or cleared).
    void listEdited();

private:
    void showPlaying();

    // The editor's; the editor may destroy them before this object.
    QPointer<QTreeView> list;
    QPointer<SimuBorvane> simulator;
    QPointer<QStatusBar> statusBar;
    PlayingRowDelegate* highlight;                 // a child of the list
    QAbstractItemDelegate* listDelegate = nullptr; // the list's own, put back by stop()
    bool playing = false;
    borv::PlaylistPreview playlist;
    QList<QMetaObject::Connection> watching;
};
