// The editor page through its real widgets: the list operations, the unsaved-changes flag,
// the limits and the form's connections.
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "signfoldertest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLCDNumber>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Records the preview slots as the form's connections run them.
class RecordingEditor : public TestEditor {
public:
    // Holds the slot names in the order they start; a test clears it first so that only its own
    // steps count.
    QStringList calls;
    void cmbFontActivated(int i) override {
        calls << "cmbFontActivated";
        BorvQtDialog::cmbFontActivated(i);
    }
    void modeActivated(int i) override {
        // The name is recorded before the base version runs, so a slot that the base call sets off
        // is listed after this one.
        calls << "modeActivated";
        BorvQtDialog::modeActivated(i);
    }
};

// A real mouse event makes the button emit its own signals, so the form's connections are tested
// as well; calling the slot directly would bypass them.
void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList texts(const QTreeView* list) {
    return columnTexts(list, borv::MessageRow::Text);
}

QStringList numbers(const QTreeView* list) {
    return columnTexts(list, borv::MessageRow::Item);
}

} // namespace

class EditorTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<RecordingEditor> editor;

    void add(const QString& text) {
        editor->lineText->setPlainText(text);
        click(editor->btnAdd);
    }
    void addRows(int n) {
        for (int i = 0; i < n; ++i)
            add(QString("m%1").arg(i));
    }
    void select(int row) { chooseRow(editor->ListView, row); }

private slots:
    void initTestCase() { startSign(); }

    void init() {
        startTest(); // each test starts from the defaults
        editor = std::make_unique<RecordingEditor>();
        editor->show();
        // The tests send mouse and key events and click at header positions, so the window must be
        // on screen before a test body starts.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }

    void cleanup() {
        // The editor goes first, so that dialogs still exists while the editor is being destroyed.
        editor.reset();
        dialogs.reset();
    }

    void formStartsAsDescribed() {
        for (const char* name :
             {"GroupBox3",       "ListView",     "btnOK",          "TextLabel2",   "LCDcaract",
              "txtMaxMess",      "LCDmessage",   "lineTextAr",     "TextLabel1",   "cmbMode",
              "TextLabel1_2",    "spinSpeed",    "TextLabel1_2_2", "spinPassages", "TextLabel1_2_3",
              "spinDuree",       "TextLabel1_3", "cmbFont",        "lineText",     "GroupBox2",
              "btnDelAll",       "btnDelete",    "btnAdd",         "btnMoveDown",  "spinMove",
              "btnMoveUp",       "btnMove",      "GroupBox4",      "cmbCOM",       "cmbDebit",
              "cmbEEprom",       "BtnLoadEE",    "BtnTransfEE",    "barTransf",    "btnInfo",
              "Line1",           "txtVled",      "txtVersion",     "btnClock",     "btnTest",
              "btnRestartScript"})
            QVERIFY2(editor->findChild<QWidget*>(name), name);

        QCOMPARE(editor->objectName(), QString("BorvQtDialogBase"));
        BorvQtDialogBase named(nullptr, "Form");
        QCOMPARE(named.objectName(), QString("Form"));

        QCOMPARE(editor->cmbFont->currentText(), QString("Font 8x8"));
        QCOMPARE(editor->cmbDebit->currentText(), QString("115200"));
        QVERIFY(!editor->cmbDebit->isEnabled());
        QCOMPARE(editor->cmbEEprom->currentText(), QString("24C64"));
        QCOMPARE(editor->LCDmessage->intValue(), 63);
        QCOMPARE(editor->txtVled->text(), QString("T°C=??.?°C"));
        QCOMPARE(editor->spinSpeed->value(), 3);
        QCOMPARE(editor->spinPassages->value(), 1);
        QCOMPARE(editor->spinDuree->value(), 15);
        QCOMPARE(editor->spinMove->maximum(), 0);
        QCOMPARE(editor->lineText->font().family(), QString("times"));
        QCOMPARE(int(editor->hasUnsavedChanges()), 0);
        QCOMPARE(editor->ListView->model()->headerData(5, Qt::Horizontal).toString(), QString("Durée"));
    }

    // A spin box reports a change made by the program; a combo box only the user's choice.
    void programChangesReachThePreviewOnlyThroughSpinBoxes() {
        editor->calls.clear();
        // Each value set here differs from the starting one (3, 15 and 1), because a spin box
        // emits nothing when it is set to the value it already has.
        editor->spinSpeed->setValue(7);
        editor->spinDuree->setValue(30);
        editor->spinPassages->setValue(2);
        QCOMPARE(editor->calls, QStringList({"cmbFontActivated", "cmbFontActivated", "cmbFontActivated"}));

        editor->calls.clear();
        // setCurrentIndex() emits currentIndexChanged() but not activated(), which is reserved for
        // a choice made by the user.
        editor->cmbFont->setCurrentIndex(3);
        editor->cmbMode->setCurrentIndex(4);
        QVERIFY(editor->calls.isEmpty());

        editor->cmbMode->setCurrentIndex(0);
        choose(editor->cmbMode, 1);
        // One choice by the user gives two entries: the mode slot runs first and the font slot
        // follows from it.
        QCOMPARE(editor->calls, QStringList({"modeActivated", "cmbFontActivated"}));
    }

    void modeEnablesItsFields_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("speed");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<bool>("duration");
        QTest::newRow("D scroll left") << 0 << true << true << false;
        QTest::newRow("G scroll right") << 1 << true << true << false;
        QTest::newRow("B drop") << 2 << true << true << true;
        QTest::newRow("H rise") << 3 << true << true << true;
        QTest::newRow("F fixed") << 4 << false << false << true;
        QTest::newRow("C blink") << 5 << true << false << true;
        QTest::newRow("W date") << 6 << true << true << false;
        QTest::newRow("P clock") << 7 << false << false << true;
        QTest::newRow("p clock temp") << 8 << false << false << true;
        QTest::newRow("b shutter") << 9 << true << false << true;
    }
    void modeEnablesItsFields() {
        QFETCH(int, mode);
        // Start from the opposite state so that each field must change.
        choose(editor->cmbMode, mode == 4 ? 0 : 4);
        choose(editor->cmbMode, mode);
        QFETCH(bool, speed);
        QFETCH(bool, passes);
        QFETCH(bool, duration);
        QCOMPARE(editor->spinSpeed->isEnabled(), speed);
        QCOMPARE(editor->spinPassages->isEnabled(), passes);
        QCOMPARE(editor->spinDuree->isEnabled(), duration);

        // The disabled fields' values are still stored with the row.
        dialogs->answers << 0; // the empty message is wanted all the same
        click(editor->btnAdd);
        QCOMPARE(cell(editor->ListView, 0, 2), QString(QChar(borv::kModeLetters[mode])));
        QCOMPARE(cell(editor->ListView, 0, 3), QString("3"));
        QCOMPARE(cell(editor->ListView, 0, 4), QString("1"));
        QCOMPARE(cell(editor->ListView, 0, 5), QString("15"));
        QCOMPARE(cell(editor->ListView, 0, 6), QString("1"));
    }

    void unsavedChangesFlag_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("current"); // -1: no current row
        QTest::addColumn<int>("flag");
        QTest::newRow("add") << "add" << 3 << 1 << 1;
        QTest::newRow("update") << "ok" << 3 << 1 << 1;
        QTest::newRow("update without row") << "ok" << 3 << -1 << 0;
        QTest::newRow("delete") << "delete" << 3 << 1 << 1;
        QTest::newRow("delete without row") << "delete" << 3 << -1 << 0;
        QTest::newRow("up") << "up" << 3 << 1 << 1;
        QTest::newRow("up on first") << "up" << 3 << 0 << 0;
        QTest::newRow("down") << "down" << 3 << 1 << 1;
        QTest::newRow("down on last") << "down" << 3 << 2 << 1;
        QTest::newRow("down alone") << "down" << 1 << 0 << 0;
        QTest::newRow("move to itself") << "move1" << 3 << 1 << 0;
        QTest::newRow("move to 0") << "move0" << 3 << 2 << 1;
        QTest::newRow("select") << "select" << 3 << 1 << 0;
        QTest::newRow("edit fields") << "edit" << 3 << 1 << 0;
        QTest::newRow("clear") << "delall" << 3 << 1 << 0;
    }
    void unsavedChangesFlag() {
        QFETCH(QString, operation);
        QFETCH(int, rowCount);
        QFETCH(int, current);
        addRows(rowCount);
        if (current >= 0)
            select(current);
        else
            chooseRow(editor->ListView, -1);
        editor->playlist().setModified(false);

        if (operation == "add") click(editor->btnAdd);
        if (operation == "ok") click(editor->btnOK);
        if (operation == "delete") click(editor->btnDelete);
        if (operation == "up") click(editor->btnMoveUp);
        if (operation == "down") click(editor->btnMoveDown);
        if (operation.startsWith("move")) {
            editor->spinMove->setValue(operation.mid(4).toInt());
            click(editor->btnMove);
        }
        if (operation == "select") select(0);
        if (operation == "edit") {
            QTest::keyClicks(editor->lineText, "xyz");
            editor->spinSpeed->setValue(9);
            choose(editor->cmbFont, 3);
        }
        if (operation == "delall") click(editor->btnDelAll);

        QFETCH(int, flag);
        QCOMPARE(int(editor->hasUnsavedChanges()), flag);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    void addStopsAtTheEepromCapacity() {
        addRows(62);
        add("last");
        QCOMPARE(rowCount(editor->ListView), 63);
        QVERIFY(dialogs->boxes.isEmpty());

        editor->playlist().setModified(false);
        add("one too many");
        QCOMPARE(rowCount(editor->ListView), 63);
        QCOMPARE(int(editor->hasUnsavedChanges()), 0);
        QCOMPARE(dialogs->boxes.size(), 1);
        const Dialogs::Box& box = dialogs->boxes.first();
        QCOMPARE(box.caption, QString("Borvane Didaduze"));
        QCOMPARE(box.text, QString("Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"));
        QCOMPARE(box.buttons, QStringList({"OK"}));
        QCOMPARE(box.icon, Dialogs::Icon::Information);
        QVERIFY(box.topLeft);

        // A larger EEPROM takes more.
        choose(editor->cmbEEprom, 1);
        QCOMPARE(editor->LCDmessage->intValue(), 127);
        add("now it fits");
        QCOMPARE(rowCount(editor->ListView), 64);
        QCOMPARE(cell(editor->ListView, 63, 0), QString(" 63"));
    }

    void smallerEepromWarnsButKeepsRows() {
        choose(editor->cmbEEprom, 1);
        addRows(64);
        choose(editor->cmbEEprom, 0);
        QCOMPARE(editor->LCDmessage->intValue(), 63);
        QCOMPARE(dialogs->texts(),
                 QStringList({"Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"}));
        QCOMPARE(rowCount(editor->ListView), 64);
    }

    void newRowLandsLastWhateverIsCurrent() {
        addRows(3);
        select(0);
        add("new");
        QCOMPARE(texts(editor->ListView), QStringList({"m0", "m1", "m2", "new"}));
        QCOMPARE(cell(editor->ListView, currentRow(editor->ListView), 0), QString("  3"));
    }

    void lineBreaksAreJoined_data() {
        QTest::addColumn<bool>("update");
        QTest::newRow("add") << false;
        QTest::newRow("update") << true;
    }
    void lineBreaksAreJoined() {
        QFETCH(bool, update);
        if (update) add("old");
        editor->lineText->clear();
        editor->lineText->setFocus();
        QTest::keyClicks(editor->lineText, "Bon");
        QTest::keyClick(editor->lineText, Qt::Key_Return);
        QTest::keyClicks(editor->lineText, "jour");
        QCOMPARE(editor->LCDcaract->intValue(), 8);
        click(update ? editor->btnOK : editor->btnAdd);
        QCOMPARE(rowCount(editor->ListView), 1);
        QCOMPARE(cell(editor->ListView, 0, 1), QString("Bonjour"));
        QCOMPARE(editor->lineText->toPlainText(), QString("Bonjour"));
    }

    void movesKeepNumberingAndSelection() {
        addRows(5);
        select(0);
        click(editor->btnMoveUp);
        QCOMPARE(texts(editor->ListView), QStringList({"m0", "m1", "m2", "m3", "m4"}));

        select(4);
        click(editor->btnMoveDown);
        QCOMPARE(texts(editor->ListView), QStringList({"m0", "m1", "m2", "m3", "m4"}));

        select(3);
        editor->spinMove->setValue(0);
        click(editor->btnMove);
        QCOMPARE(texts(editor->ListView), QStringList({"m3", "m0", "m1", "m2", "m4"}));
        QCOMPARE(cell(editor->ListView, currentRow(editor->ListView), 1), QString("m3"));

        editor->spinMove->setValue(4);
        click(editor->btnMove);
        QCOMPARE(texts(editor->ListView), QStringList({"m0", "m1", "m2", "m4", "m3"}));
        QCOMPARE(numbers(editor->ListView), QStringList({"  0", "  1", "  2", "  3", "  4"}));

        // Moving keeps the edit fields as the user left them.
        editor->lineText->setPlainText("being edited");
        click(editor->btnMoveUp);
        QCOMPARE(editor->lineText->toPlainText(), QString("being edited"));
        QCOMPARE(cell(editor->ListView, currentRow(editor->ListView), 1), QString("m3"));
    }

    void deletingTheLastRowLowersTheMoveTarget() {
        addRows(5);
        editor->spinMove->setValue(4);
        select(4);
        click(editor->btnDelete);
        QCOMPARE(editor->spinMove->maximum(), 3);
        QCOMPARE(editor->spinMove->value(), 3);
        QCOMPARE(numbers(editor->ListView), QStringList({"  0", "  1", "  2", "  3"}));

        editor->playlist().setModified(false);
        click(editor->btnDelAll);
        QCOMPARE(editor->spinMove->minimum(), 0);
        QCOMPARE(editor->spinMove->maximum(), 0);
    }

    void clearingAsksWhileChangesAreUnsaved_data() {
        QTest::addColumn<int>("answer"); // -1: Escape
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<int>("flag");
        QTest::newRow("save, dialog cancelled") << 0 << 2 << 1;
        QTest::newRow("cancel") << 1 << 2 << 1;
        QTest::newRow("escape") << -1 << 2 << 1;
        QTest::newRow("clear anyway") << 2 << 0 << 0;
    }
    void clearingAsksWhileChangesAreUnsaved() {
        QFETCH(int, answer);
        addRows(2);
        if (answer >= 0) dialogs->answers << answer;
        click(editor->btnDelAll);
        QCOMPARE(dialogs->boxes.size(), 1);
        const Dialogs::Box& box = dialogs->boxes.first();
        QCOMPARE(box.text, QString("Voulez vous vraiment tout effacer sans sauvegarder !"));
        QCOMPARE(box.buttons, QStringList({"Sauvegarder", "Annuler", "Effacer quand même"}));
        QCOMPARE(box.defaultButton, 0);
        QCOMPARE(box.escapeButton, 1);
        QFETCH(int, rowsLeft);
        QFETCH(int, flag);
        QCOMPARE(rowCount(editor->ListView), rowsLeft);
        QCOMPARE(int(editor->hasUnsavedChanges()), flag);
    }

    void selectingARowFillsTheFields() {
        choose(editor->cmbMode, 5);
        editor->spinSpeed->setValue(200);
        editor->spinDuree->setValue(45);
        choose(editor->cmbFont, 3);
        add("blink");
        choose(editor->cmbMode, 0);
        choose(editor->cmbFont, 0);
        add("scroll");

        select(0);
        QCOMPARE(editor->lineText->toPlainText(), QString("blink"));
        QCOMPARE(editor->cmbMode->currentIndex(), 5);
        QVERIFY(!editor->spinPassages->isEnabled());
        QCOMPARE(editor->spinSpeed->value(), 200);
        QCOMPARE(editor->spinDuree->value(), 45);
        QCOMPARE(editor->cmbFont->currentIndex(), 3);
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);

        // A letter that is no mode leaves the mode as it is.
        borv::MessageRow odd = editor->playlist().row(1);
        odd.mode = "Z";
        editor->playlist().update(1, odd);
        select(1);
        QCOMPARE(editor->lineText->toPlainText(), QString("scroll"));
        QCOMPARE(editor->cmbMode->currentIndex(), 5);
        QCOMPARE(editor->cmbFont->currentIndex(), 0);
    }

    void headerClickDoesNotReorder() {
        add("b");
        add("a");
        // The click lands 5 pixels inside the text column's header. The rows were added as "b",
        // "a", so sorting by that column would swap them.
        QTest::mouseClick(editor->ListView->header()->viewport(), Qt::LeftButton, {},
                          QPoint(editor->ListView->header()->sectionPosition(1) + 5, 5));
        QCOMPARE(texts(editor->ListView), QStringList({"b", "a"}));
    }

    void textFieldTakesAtMost84Characters() {
        MessageTextEdit* field = editor->lineText;
        field->setFocus();
        QTest::keyClicks(field, QString(90, 'x'));
        QCOMPARE(field->toPlainText().length(), 84);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->toPlainText().length(), 84);
        QCOMPARE(editor->LCDcaract->intValue(), 84);

        // Typing over a selection replaces it.
        field->selectAll();
        QTest::keyClicks(field, "ab");
        QCOMPARE(field->toPlainText(), QString("ab"));

        // A paste keeps what fits.
        field->setPlainText(QString(80, 'y'));
        field->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText("123456789");
        field->paste();
        QCOMPARE(field->toPlainText(), QString(80, 'y') + "1234");
        field->paste();
        QCOMPARE(field->toPlainText().length(), 84);

        // 84 characters are a valid message.
        click(editor->btnAdd);
        QCOMPARE(cell(editor->ListView, 0, 1).length(), 84);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
