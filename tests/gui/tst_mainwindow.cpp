// The main window through its real widgets: tool bar, menus, pages, clipboard page, the quit
// confirmation and the theme check marks.
#include "borv/version.h"
#include "core/base/seams.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

QAction* menuItem(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (QString(a->text()).remove('&') == text) return a;
    return nullptr;
}

QToolButton* toolButton(QToolBar* bar, const QString& label) {
    for (QAction* a : bar->actions())
        if (QString(a->text()).remove('&') == label)
            return qobject_cast<QToolButton*>(bar->widgetForAction(a));
    return nullptr;
}

} // namespace

class MainWindowTest : public QObject, WindowTestBench {
    Q_OBJECT

    void makeUnsaved() {
        // The text becomes an unsaved change once the add button has put it in the script;
        // quitConfirmation later counts on exactly one list entry.
        window->editor->lineText->setPlainText("message");
        QTest::mouseClick(window->editor->btnAdd, Qt::LeftButton);
        QVERIFY(window->editor->hasUnsavedChanges());
    }

private slots:
    void initTestCase() { prepare(); }
    // Each test starts from the defaults; the transfers some commands run take no pauses.
    void init() { open(); }
    // Qt Test calls this after every data row, failed ones included, so it also runs when a quit
    // test has already closed the window.
    void cleanup() { close(); }

    void windowIsBuiltAsDescribed() {
        // The start-up gives the window this caption (tested with the start-up itself).
        const QString caption = RUZireWindow::caption();
        QVERIFY(caption.startsWith("Borvane Didaduze - "));
        QVERIFY(caption.endsWith(" - BorvQt v" BORV_VERSION_TEXT));
        QCOMPARE(caption.count(" - "), 2);

        QCOMPARE(window->tabs->count(), 3);
        QCOMPARE(window->tabs->tabText(0), QString("Borvane"));
        QCOMPARE(window->tabs->tabText(1), QString("Clipboard text"));
        QCOMPARE(window->tabs->tabText(2), QString("Aide"));
        QVERIFY(!window->tabs->tabIcon(0).isNull());
        QVERIFY(window->tabs->tabIcon(1).isNull());
        QVERIFY(!window->tabs->tabIcon(2).isNull());
        QCOMPARE(window->tabs->widget(2)->objectName(), QString("Aide"));
        QCOMPARE(window->tabs->currentIndex(), 0);
        QVERIFY(window->clipboardView->isReadOnly());
        QCOMPARE(window->clipboardView->font().family(), QString("Courier New"));
        QCOMPARE(window->clipboardView->font().pointSize(), 8);

        QToolBar* bar = window->findChild<QToolBar*>("file operations");
        QVERIFY(bar);
        QCOMPARE(bar->windowTitle(), QString("File Operations"));
        QStringList items;
        for (QAction* a : bar->actions())
            items << (a->isSeparator() ? "|" : QString(a->text()).remove('&'));
        QCOMPARE(items.mid(0, 7),
                 QStringList({"Nouveau", "Charger fichier binaire", "Sauvegarder fichier binaire", "|",
                              "Imprimer le Script", "|", "Transférer vers EEPROM"}));
        QCOMPARE(items.mid(8, 2), QStringList({"|", items[9]})); // the what's-this button
        QCOMPARE(items.mid(10), QStringList({"Aide", "|", "Quitter", "|", "Aperçu du script", QString()}));
        QCOMPARE(bar->widgetForAction(bar->actions().last()), window->simulatorLabel);
        for (const char* name : {"open bin", "save bin", "print file", "help"})
            QVERIFY2(bar->findChild<QToolButton*>(name), name);
        QVERIFY(toolButton(bar, "Nouveau")->defaultAction()->whatsThis().contains("<b>Nouveau</b>"));
        QCOMPARE(toolButton(bar, "Charger EEPROM")->toolTip(), QString("Charger EEPROM"));
        QVERIFY(toolButton(bar, "Quitter")->defaultAction()->whatsThis().isEmpty());

        QStringList titles;
        for (QAction* a : window->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"&Fichier", "Édi&tion", "&Borvane", "Th&ème", "&Aide"}));
        QCOMPARE(window->statusBar()->currentMessage(), QString("Borvane Détecté sur COM1"));
    }

    void iconSizes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::newRow("application") << "app.xpm" << QSize(32, 32);
        QTest::newRow("new") << "new.xpm" << QSize(12, 16);
        QTest::newRow("open") << "open.xpm" << QSize(16, 13);
        QTest::newRow("save") << "save.xpm" << QSize(14, 14);
        QTest::newRow("print") << "print.xpm" << QSize(16, 14);
        QTest::newRow("to sign") << "tosign.xpm" << QSize(16, 16);
        QTest::newRow("from sign") << "fromsign.xpm" << QSize(16, 16);
        QTest::newRow("help") << "help.xpm" << QSize(32, 32);
        QTest::newRow("quit") << "quit.xpm" << QSize(24, 24);
    }
    void iconSizes() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        // An icon that is missing from the resources loads as a null pixmap of size 0 x 0, so this
        // comparison also proves that the file is there.
        QCOMPARE(QPixmap(":/icons/" + file).size(), size);
    }

    void menuItemsAndAccelerators_data() {
        QTest::addColumn<int>("menuIndex");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("keys");
        QTest::newRow("new") << 0 << "Nouveau"
                             << "Ctrl+N";
        QTest::newRow("open") << 0 << "Charger BIN"
                              << "Ctrl+O";
        QTest::newRow("save") << 0 << "Sauvegarder BIN"
                              << "Ctrl+S";
        QTest::newRow("print") << 0 << "Imprimer Script"
                               << "Ctrl+P";
        QTest::newRow("quit") << 0 << "Quitter"
                              << "Alt+F4";
        QTest::newRow("read sign") << 2 << "Charger EEPROM"
                                   << "F9";
        QTest::newRow("write sign") << 2 << "Transférer vers EEPROM"
                                    << "F10";
        QTest::newRow("help") << 4 << "Aide"
                              << "F1";
        QTest::newRow("about") << 4 << "A propos de Borvane Didaduze ..."
                               << "";
    }
    void menuItemsAndAccelerators() {
        QFETCH(int, menuIndex);
        QFETCH(QString, item);
        QFETCH(QString, keys);
        QMenu* menu = window->menuBar()->actions().at(menuIndex)->menu();
        QAction* action = menuItem(menu, item);
        QVERIFY(action);
        QCOMPARE(action->shortcut().toString(), keys);
        QVERIFY(!action->icon().isNull());
    }

    // Commands through the window's slots bring the editor to the front; the three file items
    // that call the editor directly leave the page as it is.
    void commandsAndThePageShown_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("page");
        QTest::newRow("tool new") << "tool"
                                  << "Nouveau" << 0;
        QTest::newRow("tool open") << "tool"
                                   << "Charger fichier binaire" << 0;
        QTest::newRow("tool save") << "tool"
                                   << "Sauvegarder fichier binaire" << 0;
        QTest::newRow("tool print") << "tool"
                                    << "Imprimer le Script" << 0;
        QTest::newRow("tool to sign") << "tool"
                                      << "Transférer vers EEPROM" << 0;
        QTest::newRow("tool from sign") << "tool"
                                        << "Charger EEPROM" << 0;
        QTest::newRow("tool help") << "tool"
                                   << "Aide" << 2;
        QTest::newRow("Ctrl+N") << "key"
                                << "Ctrl+N" << 0;
        QTest::newRow("Ctrl+O") << "key"
                                << "Ctrl+O" << 1;
        QTest::newRow("Ctrl+S") << "key"
                                << "Ctrl+S" << 1;
        QTest::newRow("Ctrl+P") << "key"
                                << "Ctrl+P" << 1;
        QTest::newRow("F9") << "key"
                            << "F9" << 0;
        QTest::newRow("F10") << "key"
                             << "F10" << 0;
        QTest::newRow("F1") << "key"
                            << "F1" << 2;
    }
    void commandsAndThePageShown() {
        QFETCH(QString, how);
        QFETCH(QString, what);
        QFETCH(int, page);
        // Starting on the clipboard page tells the outcomes apart: 0 means the editor was brought
        // forward, 2 the help page, and 1 that the command left the page alone. The "Charger
        // fichier binaire" button thus ends on 0, but Ctrl+O on 1.
        window->tabs->setCurrentIndex(1);
        if (how == "tool") {
            QToolButton* button = toolButton(window->fileTools, what);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QTest::keySequence(window.get(), QKeySequence(what));
        }
        QCOMPARE(window->tabs->currentIndex(), page);
    }

    // Escape in a field of the editor page leaves the page where it is.
    void escapeKeepsTheEditorPage() {
        window->tabs->setCurrentIndex(0);
        window->editor->spinSpeed->setFocus();
        QTest::keyClick(window->editor->spinSpeed, Qt::Key_Escape);
        // Visibility is checked apart from the current page, because a page that hides itself can
        // still be the tab widget's current one.
        QVERIFY(window->editor->isVisible());
        QCOMPARE(window->tabs->currentWidget(), window->editor);
    }

    void quitConfirmation_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer"); // -1: Escape or the box closed
        QTest::addColumn<bool>("closed");
        for (const char* how : {"title bar", "tool button", "menu"}) {
            QTest::addRow("%s, saved", how) << how << 3 << true;
            QTest::addRow("%s, save cancelled", how) << how << 0 << false;
            QTest::addRow("%s, cancel", how) << how << 1 << false;
            QTest::addRow("%s, escape", how) << how << -1 << false;
            QTest::addRow("%s, quit anyway", how) << how << 2 << true;
        }
    }
    void quitConfirmation() {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        makeUnsaved();
        if (answer == 3) {
            // "Sauvegarder", and a file name given to the save dialog.
            answer = 0;
            dialogs->fileNames << workDir.filePath(QString("quit-%1").arg(how));
        }
        if (answer >= 0) dialogs->answers << answer;
        if (how == "title bar") window->close();
        if (how == "tool button") QTest::mouseClick(toolButton(window->fileTools, "Quitter"), Qt::LeftButton);
        if (how == "menu") menuItem(window->fileMenu, "Quitter")->trigger();

        QCOMPARE(dialogs->boxes.size(), 1);
        const Dialogs::Box& box = dialogs->boxes.first();
        QCOMPARE(box.caption, QString("Borvane Didaduze"));
        QCOMPARE(box.text, QString("Le script d'animation n'a pas été sauvé !"));
        QCOMPARE(box.buttons, QStringList({"Sauvegarder", "Annuler", "Quitter quand même"}));
        QCOMPARE(box.defaultButton, 0);
        QCOMPARE(box.escapeButton, 1);
        QCOMPARE(window->isVisible(), !closed);
        QCOMPARE(rowCount(window->editor->ListView), 1);
        const QString saved = workDir.filePath(QString("quit-%1.bin").arg(how));
        QCOMPARE(QFile::exists(saved), answer == 0 && closed);
        QFile::remove(saved);
    }

    void closingWithoutChangesAsksNothing() {
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void clipboardPageFollowsText() {
        QApplication::clipboard()->setText("Bonjour le presse-papiers");
        // The clipboard change may arrive through the event loop, so the comparison is retried
        // until it holds or times out.
        QTRY_COMPARE(window->clipboardView->toPlainText(), QString("Bonjour le presse-papiers"));

        // The clipboard takes ownership of this object in setMimeData(), so it must not be deleted
        // here.
        auto* picture = new QMimeData;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture->setImageData(image);
        QApplication::clipboard()->setMimeData(picture);
        // A fixed wait is needed because the text should not change: a retrying comparison would
        // succeed at once, before the picture could have had an effect.
        QTest::qWait(50);
        QCOMPARE(window->clipboardView->toPlainText(), QString("Bonjour le presse-papiers"));

        // Text that looks like HTML is shown formatted, so the plain text read back is "gras"
        // without its tags.
        QApplication::clipboard()->setText("<b>gras</b>");
        QTRY_COMPARE(window->clipboardView->toPlainText(), QString("gras"));
    }

    void exactlyOneThemeIsChecked() {
        const QList<QAction*> themes = window->themeMenu->actions();
        QStringList names;
        for (QAction* a : themes)
            names << a->text();
        QCOMPARE(names, QStringList({"&Motif", "Motif&+", "&CDE", "&Platinum", "&Windows"}));
        auto checked = [&] {
            QStringList result;
            for (QAction* a : themes)
                if (a->isChecked()) result << a->text();
            return result;
        };
        QCOMPARE(checked(), QStringList({"&Platinum"}));
        for (QAction* theme : themes + themes) {
            theme->trigger();
            QCOMPARE(checked(), QStringList({theme->text()}));
        }
        window->platinumItem->trigger();
    }

    // "Aide" brings the help page to the front at whatever page was read last.
    void helpKeepsItsPage() {
        QWidget* help = window->tabs->widget(2);
        auto* next = help->findChild<QPushButton*>("next");
        auto* view = help->findChild<QTextEdit*>("view");
        QVERIFY(next && view);
        QTest::keyClick(window.get(), Qt::Key_F1);
        // Two steps forward leave the first help page, so a return to the start would show as
        // different text.
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        const QString page = view->toPlainText();
        window->tabs->setCurrentIndex(0);
        QTest::keyClick(window.get(), Qt::Key_F1);
        QCOMPARE(window->tabs->currentIndex(), 2);
        QCOMPARE(view->toPlainText(), page);
        // The second return starts from another page and uses the tool button, so both ways to the
        // help are covered.
        window->tabs->setCurrentIndex(1);
        QTest::mouseClick(toolButton(window->fileTools, "Aide"), Qt::LeftButton);
        QCOMPARE(view->toPlainText(), page);
    }

    void aboutBox() {
        menuItem(window->helpMenu, "A propos de Borvane Didaduze ...")->trigger();
        QCOMPARE(dialogs->aboutCaption, QString("A propos de Borvane Didaduze v" BORV_VERSION_TEXT));
        QVERIFY(!dialogs->aboutText.isEmpty());
    }
};

// The test class is defined in this source file, so the moc output has to be included after it for
// its slots to be found and linked.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
