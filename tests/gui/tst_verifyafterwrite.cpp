// "Vérifier après l'écriture" in the Borvane menu: the main window's item, the editor's write read
// back from the emulated sign, whose memory loses a byte on request, and its read checked over a
// line that changes data.
#include "core/base/seams.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "signframes.h"
#include "windowtest.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

class VerifyAfterWriteTest : public QObject, WindowTestBench {
    Q_OBJECT

    QStringList statusTexts;

    QAction* verifyItem() { return window->findChild<QAction*>("verifyItem"); }

    void writeWithF10(const QString& text = QStringLiteral("Bonjour")) {
        editor->lineText->setPlainText(text);
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().clearFrames();
        dialogs->boxes.clear();
        statusTexts.clear();
        QTest::keyClick(window.get(), Qt::Key_F10);
        waitForSign(window->editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
    }

private slots:
    void initTestCase() { prepare(); }

    void init() {
        sign().setFrameLogger({});
        open();
        // The status bar holds one message at a time, so each is collected here for later checks
        // of presence and order.
        connect(window->statusBar(), &QStatusBar::messageChanged, this,
                [this](const QString& t) { statusTexts << t; });
    }

    void cleanup() { close(); }

    void itemIsInTheBorvaneMenuAndOff() {
        QAction* item = verifyItem();
        QVERIFY(item);
        QCOMPARE(item->text(), QString("&Vérifier après l'écriture"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QVERIFY(window->signMenu->actions().contains(item));
        QVERIFY(!editor->verifiesAfterWrite());

        writeWithF10();
        QCOMPARE(countStartingWith(sign().frames(), "R"), 0);
        QCOMPARE(countStartingWith(sign().frames(), "Z"), 2);
    }

    void checkedWriteIsReadBack() {
        verifyItem()->trigger();
        QVERIFY(editor->verifiesAfterWrite());
        writeWithF10();
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(countStartingWith(sign().frames(), "R"), 256);
        QCOMPARE(countStartingWith(sign().frames(), "Z"), 2);
        QVERIFY(statusTexts.contains("Vérification de l'écriture ..."));
        QCOMPARE(statusTexts.indexOf("Vérification de l'écriture ...") <
                     statusTexts.indexOf("UpLoadEE succès : Veuillez patienter 5 secondes"),
                 true);
        QCOMPARE(editor->barTransf->value(), 0); // over: the result is in the status bar

        // Unchecked again: no more reading back.
        verifyItem()->trigger();
        writeWithF10();
        QCOMPARE(countStartingWith(sign().frames(), "R"), 0);
    }

    // A line that changes a data digit now and then, under a good check number: with the check on,
    // the read takes each block once two copies agree and the list is the sign's; without it, the
    // wrong bytes come in (what the check is for).
    void checkedReadOverALineThatChangesData_data() {
        QTest::addColumn<bool>("checked");
        QTest::newRow("checked") << true;
        QTest::newRow("not checked") << false;
    }
    void checkedReadOverALineThatChangesData() {
        QFETCH(bool, checked);
        if (verifyItem()->isChecked() != checked) verifyItem()->trigger();
        // 84 letters over the first record's blocks, where the line's first changes fall.
        QString text;
        while (text.size() < 84)
            text += QChar(char16_t(u'A' + text.size() % 26));
        writeWithF10(text);
        editor->playlist().setModified(false);
        QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
        QCOMPARE(editor->rows().size(), 0);
        statusTexts.clear();
        sign().clearFrames();
        sign().setReadFlips(5);
        const auto clean = qScopeGuard([this] { sign().setReadFlips(0); });
        QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        const int reads = countStartingWith(sign().frames(), "R");
        QVERIFY(statusTexts.contains("LoadEE succès"));
        const QString read = editor->rows().value(0).text;
        if (checked) {
            QCOMPARE(read, text);
            QVERIFY(reads > 512);
        } else {
            QVERIFY2(read != text, qPrintable(read));
            QCOMPARE(read.size(), text.size());
            QCOMPARE(reads, 256);
        }
    }

    // The sign keeps another byte than the one written: the write fails there, the sign is not reset.
    void differenceFailsTheWrite() {
        verifyItem()->trigger();
        // The first message's text starts at 128 + 7.
        sign().setFrameLogger([this](const QByteArray& frame, const QByteArray&) {
            // The byte changes once verification is announced, so the write itself cannot
            // overwrite it. 0x87 is 135, that is 128 + 7: the "B" of "Bonjour" (0x42) becomes "b"
            // (0x62).
            if (frame.startsWith("TVerif 0/")) sign().setEeprom(0x87, "b");
        });
        writeWithF10();
        QCOMPARE(dialogs->texts(), QStringList({"La vérification a trouvé une différence\nà l'adresse 0x0087 "
                                                "(écrit 0x42, relu 0x62).\nVeuillez réessayer !"}));
        QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
        QCOMPARE(window->statusBar()->currentMessage(), QString("UpLoadEE echec"));
        QCOMPARE(countStartingWith(sign().frames(), "Z"), 0);
        // At 32 bytes a read, 0x87 falls in the fifth block (0x80 to 0x9F), and reading stops
        // there.
        QCOMPARE(countStartingWith(sign().frames(), "R"), 5);
    }
};

QTEST_MAIN(VerifyAfterWriteTest)
#include "tst_verifyafterwrite.moc"
