// The main window while a sign command holds it: keys, clicks and close requests made meanwhile
// are posted from inside the command (from its pauses, on the GUI thread) as the window system
// would queue them, and must not run afterwards; a close request is honoured after the command,
// with the usual question.
#include "core/sign/seams.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "signframes.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace {

void postKey(QObject* receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}) {
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

void postClick(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// A box the program shows is a real modal dialog here, which the user answers with a click
// that is queued like any other; a box that takes no input would be rejected by the fallback.
class ClickedDialogs : public ScriptedDialogs {
public:
    int answeredByClick = 0;
    int message(const Box& box) override {
        boxes << box;
        QDialog dialog(box.parent);
        dialog.setWindowModality(Qt::ApplicationModal);
        auto* ok = new QPushButton("OK", &dialog);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(0, ok, [ok] { postClick(ok); });
        QTimer::singleShot(3000, &dialog, &QDialog::reject);
        if (dialog.exec() == QDialog::Accepted) ++answeredByClick;
        return 0;
    }
};

} // namespace

class BusyWindowTest : public QObject, WindowTestBench {
    Q_OBJECT

    std::function<void()> duringCommand; // runs once, at the next pause of a sign command

    void add(const QString& text) {
        editor->lineText->setPlainText(text);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
    }

    // Two messages in the sign, an empty list without changes in the window.
    void signHoldsTwoMessages() {
        add("premier");
        add("second");
        const int resets = sign().resetCount();
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        QTRY_VERIFY(sign().resetCount() > resets);
        dialogs->answers << 2; // "Effacer quand même"
        QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
        QCOMPARE(editor->ListView->topLevelItemCount(), 0);
        QVERIFY(!editor->hasUnsavedChanges());
        dialogs->boxes.clear();
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().clearFrames();
    }

    QStringList listTexts() {
        QStringList texts;
        for (int i = 0; i < editor->ListView->topLevelItemCount(); ++i)
            texts << editor->ListView->topLevelItem(i)->text(1);
        return texts;
    }

private slots:
    void initTestCase() {
        prepare();
        onPause = [this](int) {
            if (!duringCommand) return;
            const auto run = std::move(duringCommand);
            duringCommand = {};
            run();
        };
    }

    void init() {
        sign().setStopAfter(-1);
        open();
    }

    void cleanup() {
        duringCommand = {};
        close();
    }

    // F10 pressed while F9 reads: nothing is written, the sign is not reset under the read.
    void writeKeyDuringReadIsDropped() {
        signHoldsTwoMessages();
        if (QTest::currentTestFailed()) return;
        const int resets = sign().resetCount();
        duringCommand = [this] { postKey(window.get(), Qt::Key_F10); };
        QTest::keyClick(window.get(), Qt::Key_F9);
        QTest::qWait(50); // whatever was still queued would run now
        QVERIFY(!duringCommand);
        QCOMPARE(listTexts(), QStringList({"premier", "second"}));
        QCOMPARE(countStartingWith(sign().frames(), "W"), 0);
        QCOMPARE(sign().resetCount(), resets);
        QVERIFY(sign().frames().last().startsWith("C00")); // the read's own end, last
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // A close asked for during the read comes after it, with the question about the list just read.
    void closeDuringReadAsksAfterIt_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        for (const char* how : {"title bar", "Alt+F4"}) {
            QTest::addRow("%s, cancel", how) << how << 1 << false;
            QTest::addRow("%s, quit anyway", how) << how << 2 << true;
        }
    }
    void closeDuringReadAsksAfterIt() {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        signHoldsTwoMessages();
        if (QTest::currentTestFailed()) return;
        duringCommand = [this, how] {
            if (how == "title bar")
                QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
            else
                postKey(window.get(), Qt::Key_F4, Qt::AltModifier);
        };
        dialogs->answers << answer;
        QTest::keyClick(window.get(), Qt::Key_F9);
        QVERIFY(!duringCommand);
        QTRY_COMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes.first().text, QString("Le script d'animation n'a pas été sauvé !"));
        QCOMPARE(window->isVisible(), !closed);
        QCOMPARE(listTexts(), QStringList({"premier", "second"}));
        QCOMPARE(sign().restartCount() > 0, true);
    }

    // "Ajouter" clicked and text typed while F10 writes: the list stays what was written.
    void editingDuringWriteIsDropped() {
        add("seul");
        QTest::qWait(30);
        duringCommand = [this] {
            postClick(editor->btnAdd);
            postKey(editor->lineText, Qt::Key_X, Qt::NoModifier, "x");
        };
        editor->lineText->setFocus();
        QTest::keyClick(window.get(), Qt::Key_F10);
        QTest::qWait(50);
        QVERIFY(!duringCommand);
        QCOMPARE(listTexts(), QStringList({"seul"}));
        QCOMPARE(editor->lineText->toPlainText(), QString("seul"));
        QCOMPARE(sign().eeprom().at(2), char(1)); // the sign's list counts one message, as the window's
        // Input after the command is the user's again.
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QCOMPARE(listTexts(), QStringList({"seul", "seul"}));
    }

    // The same for every command of the "Communications" group that waits for the sign.
    void clickDuringSignCommandIsDropped_data() {
        QTest::addColumn<QString>("button");
        for (const char* name : {"BtnTransfEE", "btnInfo", "btnClock", "btnTest", "btnRestartScript"})
            QTest::newRow(name) << name;
    }
    void clickDuringSignCommandIsDropped() {
        QFETCH(QString, button);
        add("un");
        QTest::qWait(30);
        duringCommand = [this] { postClick(editor->btnAdd); };
        QTest::mouseClick(editor->findChild<QPushButton*>(button), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(!duringCommand);
        QCOMPARE(listTexts(), QStringList({"un"}));
    }

    // A box shown while the command still runs takes the user's click.
    void boxDuringCommandTakesInput() {
        dialogs.reset();
        auto clicked = std::make_unique<ClickedDialogs>();
        add("un");
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().setStopAfter(sign().frameCount() + 20);
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        QCOMPARE(clicked->texts(),
                 QStringList({"Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"}));
        QCOMPARE(clicked->answeredByClick, 1);
        sign().setStopAfter(-1);
    }

    // A read that fails keeps the bar where the transfer stopped.
    void failedReadKeepsTheBar_data() {
        QTest::addColumn<int>("stopAt"); // frames after the start: "PC<=" and per kilobyte 4 + 32
        QTest::addColumn<int>("bar");
        QTest::newRow("third kilobyte") << 4 + 2 * 36 + 4 + 3 << 25;
        QTest::newRow("last kilobyte") << 4 + 7 * 36 + 4 + 31 << 87;
    }
    void failedReadKeepsTheBar() {
        QFETCH(int, stopAt);
        QFETCH(int, bar);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().setStopAfter(sign().frameCount() + stopAt);
        QTest::keyClick(window.get(), Qt::Key_F9);
        sign().setStopAfter(-1);
        QCOMPARE(dialogs->texts(),
                 QStringList({"Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"}));
        QCOMPARE(editor->barTransf->value(), bar);
    }
};

QTEST_MAIN(BusyWindowTest)
#include "tst_busywindow.moc"
