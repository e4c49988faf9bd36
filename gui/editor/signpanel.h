#pragma once
// The editor's side of the sign: the "Communications" group, the link settings, the search for the
// sign, the sign commands and the EEPROM transfers. It owns the sign session (which owns the port)
// and one action per sign command, shared by the group's button and the main window's menu item
// and tool button, all enabled from one place. The commands run on the session's worker; their
// results come back here as the session's signals and ends.

#include "core/sign/settingsfile.h"
#include "core/sign/signsession.h"
#include "core/sign/signtransfer.h"

#include <memory>
#include <QList>
#include <QObject>

class BorvQtDialog;
class QAction;
class QLabel;
class QPushButton;
class QStatusBar;

class SignPanel : public QObject {
    Q_OBJECT
public:
    explicit SignPanel(BorvQtDialog* editor);
    ~SignPanel() override;

    // The sign commands. The main window gives the first two their texts, icons and shortcuts for
    // its menu and tool bar.
    QAction* uploadAction() const { return upload; }
    QAction* downloadAction() const { return download; }
    QAction* infoAction() const { return info; }
    QAction* clockAction() const { return clock; }
    QAction* testAction() const { return test; }
    QAction* restartAction() const { return restart; }

    // A command runs or waits, or the port is being opened.
    bool busy() const { return session->busy() || openPending; }
    bool transferRunning() const { return transferShown; }
    void cancelTransfer();

    // The settings file: the port, the EEPROM type, the check after writing.
    void loadSettings();
    bool saveSettings(QString* problem);
    void storeSettings();
    bool verifiesAfterWrite() const { return linkSettings.verify.value_or(false); }
    void setVerifyAfterWrite(bool on);

    // At the editor's construction: the port of the settings opens on the worker, then the sign's
    // start-up frame goes. A failure's box comes once the event loop runs (the window shown).
    void openAtStart();
    void detectSign();

    // The bodies of the editor's slots of the same names.
    void cmbCOMactivated(int index);
    void cmbEEPROM();
    void upLoadEEclick();
    void loadEEclick();
    void infoClick();
    void updateCaption();
    void clockClick();
    void testClick();
    void restartScrClick();

    // The port opened: the device chosen, else "COM<n>"; and how the texts name it.
    QByteArray currentPortName() const;
    QString portLabel() const;
    // cmbCOM after its four COM entries: the serial devices plugged in now, the device in use if it
    // is not among them, then the entry to type any device or network name.
    void refreshPortList();

    // The status bar's label of the last transfer's result, kept until the next transfer.
    void setStatusBar(QStatusBar* bar);

signals:
    void busyChanged(bool busy);
    void transferRunningChanged(bool running);

private:
    // What is disabled while the sign is busy: every command and the link's choices.
    void setCommandsEnabled(bool on);
    QAction* command(const char* objectName, QPushButton* button, void (BorvQtDialog::*slot)());

    void portOpened(const borv::SignSession::Opening& opening);
    void showOpenError(const QString& reason, bool userChoice);
    void selectCurrentPort();
    void restartTempTimer();
    // On the worker: a transfer of this EEPROM type, its progress on the bar.
    borv::SignTransfer makeTransfer(borv::SignSession& s, int eepromType);
    struct TransferRun;
    // Shows a transfer starting and gives its run, holding the editor's image buffer.
    std::shared_ptr<TransferRun> beginTransfer();
    void readEnded(const TransferRun& run);
    void showTransferRunning(bool running);
    void showSearch(const borv::SignSession::Search& found);
    void showInfo(const borv::SignSession::Info& info, bool sayWhenSilent);
    QString clockText() const;
    void showClock(const QString& text, bool set);
    void sayNoAnswer();
    void showStatus(const QString& text, int ms);
    // The last transfer's result with its time; empty: none shown.
    void showResult(const QString& text);

    BorvQtDialog* editor;
    borv::SignSession* session; // a child
    QAction* upload;
    QAction* download;
    QAction* info;
    QAction* clock;
    QAction* test;
    QAction* restart;
    QPushButton* btnCancel;       // beside the progress bar while a transfer runs
    QLabel* lastResult = nullptr; // in the status bar

    int comPortNumber = 1;
    QByteArray portPath;             // a port chosen as a device or network name; empty: COM<comPortNumber>
    borv::LinkSettings linkSettings; // as read; written back with the current choices
    QString settingsUnreadable;      // why the settings file could not be read; it is then left alone
    QString settingsNote;            // what was refused in the settings file, until the status shows it
    bool transferShown = false;
    bool lineLost = false;        // the port hung up and has not been reopened since
    bool openingChosen = false;   // the opening under way is the user's choice, not the start-up's
    bool openPending = false;     // an opening is queued or running
    bool searchAfterOpen = false; // the search was asked while the start-up opening ran
};
