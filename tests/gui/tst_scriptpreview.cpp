// "Aperçu du script" through the main window's real widgets: F5 plays the list in the simulator,
// which the test ticks by hand; the list marks the row playing; F5, Escape and any edit stop it.
#include "core/base/seams.h"
#include "core/playlist/eepromimage.h"
#include "editortest.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "gui/widgets/simuborvane.h"
#include "listview.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// Alpha is ff because QImage::pixel() returns opaque colours for a grab without transparency, and
// the tests compare the whole 32-bit value.
constexpr QRgb Playing = 0xFFFFC840; // the marked row's background

// Reads the simulator's text buffer up to its first NUL, so bytes left behind it from a longer
// text don't enter the comparison.
QByteArray played(const SimuBorvane* simu) {
    return QByteArray(simu->animation().text.data());
}

} // namespace

class ScriptPreviewTest : public QObject, WindowTestBench {
    Q_OBJECT

    SimuBorvane* simu = nullptr;

    // Goes through the edit fields and the Ajouter button as a user would. The fields keep the
    // values afterwards, which later checks rely on: after addTwoFixeRows() they hold "Second" and
    // 30.
    void addRow(const QString& text, int mode, int duration) {
        editor->lineText->setPlainText(text);
        choose(editor->cmbMode, mode);
        editor->spinDuree->setValue(duration);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
    }

    // Two Fixe rows: one second, then two; the second row is the current one.
    void addTwoFixeRows() {
        addRow("Premier", 4, 15);
        addRow("Second", 4, 30);
        QCOMPARE(rowCount(editor->ListView), 2);
    }

    // Calls the slot directly in place of the timer that init() stopped. ticks(40) is one second
    // of playing and ends a row of duration 15.
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            simu->updateCaption();
    }

    // Sent to the window, so the key has to arrive as the action's shortcut and not through a
    // focused field.
    void pressF5() { QTest::keyClick(window.get(), Qt::Key_F5); }

    QString status() const { return window->statusBar()->currentMessage(); }

    QRgb rowBackground(int row) {
        const QRect cell = rowRect(editor->ListView, row);
        const QImage shot = editor->ListView->viewport()->grab().toImage();
        // The top corner of the row's visible part, clear of its texts.
        return shot.pixel(std::min(cell.right(), shot.width() - 1) - 2, cell.top() + 1);
    }

private slots:
    void initTestCase() { prepare(); }

    void init() {
        open();
        // The simulator is looked up among all live widgets; with more than one alive the last
        // found would win, so the previous test's window must be gone by now.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* s = qobject_cast<SimuBorvane*>(w)) simu = s;
        QVERIFY(simu);
        // With the timer running, real time would add ticks of its own and the exact counts below
        // would vary from run to run.
        simu->timer()->stop(); // ticked by hand from here
    }

    // The pointer is cleared because the simulator it names belongs to the window just closed.
    // This also runs after closingTheWindowWhilePlaying, which has already reset the window.
    void cleanup() {
        close();
        simu = nullptr;
    }

    void menuItemAndToolButton() {
        QAction* item = nullptr;
        for (QAction* a : window->signMenu->actions())
            if (QString(a->text()).remove('&') == "Aperçu du script") item = a;
        QVERIFY(item);
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F5));
        QVERIFY(!item->icon().isNull());
        QVERIFY(!item->isCheckable());
        auto* button = qobject_cast<QToolButton*>(window->fileTools->widgetForAction(item));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QString("Aperçu du script"));
        QVERIFY(!item->whatsThis().isEmpty());

        addTwoFixeRows();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(editor->scriptPreviewPlaying());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!editor->scriptPreviewPlaying());
    }

    // The list plays in order, each row for its duration, then from the first again, and neither
    // the edit fields, the current row nor the unsaved-changes flag move.
    void f5PlaysTheRowsInOrder() {
        addTwoFixeRows();
        const int current = currentRow(editor->ListView);
        QVERIFY(editor->hasUnsavedChanges());
        window->tabs->setCurrentIndex(2);

        pressF5();
        QVERIFY(editor->scriptPreviewPlaying());
        QCOMPARE(window->tabs->currentIndex(), 0);
        QCOMPARE(status(), QString("Aperçu : message 1 / 2"));
        QCOMPARE(editor->scriptPreviewRow(), 0);
        QCOMPARE(played(simu), QByteArray("Premier"));

        ticks(1);
        borv::AnimationState alone;
        borv::setMessage(alone, "Premier", 'F', 3, 15, 3, 1);
        borv::animationTick(alone);
        QCOMPARE(simu->picture(), SimuBorvane::composePicture(alone.frame, 0, 0));
        QCOMPARE(window->simulatorLabel->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 simu->picture());

        ticks(39); // one second
        QCOMPARE(editor->scriptPreviewRow(), 1);
        QCOMPARE(status(), QString("Aperçu : message 2 / 2"));
        QCOMPARE(played(simu), QByteArray("Second"));
        ticks(79);
        QCOMPARE(editor->scriptPreviewRow(), 1);
        ticks(1); // two seconds
        QCOMPARE(editor->scriptPreviewRow(), 0);
        QCOMPARE(status(), QString("Aperçu : message 1 / 2"));
        QCOMPARE(played(simu), QByteArray("Premier"));

        QCOMPARE(currentRow(editor->ListView), current);
        QCOMPARE(editor->ListView->selectionModel()->selectedRows(),
                 QModelIndexList{editor->ListView->model()->index(current, 0)});
        QCOMPARE(editor->lineText->toPlainText(), QString("Second"));
        QCOMPARE(editor->spinDuree->value(), 30);
        QVERIFY(editor->hasUnsavedChanges());
        QVERIFY(editor->scriptPreviewPlaying());
    }

    void theListMarksTheRowPlaying() {
        addTwoFixeRows();
        const QRgb unmarked = rowBackground(0);
        QVERIFY(unmarked != Playing);
        pressF5();
        QCOMPARE(rowBackground(0), Playing);
        QVERIFY(rowBackground(1) != Playing); // the current row keeps its selection colour
        // The first row's 40 ticks are over, so the mark must leave it and its former colour
        // return.
        ticks(40);
        QCOMPARE(rowBackground(0), unmarked);
        pressF5();
        QCOMPARE(rowBackground(0), unmarked);
    }

    void stopsAndShowsTheEditedMessageAgain_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"F5", "Escape in the text", "Escape on the list", "Escape on the help page",
                                "typing", "speed", "passes", "font", "mode", "row selected", "Ajouter",
                                "OK / Update", "Effacer", "Monter", "Nouveau", "Charger BIN"})
            QTest::newRow(how) << QString(how);
    }
    void stopsAndShowsTheEditedMessageAgain() {
        QFETCH(QString, how);
        addTwoFixeRows();
        editor->spinSpeed->setValue(6);
        borv::MessageRow loaded;
        loaded.item = borv::itemNumberText(0);
        loaded.text = "Du fichier";
        loaded.mode = "F";
        loaded.speed = loaded.passes = "1";
        loaded.duration = "15";
        loaded.font = "1";
        borv::EepromImage image{};
        borv::buildImage({loaded}, image);
        QFile bin(workDir.filePath("un.bin"));
        QVERIFY(bin.open(QIODevice::WriteOnly));
        bin.write(reinterpret_cast<const char*>(image.data()), 8192);
        bin.close();

        pressF5();
        QVERIFY(editor->scriptPreviewPlaying());
        ticks(45); // the second row plays
        QCOMPARE(played(simu), QByteArray("Second"));

        if (how == "F5") {
            pressF5();
        } else if (how.startsWith("Escape")) {
            QWidget* target = editor->lineText;
            if (how.endsWith("list")) target = editor->ListView;
            if (how.endsWith("help page")) {
                window->tabs->setCurrentIndex(2);
                target = window->tabs->currentWidget();
            }
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (how == "typing") {
            editor->lineText->setFocus();
            QTest::keyClicks(editor->lineText, "!");
        } else if (how == "speed") {
            editor->spinSpeed->setValue(9);
        } else if (how == "passes") {
            editor->spinPassages->setValue(3);
        } else if (how == "font") {
            choose(editor->cmbFont, 3);
        } else if (how == "mode") {
            choose(editor->cmbMode, 0);
        } else if (how == "row selected") {
            dialogs->answers << 1; // the speed edited above is not kept: "Ignorer"
            QTest::mouseClick(editor->ListView->viewport(), Qt::LeftButton, {},
                              rowRect(editor->ListView, 0).center());
            QCOMPARE(currentRow(editor->ListView), 0);
        } else if (how == "Ajouter") {
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        } else if (how == "OK / Update") {
            dialogs->answers << 1; // "Ignorer" the speed edited above
            chooseRow(editor->ListView, 0);
            pressF5(); // selecting already stopped it: play again, then update the row
            QVERIFY(editor->scriptPreviewPlaying());
            editor->lineText->blockSignals(true);
            editor->lineText->setPlainText("Premier bis");
            editor->lineText->blockSignals(false);
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        } else if (how == "Effacer") {
            QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
        } else if (how == "Monter") {
            QTest::mouseClick(editor->btnMoveUp, Qt::LeftButton);
        } else if (how == "Nouveau") {
            dialogs->answers << 2; // "Effacer quand même"
            window->menuNew();
        } else if (how == "Charger BIN") {
            dialogs->answers << 2;
            dialogs->fileNames << bin.fileName();
            window->menuOpen();
            QCOMPARE(rowCount(editor->ListView), 1);
        }

        QVERIFY(!editor->scriptPreviewPlaying());
        QCOMPARE(editor->scriptPreviewRow(), -1);
        QVERIFY(!status().startsWith("Aperçu"));
        QVERIFY(!simu->hasTickDriver());
        // The simulator plays the edit fields again, as the live preview hands them over.
        borv::AnimationState live;
        const QByteArray typed = editor->lineText->toPlainText().toLatin1();
        borv::setMessage(live, typed.isEmpty() ? "Erreur Texte Vide" : typed.constData(),
                         borv::kModeLetters[editor->cmbMode->currentIndex()], editor->spinSpeed->value(),
                         editor->spinDuree->value(), editor->spinSpeed->value(),
                         editor->cmbFont->currentIndex());
        const borv::AnimationState& record = simu->animation();
        QCOMPARE(played(simu), QByteArray(live.text.data()));
        QCOMPARE(record.mode, live.mode);
        QCOMPARE(record.font, live.font);
        QCOMPARE(record.speedTicks, live.speedTicks);
        QCOMPARE(record.duration, live.duration);
        QCOMPARE(record.previousMode, std::uint8_t(255));
        ticks(200); // the row counting has stopped with it
        QCOMPARE(editor->scriptPreviewRow(), -1);
    }

    // Once the preview has stopped, Escape is the focused widget's again.
    void escapeIsOnlyTakenWhilePlaying() {
        addTwoFixeRows();
        // Found by object name; the test depends on that name staying as it is.
        QAction* end = window->findChild<QAction*>("end script preview");
        QVERIFY(end);
        QVERIFY(!end->isEnabled());
        pressF5();
        QVERIFY(end->isEnabled());
        // The key goes to the text field, yet the enabled action takes it first, ends the playing
        // and is disabled again.
        QTest::keyClick(editor->lineText, Qt::Key_Escape);
        QVERIFY(!end->isEnabled());
    }

    // The editor goes with the window while the list plays; its list, emptied as it goes, must not
    // bring the simulator back to a half-destroyed editor.
    void closingTheWindowWhilePlaying() {
        addTwoFixeRows();
        pressF5();
        ticks(50);
        dialogs->answers << 2; // "Quitter quand même"
        QVERIFY(window->close());
        // Destroys the window and its editor while the simulator was last seen in the second row,
        // 10 ticks into it.
        window.reset();
        // The one box is the question about unsaved changes; the destruction itself must not raise
        // another.
        QCOMPARE(dialogs->boxes.size(), 1);
    }

    // init() gives a new window and no row is added, so F5 has nothing to play and reports it in
    // the status bar.
    void anEmptyListIsNotPlayed() {
        pressF5();
        QVERIFY(!editor->scriptPreviewPlaying());
        QCOMPARE(status(), QString("Aperçu : la liste est vide"));
        QVERIFY(!simu->hasTickDriver());
    }

    void rowsAsTheSignGetsThem() {
        addRow("Défile", 0, 15); // Defilement D->G, default speed 3, one pass
        addRow("Fixe", 4, 3);
        pressF5();
        // The literal is split because a hex escape takes in every hex digit that follows:
        // unsplit, the "f" of "file" would become part of the escape.
        QCOMPARE(played(simu), QByteArray("D\xE9"
                                          "file"));
        QCOMPARE(simu->animation().mode, std::uint8_t('D'));
        int t = 0;
        // The limit of 1000 ends the loop with a failed comparison if the row never changes, where
        // it would otherwise run for ever.
        while (editor->scriptPreviewRow() == 0 && t < 1000) {
            ticks(1);
            ++t;
        }
        // From column 99 the six characters of 8 columns leave the display after 99 + 48 ticks.
        QCOMPARE(t, 99 + 6 * 8);
        QCOMPARE(played(simu), QByteArray("Fixe"));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(ScriptPreviewTest)
#include "tst_scriptpreview.moc"
