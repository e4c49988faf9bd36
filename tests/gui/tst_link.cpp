// The editor's side of the link through its real widgets, the real port layer on a pseudo-
// terminal and the emulated sign: transfers, sign commands, detection and the settings file.
#include "core/base/seams.h"
#include "core/sign/comportqt.h"
#include "core/sign/settingsfile.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "link/comport.h"
#include "listview.h"
#include "signfoldertest.h"
#include "signframes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLCDNumber>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

namespace {

// The first letter of a frame selects the command, so this picks out one kind: 'W' for EEPROM
// blocks, 'h' for clock settings. The order of sending is kept, which lets writeThenRead take
// last() as the block with the highest address.
QList<QByteArray> framesStartingWith(const QList<QByteArray>& frames, char letter) {
    QList<QByteArray> result;
    for (const QByteArray& f : frames)
        if (f.startsWith(letter)) result << f;
    return result;
}

} // namespace

class LinkTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<TestEditor> editor;
    // Outlives the editors: each new one is attached to this same bar, so the connection made once
    // in initTestCase keeps recording, and a message stays after its editor has been destroyed.
    QStatusBar statusBar;
    QList<int> pauses;
    // QProgressBar emits valueChanged only when the value differs from the last one, so setting
    // the same value twice leaves a single entry here.
    QList<int> barValues;
    QStringList statusTexts;

    void makeEditor() {
        editor = editorOnSign(&statusBar);
        connect(editor->barTransf, &QProgressBar::valueChanged, this, [this](int v) { barValues << v; });
    }

    void add(const QString& text, int mode = 0, int font = 1) {
        addMessage(editor.get(), text, {.mode = mode, .font = font});
    }

private slots:
    void initTestCase() {
        connect(&statusBar, &QStatusBar::messageChanged, this,
                [this](const QString& t) { statusTexts << t; });
        startSign();
        // Pauses are recorded and shortened; the long ones last until the emulator has taken in
        // the frames that have no reply, before the next command purges the line.
        borv::setPauseFunction([this](int ms) {
            // The full requested length is stored even though the real wait is shorter. That is
            // how writeThenRead can look for 1100 and 500 without spending that time.
            pauses << ms;
            pauseForSign(sign(), ms);
            if (ms < 100) QThread::msleep(1);
        });
        // A fixed clock makes the clock frame predictable: 09:05:03 on 1 January 2004 gives
        // "h090503010104", the time first and then the date with a two-digit year.
        borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
    }

    void cleanupTestCase() {
        // The pause function captures this test object, so it must not stay installed after the
        // object is gone. An empty function takes it out.
        borv::setPauseFunction({});
        borv::setClockSource({});
    }

    void init() {
        // Undoes what an earlier test may have left in the shared sign: silence, a frame limit (-1
        // means none) and another temperature. It has to come before makeEditor(), whose detection
        // already talks to the sign.
        sign().setSilent(false);
        sign().setStopAfter(-1);
        sign().setTemperatureRaw(610);
        // The settings must be in place before makeEditor(), since the editor reads them as it
        // starts. EEprom=0 is the index of the 24C64, the type the tests work with unless they
        // choose another.
        startTest("COMPort=1\nBaudRate=4\nEEprom=0\n");
        statusBar.clearMessage();
        makeEditor();
        // What the start sent is in before it is forgotten.
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().clearFrames();
        // The detection at start also goes through the pause function and may move the bar, so
        // both records are emptied last and hold only what the test itself causes.
        pauses.clear();
        barValues.clear();
    }

    // The editor goes first, so the dialog recorder is still there while it closes.
    void cleanup() {
        editor.reset();
        dialogs.reset();
    }

    void signIsDetectedAtStart() {
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        QCOMPARE(editor->txtVled->text(), QString("T°C=25.5°C"));
        QCOMPARE(editor->txtVersion->text(), QString("Version 1.05"));
        // The emulated clock runs on from the time it was given.
        QVERIFY(qAbs(sign().clock().secsTo(QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)))) <= 1);
        QVERIFY(dialogs->boxes.isEmpty());
        // The timer drives updateCaption(). At 25000 ms a tick, the thirtieth, which sets the
        // clock, comes after 12.5 minutes.
        QVERIFY(editor->tempTimer->isActive());
        QCOMPARE(editor->tempTimer->interval(), 25000);
    }

    // The port opens but nobody answers, so the status bar alone reports it and no box appears,
    // unlike portThatCannotBeOpened. The editor from init() has already found the sign, so a new
    // one is needed to run the detection against silence.
    void silentSignIsReported() {
        editor.reset();
        sign().setSilent(true);
        makeEditor();
        QCOMPARE(statusBar.currentMessage(), QString("COM1 Borvane non détecté : vérifiez la connexion"));
        QCOMPARE(editor->txtVled->text(), QString("T°C=??.?°C"));
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // The raw value counts half degrees from 559: (610 - 559) / 2 = 25.5, 559 gives 0.0 and (549 -
    // 559) / 2 = -5.0. The last two rows cover zero and the sign of negative values.
    void infosShowTemperatureAndVersion_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("610") << 610 << "T°C=25.5°C";
        QTest::newRow("559") << 559 << "T°C=0.0°C";
        QTest::newRow("549") << 549 << "T°C=-5.0°C";
    }
    void infosShowTemperatureAndVersion() {
        QFETCH(int, raw);
        QFETCH(QString, shown);
        sign().setTemperatureRaw(raw);
        QTest::mouseClick(editor->btnInfo, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(editor->txtVled->text(), shown);
        QCOMPARE(statusBar.currentMessage(), shown + " Version 1.05");
    }

    void clockButton() {
        QTest::mouseClick(editor->btnClock, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(statusBar.currentMessage(), QString("Horloge 09:05.03, jeudi 1 janvier 2004"));
        // The clock frame gets no reply, so the end of the command does not mean that the emulator
        // has read it. Without this wait the frame list could still be empty.
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign().frames(), QList<QByteArray>({"h090503010104\n"}));
    }

    // Calls updateCaption() directly instead of waiting for the timer. Ticks 1 to 29 each send one
    // 'c' frame and no 'h'; tick 30 sends the 'h' and puts tickCount back to 0.
    void thirtiethTimerTickSetsTheClock() {
        for (int tick = 1; tick <= 29; ++tick) {
            editor->updateCaption();
            waitForSign(editor);
        }
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(framesStartingWith(sign().frames(), 'h').size(), 0);
        QCOMPARE(framesStartingWith(sign().frames(), 'c').size(), 29);
        editor->updateCaption();
        waitForSign(editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(framesStartingWith(sign().frames(), 'h').size(), 1);
        QCOMPARE(editor->tickCount, 0);
        // A second full round shows that the count really starts over. The frames are not cleared
        // in between, so the expected total is 2.
        for (int tick = 1; tick <= 30; ++tick) {
            editor->updateCaption();
            waitForSign(editor);
        }
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(framesStartingWith(sign().frames(), 'h').size(), 2);
    }

    // The \x0f is the 15 set in spinDuree, and the 5 set in spinPassages shows up in no frame. An
    // empty text is replaced by an error text rather than sent empty. Mode 6 sends the clock first
    // and has no 'T' frame, so the typed text is dropped.
    void testItem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::newRow("scroll") << "Salut" << 0
                                << QList<QByteArray>{QByteArray("MD\x03\x0f\n", 5), "V\x03\n", "F1\n",
                                                     "TSalut\n"};
        QTest::newRow("empty text") << "" << 4
                                    << QList<QByteArray>{QByteArray("MF\x03\x0f\n", 5), "V\x03\n", "F1\n",
                                                         "TErreur Texte Vide\n"};
        QTest::newRow("date sets the clock, no text")
            << "ignored" << 6
            << QList<QByteArray>{"h090503010104\n", QByteArray("MW\x03\x0f\n", 5), "V\x03\n", "F1\n"};
    }
    void testItem() {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QList<QByteArray>, frames);
        // The row in the list gets a different text from the form, so the expected frames can only
        // come from the form.
        add("the row is not what is sent");
        editor->lineText->setPlainText(text);
        editor->cmbMode->setCurrentIndex(mode);
        editor->spinSpeed->setValue(3);
        editor->spinPassages->setValue(5);
        editor->spinDuree->setValue(15);
        // Moves the interval away from its normal value. Finding 25000 afterwards then proves that
        // the command started the timer again, not merely that nobody touched it.
        editor->tempTimer->start(1000);
        QTest::mouseClick(editor->btnTest, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign().frames(), frames);
        QCOMPARE(editor->tempTimer->interval(), 25000);
        QVERIFY(editor->tempTimer->isActive());
    }

    // With no row highlighted, the message typed in the form is the one tested.
    void testItemWithoutRowSendsTheTypedMessage() {
        QCOMPARE(rowCount(editor->ListView), 0);
        editor->lineText->setPlainText("Salut");
        editor->cmbMode->setCurrentIndex(0);
        editor->spinSpeed->setValue(3);
        editor->spinDuree->setValue(15);
        editor->tempTimer->start(1000);
        QTest::mouseClick(editor->btnTest, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign().frames(),
                 QList<QByteArray>({QByteArray("MD\x03\x0f\n", 5), "V\x03\n", "F1\n", "TSalut\n"}));
        QCOMPARE(sign().message().text, QByteArray("Salut"));
        QCOMPARE(editor->tempTimer->interval(), 25000);
    }

    void startScript() {
        QTest::mouseClick(editor->btnRestartScript, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(sign().frames(), QList<QByteArray>({QByteArray("C00\n")}));
        QCOMPARE(sign().restartCount() > 0, true);
    }

    // A playlist written to the sign reads back as the same rows, and the sign holds the image.
    void writeThenRead_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("bar");
        QTest::addColumn<QString>("lastProgress");
        QTest::newRow("24C64") << 0 << QList<int>{0, 12, 25, 37, 50, 62, 75, 87, 100, 0} << "PC=> 7Ko/ 8Ko";
        QTest::newRow("24C256") << 2 << QList<int>() << "PC=>31Ko/31Ko";
    }
    void writeThenRead() {
        QFETCH(int, type);
        QFETCH(QList<int>, bar);
        QFETCH(QString, lastProgress);
        editor->cmbEEprom->setCurrentIndex(type);
        add("Café 5 €", 0, 1);
        add(QString::fromUtf8("مرحبا بكم"), 5, 2);
        add("Horloge", 7, 3);
        const borv::MessageRows written = editor->rows();
        sign().clearFrames();
        editor->barTransf->setValue(50);
        barValues.clear();

        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(statusBar.currentMessage(), QString("UpLoadEE succès : Veuillez patienter 5 secondes"));
        QVERIFY(dialogs->boxes.isEmpty());
        const quint32 capacity = borv::eepromCapacity(type);
        QCOMPARE(sign().eeprom().left(capacity),
                 QByteArray(reinterpret_cast<const char*>(editor->image.data()), capacity));
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        const QList<QByteArray> frames = sign().frames();
        QCOMPARE(framesStartingWith(frames, 'W').size(), int(capacity / 32));
        QCOMPARE(framesStartingWith(frames, 'W').last().left(5),
                 QByteArray::number(capacity - 32, 16).toUpper().rightJustified(4, '0').prepend('W'));
        const QStringList texts = shownTexts(frames);
        QCOMPARE(texts.first(), QString("PC=>"));
        QVERIFY(texts.contains(lastProgress));
        QCOMPARE(texts.mid(texts.size() - 2), QStringList({"PC=> Termine", "** RESET **"}));
        QCOMPARE(sign().resetCount() > 0, true);
        QVERIFY(framesStartingWith(frames, 'h').size() == 1);
        QVERIFY(pauses.contains(1100));
        if (!bar.isEmpty()) QCOMPARE(barValues, bar);
        // Back to empty once the write is over: the result stays in the status bar instead.
        QCOMPARE(editor->barTransf->value(), 0);
        QCOMPARE(editor->tempTimer->interval(), 25000);
        QVERIFY(editor->tempTimer->isActive());

        editor->playlist().setModified(false);
        QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
        QCOMPARE(rowCount(editor->ListView), 0);
        sign().clearFrames();
        QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(editor->rows(), written);
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
        QVERIFY(statusTexts.contains("LoadEE succès"));
        QCOMPARE(statusBar.currentMessage(), "EEPROM type " + editor->cmbEEprom->currentText());
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        const QStringList readTexts = shownTexts(sign().frames());
        QCOMPARE(readTexts.first(), QString("PC<="));
        QCOMPARE(readTexts.last(), QString("PC<= Termine"));
        QCOMPARE(framesStartingWith(sign().frames(), 'C').size(), 1);
        QVERIFY(pauses.contains(500));
    }

    // A block that fails its tries ends the write there; what came before is in the sign.
    void writeFailsAtABlock() {
        add("message");
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton); // the sign holds a first image
        waitForSign(editor);
        const QByteArray before = sign().eeprom();
        editor->lineText->setPlainText("changed");
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        barValues.clear();
        // "PC=>", then per kilobyte a progress text (4 frames) and 32 blocks: 2048 is frame 80.
        sign().setStopAfter(sign().frameCount() + 80);
        dialogs->boxes.clear();
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);

        // The first two kilobytes are the new list's, the rest the old one's.
        QCOMPARE(dialogs->texts(), QStringList({"Il y a eu des erreurs\npendant le transfert.\nLe Borvane "
                                                "contient maintenant une liste incomplète :\n"
                                                "transférez-la de nouveau !"}));
        QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
        QCOMPARE(statusBar.currentMessage(), QString("UpLoadEE echec"));
        QCOMPARE(editor->barTransf->value(), 0);
        QCOMPARE(barValues, QList<int>({12, 25, 0}));
        const QByteArray after = sign().eeprom();
        QCOMPARE(after.left(2048), QByteArray(reinterpret_cast<const char*>(editor->image.data()), 2048));
        QCOMPARE(after.mid(2048), before.mid(2048));
        QVERIFY(editor->tempTimer->isActive());
        QCOMPARE(editor->tempTimer->interval(), 25000);
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
    }

    void failedReadLeavesTheList() {
        add("kept");
        const borv::MessageRows before = editor->rows();
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().setStopAfter(sign().frameCount() + 20);
        QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(editor->rows(), before);
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
        QCOMPARE(statusBar.currentMessage(), QString("LoadEE echec"));
        QCOMPARE(dialogs->texts(),
                 QStringList({"Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"}));
        QCOMPARE(editor->barTransf->value(), 0);
    }

    // -1 stands for a value the parser did not find. A bad line costs only its own value: with
    // "Port=3" first, the rate and the type are still read. Numbers follow C notation, so 0x3 is 3
    // and 02 is octal 2.
    void settingsFileLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("com2");
        QTest::newRow("defaults as written")
            << QByteArray("COMPort=1\nBaudRate=4\nEEprom=0\n") << 1 << 4 << 0 << QByteArray();
        QTest::newRow("port 3, 24C256")
            << QByteArray("COMPort=3\nBaudRate=4\nEEprom=2\n") << 3 << 4 << 2 << QByteArray();
        QTest::newRow("hexadecimal and octal")
            << QByteArray("COMPort=2\nBaudRate=0x3\nEEprom=02\n") << 2 << 3 << 2 << QByteArray();
        QTest::newRow("CRLF") << QByteArray("COMPort=4\r\nBaudRate=0\r\nEEprom=1\r\n") << 4 << 0 << 1
                              << QByteArray();
        QTest::newRow("bad first line")
            << QByteArray("Port=3\nBaudRate=4\nEEprom=1\n") << -1 << 4 << 1 << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\xff\nzz\n=\n") << -1 << -1 << -1 << QByteArray();
        QTest::newRow("device line") << QByteArray(
                                            "COMPort=2\nBaudRate=4\nEEprom=0\nCOM2=/dev/ttyUSB0\nCOM9=/x\n")
                                     << 2 << 4 << 0 << QByteArray("/dev/ttyUSB0");
        QTest::newRow("empty") << QByteArray() << -1 << -1 << -1 << QByteArray();
    }
    void settingsFileLines() {
        QFETCH(QByteArray, content);
        const borv::LinkSettings s = borv::parseSettings(content);
        QFETCH(int, port);
        QFETCH(int, rate);
        QFETCH(int, type);
        QFETCH(QByteArray, com2);
        QCOMPARE(s.comPort.value_or(-1), port);
        QCOMPARE(s.baudRate.value_or(-1), rate);
        QCOMPARE(s.eepromType.value_or(-1), type);
        // devices is indexed by port number minus one, so COM2 is at 1. The slot for COM3 must
        // stay empty, also when the file has a COM9 line.
        QCOMPARE(s.devices[1], com2);
        QVERIFY(s.devices[2].isEmpty());
    }

    // The editor reads its settings at start and writes them back, device lines included.
    void settingsThroughTheEditor() {
        // The editor has to be gone before the file is rewritten, because it writes its own
        // settings back and would replace these.
        editor.reset();
        const QByteArray pty = sign().devicePath();
        QFile ini("borvQt.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("COMPort=1\nBaudRate=0\nEEprom=0x2\nCOM1=" + pty + "\nCOM3=/dev/ttyUSB7\n");
        ini.close();
        makeEditor();
        QCOMPARE(editor->cmbEEprom->currentText(), QString("24C256"));
        // The file asks for rate 0, yet the editor shows 115200 and later writes back index 4: the
        // stored rate is not taken over, unlike the EEPROM type.
        QCOMPARE(editor->cmbDebit->currentText(), QString("115200"));
        QCOMPARE(editor->LCDmessage->intValue(), 254);
        QVERIFY(editor->cmbCOM->toolTip().contains("COM3 : /dev/ttyUSB7"));
        QCOMPARE(editor->cmbCOM->itemData(0, Qt::ToolTipRole).toString(), QString::fromLocal8Bit(pty));
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        editor->cmbEEprom->setCurrentIndex(1);
        editor.reset();
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The type comes back as a plain decimal index although it was read as 0x2, and the COM3
        // line survives although that port was never opened.
        QCOMPARE(ini.readAll(), "COMPort=1\nBaudRate=4\nEEprom=1\nCOM1=" + pty + "\nCOM3=/dev/ttyUSB7\n");
    }

    void portThatCannotBeOpened_data() {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<QString>("reason"); // %1: the device COM1 names
        QTest::newRow("missing") << QByteArray("/nonexistent/ttyX") << "Le périphérique %1 n'existe pas.";
        QTest::newRow("held by another")
            << QByteArray("held") << "Le périphérique %1 est déjà ouvert par ce programme.";
    }
    void portThatCannotBeOpened() {
        QFETCH(QByteArray, device);
        QFETCH(QString, reason);
        editor.reset();
        borv::ComPort holder;
        // "held" is a marker, not a path: the sign's own device is opened here first, within the
        // same process, and openForSign returns 1 for success. The holder must stay open until the
        // editor has tried the port.
        if (device == "held") {
            QCOMPARE(holder.openForSign(sign().devicePath().constData()), 1);
            testSign->writeSettings("COMPort=1\nBaudRate=4\nEEprom=0\n");
        } else {
            // The file is local to this block so that its destructor closes and flushes it before
            // makeEditor() reads the settings.
            QFile ini("borvQt.ini");
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write("COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=" + device + "\n");
        }
        makeEditor();
        // In the held case the box names stableLink(), although the holder opened the port through
        // devicePath().
        const QString named = QString::fromLocal8Bit(device == "held" ? sign().stableLink() : device);
        QCOMPARE(dialogs->texts(),
                 QStringList({"Problème d'ouverture du port COM1\nPort COM1 déjà ouvert\nou "
                              "inexistant !\n" +
                              reason.arg(named)}));
        QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
        QCOMPARE(statusBar.currentMessage(), QString("COM1 Borvane non détecté : vérifiez la connexion"));
        // Every command fails at once, and a transfer ends after its first block.
        add("x");
        pauses.clear();
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);
        // The box from the failed opening is still first in the list, so the transfer's own box is
        // looked for at the end.
        QCOMPARE(dialogs->texts().last(),
                 QString("Il y a eu des erreurs\npendant le transfert.\nVeuillez réessayer !"));
        holder.closePort();
    }

    // Picking another port closes this one, says so, opens the other and looks for the sign.
    void choosingAnotherPort() {
        // The device table belongs to the port layer, not to the editor, so the entry for COM2
        // would outlast this test. It is emptied again at the end.
        borv::setPortDevice(2, "/nonexistent/ttyY");
        editor->cmbCOM->setFocus();
        // A key press changes the combo box as a user does, so Qt emits activated() too, which
        // setCurrentIndex() would not.
        QTest::keyClick(editor->cmbCOM, Qt::Key_Down);
        waitForSign(editor);
        QCOMPARE(editor->cmbCOM->currentIndex(), 1);
        // Same text as for a port that fails at start, plus a last line telling the user to change
        // the port.
        QCOMPARE(
            dialogs->texts(),
            QStringList(
                {"Problème d'ouverture du port COM2\nPort COM2 déjà ouvert\nou "
                 "inexistant !\nLe périphérique /nonexistent/ttyY n'existe pas.\nModifier le port COM"}));
        QCOMPARE(statusBar.currentMessage(), QString("COM2 Borvane non détecté : vérifiez la connexion"));

        // And back to the sign.
        QTest::keyClick(editor->cmbCOM, Qt::Key_Up);
        waitForSign(editor);
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        // Still the one box from COM2: going back to a port that opens adds none.
        QCOMPARE(dialogs->boxes.size(), 1);
        borv::setPortDevice(2, {});
    }
};

QTEST_MAIN(LinkTest)
#include "tst_link.moc"
