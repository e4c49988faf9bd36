// The whole link through the real ser2net: the port layer opens tcp:// and rfc2217:// names, the
// sign protocol and the transfer run over them to the emulated signs behind ser2net, the editor
// started with COM1 pointing at ser2net finds its sign and transfers through its own widgets, and
// borvctl writes both signs at once.

#include "borvctlfixture.h"
#include "core/base/seams.h"
#include "core/sign/comportqt.h"
#include "core/sign/signtransfer.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "listview.h"
#include "scripteddialogs.h"
#include "ser2net.h"
#include "signemulator.h"
#include "signframes.h"
#include "toolskip.h"

#include <atomic>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTreeView>

namespace {

// Every byte value, 0xFF (Telnet's escape) included, in the data and the header's count of 3.
borv::EepromImage patternImage(int salt) {
    borv::EepromImage image{};
    for (int i = 0; i < 8192; ++i)
        image[i] = quint8((i * 13 + salt) & 0xFF);
    image[borv::kHeaderCountOffset] = 3;
    return image;
}

QByteArray firstBytes(const borv::EepromImage& image, int n) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), n);
}

} // namespace

class TstSer2Net : public QObject, public BorvctlFixture {
    Q_OBJECT

    signsim::SignEmulator rawSign, telnetSign;
    Ser2Net server;

    signsim::SignEmulator& sign(const QString& kind) { return kind == "tcp" ? rawSign : telnetSign; }
    QByteArray name(const QString& kind) const {
        return kind == "tcp" ? server.rawName() : server.telnetName();
    }

    static void kinds() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("raw TCP") << QString("tcp");
        QTest::newRow("RFC 2217") << QString("rfc2217");
    }

    // Waits until ser2net has let go of the device after a connection ended, so that the next
    // connection is not refused as "device already in use".
    void released() { QTest::qWait(50); }

private slots:
    void initTestCase() {
        if (Ser2Net::program().isEmpty())
            BORV_SKIP_WHOLE_TEST("ser2net is not installed (scripts/deps test installs it)");
        QVERIFY(workDir.isValid());
        for (auto* s : {&rawSign, &telnetSign}) {
            QVERIFY(s->openPty());
            QVERIFY(s->start());
        }
        QVERIFY2(server.start(rawSign.devicePath(), telnetSign.devicePath()), qPrintable(server.why()));
        // Short pauses keep the transfers quick; the protocol's order of frames is unchanged.
        borv::setPauseFunction([](int ms) { QThread::msleep(ms >= 100 ? 20 : 1); });
    }

    void cleanupTestCase() { borv::setPauseFunction({}); }

    void init() {
        for (auto* s : {&rawSign, &telnetSign}) {
            s->setSilent(false);
            s->setFrameLogger({});
            s->clearFrames();
        }
        released();
    }

    void transfersWriteVerifyRead_data() { kinds(); }
    void transfersWriteVerifyRead() {
        QFETCH(QString, kind);
        borv::ComPort port;
        QCOMPARE(port.openForSign(name(kind).constData()), 1);
        borv::SignLink link(&port);
        borv::SignTransfer transfer(link, 0);
        transfer.setVerify(true);
        const borv::EepromImage written = patternImage(kind.size());
        QCOMPARE(transfer.upload(written).status, borv::SignTransfer::Status::Done);
        QCOMPARE(sign(kind).eeprom().left(8192), firstBytes(written, 8192));
        borv::EepromImage back{};
        QCOMPARE(transfer.download(back).status, borv::SignTransfer::Status::Done);
        QCOMPARE(firstBytes(back, 8192), firstBytes(written, 8192));
    }

    // Raw parameter bytes of 0xFF reach the sign as they are, once each.
    void rawBytesArriveUnchanged_data() { kinds(); }
    void rawBytesArriveUnchanged() {
        QFETCH(QString, kind);
        borv::ComPort port;
        QCOMPARE(port.openForSign(name(kind).constData()), 1);
        borv::SignLink link(&port);
        QVERIFY(link.playMessage("\xFF\xFF", 'D', 255, 255, 255, 1, 3));
        const signsim::SignMessage m = sign(kind).message();
        QCOMPARE(m.p1, quint8(255));
        QCOMPARE(m.p2, quint8(255));
        QCOMPARE(m.p3, quint8(255));
        QCOMPARE(m.text, QByteArray("\xFF\xFF"));
    }

    // The server is there, the sign behind it is not: commands fail as with a silent local line.
    void silentSignBehindTheServer_data() { kinds(); }
    void silentSignBehindTheServer() {
        QFETCH(QString, kind);
        sign(kind).setSilent(true);
        borv::ComPort port;
        QCOMPARE(port.openForSign(name(kind).constData()), 1);
        borv::SignLink link(&port);
        int raw = 0;
        QVERIFY(!link.readTemperature(raw));
        QVERIFY(port.errorCount() != 0);
        QVERIFY(!port.hasHungUp());
        borv::SignTransfer transfer(link, 0);
        const borv::SignTransfer::Result r = transfer.upload(patternImage(0));
        QCOMPARE(r.status, borv::SignTransfer::Status::BlockFailed);
        QCOMPARE(r.address, 0u);
    }

    // ser2net gone in the middle of a write: the block fails like a hang-up, and once the server
    // is back the next command connects again by itself.
    void serverStoppedMidTransfer_data() { kinds(); }
    void serverStoppedMidTransfer() {
        QFETCH(QString, kind);
        borv::ComPort port;
        QCOMPARE(port.openForSign(name(kind).constData()), 1);
        borv::SignLink link(&port);
        sign(kind).setFrameLogger([this](const QByteArray& frame, const QByteArray&) {
            if (frame.startsWith("W0400")) server.killNow();
        });
        borv::SignTransfer transfer(link, 0);
        const borv::SignTransfer::Result r = transfer.upload(patternImage(1));
        sign(kind).setFrameLogger({});
        QCOMPARE(r.status, borv::SignTransfer::Status::BlockFailed);
        QCOMPARE(r.address, 0x400u);
        QVERIFY(port.hasHungUp());

        QVERIFY2(server.restart(), qPrintable(server.why()));
        int raw = 0;
        QVERIFY(link.readTemperature(raw));
        QVERIFY(!port.hasHungUp());
        QCOMPARE(raw, 610);
    }

    // The connection drops during a block and the server is back before the next try: the try
    // connects again and the write goes on to its end, instead of failing every try on the dead
    // connection.
    void connectionDroppedDuringABlock_data() { kinds(); }
    void connectionDroppedDuringABlock() {
        QFETCH(QString, kind);
        borv::ComPort port;
        QCOMPARE(port.openForSign(name(kind).constData()), 1);
        borv::SignLink link(&port);
        std::atomic<bool> killed{false};
        sign(kind).setFrameLogger([this, &killed](const QByteArray& frame, const QByteArray&) {
            if (frame.startsWith("W0400") && !killed.exchange(true)) server.killNow();
        });
        // Between the tries, on this thread: the server comes back.
        bool restarted = false;
        borv::setPauseFunction([&](int ms) {
            if (killed && !restarted) {
                restarted = true;
                QVERIFY2(server.restart(), qPrintable(server.why()));
            }
            QThread::msleep(ms >= 100 ? 20 : 1);
        });
        borv::SignTransfer transfer(link, 0);
        const borv::EepromImage written = patternImage(2);
        const borv::SignTransfer::Result r = transfer.upload(written);
        sign(kind).setFrameLogger({});
        borv::setPauseFunction([](int ms) { QThread::msleep(ms >= 100 ? 20 : 1); });
        QVERIFY(restarted);
        QCOMPARE(r.status, borv::SignTransfer::Status::Done);
        QCOMPARE(sign(kind).eeprom().left(8192), firstBytes(written, 8192));
        QVERIFY(!port.hasHungUp());
    }

    void serverNotRunning_data() { kinds(); }
    void serverNotRunning() {
        QFETCH(QString, kind);
        server.stop();
        borv::ComPort port;
        QCOMPARE(port.openForSign(name(kind).constData()), -1);
        QVERIFY(!port.isOpen());
        const QString text = borv::openErrorText(port);
        const QString where = QString::fromLatin1(name(kind)).section("://", 1);
        QVERIFY2(text ==
                     QString("La connexion au serveur série %1 a échoué : connexion refusée par %2 (aucun "
                             "serveur n'écoute sur ce port).")
                         .arg(QString::fromLatin1(name(kind)), where),
                 qPrintable(text));
        QVERIFY2(server.restart(), qPrintable(server.why()));
    }

    // The editor with COM1=tcp://... (or rfc2217://) finds the sign at start and transfers through
    // its buttons, as with a local port.
    void editorOverTheNetwork_data() { kinds(); }
    void editorOverTheNetwork() {
        QFETCH(QString, kind);
        QVERIFY(QDir::setCurrent(workDir.path()));
        QFile ini("borvQt.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=" + name(kind) + "\n");
        ini.close();
        ScriptedDialogs dialogs;
        QStatusBar statusBar;
        QStringList statusTexts;
        connect(&statusBar, &QStatusBar::messageChanged, this, [&](const QString& t) { statusTexts << t; });
        {
            TestEditor editor;
            editor.setStatusBar(&statusBar);
            waitForSign(&editor);
            QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
            QCOMPARE(editor.txtVersion->text(), QString("Version 1.05"));

            editor.lineText->setPlainText("Vitrine 2 : -20 % ÿ");
            QTest::mouseClick(editor.btnAdd, Qt::LeftButton);
            editor.lineText->setPlainText("Ouvert");
            QTest::mouseClick(editor.btnAdd, Qt::LeftButton);
            const borv::MessageRows written = editor.rows();
            QTest::mouseClick(editor.BtnTransfEE, Qt::LeftButton);
            waitForSign((&editor));
            QVERIFY(statusTexts.contains("UpLoadEE succès : Veuillez patienter 5 secondes"));
            QVERIFY2(dialogs.boxes.isEmpty(), qPrintable(dialogs.texts().join('|')));
            QCOMPARE(sign(kind).eeprom().left(8192), firstBytes(editor.image, 8192));

            editor.playlist().setModified(false);
            QTest::mouseClick(editor.btnDelAll, Qt::LeftButton);
            QCOMPARE(rowCount(editor.ListView), 0);
            QTest::mouseClick(editor.BtnLoadEE, Qt::LeftButton);
            waitForSign((&editor));
            QVERIFY(statusTexts.contains("LoadEE succès"));
            QCOMPARE(editor.rows(), written);
        }
        QVERIFY(dialogs.boxes.isEmpty());
    }

    void borvctlOnBothAccepters() {
        const borv::EepromImage image = patternImage(7);
        writeFile("list.bin", firstBytes(image, 8192));
        // A pattern, not a list of messages: written as it is.
        Run r =
            run({"--port", server.rawName(), "--port", server.telnetName(), "write", "list.bin", "--force"});
        QCOMPARE(r.code, 0);
        for (const QByteArray& port : {server.rawName(), server.telnetName()})
            QVERIFY2(
                r.out.contains(QRegularExpression("(^|\n)" + QRegularExpression::escape(port) +
                                                  " +0 +\\d+\\.\\d s  list.bin écrit dans l'EEPROM 24C64 "
                                                  "\\(3 messages\\)\n")),
                qPrintable(r.out));
        QCOMPARE(rawSign.eeprom().left(8192), firstBytes(image, 8192));
        QCOMPARE(telnetSign.eeprom().left(8192), firstBytes(image, 8192));

        server.stop();
        r = run({"--port", server.telnetName(), "info"});
        QVERIFY2(server.restart(), qPrintable(server.why()));
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("borvctl : impossible d'ouvrir " + server.telnetName() +
                                  " : La connexion au serveur série " + server.telnetName() +
                                  " a échoué : connexion refusée par 127.0.0.1:"),
                 qPrintable(r.err));
    }
};

BORV_TEST_MAIN(TstSer2Net)
#include "tst_ser2net.moc"
