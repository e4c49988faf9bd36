// The settings file through the editor's real start-up and quit: real files, FIFOs and links in a
// temporary working folder, the configuration folder under a temporary XDG_CONFIG_HOME, the
// emulated sign on COM1 wherever the file names it.
#include "core/sign/settingsfile.h"
#include "editortest.h"
#include "otheruser.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "testsign.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLCDNumber>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <QRegularExpression>
#include <QScopeGuard>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What lstat says the name is: "fifo", "link -> target", "char device", "folder", "file", "none".
QString kindOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("none");
    if (S_ISLNK(st.st_mode)) return "link -> " + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("fifo");
    if (S_ISCHR(st.st_mode)) return QStringLiteral("char device");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
    return QStringLiteral("file");
}

const QByteArray kDefaults = "COMPort=1\nBaudRate=4\nEEprom=0\n";

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    std::unique_ptr<TestSign> testSign;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TestEditor> editor;
    QStatusBar statusBar;

    QString work() const { return root.filePath("work"); }
    QString ini() const { return root.filePath("work/borvQt.ini"); }
    QString configIni() const { return root.filePath("config/borvqt/borvQt.ini"); }
    QByteArray pty() const { return testSign->sign.devicePath(); }
    // The emulated sign as COM1's device.
    QByteArray com1() const { return "COM1=" + pty() + '\n'; }

    void start() {
        editor = std::make_unique<TestEditor>();
        editor->setStatusBar(&statusBar);
        waitForSign(editor);
    }
    void quit() { editor.reset(); }

private slots:
    void initTestCase() {
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(work()));
        QVERIFY(QDir::setCurrent(work()));
        testSign = std::make_unique<TestSign>();
    }

    void init() {
        QFile::remove(ini());
        QDir(root.filePath("config")).removeRecursively();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
        dialogs = std::make_unique<ScriptedDialogs>();
        statusBar.clearMessage();
    }

    void cleanup() {
        editor.reset();
        dialogs.reset();
        // Whatever a test left at the name.
        const QFileInfo left(ini());
        if (left.isDir() && !left.isSymLink()) QDir(ini()).removeRecursively();
        QFile::remove(ini());
    }

    // The file as the C library's formats read it: white space anywhere the formats have some,
    // the settings in any order, the device lines wherever they stand; values that were not read
    // whole or are out of range are refused and never written back.
    void readAtStartAndWrittenBack_data() {
        QTest::addColumn<QByteArray>("content"); // "@" stands for COM1's line
        QTest::addColumn<QString>("eeprom");
        QTest::addColumn<QByteArray>("written");
        const QByteArray type2 = "COMPort=1\nBaudRate=4\nEEprom=2\n@";
        QTest::newRow("blank line before BaudRate")
            << QByteArray("COMPort=1\n\nBaudRate=4\nEEprom=2\n@") << "24C256" << type2;
        QTest::newRow("leading space before EEprom")
            << QByteArray("COMPort=1\nBaudRate=4\n EEprom=2\n@") << "24C256" << type2;
        QTest::newRow("three settings on one line")
            << QByteArray("COMPort=1 BaudRate=4 EEprom=2\n@") << "24C256" << type2;
        QTest::newRow("device line first")
            << QByteArray("@COMPort=1\nBaudRate=4\nEEprom=2\n") << "24C256" << type2;
        QTest::newRow("CRLF, tabs, hexadecimal and octal")
            << QByteArray("COMPort=1\r\n\tBaudRate=0x4\r\nEEprom=01\r\n@") << "24C128"
            << QByteArray("COMPort=1\nBaudRate=4\nEEprom=1\n@");
        QTest::newRow("port number overflows")
            << QByteArray("COMPort=99999999999999\nBaudRate=4\nEEprom=2\n@") << "24C256" << type2;
        // 2^32 + 2 would wrap to 2.
        QTest::newRow("type overflows")
            << QByteArray("COMPort=1\nBaudRate=4\nEEprom=4294967298\n@") << "24C64" << kDefaults + '@';
        QTest::newRow("type out of range")
            << QByteArray("COMPort=1\nBaudRate=4\nEEprom=3\n@") << "24C64" << kDefaults + '@';
        QTest::newRow("bit rate out of range")
            << QByteArray("COMPort=1\nBaudRate=99\nEEprom=2\n@") << "24C256" << type2;
        // The Port= line is the port opened: here COM1 by its name.
        QTest::newRow("verify and port lines kept")
            << QByteArray("COMPort=1\nBaudRate=4\nEEprom=2\nVerify=1\nPort=COM1\n@") << "24C256"
            << QByteArray("COMPort=1\nBaudRate=4\nEEprom=2\nVerify=1\nPort=COM1\n@");
    }
    void readAtStartAndWrittenBack() {
        QFETCH(QByteArray, content);
        QFETCH(QString, eeprom);
        QFETCH(QByteArray, written);
        writeFile(ini(), content.replace('@', com1()));
        start();
        QCOMPARE(editor->cmbEEprom->currentText(), eeprom);
        QCOMPARE(editor->cmbDebit->currentText(), QString("115200"));
        // The COM1 line was read: the sign is found on it.
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        QVERIFY(dialogs->boxes.isEmpty());
        quit();
        QCOMPARE(readAll(ini()), written.replace('@', com1()));
    }

    // Lines the program does not understand are the user's: a quit keeps them in their order,
    // after the three settings that older programs read first; a line holding a setting gives
    // way to it. Started again, the window reads the same and writes the same.
    void userLinesKeptAtQuit_data() {
        QTest::addColumn<QByteArray>("content"); // "@" stands for COM1's line
        QTest::addColumn<QByteArray>("written");
        const QByteArray three = "COMPort=1\nBaudRate=4\nEEprom=2\n";
        QTest::newRow("comment first, a key of its own last")
            << QByteArray("; vitrine rue Haute\nCOMPort=1\nBaudRate=4\nEEprom=0\n@Custom=keepme\n")
            << three + "; vitrine rue Haute\n@Custom=keepme\n";
        QTest::newRow("among the device lines")
            << kDefaults + "; vitrine rue Haute\n@Custom=keepme\nCOM2=/nonexistent/ttyY\n"
            << three + "; vitrine rue Haute\n@Custom=keepme\nCOM2=/nonexistent/ttyY\n";
        QTest::newRow("settings among the comments")
            << QByteArray("# a\nEEprom=0\n# b\nCOMPort=1\n\n# c\nBaudRate=4\n@")
            << three + "# a\n# b\n# c\n@";
        QTest::newRow("number on the lines after its key")
            << QByteArray("COMPort=1\nBaudRate=\n\n4\nCustom=keepme\nEEprom=0\n@")
            << three + "Custom=keepme\n@";
        QTest::newRow("refused value gives way")
            << QByteArray("COMPort=1\nBaudRate=4\nEEprom=9\n; vitrine\n@") << three + "; vitrine\n@";
        QTest::newRow("unknown ports, CRLF, no last end of line")
            << kDefaults + "@COM5=/dev/ttyUSB5\r\nTheme=CDE" << three + "@COM5=/dev/ttyUSB5\r\nTheme=CDE\n";
    }
    void userLinesKeptAtQuit() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, written);
        written.replace('@', com1());
        writeFile(ini(), content.replace('@', com1()));
        start();
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        choose(editor->cmbEEprom, 2);
        quit();
        QCOMPARE(readAll(ini()), written);

        start();
        QCOMPARE(editor->cmbEEprom->currentText(), QString("24C256"));
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        quit();
        QCOMPARE(readAll(ini()), written);
    }

    // A file longer than the reading limit is read in part, said at start on the standard error
    // and in the status bar, and never rewritten: not at a choice, not at quit.
    void fileReadInPartIsNotRewritten() {
        const QByteArray content = kDefaults + com1() + "; " +
                                   QByteArray(int(borv::kMaxSettingsFileSize), '-') + "\nCustom=keepme\n";
        writeFile(ini(), content);
        const QString why = QString("%1 dépasse %2 octets : lu en partie seulement, il n'est pas réécrit")
                                .arg(ini())
                                .arg(borv::kMaxSettingsFileSize);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Réglages : " + why));
        start();
        // The part read is used: the sign is found on its COM1 line.
        QCOMPARE(statusBar.currentMessage(), "Borvane Détecté sur COM1 — Réglages : " + why);
        QVERIFY(dialogs->boxes.isEmpty());
        choose(editor->cmbEEprom, 2);
        QCOMPARE(statusBar.currentMessage(), "Réglages non enregistrés : " + why);
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Réglages non enregistrés : " + why));
        quit();
        QCOMPARE(readAll(ini()), content);
    }

    // A device line that cannot name a device is refused by its line number, at start on the
    // standard error and in the status bar, and by the command-line tool's reading as well; the
    // port then opens its default device.
    void refusedDeviceLineIsTold_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("why");
        QTest::newRow("zero byte") << QByteArray("COM2=/dev/tty\0USB0\n", 19)
                                   << "octet nul dans le nom du périphérique";
        QTest::newRow("longer than a path") << "COM2=/dev/" + QByteArray(5000, 'x') + '\n'
                                            << "nom de périphérique trop long";
    }
    void refusedDeviceLineIsTold() {
        QFETCH(QByteArray, line);
        QFETCH(QString, why);
        writeFile(ini(), kDefaults + "; vitrine\n" + line + com1());
        const QString told = QString("%1, ligne 5 refusée : %2").arg(ini(), why);
        QString problem;
        const std::optional<borv::LinkSettings> s = borv::readSettingsFile(ini(), &problem);
        QVERIFY(s);
        QCOMPARE(problem, told);
        QVERIFY(s->devices[1].isEmpty());
        QCOMPARE(s->devices[0], pty());

        QTest::ignoreMessage(QtWarningMsg, qPrintable("Réglages : " + told));
        start();
        QCOMPARE(statusBar.currentMessage(), "Borvane Détecté sur COM1 — Réglages : " + told);
        QCOMPARE(editor->cmbCOM->itemData(1, Qt::ToolTipRole).toString(), QString("/dev/ttyS1"));
        quit();
        // Refused, it is not written back; the user's line is.
        QCOMPARE(readAll(ini()), kDefaults + "; vitrine\n" + com1());
    }

    // Outside COM1 .. COM4 and without a device line a port opens nothing, not even a file of
    // the working folder that bears its name.
    void portOutsideTheList_data() {
        QTest::addColumn<int>("port");
        QTest::newRow("-5") << -5;
        QTest::newRow("0") << 0;
        QTest::newRow("5") << 5;
        QTest::newRow("largest") << INT_MAX;
    }
    void portOutsideTheList() {
        QFETCH(int, port);
        const QString decoy = "COM" + QString::number(port);
        QFile::remove(decoy);
        QVERIFY(QFile::link(QString::fromLocal8Bit(pty()), decoy));
        const QByteArray content = "COMPort=" + QByteArray::number(port) + "\nBaudRate=4\nEEprom=0\n";
        writeFile(ini(), content);
        start();
        QCOMPARE(dialogs->texts(), QStringList({QString("Problème d'ouverture du port COM%1\nPort COM%1 déjà "
                                                        "ouvert\nou inexistant !\n"
                                                        "Aucun périphérique n'est associé à COM%1.")
                                                    .arg(port)}));
        QCOMPARE(statusBar.currentMessage(),
                 QString("COM%1 Borvane non détecté : vérifiez la connexion").arg(port));
        QCOMPARE(editor->cmbCOM->currentText(), QString("COM1"));
        quit();
        QCOMPARE(readAll(ini()), content);
        QFile::remove(decoy);
    }

    // Only a regular file or a link to one is read or written; anything else at the name is
    // refused at once, reported with its name, and left as it was.
    void refusedNames_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "n'est pas un fichier ordinaire";
        QTest::newRow("link to a FIFO") << "link to fifo"
                                        << "n'est pas un fichier ordinaire";
        QTest::newRow("link to /dev/null") << "link to device"
                                           << "n'est pas un fichier ordinaire";
        QTest::newRow("link to nothing") << "dangling link"
                                         << "est un lien vers un fichier absent";
        QTest::newRow("folder") << "folder"
                                << "n'est pas un fichier ordinaire";
    }
    void refusedNames() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString fifo = root.filePath("fifo");
        QFile::remove(fifo);
        if (kind.contains("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == "fifo") QVERIFY(QFile::rename(fifo, ini()));
        if (kind == "link to fifo") QVERIFY(QFile::link(fifo, ini()));
        if (kind == "link to device") QVERIFY(QFile::link("/dev/null", ini()));
        if (kind == "dangling link") QVERIFY(QFile::link(root.filePath("absent.ini"), ini()));
        if (kind == "folder") QVERIFY(QDir().mkdir(ini()));
        const QString before = kindOf(ini());

        start(); // a FIFO without a writer must not hold it
        QVERIFY(!dialogs->boxes.isEmpty());
        const Dialogs::Box box = dialogs->boxes.first();
        QCOMPARE(box.caption, QString("Erreur"));
        QCOMPARE(box.text, QString("Réglages non lus : %1 %2").arg(ini(), reason));

        choose(editor->cmbEEprom, 2);
        QCOMPARE(statusBar.currentMessage(), QString("Réglages non enregistrés : %1 %2").arg(ini(), reason));
        quit();

        QCOMPARE(kindOf(ini()), before);
        if (kind == "link to fifo") QCOMPARE(kindOf(fifo), QString("fifo"));
        if (kind == "link to device") QCOMPARE(kindOf("/dev/null"), QString("char device"));
        if (kind == "dangling link") QCOMPARE(kindOf(root.filePath("absent.ini")), QString("none"));
        if (kind == "folder") QVERIFY(QDir(ini()).isEmpty());
        // Not bypassed either: nothing went to the configuration folder.
        QVERIFY(!QFile::exists(configIni()));
        QFile::remove(fifo);
    }

    // A link to a regular file is read and written through: the link stays, the file changes.
    void linkToAFileIsWrittenThrough() {
        const QString target = root.filePath("elsewhere/settings.ini");
        QVERIFY(QDir().mkpath(root.filePath("elsewhere")));
        writeFile(target, "COMPort=1\nBaudRate=4\nEEprom=2\n" + com1());
        QVERIFY(QFile::link(target, ini()));
        start();
        QCOMPARE(editor->cmbEEprom->currentText(), QString("24C256"));
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        choose(editor->cmbEEprom, 1);
        QCOMPARE(readAll(target), "COMPort=1\nBaudRate=4\nEEprom=1\n" + com1());
        quit();
        QCOMPARE(kindOf(ini()), "link -> " + target);
        QCOMPARE(readAll(target), "COMPort=1\nBaudRate=4\nEEprom=1\n" + com1());
    }

    // The user's choices are written as they are made, not only at quit.
    void choicesAreWrittenAtOnce() {
        const QByteArray com2 = "COM2=/nonexistent/ttyY\n";
        writeFile(ini(), kDefaults + com1() + com2);
        start();
        choose(editor->cmbEEprom, 2);
        QCOMPARE(readAll(ini()), "COMPort=1\nBaudRate=4\nEEprom=2\n" + com1() + com2);
        choose(editor->cmbCOM, 1);
        waitForSign(editor);
        QCOMPARE(statusBar.currentMessage(), QString("COM2 Borvane non détecté : vérifiez la connexion"));
        QCOMPARE(readAll(ini()), "COMPort=2\nBaudRate=4\nEEprom=2\n" + com1() + com2);
    }

    // Without a file in the working folder, the settings live in the configuration folder.
    void configurationFolder() {
        QVERIFY(QDir().mkpath(QFileInfo(configIni()).path()));
        writeFile(configIni(), "COMPort=1\nBaudRate=4\nEEprom=2\n" + com1());
        start();
        QCOMPARE(editor->cmbEEprom->currentText(), QString("24C256"));
        QCOMPARE(statusBar.currentMessage(), QString("Borvane Détecté sur COM1"));
        choose(editor->cmbEEprom, 1);
        quit();
        QCOMPARE(readAll(configIni()), "COMPort=1\nBaudRate=4\nEEprom=1\n" + com1());
        QVERIFY(!QFile::exists(ini()));

        // A file in the working folder comes first, and the other is left alone.
        writeFile(ini(), "COMPort=1\nBaudRate=4\nEEprom=0\n" + com1());
        start();
        QCOMPARE(editor->cmbEEprom->currentText(), QString("24C64"));
        choose(editor->cmbEEprom, 2);
        quit();
        QCOMPARE(readAll(ini()), "COMPort=1\nBaudRate=4\nEEprom=2\n" + com1());
        QCOMPARE(readAll(configIni()), "COMPort=1\nBaudRate=4\nEEprom=1\n" + com1());
    }

    void configurationFolderIsMade() {
        QVERIFY(!QFileInfo::exists(root.filePath("config")));
        start();
        QCOMPARE(editor->cmbEEprom->currentText(), QString("24C64"));
        quit();
        QCOMPARE(readAll(configIni()), kDefaults);
        QVERIFY(!QFile::exists(ini()));
    }

    // A settings file that cannot be written shows why in the status bar while the window is up.
    void unwritableSettingsAreReported() {
        // A file where the configuration folder should be: no folder can be made in it.
        writeFile(root.filePath("config"), "not a folder");
        start();
        choose(editor->cmbEEprom, 2);
        QCOMPARE(statusBar.currentMessage(),
                 QString("Réglages non enregistrés : dossier %1 impossible à créer")
                     .arg(root.filePath("config/borvqt")));
        quit();
        QCOMPARE(readAll(root.filePath("config")), QByteArray("not a folder"));
        QFile::remove(root.filePath("config"));
    }

    // On a full disk the old settings stay whole, at a change and at quit, and the reason is said.
    void fullDiskKeepsTheSettings() {
        if (::geteuid() != 0) QSKIP("mounting a small file system needs root");
        QVERIFY(QDir().mkpath(root.filePath("config")));
        const QByteArray where = QFile::encodeName(root.filePath("config"));
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here");
        // Unmounted however the test ends, so that its folder can go.
        auto unmount = qScopeGuard([&] { ::umount(where.constData()); });
        QVERIFY(QDir().mkpath(root.filePath("config/borvqt")));
        const QByteArray old = "COMPort=1\nBaudRate=4\nEEprom=1\n" + com1();
        writeFile(configIni(), old);
        {
            QFile filler(root.filePath("config/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray page(4096, 'f');
            while (filler.write(page) == page.size()) {
            }
        }
        const QStringList before =
            QDir(root.filePath("config/borvqt")).entryList(QDir::AllEntries | QDir::Hidden);
        const QString reason =
            QString("Réglages non enregistrés : « %1 » : écriture impossible (plus de place sur "
                    "le disque)")
                .arg(configIni());
        start();
        choose(editor->cmbEEprom, 2);
        QCOMPARE(statusBar.currentMessage(), reason);
        QCOMPARE(readAll(configIni()), old);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(reason));
        quit();
        const QByteArray kept = readAll(configIni());
        const QStringList after =
            QDir(root.filePath("config/borvqt")).entryList(QDir::AllEntries | QDir::Hidden);
        unmount.dismiss();
        QCOMPARE(::umount(where.constData()), 0);
        QCOMPARE(kept, old);
        QCOMPARE(after, before);
        // What the end of every test finds.
        QVERIFY(QDir().mkpath(root.filePath("config/borvqt")));
        writeFile(configIni(), kDefaults);
    }

    // A settings link into another user's file is neither followed nor replaced, as root too.
    void linkToAnotherUsersFile() {
        if (::geteuid() != 0) QSKIP("a file of another user needs root to make");
        const QString theirs = root.filePath("theirs.ini");
        writeFile(theirs, "their own\n");
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        QVERIFY(QFile::link(theirs, ini()));
        start();
        choose(editor->cmbEEprom, 2);
        QCOMPARE(
            statusBar.currentMessage(),
            QString(
                "Réglages non enregistrés : « %1 » : c'est un lien vers un fichier d'un autre utilisateur")
                .arg(ini()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Réglages non enregistrés : "));
        quit();
        QCOMPARE(readAll(theirs), QByteArray("their own\n"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(theirs).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
        QVERIFY(QFileInfo(ini()).isSymLink());
        QFile::remove(ini());
        QFile::remove(theirs);
        QVERIFY(QDir().mkpath(root.filePath("config/borvqt")));
        writeFile(configIni(), kDefaults);
    }

    // The working folder shared as /tmp is (sticky, open to all): a settings link another user
    // planted there, aiming at root's private file, is not followed at a change nor at quit.
    void plantedLinkInASharedFolder() {
        if (::geteuid() != 0) QSKIP("a link of another user needs root to make");
        const QString mine = root.filePath("private.ini");
        const QByteArray old = "COMPort=1\nBaudRate=4\nEEprom=0\n";
        writeFile(mine, old);
        QCOMPARE(::chmod(QFile::encodeName(mine).constData(), 0600), 0);
        const QByteArray folder = QFile::encodeName(work());
        QCOMPARE(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(folder.constData(), 01777), 0);
        auto restore = qScopeGuard([&] {
            ::chmod(folder.constData(), 0755);
            QFile::remove(ini());
            QFile::remove(mine);
        });
        {
            AsOtherUser other;
            QCOMPARE(::symlink(QFile::encodeName(mine).constData(), QFile::encodeName(ini()).constData()), 0);
        }
        start();
        choose(editor->cmbEEprom, 2);
        const QString reason = QString("Réglages non enregistrés : « %1 » : c'est un lien posé par un autre "
                                       "utilisateur dans un dossier partagé")
                                   .arg(ini());
        QCOMPARE(statusBar.currentMessage(), reason);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(reason));
        quit();
        QCOMPARE(readAll(mine), old);
        QVERIFY(QFileInfo(ini()).isSymLink());
    }

    // Straight through the core, as the command-line tool reads it.
    void fileLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("verify");
        QTest::addColumn<QByteArray>("portPath");
        QTest::addColumn<QByteArray>("com2");
        QTest::newRow("space after =")
            << QByteArray("COMPort= 7\nEEprom=\t2\n") << 7 << 2 << -1 << QByteArray() << QByteArray();
        QTest::newRow("number on the next line")
            << QByteArray("COMPort=\n3\n") << 3 << -1 << -1 << QByteArray() << QByteArray();
        QTest::newRow("smallest and largest ports")
            << QByteArray("COMPort=-2147483648\n") << INT_MIN << -1 << -1 << QByteArray() << QByteArray();
        QTest::newRow("just past the largest")
            << QByteArray("COMPort=2147483648\n") << -1 << -1 << -1 << QByteArray() << QByteArray();
        QTest::newRow("digits after the number")
            << QByteArray("COMPort=12abc\nEEprom=08\n") << 12 << 0 << -1 << QByteArray() << QByteArray();
        QTest::newRow("unknown line between")
            << QByteArray("Theme=CDE\nEEprom=1\n") << -1 << 1 << -1 << QByteArray() << QByteArray();
        QTest::newRow("verify off, port path") << QByteArray("Verify=0\nPort= /dev/ttyUSB0 \n") << -1 << -1
                                               << 0 << QByteArray("/dev/ttyUSB0") << QByteArray();
        QTest::newRow("verify 2 is no answer")
            << QByteArray("Verify=2\n") << -1 << -1 << -1 << QByteArray() << QByteArray();
        QTest::newRow("COM5 line ignored") << QByteArray("COM5=/dev/ttyUSB5\nCOM2=/dev/ttyUSB2") << -1 << -1
                                           << -1 << QByteArray() << QByteArray("/dev/ttyUSB2");
    }
    void fileLines() {
        QFETCH(QByteArray, content);
        QFETCH(int, port);
        QFETCH(int, type);
        QFETCH(int, verify);
        QFETCH(QByteArray, portPath);
        QFETCH(QByteArray, com2);
        writeFile(ini(), content);
        QString problem = "?";
        const std::optional<borv::LinkSettings> s = borv::readSettingsFile(ini(), &problem);
        QVERIFY(s);
        QVERIFY(problem.isEmpty());
        QCOMPARE(s->comPort.value_or(-1), port);
        QCOMPARE(s->eepromType.value_or(-1), type);
        QCOMPARE(s->verify ? int(*s->verify) : -1, verify);
        QCOMPARE(s->portPath, portPath);
        QCOMPARE(s->devices[1], com2);
        // What is written reads back the same.
        QVERIFY(borv::writeSettingsFile(ini(), *s));
        QVERIFY(borv::readSettingsFile(ini()) == borv::settingsWithDefaults(*s));
    }

    // The extra lines are written only when set, after the three settings.
    void extraLinesOnlyWhenSet() {
        borv::LinkSettings s;
        QCOMPARE(borv::formatSettings(s), kDefaults);
        s.verify = false;
        s.portPath = "/dev/ttyACM0";
        s.devices[3] = "/dev/ttyUSB3";
        QCOMPARE(borv::formatSettings(s), kDefaults + "Verify=0\nPort=/dev/ttyACM0\nCOM4=/dev/ttyUSB3\n");
        // A name that would not read back the same is not written.
        s.verify = true;
        s.portPath = "/dev/tty\nCOMPort=9";
        s.devices[3] = " /dev/ttyUSB3";
        QCOMPARE(borv::formatSettings(s), kDefaults + "Verify=1\n");
    }

    // The file is read up to its limit; a line that the limit cuts is not read at all.
    void lineCutByTheSizeLimit_data() {
        QTest::addColumn<int>("padding");
        QTest::addColumn<QByteArray>("com2");
        const QByteArray line = "COM2=/dev/ttyUSB2\n";
        QTest::newRow("ends at the limit")
            << int(borv::kMaxSettingsFileSize - 10 - line.size()) << QByteArray("/dev/ttyUSB2");
        QTest::newRow("cut by the limit")
            << int(borv::kMaxSettingsFileSize - 10 - line.size() + 1) << QByteArray();
    }
    void lineCutByTheSizeLimit() {
        QFETCH(int, padding);
        QFETCH(QByteArray, com2);
        // 10 bytes, the padding, then the device line.
        writeFile(ini(), "COMPort=3\n" + QByteArray(padding, ' ') + "COM2=/dev/ttyUSB2\nCOM3=/dev/ttyUSB3\n");
        const std::optional<borv::LinkSettings> s = borv::readSettingsFile(ini());
        QVERIFY(s);
        QCOMPARE(s->comPort.value_or(-1), 3);
        QCOMPARE(s->devices[1], com2);
        QVERIFY(s->devices[2].isEmpty());
    }
};

QTEST_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"
