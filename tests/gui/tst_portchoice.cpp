// The port choice of the "Communications" group through the real combo box: COM1..COM4 first as
// always, the machine's serial devices after them, a device typed by name opened on the real port
// layer with the emulated sign at the other end, and the choice kept as Port= across a restart.
#include "core/sign/serialports.h"
#include "core/sign/settingsfile.h"
#include "editortest.h"
#include "signfoldertest.h"
#include "socketpeer.h"

#include <atomic>
#include <chrono>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

class PortChoiceTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<TestEditor> editor;
    QStatusBar statusBar;
    QStringList statusTexts;

    QByteArray pty() const { return testSign->sign.devicePath(); }
    QString ini() const { return workDir.filePath("borvQt.ini"); }

    void writeSettings(const QByteArray& content) {
        QFile file(ini());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    void start() {
        editor = std::make_unique<TestEditor>();
        editor->setStatusBar(&statusBar);
        waitForSign(editor);
    }
    void quit() { editor.reset(); }
    QComboBox* ports() const { return editor->cmbCOM; }
    int typedEntry() const { return ports()->count() - 1; }

    // As a user picks an entry: the list opened (and so refreshed), the entry chosen in it; the
    // last entry when none is given.
    void pick(int index = -1, bool waitForTheSign = true) {
        ports()->showPopup();
        QAbstractItemView* list = ports()->view();
        QTRY_VERIFY(list->isVisible());
        list->setCurrentIndex(ports()->model()->index(index < 0 ? typedEntry() : index, 0));
        QTest::keyClick(list, Qt::Key_Return);
        if (waitForTheSign) waitForSign(editor);
    }

private slots:
    void initTestCase() {
        connect(&statusBar, &QStatusBar::messageChanged, this,
                [this](const QString& t) { statusTexts << t; });
        startSign();
    }

    void init() {
        dialogs = std::make_unique<ScriptedDialogs>();
        statusTexts.clear();
        // COM1 is the emulated sign, COM2 a device that is not there.
        writeSettings("COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=" + pty() + "\nCOM2=/nonexistent/ttyUSB2\n");
    }

    void cleanup() {
        editor.reset();
        dialogs.reset();
    }

    // The four COM entries stay first, whatever the machine has, and behave as they always did.
    void comEntriesStayFirst() {
        start();
        QCOMPARE(entries(ports()).mid(0, 4), QStringList({"COM1", "COM2", "COM3", "COM4"}));
        QCOMPARE(ports()->currentText(), QString("COM1"));
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));

        // Opening the list lists the devices plugged in now, then the entry to type a name.
        const QList<borv::SerialPortEntry> found = borv::listSerialPorts();
        ports()->showPopup();
        ports()->hidePopup();
        QCOMPARE(ports()->count(), 4 + found.size() + 1);
        for (int i = 0; i < found.size(); ++i)
            QCOMPARE(ports()->itemData(4 + i).toString(), found.at(i).device());
        QCOMPARE(ports()->itemText(typedEntry()), QString("Autre port…"));
        QCOMPARE(ports()->currentText(), QString("COM1")); // the list opened, nothing chosen

        pick(1);
        QVERIFY(statusTexts.contains("Ouverture Port COM2 Veuillez patienter ..."));
        QCOMPARE(dialogs->texts(), QStringList({"Problème d'ouverture du port COM2\nPort COM2 déjà ouvert\n"
                                                "ou inexistant !\nLe périphérique /nonexistent/ttyUSB2 "
                                                "n'existe pas.\nModifier le port COM"}));
        QCOMPARE(statusBar.currentMessage(), QString("COM2 Borvane non détecté : vérifiez la connexion"));
        pick(0);
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        quit();
        QCOMPARE(readAll(ini()),
                 "COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=" + pty() + "\nCOM2=/nonexistent/ttyUSB2\n");
    }

    // A device typed by name opens on the real port layer and finds the sign; the choice is kept as
    // Port= (COMPort= stays for older readers) and opened again at the next start.
    void typedDeviceKeptAcrossARestart() {
        writeSettings("COMPort=2\nBaudRate=4\nEEprom=0\n"); // COM2: no sign there
        start();
        QVERIFY(statusBar.currentMessage().endsWith("Borvane non détecté : vérifiez la connexion"));
        dialogs->boxes.clear();
        dialogs->typedTexts << QString::fromLocal8Bit(pty());
        pick();
        QCOMPARE(dialogs->textQuestions.size(), 1);
        QVERIFY(dialogs->textQuestions.first().endsWith("|COM2")); // starts from the port in use
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(statusTexts.contains("Ouverture Port " + pty() + " Veuillez patienter ..."));
        QCOMPARE(statusBar.currentMessage(), "Borvane Détecté sur " + pty());
        QCOMPARE(ports()->currentText(), QString::fromLocal8Bit(pty()));
        QCOMPARE(entries(ports()).mid(0, 4), QStringList({"COM1", "COM2", "COM3", "COM4"}));
        // Written at once, not only at quit.
        QCOMPARE(readAll(ini()), "COMPort=2\nBaudRate=4\nEEprom=0\nPort=" + pty() + "\n");
        quit();
        QCOMPARE(readAll(ini()), "COMPort=2\nBaudRate=4\nEEprom=0\nPort=" + pty() + "\n");

        testSign->sign.clearFrames();
        start();
        QCOMPARE(statusBar.currentMessage(), "Borvane Détecté sur " + pty());
        QVERIFY(!testSign->sign.frames().isEmpty()); // the sign itself answered
        QCOMPARE(ports()->currentText(), QString::fromLocal8Bit(pty()));
        ports()->showPopup(); // a device that is there, listed or not, stays the one shown
        ports()->hidePopup();
        QCOMPARE(ports()->currentText(), QString::fromLocal8Bit(pty()));

        // Back to a COM entry: the Port= line goes.
        pick(2);
        quit();
        QCOMPARE(readAll(ini()), QByteArray("COMPort=3\nBaudRate=4\nEEprom=0\n"));
    }

    // Typing nothing changes nothing; typing a COM entry's name is that entry.
    void typedNothingOrACom() {
        start();
        statusTexts.clear();
        pick();
        QCOMPARE(ports()->currentText(), QString("COM1"));
        QVERIFY(statusTexts.filter("Ouverture").isEmpty());
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        testSign->sign.clearFrames();
        QTest::mouseClick(editor->btnInfo, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(!testSign->sign.frames().isEmpty()); // the port stayed open

        dialogs->typedTexts << "com2";
        pick();
        QCOMPARE(ports()->currentText(), QString("COM2"));
        QCOMPARE(statusBar.currentMessage(), QString("COM2 Borvane non détecté : vérifiez la connexion"));
        quit();
        QCOMPARE(readAll(ini()),
                 "COMPort=2\nBaudRate=4\nEEprom=0\nCOM1=" + pty() + "\nCOM2=/nonexistent/ttyUSB2\n");
    }

    // A network name typed goes to the port layer as given; the texts name it, the box says why.
    void typedNetworkName() {
        QByteArray name;
        {
            const SocketPeer closed; // a port of this machine that nothing listens on any more
            name = closed.name("tcp");
        }
        start();
        dialogs->typedTexts << QString::fromLatin1(name);
        pick();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY2(
            dialogs->boxes.first().text.startsWith("Problème d'ouverture du port " + name + "\nPort " + name +
                                                   " déjà ouvert\nou inexistant !\nLa connexion au serveur "
                                                   "série " +
                                                   name + " a échoué"),
            qPrintable(dialogs->boxes.first().text));
        QCOMPARE(statusBar.currentMessage(), name + " Borvane non détecté : vérifiez la connexion");
        QCOMPARE(ports()->currentText(), QString::fromLatin1(name));
        quit();
        QVERIFY(readAll(ini()).contains("\nPort=" + name + "\n"));
    }

    // A device server that takes the connection and then says nothing: the port opens on the sign's
    // worker while the window goes on, its sign controls disabled, and the box comes once the open
    // has failed.
    void aSilentServerLeavesTheWindowGoing() {
        SocketPeer server;
        std::atomic<bool> connected{false}, release{false};
        server.serve([&](int) {
            connected = true;
            for (int i = 0; i < 1000 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        const QByteArray name = server.name("rfc2217");
        start();
        dialogs->typedTexts << QString::fromLatin1(name);
        pick(-1, false);
        QTRY_VERIFY(connected);
        // The open is still waiting for the server: nothing said yet, the port not choosable.
        QVERIFY(editor->signBusy());
        QVERIFY(!ports()->isEnabled());
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(statusTexts.contains("Ouverture Port " + name + " Veuillez patienter ..."));
        release = true;
        waitForSign(editor);
        server.stop();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY2(dialogs->boxes.first().text.startsWith("Problème d'ouverture du port " + name),
                 qPrintable(dialogs->boxes.first().text));
        QVERIFY(ports()->isEnabled());
    }

    // A kept device that is gone at start: the box names it and why, the texts name it, and it
    // stays in the list to be chosen again once plugged back.
    void keptDeviceUnplugged() {
        writeSettings("COMPort=1\nBaudRate=4\nEEprom=0\nPort=/nonexistent/ttyUSB7\nCOM1=" + pty() + "\n");
        start();
        QCOMPARE(dialogs->texts(), QStringList({"Problème d'ouverture du port /nonexistent/ttyUSB7\n"
                                                "Port /nonexistent/ttyUSB7 déjà ouvert\nou inexistant !\n"
                                                "Le périphérique /nonexistent/ttyUSB7 n'existe pas."}));
        QCOMPARE(statusBar.currentMessage(),
                 QString("/nonexistent/ttyUSB7 Borvane non détecté : vérifiez la connexion"));
        QCOMPARE(ports()->currentText(), QString("/nonexistent/ttyUSB7"));
        QCOMPARE(ports()->itemText(typedEntry()), QString("Autre port…"));
        quit();
        QVERIFY(readAll(ini()).contains("Port=/nonexistent/ttyUSB7\n"));
    }

    // borvctl opens by default what the editor would.
    void settingsPortName_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("port");
        QTest::newRow("COMPort") << QByteArray("COMPort=3\n") << QByteArray("COM3");
        QTest::newRow("Port= wins") << QByteArray("COMPort=3\nPort=/dev/ttyACM0\n")
                                    << QByteArray("/dev/ttyACM0");
        QTest::newRow("nothing") << QByteArray() << QByteArray("COM1");
    }
    void settingsPortName() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, port);
        QCOMPARE(borv::settingsPortName(borv::parseSettings(content)), port);
    }

    // The stable names: the link under the folder that leads to each device, the first in name
    // order when several do; a device without one has none.
    void stableNames() {
        QTemporaryDir dev;
        QVERIFY(QDir().mkpath(dev.filePath("serial/by-id")));
        for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0"}) {
            QFile device(dev.filePath(name));
            QVERIFY(device.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link("../../ttyUSB0", dev.filePath("serial/by-id/usb-FTDI_FT232R_A600-if00-port0")));
        QVERIFY(QFile::link("../../ttyACM0", dev.filePath("serial/by-id/usb-b-second")));
        QVERIFY(QFile::link("../../ttyACM0", dev.filePath("serial/by-id/usb-a-first")));
        QVERIFY(QFile::link("../../gone", dev.filePath("serial/by-id/usb-unplugged")));
        const QHash<QString, QString> names = borv::stableSerialNames(dev.filePath("serial/by-id"));
        const QString canonical = QFileInfo(dev.path()).canonicalFilePath();
        QCOMPARE(names.value(canonical + "/ttyUSB0"),
                 dev.filePath("serial/by-id/usb-FTDI_FT232R_A600-if00-port0"));
        QCOMPARE(names.value(canonical + "/ttyACM0"), dev.filePath("serial/by-id/usb-a-first"));
        QVERIFY(!names.contains(canonical + "/ttyUSB1"));
        QCOMPARE(names.size(), 2);
        QVERIFY(borv::stableSerialNames(dev.filePath("nowhere")).isEmpty());
    }
};

QTEST_MAIN(PortChoiceTest)
#include "tst_portchoice.moc"
