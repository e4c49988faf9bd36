#pragma once
// The editor: the slots of the form, each delegating to one of its parts: the list editor
// (listeditor.h) over the core's playlist model, which the list view shows; the sign panel
// (signpanel.h), which owns the sign session; the files, the printout and the animation export
// (filecontroller.h). Here too: the preview (borvqtdialog_preview.cpp) and the recovery copy
// (borvqtdialog_recovery.cpp).

#include "core/display/playlistpreview.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/messagerow.h"
#include "core/playlist/playlistmodel.h"
#include "gui/editor/borvqtdialogbase.h"

#include <array>
#include <QPointer>

#include <memory>

class FileController;
class QFile;
class QLabel;
class QPushButton;
class QPainter;
class QPrinter;
class QStatusBar;
class QTimer;
class ListEditor;
class QUndoStack;
class ScriptPreview;
class SignPanel;
class SimuBorvane;
namespace borv {
class RecoveryCopy;
}

class BorvQtDialog : public BorvQtDialogBase {
    Q_OBJECT
    friend class FileController;

public:
    explicit BorvQtDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags fl = {});
    ~BorvQtDialog() override;

    // Handed over by the main window once its status bar exists; looks for the sign.
    void setStatusBar(QStatusBar* bar);
    // Looks for the sign on the port with the clock command and reports in the status bar when
    // the answer comes.
    void detectSign();
    // A command runs on the sign (a transfer, a sign command, the search, the timer's reading, a
    // port's opening): what would conflict with it is disabled until it ends (not during the
    // start-up's opening, after which a command asked meanwhile runs).
    bool signBusy() const;
    // A transfer runs: "Annuler" (Escape) stops it.
    bool transferInProgress() const;
    // A read stops at once; a write after its block in flight, the sign showing the write failed.
    void cancelTransfer();
    void loadSettings();
    // False, with the reason in problem, when the settings file could not be written.
    bool saveSettings(QString* problem = nullptr);
    // The tool-bar label on which the simulator draws the sign.
    void setSimulatorLabel(QLabel* label);

    bool hasUnsavedChanges() const { return list->isModified(); }
    // The file the list was last read from or saved to; empty for a list in no file (a new one,
    // one read from the sign or restored).
    QString listFileName() const { return fileName; }

    // The playlist the list view shows and the editing operations change.
    borv::PlaylistModel& playlist() const { return *list; }
    // The current row when it is highlighted, -1 for none: what "OK / Update", "Effacer",
    // "Test Item" and the moves act on.
    int chosenRow() const;

    // The edit fields differ from the highlighted row they were loaded from.
    bool editPending() const;
    // Before an action that takes the rows as they are: asks whether an edit not applied is applied
    // ("Appliquer"), left as it is ("Ignorer") or the action given up ("Annuler", false).
    bool settlePendingEdit();

    // The form is a dialog only by descent: as a tab page, Escape must not hide it.
    void reject() override;

    // "Charger BIN" with the file named instead of asked for.
    void loadBinFile(const QString& name);

    // "Aperçu du script" (F5): the simulator plays the whole list, or stops playing it.
    void scriptPreviewClick();
    // Stops playing the list; the simulator shows the edited message again (Escape).
    void stopScriptPreview();
    bool scriptPreviewPlaying() const;
    // The row the simulator plays, -1 when it shows the edited message.
    int scriptPreviewRow() const;

    // The list's rows as values, first to last.
    borv::MessageRows rows() const;
    // Into the emptied list: rows counted for an EEPROM type, which becomes the chosen one.
    void replaceRows(const borv::MessageRows& rows, int eepromType);
    // Replaces the rows with the messages of an image, after the clearing question.
    void parseImage(const borv::EepromImage& source);
    // The clearing question of "Effacer Tout" when the list has unsaved changes, asked before a
    // file replaces the list: false when the user gave up. The list is left as it is either way.
    bool mayDiscardList();
    // The rows of an image in place of the list's, with no question: a file read whole.
    void takeImage(const borv::EepromImage& source);
    // After a successful save: this list is the saved one, and needs no recovery copy.
    void listSaved();
    // True, after saying why, when the list holds more rows than the current EEPROM type: such a
    // list may be neither saved nor written to the sign.
    bool refuseOverfullList();
    // Before the rows go to an image file or the sign in codes that do not give every character
    // back as typed: one question naming which become what, unless the user asked not to be asked
    // again. False when the user gave up.
    bool acceptCharacterChanges();
    int currentEepromType() const;
    // The message of the edit fields as the simulator plays it.
    borv::PreviewMessage editedMessage();

    // The printer the editor keeps for the run, as it starts.
    static QPrinter* createPrinter();

    // An animation export runs on its worker: Escape stops it (cancelAnimationExport).
    bool animationExportRunning() const;
    // Stops the running animation export; nothing is written, and the status bar says so.
    void cancelAnimationExport();

    // The list's history: every change of the list, undone and redone from the Édition menu.
    QUndoStack* undoStack() const;
    // At start: offers to restore the copy of a list left by a session that did not end normally.
    void offerRecoveryCopy();
    // The program ends with nobody to answer its questions: the list, if unsaved, is written to its
    // recovery copy now and the copy stays there after the editor, for the next start to offer.
    void keepRecoveryCopy();
    // The recovery copy follows a change of the list this late, so that a burst of changes is
    // written once.
    static constexpr int kRecoveryDelay = 2000; // ms

    // Whether a write into the sign is read back and compared ("Vérifier après l'écriture").
    bool verifiesAfterWrite() const; // off until asked
    // The sign's side: the session, the link settings and the sign commands' actions.
    SignPanel* sign() const { return signPanel; }

public slots:
    void setVerifyAfterWrite(bool on);
    void loadBinClick() override;
    void saveBinClick() override;
    virtual bool fileExists(QFile& file, const QString& name);
    // The playlist as a JSON text file, beside the binary image.
    virtual void importTextClick();
    virtual void exportTextClick();
    // "Exporter l'animation…": the edited message, the highlighted row or the whole list as a GIF.
    virtual void exportAnimationClick();
    void printClick() override;
    void modeActivated(int index) override;
    void comActivated(int index) override;
    void cmbCOMactivated(int index) override;
    void cmbEEPROM(int index) override;
    void upLoadEEclick() override;
    void loadEEclick() override;
    void infoClick() override;
    virtual void updateCaption();
    void clockClick() override;
    void testClick() override;
    void restartScrClick() override;
    void addClick() override;
    virtual void Accent2Pic(QString& text, unsigned char font);
    virtual void Pic2Accent(QString& text, unsigned char font);
    void okClick() override;
    virtual void setItemModeToCombo(char mode);
    void cmbFontActivated(int index) override;
    void textChanged() override;
    void itemChanged(int row) override;
    void upClick() override;
    void downClick() override;
    void moveClick() override;
    void deleteClick() override;
    // "Dupliquer": a copy of the highlighted row below it, one change of the history.
    virtual void duplicateClick();
    void delAllClick() override;

signals:
    void scriptPreviewChanged(bool playing);
    void signBusyChanged(bool busy);
    void transferRunningChanged(bool running);
    void animationExportRunningChanged(bool running);
    void listFileNameChanged(const QString& name);

protected:
    friend class SignPanel;

    // Makes the list operations done while it lives one change of the history, under the name of
    // the outermost one ("Déplacer" of its steps, "Charger BIN" of the clearing before it).
    class ListEdit : public borv::PlaylistModel::Edit {
    public:
        ListEdit(BorvQtDialog* editor, const QString& name) : Edit(editor->playlist(), name) {}
    };

    void setListFileName(const QString& name);

    void scheduleRecoveryCopy();
    void writeRecoveryCopy();
    // The status bar's warning while the copy cannot be written; empty: the list is safe.
    void showRecoveryProblem(const QString& problem);
    // A row dragged to a new place moves as "Déplacer" moves it.
    void rowDropped(int from, int to);

    // The image buffer from the rows.
    void buildImage();

    // The spin box of "Déplacer" and the memory meter after the rows; the rows are always numbered.
    void renumberRows();
    // These rows after the list's, as a load puts them.
    void setRows(const borv::MessageRows& rows);
    // The text of lineText without its line breaks.
    QString editedText() const;
    // That text in sign codes for the current font, or "Erreur Texte Vide" when nothing is left.
    QByteArray editedSignCodes();
    // Ends the playing of the list, if it plays; true when it did.
    bool endScriptPreview();
    // The letter of cmbMode's current entry, 0 for none.
    char currentModeLetter() const;
    // True, after saying so, when the list holds as many rows as the EEPROM type can: no row is added.
    bool refuseFullList();
    // The list's editing, off while a transfer runs.
    void setListEditingEnabled(bool on);
    void showStatus(const QString& text, int ms);

    // Under the typed text, what the sign will not show of it, with the reason in the tool tip and
    // the status bar.
    void markUnshownCharacters(const QString& typed, int font);
    // The warning under the count when a standing message is wider than the display.
    void showWidthWarning(const QByteArray& codes, int font);
    void updateMemoryMeter();
    // A paste was shortened to the text limit.
    void pasteShortened(int leftOut);

    borv::PlaylistModel* list = nullptr; // a child
    ListEditor* listEditor = nullptr;

    QString unshownStatus; // the status text last shown for characters the sign does not show
    QString textToolTip;   // the text field's own tool tip

    // The recovery copy.
    QTimer* recoveryTimer = nullptr;
    std::unique_ptr<borv::RecoveryCopy> recovery;
    QLabel* recoveryWarning = nullptr; // in the status bar while the list has no recovery copy
    bool recoveryCopyKept = false; // left for the next start, not removed at the end

    // The widget that had the focus when a transfer disabled it, given the focus back at its end.
    QPointer<QWidget> focusBeforeTransfer;
    void keepFocusThroughTransfer(QWidget* old, QWidget* now);
    void giveFocusBack();

    // The link to the sign.
    QTimer* tempTimer = nullptr; // temperature every 25 s, the clock every 30th time
    int tickCount = 0;
    SignPanel* signPanel = nullptr; // a child; owns the sign session and its port

    QString fileName; // see listFileName()

    borv::EepromImage image{};
    QStatusBar* statusBar = nullptr;
    QLabel* simulatorLabel = nullptr;
    SimuBorvane* simulator = nullptr;       // owned; it has no parent
    ScriptPreview* scriptPreview = nullptr; // a child, made at the first F5
    FileController* files = nullptr;        // a child: the files, the printer and the animation export
};
