#pragma once
// The editing of the message list: the form's fields against the playlist's rows ("Ajouter",
// "OK / Update", the moves, "Effacer", "Dupliquer", "Effacer Tout"), the question about an edit
// not applied, and the list view kept on the playlist's current row. The editor's slots delegate
// here; the playlist records each operation as one step of its history.

#include "core/playlist/messagerow.h"

#include <optional>
#include <QObject>
#include <QPersistentModelIndex>

class BorvQtDialog;
class QTreeView;
class PlaylistItemModel;
namespace borv {
class PlaylistModel;
}

class ListEditor : public QObject {
    Q_OBJECT
public:
    ListEditor(BorvQtDialog* editor, borv::PlaylistModel* playlist);

    // What the edit fields show, to tell an edit from the row it was loaded from.
    struct FormState {
        QString text;
        char mode = 0;
        int speed = 0, passes = 0, duration = 0, font = 0;
        bool operator==(const FormState&) const = default;
    };
    FormState formState() const;

    // The current row when it is highlighted, -1 for none: what "OK / Update", "Effacer",
    // "Test Item" and the moves act on. A click below the rows takes the highlight off and leaves
    // the view's current row where it was: only a highlighted row is the user's choice.
    int chosenRow() const;
    // The text of lineText without its line breaks.
    QString editedText() const;
    // The letter of cmbMode's current entry, 0 for none.
    char currentModeLetter() const;
    // The row the edit fields make (its number is the list's to give).
    borv::MessageRow editedRow() const;

    // The edit fields differ from the highlighted row they were loaded from.
    bool editPending() const;
    // Asks whether an edit not applied is applied, left as it is or the action given up (false).
    bool settlePendingEdit();

    // True, after saying so, when the list holds as many rows as the EEPROM type can.
    bool refuseFullList();

    void add();
    void ok();
    void remove();
    void duplicate();
    void clear();
    // The clearing question when the list has unsaved changes ("Sauver", then the save; "Effacer
    // quand même"; "Annuler"): true when the list may be replaced. Nothing of the list changes here.
    bool mayDiscard();
    void up();
    void down();
    void move();
    // A row dragged to a new place moves as "Déplacer" moves it.
    void rowDropped(int from, int to);
    // The list's current row changed: the fields show it, after the question about an edit not
    // applied to the row they showed.
    void itemChanged(int row);

    // spinMove's range after the row count.
    void fitMoveRange();

private:
    QModelIndex indexOf(int row) const;
    void applyFieldsTo(int row);
    // "Appliquer" (0), "Ignorer" (1) or "Annuler" (2) for the edit not applied to this row.
    int askAboutEdit(int row);
    // The fields differ from the row they were loaded from and from an edit left as it is.
    bool fieldsEdited() const;
    // The fields now show this row (loaded or applied to it).
    void fieldsLoaded(int row);
    bool acceptEmptyText();
    void showCurrent(int row);
    // The edit fields' text without line breaks, shown so in lineText too.
    QString joinedText();

    BorvQtDialog* editor;
    borv::PlaylistModel* list;
    QTreeView* view;
    PlaylistItemModel* model;

    QPersistentModelIndex loaded; // the row the fields were last loaded from or applied to
    FormState loadedForm;
    std::optional<FormState> ignoredForm; // the edit the user chose to leave as it is
    int quiet = 0;                        // current-row changes that load no fields
    bool loadAfterChange = false;         // the view's current row moved during a change of the rows
};
