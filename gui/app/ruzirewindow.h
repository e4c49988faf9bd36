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

    QString shownTip; // the last status tip put in the status bar
    bool quitAfterTransfer = false; // the user chose to cancel the transfer and quit
    bool closeWhenIdle = false;     // the transfer ended: close once the sign is left alone
};

// The application style that stands in for each of the program's themes.
void applyPlatinumStyle();
