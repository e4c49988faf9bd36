// The window on a desktop: its first size and place on screens of several sizes and scales (the
// program started as main() starts it, in a child of this test with a screen of its own), its frame
// under a real window manager (openbox on a virtual display, skipped without them), and the form
// standing still while a warning comes and goes, in both languages.
#include "core/base/seams.h"
#include "core/language/translations.h"
#include "editortest.h"
#include "gui/app/ruzirewindow.h"
#include "gui/app/startup.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "windowtest.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <csignal>
#include <unistd.h>

namespace {

using borv::Language;

// The child's screen, from the parent: "width height x y".
const char* const kScreenVariable = "BORV_TEST_SCREEN";

// What the window shows of a widget: its rectangle on the screen, cut by the scroll area's view.
QRect shownOnScreen(const QWidget* w) {
    QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<const QScrollArea*>(p)) {
            const QWidget* view = scroll->viewport();
            shown &= QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
        }
    return shown;
}

// A program of the desktop, ended (by its id) when the test is over.
struct Running {
    QProcess process;
    ~Running() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

QByteArray run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(10000)) return {};
    return p.readAllStandardOutput();
}

} // namespace

class DesktopTest : public QObject, WindowTestBench {
    Q_OBJECT

    // The fields below the warning, where each one is in the window.
    QList<QRect> fieldPlaces() const {
        QList<QRect> places;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 editor->lineText, editor->lineTextAr, editor->cmbMode, editor->spinSpeed,
                 editor->spinPassages, editor->spinDuree, editor->cmbFont, editor->btnOK})
            places << QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        return places;
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsSet(kScreenVariable)) {
            startSign();
            return;
        }
        prepare();
    }
    void cleanup() {
        close();
        borv::installTranslations(Language::French);
    }

    // The first start on a screen of this size and scale: 780 x 540 where it has the room, the
    // frame at the screen's corner, and the window, its status bar and the form's buttons on the
    // screen, the form scrolling to them from the keyboard where the screen is too small for it.
    void firstStartFitsTheScreen_data() {
        QTest::addColumn<QString>("screen"); // width height x y
        QTest::addColumn<QString>("scale");
        QTest::newRow("1600 x 1000") << "1600 1000 0 0"
                                     << "1";
        QTest::newRow("1600 x 1000 at 200 %") << "1600 1000 0 0"
                                              << "2";
        QTest::newRow("1920 x 1080 at 200 %") << "1920 1080 0 0"
                                              << "2";
        QTest::newRow("1366 x 768 at 150 %") << "1366 768 0 0"
                                             << "1.5";
        QTest::newRow("a second screen's corner") << "1280 800 1920 0"
                                                  << "1";
    }
    void firstStartFitsTheScreen() {
        QFETCH(QString, screen);
        QFETCH(QString, scale);
        const QStringList numbers = screen.split(' ');
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QJsonObject config{{"windowFrameMargins", true},
                           {"screens", QJsonArray{QJsonObject{{"name", "screen"},
                                                              {"width", numbers[0].toInt()},
                                                              {"height", numbers[1].toInt()},
                                                              {"x", numbers[2].toInt()},
                                                              {"y", numbers[3].toInt()}}}}};
        const QString configFile = folder.filePath("screen.json");
        QFile file(configFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(config).toJson());
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + configFile);
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
        env.insert(kScreenVariable, screen);
        env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        env.insert("XDG_STATE_HOME", folder.filePath("state"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"onTheScreen"});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray said = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, said.constData());
        QVERIFY2(said.contains("PASS   : DesktopTest::onTheScreen()"), said.constData());
    }

    // In the child: the program's start-up on the screen the parent gave.
    void onTheScreen() {
        if (!qEnvironmentVariableIsSet(kScreenVariable)) QSKIP("run by firstStartFitsTheScreen");
        startTest();
        window = borv::startProgram({"borvqt"});
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        editor = window->editor;
        waitForSign(editor);
        const QRect room = window->screen()->availableGeometry();
        const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();

        QTRY_VERIFY2(room.contains(window->frameGeometry()),
                     qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())
                                    .arg(room.width())
                                    .arg(room.height())));
        QCOMPARE(window->frameGeometry().topLeft(), room.topLeft());
        if (scale == 1) QCOMPARE(window->size(), QSize(780, 540));
        QVERIFY(room.contains(shownOnScreen(window->statusBar())));
        QVERIFY(!shownOnScreen(window->statusBar()).isEmpty());

        // Each reached with Tab from the widget before it, as a user at the keyboard reaches it.
        const QList<std::pair<QWidget*, QWidget*>> reached{{editor->btnMoveUp, editor->btnMoveDown},
                                                           {editor->cmbFont, editor->btnOK},
                                                           {editor->btnOK, editor->cmbCOM},
                                                           {editor->btnTest, editor->btnRestartScript}};
        for (const auto& [before, target] : reached) {
            before->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), before);
            QTest::keyClick(before, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), target);
            const QRect shown = shownOnScreen(target);
            QVERIFY2(shown == QRect(target->mapToGlobal(QPoint(0, 0)), target->size()),
                     qPrintable(target->objectName() + " is cut"));
            QVERIFY2(room.contains(shown), qPrintable(target->objectName()));
            if (target == editor->cmbCOM) {
                // The group's title above it, "Communications".
                const QRect title(
                    editor->GroupBox4->mapToGlobal(QPoint(0, 0)),
                    QSize(editor->GroupBox4->width(), editor->GroupBox4->fontMetrics().height()));
                QVERIFY(shownOnScreen(editor->GroupBox4).contains(title));
            }
        }
    }

    // Under a window manager the whole frame, title bar included, is on the screen at the first
    // start; a signal's quit keeps the place for the next start.
    void frameOnTheScreenUnderAWindowManager() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString openbox = QStandardPaths::findExecutable("openbox");
        const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
        const QString xprop = QStandardPaths::findExecutable("xprop");
        if (xvfb.isEmpty() || openbox.isEmpty() || xwininfo.isEmpty() || xprop.isEmpty())
            QSKIP("needs Xvfb, openbox, xwininfo and xprop");
        startTest();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        // A display of its own: Xvfb picks a free number and says it.
        int pipe[2];
        QVERIFY(::pipe(pipe) == 0);
        Running display;
        display.process.setChildProcessModifier([pipe] { ::close(pipe[0]); });
        display.process.start(xvfb, {"-displayfd", QString::number(pipe[1]), "-screen", "0", "1600x1000x24",
                                     "-nolisten", "tcp"});
        ::close(pipe[1]);
        QByteArray number;
        char c;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe[0]);
        QVERIFY2(!number.isEmpty(), "Xvfb gave no display");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(number));
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        env.insert("XDG_STATE_HOME", folder.filePath("state"));
        Running manager;
        manager.process.setProcessEnvironment(env);
        manager.process.start(openbox, {"--sm-disable"});
        QVERIFY(manager.process.waitForStarted());
        // The manager is up once it has named itself on the root window.
        QTRY_VERIFY_WITH_TIMEOUT(run(xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"}, env).contains("window id"),
                                 10000);

        // The client's place on the screen and the frame's extents around it.
        const auto frame = [&]() -> QRect {
            const QByteArray tree = run(xwininfo, {"-root", "-tree"}, env);
            const QRegularExpression named(
                QStringLiteral("(0x[0-9a-f]+) \"[^\"]* - Borvane Didaduze - [^\"]*BorvQt v"));
            const QRegularExpressionMatch window = named.match(QString::fromUtf8(tree));
            if (!window.hasMatch()) return {};
            const QString id = window.captured(1);
            const QString info = QString::fromUtf8(run(xwininfo, {"-id", id}, env));
            const auto value = [&](const char* name) {
                const QRegularExpression line(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
                return line.match(info).captured(1).toInt();
            };
            const QRegularExpression extents(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
            const QRegularExpressionMatch e =
                extents.match(QString::fromUtf8(run(xprop, {"-id", id, "_NET_FRAME_EXTENTS"}, env)));
            if (!e.hasMatch()) return {};
            return QRect(value("Absolute upper-left X") - e.captured(1).toInt(),
                         value("Absolute upper-left Y") - e.captured(3).toInt(),
                         value("Width") + e.captured(1).toInt() + e.captured(2).toInt(),
                         value("Height") + e.captured(3).toInt() + e.captured(4).toInt());
        };
        const auto start = [&](Running& program) {
            program.process.setProcessEnvironment(env);
            program.process.setWorkingDirectory(workDir.path());
            program.process.setProcessChannelMode(QProcess::ForwardedChannels);
            program.process.start(QStringLiteral(BORVQT_PROGRAM), {});
            QVERIFY(program.process.waitForStarted());
        };

        QRect first;
        {
            Running program;
            start(program);
            QTRY_VERIFY_WITH_TIMEOUT(!(first = frame()).isEmpty(), 15000);
            QCOMPARE(first.topLeft(), QPoint(0, 0));
            QVERIFY(first.height() > 540); // a title bar above the window's 540
            ::kill(pid_t(program.process.processId()), SIGTERM);
            QVERIFY(program.process.waitForFinished(10000));
            QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        }
        QVERIFY(QFile::exists(folder.filePath("config/borvqt/window.ini")));
        Running again;
        start(again);
        QRect second;
        QTRY_VERIFY_WITH_TIMEOUT(!(second = frame()).isEmpty(), 15000);
        QCOMPARE(second, first);
    }

    // A warning beside the count takes one line whatever it says: typing a text wider than the
    // display moves none of the fields, and the warning's tip says it whole.
    void warningLeavesTheFieldsInPlace_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("warning");
        QTest::newRow("French") << Language::French
                                << QString::fromUtf8(
                                       "Trop long pour l'affichage : 38 caractères, 16 visibles");
        QTest::newRow("English") << Language::English
                                 << "Too long for the display: 38 characters, 16 visible";
    }
    void warningLeavesTheFieldsInPlace() {
        QFETCH(Language, language);
        QFETCH(QString, warning);
        borv::installTranslations(language);
        open();
        choose(editor->cmbMode, 4); // standing
        choose(editor->cmbFont, 0);
        const QList<QRect> before = fieldPlaces();
        const int warningHeight = editor->txtTooLong->height();
        editor->lineText->setFocus();
        QTest::keyClicks(editor->lineText, "Bienvenue a tous nos clients du samedi");
        QCOMPARE(editor->txtTooLong->text(), warning);
        QTest::qWait(0);
        QCOMPARE(fieldPlaces(), before);
        QCOMPARE(editor->txtTooLong->height(), warningHeight);

        const QPoint at(editor->txtTooLong->width() / 2, editor->txtTooLong->height() / 2);
        QHelpEvent tip(QEvent::ToolTip, at, editor->txtTooLong->mapToGlobal(at));
        QApplication::sendEvent(editor->txtTooLong, &tip);
        if (editor->txtTooLong->shownText() != warning) QTRY_COMPARE(QToolTip::text(), warning);
        QToolTip::hideText();

        // Gone again when the text fits: still nothing moves.
        QTest::keyClick(editor->lineText, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor->lineText, "Bonjour");
        QCOMPARE(editor->txtTooLong->text(), QString());
        QTest::qWait(0);
        QCOMPARE(fieldPlaces(), before);
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
