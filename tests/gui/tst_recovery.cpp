// The recovery copy of an unsaved list: its bytes, the editor keeping it up to date and removing it,
// and a copy left by the built program killed while it had unsaved changes, offered at the next
// start. The killed program gets its keys through a keyboard device the toolkit reads (a FIFO), as
// a user's keyboard would give them. The quitting signals keep the copy too.
#include "core/base/seams.h"
#include "core/playlist/recoverycopy.h"
#include "editortest.h"
#include "gui/app/ruzirewindow.h"
#include "gui/app/startup.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "signfoldertest.h"
#include "testfiles.h"
#include "testrows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <csignal>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Keys pressed on a keyboard the program reads as an input device.
class Keyboard {
public:
    Keyboard() : path(QStringLiteral("/dev/shm/borvqt-keys-%1").arg(getpid())) {
        QFile::remove(path);
        if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0) return;
        // Both ends here, so that the program never reads the end of the file.
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    }
    ~Keyboard() {
        if (fd >= 0) ::close(fd);
        QFile::remove(path);
    }
    bool ok() const { return fd >= 0; }

    void press(std::initializer_list<int> keys) {
        for (int key : keys)
            send(key, 1);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            send(*key, 0);
    }
    void type(const QList<int>& keys) {
        for (int key : keys)
            press({key});
    }

    const QString path;

private:
    void send(int code, int value) {
        input_event events[2]{};
        events[0].type = EV_KEY;
        events[0].code = quint16(code);
        events[0].value = value;
        events[1].type = EV_SYN;
        events[1].code = SYN_REPORT;
        QCOMPARE(::write(fd, events, sizeof events), qint64(sizeof events));
    }
    int fd = -1;
};

} // namespace

class RecoveryTest : public SignFolderTest<> {
    Q_OBJECT

    QString folder() const { return workDir.filePath("state/borvqt"); }
    QStringList copies() const {
        return QDir(folder()).entryList({"playlist-*.recovery"}, QDir::Files, QDir::Name);
    }
    QStringList locks() const {
        return QDir(folder()).entryList({"playlist-*.lock"}, QDir::Files, QDir::Name);
    }
    // The copy of the program with this process id ("" when there is none).
    QString copyOf(qint64 pid) const {
        const QStringList own =
            copies().filter(QRegularExpression(QString("^playlist-%1-[0-9a-f]+\\.recovery$").arg(pid)));
        return own.size() == 1 ? own.first() : QString();
    }
    QStringList questions() const {
        QStringList asked;
        for (const Dialogs::Box& box : dialogs->boxes)
            if (box.text.contains("copie de secours")) asked << box.text;
        return asked;
    }
    static void add(BorvQtDialog* editor, const QString& text) { addMessage(editor, text); }

private slots:
    void initTestCase() {
        startSign();
        // The folder the built program uses, under a state folder of the test's own.
        qputenv("XDG_STATE_HOME", QFile::encodeName(workDir.filePath("state")));
    }

    void init() {
        startTest();
        borv::setPauseFunction([](int) {});
        QDir(folder()).removeRecursively();
    }

    void cleanup() {
        dialogs.reset();
        borv::setPauseFunction({});
    }

    void folderIsTheStateFolder() { QCOMPARE(borv::recoveryFolder(), folder()); }

    // Whatever the list holds comes back: typed texts as typed in the text form, and lists the text
    // form refuses in the binary one.
    void copyKeepsTheList_data() {
        QTest::addColumn<borv::MessageRows>("rows");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("asText");
        QTest::newRow("typed texts") << rowsFromColumns({{"Œuvre « citée » ✓", "D", "3", "1", "15", "1"},
                                                         {"مرحبا", "F", "0", "1", "45", "2"},
                                                         {"", "P", "0", "1", "15", "3"}})
                                     << 2 << true;
        borv::MessageRows overfull;
        for (int i = 0; i < 64; ++i)
            overfull << borv::MessageRow{
                borv::itemNumberText(i), QString("m%1").arg(i), "D", "3", "1", "15", "1"};
        QTest::newRow("more rows than the type") << overfull << 0 << false;
        QTest::newRow("values read from an image")
            << rowsFromColumns({{"x", "?", "255", "0", "0", "0"}, {"y", "D", "3", "1", "15", "1"}}) << 1
            << false;
    }
    void copyKeepsTheList() {
        QFETCH(borv::MessageRows, rows);
        QFETCH(int, type);
        QFETCH(bool, asText);
        const QByteArray bytes = borv::recoveryBytes(rows, type);
        QCOMPARE(bytes.startsWith('{'), asText);
        const borv::RecoveredList back = borv::readRecoveryBytes(bytes);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.rows, rows);
        QCOMPARE(back.eepromType, type);
    }

    void refusesWhatIsNoCopy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("type only") << QByteArray(1, '\0');
        QTest::newRow("unknown type") << QByteArray(1, '\3') + QByteArray(128, '\0');
        QTest::newRow("cut image") << QByteArray(1, '\0') + QByteArray(200, '\0');
        QTest::newRow("broken text") << QByteArray("{\"format\": \"borvqt-playlist\", ");
    }
    void refusesWhatIsNoCopy() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!borv::readRecoveryBytes(bytes).ok());
    }

    // A copy that cannot be read is reported once and kept aside, not offered at every start.
    void unreadableCopyIsSetAside() {
        QVERIFY(QDir().mkpath(folder()));
        // A process id no program has: its owner is gone.
        const QString copy = QDir(folder()).filePath("playlist-999999999.recovery");
        writeFile(copy, "{\"format\": \"borvqt-playlist\", ");
        for (int start = 0; start < 2; ++start) {
            auto editor = std::make_unique<BorvQtDialog>();
            editor->offerRecoveryCopy();
        }
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("La copie de secours ne peut pas être restaurée :\n"));
        QVERIFY(dialogs->boxes[0].text.endsWith("Elle est gardée sous le nom " + copy + ".illisible."));
        QCOMPARE(copies(), QStringList());
        QCOMPARE(readAll(copy + ".illisible"), QByteArray("{\"format\": \"borvqt-playlist\", "));
    }

    // The copy follows the list while it is unsaved: written a moment after a change, gone once
    // the list is saved, undone back to saved, or the program ends normally.
    void copyFollowsTheUnsavedList() {
        auto editor = std::make_unique<BorvQtDialog>();
        add(editor.get(), "premier");
        QCOMPARE(copies(), QStringList()); // not at once: a burst of changes is written once
        add(editor.get(), "second");
        QTRY_VERIFY_WITH_TIMEOUT(!copyOf(getpid()).isEmpty(), 4 * BorvQtDialog::kRecoveryDelay);
        const QString copy = QDir(folder()).filePath(copyOf(getpid()));
        QCOMPARE(borv::readRecoveryBytes(readAll(copy)).rows, editor->rows());

        dialogs->fileNames << workDir.filePath("list.bin");
        editor->saveBinClick();
        QVERIFY(!editor->hasUnsavedChanges());
        QVERIFY(!QFile::exists(copy));

        add(editor.get(), "troisième");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 4 * BorvQtDialog::kRecoveryDelay);
        QCOMPARE(borv::readRecoveryBytes(readAll(copy)).rows.size(), 3);
        editor->undoStack()->undo();
        QVERIFY(!editor->hasUnsavedChanges());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(copy), 4 * BorvQtDialog::kRecoveryDelay);

        editor->undoStack()->redo();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 4 * BorvQtDialog::kRecoveryDelay);
        editor.reset();
        QCOMPARE(copies(), QStringList());
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // A program that ended uncleanly after its list was saved leaves a lock and no copy: the next
    // start removes it, and leaves alone the lock of a program still running.
    void lockOfAProgramGoneIsRemoved() {
        borv::MessageRow row;
        row.item = "0";
        row.text = "vendu";
        row.mode = "D";
        row.speed = "3";
        row.passes = "1";
        row.duration = "15";
        row.font = "0";
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Copy written, then removed as a save removes it; gone without letting go of its lock.
            borv::RecoveryCopy gone(folder());
            const bool written = gone.write({row}, 0).isEmpty();
            gone.remove();
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QStringList left = locks();
        QCOMPARE(left.size(), 1);
        QVERIFY(left.first().startsWith(QString("playlist-%1-").arg(child)));
        QCOMPARE(copies(), QStringList());

        // A copy of this process's own, saved too: its lock is held.
        borv::RecoveryCopy running(folder());
        QCOMPARE(running.write({row}, 0), QString());
        running.remove();
        QStringList held = locks();
        held.removeAll(left.first());
        QCOMPARE(held.size(), 1);

        {
            auto editor = std::make_unique<BorvQtDialog>();
            editor->offerRecoveryCopy();
            QCOMPARE(questions(), QStringList());
        }
        QCOMPARE(locks(), held);
        QCOMPARE(copies(), QStringList());
    }

    // A program started again under the id of the one that was killed (a container, a PID
    // namespace) is offered that one's copy, as earlier versions named it or as it is named now, and
    // its own copy does not take the name.
    void copyOfTheSameProcessIdIsOffered_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("named now") << QString("playlist-%1-0123456789abcdef.recovery").arg(getpid());
        QTest::newRow("named by an earlier version") << QString("playlist-%1.recovery").arg(getpid());
    }
    void copyOfTheSameProcessIdIsOffered() {
        QFETCH(QString, name);
        QVERIFY(QDir().mkpath(folder()));
        borv::MessageRow row;
        row.item = "0";
        row.text = "avant la panne";
        row.mode = "D";
        row.speed = "3";
        row.passes = "1";
        row.duration = "15";
        row.font = "0";
        const QString left = QDir(folder()).filePath(name);
        writeFile(left, borv::recoveryBytes({row}, 0));
        dialogs->answers << 1; // Plus tard
        {
            auto editor = std::make_unique<BorvQtDialog>();
            editor->offerRecoveryCopy();
            QCOMPARE(questions().size(), 1);
            add(editor.get(), "nouvelle liste");
            // Its own copy comes beside the left one, under another name.
            QTRY_COMPARE_WITH_TIMEOUT(copies().size(), 2, 4 * BorvQtDialog::kRecoveryDelay);
            QStringList own = copies();
            own.removeAll(name);
            QCOMPARE(own.size(), 1);
            QVERIFY(own.first().startsWith(QString("playlist-%1-").arg(getpid())));
            QCOMPARE(borv::readRecoveryBytes(readAll(left)).rows.first().text, QString("avant la panne"));
            editor->undoStack()->undo();
            QTRY_COMPARE_WITH_TIMEOUT(copies(), QStringList{name}, 4 * BorvQtDialog::kRecoveryDelay);
        }
        QCOMPARE(copies(), QStringList{name});
        QFile::remove(left);
    }

    // The built program, killed with unsaved changes, leaves its copy; another program running at
    // the same time does not take it, and the next start after the kill offers it.
    void copyOfAKilledProgramIsOffered_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Restaurer") << 0;
        QTest::newRow("Plus tard") << 1;
        QTest::newRow("Supprimer") << 2;
    }
    void copyOfAKilledProgramIsOffered() {
        QFETCH(int, answer);
        Keyboard keys;
        if (!keys.ok()) QSKIP("no FIFO can be made under /dev/shm for the program's keyboard");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QPA_GENERIC_PLUGINS", "evdevkeyboard:" + keys.path);
        env.insert("XDG_STATE_HOME", workDir.filePath("state"));
        env.insert("XDG_DATA_HOME", workDir.filePath("data"));
        env.insert("XDG_CONFIG_HOME", workDir.filePath("config"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(workDir.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(BORVQT_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        // The sign is found once the window is up.
        QVERIFY(testSign->sign.waitForFrames(1, 10000));
        QTest::qWait(300);

        // Alt+M to the mode, back twice to the text, "bonjour", Alt+J for "Ajouter".
        keys.press({KEY_LEFTALT, KEY_M});
        keys.press({KEY_LEFTSHIFT, KEY_TAB});
        keys.press({KEY_LEFTSHIFT, KEY_TAB});
        keys.type({KEY_B, KEY_O, KEY_N, KEY_J, KEY_O, KEY_U, KEY_R});
        keys.press({KEY_LEFTALT, KEY_J});
        QTRY_VERIFY_WITH_TIMEOUT(!copyOf(program.processId()).isEmpty(), 10000);
        const QString copy = copyOf(program.processId());
        QCOMPARE(copies(), QStringList{copy});

        // A program started while the other runs leaves the other's copy alone.
        {
            std::unique_ptr<RUZireWindow> window = borv::startProgram({"borvqt"});
            QVERIFY(window);
            QCOMPARE(questions(), QStringList());
            QCOMPARE(window->editor->rows(), borv::MessageRows());
        }
        QCOMPARE(copies(), QStringList{copy});

        program.kill();
        QVERIFY(program.waitForFinished());
        QCOMPARE(copies(), QStringList{copy});

        dialogs->boxes.clear();
        dialogs->answers << answer;
        std::unique_ptr<RUZireWindow> window = borv::startProgram({"borvqt"});
        QVERIFY(window);
        const QStringList asked = questions();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith("BorvQt ne s'est pas terminé normalement") &&
                     asked[0].contains("(1 message)") && asked[0].endsWith("Voulez-vous la restaurer ?"),
                 qPrintable(asked[0]));
        const Dialogs::Box& box = dialogs->boxes.constLast();
        QCOMPARE(box.caption, QString("Borvane Didaduze"));
        QCOMPARE(box.buttons, QStringList({"Restaurer", "Plus tard", "Supprimer"}));
        QCOMPARE(box.escapeButton, 1);

        BorvQtDialog* editor = window->editor;
        if (answer == 0) {
            QCOMPARE(editor->rows().size(), 1);
            QCOMPARE(editor->rows().first().text, QString("bonjour"));
            QVERIFY(editor->hasUnsavedChanges());
            // Taken over: the list is never without a copy.
            QVERIFY(!copyOf(getpid()).isEmpty());
            QCOMPARE(copies(), QStringList{copyOf(getpid())});
            editor->undoStack()->undo();
            QCOMPARE(editor->rows(), borv::MessageRows());
        } else {
            QCOMPARE(editor->rows(), borv::MessageRows());
            QVERIFY(!editor->hasUnsavedChanges());
            QCOMPARE(copies(), answer == 1 ? QStringList{copy} : QStringList());
        }
        window.reset();
        QCOMPARE(copies(), answer == 1 ? QStringList{copy} : QStringList());
    }

    // The quitting signals (the end of a desktop session, Ctrl+C in a terminal) end the built
    // program as its own quit does, with nobody to answer a question: it ends normally, its settings
    // and its window's place written, and the unsaved list kept in its copy for the next start.
    void signalQuitKeepsTheList_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalQuitKeepsTheList() {
        QFETCH(int, number);
        Keyboard keys;
        if (!keys.ok()) QSKIP("no FIFO can be made under /dev/shm for the program's keyboard");
        const QString config = workDir.filePath("config");
        QDir(config).removeRecursively();
        QFile::remove(workDir.filePath("borvQt.ini"));
        testSign->writeSettings(TestSign::defaults);
        const QDateTime settingsBefore = QFileInfo(workDir.filePath("borvQt.ini")).lastModified();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QPA_GENERIC_PLUGINS", "evdevkeyboard:" + keys.path);
        env.insert("XDG_STATE_HOME", workDir.filePath("state"));
        env.insert("XDG_CONFIG_HOME", config);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(workDir.path());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(BORVQT_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QVERIFY(testSign->sign.waitForFrames(1, 10000));
        // Alt+M to the mode, back twice to the text, "bonjour", Alt+J for "Ajouter".
        QTest::qWait(300);
        keys.press({KEY_LEFTALT, KEY_M});
        keys.press({KEY_LEFTSHIFT, KEY_TAB});
        keys.press({KEY_LEFTSHIFT, KEY_TAB});
        keys.type({KEY_B, KEY_O, KEY_N, KEY_J, KEY_O, KEY_U, KEY_R});
        keys.press({KEY_LEFTALT, KEY_J});
        QTRY_VERIFY_WITH_TIMEOUT(!copyOf(program.processId()).isEmpty(), 10000);
        const QString copy = copyOf(program.processId());

        QVERIFY(::kill(pid_t(program.processId()), number) == 0);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(config + "/borvqt/window.ini"));
        QVERIFY(QSettings(config + "/borvqt/window.ini", QSettings::IniFormat).contains("geometry"));
        QVERIFY(QFileInfo(workDir.filePath("borvQt.ini")).lastModified() > settingsBefore); // written again
        QCOMPARE(copies(), QStringList{copy});

        // The next start offers it, with the message typed.
        dialogs->boxes.clear();
        dialogs->answers << 0;
        std::unique_ptr<RUZireWindow> window = borv::startProgram({"borvqt"});
        QVERIFY(window);
        QCOMPARE(questions().size(), 1);
        QCOMPARE(window->editor->rows().size(), 1);
        QCOMPARE(window->editor->rows().first().text, QString("bonjour"));
        window.reset();
        QCOMPARE(copies(), QStringList());
    }
};

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
