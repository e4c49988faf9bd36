// Undo and redo of the list from the Édition menu and its keys, and rows dragged to a new place:
// the main window's real widgets, real files in a temporary folder and an emulated sign on COM1.
#include "core/base/seams.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/textplaylist.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "gui/editor/playlistitemmodel.h"
#include "listview.h"
#include "testfiles.h"
#include "testrows.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

namespace {

const borv::MessageRows kSaved =
    rowsFromColumns({{"Bonjour"}, {"Café 5 €", "F", "0", "1", "45"}, {"Fin", "C", "9", "1", "30", "3"}});
const borv::MessageRows kOther = rowsFromColumns({{"Autre liste", "B", "7", "2", "20", "0"}, {"Deuxième"}});

QStringList texts(const borv::MessageRows& rows) {
    QStringList result;
    for (const borv::MessageRow& row : rows)
        result << row.text;
    return result;
}

} // namespace

class UndoTest : public QObject, WindowTestBench {
    Q_OBJECT

    QString path(const QString& name) const { return workDir.filePath(name); }
    QAction* item(const char* name) const {
        return window->findChild<QMenu*>("edit menu")->findChild<QAction*>(QLatin1String(name));
    }
    // The keys as the user presses them, with the list (not a text field) in focus.
    void press(QKeySequence keys) {
        editor->ListView->setFocus();
        QTest::keySequence(QApplication::focusWidget(), keys);
    }
    void loadSaved() {
        writeFile(path("saved.bin"), imageFileOf(kSaved));
        dialogs->fileNames << path("saved.bin");
        window->fileMenu->actions().at(1)->trigger(); // "Charger BIN"
        QCOMPARE(editor->rows(), kSaved);
        QVERIFY(!editor->hasUnsavedChanges());
    }
    void select(int row) { chooseRow(editor->ListView, row); }

private slots:
    void initTestCase() { prepare(); }
    void init() { open(); }
    void cleanup() { close(); }

    void menuAndKeys() {
        QStringList titles;
        for (QAction* a : window->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles.at(1), QString("Édi&tion"));
        QCOMPARE(item("undo")->text(), QString("&Annuler"));
        QCOMPARE(item("redo")->text(), QString("&Rétablir"));
        QVERIFY(!item("undo")->isEnabled());
        QVERIFY(!item("redo")->isEnabled());
        QCOMPARE(item("undo")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
        QCOMPARE(item("redo")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    }

    // Each kind of change undone and redone with the keys, from a list just loaded; the flag after
    // each step follows the table of the unsaved-changes flag, and is clear again on the state last
    // saved or loaded.
    void undoAndRedoEachChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unsavedAfter");  // after the change and after its redo
        QTest::addColumn<bool>("unsavedUndone"); // after the undo
        QTest::newRow("add") << "add"
                             << "Ajouter" << true << false;
        QTest::newRow("update") << "update"
                                << "OK / Update" << true << false;
        QTest::newRow("delete") << "delete"
                                << "Effacer" << true << false;
        QTest::newRow("up") << "up"
                            << "Monter" << true << false;
        QTest::newRow("down") << "down"
                              << "Descendre" << true << false;
        QTest::newRow("move") << "move"
                              << "Déplacer" << true << false;
        // These leave the list as loaded: the loaded list before them is no longer the saved one.
        QTest::newRow("clear all") << "clear all"
                                   << "Effacer Tout" << false << true;
        QTest::newRow("load") << "load"
                              << "Charger BIN" << false << true;
        QTest::newRow("import") << "import"
                                << "Importer un script (texte)" << false << true;
        QTest::newRow("read sign") << "read sign"
                                   << "Charger EEPROM" << true << false;
    }
    void undoAndRedoEachChange() {
        QFETCH(QString, change);
        QFETCH(QString, name);
        QFETCH(bool, unsavedAfter);
        QFETCH(bool, unsavedUndone);
        loadSaved();
        const int framesBefore = testSign->sign.frameCount();

        if (change == "add") {
            editor->lineText->setPlainText("Nouveau\nmessage");
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        } else if (change == "update") {
            select(1);
            editor->lineText->setPlainText("Changé");
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        } else if (change == "delete") {
            select(1);
            QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        } else if (change == "up") {
            select(2);
            QTest::mouseClick(editor->btnMoveUp, Qt::LeftButton);
        } else if (change == "down") {
            select(0);
            QTest::mouseClick(editor->btnMoveDown, Qt::LeftButton);
        } else if (change == "move") {
            select(0);
            editor->spinMove->setValue(2);
            QTest::mouseClick(editor->btnMove, Qt::LeftButton);
        } else if (change == "clear all") {
            QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
        } else if (change == "load") {
            writeFile(path("other.bin"), imageFileOf(kOther));
            dialogs->fileNames << path("other.bin");
            window->fileMenu->actions().at(1)->trigger();
        } else if (change == "import") {
            writeFile(path("other.json"), borv::playlistToJson(kOther, 0).bytes);
            dialogs->fileNames << path("other.json");
            window->findChild<QAction*>("import text")->trigger();
        } else if (change == "read sign") {
            auto image = std::make_unique<borv::EepromImage>();
            borv::buildImage(kOther, *image);
            testSign->sign.setEeprom(0, QByteArray(reinterpret_cast<const char*>(image->data()), 8192));
            QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
            waitForSign(editor);
        }
        const borv::MessageRows changed = editor->rows();
        QVERIFY(changed != kSaved);
        QCOMPARE(editor->hasUnsavedChanges(), unsavedAfter);
        QCOMPARE(item("undo")->text(), "&Annuler " + name);
        QVERIFY(dialogs->boxes.isEmpty());
        const int framesChanged = testSign->sign.frameCount();
        QVERIFY(change == "read sign" || framesChanged == framesBefore);

        press(QKeySequence("Ctrl+Z"));
        QCOMPARE(editor->rows(), kSaved);
        QCOMPARE(editor->hasUnsavedChanges(), unsavedUndone);
        QCOMPARE(item("redo")->text(), "&Rétablir " + name);
        QCOMPARE(editor->spinMove->maximum(), kSaved.size() - 1);

        press(QKeySequence("Ctrl+Shift+Z"));
        QCOMPARE(editor->rows(), changed);
        QCOMPARE(editor->hasUnsavedChanges(), unsavedAfter);

        press(QKeySequence("Ctrl+Z"));
        press(QKeySequence("Ctrl+Y"));
        QCOMPARE(editor->rows(), changed);
        QCOMPARE(editor->hasUnsavedChanges(), unsavedAfter);
        // Undo and redo are the editor's own: the sign hears nothing of them.
        QCOMPARE(testSign->sign.frameCount(), framesChanged);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // Back and forth over a save: the state saved is the one that counts as saved.
    void undoBackToTheSavedList() {
        for (const char* text : {"un", "deux"}) {
            editor->lineText->setPlainText(text);
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        }
        dialogs->fileNames << path("list.bin");
        window->fileMenu->actions().at(2)->trigger(); // "Sauvegarder BIN"
        QVERIFY(!editor->hasUnsavedChanges());
        editor->lineText->setPlainText("trois");
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QVERIFY(editor->hasUnsavedChanges());

        item("undo")->trigger();
        QVERIFY(!editor->hasUnsavedChanges());
        QCOMPARE(texts(editor->rows()), QStringList({"un", "deux"}));
        item("undo")->trigger();
        QVERIFY(editor->hasUnsavedChanges());
        QCOMPARE(texts(editor->rows()), QStringList({"un"}));
        item("redo")->trigger();
        QVERIFY(!editor->hasUnsavedChanges());
        item("redo")->trigger();
        QVERIFY(editor->hasUnsavedChanges());
        QCOMPARE(texts(editor->rows()), QStringList({"un", "deux", "trois"}));

        // A change after an undo drops what could have been redone; the quit question follows the flag.
        item("undo")->trigger();
        item("undo")->trigger();
        editor->lineText->setPlainText("autre");
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QVERIFY(!item("redo")->isEnabled());
        QVERIFY(editor->hasUnsavedChanges());
        QCOMPARE(texts(editor->rows()), QStringList({"un", "autre"}));
        dialogs->answers << 1; // "Annuler": the window stays
        QVERIFY(!window->close());
        QCOMPARE(dialogs->texts(), QStringList({"Le script d'animation n'a pas été sauvé !"}));
    }

    // "Déplacer" of several steps and "Charger BIN" with the clearing before it are one change each;
    // a change that changes no row ("Descendre" on the last row) is not one.
    void oneChangePerCommand() {
        loadSaved();
        select(2);
        editor->spinMove->setValue(0);
        QTest::mouseClick(editor->btnMove, Qt::LeftButton);
        QCOMPARE(texts(editor->rows()), QStringList({"Fin", "Bonjour", "Café 5 €"}));
        QCOMPARE(editor->undoStack()->count(), 2); // the load and the move
        select(2);
        QTest::mouseClick(editor->btnMoveDown, Qt::LeftButton);
        QCOMPARE(editor->undoStack()->count(), 2);
        QVERIFY(editor->hasUnsavedChanges());

        item("undo")->trigger();
        QCOMPARE(editor->rows(), kSaved);
        item("undo")->trigger();
        QCOMPARE(editor->rows(), borv::MessageRows());
        QVERIFY(!item("undo")->isEnabled());
    }

    // In the message text, Ctrl+Z undoes the typing, as in every text field: what the user types
    // is what they mean to take back. The list's history takes the keys everywhere else.
    void textFieldKeepsItsOwnUndo() {
        editor->lineText->setPlainText("Bonjour");
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        editor->lineText->setFocus();
        editor->lineText->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->lineText, " a tous");
        QCOMPARE(editor->lineText->toPlainText(), QString("Bonjour a tous"));

        QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+Z"));
        QVERIFY(editor->lineText->toPlainText() != QString("Bonjour a tous"));
        QCOMPARE(editor->rows().size(), 1);

        editor->spinSpeed->setFocus();
        QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+Z"));
        QCOMPARE(editor->rows().size(), 1);

        editor->cmbMode->setFocus();
        QTest::keySequence(QApplication::focusWidget(), QKeySequence("Ctrl+Z"));
        QCOMPARE(editor->rows().size(), 0);
    }

    // A row dragged and dropped lands where it is dropped, as "Déplacer" would put it. The drag's
    // data is the list's own; the offscreen platform carries no drag from the mouse, so the drop
    // events come as the platform would send them over the list.
    void dragRowToNewPlace_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");   // the row under the drop
        QTest::addColumn<bool>("lower"); // in its lower half
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first below the third") << 0 << 2 << true << QStringList{"b", "c", "a", "d"};
        QTest::newRow("first above the third") << 0 << 2 << false << QStringList{"b", "a", "c", "d"};
        QTest::newRow("last above the first") << 3 << 0 << false << QStringList{"d", "a", "b", "c"};
        QTest::newRow("second above the fourth") << 1 << 3 << false << QStringList{"a", "c", "b", "d"};
        QTest::newRow("third below the last") << 2 << 3 << true << QStringList{"a", "b", "d", "c"};
        QTest::newRow("second under no row") << 1 << -1 << false << QStringList{"a", "c", "d", "b"};
        QTest::newRow("onto itself") << 1 << 1 << true << QStringList{"a", "b", "c", "d"};
        QTest::newRow("just below itself") << 1 << 2 << false << QStringList{"a", "b", "c", "d"};
    }
    void dragRowToNewPlace() {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(bool, lower);
        QFETCH(QStringList, order);
        for (const char* text : {"a", "b", "c", "d"}) {
            editor->lineText->setPlainText(text);
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        }
        dialogs->fileNames << path(QString("drag %1.bin").arg(QTest::currentDataTag()));
        window->fileMenu->actions().at(2)->trigger();
        QVERIFY(!editor->hasUnsavedChanges());
        const borv::MessageRows before = editor->rows();
        const int changes = editor->undoStack()->count();

        QTreeView* list = editor->ListView;
        QPoint drop(list->viewport()->width() / 2, list->viewport()->height() - 2);
        if (onto >= 0) {
            const QRect target = rowRect(list, onto);
            drop.setY(lower ? target.bottom() - 1 : target.top() + 1);
        }
        // Pressing on the row starts the drag: it becomes the current row.
        const QRect source = rowRect(list, from);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, source.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, source.center());
        std::unique_ptr<QMimeData> data(
            list->model()->mimeData({list->model()->index(from, 0), list->model()->index(from, 1)}));
        QVERIFY(data);
        {
            QDragEnterEvent enter(drop, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &enter);
            QVERIFY(enter.isAccepted());
            QDragMoveEvent move(drop, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &move);
            QDropEvent dropped(drop, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &dropped);
            // Not taken by the view as a move: it would then remove the dragged row itself.
            QVERIFY(dropped.dropAction() != Qt::MoveAction || !dropped.isAccepted());
        }
        QCOMPARE(texts(editor->rows()), order);
        const borv::MessageRows moved = editor->rows();
        for (int i = 0; i < moved.size(); ++i)
            QCOMPARE(moved[i].item, borv::itemNumberText(i));
        if (order == texts(before)) {
            QCOMPARE(editor->undoStack()->count(), changes);
            QVERIFY(!editor->hasUnsavedChanges());
            return;
        }
        const int landed = order.indexOf(before[from].text);
        QCOMPARE(currentRow(list), landed);
        QCOMPARE(editor->spinMove->value(), landed);
        QVERIFY(editor->hasUnsavedChanges());
        // The edit fields keep what the user typed, as with "Déplacer".
        QCOMPARE(editor->lineText->toPlainText(), before[from].text);
        QCOMPARE(item("undo")->text(), QString("&Annuler Déplacer"));
        QCOMPARE(editor->undoStack()->count(), changes + 1);

        item("undo")->trigger();
        QCOMPARE(editor->rows(), before);
        QVERIFY(!editor->hasUnsavedChanges());
    }

    // Rows dragged from elsewhere (another program's list, another list of this one) are refused.
    void foreignDropIsRefused() {
        for (const char* text : {"a", "b"}) {
            editor->lineText->setPlainText(text);
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        }
        QTreeView* list = editor->ListView;
        borv::PlaylistModel otherRows;
        otherRows.append(messageRow("z", 'D', 3, 1, 15, 1));
        PlaylistItemModel other;
        other.setPlaylist(&otherRows);
        const QPoint drop = rowRect(list, 0).center();
        for (const QByteArray& says : {QByteArray(), QByteArray("1 2 0")}) {
            std::unique_ptr<QMimeData> data(other.mimeData({other.index(0, 0)}));
            QVERIFY(data);
            if (!says.isEmpty()) data->setData(PlaylistItemModel::rowFormat(), says); // another program's
            QDragEnterEvent enter(drop, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &enter);
            QVERIFY(!enter.isAccepted());
            QDropEvent dropped(drop, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &dropped);
            QCOMPARE(texts(editor->rows()), QStringList({"a", "b"}));
        }
    }
};

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
