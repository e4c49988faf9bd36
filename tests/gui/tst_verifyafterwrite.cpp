// "Vérifier après l'écriture" in the Borvane menu: the main window's item, and the editor's write
// read back from the emulated sign, whose memory loses a byte on request.
#include "core/sign/seams.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "signfoldertest.h"
#include "signframes.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class VerifyAfterWriteTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<RUZireWindow> window;
    QStringList statusTexts;

    BorvQtDialog* editor() { return window->editor; }
    QAction* verifyItem() { return window->findChild<QAction*>("verifyItem"); }

    void writeWithF10() {
        editor()->lineText->setPlainText("Bonjour");
        QTest::mouseClick(editor()->btnAdd, Qt::LeftButton);
        QTest::qWait(30);
        sign().clearFrames();
        dialogs->boxes.clear();
        statusTexts.clear();
        QTest::keyClick(window.get(), Qt::Key_F10);
        waitForSign(window->editor);
        QTest::qWait(30);
    }

private slots:
    void initTestCase() {
        startSign();
        borv::setPauseFunction([](int ms) { QThread::msleep(ms >= 100 ? 20 : 0); });
    }

    void cleanupTestCase() { borv::setPauseFunction({}); }

    void init() {
        sign().setFrameLogger({});
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<RUZireWindow>();
        waitForSign(window->editor);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        connect(window->statusBar(), &QStatusBar::messageChanged, this,
                [this](const QString& t) { statusTexts << t; });
    }

    void cleanup() {
        window.reset();
        dialogs.reset();
    }

    void itemIsInTheBorvaneMenuAndOff() {
        QAction* item = verifyItem();
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Vérifier après l'écriture"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QVERIFY(window->signMenu->actions().contains(item));
        QVERIFY(!editor()->verifiesAfterWrite());

        writeWithF10();
        QCOMPARE(countStartingWith(sign().frames(), "R"), 0);
        QCOMPARE(countStartingWith(sign().frames(), "Z"), 2);
    }

    void checkedWriteIsReadBack() {
        verifyItem()->trigger();
        QVERIFY(editor()->verifiesAfterWrite());
        writeWithF10();
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(countStartingWith(sign().frames(), "R"), 256);
        QCOMPARE(countStartingWith(sign().frames(), "Z"), 2);
        QVERIFY(statusTexts.contains("Vérification de l'écriture ..."));
        QCOMPARE(statusTexts.indexOf("Vérification de l'écriture ...") <
                     statusTexts.indexOf("UpLoadEE succès : Veuillez patienter 5 secondes"),
                 true);
        QCOMPARE(editor()->barTransf->value(), 100);

        // Unchecked again: no more reading back.
        verifyItem()->trigger();
        writeWithF10();
        QCOMPARE(countStartingWith(sign().frames(), "R"), 0);
    }

    // The sign keeps another byte than the one written: the write fails there, the sign is not reset.
    void differenceFailsTheWrite() {
        verifyItem()->trigger();
        // The first message's text starts at 128 + 7.
        sign().setFrameLogger([this](const QByteArray& frame, const QByteArray&) {
            if (frame.startsWith("TVerif 0/")) sign().setEeprom(0x87, "b");
        });
        writeWithF10();
        QCOMPARE(dialogs->texts(), QStringList({"La vérification a trouvé une différence\nà l'adresse 0x0087 "
                                                "(écrit 0x42, relu 0x62).\nVeuillez réessayer !"}));
        QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
        QCOMPARE(window->statusBar()->currentMessage(), QString("UpLoadEE echec"));
        QCOMPARE(countStartingWith(sign().frames(), "Z"), 0);
        QCOMPARE(countStartingWith(sign().frames(), "R"), 5);
    }
};

QTEST_MAIN(VerifyAfterWriteTest)
#include "tst_verifyafterwrite.moc"
