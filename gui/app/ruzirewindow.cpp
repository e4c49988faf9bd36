#include "gui/app/ruzirewindow.h"

#include "borv/version.h"
#include "gui/app/helplcd.h"
#include "gui/app/scriptpreviewactions.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/signpanel.h"
#include "gui/widgets/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWhatsThis>

namespace {

// The two literals are joined at compile time, so BORV_VERSION_TEXT must be a macro for a string
// literal, not a variable.
const char* const kVersion = "v" BORV_VERSION_TEXT;

// Reads from the resources built into the program. A name that is not there gives an icon without
// a picture, not an error.
QIcon icon(const char* file) {
    return QIcon(QPixmap(QStringLiteral(":/icons/") + QLatin1String(file)));
}

// Qt 6 keeps only "Fusion" and "Windows" of the desktop styles; each theme takes the nearer one.
QStyle* createStyle(const char* preferred) {
    // The factory returns null for a style this Qt build does not offer, hence the second try with
    // Fusion.
    QStyle* style = QStyleFactory::create(QLatin1String(preferred));
    if (!style) style = QStyleFactory::create(QStringLiteral("Fusion"));
    return style;
}

// A new style starts from its own standard colours: no palette of an earlier theme carries over.
void setThemeStyle(const char* preferred) {
    // The style goes first, because the palette is then asked of the new style. QApplication takes
    // ownership of the style object. A theme with colours of its own must set them after this
    // call, or they are overwritten here.
    QApplication::setStyle(createStyle(preferred));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

// The one colour given to the constructor is the button colour, from which Qt derives the other
// roles. The loops then replace those that must fit the dark text background: white text on it,
// and for a selection the reverse, dark text on white.
QPalette cdePalette() {
    QPalette palette(QColor(75, 123, 130));
    const QColor base(55, 77, 78);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Highlight, Qt::white);
        palette.setColor(group, QPalette::HighlightedText, base);
    }
    // Disabled is left out here: it gets light grey below, so that disabled text can be told from
    // active text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::white);
        palette.setColor(group, QPalette::ButtonText, Qt::white);
    }
    const QColor lightGrey(192, 192, 192);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, lightGrey);
    palette.setColor(QPalette::Disabled, QPalette::Text, lightGrey);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, lightGrey);
    return palette;
}

QPalette greyPalette() {
    return QPalette(QColor(192, 192, 192));
}

} // namespace

// Platinum's grey bevelled look is nearest to Fusion.
void applyPlatinumStyle() {
    // Sets the style alone. Unlike stylePlatinum(), it touches neither the palette, nor the font,
    // nor the theme marks, so it needs no window.
    QApplication::setStyle(createStyle("Fusion"));
}

// Both values go in with a single arg() call, so a percent sign followed by a digit in the
// translated text is not taken for the place of the version. The text is looked up under the
// QObject context, not this class's.
QString RUZireWindow::caption() {
    return QStringLiteral("Borvane Didaduze - %1 - BorvQt %2")
        .arg(QObject::tr("éditeur de l'équipe BorvQt"), QLatin1String(kVersion));
}

QString RUZireWindow::titleFor(const QString& listFileName) {
    // The name alone, as desktop programs show it; the full path is in the status bar's messages.
    const QString name = listFileName.isEmpty() ? tr("Sans titre") : QFileInfo(listFileName).fileName();
    return QStringLiteral("%1[*] - %2").arg(name, caption());
}

RUZireWindow::RUZireWindow(QWidget* parent, const char* name, Qt::WindowFlags f) : QMainWindow(parent, f) {
    if (name) setObjectName(QString::fromLatin1(name));

    const QIcon appIcon = icon("app.xpm");
    setWindowIcon(appIcon);
    const QIcon newIcon = icon("new.xpm");
    const QIcon openIcon = icon("open.xpm");
    const QIcon saveIcon = icon("save.xpm");
    const QIcon printIcon = icon("print.xpm");
    const QIcon toSignIcon = icon("tosign.xpm");
    const QIcon fromSignIcon = icon("fromsign.xpm");
    const QIcon helpIcon = icon("help.xpm");
    const QIcon quitIcon = icon("quit.xpm");

    tabs = new QTabWidget(this);
    tabs->setObjectName("tabs");

    // Builds the form and reads the settings; the port opens on the sign session's worker meanwhile.
    editor = new BorvQtDialog(tabs);
    tabs->addTab(editor, appIcon, tr("Borvane"));

    clipboardView = new QTextEdit(tabs);
    clipboardView->setObjectName("clipboard view");
    clipboardView->setReadOnly(true);
    clipboardView->setFont(QFont(QStringLiteral("Courier New"), 8, QFont::Normal, false));
    tabs->addTab(clipboardView, tr("Clipboard text"));

    helpPage = new HelpLCD(tabs, "Aide");
    tabs->addTab(helpPage, helpIcon, tr("Aide"));

    fileTools = new QToolBar(tr("File Operations"), this);
    fileTools->setObjectName("file operations");
    fileTools->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, fileTools);

    auto toolButton = [this](const QIcon& pic, const QString& label, const char* objectName, auto slot,
                             const QString& whatsThis) {
        auto* action = new QAction(pic, label, this);
        if (objectName) action->setObjectName(QString::fromLatin1(objectName));
        action->setToolTip(label);
        if (!whatsThis.isEmpty()) action->setWhatsThis(whatsThis);
        connect(action, &QAction::triggered, this, slot);
        fileTools->addAction(action);
        if (objectName) fileTools->widgetForAction(action)->setObjectName(QString::fromLatin1(objectName));
        return action;
    };
    QList<QAction*> listLoaders; // what replaces the list: not while a transfer runs
    // The sign's transfers are the editor's own actions, shared with its buttons, which the panel
    // enables and disables; here they get the look of the menu and the tool bar.
    QAction* const uploadItem = editor->sign()->uploadAction();
    QAction* const downloadItem = editor->sign()->downloadAction();
    uploadItem->setIcon(toSignIcon);
    uploadItem->setText(tr("&Transférer vers EEPROM"));
    uploadItem->setToolTip(tr("Transférer vers EEPROM"));
    uploadItem->setWhatsThis(
        tr("Cliquez sur ce bouton pour charger le Script en cours d'édition dans le Borvane Didaduze."));
    uploadItem->setShortcut(QKeySequence(Qt::Key_F10));
    downloadItem->setIcon(fromSignIcon);
    downloadItem->setText(tr("&Charger EEPROM"));
    downloadItem->setToolTip(tr("Charger EEPROM"));
    downloadItem->setWhatsThis(
        tr("Cliquez sur ce bouton pour transférer le Script du Borvane Didaduze vers le PC "
           "pour l'éditer."));
    downloadItem->setShortcut(QKeySequence(Qt::Key_F9));
    for (QAction* item : {uploadItem, downloadItem})
        connect(item, &QAction::triggered, this, [this] { tabs->setCurrentIndex(0); });
    listLoaders << toolButton(
        newIcon, tr("Nouveau"), nullptr, &RUZireWindow::menuNew,
        tr("Cliquez sur ce bouton pour Vider la liste d'item.<br><br>Vous pouvez aussi selectionner la "
           "commande <b>Nouveau</b> du menu fichier."));
    listLoaders << toolButton(
        openIcon, tr("Charger fichier binaire"), "open bin", &RUZireWindow::menuOpen,
        tr("Cliquez sur ce bouton pour ouvrir un fichier binaire.<br><br>Vous pouvez aussi selectionner "
           "la commande <b>Charger .bin</b> du menu fichier."));
    toolButton(
        saveIcon, tr("Sauvegarder fichier binaire"), "save bin", &RUZireWindow::menuSave,
        tr("Cliquez sur ce bouton pour sauvegarder la liste dans un fichier binaire. Une boîte de "
           "dialogue vous demandera le nom du fichier.<br><br>Vous pouvez aussi selectionner la commande "
           "<b>Sauvegarder .bin</b> du menu fichier."));
    fileTools->addSeparator();
    toolButton(
        printIcon, tr("Imprimer le Script"), "print file", &RUZireWindow::menuPrint,
        tr("Cliquez sur ce bouton pour imprimer le Script en cours d'édition.<br><br>Vous pouvez aussi "
           "selectionner la commande <b>Imprimer script</b> du menu fichier."));
    fileTools->addSeparator();
    fileTools->addAction(uploadItem);
    fileTools->addAction(downloadItem);
    fileTools->addSeparator();
    fileTools->addAction(QWhatsThis::createAction(this));
    toolButton(helpIcon, tr("Aide"), "help", &RUZireWindow::menuHelp, QString());
    fileTools->addSeparator();
    toolButton(quitIcon, tr("Quitter"), nullptr, &QWidget::close, QString());
    fileTools->addSeparator();

    simulatorLabel = new QLabel(fileTools);
    simulatorLabel->setObjectName("simulator");
    simulatorLabel->setFixedSize(384, 32);
    fileTools->addWidget(simulatorLabel);
    editor->setSimulatorLabel(simulatorLabel);

    setCentralWidget(tabs);

    fileMenu = new QMenu(tr("&Fichier"), this);
    listLoaders << fileMenu->addAction(newIcon, tr("&Nouveau"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                                       &RUZireWindow::menuNew);
    listLoaders << fileMenu->addAction(openIcon, tr("&Charger BIN"), QKeySequence(Qt::CTRL | Qt::Key_O),
                                       editor, &BorvQtDialog::loadBinClick);
    fileMenu->addAction(saveIcon, tr("&Sauvegarder BIN"), QKeySequence(Qt::CTRL | Qt::Key_S), editor,
                        &BorvQtDialog::saveBinClick);
    // The same playlist as a text file, to read, edit or keep elsewhere.
    listLoaders << fileMenu->addAction(tr("&Importer un script (texte)…"), editor,
                                       &BorvQtDialog::importTextClick);
    listLoaders.last()->setObjectName("import text");
    fileMenu->addAction(tr("&Exporter le script (texte)…"), editor, &BorvQtDialog::exportTextClick)
        ->setObjectName("export text");
    // What the sign plays, as a picture anyone can look at.
    QAction* exportAnimationItem =
        fileMenu->addAction(tr("Exporter l'&animation…"), editor, &BorvQtDialog::exportAnimationClick);
    exportAnimationItem->setObjectName("export animation");
    fileMenu->addSeparator();
    fileMenu->addAction(printIcon, tr("Im&primer Script"), QKeySequence(Qt::CTRL | Qt::Key_P), editor,
                        &BorvQtDialog::printClick);
    fileMenu->addSeparator();
    fileMenu->addAction(quitIcon, tr("&Quitter"), QKeySequence(Qt::ALT | Qt::Key_F4), this, &QWidget::close);

    // Undo and redo of the list. In a text field that has the focus, Ctrl+Z undoes the typing there, as in
    // any text field; the list's history takes the keys everywhere else.
    auto* editMenu = new QMenu(tr("Édi&tion"), this);
    editMenu->setObjectName("edit menu");
    QAction* undoItem = editor->undoStack()->createUndoAction(editMenu, tr("&Annuler"));
    undoItem->setObjectName("undo");
    undoItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    editMenu->addAction(undoItem);
    QAction* redoItem = editor->undoStack()->createRedoAction(editMenu, tr("&Rétablir"));
    redoItem->setObjectName("redo");
    redoItem->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    editMenu->addAction(redoItem);
    editMenu->addSeparator();
    QAction* duplicateItem = editMenu->addAction(tr("&Dupliquer"), QKeySequence(Qt::CTRL | Qt::Key_D), editor,
                                                 &BorvQtDialog::duplicateClick);
    duplicateItem->setObjectName("duplicate");

    signMenu = new QMenu(tr("&Borvane"), this);
    signMenu->addAction(downloadItem);
    signMenu->addAction(uploadItem);
    signMenu->addSeparator();
    verifyItem = signMenu->addAction(tr("&Vérifier après l'écriture"));
    verifyItem->setObjectName("verifyItem");
    verifyItem->setCheckable(true);
    verifyItem->setChecked(editor->verifiesAfterWrite());
    connect(verifyItem, &QAction::toggled, editor, &BorvQtDialog::setVerifyAfterWrite);
    addScriptPreviewActions(this);
    // Escape stops a transfer; the preview's own Escape waits until the transfer is over.
    auto* cancelItem = new QAction(tr("Annuler le transfert"), this);
    cancelItem->setObjectName("cancel transfer");
    cancelItem->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelItem->setEnabled(false);
    addAction(cancelItem);
    connect(cancelItem, &QAction::triggered, editor, &BorvQtDialog::cancelTransfer);
    // Escape stops an animation export before anything else: it was the last asked for.
    auto* cancelExport = new QAction(tr("Annuler l'exportation de l'animation"), this);
    cancelExport->setObjectName("cancel animation export");
    cancelExport->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelExport->setEnabled(false);
    addAction(cancelExport);
    connect(cancelExport, &QAction::triggered, editor, &BorvQtDialog::cancelAnimationExport);
    auto* endPreview = findChild<QAction*>("end script preview");
    const auto shareEscape = [this, cancelItem, cancelExport, endPreview] {
        const bool exporting = editor->animationExportRunning();
        const bool transfer = !exporting && editor->transferInProgress();
        cancelExport->setEnabled(exporting);
        cancelItem->setEnabled(transfer);
        if (endPreview) endPreview->setEnabled(!exporting && !transfer && editor->scriptPreviewPlaying());
    };
    connect(editor, &BorvQtDialog::transferRunningChanged, this, shareEscape);
    connect(editor, &BorvQtDialog::scriptPreviewChanged, this, shareEscape);
    connect(editor, &BorvQtDialog::animationExportRunningChanged, this, shareEscape);
    // One export at a time.
    connect(editor, &BorvQtDialog::animationExportRunningChanged, exportAnimationItem,
            [exportAnimationItem](bool running) { exportAnimationItem->setEnabled(!running); });
    connect(editor, &BorvQtDialog::transferRunningChanged, this,
            [this, listLoaders, undoItem, redoItem](bool running) {
                for (QAction* a : listLoaders)
                    a->setEnabled(!running);
                // The history's own state again afterwards: nothing changes it meanwhile.
                undoItem->setEnabled(!running && editor->undoStack()->canUndo());
                redoItem->setEnabled(!running && editor->undoStack()->canRedo());
                if (!running && quitAfterTransfer) {
                    quitAfterTransfer = false;
                    // Once the rest of the command has run too.
                    closeWhenIdle = true;
                }
            });
    connect(editor, &BorvQtDialog::signBusyChanged, this, [this](bool busy) {
        if (!busy && closeWhenIdle) {
            closeWhenIdle = false;
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    });

    themeMenu = new QMenu(tr("Th&ème"), this);
    auto themeItem = [this](const QString& text, auto slot) {
        QAction* item = themeMenu->addAction(text, this, slot);
        item->setCheckable(true);
        return item;
    };
    motifItem = themeItem(tr("&Motif"), &RUZireWindow::styleMotif);
    motifPlusItem = themeItem(tr("Motif&+"), &RUZireWindow::styleMotifPlus);
    cdeItem = themeItem(tr("&CDE"), &RUZireWindow::styleCDE);
    platinumItem = themeItem(tr("&Platinum"), &RUZireWindow::stylePlatinum);
    windowsItem = themeItem(tr("&Windows"), &RUZireWindow::styleWindows);

    helpMenu = new QMenu(tr("&Aide"), this);
    helpMenu->addAction(helpIcon, tr("A&ide"), QKeySequence(Qt::Key_F1), this, &RUZireWindow::menuHelp);
    helpMenu->addSeparator();
    helpMenu->addAction(appIcon, tr("&A propos de Borvane Didaduze ..."), this, &RUZireWindow::menuAboutMe);

    appFont = QApplication::font();

    menu = menuBar();
    menu->addMenu(fileMenu);
    menu->addMenu(editMenu);
    menu->addMenu(signMenu);
    menu->addMenu(themeMenu);
    menu->addMenu(helpMenu);

    checkTheme(platinumItem);

    statusBar()->showMessage(
        tr("BorvQt %1 : éditeur et chargeur de messages du Borvane Didaduze").arg(QLatin1String(kVersion)));
    editor->setStatusBar(statusBar());

    showListInTitle();
    connect(editor, &BorvQtDialog::listFileNameChanged, this, &RUZireWindow::showListInTitle);
    connect(&editor->playlist(), &borv::PlaylistModel::modifiedChanged, this, &QWidget::setWindowModified);

    clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &RUZireWindow::clipboardChanged);

    fitToScreen();
}

RUZireWindow::~RUZireWindow() = default;

void RUZireWindow::showListInTitle() {
    setWindowTitle(titleFor(editor->listFileName()));
    setWindowModified(editor->hasUnsavedChanges());
}

QSize RUZireWindow::frameExtent() const {
    const QSize known = frameGeometry().size() - size();
    if (!known.isEmpty()) return known;
    // Before the window manager has framed the window: a title bar and thin borders.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return QSize(2 * border, 2 * border + style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

void RUZireWindow::fitToScreen() {
    const QScreen* where = screen();
    if (!where) return;
    fittedFrame = frameGeometry().size() - size();
    const QSize room = where->availableGeometry().size() - frameExtent();
    // What the window needs around the form: the menus, the tool bar, the tabs, the status bar.
    editor->layout()->invalidate();
    const QSize tabsAround = tabs->minimumSizeHint() - editor->minimumSizeHint();
    const QSize around(tabsAround.width(), tabsAround.height() + menuBar()->sizeHint().height() +
                                               fileTools->sizeHint().height() +
                                               statusBar()->sizeHint().height());
    editor->fitFormWithin(room - around);
    // Never so narrow that the simulator, the tool bar's last item, goes behind its "»", unless the
    // screen itself is narrower.
    setMinimumWidth(qMin(fileTools->sizeHint().width(), room.width()));
}

void RUZireWindow::placeAtFirstStart() {
    fitToScreen();
    // Never below the least the layout will ask for: a window that grows once it exists is placed
    // again by its inside on X11, and its title bar goes above the screen.
    if (layout()) layout()->activate();
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 780, 540);
    resize(QSize(780, 540).boundedTo(room.size() - frameExtent()).expandedTo(minimumSize()));
    // Before the window exists a move places its frame, title bar included.
    move(room.topLeft());
}

void RUZireWindow::quitUnattended() {
    unattendedQuit = true;
    // A question or a file dialog left open would keep the program running behind it: each is
    // given up as its Escape gives it up.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this && modalsGivenUp < 10) {
        ++modalsGivenUp;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QMetaObject::invokeMethod(this, &RUZireWindow::quitUnattended, Qt::QueuedConnection);
        return;
    }
    close();
}

// Like the slots after it, brings the editor's tab forward before starting the command, so that
// its effect and any question are seen in context.
void RUZireWindow::menuUpLoadEE() {
    tabs->setCurrentIndex(0);
    editor->upLoadEEclick();
}

void RUZireWindow::menuLoadEE() {
    tabs->setCurrentIndex(0);
    editor->loadEEclick();
}

void RUZireWindow::menuNew() {
    tabs->setCurrentIndex(0);
    editor->delAllClick();
}

void RUZireWindow::menuOpen() {
    tabs->setCurrentIndex(0);
    editor->loadBinClick();
}

void RUZireWindow::menuSave() {
    tabs->setCurrentIndex(0);
    editor->saveBinClick();
}

void RUZireWindow::menuPrint() {
    tabs->setCurrentIndex(0);
    editor->printClick();
}

void RUZireWindow::menuHelp() {
    tabs->setCurrentIndex(2);
}

void RUZireWindow::menuAboutMe() {
    Dialogs::current().about(
        this, tr("A propos de Borvane Didaduze %1").arg(QLatin1String(kVersion)),
        tr("BorvQt %1\n\nÉditeur et chargeur de messages pour l'enseigne à LED Borvane Didaduze.\n\n"
           "Écrit par l'équipe BorvQt.\n"
           "Logiciel libre, sous licence GNU GPL version 3 ou ultérieure.\n"
           "Questions et remarques : voir le fichier README fourni avec le programme.")
            .arg(QLatin1String(kVersion)));
}

void RUZireWindow::clipboardChanged() {
    const QString text = clipboard->text();
    // A clipboard without text, such as one holding a picture, gives a null string; the text shown
    // earlier then stays.
    if (!text.isNull()) clipboardView->setText(text);
}

// Menus and tool buttons send an empty status tip as the pointer leaves them; that must not wipe
// a text the editor left standing (the result of the search for the sign), only a tip shown here.
bool RUZireWindow::event(QEvent* event) {
    // A new screen, or the frame's size known at last: the room for the window changed.
    if (event->type() == QEvent::ScreenChangeInternal ||
        ((event->type() == QEvent::Move || event->type() == QEvent::Resize ||
          event->type() == QEvent::Show) &&
         frameGeometry().size() - size() != fittedFrame))
        fitToScreen();
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty() && (shownTip.isEmpty() || statusBar()->currentMessage() != shownTip)) return true;
        shownTip = tip;
    }
    return QMainWindow::event(event);
}

void RUZireWindow::closeEvent(QCloseEvent* event) {
    if (unattendedQuit) {
        // Nobody is there to answer: a transfer ends at its next block, an unsaved list stays in
        // its recovery copy for the next start, and the window's place and settings are kept.
        if (editor->transferInProgress() || quitAfterTransfer || closeWhenIdle) {
            event->ignore();
            if (!quitAfterTransfer && !closeWhenIdle) {
                quitAfterTransfer = true;
                editor->cancelTransfer();
            }
            return;
        }
        editor->keepRecoveryCopy();
        saveWindowState();
        event->accept();
        return;
    }
    if (editor->transferInProgress() || quitAfterTransfer || closeWhenIdle) {
        event->ignore();
        if (quitAfterTransfer || closeWhenIdle) return; // already asked: the transfer is ending
        const int answer =
            Dialogs::warn(this, tr("Un transfert avec le Borvane est en cours.\nL'annuler et quitter ?"),
                          {tr("Annuler le transfert et quitter"), tr("Continuer le transfert")}, 1, 1);
        if (answer != 0 || !editor->transferInProgress()) return;
        // The block in flight ends first: the port is never left mid-frame.
        quitAfterTransfer = true;
        editor->cancelTransfer();
        return;
    }
    if (!editor->settlePendingEdit()) {
        event->ignore();
        return;
    }
    if (!editor->hasUnsavedChanges()) {
        saveWindowState();
        event->accept();
        return;
    }
    switch (
        Dialogs::askToSave(this, tr("Le script d'animation n'a pas été sauvé !"), tr("Quitter quand même"))) {
    case 0:
        editor->saveBinClick();
        if (editor->hasUnsavedChanges()) {
            event->ignore();
        } else {
            saveWindowState();
            event->accept();
        }
        break;
    case 2:
        saveWindowState();
        event->accept();
        break;
    default:
        event->ignore();
        break;
    }
}

namespace {

// A user-level INI file named "window", in a "borvqt" folder. QSettings cannot be copied, so the
// object has to be built in the return statement itself, as here; a named local variable would not
// compile.
QSettings windowSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("borvqt"),
                     QStringLiteral("window"));
}

} // namespace

// These names go into the settings file and must match those compared in restoreWindowState().
// Platinum is the fallback when no other item is checked.
QString RUZireWindow::themeName() const {
    if (windowsItem->isChecked()) return QStringLiteral("windows");
    if (cdeItem->isChecked()) return QStringLiteral("cde");
    if (motifItem->isChecked()) return QStringLiteral("motif");
    if (motifPlusItem->isChecked()) return QStringLiteral("motif+");
    return QStringLiteral("platinum");
}

// A missing or unknown theme name, and "platinum" too, changes nothing, so the style already in
// place stays. The result concerns the geometry alone: it is false when none has been saved yet,
// even if a theme was applied.
bool RUZireWindow::restoreWindowState() {
    const QSettings settings = windowSettings();
    const QString theme = settings.value(QStringLiteral("theme")).toString();
    if (theme == QLatin1String("windows"))
        styleWindows();
    else if (theme == QLatin1String("cde"))
        styleCDE();
    else if (theme == QLatin1String("motif"))
        styleMotif();
    else if (theme == QLatin1String("motif+"))
        styleMotifPlus();
    return restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
}

void RUZireWindow::saveWindowState() {
    QSettings settings = windowSettings();
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("theme"), themeName());
    // Writes the file now instead of leaving it to a later moment while the program is shutting
    // down.
    settings.sync();
}

// Keeps exactly one theme marked. A new theme has to be added to this list, to themeName() and to
// restoreWindowState(), or its mark stays on or its choice is not remembered.
void RUZireWindow::checkTheme(QAction* item) {
    for (QAction* theme : {platinumItem, windowsItem, cdeItem, motifItem, motifPlusItem})
        theme->setChecked(false);
    item->setChecked(true);
}

void RUZireWindow::stylePlatinum() {
    setThemeStyle("Fusion");
    // Puts back the font that styleCDE() may have replaced; setThemeStyle() resets only the style
    // and palette.
    QApplication::setFont(appFont);
    checkTheme(platinumItem);
}

void RUZireWindow::styleWindows() {
    setThemeStyle("Windows");
    QApplication::setFont(appFont);
    checkTheme(windowsItem);
}

// CDE and the two Motif looks were bevelled styles of one family; Qt's "Windows" style is the
// nearest left. The highlight-colour options of those styles have no Qt 6 counterpart.
void RUZireWindow::styleCDE() {
    setThemeStyle("Windows");
    checkTheme(cdeItem);
    // Has to follow setThemeStyle(), which installs the style's standard palette. The font takes
    // its size from appFont, so only the typeface changes with the theme.
    QApplication::setPalette(cdePalette());
    QApplication::setFont(QFont(QStringLiteral("times"), appFont.pointSize(), QFont::Normal, false));
}

void RUZireWindow::styleMotif() {
    setThemeStyle("Windows");
    // The grey palette is all that sets this look apart from styleWindows().
    QApplication::setPalette(greyPalette());
    QApplication::setFont(appFont);
    checkTheme(motifItem);
}

// Gives the same look as styleMotif(); only the checked item differs, and with it the name that is
// saved.
void RUZireWindow::styleMotifPlus() {
    setThemeStyle("Windows");
    QApplication::setPalette(greyPalette());
    QApplication::setFont(appFont);
    checkTheme(motifPlusItem);
}
