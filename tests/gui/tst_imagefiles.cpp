// Binary image files through the editor: save and load with real files in a temporary folder,
// the dialogs answered by script.
#include "core/base/seams.h"
#include "core/playlist/filelayer.h"
#include "editortest.h"
#include "gui/editor/messagetextedit.h"
#include "listview.h"
#include "otheruser.h"
#include "signfoldertest.h"
#include "testfiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

class ImageFilesTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<TestEditor> editor;
    // Shared by the successive editors, so `init` clears it once the editor has settled; otherwise
    // a message from start-up or an earlier test could satisfy or spoil a check.
    QStatusBar statusBar;

    // Full path inside the temporary folder. Save and load are given absolute names, which the
    // status bar and the replace question then show in full.
    QString path(const QString& name) const { return workDir.filePath(name); }

    void add(const QString& text, int mode = 0, int speed = 3, int font = 1) {
        addMessage(editor.get(), text, {.mode = mode, .speed = speed, .font = font});
    }

    borv::MessageRows listRows() const { return editor->rows(); }

    // Queues the name before the click because the file dialog is answered while `saveBinClick`
    // runs. If the save is refused before the dialog opens, the name stays queued and has to be
    // cleared before a later call.
    void save(const QString& name) {
        dialogs->fileNames << name;
        editor->saveBinClick();
    }
    // Works like `save`: with unsaved rows the clearing question comes before the file dialog, so
    // its answer must be queued as well, and the name stays unused if the list is kept.
    void load(const QString& name) {
        dialogs->fileNames << name;
        editor->loadBinClick();
    }

private slots:
    void initTestCase() {
        startSign();
        chmod(QFile::encodeName(workDir.path()).constData(), 0755); // open to the other user
    }

    void init() {
        startTest(); // each test starts from the defaults
        editor = std::make_unique<TestEditor>();
        editor->setStatusBar(&statusBar);
        waitForSign(editor);
        statusBar.clearMessage();
    }

    void cleanup() {
        editor.reset();
        dialogs.reset();
    }

    // Accents, the euro sign and Arabic in the Arabic font come back as they were typed.
    void playlistSurvivesTheFile() {
        add("Café à 2 € ç'est ça", 0, 200, 1);
        add(QString::fromUtf8("سلام عليكم"), 5, 15, 2);
        add("Horloge", 7, 0, 3);
        dialogs->answers << 0; // the empty message is wanted all the same
        add("", 9, 80, 0);
        QCOMPARE(dialogs->boxes.size(), 1);
        dialogs->boxes.clear();
        const borv::MessageRows before = listRows();

        save(path("playlist"));
        QCOMPARE(int(editor->hasUnsavedChanges()), 0);
        QCOMPARE(statusBar.currentMessage(), "Binaire : " + path("playlist.bin") + " sauvé");
        const QByteArray bytes = readAll(path("playlist.bin"));
        QCOMPARE(bytes.size(), 8192);
        QCOMPARE(bytes.mid(0, 11), QByteArray("\0\0\x04PROGBRV\0", 11));
        QCOMPARE(bytes.mid(128, 7), QByteArray("\0\0D\xC8\x01\x0F\x01", 7));
        QCOMPARE(bytes.mid(128 + 7, 20), QByteArray("Caf\xE9 \xE0 2 \x80 \xE7'est \xE7"
                                                    "a\0",
                                                    20));
        QCOMPARE(bytes.at(256 + 6), '\x02');
        QVERIFY(bytes.mid(256 + 7, 10).contains('\xBC')); // lam-alef, in visual order

        QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
        QCOMPARE(rowCount(editor->ListView), 0);
        load(path("playlist.bin"));
        QCOMPARE(listRows(), before);
        QCOMPARE(int(editor->hasUnsavedChanges()), 0);
        QCOMPARE(statusBar.currentMessage(), "Binaire : " + path("playlist.bin") + " chargé");
        QCOMPARE(dialogs->fileFilters, QStringList({"Binaire (*.bin)", "Binaire (*.bin)"}));
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // The file is as large as the chosen EEPROM, whose type name gives kilobits: 64 * 1024 / 8 =
    // 8192 bytes. At 128 bytes a block that is 64 blocks, or 63 messages after the header.
    void fileSizeFollowsTheEepromType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("24C64") << 0 << 8192;
        QTest::newRow("24C128") << 1 << 16384;
        QTest::newRow("24C256") << 2 << 32768;
    }
    void fileSizeFollowsTheEepromType() {
        QFETCH(int, type);
        QFETCH(int, size);
        editor->cmbEEprom->setCurrentIndex(type);
        for (int i = 0; i < 3; ++i)
            add(QString(84, QChar('x')));
        const QString name = path(QString("sized%1.bin").arg(type));
        save(name);
        const QByteArray bytes = readAll(name);
        QCOMPARE(bytes.size(), size);
        // Three messages and the header fill 512 bytes, so the last block of even the smallest
        // image is unused and must be zeros.
        QCOMPARE(bytes.right(128), QByteArray(128, '\0'));
        // The third message starts at 3 * 128 = 384. Its 84 characters occupy offsets 7 to 90, and
        // the closing zero follows at 91, still inside the block.
        QCOMPARE(bytes.at(3 * 128 + 7 + 83), 'x');
        QCOMPARE(bytes.at(3 * 128 + 7 + 84), '\0');
    }

    void suffixIsAddedUnlessPresent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "a"
                               << "a.bin";
        QTest::newRow("upper case") << "b.BIN"
                                    << "b.BIN";
        QTest::newRow("in the middle") << "c.bin.old"
                                       << "c.bin.old";
        QTest::newRow("mixed case") << "d.Bin"
                                    << "d.Bin";
        QTest::newRow("other suffix") << "e.txt"
                                      << "e.txt.bin";
    }
    void suffixIsAddedUnlessPresent() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        add("x");
        save(path(typed));
        QVERIFY(QFile::exists(path(written)));
        QCOMPARE(int(editor->hasUnsavedChanges()), 0);
    }

    void replaceQuestion_data() {
        QTest::addColumn<int>("answer"); // -1: Escape
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << 0 << true;
        QTest::newRow("no") << 1 << false;
        QTest::newRow("cancel") << 2 << false;
        QTest::newRow("escape") << -1 << false;
    }
    void replaceQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        writeFile(path("old.bin"), "previous");
        add("new");
        if (answer >= 0) dialogs->answers << answer;
        save(path("old.bin"));
        QCOMPARE(dialogs->boxes.size(), 1);
        const Dialogs::Box& box = dialogs->boxes.first();
        QCOMPARE(box.caption, QString("Enregister Binaire sous"));
        QCOMPARE(box.text, path("old.bin") + " existe déjà\nVoulez-vous le remplacer ?");
        QCOMPARE(box.buttons, QStringList({"Oui", "Non", "Annuler"}));
        QCOMPARE(box.icon, Dialogs::Icon::NoIcon);
        QCOMPARE(box.escapeButton, 2);
        QCOMPARE(readAll(path("old.bin")).size(), replaced ? 8192 : 8);
        QCOMPARE(int(editor->hasUnsavedChanges()), replaced ? 0 : 1);
    }

    void saveRefusals() {
        save(path("empty.bin"));
        QCOMPARE(dialogs->texts(), QStringList({"Pas d'item dans la liste\n"}));
        QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
        QCOMPARE(dialogs->boxes.first().caption, QString("Borvane Didaduze"));
        QVERIFY(dialogs->fileFilters.isEmpty());

        add("x");
        dialogs->fileNames.clear();
        editor->saveBinClick(); // dialog cancelled
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
        QCOMPARE(dialogs->boxes.size(), 1);
    }

    // A failed write says so, keeps the flag and leaves the old file as it was.
    void writeFailures_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("full device") << "full";
        QTest::newRow("folder under a file") << "notdir";
        QTest::newRow("name of a folder") << "folder";
        QTest::newRow("read-only folder and file") << "readonly";
    }
    void writeFailures() {
        QFETCH(QString, how);
        add("precious");
        QString target;
        QByteArray old = "old playlist";
        if (how == "full") {
            target = path("full.bin");
            QVERIFY(QFile::link("/dev/full", target));
            dialogs->answers << 0;
            old.clear();
        } else if (how == "notdir") {
            writeFile(path("plain"), "x");
            target = path("plain/x.bin");
            old.clear();
        } else if (how == "folder") {
            target = path("dir.bin");
            QVERIFY(QDir().mkdir(target));
            dialogs->answers << 0;
            old.clear();
        } else {
            QVERIFY(QDir().mkdir(path("ro")));
            target = path("ro/x.bin");
            writeFile(target, old);
            chmod(QFile::encodeName(target).constData(), 0444);
            chmod(QFile::encodeName(path("ro")).constData(), 0555);
            dialogs->answers << 0;
        }
        {
            std::optional<AsOtherUser> other;
            if (how == "readonly") other.emplace();
            save(target);
        }
        if (how == "readonly") chmod(QFile::encodeName(path("ro")).constData(), 0755);

        // The box names the file and the system's reason under its first line.
        QCOMPARE(dialogs->texts().filter("Erreur fichier !").size(), 1);
        QVERIFY2(dialogs->texts()
                     .filter("Erreur fichier !")
                     .first()
                     .startsWith(QString("Erreur fichier !\n« %1 » : ").arg(target)),
                 qPrintable(dialogs->texts().join('|')));
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
        if (!old.isEmpty()) QCOMPARE(readAll(target), old);
        if (how == "full") QVERIFY(QFileInfo(target).symLinkTarget() == "/dev/full");
        QCOMPARE(statusBar.currentMessage(), QString());
    }

    // A folder that may not be written takes no temporary file: a file there that may be written is
    // rewritten in place, whole; a new file cannot be made there.
    void readOnlyFolder_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("writable file") << true;
        QTest::newRow("new file") << false;
    }
    void readOnlyFolder() {
        QFETCH(bool, existing);
        const QString folder = path(existing ? "locked" : "locked-new");
        QVERIFY(QDir().mkdir(folder));
        const QString target = folder + "/list.bin";
        if (existing) {
            writeFile(target, QByteArray(16384, '\x55')); // longer than what replaces it
            chmod(QFile::encodeName(target).constData(), 0666);
        }
        chmod(QFile::encodeName(folder).constData(), 0555);
        add("in place");
        dialogs->answers << 0; // replace it
        {
            AsOtherUser other;
            save(target);
        }
        chmod(QFile::encodeName(folder).constData(), 0755);

        if (existing) {
            QVERIFY(dialogs->texts().filter("Erreur").isEmpty());
            QCOMPARE(int(editor->hasUnsavedChanges()), 0);
            const QByteArray bytes = readAll(target);
            QCOMPARE(bytes.size(), 8192);
            QCOMPARE(bytes.mid(128 + 7, 9), QByteArray("in place\0", 9));
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"list.bin"}));
        } else {
            QCOMPARE(
                dialogs->texts(),
                QStringList({QString("Erreur fichier !\n« %1 » : écriture impossible (permission refusée)")
                                 .arg(target)}));
            QCOMPARE(int(editor->hasUnsavedChanges()), 1);
            QVERIFY(QDir(folder).isEmpty());
        }
    }

    // The folder chosen in the dialog is gone by the time the file is written.
    void folderRemovedBeforeTheWrite() {
        add("precious");
        QVERIFY(QDir().mkdir(path("gone")));
        dialogs->beforeSaveReturns = [this] { QVERIFY(QDir(path("gone")).removeRecursively()); };
        save(path("gone/list.bin"));
        QCOMPARE(dialogs->texts(),
                 QStringList({QString("Erreur fichier !\n« %1 » : le dossier « %2 » n'existe pas")
                                  .arg(path("gone/list.bin"), path("gone"))}));
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
    }

    // A file that grows while it is read: when opened it has an image's size, the bytes read do
    // not make one.
    void fileThatChangesSizeWhileRead() {
        const QString target = path("growing.bin");
        writeFile(target, QByteArray(128, '\0'));
        qint64 sizeWhenOpened = -1;
        borv::setFileReadHook([&](const QString& name) {
            QFile file(name);
            if (name != target || !file.open(QIODevice::Append)) return;
            sizeWhenOpened = file.size();
            file.write("!");
        });
        const auto unhook = qScopeGuard([] { borv::setFileReadHook({}); });
        load(target);
        QCOMPARE(sizeWhenOpened, 128);
        QCOMPARE(QFileInfo(target).size(), 129);
        QCOMPARE(dialogs->texts(), QStringList({"Mauvais Format"}));
        QCOMPARE(rowCount(editor->ListView), 0);
    }

    void acceptedSizes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("one block") << 128 << true;
        QTest::newRow("129") << 129 << false;
        QTest::newRow("65536") << 65536 << true;
        QTest::newRow("65664") << 65664 << false;
    }
    void acceptedSizes() {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        QByteArray bytes(size, '\0');
        if (size >= 256) {
            bytes[2] = 1;
            bytes[128 + 2] = 'F';
            bytes[128 + 5] = 30;
            bytes[128 + 7] = 'Z';
        }
        writeFile(path("in.bin"), bytes);
        load(path("in.bin"));
        QCOMPARE(dialogs->texts(), accepted ? QStringList() : QStringList({"Mauvais Format"}));
        QCOMPARE(rowCount(editor->ListView), accepted && size >= 256 ? 1 : 0);
        QCOMPARE(int(editor->hasUnsavedChanges()), 0);
    }

    void unreadableFiles_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
    }
    void unreadableFiles() {
        QFETCH(QString, what);
        const QString target = path(what + ".bin");
        if (what == "folder") QVERIFY(QDir().mkdir(target));
        if (what == "fifo") QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        load(target);
        QCOMPARE(dialogs->texts(), QStringList({"Fichier Introuvable !"}));
        QCOMPARE(dialogs->boxes.first().caption, QString("Erreur"));
        QCOMPARE(int(editor->hasUnsavedChanges()), 0);
    }

    // The clearing question comes first; keeping the list cancels the load before any dialog.
    void loadWithUnsavedChanges() {
        add("keep me");
        dialogs->answers << 1;
        load(path("never.bin"));
        QCOMPARE(dialogs->texts(), QStringList({"Voulez vous vraiment tout effacer sans sauvegarder !"}));
        QVERIFY(dialogs->fileFilters.isEmpty());
        QCOMPARE(rowCount(editor->ListView), 1);
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);

        // Clearing anyway and then cancelling the dialog leaves the list as it was, still unsaved.
        dialogs->fileNames.clear();
        dialogs->answers << 2;
        editor->loadBinClick();
        QCOMPARE(dialogs->fileFilters.size(), 1);
        QCOMPARE(rowCount(editor->ListView), 1);
        QCOMPARE(int(editor->hasUnsavedChanges()), 1);
    }

    // Latin-1 signs that share a code with an Arabic form, and Arabic marks and punctuation, through a
    // real file: the file holds plain forms and the Arabic codes, a load shows them, and saving what
    // was loaded writes the same bytes again.
    void typedSignsThroughAFile() {
        add(QString::fromUtf8("«Prix» ½ Ä"), 0, 3, 1);
        add(QStringView(u"\u0628\u064E\u062A\u0621\u061F").toString(), 0, 3, 2); // beh fatha teh hamza "?"
        dialogs->answers << 0; // "Continuer" once told which characters the file keeps otherwise
        save(path("signs"));
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY(dialogs->texts().first().contains(QString::fromUtf8("« ½ » devient « ? »")));
        const QByteArray first = readAll(path("signs.bin"));
        QCOMPARE(first.mid(128 + 7, 11), QByteArray("\"Prix\" ? A\0", 11));
        QCOMPARE(first.mid(256 + 7, 5), QByteArray("\xBF\xB8\xAB\xA6\0", 5));

        load(path("signs.bin"));
        QCOMPARE(listRows().at(0).text, QString("\"Prix\" ? A"));
        QCOMPARE(listRows().at(1).text, QStringView(u"\u0628\u062A\u0621\u061F").toString());
        chooseRow(editor->ListView, 1);
        QTest::mouseClick(editor->btnOK, Qt::LeftButton); // rewritten from the fields, as a user would
        save(path("again"));
        QCOMPARE(readAll(path("again.bin")), first);
    }

    // A list that outgrew its EEPROM type (possible after the type warning) is neither saved nor
    // written to the sign: nothing leaves the editor, and the list and the flag stay as they were.
    void overfullListStaysInTheEditor_data() {
        QTest::addColumn<bool>("toSign");
        QTest::addColumn<int>("count");
        QTest::newRow("save, full") << false << 63;
        QTest::newRow("save, one more") << false << 64;
        QTest::newRow("write, full") << true << 63;
        QTest::newRow("write, one more") << true << 64;
    }
    void overfullListStaysInTheEditor() {
        QFETCH(bool, toSign);
        QFETCH(int, count);
        QFile::remove(path("list.bin"));
        borv::setPauseFunction([](int) {});
        choose(editor->cmbEEprom, 1);
        for (int i = 0; i < count; ++i)
            add(QString::number(i));
        choose(editor->cmbEEprom, 0);
        const bool refused = count > 63;
        QCOMPARE(dialogs->boxes.size(), refused ? 1 : 0); // the type warning
        dialogs->boxes.clear();
        testSign->sign.clearFrames();

        if (toSign) {
            QTest::mouseClick(editor->BtnTransfEE, Qt::LeftButton);
            waitForSign(editor);
        } else {
            save(path("list"));
        }
        borv::setPauseFunction({});

        if (refused) {
            QCOMPARE(dialogs->texts(),
                     QStringList({"La liste compte 64 messages, une EEPROM 24C64 n'en contient "
                                  "que 63.\nRien n'a été écrit : veuillez changer d'EEPROM !"}));
            QCOMPARE(dialogs->boxes.first().icon, Dialogs::Icon::Critical);
            QCOMPARE(dialogs->boxes.first().caption, QString("Borvane Didaduze"));
            QVERIFY(dialogs->fileFilters.isEmpty());
            QVERIFY(!QFile::exists(path("list.bin")));
            QVERIFY(!testSign->sign.waitForFrames(1, 200));
            QVERIFY(editor->tempTimer->isActive());
            QCOMPARE(int(editor->hasUnsavedChanges()), 1);
            QCOMPARE(rowCount(editor->ListView), count);
            QCOMPARE(cell(editor->ListView, 63, 1), QString("63"));
        } else if (toSign) {
            QVERIFY(dialogs->boxes.isEmpty());
            QCOMPARE(testSign->sign.eeprom().at(2), char(63));
        } else {
            QCOMPARE(int(editor->hasUnsavedChanges()), 0);
            QCOMPARE(readAll(path("list.bin")).at(2), char(63));
        }
    }

    // A file of 200 messages loads whole under 24C64, with one warning.
    void moreMessagesThanTheTypeHolds() {
        editor->cmbEEprom->setCurrentIndex(2);
        for (int i = 0; i < 200; ++i)
            add(QString::number(i));
        save(path("many.bin"));
        editor->cmbEEprom->setCurrentIndex(0);
        QTest::mouseClick(editor->btnDelAll, Qt::LeftButton);
        load(path("many.bin"));
        QCOMPARE(rowCount(editor->ListView), 200);
        QCOMPARE(cell(editor->ListView, 199, 0), QString("199"));
        QCOMPARE(editor->spinMove->maximum(), 199);
        QCOMPARE(dialogs->texts(),
                 QStringList({"Nombre maximum de messages atteint.\nVeuillez changer d'EEPROM !"}));
    }

    // An image parsed over unsaved rows asks first; saving there rebuilds the editor's buffer
    // from the old rows, yet the rows that come in are those of the image handed over.
    void parseAfterSavingKeepsTheHandedImage() {
        borv::MessageRow incoming{borv::itemNumberText(0), "from the sign", "F", "0", "1", "45", "1"};
        // The image is built in the editor's own buffer, and that same buffer is handed to
        // `parseImage` below. The save chosen in the question overwrites it with "unsaved row"
        // midway, so the incoming rows must not be read from it afterwards.
        borv::buildImage({incoming}, editor->image);
        add("unsaved row");
        dialogs->answers << 0; // "Sauvegarder"
        dialogs->fileNames << path("unsaved");
        editor->parseImage(editor->image);
        QCOMPARE(editor->rows(), borv::MessageRows({incoming}));
        QCOMPARE(readAll(path("unsaved.bin")).mid(128 + 7, 11), QByteArray("unsaved row"));

        // Keeping the list uses nothing of the image.
        add("second");
        // Index 1 keeps the list: the row from the first parse and "second" remain, two in all.
        dialogs->answers << 1;
        editor->parseImage(editor->image);
        QCOMPARE(editor->rows().size(), 2);
    }
};

// Supplies a `main` that creates the application and runs the slots. The generated moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ImageFilesTest)
#include "tst_imagefiles.moc"
