// What the editor tells about the link: a sign lost with its adapter and found again without
// choosing the port, a port another program holds, and a read whose header counts more messages
// than the chosen EEPROM type holds. The real widgets, the real port on a pseudo-terminal, the
// emulated sign.
#include "core/base/seams.h"
#include "core/sign/comportqt.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "otherprogram.h"
#include "signfoldertest.h"

#include <fcntl.h>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLCDNumber>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLost[] = "COM1 Borvane perdu : vérifiez la connexion";
constexpr char kFound[] = "Borvane Détecté sur COM1";

borv::MessageRows numberedRows(int count) {
    borv::MessageRows rows;
    for (int i = 0; i < count; ++i)
        rows << borv::MessageRow{
            borv::itemNumberText(i), QStringLiteral("message %1").arg(i), "D", "3", "1", "15", "1"};
    return rows;
}

} // namespace

class LinkStateTest : public SignFolderTest<> {
    Q_OBJECT

    QTemporaryDir lockDir;
    std::unique_ptr<TestEditor> editor;
    QStatusBar statusBar;
    QStringList statusTexts;

    void makeEditor() { editor = editorOnSign(&statusBar); }

    void add(const QString& text) { addMessage(editor.get(), text); }

private slots:
    void initTestCase() {
        connect(&statusBar, &QStatusBar::messageChanged, this,
                [this](const QString& t) { statusTexts << t; });
        startSign();
        QVERIFY(lockDir.isValid());
        borv::ComPort::setLockDirectories({QFile::encodeName(lockDir.path()).toStdString()});
        borv::setPauseFunction([this](int ms) { pauseForSign(sign(), ms); });
        borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
    }

    void cleanupTestCase() {
        borv::setPauseFunction({});
        borv::setClockSource({});
        borv::ComPort::setLockDirectories({});
    }

    void init() {
        if (sign().isHungUp()) QVERIFY(sign().openPty());
        sign().setEeprom(0, QByteArray(signsim::SignEmulator::eepromSize, char(0xFF)));
        startTest();
        statusBar.clearMessage();
        makeEditor();
        QCOMPARE(statusBar.currentMessage(), QString(kFound));
        // What the start sent is in before it is forgotten.
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        sign().clearFrames();
        statusTexts.clear();
    }

    void cleanup() {
        editor.reset();
        dialogs.reset();
    }

    void headerCounts_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<int>("toChoose");
        const int fits = int(borv::HeaderCount::Fits), larger = int(borv::HeaderCount::LargerType),
                  none = int(borv::HeaderCount::NoPlaylist);
        QTest::newRow("0 on 24C64") << 0 << 0 << fits << 0;
        QTest::newRow("63 on 24C64") << 63 << 0 << fits << 0;
        QTest::newRow("64 on 24C64") << 64 << 0 << larger << 1;
        QTest::newRow("127 on 24C64") << 127 << 0 << larger << 1;
        QTest::newRow("128 on 24C64") << 128 << 0 << larger << 2;
        QTest::newRow("128 on 24C128") << 128 << 1 << larger << 2;
        QTest::newRow("254 on 24C256") << 254 << 2 << fits << 2;
        QTest::newRow("255 (blank) on 24C64") << 255 << 0 << none << -1;
        QTest::newRow("255 (blank) on 24C256") << 255 << 2 << none << -1;
        QTest::newRow("a smaller count on a larger type") << 10 << 2 << fits << 2;
    }
    void headerCounts() {
        QFETCH(int, count);
        QFETCH(int, type);
        QFETCH(int, verdict);
        QFETCH(int, toChoose);
        const borv::HeaderCountCheck check = borv::checkHeaderCount(count, type);
        QCOMPARE(int(check.verdict), verdict);
        QCOMPARE(check.type, toChoose);
    }

    // The records past the chosen type were not read: the list and the flag stay as they were,
    // the box says what to do, and the sign goes back to its playlist.
    void readBeyondTheType_data() {
        QTest::addColumn<int>("messages"); // -1: a blank sign, every byte 0xFF
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("text");
        const QString larger =
            "Le Borvane annonce %1 messages, plus qu'une EEPROM %2 n'en contient (%3).\n"
            "Choisissez le type %4, puis relancez la lecture.\nLa liste n'a pas été modifiée.";
        const QString blank =
            "Le Borvane ne contient aucune liste de messages (EEPROM vierge ou illisible).\n"
            "La liste n'a pas été modifiée.";
        QTest::newRow("a blank sign") << -1 << 0 << false << blank;
        QTest::newRow("a blank sign, unsaved changes") << -1 << 2 << true << blank;
        QTest::newRow("100 messages on 24C64")
            << 100 << 0 << false << larger.arg(100).arg("24C64").arg(63).arg("24C128");
        QTest::newRow("200 messages on 24C128")
            << 200 << 1 << true << larger.arg(200).arg("24C128").arg(127).arg("24C256");
    }
    void readBeyondTheType() {
        QFETCH(int, messages);
        QFETCH(int, type);
        QFETCH(bool, modified);
        QFETCH(QString, text);
        const borv::MessageRows signRows = numberedRows(qMax(messages, 0));
        if (messages >= 0) {
            borv::EepromImage image{};
            borv::buildImage(signRows, image);
            sign().setEeprom(0, QByteArray(reinterpret_cast<const char*>(image.data()), 32640));
        }
        choose(editor->cmbEEprom, type);
        add("liste locale");
        add("à garder");
        editor->playlist().setModified(modified);
        const borv::MessageRows before = editor->rows();
        dialogs->boxes.clear();
        statusTexts.clear();
        sign().clearFrames();

        QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(sign().waitForSentFrames(kSignWaitMs));
        QCOMPARE(dialogs->texts(), QStringList{text});
        QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Information);
        QCOMPARE(editor->rows(), before);
        QCOMPARE(int(editor->hasUnsavedChanges()), modified ? 1 : 0);
        QVERIFY(!statusTexts.contains("LoadEE succès"));
        QVERIFY(statusTexts.contains("LoadEE : aucune liste lue"));
        QVERIFY(!statusTexts.contains("LoadEE echec"));
        QCOMPARE(sign().frames().last(), QByteArray("C00\n")); // back to its playlist
        QVERIFY(editor->tempTimer->isActive());

        // With the type the box names, the same sign gives its list.
        if (messages < 0) return;
        choose(editor->cmbEEprom, borv::checkHeaderCount(messages, type).type);
        dialogs->boxes.clear();
        if (modified) dialogs->answers << 2; // clear the list without saving
        QTest::mouseClick(editor->BtnLoadEE, Qt::LeftButton);
        waitForSign(editor);
        QCOMPARE(editor->rows(), signRows);
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
    }

    // The adapter is unplugged: the next command says the sign is lost; once it is back under the
    // same name, the next command reopens the port and finds the sign, without choosing the port.
    void lostAndFound_data() {
        QTest::addColumn<bool>("byTimer");
        QTest::newRow("Infos") << false;
        QTest::newRow("the temperature timer") << true;
    }
    void lostAndFound() {
        QFETCH(bool, byTimer);
        const auto command = [&] {
            if (byTimer)
                editor->updateCaption();
            else
                QTest::mouseClick(editor->btnInfo, Qt::LeftButton);
            waitForSign(editor);
        };
        sign().hangUp();
        editor->txtVled->setText("unchanged");
        command();
        QCOMPARE(statusBar.currentMessage(), QString(kLost));
        QCOMPARE(editor->txtVled->text(), QString("unchanged"));
        // Still unplugged: each command tries the device again and fails at once.
        statusTexts.clear();
        command();
        QCOMPARE(statusBar.currentMessage(), QString(kLost));
        QVERIFY(!statusTexts.contains(kFound));

        QVERIFY(sign().openPty());
        sign().setTemperatureRaw(600);
        sign().clearFrames();
        command();
        QVERIFY(statusTexts.contains(kFound));
        QCOMPARE(editor->txtVled->text(), QString("T°C=20.5°C"));
        // The detection's clock command went first, then the command itself.
        QVERIFY(!sign().frames().isEmpty());
        QVERIFY(sign().frames().first().startsWith('h'));
        QVERIFY(dialogs->boxes.isEmpty());
        sign().setTemperatureRaw(610);
    }

    // A lost sign in the middle of a transfer: the transfer fails as the Part says, the status
    // bar has said that the sign was lost, and after plugging back in the transfer works again.
    void lostDuringTransfer() {
        add("message");
        sign().hangUpAtFrame(sign().frameCount() + 20);
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(statusTexts.contains(kLost));
        // Lost past the first block: the sign keeps part of the list.
        QCOMPARE(dialogs->texts(),
                 QStringList{"Il y a eu des erreurs\npendant le transfert.\nLe Borvane contient maintenant "
                             "une liste incomplète :\ntransférez-la de nouveau !"});
        sign().hangUpAtFrame(-1);
        QVERIFY(sign().openPty());
        dialogs->boxes.clear();
        statusTexts.clear();
        QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
        waitForSign(editor);
        QVERIFY(dialogs->boxes.isEmpty());
        QVERIFY(statusTexts.contains("UpLoadEE succès : Veuillez patienter 5 secondes"));
    }

    // Another program on COM1's device: the box names it, and not a process holding a terminal of
    // the same name elsewhere (another chroot's, seen through a shared /proc), started before it.
    void portHeldByAnotherProgram_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("namesake");
        QTest::newRow("with a lock file") << int(OtherProgram::LockFileOnly) << false;
        QTest::newRow("with flock") << int(OtherProgram::FlockOnly) << false;
        QTest::newRow("with flock, a namesake terminal elsewhere") << int(OtherProgram::FlockOnly) << true;
    }
    void portHeldByAnotherProgram() {
        QFETCH(int, how);
        QFETCH(bool, namesake);
        editor.reset();
        std::unique_ptr<NamesakePty> elsewhere;
        if (namesake) {
            elsewhere = std::make_unique<NamesakePty>(sign().stableLink());
            if (!elsewhere->started) QSKIP("no devpts of a process's own here (needs the right to mount)");
        }
        OtherProgram other(sign().stableLink(), OtherProgram::How(how), lockDir.path());
        QVERIFY(other.started);
        makeEditor();
        QCOMPARE(
            dialogs->texts(),
            QStringList{QString("Problème d'ouverture du port COM1\nPort COM1 déjà ouvert\nou inexistant !\n"
                                "Le périphérique %1 est utilisé par un autre programme : minicom (PID %2).")
                            .arg(QString(sign().stableLink()))
                            .arg(other.pid)});
        QCOMPARE(statusBar.currentMessage(), QString("COM1 Borvane non détecté : vérifiez la connexion"));
        other.end();
        // Once it has gone, the port opens again when the user picks it (here as COM2).
        borv::setPortDevice(2, sign().stableLink());
        choose(editor->cmbCOM, 1);
        waitForSign(editor);
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM2"));
        borv::setPortDevice(2, {});
    }

    // A FIFO under COM1's lock name, which any account may plant: the start-up is refused at once,
    // the box naming the lock, instead of waiting for ever for someone to write into the FIFO.
    void startUpWithAFifoForLock() {
        editor.reset();
        const QByteArray lock =
            QFile::encodeName(lockDir.filePath(QString::fromLatin1(lockName(sign().stableLink()))));
        QCOMPARE(::mkfifo(lock.constData(), 0666), 0);
        // The watchdog: a writer's open and close end a reader's wait, should there be one.
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&] {
            watchdogFired = true;
            const int writer = ::open(lock.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
            watchdog.start(1000);
        });
        watchdog.start(5000);
        makeEditor();
        watchdog.stop();
        struct stat st {};
        const bool stillFifo = ::lstat(lock.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        ::unlink(lock.constData());
        QVERIFY(!watchdogFired);
        QVERIFY(stillFifo);
        QCOMPARE(dialogs->texts(),
                 QStringList{
                     QString("Problème d'ouverture du port COM1\nPort COM1 déjà ouvert\nou inexistant !\n"
                             "Le périphérique %1 est réservé par le fichier de verrou %2, dont le détenteur "
                             "est inconnu.")
                         .arg(QString(sign().stableLink()), QFile::decodeName(lock))});
        QCOMPARE(statusBar.currentMessage(), QString("COM1 Borvane non détecté : vérifiez la connexion"));
    }
};

QTEST_MAIN(LinkStateTest)
#include "tst_linkstate.moc"
