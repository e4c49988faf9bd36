// The program's own CPU while the simulator plays: the main window built as gui/app/main.cpp builds it,
// the event loop left to run, and the process's CPU time (every thread) over a stretch of wall time.
// One line per case: CPU as a percentage of one core, the ticks that ran, the pictures handed to the
// label and the label's paint events.
#include "apart.h"
#include "gui/app/ruzirewindow.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "gui/widgets/dialogs.h"
#include "gui/widgets/simuborvane.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {

// CPU and wall time are both read through here, so they share a unit and can be divided. Only
// differences between two readings are used, as a monotonic clock has no meaningful zero.
double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The boxes a user would answer: the first button, at once (the port box, without a sign).
class AnsweringDialogs : public Dialogs {
public:
    // Answers without opening anything, so no modal box can hold up a run that nobody is watching.
    int message(const Box& box) override { return box.defaultButton; }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
    bool printSetup(QPrinter*, QWidget*) override { return false; }
    void about(QWidget*, const QString&, const QString&) override {}
};

// Counts the label's paint events.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on to the label, so the painting being counted still takes place.
        return false;
    }
};

// Totals since the process started; main takes one before and one after the stretch and prints the
// difference.
struct Usage {
    double user = 0, system = 0;
    long switches = 0; // voluntary and involuntary context switches
};

Usage usage() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const auto s = [](const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; };
    // The order must follow the fields of Usage: user, system, switches.
    return {s(ru.ru_utime), s(ru.ru_stime), ru.ru_nvcsw + ru.ru_nivcsw};
}

// Keeps the program's events flowing for about s seconds, cut to whole milliseconds. The quit may
// come a little late, so main divides by the wall time it measured and not by the length asked
// for.
void runFor(double s) {
    QEventLoop loop;
    QTimer::singleShot(int(s * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// One line of the table. The name is also what --case is compared with.
struct Case {
    const char* name;
    const char* what;
    // Runs after main has put the window back to its common start and before the settling second,
    // so it only has to make its own changes.
    std::function<void(RUZireWindow&)> setUp;
};

// Enters a row the way a user would: every field first, addClick last. Mode and font are positions
// in their combo boxes, not the letters or numbers of a playlist row; mode 4, for instance, goes
// with the Fixe text.
void addRow(BorvQtDialog* editor, const char* text, int mode, int speed, int passes, int duration, int font) {
    editor->lineText->setPlainText(QString::fromUtf8(text));
    editor->cmbMode->setCurrentIndex(mode);
    editor->spinSpeed->setValue(speed);
    editor->spinPassages->setValue(passes);
    editor->spinDuree->setValue(duration);
    editor->cmbFont->setCurrentIndex(font);
    editor->addClick();
}

// textChanged is called by hand at the end, once the text and the mode are both in place. Speed,
// font and the other fields keep whatever the editor already holds.
void liveMessage(RUZireWindow& w, const char* text, int mode) {
    w.editor->lineText->setPlainText(QString::fromUtf8(text));
    w.editor->cmbMode->setCurrentIndex(mode);
    w.editor->textChanged();
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir apart;
    keepStateApart(apart);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    double stretch = 10;
    QByteArray only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) stretch = std::atof(argv[++i]);
        if (!std::strcmp(argv[i], "--case") && i + 1 < argc) only = argv[++i];
    }

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    {
        QFile ini(QStringLiteral("borvQt.ini"));
        if (ini.open(QIODevice::WriteOnly)) ini.write("COMPort=1\nBaudRate=4\nEEprom=0\nCOM1=/nonexistent/ttyBorv\n");
    }
    QApplication app(argc, argv);
    AnsweringDialogs dialogs;
    Dialogs::install(&dialogs);
    applyPlatinumStyle();
    RUZireWindow window;
    window.setWindowTitle(RUZireWindow::caption());
    window.resize(780, 540);
    window.move(0, 0);
    window.show();

    SimuBorvane* simu = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = qobject_cast<SimuBorvane*>(w)) simu = s;
    if (!simu) {
        std::fprintf(stderr, "no simulator\n");
        return 1;
    }
    int ticks = 0;
    QObject::connect(simu->timer(), &QTimer::timeout, [&] { ++ticks; });
    PaintCounter paints;
    window.simulatorLabel->installEventFilter(&paints);

    QTimer bare;
    bare.setInterval(SimuBorvane::TickMs);
    QObject::connect(&bare, &QTimer::timeout, [&] { ++ticks; });

    const Case cases[] = {
        {"idle", "simulator timer stopped: the rest of the program",
         [&](RUZireWindow&) { simu->timer()->stop(); }},
        {"wakeups", "simulator timer stopped, a bare 25 ms timer instead: what 40 wake-ups a second cost",
         [&](RUZireWindow&) {
             simu->timer()->stop();
             bare.start();
         }},
        {"credit", "the start-up credit line scrolling (D, speed 3: a new picture every tick)",
         [&](RUZireWindow&) {}},
        {"fixed", "a Fixe message: the display stands", [](RUZireWindow& w) { liveMessage(w, "Bonjour", 4); }},
        {"scrolling", "a long D message in 5x7 at speed 3",
         [](RUZireWindow& w) { liveMessage(w, "Bienvenue - ouvert du lundi au samedi de 9h a 19h", 0); }},
        {"playlist", "Aperçu du script over D, G, B, F, C, b, P rows",
         [](RUZireWindow& w) {
             BorvQtDialog* e = w.editor;
             addRow(e, "Bienvenue chez nous", 0, 3, 1, 15, 1);
             addRow(e, "Soldes", 1, 3, 1, 15, 3);
             addRow(e, "Bas", 2, 30, 1, 20, 1);
             addRow(e, "Fixe", 4, 0, 1, 30, 1);
             addRow(e, "Clignote", 5, 15, 1, 45, 0);
             addRow(e, "Volet", 9, 15, 1, 20, 1);
             addRow(e, "", 7, 1, 1, 45, 1);
             e->scriptPreviewClick();
         }},
        {"minimized", "the credit line scrolling, window minimized",
         [](RUZireWindow& w) { w.showMinimized(); }},
        {"hidden", "the credit line scrolling, window hidden", [](RUZireWindow& w) { w.hide(); }},
    };

    std::printf("platform %s, %.0f s a case\n", qPrintable(QGuiApplication::platformName()), stretch);
    std::printf("%-10s %8s %8s %8s %8s %8s %7s %9s %7s  %s\n", "case", "cpu_ms", "cpu_%", "user_ms", "sys_ms",
                "switches", "ticks", "pictures", "paints", "what");
    for (const Case& c : cases) {
        if (!only.isEmpty() && only != c.name) continue;
        // Each case from the same start: a fresh credit line, the window shown, the timer running.
        if (window.editor->scriptPreviewPlaying()) window.editor->stopScriptPreview();
        window.editor->playlist().clear();
        window.showNormal();
        bare.stop();
        simu->timer()->start();
        borv::setMessage("Erreur Texte Vide", 'D', 3, 15, 3, 1);
        borv::animationState().text = borv::startupTextBuffer();
        c.setUp(window);
        runFor(1.0); // settle: the first pictures, the window's own repaints

        qint64 lastKey = window.simulatorLabel->pixmap().cacheKey();
        int pictures = 0;
        const auto picture = QObject::connect(simu->timer(), &QTimer::timeout, [&] {
            const qint64 key = window.simulatorLabel->pixmap().cacheKey();
            pictures += key != lastKey;
            lastKey = key;
        });
        ticks = 0;
        paints.paints = 0;
        const Usage use0 = usage();
        const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds(CLOCK_MONOTONIC);
        runFor(stretch);
        const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0, wall = seconds(CLOCK_MONOTONIC) - wall0;
        const Usage use1 = usage();
        QObject::disconnect(picture);
        std::printf("%-10s %8.1f %8.3f %8.1f %8.1f %8ld %7d %9d %7d  %s\n", c.name, cpu * 1000, 100 * cpu / wall,
                    (use1.user - use0.user) * 1000, (use1.system - use0.system) * 1000,
                    use1.switches - use0.switches, ticks, pictures, paints.paints, c.what);
        std::fflush(stdout);
    }
    Dialogs::install(nullptr);
    return 0;
}
