// From process start to the main window on the screen, and the memory the program then holds.
//
// Run without arguments it is the driver: it starts itself again with --once, several times, with no
// sign (COM1 pointing at a device that does not exist) and with the emulated sign on a pty, and prints
// the figures. The clock starts in the driver just before the child is started, so that loading the
// libraries and the static initialisers are counted, which no clock inside the program can see; the
// child also reports the time since its start as the kernel recorded it (/proc/self/stat, 10 ms ticks)
// as a cross-check.
//
// --once builds the main window exactly as gui/app/main.cpp does and stops at the end of its first paint.
#include "apart.h"
#include "gui/app/helplcd.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/widgets/dialogs.h"
#include "signemulator.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kT0Variable[] = "BORV_STARTUP_T0_NS";

qint64 nowNs(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Since the kernel created this process: starttime (field 22 of /proc/self/stat) is in clock ticks
// since boot.
double msSinceProcessStart() {
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    // The command name may hold blanks; the fields after it are counted from its closing parenthesis.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20) return -1;
    const double startTicks = fields[19].toDouble(); // field 22 overall
    const double bootMs = double(nowNs(CLOCK_BOOTTIME)) / 1e6;
    return bootMs - startTicks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

qint64 statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The boxes a user would answer: the first button, at once.
class AnsweringDialogs : public Dialogs {
public:
    int boxes = 0;
    int message(const Box& box) override {
        ++boxes;
        return box.defaultButton;
    }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
    bool printSetup(QPrinter*, QWidget*) override { return false; }
    void about(QWidget*, const QString&, const QString&) override {}
};

// Notes when the window is exposed and when its first paint is over.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window) : window(window) {}
    qint64 exposedNs = 0, paintedNs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !exposedNs && window->windowHandle() &&
            window->windowHandle()->isExposed())
            exposedNs = nowNs(CLOCK_MONOTONIC);
        if (event->type() == QEvent::Paint && !painting && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window) {
            painting = true;
            // Runs once the whole repaint, children and flush included, has returned.
            QTimer::singleShot(0, this, [this] {
                paintedNs = nowNs(CLOCK_MONOTONIC);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* window;
    bool painting = false;
};

int runOnce(int argc, char** argv) {
    const qint64 mainNs = nowNs(CLOCK_MONOTONIC);
    QApplication app(argc, argv);
    const qint64 appNs = nowNs(CLOCK_MONOTONIC);
    AnsweringDialogs dialogs;
    Dialogs::install(&dialogs);
    applyPlatinumStyle();

    RUZireWindow window;
    const qint64 builtNs = nowNs(CLOCK_MONOTONIC);
    FirstFrame frame(&window);
    app.installEventFilter(&frame);
    window.setWindowTitle(RUZireWindow::caption());
    window.resize(780, 540);
    window.move(0, 0);
    window.show();
    const qint64 shownNs = nowNs(CLOCK_MONOTONIC);
    QTimer::singleShot(10000, &app, &QCoreApplication::quit); // a window that never shows
    app.exec();

    const double sinceStart = msSinceProcessStart();
    const qint64 t0 = qEnvironmentVariable(kT0Variable).toLongLong();
    const auto fromT0 = [&](qint64 ns) { return ns && t0 ? double(ns - t0) / 1e6 : -1.0; };
    std::printf("main_ms=%.2f app_ms=%.2f built_ms=%.2f show_ms=%.2f painted_ms=%.2f exposed_ms=%.2f "
                "procstat_ms=%.0f rss_kb=%lld hwm_kb=%lld boxes=%d\n",
                fromT0(mainNs), fromT0(appNs), fromT0(builtNs), fromT0(shownNs), fromT0(frame.paintedNs),
                fromT0(frame.exposedNs), sinceStart, static_cast<long long>(statusKb("VmRSS:")),
                static_cast<long long>(statusKb("VmHWM:")), dialogs.boxes);
    Dialogs::install(nullptr);
    return frame.paintedNs ? 0 : 1;
}

// The heavier pieces of the window on their own, each first in its process as in the real start-up:
// the help page (its paper is computed), the printer kept for the run, the editor.
int runParts(int argc, char** argv) {
    QApplication app(argc, argv);
    AnsweringDialogs dialogs;
    Dialogs::install(&dialogs);
    applyPlatinumStyle();
    const auto time = [](auto&& make) {
        const qint64 t0 = nowNs(CLOCK_MONOTONIC);
        make();
        return double(nowNs(CLOCK_MONOTONIC) - t0) / 1e6;
    };
    const double help = time([] { HelpLCD page(nullptr, "helpPage"); });
    const double helpAgain = time([] { HelpLCD page(nullptr, "helpPage"); });
    const double printer = time([] { delete BorvQtDialog::createPrinter(); });
    const double editor = time([] { BorvQtDialog e; });
    const double window = time([] { RUZireWindow w; });
    std::printf("help_ms=%.2f help_again_ms=%.2f printer_ms=%.2f editor_ms=%.2f window_ms=%.2f\n", help,
                helpAgain, printer, editor, window);
    Dialogs::install(nullptr);
    return 0;
}

struct Sample {
    double main = 0, app = 0, built = 0, show = 0, painted = 0, exposed = 0, procstat = 0;
    qint64 rss = 0, hwm = 0;
    int boxes = 0;
};

bool parse(const QByteArray& line, Sample* s) {
    int matched = 0;
    for (const QByteArray& field : line.trimmed().split(' ')) {
        const auto kv = field.split('=');
        if (kv.size() != 2) continue;
        ++matched;
        if (kv[0] == "main_ms") s->main = kv[1].toDouble();
        if (kv[0] == "app_ms") s->app = kv[1].toDouble();
        if (kv[0] == "built_ms") s->built = kv[1].toDouble();
        if (kv[0] == "show_ms") s->show = kv[1].toDouble();
        if (kv[0] == "painted_ms") s->painted = kv[1].toDouble();
        if (kv[0] == "exposed_ms") s->exposed = kv[1].toDouble();
        if (kv[0] == "procstat_ms") s->procstat = kv[1].toDouble();
        if (kv[0] == "rss_kb") s->rss = kv[1].toLongLong();
        if (kv[0] == "hwm_kb") s->hwm = kv[1].toLongLong();
        if (kv[0] == "boxes") s->boxes = kv[1].toInt();
    }
    return matched == 10 && s->painted > 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int drive(int runs) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    signsim::SignEmulator sign;
    if (!sign.openPty() || !sign.start()) return 1;
    sign.setPaced(true);

    std::printf("Start-up of the main window, platform %s, %d runs each (the first apart: cold caches)\n",
                qgetenv("QT_QPA_PLATFORM").constData(), runs);
    std::printf("%-30s %8s | %7s %7s %7s %7s %8s %8s %13s %7s | %8s %8s %5s\n", "case", "first", "main",
                "app", "built", "show", "exposed", "painted", "min-max", "/proc", "VmRSS kB", "VmHWM kB",
                "boxes");
    struct Case {
        const char* name;
        QByteArray device;
    };
    const Case cases[] = {{"no sign (COM1 does not exist)", "/nonexistent/ttyBorv"},
                          {"emulated sign on a pty", sign.devicePath()}};
    bool allOk = true;
    for (const Case& c : cases) {
        QFile ini(dir.filePath(QStringLiteral("borvQt.ini")));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        ini.write("COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=" + c.device + "\n");
        ini.close();
        std::vector<Sample> samples;
        for (int i = 0; i <= runs; ++i) {
            QProcess child;
            child.setWorkingDirectory(dir.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            const qint64 t0 = nowNs(CLOCK_MONOTONIC);
            env.insert(QString::fromLatin1(kT0Variable), QString::number(t0));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
            if (!child.waitForFinished(30000)) child.kill();
            Sample s;
            const QByteArray out = child.readAllStandardOutput();
            if (child.exitCode() != 0 || !parse(out, &s)) {
                std::fprintf(stderr, "run %d of \"%s\" failed: %s\n", i, c.name, out.constData());
                allOk = false;
                continue;
            }
            samples.push_back(s);
        }
        if (samples.size() < 2) continue;
        std::vector<double> mains, apps, built, shows, painted, exposed, procstat, rss, hwm;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            mains.push_back(samples[i].main);
            apps.push_back(samples[i].app);
            built.push_back(samples[i].built);
            shows.push_back(samples[i].show);
            painted.push_back(samples[i].painted);
            exposed.push_back(samples[i].exposed);
            procstat.push_back(samples[i].procstat);
            rss.push_back(double(samples[i].rss));
            hwm.push_back(double(samples[i].hwm));
        }
        const auto [lo, hi] = std::minmax_element(painted.begin(), painted.end());
        std::printf(
            "%-30s %8.1f | %7.1f %7.1f %7.1f %7.1f %8.1f %8.1f %6.1f-%-6.1f %7.0f | %8.0f %8.0f %5d\n",
            c.name, samples[0].painted, median(mains), median(apps), median(built), median(shows),
            median(exposed), median(painted), *lo, *hi, median(procstat), median(rss), median(hwm),
            samples[1].boxes);
    }
    {
        QFile ini(dir.filePath(QStringLiteral("borvQt.ini")));
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ini.write("COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=/nonexistent/ttyBorv\n");
    }
    std::printf("\nPieces, each first in a fresh process (no sign), ms:");
    for (int i = 0; i < 3; ++i) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--parts")});
        child.waitForFinished(30000);
        std::printf("  %s", child.readAllStandardOutput().trimmed().constData());
    }
    std::printf("\n(help_again_ms: a second help page in the same process, what it computes every time; "
                "window_ms: then a whole RUZireWindow, help page, printer and editor included)\n");
    std::printf(
        "\nms from the driver's clock just before the child is started (medians; first: the first run, "
        "painted): main entered, QApplication made, RUZireWindow built, show() returned, window "
        "exposed, its first paint over; /proc: the child's own count from its kernel start time "
        "(10 ms ticks) to the end; memory at the end of the first paint; boxes answered "
        "automatically\n");
    return allOk ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir apart;
    keepStateApart(apart);
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--once") == 0) return runOnce(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--parts") == 0) return runParts(argc, argv);
    int runs = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--runs") == 0) runs = std::max(1, atoi(argv[i + 1]));
    QCoreApplication app(argc, argv);
    return drive(runs);
}
