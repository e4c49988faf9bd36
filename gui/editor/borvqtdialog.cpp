#include "gui/editor/borvqtdialog.h"

#include "core/fonts/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/recoverycopy.h"
#include "core/playlist/signtext.h"
#include "gui/editor/elidinglabel.h"
#include "gui/editor/filecontroller.h"
#include "gui/editor/listeditor.h"
#include "gui/editor/messagelistview.h"
#include "gui/editor/messagerowdelegate.h"
#include "gui/editor/messagetextedit.h"
#include "gui/editor/playlistitemmodel.h"
#include "gui/editor/scriptpreview.h"
#include "gui/editor/signpanel.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/simuborvane.h"

#include <algorithm>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLCDNumber>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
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

} // namespace

BorvQtDialog::BorvQtDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : BorvQtDialogBase(parent, name, modal, fl) {
    list = new borv::PlaylistModel(nullptr, this);
    listEditor = new ListEditor(this, list);

    // Every change of the list, undone and redone ones too, reaches the recovery copy; every change
    // of its length the spin box of "Déplacer" and the memory meter.
    connect(list, &borv::PlaylistModel::edited, this, &BorvQtDialog::scheduleRecoveryCopy);
    connect(listModel, &PlaylistItemModel::changeEnded, this, &BorvQtDialog::updateMemoryMeter);
    connect(cmbEEprom, &QComboBox::currentIndexChanged, list, &borv::PlaylistModel::setEepromType);
    recovery = std::make_unique<borv::RecoveryCopy>();
    recoveryTimer = new QTimer(this);
    recoveryTimer->setSingleShot(true);
    recoveryTimer->setInterval(kRecoveryDelay);
    connect(recoveryTimer, &QTimer::timeout, this, &BorvQtDialog::writeRecoveryCopy);
    ListView->setItemDelegate(new MessageRowDelegate(ListView));
    if (auto* view = qobject_cast<MessageListView*>(ListView))
        connect(view, &MessageListView::rowDropped, this, &BorvQtDialog::rowDropped);
    connect(lineText, &MessageTextEdit::pasteShortened, this, &BorvQtDialog::pasteShortened);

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

    files = new FileController(*this);
    connect(files, &FileController::statusMessage, this, &BorvQtDialog::showStatus);
    connect(files, &FileController::animationExportRunningChanged, this,
            &BorvQtDialog::animationExportRunningChanged);

    // The link: settings, the port opened on the session's worker (the window shows meanwhile),
    // and the timer that keeps the temperature fresh.
    connect(signPanel, &SignPanel::busyChanged, this, &BorvQtDialog::signBusyChanged);
    connect(signPanel, &SignPanel::transferRunningChanged, this, &BorvQtDialog::transferRunningChanged);
    // A command disables the buttons the user may have used to start it: the focus waits for its
    // end instead of landing on whatever widget comes next.
    connect(qApp, &QApplication::focusChanged, this, &BorvQtDialog::keepFocusThroughTransfer);
    connect(signPanel, &SignPanel::transferRunningChanged, this, [this](bool running) {
        if (!running) giveFocusBack();
    });
    connect(signPanel, &SignPanel::busyChanged, this, [this](bool busy) {
        if (!busy) giveFocusBack();
    });
    loadSettings();
    signPanel->openAtStart();
    tempTimer = new QTimer(this);
    connect(tempTimer, &QTimer::timeout, this, &BorvQtDialog::updateCaption);
    tempTimer->start(25000);
    tickCount = 0;
}

BorvQtDialog::~BorvQtDialog() {
    // The window around the editor is being destroyed too: what the teardown below reports (the
    // preview ending, the list emptied) must not reach it.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    QObject::disconnect(qApp, nullptr, this, nullptr);
    if (scriptPreview) scriptPreview->stop();
    // An animation export still running stops at once and writes nothing.
    delete files;
    files = nullptr;
    // The playlist and its history go first: emptied as they go, they would report changes that
    // must not reach an editor already half destroyed.
    listModel->disconnect(this);
    listModel->setPlaylist(nullptr);
    list->disconnect(this);
    delete listEditor;
    listEditor = nullptr;
    // A normal end: nothing is left to recover, whether the list was saved or given up.
    recoveryTimer->stop();
    if (!recoveryCopyKept) recovery->remove();
    // No window is left to show it in: said on the standard error, where a quit is seen.
    if (QString problem; !saveSettings(&problem))
        qWarning().noquote() << tr("Réglages non enregistrés : %1").arg(problem);
    tempTimer->stop();
    delete tempTimer;
    // The command in flight ends its frame and gives up its waits; the port closes.
    delete signPanel;
    signPanel = nullptr;
    delete simulator;
    delete list;
    list = nullptr;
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
    // A transfer starts: what it disables gives up the focus first, which then waits for its end
    // instead of going on to the next widget that is still enabled.
    if (!on) {
        QWidget* focus = QApplication::focusWidget();
        const std::initializer_list<QWidget*> disabled{
            btnAdd,      btnOK,   btnDelete, btnDelAll, btnMoveUp,        btnMoveDown, btnMove,  BtnLoadEE,
            BtnTransfEE, btnInfo, btnClock,  btnTest,   btnRestartScript, cmbCOM,      cmbEEprom};
        if (focus && std::find(disabled.begin(), disabled.end(), focus) != disabled.end()) {
            focusBeforeTransfer = focus;
            focus->clearFocus();
        }
    }
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnOK, btnDelete, btnDelAll, btnMoveUp,
                                                      btnMoveDown, btnMove})
        w->setEnabled(on);
    // Rows dropped into the list during a read would be lost when the rows read replace them.
    ListView->viewport()->setAcceptDrops(on);
}

borv::MessageRows BorvQtDialog::rows() const {
    return list->rows();
}

QUndoStack* BorvQtDialog::undoStack() const {
    return list->undoStack();
}

void BorvQtDialog::setRows(const borv::MessageRows& newRows) {
    list->appendRows(newRows);
}

void BorvQtDialog::replaceRows(const borv::MessageRows& newRows, int eepromType) {
    cmbEEprom->setCurrentIndex(eepromType);
    setRows(newRows);
    renumberRows();
    cmbEEPROM(currentEepromType());
}

QString BorvQtDialog::editedText() const {
    return listEditor->editedText();
}

int BorvQtDialog::currentEepromType() const {
    return cmbEEprom->currentIndex();
}

char BorvQtDialog::currentModeLetter() const {
    return listEditor->currentModeLetter();
}

int BorvQtDialog::chosenRow() const {
    return listEditor->chosenRow();
}

bool BorvQtDialog::refuseFullList() {
    return listEditor->refuseFullList();
}

bool BorvQtDialog::editPending() const {
    return listEditor->editPending();
}

bool BorvQtDialog::settlePendingEdit() {
    return listEditor->settlePendingEdit();
}

void BorvQtDialog::addClick() {
    listEditor->add();
}

void BorvQtDialog::okClick() {
    listEditor->ok();
}

void BorvQtDialog::duplicateClick() {
    listEditor->duplicate();
}

void BorvQtDialog::deleteClick() {
    listEditor->remove();
}

void BorvQtDialog::delAllClick() {
    listEditor->clear();
    // A new list, in no file yet.
    if (list->isEmpty() && !list->isModified()) setListFileName(QString());
}

void BorvQtDialog::setListFileName(const QString& name) {
    if (name == fileName) return;
    fileName = name;
    emit listFileNameChanged(name);
}

void BorvQtDialog::upClick() {
    listEditor->up();
}

void BorvQtDialog::downClick() {
    listEditor->down();
}

void BorvQtDialog::moveClick() {
    listEditor->move();
}

void BorvQtDialog::rowDropped(int from, int to) {
    listEditor->rowDropped(from, to);
}

void BorvQtDialog::itemChanged(int row) {
    // The view may still report a row while the editor is taken down.
    if (listEditor) listEditor->itemChanged(row);
}

void BorvQtDialog::renumberRows() {
    listEditor->fitMoveRange();
    updateMemoryMeter();
}

void BorvQtDialog::updateMemoryMeter() {
    const int count = list->count();
    const int percent = list->fillPercent();
    const auto meter = [this](int rows, int room, int used) {
        return tr("%1 / %2 messages (%3 %)").arg(rows).arg(room).arg(used);
    };
    txtMemory->setText(meter(count, list->room(), percent));
    // Where the column is narrow: the label before it already says these are messages.
    txtMemory->setShortText(tr("%1 / %2 (%3 %)").arg(count).arg(list->room()).arg(percent));
    txtMemory->setToolTip(tr("EEPROM %1 pleine à %2 %").arg(cmbEEprom->currentText()).arg(percent));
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

void BorvQtDialog::listSaved() {
    list->markSaved();
    recoveryTimer->stop();
    recovery->remove();
    showRecoveryProblem(QString());
}

// ---- The recovery copy

void BorvQtDialog::scheduleRecoveryCopy() {
    if (!recoveryTimer->isActive()) recoveryTimer->start();
}

void BorvQtDialog::writeRecoveryCopy() {
    recoveryTimer->stop();
    // An empty list has nothing to lose.
    if (!hasUnsavedChanges() || list->isEmpty()) {
        recovery->remove();
        showRecoveryProblem(QString());
        return;
    }
    const QString problem = recovery->write(rows(), currentEepromType());
    showRecoveryProblem(problem);
    // Tried again until it works, so that the warning goes as soon as the list is safe again.
    if (!problem.isEmpty()) recoveryTimer->start();
}

void BorvQtDialog::showRecoveryProblem(const QString& problem) {
    if (!recoveryWarning) return;
    recoveryWarning->setText(problem.isEmpty() ? QString()
                                               : tr("Copie de secours impossible : %1").arg(problem));
    recoveryWarning->setVisible(!problem.isEmpty());
}

void BorvQtDialog::keepRecoveryCopy() {
    if (!hasUnsavedChanges() || list->isEmpty()) return;
    writeRecoveryCopy();
    recoveryCopyKept = true;
}

// ---- The focus during a transfer

void BorvQtDialog::keepFocusThroughTransfer(QWidget* old, QWidget* now) {
    if (!transferInProgress() && !signBusy()) return;
    if (!old || old->isEnabled() || !isAncestorOf(old)) return;
    if (!focusBeforeTransfer) focusBeforeTransfer = old;
    if (now) now->clearFocus();
}

void BorvQtDialog::giveFocusBack() {
    if (!focusBeforeTransfer || transferInProgress() || signBusy()) return;
    QWidget* back = focusBeforeTransfer;
    if (!back->isEnabled()) return; // until the commands are enabled again
    focusBeforeTransfer = nullptr;
    // Unless the user put it somewhere else meanwhile.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !window()->isAncestorOf(focus)) back->setFocus(Qt::OtherFocusReason);
}

// ---- The list as the files, the printout and the animation export take it

void BorvQtDialog::Accent2Pic(QString& text, unsigned char font) {
    borv::accent2Pic(text, font);
}

void BorvQtDialog::Pic2Accent(QString& text, unsigned char font) {
    borv::pic2Accent(text, font);
}

void BorvQtDialog::buildImage() {
    borv::buildImage(rows(), image);
}

void BorvQtDialog::parseImage(const borv::EepromImage& source) {
    // Read before the question: a save offered there rebuilds the buffer from the old rows.
    const borv::MessageRows messages = borv::parseImage(source);
    delAllClick();
    if (hasUnsavedChanges()) return;
    setRows(messages);
    renumberRows();
    cmbEEPROM(currentEepromType());
}

bool BorvQtDialog::mayDiscardList() {
    return listEditor->mayDiscard();
}

void BorvQtDialog::takeImage(const borv::EepromImage& source) {
    const borv::MessageRows messages = borv::parseImage(source);
    list->clear();
    setRows(messages);
    renumberRows();
    cmbEEPROM(currentEepromType());
}

bool BorvQtDialog::refuseOverfullList() {
    const QString refusal = playlist().overfullText();
    if (refusal.isEmpty()) return false;
    Dialogs::critical(this, refusal);
    return true;
}

bool BorvQtDialog::acceptCharacterChanges() {
    // Kept beside the window's own settings, in the program's settings folder.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("borvqt"),
                       QStringLiteral("window"));
    const QString askKey = QStringLiteral("askCharacterChanges");
    if (!settings.value(askKey, true).toBool()) return true;
    const borv::CharacterChanges changes = borv::characterChanges(rows());
    if (changes.isEmpty()) return true;
    QStringList lines;
    for (const borv::CharacterChange& change : changes)
        lines << tr("« %1 » devient « %2 »").arg(change.typed, change.stored);
    Dialogs::Box box;
    box.parent = this;
    box.caption = Dialogs::signCaption();
    box.icon = Dialogs::Icon::Warning;
    box.text = tr("Le Borvane et le fichier .bin ne gardent pas ces caractères tels que tapés :\n%1\n"
                  "Continuer ?")
                   .arg(lines.join(QLatin1Char('\n')));
    box.buttons = {tr("Continuer"), tr("Ne plus demander"), tr("Annuler")};
    box.defaultButton = 0;
    box.escapeButton = 2;
    switch (Dialogs::current().message(box)) {
    case 0:
        return true;
    case 1:
        settings.setValue(askKey, false);
        settings.sync();
        return true;
    default:
        return false;
    }
}

borv::PreviewMessage BorvQtDialog::editedMessage() {
    // What textChanged() hands the simulator, with the passes the list would keep.
    borv::PreviewMessage message;
    message.text = editedSignCodes();
    message.mode = currentModeLetter();
    message.speed = std::uint8_t(spinSpeed->value());
    message.passes = std::uint8_t(spinPassages->value());
    message.duration = std::uint8_t(spinDuree->value());
    message.font = std::uint8_t(cmbFont->currentIndex());
    return message;
}

// ---- Files, printout and animation export: the file controller's

void BorvQtDialog::loadBinClick() {
    const ListEdit edit(this, tr("Charger BIN"));
    files->loadBin();
    renumberRows();
}

void BorvQtDialog::loadBinFile(const QString& name) {
    const ListEdit edit(this, tr("Charger BIN"));
    files->loadBin(name);
    renumberRows();
}

void BorvQtDialog::saveBinClick() {
    files->saveBin();
}

bool BorvQtDialog::fileExists(QFile& file, const QString& name) {
    Q_UNUSED(file);
    return files->refuseToReplace(tr("Enregister Binaire sous"), name);
}

void BorvQtDialog::importTextClick() {
    const ListEdit edit(this, tr("Importer un script (texte)"));
    files->importText();
    renumberRows();
}

void BorvQtDialog::exportTextClick() {
    files->exportText();
}

void BorvQtDialog::exportAnimationClick() {
    files->exportAnimation();
}

bool BorvQtDialog::animationExportRunning() const {
    return files && files->animationExportRunning();
}

void BorvQtDialog::cancelAnimationExport() {
    files->cancelAnimationExport();
}

QPrinter* BorvQtDialog::createPrinter() {
    return FileController::createPrinter();
}

void BorvQtDialog::printClick() {
    files->print();
}
