// The main window while a sign command runs on the sign's worker: keys, clicks and close requests
// are posted from inside the command (from its pauses, on the worker) as the window system would
// queue them. What would conflict with the command is disabled; the window goes on answering,
// repaints and plays the simulator; a transfer can be cancelled, and a close during one asks first.
#include "core/base/seams.h"
#include "editortest.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "signframes.h"
#include "windowtest.h"

#include <condition_variable>
#include <mutex>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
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
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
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

    // Runs once on the worker, at the first pause of a sign command after `afterFrames` frames of
    // the command (counted from when it is set).
    std::mutex hookMutex;
    std::function<void()> duringCommand;
    int hookFrame = 0;
    void setDuringCommand(std::function<void()> fn, int afterFrames = 0) {
        std::lock_guard lock(hookMutex);
        hookFrame = sign().frameCount() + afterFrames;
        duringCommand = std::move(fn);
    }
    bool hookRan() {
        std::lock_guard lock(hookMutex);
        return !duringCommand;
    }

    // The worker waits here until the GUI thread has run `fn`: a GUI thread held by the command
    // would never run it, and the wait would end on its long deadline instead.
    bool onGuiThread(const std::function<void()>& fn) {
        std::mutex m;
        std::condition_variable ran;
        bool done = false;
        QMetaObject::invokeMethod(
            window.get(),
            [&] {
                fn();
                std::lock_guard lock(m);
                done = true;
                ran.notify_one();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m);
        return ran.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    }

    void add(const QString& text) { addMessage(editor, text); }

    // Two messages in the sign, an empty list without changes in the window.
    void signHoldsTwoMessages() {
        add("premier");
        add("second");
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(sign().eeprom().at(2), char(2));
        dialogs->answers << 2; // "Effacer quand même"
        QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
        QCOMPARE(rowCount(editor->ListView), 0);
        QVERIFY(!editor->hasUnsavedChanges());
        dialogs->boxes.clear();
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().clearFrames();
    }

    QStringList listTexts() {
        QStringList texts;
        for (int i = 0; i < rowCount(editor->ListView); ++i)
            texts << cell(editor->ListView, i, 1);
        return texts;
    }

    QString status() { return window->statusBar()->currentMessage(); }

private slots:
    void initTestCase() {
        prepare();
        onPause = [this](int) {
            std::function<void()> run;
            {
                std::lock_guard lock(hookMutex);
                if (!duringCommand || sign().frameCount() < hookFrame) return;
                run = std::move(duringCommand);
                duringCommand = {};
            }
            run();
        };
    }

    void init() {
        sign().setStopAfter(-1);
        open();
    }

    void cleanup() {
        {
            std::lock_guard lock(hookMutex);
            duringCommand = {};
        }
        close();
    }

    // F10 pressed while F9 reads: nothing is written, the sign is not reset under the read.
    void writeKeyDuringReadIsIgnored() {
        signHoldsTwoMessages();
        if (QTest::currentTestFailed()) return;
        const int resets = sign().resetCount();
        setDuringCommand([this] { postKey(window.get(), Qt::Key_F10); });
        QTest::keyClick(window.get(), Qt::Key_F9);
        waitForSign(editor);
        QVERIFY(hookRan());
        QCOMPARE(listTexts(), QStringList({"premier", "second"}));
        QCOMPARE(countStartingWith(sign().frames(), "W"), 0);
        QCOMPARE(sign().resetCount(), resets);
        QVERIFY(sign().frames().last().startsWith("C00")); // the read's own end, last
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // While a transfer runs, the window answers: a timer of the GUI thread fires between two
    // blocks, the simulator plays on, text goes into the field; the buttons of the list and of the
    // sign are off, and on again afterwards.
    void windowLivesDuringTransfer_data() {
        QTest::addColumn<bool>("write");
        QTest::newRow("write with verify") << true;
        QTest::newRow("read") << false;
    }
    void windowLivesDuringTransfer() {
        QFETCH(bool, write);
        window->verifyItem->setChecked(true);
        add("Bonjour tout le monde");
        editor->cmbMode->setCurrentIndex(0); // scrolls: every tick draws another frame
        editor->lineText->setFocus();
        sign().clearFrames();
        QLabel* simulator = window->simulatorLabel;
        struct Seen {
            bool guiRan = false, simulatorMoved = false, buttonsOff = false, cancelShown = false;
            bool typed = false;
        };
        auto seen = std::make_shared<Seen>();
        setDuringCommand(
            [this, seen, simulator] {
                QImage before;
                seen->guiRan = onGuiThread([&] {
                    before = simulator->pixmap().toImage();
                    seen->buttonsOff = !editor->BtnTransfEE->isEnabled() && !editor->BtnLoadEE->isEnabled() &&
                                       !editor->btnAdd->isEnabled() && !editor->btnDelAll->isEnabled() &&
                                       !editor->btnInfo->isEnabled() && !editor->cmbCOM->isEnabled();
                    // Beside the progress bar: just under it, as wide.
                    const QWidget* cancel = editor->findChild<QPushButton*>("btnCancel");
                    const QRect bar = editor->barTransf->geometry();
                    const QRect button = cancel->geometry();
                    seen->cancelShown =
                        cancel->isVisible() && cancel->parentWidget() == editor->barTransf->parentWidget() &&
                        button.left() == bar.left() && button.width() == bar.width() &&
                        button.top() > bar.bottom() && button.top() - bar.bottom() < button.height() &&
                        !editor->btnInfo->geometry().intersects(button);
                    postKey(editor->lineText, Qt::Key_X, Qt::NoModifier, "x");
                });
                // The worker holds its block until the simulator has drawn another frame.
                for (int i = 0; i < 600 && !seen->simulatorMoved; ++i) {
                    QThread::msleep(10);
                    onGuiThread([&] {
                        seen->simulatorMoved = simulator->pixmap().toImage() != before;
                        seen->typed = editor->lineText->toPlainText().contains('x');
                    });
                }
            },
            40);
        QTest::keyClick(window.get(), write ? Qt::Key_F10 : Qt::Key_F9);
        QVERIFY(editor->signBusy());
        waitForSign(editor);
        QVERIFY(hookRan());
        QVERIFY(seen->guiRan);
        QVERIFY(seen->simulatorMoved);
        QVERIFY(seen->buttonsOff);
        QVERIFY(seen->cancelShown);
        QVERIFY(seen->typed);
        QCOMPARE(countStartingWith(sign().frames(), "W"), write ? 256 : 0);
        // With the check on, a read takes each block twice.
        QCOMPARE(countStartingWith(sign().frames(), "R"), write ? 256 : 512);
        const QList<QWidget*> controls{editor->BtnTransfEE, editor->BtnLoadEE, editor->btnAdd,
                                       editor->btnDelAll,   editor->btnInfo,   editor->cmbCOM};
        for (QWidget* w : controls)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!editor->findChild<QPushButton*>("btnCancel")->isVisible());
    }

    // "Annuler" and Escape stop a transfer: a read at once, the list as it was; a write after its
    // block, the sign showing the failed write, the status bar saying what the sign holds.
    void cancelTransfer_data() {
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("read, Annuler") << false << false;
        QTest::newRow("read, Escape") << false << true;
        QTest::newRow("write, Annuler") << true << false;
        QTest::newRow("write, Escape") << true << true;
    }
    void cancelTransfer() {
        QFETCH(bool, write);
        QFETCH(bool, byEscape);
        signHoldsTwoMessages();
        if (QTest::currentTestFailed()) return;
        add("nouveau");
        const borv::MessageRows before = editor->rows();
        const bool modifiedBefore = editor->hasUnsavedChanges();
        const int resets = sign().resetCount();
        auto* cancel = editor->findChild<QPushButton*>("btnCancel");
        QVERIFY(cancel);
        setDuringCommand(
            [this, cancel, byEscape] {
                onGuiThread([&] {
                    if (byEscape)
                        QTest::keyClick(window.get(), Qt::Key_Escape);
                    else
                        QTest::mouseClick(cancel, Qt::LeftButton);
                });
            },
            50);
        QTest::keyClick(window.get(), write ? Qt::Key_F10 : Qt::Key_F9);
        waitForSign(editor);
        QVERIFY(hookRan());
        const QList<QByteArray> frames = sign().frames();
        const int blocks = countStartingWith(frames, write ? "W" : "R");
        QVERIFY2(blocks > 10 && blocks < 256, qPrintable(QString::number(blocks)));
        QCOMPARE(editor->rows(), before);
        QCOMPARE(editor->hasUnsavedChanges(), modifiedBefore);
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(sign().resetCount(), resets);
        if (write) {
            QCOMPARE(shownTexts(frames).last(), QString("PC=> Err !!"));
            QCOMPARE(status(), QString("Écriture annulée : le Borvane contient une liste incomplète, "
                                       "transférez-la de nouveau"));
        } else {
            QVERIFY(frames.last().startsWith("C00")); // the sign plays its list again
            QVERIFY(!shownTexts(frames).contains("PC<= Err !!"));
            QCOMPARE(status(), QString("Lecture annulée : la liste n'a pas été modifiée"));
        }
        QVERIFY(!cancel->isVisible());
        // The next transfer works to its end.
        sign().clearFrames();
        QTest::keyClick(window.get(), Qt::Key_F10);
        waitForSign(editor);
        QCOMPARE(countStartingWith(sign().frames(), "W"), 256);
        QCOMPARE(sign().eeprom().at(2), char(before.size()));
    }

    // Closing the window during a transfer asks first: going on lets it end; cancelling waits
    // for the block in flight, then the window closes with its usual question.
    void closeDuringTransferAsks_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("answer");
        for (const char* how : {"title bar", "Alt+F4"}) {
            QTest::addRow("%s, read, go on", how) << how << false << 1;
            QTest::addRow("%s, read, cancel and quit", how) << how << false << 0;
            QTest::addRow("%s, write, cancel and quit", how) << how << true << 0;
        }
    }
    void closeDuringTransferAsks() {
        QFETCH(QString, how);
        QFETCH(bool, write);
        QFETCH(int, answer);
        signHoldsTwoMessages();
        if (QTest::currentTestFailed()) return;
        if (write) add("nouveau");
        setDuringCommand(
            [this, how] {
                if (how == "title bar")
                    QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
                else
                    postKey(window.get(), Qt::Key_F4, Qt::AltModifier);
                // The block in flight waits until the window has taken the request in and answered.
                onGuiThread([] {});
            },
            50);
        dialogs->answers << answer;
        if (write) dialogs->answers << 2; // then: quit without saving the list
        QTest::keyClick(window.get(), write ? Qt::Key_F10 : Qt::Key_F9);
        QTRY_VERIFY(hookRan());
        QTRY_VERIFY(!dialogs->boxes.isEmpty());
        QCOMPARE(dialogs->boxes.first().text,
                 QString("Un transfert avec le Borvane est en cours.\nL'annuler et quitter ?"));
        waitForSign(editor);
        const int blocks = countStartingWith(sign().frames(), write ? "W" : "R");
        if (answer == 1) {
            QCOMPARE(blocks, 256);
            QVERIFY(window->isVisible());
            QCOMPARE(listTexts(), QStringList({"premier", "second"}));
            QCOMPARE(dialogs->boxes.size(), 1);
            return;
        }
        QVERIFY2(blocks < 256, qPrintable(QString::number(blocks)));
        QTRY_VERIFY(!window->isVisible());
        // The line was left between two frames: every frame the sign got was answered.
        QCOMPARE(sign().replies().size(), sign().frames().size());
        if (write) {
            QCOMPARE(dialogs->boxes.size(), 2);
            QCOMPARE(dialogs->boxes.at(1).text, QString("Le script d'animation n'a pas été sauvé !"));
        } else {
            QCOMPARE(dialogs->boxes.size(), 1);
            QVERIFY(listTexts().isEmpty());
        }
    }

    // Each sign command is one action: the group's button, and for the transfers the menu item and
    // the tool button, are off together while any command runs (whichever started it) and on again
    // after; the menu's item and the tool bar's are the same action.
    void everyFaceOfACommandIsOffTogether_data() {
        QTest::addColumn<QString>("button");
        for (const char* name :
             {"BtnTransfEE", "BtnLoadEE", "btnInfo", "btnClock", "btnTest", "btnRestartScript"})
            QTest::newRow(name) << name;
    }
    void everyFaceOfACommandIsOffTogether() {
        QFETCH(QString, button);
        add("un");
        QList<QWidget*> faces;
        for (const char* name :
             {"BtnTransfEE", "BtnLoadEE", "btnInfo", "btnClock", "btnTest", "btnRestartScript"})
            faces << editor->findChild<QPushButton*>(name);
        QList<QAction*> items;
        for (const QString& text : {QString("Transférer vers EEPROM"), QString("Charger EEPROM")}) {
            QAction* item = nullptr;
            for (QAction* a : window->signMenu->actions())
                if (QString(a->text()).remove('&') == text) item = a;
            QVERIFY2(item, qPrintable(text));
            QVERIFY(window->fileTools->actions().contains(item));
            items << item;
            faces << window->fileTools->widgetForAction(item);
        }
        const auto offCount = [faces, items] {
            int off = 0;
            for (QWidget* w : faces)
                off += !w->isEnabled();
            for (QAction* a : items)
                off += !a->isEnabled();
            return off;
        };
        QCOMPARE(offCount(), 0);
        auto offDuring = std::make_shared<int>(-1);
        setDuringCommand([this, offDuring, offCount] { onGuiThread([&] { *offDuring = offCount(); }); });
        QTest::mouseClick(editor->findChild<QPushButton*>(button), Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(hookRan());
        QCOMPARE(*offDuring, 6 + 2 + 2);
        QCOMPARE(offCount(), 0);
    }

    // During any sign command the other sign commands are off: a click on one does nothing.
    void otherSignCommandDuringCommandIsIgnored_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QByteArray>("otherFrame");
        QTest::newRow("BtnTransfEE") << "BtnTransfEE"
                                     << "BtnLoadEE" << QByteArray("R");
        for (const char* name : {"btnInfo", "btnClock", "btnTest", "btnRestartScript"})
            QTest::newRow(name) << name << "BtnTransfEE" << QByteArray("W");
    }
    void otherSignCommandDuringCommandIsIgnored() {
        QFETCH(QString, button);
        QFETCH(QString, other);
        QFETCH(QByteArray, otherFrame);
        add("un");
        sign().clearFrames();
        setDuringCommand([this, other] { postClick(editor->findChild<QPushButton*>(other)); });
        QTest::mouseClick(editor->findChild<QPushButton*>(button), Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(hookRan());
        QTest::qWait(30); // what the posted click might have started would be under way now
        waitForSign(editor);
        QCOMPARE(countStartingWith(sign().frames(), otherFrame), 0);
        QCOMPARE(listTexts(), QStringList({"un"}));
    }

    // A silent sign is said, for every sign command, and the clock is not shown as set.
    void silentSignIsSaid_data() {
        QTest::addColumn<QString>("button");
        for (const char* name : {"btnInfo", "btnClock", "btnTest", "btnRestartScript"})
            QTest::newRow(name) << name;
    }
    void silentSignIsSaid() {
        QFETCH(QString, button);
        add("un");
        const QString shown = editor->txtVled->text();
        sign().setSilent(true);
        QTest::mouseClick(editor->findChild<QPushButton*>(button), Qt::LeftButton);
        waitForSign(editor);
        sign().setSilent(false);
        QCOMPARE(status(), QString("Le Borvane ne répond pas sur COM1"));
        QCOMPARE(editor->txtVled->text(), shown);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // The search for the sign at start does not hold the window's construction: it is still going
    // when the window is built, and its result comes into the status bar afterwards.
    void searchAtStartRunsAfterTheWindowIsBuilt() {
        window.reset();
        sign().clearFrames();
        window = std::make_unique<RUZireWindow>();
        editor = window->editor;
        QVERIFY(editor->signBusy());
        QVERIFY(status() != QString("Borvane Détecté sur COM1"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        waitForSign(editor);
        QCOMPARE(status(), QString("Borvane Détecté sur COM1"));
        QVERIFY(countStartingWith(sign().frames(), "h") >= 2);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // A box shown at the end of a command takes the user's click.
    void boxAfterCommandTakesInput() {
        dialogs.reset();
        auto clicked = std::make_unique<ClickedDialogs>();
        add("un");
        sign().setStopAfter(sign().frameCount() + 20);
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(clicked->texts(),
                 QStringList({"Il y a eu des erreurs\npendant le transfert.\nLe Borvane contient maintenant "
                              "une liste incomplète :\ntransférez-la de nouveau !"}));
        QCOMPARE(clicked->answeredByClick, 1);
        sign().setStopAfter(-1);
    }

    // A read that fails shows how far it went while it runs, and leaves the bar empty.
    void failedReadEmptiesTheBar_data() {
        QTest::addColumn<int>("stopAt"); // frames after the start: "PC<=" and per kilobyte 4 + 32
        QTest::addColumn<int>("bar");
        QTest::newRow("third kilobyte") << 4 + 2 * 36 + 4 + 3 << 25;
        QTest::newRow("last kilobyte") << 4 + 7 * 36 + 4 + 31 << 87;
    }
    void failedReadEmptiesTheBar() {
        QFETCH(int, stopAt);
        QFETCH(int, bar);
        QList<int> shown;
        connect(editor->barTransf, &QProgressBar::valueChanged, this, [&](int value) { shown << value; });
        sign().setStopAfter(sign().frameCount() + stopAt);
        QTest::keyClick(window.get(), Qt::Key_F9);
        waitForSign(editor);
        sign().setStopAfter(-1);
        editor->barTransf->disconnect(this);
        QCOMPARE(dialogs->texts(),
                 QStringList({"Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"}));
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.at(shown.size() - 2), bar);
        QCOMPARE(shown.constLast(), 0);
        QCOMPARE(editor->barTransf->value(), 0);
    }
};

QTEST_MAIN(BusyWindowTest)
#include "tst_busywindow.moc"
