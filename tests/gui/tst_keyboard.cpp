// The editor from the keyboard and for a screen reader: Alt letters that do not clash with each
// other nor with the menus, menus whose items have theirs, labels that lead to their fields, the tab
// order, the focus kept through a transfer, and accessible names.
#include "core/base/seams.h"
#include "core/language/translations.h"
#include "editortest.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "windowtest.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLCDNumber>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

using borv::Language;

QString withoutAmpersand(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

} // namespace

class KeyboardTest : public QObject, WindowTestBench {
    Q_OBJECT

    // Every Alt letter the window answers to while it shows this page, with who owns it.
    QMultiMap<QKeySequence, QString> altLetters() const {
        QMultiMap<QKeySequence, QString> letters;
        auto add = [&](const QString& text, const QString& owner) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (!key.isEmpty()) letters.insert(key, owner + " \"" + text + '"');
        };
        for (QAction* menu : window->menuBar()->actions())
            add(menu->text(), "menu");
        QTabBar* tabs = window->tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs->tabText(i), "tab");
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue; // a hidden page's letters do not count while it is hidden
            if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text(), w->objectName());
            if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
                add(label->text(), w->objectName());
            if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title(), w->objectName());
        }
        return letters;
    }

private slots:
    void initTestCase() { prepare(); }
    void init() { open(); }
    void cleanup() {
        close();
        borv::installTranslations(Language::French);
    }

    void noAltLetterTwice_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("editor") << 0;
        QTest::newRow("clipboard") << 1;
        QTest::newRow("help") << 2;
    }
    void noAltLetterTwice() {
        QFETCH(int, page);
        window->tabs->setCurrentIndex(page);
        const QMultiMap<QKeySequence, QString> letters = altLetters();
        for (const QKeySequence& key : letters.uniqueKeys())
            QVERIFY2(letters.count(key) == 1, qPrintable(key.toString() + " is taken by " +
                                                         QStringList(letters.values(key)).join(", ")));
    }

    // Every push button of the editor has its letter, and only an "&" was added to its text.
    void everyButtonHasALetter_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        const QList<std::pair<const char*, const char*>> buttons{{"btnDelAll", "Effacer Tout"},
                                                                 {"btnDelete", "Effacer"},
                                                                 {"btnAdd", "Ajouter"},
                                                                 {"btnMove", "Déplacer"},
                                                                 {"btnMoveUp", "Monter"},
                                                                 {"btnMoveDown", "Descendre"},
                                                                 {"btnOK", "OK / Update"},
                                                                 {"BtnLoadEE", "Charger EE"},
                                                                 {"BtnTransfEE", "Tranférer EE"},
                                                                 {"btnInfo", "Infos"},
                                                                 {"btnClock", "Horloge->Borvane"},
                                                                 {"btnTest", "Test Item"},
                                                                 {"btnRestartScript", "Start Script"}};
        for (const auto& [name, shown] : buttons)
            QTest::newRow(name) << name << shown;
    }
    void everyButtonHasALetter() {
        QFETCH(QString, button);
        QFETCH(QString, shown);
        const auto* b = editor->findChild<QPushButton*>(button);
        QVERIFY(b);
        QVERIFY(!QKeySequence::mnemonic(b->text()).isEmpty());
        QCOMPARE(withoutAmpersand(b->text()), shown);
        QCOMPARE(b->text().count('&'), 1);
    }
    // The listed ones and "Annuler", which shows only while a transfer runs.
    void allButtonsAreListed() {
        QCOMPARE(editor->findChildren<QPushButton*>().size(), 14);
        const auto* cancel = editor->findChild<QPushButton*>("btnCancel");
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("Annuler"));
        QVERIFY(cancel->isHidden());
    }

    // Alt and a label's letter put the focus in the field the label names.
    void labelLeadsToItsField_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("field");
        QTest::newRow("mode") << "TextLabel1"
                              << "Mode :"
                              << "cmbMode";
        QTest::newRow("speed") << "TextLabel1_2"
                               << "Vitesse :"
                               << "spinSpeed";
        QTest::newRow("passes") << "TextLabel1_2_2"
                                << "Nb. passages :"
                                << "spinPassages";
        QTest::newRow("duration") << "TextLabel1_2_3"
                                  << "Durée :"
                                  << "spinDuree";
        QTest::newRow("font") << "TextLabel1_3"
                              << "Police :"
                              << "cmbFont";
    }
    void labelLeadsToItsField() {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(QString, field);
        auto* l = editor->findChild<QLabel*>(label);
        QWidget* target = editor->findChild<QWidget*>(field);
        QCOMPARE(l->buddy(), target);
        QCOMPARE(withoutAmpersand(l->text()), shown);
        // A mode whose fields are all in use, so that none of them is disabled.
        editor->cmbMode->setCurrentIndex(2);
        editor->modeActivated(2);
        editor->btnAdd->setFocus();
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::mnemonic(l->text()));
        QCOMPARE(QApplication::focusWidget(), target);
    }

    // A button's letter presses it, from wherever the focus is.
    void buttonLetterPressesIt() {
        editor->lineText->setPlainText("Bonjour");
        editor->spinSpeed->setFocus();
        // A button shows itself pressed for a moment before it acts.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::mnemonic(editor->btnAdd->text()));
        QTRY_COMPARE(editor->rows().size(), 1);
        QCOMPARE(editor->rows().first().text, QString("Bonjour"));
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::mnemonic(editor->btnDelete->text()));
        QTRY_COMPARE(editor->rows().size(), 0);
    }

    // Tab goes through the groups left to right, each top to bottom; the disabled bit-rate box is
    // passed over.
    void tabOrderFollowsTheLayout() {
        editor->cmbMode->setCurrentIndex(2);
        editor->modeActivated(2);
        const QStringList expected{
            "btnDelAll",    "btnDelete",   "btnAdd",   "btnMove",    "spinMove", "btnMoveUp",
            "btnMoveDown",  "ListView",    "lineText", "lineTextAr", "cmbMode",  "spinSpeed",
            "spinPassages", "spinDuree",   "cmbFont",  "btnOK",      "cmbCOM",   "cmbEEprom",
            "BtnLoadEE",    "BtnTransfEE", "btnInfo",  "btnClock",   "btnTest",  "btnRestartScript"};
        editor->btnDelAll->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // A spin box's focus is its line edit.
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            visited << (focus ? focus->objectName() : QString());
        }
        QCOMPARE(visited, expected);
    }

    // Every menu of the bar and every item of a menu has its Alt letter, none twice in its menu, in
    // both languages; a menu's letter opens it and an item's letter runs the item.
    void everyMenuItemHasItsLetter_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("French") << Language::French;
        QTest::newRow("English") << Language::English;
    }
    void everyMenuItemHasItsLetter() {
        QFETCH(Language, language);
        close();
        borv::installTranslations(language);
        open();
        QMap<QKeySequence, QString> titles;
        for (QAction* title : window->menuBar()->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(title->text());
            QVERIFY2(!key.isEmpty(), qPrintable(title->text()));
            QVERIFY2(!titles.contains(key), qPrintable(title->text() + " and " + titles.value(key)));
            titles.insert(key, title->text());
            QMap<QKeySequence, QString> items;
            for (QAction* item : title->menu()->actions()) {
                if (item->isSeparator() || !item->isVisible()) continue;
                const QKeySequence letter = QKeySequence::mnemonic(item->text());
                QVERIFY2(!letter.isEmpty(), qPrintable(item->text()));
                QVERIFY2(!items.contains(letter), qPrintable(item->text() + " and " + items.value(letter)));
                items.insert(letter, item->text());
            }
        }

        // The edit menu's letter, then "Dupliquer"'s, on a highlighted row.
        addMessage(editor, "Bonjour");
        chooseRow(editor->ListView, 0);
        QMenu* edit = window->findChild<QMenu*>("edit menu");
        QAction* duplicate = window->findChild<QAction*>("duplicate");
        QVERIFY(edit && duplicate);
        editor->lineText->setFocus();
        QTest::keySequence(window.get(), QKeySequence::mnemonic(edit->title()));
        QTRY_COMPARE(QApplication::activePopupWidget(), edit);
        const QKeySequence letter = QKeySequence::mnemonic(duplicate->text());
        QTest::keyClick(edit, Qt::Key(letter[0].key()));
        QTRY_COMPARE(editor->rows().size(), 2);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // A transfer, started from the keyboard or with a button, leaves the focus where it was: no
    // other widget takes it meanwhile, and it is there again once the transfer is over.
    void focusStaysThroughATransfer_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key"); // 0: a click on `from`
        QTest::newRow("F10 in the text field") << "lineText" << int(Qt::Key_F10);
        QTest::newRow("F9 in the list") << "ListView" << int(Qt::Key_F9);
        QTest::newRow("Tranférer EE clicked") << "BtnTransfEE" << 0;
        QTest::newRow("Charger EE clicked") << "BtnLoadEE" << 0;
        QTest::newRow("F10 on Ajouter") << "btnAdd" << int(Qt::Key_F10);
    }
    void focusStaysThroughATransfer() {
        QFETCH(QString, from);
        QFETCH(int, key);
        addMessage(editor, "Bonjour");
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        auto* start = editor->findChild<QWidget*>(from);
        QVERIFY(start);
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QStringList focused;
        connect(qApp, &QApplication::focusChanged, this, [&](QWidget*, QWidget* now) {
            if (now && now != start) focused << now->objectName();
        });
        QSignalSpy running(editor, &BorvQtDialog::transferRunningChanged);
        if (key)
            QTest::keyClick(start, Qt::Key(key));
        else
            QTest::mouseClick(static_cast<QAbstractButton*>(start), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(running.size(), 2, kSignWaitMs);
        waitForSign(editor);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QCOMPARE(focused, QStringList());
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    }

    // A screen reader has a name for every widget of the page, and a labelled field says which label
    // names it.
    void everyWidgetHasAnAccessibleName() {
        for (QWidget* w : editor->findChildren<QWidget*>()) {
            const bool read = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                              qobject_cast<QTreeView*>(w) || qobject_cast<QLCDNumber*>(w) ||
                              qobject_cast<QProgressBar*>(w) || qobject_cast<QLabel*>(w) ||
                              qobject_cast<QGroupBox*>(w);
            if (!read) continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            QVERIFY(face);
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                QCOMPARE(face->text(QAccessible::Name), withoutAmpersand(button->text()));
        }
        for (QLabel* label : editor->findChildren<QLabel*>()) {
            if (!label->buddy()) continue;
            // The field's label, as the reader announces it with the field.
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(label->buddy());
            bool labelled = false;
            for (const auto& [other, relation] : field->relations(QAccessible::Label))
                labelled = labelled || other->object() == label;
            QVERIFY2(labelled, qPrintable(label->objectName()));
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
