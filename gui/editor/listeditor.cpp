#include "gui/editor/listeditor.h"

#include "core/playlist/playlistmodel.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "gui/editor/playlistitemmodel.h"
#include "gui/widgets/dialogs.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QTreeView>

ListEditor::ListEditor(BorvQtDialog* owner, borv::PlaylistModel* playlist)
    : QObject(owner), editor(owner), list(playlist), view(owner->ListView), model(owner->listModel) {
    model->setPlaylist(playlist);
    QItemSelectionModel* selection = view->selectionModel();
    // The view's current row is the playlist's, but while the playlist changes its rows: it then
    // places its current row itself, by the view's rule.
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!model->changing()) list->setCurrent(current.isValid() ? current.row() : -1);
    });
    // A current row the playlist chose (a list put back by undo) is shown without loading it.
    connect(list, &borv::PlaylistModel::currentChanged, this, [this](int row) {
        if (row < 0 || view->currentIndex().row() == row) return;
        ++quiet;
        view->setCurrentIndex(indexOf(row));
        --quiet;
    });
    // A current row the view moved itself, as the row under it went, is loaded once the rows are
    // the new ones.
    connect(model, &PlaylistItemModel::changeEnded, this, [this] {
        fitMoveRange();
        if (!loadAfterChange) return;
        loadAfterChange = false;
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) editor->itemChanged(current.row());
    });
}

QModelIndex ListEditor::indexOf(int row) const {
    return model->index(row, 0);
}

int ListEditor::chosenRow() const {
    const QModelIndex current = view->currentIndex();
    return current.isValid() && view->selectionModel()->isSelected(current) ? current.row() : -1;
}

QString ListEditor::editedText() const {
    QString text = editor->lineText->toPlainText();
    text.remove(QChar('\n'));
    return text;
}

QString ListEditor::joinedText() {
    const QString text = editedText();
    if (text != editor->lineText->toPlainText()) editor->lineText->setPlainText(text);
    return text;
}

char ListEditor::currentModeLetter() const {
    const int mode = editor->cmbMode->currentIndex();
    return mode >= 0 && mode < borv::kModeCount ? borv::kModeLetters[mode] : '\0';
}

borv::MessageRow ListEditor::editedRow() const {
    borv::MessageRow row;
    row.text = editedText();
    const char mode = currentModeLetter();
    row.mode = mode ? QString(QChar(mode)) : QString();
    row.speed = QString::number(editor->spinSpeed->value());
    row.passes = QString::number(editor->spinPassages->value());
    row.duration = QString::number(editor->spinDuree->value());
    row.font = QString::number(editor->cmbFont->currentIndex());
    return row;
}

ListEditor::FormState ListEditor::formState() const {
    return {editedText(),
            currentModeLetter(),
            editor->spinSpeed->value(),
            editor->spinPassages->value(),
            editor->spinDuree->value(),
            editor->cmbFont->currentIndex()};
}

bool ListEditor::refuseFullList() {
    if (!list->isFull()) return false;
    Dialogs::inform(editor, tr("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
    return true;
}

bool ListEditor::acceptEmptyText() {
    if (!editedText().trimmed().isEmpty()) return true;
    return Dialogs::warn(editor, tr("Le message est vide : l'ajouter quand même ?"), {tr("Oui"), tr("Non")},
                         1, 1) == 0;
}

void ListEditor::showCurrent(int row) {
    view->setCurrentIndex(indexOf(row));
}

void ListEditor::add() {
    if (refuseFullList()) return;
    if (!acceptEmptyText()) return;
    const borv::PlaylistModel::Edit edit(*list, tr("Ajouter"));
    joinedText();
    const int row = list->append(editedRow());
    // The fields are the new row's: highlighting it is no change of row to ask about.
    fieldsLoaded(row);
    showCurrent(row);
}

void ListEditor::ok() {
    const int row = chosenRow();
    if (row < 0) return;
    if (!acceptEmptyText()) return;
    applyFieldsTo(row);
}

void ListEditor::applyFieldsTo(int row) {
    const borv::PlaylistModel::Edit edit(*list, tr("OK / Update"));
    joinedText();
    list->update(row, editedRow());
    fieldsLoaded(row);
}

bool ListEditor::editPending() const {
    return loaded.isValid() && chosenRow() == loaded.row() && fieldsEdited();
}

bool ListEditor::fieldsEdited() const {
    const FormState shown = formState();
    return shown != loadedForm && shown != ignoredForm;
}

void ListEditor::fieldsLoaded(int row) {
    loaded = indexOf(row);
    loadedForm = formState();
    ignoredForm.reset();
}

int ListEditor::askAboutEdit(int row) {
    const int answer = Dialogs::warn(editor,
                                     tr("Le message %1 a été modifié sans être appliqué à la liste.\n"
                                        "Appliquer la modification ?")
                                         .arg(list->row(row).item.trimmed()),
                                     {tr("Appliquer"), tr("Ignorer"), tr("Annuler")}, 0, 2);
    if (answer == 0) {
        applyFieldsTo(row);
    } else if (answer == 1) {
        // Left as it is, by the user's choice: not asked again until a field changes. The row is
        // still what the fields were loaded from, so that fields put back to it are no edit either.
        ignoredForm = formState();
    }
    return answer;
}

bool ListEditor::settlePendingEdit() {
    if (!editPending()) return true;
    return askAboutEdit(loaded.row()) != 2;
}

void ListEditor::duplicate() {
    const int row = chosenRow();
    if (row < 0) return;
    if (refuseFullList()) return;
    if (!settlePendingEdit()) return;
    const borv::PlaylistModel::Edit edit(*list, tr("Dupliquer"));
    list->insert(row + 1, list->row(row));
    // The copy is highlighted and its fields loaded; an edit of the row was settled above.
    showCurrent(row + 1);
}

void ListEditor::remove() {
    const int row = chosenRow();
    if (row < 0) return;
    const borv::PlaylistModel::Edit edit(*list, tr("Effacer"));
    list->remove(row);
}

bool ListEditor::mayDiscard() {
    if (!list->isModified()) return true;
    switch (Dialogs::askToSave(editor, tr("Voulez vous vraiment tout effacer sans sauvegarder !"),
                               tr("Effacer quand même"))) {
    case 0:
        editor->saveBinClick();
        return !list->isModified();
    case 2:
        return true;
    default:
        return false;
    }
}

void ListEditor::clear() {
    const borv::PlaylistModel::Edit edit(*list, tr("Effacer Tout"));
    if (mayDiscard()) list->clear();
}

void ListEditor::up() {
    const int row = chosenRow();
    if (row <= 0) return;
    const borv::PlaylistModel::Edit edit(*list, tr("Monter"));
    // A move is no change of selection: the edit fields keep what the user typed.
    ++quiet;
    list->move(row, row - 1);
    --quiet;
}

void ListEditor::down() {
    const int row = chosenRow();
    if (row < 0 || list->count() < 2) return;
    const borv::PlaylistModel::Edit edit(*list, tr("Descendre"));
    // On the last row nothing moves, and the list counts as edited all the same.
    ++quiet;
    list->move(row, std::min(row + 1, list->count() - 1));
    --quiet;
}

void ListEditor::move() {
    const int row = chosenRow();
    if (row < 0 || list->count() < 2) return;
    const int from = list->row(row).item.trimmed().toInt();
    const int to = editor->spinMove->value();
    if (from == to) return;
    const borv::PlaylistModel::Edit edit(*list, tr("Déplacer"));
    ++quiet;
    list->move(from, std::min(to, list->count() - 1));
    --quiet;
}

void ListEditor::rowDropped(int from, int to) {
    if (from < 0 || from >= list->count() || to < 0 || to >= list->count()) return;
    ++quiet;
    showCurrent(from);
    --quiet;
    editor->spinMove->setValue(to);
    editor->moveClick();
}

void ListEditor::fitMoveRange() {
    QSpinBox* spin = editor->spinMove;
    // The toolkit would lower the minimum to meet a maximum below it; the range stays 0..0 instead.
    const int maximum = qMax(list->count() - 1, spin->minimum());
    spin->setMaximum(maximum);
    if (spin->value() > maximum) spin->setValue(maximum);
}

void ListEditor::itemChanged(int row) {
    if (quiet) {
        loadAfterChange = false;
        return;
    }
    if (model->changing()) {
        loadAfterChange = true;
        return;
    }
    // The list reports no row when it is emptied; the fields keep what they show.
    if (row < 0 || row >= list->count()) return;
    if (loaded.isValid() && loaded.row() != row && fieldsEdited()) {
        const QPersistentModelIndex from = loaded;
        if (askAboutEdit(from.row()) == 2) {
            // Back to the row being edited, once the click that chose the other one is over.
            QMetaObject::invokeMethod(
                this,
                [this, from] {
                    if (!from.isValid()) return;
                    ++quiet;
                    view->setCurrentIndex(from);
                    --quiet;
                },
                Qt::QueuedConnection);
            return;
        }
    }
    const borv::MessageRow shown = list->row(row);
    editor->lineText->setPlainText(shown.text);
    editor->setItemModeToCombo(shown.mode.isEmpty() ? '\0' : char(shown.mode.at(0).unicode() & 0xFF));
    editor->spinSpeed->setValue(shown.speed.toInt());
    editor->spinPassages->setValue(shown.passes.toInt());
    editor->spinDuree->setValue(shown.duration.toInt());
    const int font = shown.font.toInt();
    if (font >= 0 && font < editor->cmbFont->count()) editor->cmbFont->setCurrentIndex(font);
    editor->textChanged();
    fieldsLoaded(row);
}
