// The window's habits: its place, size and theme kept between starts in the program's own settings
// folder, the simulator in sight at the smallest width, Ctrl+Z reaching the list from a text field
// with nothing of its own to undo, and "Dupliquer".
#include "editortest.h"
#include "gui/app/startup.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QUndoStack>

namespace {

QStringList texts(const QTreeView* list) {
    return columnTexts(list);
}

} // namespace

class WindowHabitsTest : public QObject, WindowTestBench {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;

    void add(const QString& text) { addMessage(editor, text); }

private slots:
    void initTestCase() { prepare(); }
    void init() {
        // Settings of its own for each test.
        config = std::make_unique<QTemporaryDir>();
        QVERIFY(config->isValid());
        // Set before open(), so that a settings path worked out while the window is built already
        // lies in the temporary folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
        open();
    }
    void cleanup() {
        // The window goes first, because resetting config deletes the folder that closing may
        // still write to.
        close();
        config.reset();
    }

    void placeSizeAndThemeAreKept() {
        close(); // started the program's way instead
        QFile settings(QStringLiteral("borvQt.ini"));
        std::unique_ptr<RUZireWindow> first = borv::startProgram({"borvqt"});
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        // The first start's size, or the least the window takes.
        QCOMPARE(first->size(), QSize(780, 540).expandedTo(first->minimumSizeHint()));
        first->resize(1000, 620);
        first->move(40, 30);
        // A window system may apply a resize later, so the test waits for the size before it
        // records the geometry.
        QTRY_COMPARE(first->size(), QSize(1000, 620));
        first->windowsItem->trigger();
        const QRect kept = first->geometry();
        // The first window is closed and destroyed before the second start, so the second can only
        // get its place from what was stored.
        QVERIFY(first->close());
        first.reset();

        std::unique_ptr<RUZireWindow> second = borv::startProgram({"borvqt"});
        QVERIFY(second);
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        QCOMPARE(second->geometry(), kept);
        QVERIFY(second->windowsItem->isChecked());
        QVERIFY(!second->platinumItem->isChecked());
        // Kept beside the settings, not in the file older programs read.
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray ini = settings.readAll();
        // The words lack their first letter so that both spellings match, "Geometry" as well as
        // "geometry".
        QVERIFY2(!ini.contains("eometry") && !ini.contains("heme"), ini.constData());
        second->platinumItem->trigger();
        second.reset();
    }

    void simulatorInSightAtTheSmallestWidth() {
        const int least = window->minimumSize().expandedTo(window->minimumSizeHint()).width();
        window->resize(1, 540); // as narrow as the window goes
        QTRY_COMPARE(window->width(), least);
        QTRY_VERIFY(window->simulatorLabel->isVisible());
        const QRect inBar(window->simulatorLabel->mapTo(window->fileTools, QPoint(0, 0)),
                          window->simulatorLabel->size());
        QVERIFY(window->fileTools->rect().contains(inBar));
    }

    void ctrlZInAnUntouchedFieldUndoesTheList() {
        add("Un");
        add("Deux");
        QCOMPARE(texts(editor->ListView), QStringList({"Un", "Deux"}));
        editor->lineText->setFocus();
        QVERIFY(editor->lineText->hasFocus());
        QTest::keyClick(editor->lineText, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(texts(editor->ListView), QStringList({"Un"}));

        // Typing of its own is undone first, in the field.
        const QString before = editor->lineText->toPlainText();
        // The field may already hold text here, so the checks compare with what it held before the
        // key and not with an empty string.
        QTest::keyClicks(editor->lineText, "x");
        QVERIFY(editor->lineText->toPlainText() != before);
        QTest::keyClick(editor->lineText, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(texts(editor->ListView), QStringList({"Un"}));
        QCOMPARE(editor->lineText->toPlainText(), before);
    }

    void duplicateCopiesTheRowBelowItself() {
        add("Un");
        add("Deux");
        chooseRow(editor->ListView, 0);
        editor->ListView->setFocus();
        QTest::keyClick(editor->ListView, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(texts(editor->ListView), QStringList({"Un", "Un", "Deux"}));
        QCOMPARE(currentRow(editor->ListView), 1);
        QCOMPARE(cell(editor->ListView, 1, 0).trimmed(), QString("1"));
        QVERIFY(editor->hasUnsavedChanges());
        QCOMPARE(editor->undoStack()->undoText(), QString("Dupliquer"));
        editor->undoStack()->undo();
        QCOMPARE(texts(editor->ListView), QStringList({"Un", "Deux"}));
    }
};

QTEST_MAIN(WindowHabitsTest)
#include "tst_windowhabits.moc"
