// The program's start-up: the real executable's command line, and the start-up path main() takes,
// with an emulated sign on COM1 and real files in a temporary folder.
#include "borv/version.h"
#include "core/base/seams.h"
#include "core/playlist/eepromimage.h"
#include "gui/app/ruzirewindow.h"
#include "gui/app/startup.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "otheruser.h"
#include "signfoldertest.h"
#include "socketpeer.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

struct Finished {
    int exitCode = -1;
    QByteArray out, err;
};

// The built program in a folder of its own, with no display to open unless offscreen is asked for.
Finished runProgram(const QStringList& arguments, const QString& folder, bool offscreen) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (offscreen) env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(BORVQT_PROGRAM), arguments);
    Finished result;
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        return result;
    }
    result.exitCode = program.exitCode();
    result.out = program.readAllStandardOutput();
    result.err = program.readAllStandardError();
    return result;
}

} // namespace

class StartupTest : public SignFolderTest<> {
    Q_OBJECT

    std::unique_ptr<RUZireWindow> window;

    QString path(const QString& name) const { return workDir.filePath(name); }

    void start(const QStringList& arguments) {
        window = borv::startProgram(QStringList{"borvqt"} + arguments);
        QVERIFY(window);
    }

private slots:
    void initTestCase() {
        startSign();
        chmod(QFile::encodeName(workDir.path()).constData(), 0755); // open to the other user
    }

    void init() {
        startTest();
        borv::setPauseFunction([](int) {});
    }

    void cleanup() {
        window.reset();
        dialogs.reset();
        borv::setPauseFunction({});
    }

    // Answered and done before any display is looked for; the toolkit's own options neither stop
    // them nor pass for them.
    void infoOptionsNeedNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("printed");
        const QByteArray usage =
            "Usage: " + QFile::encodeName(QStringLiteral(BORVQT_PROGRAM)) + " [options] [fichier.bin]\n";
        const QByteArray version = "borvqt " BORV_VERSION_TEXT "\n";
        QTest::newRow("--help") << QStringList{"--help"} << usage;
        QTest::newRow("-h") << QStringList{"-h"} << usage;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        QTest::newRow("after a toolkit option") << QStringList{"-platform", "xcb", "--version"} << version;
        QTest::newRow("-reverse is no -v") << QStringList{"-reverse", "--help"} << usage;
        QTest::newRow("with a file") << QStringList{"list.bin", "--version"} << version;
    }
    void infoOptionsNeedNoDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, printed);
        QVERIFY(QDir().mkpath(path("info")));
        const Finished run = runProgram(arguments, path("info"), false);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(printed), run.out.constData());
        if (printed.startsWith("Usage"))
            QVERIFY(run.out.contains("-v, --version") && run.out.contains("fichier.bin"));
        QVERIFY(!QFile::exists(path("info/borvQt.ini"))); // no editor was built
    }

    // A wrong command line is said on stderr, and the program ends before its window exists.
    void wrongCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << QByteArray("bogus");
        QTest::newRow("two files") << QStringList{"a.bin", "b.bin"}
                                   << QByteArray("Un seul fichier à la fois : a.bin b.bin");
    }
    void wrongCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, reason);
        QVERIFY(QDir().mkpath(path("wrong")));
        const Finished run = runProgram(arguments, path("wrong"), true);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(reason), run.err.constData());
        QVERIFY(run.err.contains("--help"));
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(path("wrong/borvQt.ini")));
    }

    // "borvqt FILE.bin" loads as "Charger BIN" does, with its checks and boxes, and no file dialog.
    void fileNamedAtStart_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("image") << "image" << QStringList();
        QTest::newRow("wrong size") << "wrong size" << QStringList{"Mauvais Format"};
        QTest::newRow("missing") << "missing" << QStringList{"Fichier Introuvable !"};
        QTest::newRow("folder") << "folder" << QStringList{"Fichier Introuvable !"};
        QTest::newRow("none") << "none" << QStringList();
    }
    void fileNamedAtStart() {
        QFETCH(QString, what);
        QFETCH(QStringList, boxes);
        const QString name = path(what + ".bin");
        const borv::MessageRows rows{{borv::itemNumberText(0), "Bonjour", "F", "0", "1", "45", "1"},
                                     {borv::itemNumberText(1), "Café 5 €", "D", "200", "3", "15", "0"}};
        if (what == "image") {
            auto image = std::make_unique<borv::EepromImage>();
            borv::buildImage(rows, *image);
            writeFile(name, borv::imageFileBytes(*image, 0));
        }
        if (what == "wrong size") writeFile(name, QByteArray(129, '\0'));
        if (what == "folder") QVERIFY(QDir().mkdir(name));

        start(what == "none" ? QStringList() : QStringList{name});
        QVERIFY(window->isVisible());
        // The file loaded names the window; a refused one leaves it a new list.
        QCOMPARE(window->windowTitle(), (what == "image" ? QString("image.bin") : QString("Sans titre")) +
                                            "[*] - " + RUZireWindow::caption());
        QVERIFY(!window->isWindowModified());
        QCOMPARE(dialogs->texts(), boxes);
        for (const Dialogs::Box& box : std::as_const(dialogs->boxes))
            QCOMPARE(box.caption, QString("Erreur"));
        QVERIFY(dialogs->fileFilters.isEmpty());
        QCOMPARE(window->editor->rows(), what == "image" ? rows : borv::MessageRows());
        if (what == "image") QCOMPARE(window->statusBar()->currentMessage(), "Binaire : " + name + " chargé");
        QVERIFY(!window->editor->hasUnsavedChanges());
    }

    // A save that reaches the file-size limit is a failed save the user is told of, whether the image
    // goes through a temporary file or, in a folder that may not be written, into the file itself: the
    // program started as main() starts it survives with its playlist and its unsaved flag.
    void saveAtTheFileSizeLimit_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("temporary file") << false;
        QTest::newRow("in place") << true;
    }
    void saveAtTheFileSizeLimit() {
        QFETCH(bool, inPlace);
        start({});
        struct sigaction now {};
        QVERIFY(sigaction(SIGXFSZ, nullptr, &now) == 0);
        QVERIFY2(now.sa_handler == SIG_IGN, "the start-up leaves SIGXFSZ to end the program");

        BorvQtDialog* editor = window->editor;
        for (int i = 0; i < 20; ++i) {
            editor->lineText->setPlainText(QString("message %1").arg(i));
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        }
        const QString folder = path(inPlace ? "locked" : "open");
        QVERIFY(QDir().mkdir(folder));
        const QString target = folder + "/list.bin";
        const QByteArray old = "old playlist";
        writeFile(target, old);
        if (inPlace) {
            chmod(QFile::encodeName(target).constData(), 0666);
            chmod(QFile::encodeName(folder).constData(), 0555);
        }
        dialogs->answers << 0; // replace it
        dialogs->fileNames << target;

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 1000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        {
            std::optional<AsOtherUser> other;
            if (inPlace) other.emplace();
            QTest::mouseClick(window->findChild<QToolButton*>("save bin"), Qt::LeftButton);
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        chmod(QFile::encodeName(folder).constData(), 0755);

        // The reason in the user's words, not the system's "Unknown error".
        QVERIFY2(
            dialogs->texts().last().startsWith("Erreur fichier !\n« ") &&
                dialogs->texts().last().endsWith(
                    " » : écriture impossible (fichier trop grand pour la limite de taille des fichiers)"),
            qPrintable(dialogs->texts().last()));
        QVERIFY(editor->hasUnsavedChanges());
        QCOMPARE(editor->rows().size(), 20);
        // Rewritten in place, the file gets its old bytes back.
        QCOMPARE(readAll(target), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"list.bin"}));
        QVERIFY(window->isVisible());
    }

    // A kept network address that does not answer (a server that takes the connection and never
    // speaks): the window is mapped at once, the port opening on the worker meanwhile; its box comes
    // after the window, then the search says the sign is not there. Quitting while it opens takes
    // no longer than quitting at all.
    void keptAddressThatDoesNotAnswer_data() {
        QTest::addColumn<bool>("quitWhileOpening");
        QTest::newRow("the box, then the search") << false;
        QTest::newRow("quit while it opens") << true;
    }
    void keptAddressThatDoesNotAnswer() {
        QFETCH(bool, quitWhileOpening);
        SocketPeer server(0);
        QVERIFY(server.port() != 0);
        const QByteArray address = server.name("rfc2217");
        testSign->writeSettings("COMPort=1\nBaudRate=4\nEEprom=0\nPort=" + address + "\n");
        QElapsedTimer clock;
        clock.start();
        start({});
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const qint64 mapped = clock.elapsed();
        QVERIFY2(mapped < 1500, qPrintable(QString::number(mapped)));
        QVERIFY(dialogs->boxes.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(server.pending(), 10000);
        if (quitWhileOpening) {
            clock.restart();
            QVERIFY(window->close());
            window.reset();
            const qint64 took = clock.elapsed();
            QVERIFY2(took < 1000, qPrintable(QString::number(took)));
            QVERIFY(dialogs->boxes.isEmpty());
            return;
        }
        // Each status text with the number of boxes shown by then.
        QList<QPair<QString, int>> shown;
        connect(window->statusBar(), &QStatusBar::messageChanged, this,
                [&](const QString& text) { shown << qMakePair(text, int(dialogs->boxes.size())); });
        QTRY_COMPARE_WITH_TIMEOUT(dialogs->boxes.size(), 1, 10000);
        const QString box = dialogs->boxes.first().text;
        QVERIFY2(box.startsWith("Problème d'ouverture du port " + address + "\nPort " + address +
                                " déjà ouvert\nou inexistant !\n"),
                 qPrintable(box));
        QVERIFY(!box.endsWith("Modifier le port COM"));
        waitForSign(window->editor);
        const QString notFound = address + " Borvane non détecté : vérifiez la connexion";
        QCOMPARE(window->statusBar()->currentMessage(), notFound);
        QCOMPARE(shown, (QList<QPair<QString, int>>{{notFound, 1}}));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
