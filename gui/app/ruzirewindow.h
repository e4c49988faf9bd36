#pragma once
// The main window: the editor, clipboard and help pages, the menus, the tool bar that ends with
// the simulator's display, the status bar, the quit confirmation and the themes.

#include <QFont>
#include <QMainWindow>

class BorvQtDialog;
class HelpLCD;
class QAction;
class QClipboard;
class QLabel;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTextEdit;
class QToolBar;

class RUZireWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RUZireWindow(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~RUZireWindow() override;

    static QString caption(); // "Borvane Didaduze - ... - BorvQt v" + the shown version
    // The window's title: the list's file name (or "Sans titre"), its modified mark, the caption.
    static QString titleFor(const QString& listFileName);

    // The place, size and theme the window had when it was last closed, from the program's own
    // settings folder (borvQt.ini is read by older programs and stays as they know it). False at
    // the first start, when nothing is kept yet.
    bool restoreWindowState();
    void saveWindowState();
    // The first start's size, 780 x 540 or what the screen leaves, with the frame at the corner of
    // the screen's free area.
    void placeAtFirstStart();
    // The form scrolls where the screen is too small for it: the window never needs more than the
    // screen's free area.
    void fitToScreen();

    BorvQtDialog* editor;
    QTabWidget* tabs;
    HelpLCD* helpPage;
    QToolBar* fileTools;
    QMenu* fileMenu;
    QMenu* helpMenu;
    QMenu* themeMenu;
    QMenu* signMenu;
    QMenuBar* menu;
    QAction* motifItem;
    QAction* motifPlusItem;
    QAction* cdeItem;
    QAction* platinumItem;
    QAction* windowsItem;
    QAction* verifyItem; // the editor reads every write back when checked
    QFont appFont;
    QClipboard* clipboard;
    QLabel* simulatorLabel;
    QTextEdit* clipboardView;

public slots:
    // The quit of a session that ends or of a signal: no question, the unsaved list kept in its
    // recovery copy, the settings and the window's place written.
    void quitUnattended();
    void menuUpLoadEE();
    void menuLoadEE();
    void menuNew();
    void menuOpen();
    void menuSave();
    void menuPrint();
    void menuHelp();
    void menuAboutMe();
    void clipboardChanged();
    void stylePlatinum();
    void styleWindows();
    void styleCDE();
    void styleMotif();
    void styleMotifPlus();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showListInTitle();
    void checkTheme(QAction* item);
    QString themeName() const;

    // The frame's size around the window, or a likely one while the window manager has not said.
    QSize frameExtent() const;

    QSize fittedFrame{-1, -1}; // the frame's size at the last fitToScreen()
    bool unattendedQuit = false;
    int modalsGivenUp = 0;          // by the unattended quit, a few at most
    QString shownTip;               // the last status tip put in the status bar
    bool quitAfterTransfer = false; // the user chose to cancel the transfer and quit
    bool closeWhenIdle = false;     // the transfer ended: close once the sign is left alone
};

// The application style that stands in for each of the program's themes.
void applyPlatinumStyle();
