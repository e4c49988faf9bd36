#include "gui/editor/borvqtdialog.h"

#include "core/fonts/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/recoverycopy.h"
#include "gui/editor/messagelistview.h"
#include "gui/editor/messagerowdelegate.h"
#include "gui/editor/messagetextedit.h"
#include "gui/editor/scriptpreview.h"
#include "gui/editor/signpanel.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/simuborvane.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLCDNumber>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

constexpr const char* kModeNames[borv::kModeCount] = {QT_TRANSLATE_NOOP("BorvQtDialog", "Defilement D->G"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Defilement G->D"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Chute H->B"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Monte B->H"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Fixe"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Clignotant"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Date"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Horloge"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Horloge T°C"),
                                                      QT_TRANSLATE_NOOP("BorvQtDialog", "Volet Bas")};
constexpr const char* kComNames[] = {"COM1", "COM2", "COM3", "COM4"};
constexpr const char* kRateNames[] = {"9600", "19200", "38400", "57600", "115200"};

// Which of speed, passes and duration each mode uses.
struct ModeFields {
    bool speed, passes, duration;
};
constexpr ModeFields kModeFields[borv::kModeCount] = {
    {true, true, false},  {true, true, false}, {true, true, true},  {true, true, true},
    {false, false, true}, {true, false, true}, {true, true, false}, {false, false, true},
    {false, false, true}, {true, false, true},
};

// The list may show a text shortened: the row's tool tip holds it whole.
void setRowText(QTreeWidgetItem* item, const QString& text) {
    item->setText(borv::MessageRow::Text, text);
    for (int c = 0; c < borv::MessageRow::ColumnCount; ++c)
        item->setToolTip(c, text);
}

QTreeWidgetItem* newItem(const borv::MessageRow& row) {
    auto* item = new QTreeWidgetItem();
    item->setFlags(MessageListView::kRowFlags);
    for (int c = 0; c < borv::MessageRow::ColumnCount; ++c)
        item->setText(c, row.column(c));
    setRowText(item, row.text);
    return item;
}

} // namespace

BorvQtDialog::BorvQtDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : BorvQtDialogBase(parent, name, modal, fl) {
    modified = 0;

    history = new QUndoStack(this);
    history->setUndoLimit(100);
    // Undo and redo bring back a list as it was: saved when it is the list last saved or loaded.
    connect(history, &QUndoStack::indexChanged, this, [this] {
        if (recordingEdit) return;
        modified = history->isClean() ? 0 : 1;
        scheduleRecoveryCopy();
    });
    recovery = std::make_unique<borv::RecoveryCopy>();
    recoveryTimer = new QTimer(this);
    recoveryTimer->setSingleShot(true);
    recoveryTimer->setInterval(kRecoveryDelay);
    connect(recoveryTimer, &QTimer::timeout, this, &BorvQtDialog::writeRecoveryCopy);
    ListView->setItemDelegate(new MessageRowDelegate(ListView));
    if (auto* view = qobject_cast<MessageListView*>(ListView))
        connect(view, &MessageListView::rowDropped, this, &BorvQtDialog::rowDropped);
    connect(lineText, &MessageTextEdit::pasteShortened, this, &BorvQtDialog::pasteShortened);
    // A row that goes takes its unapplied edit with it; a move keeps it (upClick, downClick).
    connect(ListView->model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { loadedItem = nullptr; });
    connect(ListView->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                const int row = ListView->indexOfTopLevelItem(loadedItem);
                if (!parent.isValid() && row >= first && row <= last) loadedItem = nullptr;
            });

    txtVled->setText(tr("T°C=??.?°C"));

    for (const char* mode : kModeNames)
        cmbMode->addItem(tr(mode));
    for (int font = 0; font < borv::kFontCount; ++font)
        cmbFont->addItem(borv::fontTitle(font));
    cmbFont->setCurrentIndex(borv::kDefaultFont);
    for (const char* com : kComNames)
        cmbCOM->addItem(QString::fromLatin1(com));
    for (const char* rate : kRateNames)
        cmbDebit->addItem(QString::fromLatin1(rate));
    cmbDebit->setCurrentIndex(4);
    for (const char* type : borv::kEepromTypeNames)
        cmbEEprom->addItem(QString::fromLatin1(type));
    cmbEEprom->setCurrentIndex(0);
    // The sign's side, before the first cmbEEPROM: it takes over the group's buttons.
    signPanel = new SignPanel(this);
    cmbEEPROM(0);

    // Setting the ranges and values refreshes the preview through the spin boxes' signals.
    spinSpeed->setRange(0, 255);
    spinSpeed->setValue(3);
    spinPassages->setRange(1, 255);
    spinPassages->setValue(1);
    spinDuree->setRange(1, 255);
    spinDuree->setValue(15);
    spinMove->setRange(0, 0);
    lineText->setMaxLength(borv::kRecordTextReadLimit);
    cmbDebit->setEnabled(false);

    modeActivated(0);

    const QFont fieldFont(QStringLiteral("times"), 12, QFont::ExtraLight, false);
    lineText->setFont(fieldFont);
    lineTextAr->setFont(fieldFont);

    printer = createPrinter();

    // The link: settings, the port opened on the session's worker (the window shows meanwhile),
    // and the timer that keeps the temperature fresh.
    connect(signPanel, &SignPanel::busyChanged, this, &BorvQtDialog::signBusyChanged);
    connect(signPanel, &SignPanel::transferRunningChanged, this, &BorvQtDialog::transferRunningChanged);
    loadSettings();
    signPanel->openAtStart();
    tempTimer = new QTimer(this);
    connect(tempTimer, &QTimer::timeout, this, &BorvQtDialog::updateCaption);
    tempTimer->start(25000);
    tickCount = 0;
}

BorvQtDialog::~BorvQtDialog() {
    // The history goes first: clearing itself, it reports changes that must not reach an editor
    // already half destroyed.
    history->disconnect(this);
    delete history;
    history = nullptr;
    // The list's model is destroyed with the base's widgets and reports its rows going.
    ListView->model()->disconnect(this);
    // A normal end: nothing is left to recover, whether the list was saved or given up.
    recoveryTimer->stop();
    recovery->remove();
    // Before the list goes: emptied as it is destroyed, it would report an edit.
    if (scriptPreview) scriptPreview->stop();
    // No window is left to show it in: said on the standard error, where a quit is seen.
    if (QString problem; !saveSettings(&problem))
        qWarning().noquote() << tr("Réglages non enregistrés : %1").arg(problem);
    tempTimer->stop();
    delete tempTimer;
    // The command in flight ends its frame and gives up its waits; the port closes.
    delete signPanel;
    signPanel = nullptr;
    delete printer;
    delete simulator;
}

void BorvQtDialog::setSimulatorLabel(QLabel* label) {
    simulatorLabel = label;
    if (label && !simulator) simulator = new SimuBorvane(label);
}

void BorvQtDialog::reject() {
    if (isWindow()) BorvQtDialogBase::reject();
}

void BorvQtDialog::showStatus(const QString& text, int ms) {
    if (!statusBar) return;
    statusBar->showMessage(text, ms);
}

void BorvQtDialog::setListEditingEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnOK, btnDelete, btnDelAll, btnMoveUp,
                                                      btnMoveDown, btnMove})
        w->setEnabled(on);
    // Rows dropped into the list during a read would be lost when the rows read replace them.
    ListView->viewport()->setAcceptDrops(on);
}

borv::MessageRows BorvQtDialog::rows() const {
    borv::MessageRows result;
    const int count = ListView->topLevelItemCount();
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result << rowOf(ListView->topLevelItem(i));
    return result;
}

borv::MessageRow BorvQtDialog::rowOf(const QTreeWidgetItem* item) {
    borv::MessageRow row;
    for (int c = 0; c < borv::MessageRow::ColumnCount; ++c)
        row.setColumn(c, item->text(c));
    return row;
}

void BorvQtDialog::setRows(const borv::MessageRows& newRows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(newRows.size());
    for (const borv::MessageRow& row : newRows)
        items << newItem(row);
    ListView->addTopLevelItems(items);
}

void BorvQtDialog::replaceRows(const borv::MessageRows& newRows, int eepromType) {
    cmbEEprom->setCurrentIndex(eepromType);
    setRows(newRows);
    renumberRows();
    cmbEEPROM(currentEepromType());
}

QString BorvQtDialog::editedText() const {
    QString text = lineText->toPlainText();
    text.remove(QChar('\n'));
    return text;
}

int BorvQtDialog::currentEepromType() const {
    return cmbEEprom->currentIndex();
}

char BorvQtDialog::currentModeLetter() const {
    const int mode = cmbMode->currentIndex();
    return mode >= 0 && mode < borv::kModeCount ? borv::kModeLetters[mode] : '\0';
}

void BorvQtDialog::writeFieldsToItem(QTreeWidgetItem* item) const {
    const char mode = currentModeLetter();
    item->setText(borv::MessageRow::Mode, mode ? QString(QChar(mode)) : QString());
    item->setText(borv::MessageRow::Speed, QString::number(spinSpeed->value()));
    item->setText(borv::MessageRow::Passes, QString::number(spinPassages->value()));
    item->setText(borv::MessageRow::Duration, QString::number(spinDuree->value()));
    item->setText(borv::MessageRow::Font, QString::number(cmbFont->currentIndex()));
}

bool BorvQtDialog::refuseFullList() {
    if (ListView->topLevelItemCount() < borv::maxMessages(currentEepromType())) return false;
    Dialogs::inform(this, tr("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
    return true;
}

void BorvQtDialog::addClick() {
    if (refuseFullList()) return;
    if (!acceptEmptyText()) return;
    const ListEdit edit(this, tr("Ajouter"));
    const QString text = editedText();
    if (text != lineText->toPlainText()) lineText->setPlainText(text);

    auto* item = new QTreeWidgetItem();
    item->setFlags(MessageListView::kRowFlags);
    item->setText(borv::MessageRow::Item, borv::itemNumberText(ListView->topLevelItemCount()));
    setRowText(item, text);
    writeFieldsToItem(item);
    ListView->addTopLevelItem(item);
    // The fields are the new row's: highlighting it is no change of row to ask about.
    loadedItem = item;
    loadedForm = formState();
    ListView->setCurrentItem(item);
    renumberRows();
    modified = 1;
}

QTreeWidgetItem* BorvQtDialog::chosenItem() const {
    // A click below the rows takes the highlight off and leaves the toolkit's current row where
    // it was: only a highlighted row is the user's choice.
    QTreeWidgetItem* item = ListView->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void BorvQtDialog::okClick() {
    QTreeWidgetItem* item = chosenItem();
    if (!item) return;
    if (!acceptEmptyText()) return;
    applyFieldsTo(item);
}

void BorvQtDialog::applyFieldsTo(QTreeWidgetItem* item) {
    const ListEdit edit(this, tr("OK / Update"));
    const QString text = editedText();
    setRowText(item, text);
    if (text != lineText->toPlainText()) lineText->setPlainText(text);
    writeFieldsToItem(item);
    modified = 1;
    loadedItem = item;
    loadedForm = formState();
}

bool BorvQtDialog::acceptEmptyText() {
    if (!editedText().trimmed().isEmpty()) return true;
    return Dialogs::warn(this, tr("Le message est vide : l'ajouter quand même ?"), {tr("Oui"), tr("Non")}, 1,
                         1) == 0;
}

BorvQtDialog::FormState BorvQtDialog::formState() const {
    return {editedText(),          currentModeLetter(), spinSpeed->value(),
            spinPassages->value(), spinDuree->value(),  cmbFont->currentIndex()};
}

bool BorvQtDialog::editPending() const {
    return loadedItem && chosenItem() == loadedItem && formState() != loadedForm;
}

int BorvQtDialog::askAboutEdit(QTreeWidgetItem* row) {
    const int answer = Dialogs::warn(this,
                                     tr("Le message %1 a été modifié sans être appliqué à la liste.\n"
                                        "Appliquer la modification ?")
                                         .arg(row->text(borv::MessageRow::Item).trimmed()),
                                     {tr("Appliquer"), tr("Ignorer"), tr("Annuler")}, 0, 2);
    if (answer == 0) {
        applyFieldsTo(row);
    } else if (answer == 1) {
        // Left as it is, by the user's choice: not asked again for this edit.
        loadedForm = formState();
    }
    return answer;
}

bool BorvQtDialog::settlePendingEdit() {
    if (!editPending()) return true;
    return askAboutEdit(loadedItem) != 2;
}

void BorvQtDialog::duplicateClick() {
    QTreeWidgetItem* item = chosenItem();
    if (!item) return;
    if (refuseFullList()) return;
    if (!settlePendingEdit()) return;
    const ListEdit edit(this, tr("Dupliquer"));
    auto* copy = item->clone();
    ListView->insertTopLevelItem(ListView->indexOfTopLevelItem(item) + 1, copy);
    // The copy is highlighted and its fields loaded; an edit of the row was settled above.
    ListView->setCurrentItem(copy);
    renumberRows();
    modified = 1;
}

void BorvQtDialog::deleteClick() {
    QTreeWidgetItem* item = chosenItem();
    if (!item) return;
    const ListEdit edit(this, tr("Effacer"));
    delete item;
    renumberRows();
    modified = 1;
}

void BorvQtDialog::delAllClick() {
    const ListEdit edit(this, tr("Effacer Tout"));
    if (modified) {
        switch (Dialogs::askToSave(this, tr("Voulez vous vraiment tout effacer sans sauvegarder !"),
                                   tr("Effacer quand même"))) {
        case 0:
            saveBinClick();
            if (modified) return;
            break;
        case 2:
            break;
        default:
            return;
        }
    }
    ListView->clear();
    modified = 0;
    renumberRows();
}

void BorvQtDialog::upClick() {
    QTreeWidgetItem* item = chosenItem();
    if (!item) return;
    const int index = ListView->indexOfTopLevelItem(item);
    if (index <= 0) return;
    const ListEdit edit(this, tr("Monter"));
    {
        // A move is no change of selection: the edit fields keep what the user typed.
        const QSignalBlocker quiet(ListView);
        QTreeWidgetItem* const loaded = loadedItem;
        ListView->takeTopLevelItem(index);
        ListView->insertTopLevelItem(index - 1, item);
        ListView->setCurrentItem(item);
        loadedItem = loaded;
    }
    renumberRows();
    modified = 1;
}

void BorvQtDialog::downClick() {
    QTreeWidgetItem* item = chosenItem();
    const int count = ListView->topLevelItemCount();
    if (!item || count < 2) return;
    const ListEdit edit(this, tr("Descendre"));
    const int index = ListView->indexOfTopLevelItem(item);
    if (index < count - 1) {
        const QSignalBlocker quiet(ListView);
        QTreeWidgetItem* const loaded = loadedItem;
        ListView->takeTopLevelItem(index);
        ListView->insertTopLevelItem(index + 1, item);
        ListView->setCurrentItem(item);
        loadedItem = loaded;
    }
    renumberRows();
    modified = 1;
}

void BorvQtDialog::moveClick() {
    QTreeWidgetItem* item = chosenItem();
    if (!item || ListView->topLevelItemCount() < 2) return;
    const ListEdit edit(this, tr("Déplacer"));
    const int from = item->text(borv::MessageRow::Item).trimmed().toInt();
    const int to = spinMove->value();
    for (int step = from; step > to; --step)
        upClick();
    for (int step = from; step < to; ++step)
        downClick();
}

void BorvQtDialog::renumberRows() {
    const int count = ListView->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        ListView->topLevelItem(i)->setText(borv::MessageRow::Item, borv::itemNumberText(i));
    // The toolkit would lower the minimum to meet a maximum below it; the range stays 0..0 instead.
    const int maximum = qMax(count - 1, spinMove->minimum());
    spinMove->setMaximum(maximum);
    if (spinMove->value() > maximum) spinMove->setValue(maximum);
    updateMemoryMeter();
}

void BorvQtDialog::updateMemoryMeter() {
    const int type = currentEepromType();
    const int count = ListView->topLevelItemCount();
    const int percent = borv::eepromFillPercent(count, type);
    const auto meter = [this](int rows, int room, int used) {
        return tr("%1 / %2 messages (%3 %)").arg(rows).arg(room).arg(used);
    };
    txtMemory->setText(meter(count, borv::maxMessages(type), percent));
    // As wide as its widest text from the start: the window does not widen as the row count, the
    // type's room or the percentage gain a digit.
    txtMemory->setMinimumWidth(txtMemory->fontMetrics().horizontalAdvance(meter(888, 888, 888)) +
                               2 * txtMemory->margin());
    txtMemory->setToolTip(tr("EEPROM %1 pleine à %2 %").arg(cmbEEprom->currentText()).arg(percent));
}

void BorvQtDialog::itemChanged(QTreeWidgetItem* item) {
    // The list reports no row when it is emptied; the fields keep what they show.
    if (!item) return;
    if (item != loadedItem && loadedItem && ListView->indexOfTopLevelItem(loadedItem) >= 0 &&
        formState() != loadedForm) {
        QTreeWidgetItem* const from = loadedItem;
        if (askAboutEdit(from) == 2) {
            // Back to the row being edited, once the click that chose the other one is over.
            QMetaObject::invokeMethod(
                this,
                [this, from] {
                    if (ListView->indexOfTopLevelItem(from) < 0) return;
                    const QSignalBlocker quiet(ListView);
                    ListView->setCurrentItem(from);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    lineText->setPlainText(item->text(borv::MessageRow::Text));
    const QString mode = item->text(borv::MessageRow::Mode);
    setItemModeToCombo(mode.isEmpty() ? '\0' : char(mode.at(0).unicode() & 0xFF));
    spinSpeed->setValue(item->text(borv::MessageRow::Speed).toInt());
    spinPassages->setValue(item->text(borv::MessageRow::Passes).toInt());
    spinDuree->setValue(item->text(borv::MessageRow::Duration).toInt());
    const int font = item->text(borv::MessageRow::Font).toInt();
    if (font >= 0 && font < cmbFont->count()) cmbFont->setCurrentIndex(font);
    textChanged();
    loadedItem = item;
    loadedForm = formState();
}

void BorvQtDialog::setItemModeToCombo(char mode) {
    for (int i = 0; i < borv::kModeCount; ++i) {
        if (borv::kModeLetters[i] == mode) {
            cmbMode->setCurrentIndex(i);
            modeActivated(i);
            return;
        }
    }
}

void BorvQtDialog::modeActivated(int index) {
    if (index < 0 || index >= borv::kModeCount) return;
    spinSpeed->setEnabled(kModeFields[index].speed);
    spinPassages->setEnabled(kModeFields[index].passes);
    spinDuree->setEnabled(kModeFields[index].duration);
}

// ---- The history of the list

BorvQtDialog::ListEdit::ListEdit(BorvQtDialog* editor, const QString& name) : editor(editor) {
    if (editor->editDepth++ > 0) return;
    editor->editName = name;
    editor->editStart = editor->listState();
}

BorvQtDialog::ListEdit::~ListEdit() {
    if (--editor->editDepth > 0) return;
    borv::PlaylistState after = editor->listState();
    editor->recordingEdit = true;
    if (after.rows != editor->editStart.rows)
        editor->history->push(new borv::PlaylistChange(
            editor->editName, std::move(editor->editStart), std::move(after),
            [e = editor](const borv::PlaylistState& state) { e->applyListState(state); }));
    // Clearing and loading leave the list as saved: undo comes back to "saved" here.
    if (!editor->modified) editor->history->setClean();
    editor->recordingEdit = false;
    editor->scheduleRecoveryCopy();
}

borv::PlaylistState BorvQtDialog::listState() const {
    return {rows(), ListView->indexOfTopLevelItem(chosenItem())};
}

void BorvQtDialog::applyListState(const borv::PlaylistState& state) {
    {
        const QSignalBlocker quiet(ListView);
        ListView->clear();
        setRows(state.rows);
        if (QTreeWidgetItem* current = ListView->topLevelItem(state.current))
            ListView->setCurrentItem(current);
    }
    // The fields keep what they show, and belong to no row now.
    loadedItem = nullptr;
    renumberRows();
}

void BorvQtDialog::listSaved() {
    history->setClean();
    recoveryTimer->stop();
    recovery->remove();
}

void BorvQtDialog::rowDropped(int from, int to) {
    QTreeWidgetItem* item = ListView->topLevelItem(from);
    if (!item || to < 0 || to >= ListView->topLevelItemCount()) return;
    {
        const QSignalBlocker quiet(ListView);
        ListView->setCurrentItem(item);
    }
    spinMove->setValue(to);
    moveClick();
}

// ---- The recovery copy

void BorvQtDialog::scheduleRecoveryCopy() {
    if (!recoveryTimer->isActive()) recoveryTimer->start();
}

void BorvQtDialog::writeRecoveryCopy() {
    recoveryTimer->stop();
    // An empty list has nothing to lose.
    if (!modified || ListView->topLevelItemCount() == 0) {
        recovery->remove();
        return;
    }
    const QString problem = recovery->write(rows(), currentEepromType());
    if (!problem.isEmpty() && problem != recoveryProblem)
        showStatus(tr("Copie de secours impossible : %1").arg(problem), 5000);
    recoveryProblem = problem;
}
