// Full EEPROM writes and reads through the editor's transfer slots, the real port layer and the
// emulated sign pacing its replies at 115200 bit/s, with the real pauses; each set against the least
// time the line and the protocol allow. Then the pieces that make up any difference: the pty, the
// emulator's reaction, the port layer, the sleeps and the widgets.
#include "apart.h"
#include "core/base/seams.h"
#include "core/playlist/eepromimage.h"
#include "gui/editor/borvqtdialog.h"
#include "gui/editor/messagetextedit.h"
#include "gui/widgets/dialogs.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "pty.h"
#include "signemulator.h"
#include "transferfloor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <sys/prctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBound = kFloorBound;
// The window manager greys a window out after about 5 s without an answer; a stall under this is
// not seen at all.
constexpr double kStallBoundMs = 20;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Answers every box at once and keeps what was asked; the only question a transfer asks (the list is
// replaced after a read) is answered with "clear anyway".
class AnsweringDialogs : public Dialogs {
public:
    QStringList texts;

    int message(const Box& box) override {
        texts << box.text;
        const int clear = box.buttons.indexOf(QStringLiteral("Effacer quand même"));
        return clear >= 0 ? clear : box.defaultButton;
    }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
    bool printSetup(QPrinter*, QWidget*) override { return false; }
    void about(QWidget*, const QString&, const QString&) override {}
};

// Every pause asked for, and how long the sleep really took.
struct PauseLog {
    struct Slept {
        Clock::time_point start, end;
    };
    std::map<int, int> counts; // ms -> times asked
    qint64 requestedMs = 0;
    double sleptMs = 0;
    bool sleep = true;
    std::vector<Slept> slept;

    void clear() {
        counts.clear();
        requestedMs = 0;
        sleptMs = 0;
        slept.clear();
    }
};

PauseLog pauses;

void installRecordingPause() {
    borv::setPauseFunction([](int ms) {
        const auto start = Clock::now();
        // The default pause, as core/base/seams.cpp does it; it cannot be called from here once replaced.
        if (ms > 0 && pauses.sleep) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        const auto end = Clock::now();
        pauses.sleptMs += msBetween(start, end);
        pauses.slept.push_back({start, end});
        ++pauses.counts[ms];
        pauses.requestedMs += ms;
    });
}

bool writeSettings(int type, const QByteArray& device) {
    QFile ini(QStringLiteral("borvQt.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    ini.write("COMPort=1\nBaudRate=4\nEEprom=" + QByteArray::number(type) + "\nCOM1=" + device + "\n");
    return true;
}

void waitExposed(QWidget& window) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline && !(window.windowHandle() && window.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The editor as the main window holds it: central widget with a status bar, shown.
struct EditorWindow {
    QMainWindow window;
    BorvQtDialog* editor;

    EditorWindow() : editor(new BorvQtDialog(nullptr)) {
        // Taken in as the program's tab takes it: a widget of the main window, not a window of its
        // own, which stays hidden until shown itself.
        window.setCentralWidget(editor);
        editor->show();
        editor->setStatusBar(window.statusBar());
        window.resize(780, 540);
        window.move(0, 0);
        window.show();
        waitExposed(window);
        waitIdle(editor);
    }

    // Until the sign commands started are over, the event loop running meanwhile.
    static void waitIdle(BorvQtDialog* editor) {
        QEventLoop loop;
        QObject::connect(editor, &BorvQtDialog::signBusyChanged, &loop, [&loop](bool busy) {
            if (!busy) loop.quit();
        });
        if (editor->signBusy()) loop.exec();
    }

    // The events of what was done so far, and those they post (a resize asks for a layout, which
    // asks for a paint): 100 ms of the event loop.
    static void settle() {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // As many rows as the EEPROM type holds, so that building and parsing the image do their most.
    void fillList() {
        const int rows = borv::maxMessages(editor->cmbEEprom->currentIndex());
        for (int i = 0; i < rows; ++i) {
            editor->lineText->setPlainText(QStringLiteral("Message %1 : ouvert de 9h a 19h").arg(i));
            editor->cmbMode->setCurrentIndex(i % editor->cmbMode->count());
            editor->addClick();
        }
        // The window takes in the full list (its new size, its paint) before the transfer starts, as
        // it does while a user adds the rows.
        settle();
    }
};

struct Run {
    QString name;
    int blocks = 0;
    int frames = 0;
    int exchanges = 0; // frames that got a reply
    qint64 sentBytes = 0;
    qint64 receivedBytes = 0;
    qint64 pausesMs = 0;
    double sleptMs = 0;
    int failedTries = 0;
    double elapsedMs = 0;
    // The longest time between two ticks of a 2 ms timer on the GUI thread during the transfer:
    // what the window manager's ping and a repaint would wait at most.
    double longestStallMs = 0;
    double longestStallAtMs = 0; // when it ended, from the click
    double clickMs = 0;          // of which the click itself (the image built, the command started)
    bool ok = false;
    std::map<int, int> pauseCounts;
    // Time between two replies starting that neither the pacing nor a sleep explains, by the
    // letters of the two frames ("S" the click, "E" the return).
    struct Gaps {
        double ms = 0;
        int count = 0;
        double worstMs = 0;
    };
    std::map<QByteArray, Gaps> gaps;
    // The pty and the emulator beyond the pacing, a raw exchange right after the run (mean, us).
    double lineShortUs = 0, lineLongUs = 0;
    double load = 0;    // the machine's 1-minute load average after the run
    double stealMs = 0; // CPU time the hypervisor took from this machine during the run, all CPUs
    // Block to block (W>W, R>R), medians in us: from the emulator's reply being ready to the editor
    // starting its pause, beyond the pacing (the reply's way back and the editor reading it), and from
    // the end of the pause to the emulator's next reply being ready (the editor sending the frame, its
    // way there, the emulator answering).
    double replyHalfUs = 0, commandHalfUs = 0;
    // The same two halves without the program, from raw fd exchanges right after the run (medians).
    double probeBackUs = 0, probeAnswerUs = 0;
    double probeLateUs = 0; // the emulator's last reply byte behind its own pacing

    double floorMs() const { return transferFloorMs(sentBytes, receivedBytes, pausesMs); }
    // The pty hands our frames over at once: only the paced replies take line time.
    double emulatedFloorMs() const { return double(receivedBytes) * kByteMs + double(pausesMs); }
};

struct FrameSeen {
    Clock::time_point at; // the reply is about to go out
    char letter;
    int replyBytes;
};

std::map<QByteArray, Run::Gaps> unexplainedGaps(Clock::time_point start, Clock::time_point end,
                                                const std::vector<FrameSeen>& seen) {
    std::vector<FrameSeen> marks;
    marks.push_back({start, 'S', 0});
    marks.insert(marks.end(), seen.begin(), seen.end());
    marks.push_back({end, 'E', 0});
    const double byteMs = double(1000000 / signsim::SignEmulator::wireBytesPerSecond) / 1000.0;
    std::map<QByteArray, Run::Gaps> gaps;
    std::size_t first = 0;
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const auto from = marks[i].at, to = marks[i + 1].at;
        double explained = marks[i].replyBytes > 0 ? double(marks[i].replyBytes - 1) * byteMs : 0;
        // A sleep may begin before the emulator has logged the frame sent just before it (Z): count
        // the part of each sleep that falls into this interval.
        while (first < pauses.slept.size() && pauses.slept[first].end <= from)
            ++first;
        for (std::size_t p = first; p < pauses.slept.size() && pauses.slept[p].start < to; ++p)
            explained += msBetween(std::max(from, pauses.slept[p].start), std::min(to, pauses.slept[p].end));
        const double rest = msBetween(from, to) - explained;
        auto& g = gaps[QByteArray(1, marks[i].letter) + ">" + QByteArray(1, marks[i + 1].letter)];
        g.ms += rest;
        ++g.count;
        g.worstMs = std::max(g.worstMs, rest);
    }
    return gaps;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void blockHalves(const std::vector<FrameSeen>& seen, Run* r) {
    const double byteUs = double(1000000 / signsim::SignEmulator::wireBytesPerSecond);
    std::vector<double> replyHalf, commandHalf;
    std::size_t p = 0;
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        const FrameSeen &a = seen[i], &b = seen[i + 1];
        if (a.letter != b.letter || (a.letter != 'W' && a.letter != 'R')) continue;
        while (p < pauses.slept.size() && pauses.slept[p].start <= a.at)
            ++p;
        if (p >= pauses.slept.size() || pauses.slept[p].end >= b.at) continue;
        if (p + 1 < pauses.slept.size() && pauses.slept[p + 1].start < b.at) continue; // a failed try
        replyHalf.push_back(msBetween(a.at, pauses.slept[p].start) * 1000.0 - (a.replyBytes - 1) * byteUs);
        commandHalf.push_back(msBetween(pauses.slept[p].end, b.at) * 1000.0);
    }
    r->replyHalfUs = median(replyHalf);
    r->commandHalfUs = median(commandHalf);
}

// Ticks the hypervisor ran something else on this machine's CPUs (steal, all CPUs), in ms.
double machineStealMs() {
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readLine().simplified().split(' ');
    return fields.size() > 8 ? fields[8].toDouble() * 1000.0 / double(::sysconf(_SC_CLK_TCK)) : 0;
}

Run measure(const QString& name, int blocks, signsim::SignEmulator& sign, BorvQtDialog* editor,
            const std::function<void()>& action) {
    std::mutex seenMutex;
    std::vector<FrameSeen> seen;
    seen.reserve(4096);
    sign.setFrameLogger([&](const QByteArray& frame, const QByteArray& reply) {
        const auto now = Clock::now();
        std::lock_guard lock(seenMutex);
        seen.push_back({now, frame.at(0), int(reply.size())});
    });
    sign.clearFrames();
    pauses.clear();
    const double stealBefore = machineStealMs();
    const auto start = Clock::now();
    double longestStallMs = 0;
    double longestStallAtMs = 0;
    auto lastTick = start;
    const auto noteGap = [&](Clock::time_point now) {
        const double gap = msBetween(lastTick, now);
        if (gap > longestStallMs) {
            longestStallMs = gap;
            longestStallAtMs = msBetween(start, now);
        }
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        noteGap(now);
        lastTick = now;
    });
    tick.start();
    // The command starts on the GUI thread and runs on the sign's worker; the event loop runs here.
    action();
    const double clickMs = msBetween(start, Clock::now());
    EditorWindow::waitIdle(editor);
    const auto end = Clock::now();
    tick.stop();
    noteGap(end);
    const double stealAfter = machineStealMs();
    sign.setFrameLogger({});
    Run r;
    r.name = name;
    r.blocks = blocks;
    r.elapsedMs = msBetween(start, end);
    r.longestStallMs = longestStallMs;
    r.longestStallAtMs = longestStallAtMs;
    r.clickMs = clickMs;
    const QList<QByteArray> frames = sign.frames();
    const QList<QByteArray> replies = sign.replies();
    r.frames = int(frames.size());
    r.exchanges = int(replies.size());
    for (const QByteArray& f : frames)
        r.sentBytes += f.size();
    for (const QByteArray& f : replies)
        r.receivedBytes += f.size();
    r.pausesMs = pauses.requestedMs;
    r.sleptMs = pauses.sleptMs;
    r.pauseCounts = pauses.counts;
    r.failedTries = pauses.counts.count(3) ? pauses.counts.at(3) : 0;
    std::lock_guard lock(seenMutex);
    r.gaps = unexplainedGaps(start, end, seen);
    blockHalves(seen, &r);
    r.stealMs = stealAfter - stealBefore;
    return r;
}

// `afterRun` measures the line right after each run, under the same load.
std::vector<Run> transfers(const QByteArray& device, signsim::SignEmulator& sign,
                           const std::function<void(Run&)>& afterRun) {
    std::vector<Run> runs;
    for (const int type : {0, 2}) {
        if (!writeSettings(type, device)) return runs;
        AnsweringDialogs dialogs;
        Dialogs::install(&dialogs);
        {
            EditorWindow w;
            BorvQtDialog* editor = w.editor;
            w.fillList();
            const QString typeName = editor->cmbEEprom->currentText();
            const quint32 capacity = borv::eepromCapacity(type);
            const int blocks = int(capacity / 32);
            const borv::MessageRows written = editor->rows();
            dialogs.texts.clear();

            Run up = measure(typeName + " write", blocks, sign, editor, [&] { editor->upLoadEEclick(); });
            borv::EepromImage expected{};
            borv::buildImage(written, expected);
            up.ok = dialogs.texts.isEmpty() &&
                    sign.eeprom().left(int(capacity)) ==
                        QByteArray(reinterpret_cast<const char*>(expected.data()), int(capacity));
            afterRun(up);
            runs.push_back(up);

            Run down = measure(typeName + " read", blocks, sign, editor, [&] { editor->loadEEclick(); });
            // The one box is the question before the list is replaced.
            down.ok = dialogs.texts.size() == 1 && editor->rows() == written;
            afterRun(down);
            runs.push_back(down);
        }
        Dialogs::install(nullptr);
    }
    return runs;
}

double loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readLine().split(' ').value(0).toDouble() : 0;
}

// --- the pieces ---------------------------------------------------------------------------------

struct Stats {
    double median = 0, p90 = 0, mean = 0;
};

Stats statsOf(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p90 = v[v.size() * 9 / 10];
    double sum = 0;
    for (double x : v)
        sum += x;
    s.mean = sum / double(v.size());
    return s;
}

int openRaw(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Blocks until `count` bytes came or 500 ms passed; the times of the first and the last byte.
bool readAll(int fd, int count, Clock::time_point* first, Clock::time_point* last) {
    int got = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    char buf[256];
    while (got < count && Clock::now() < deadline) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            if (got == 0) *first = Clock::now();
            got += int(n);
            *last = Clock::now();
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return got == count;
}

// One byte there and back through a pty to a thread that echoes it: what the pty and a thread
// wake-up cost, whoever answers.
Stats ptyEcho(int rounds) {
    auto pty = signsim::Pty::create();
    if (!pty) return {};
    const int client = openRaw(pty->slavePath());
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        while (!stop) {
            pollfd p{pty->masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char c;
            if (::read(pty->masterFd(), &c, 1) == 1) [[maybe_unused]]
                auto n = ::write(pty->masterFd(), &c, 1);
        }
    });
    std::vector<double> v;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        [[maybe_unused]] auto n = ::write(client, "x", 1);
        Clock::time_point first, last;
        if (readAll(client, 1, &first, &last)) v.push_back(msBetween(t0, first) * 1000.0);
    }
    stop = true;
    echo.join();
    ::close(client);
    return statsOf(v);
}

// Between two probes the line rests as long as the protocol's pause after a block: a thread woken after
// 5 ms of idle answers later than one kept busy.
constexpr int kIdleMs = 5;

struct Exchange {
    Stats answerUs;     // frame written -> the emulator has its reply ready
    Stats backUs;       // reply ready -> first reply byte here
    Stats firstByteUs;  // frame written -> first reply byte
    Stats replyUs;      // first -> last reply byte
    Stats wholeUs;      // frame written -> last reply byte
    double pacedUs = 0; // what the emulator's pacing alone makes of the reply
};

// W and R frames straight on the pty, without the port layer.
Exchange rawExchange(signsim::SignEmulator& sign, const QByteArray& frame, int replyLength, int rounds) {
    Exchange e;
    const int fd = openRaw(sign.devicePath());
    if (fd < 0) return e;
    std::mutex m;
    Clock::time_point answered;
    sign.setFrameLogger([&](const QByteArray&, const QByteArray&) {
        const auto now = Clock::now();
        std::lock_guard lock(m);
        answered = now;
    });
    std::vector<double> answer, back, first, reply, whole;
    for (int i = 0; i < rounds; ++i) {
        ::tcflush(fd, TCIOFLUSH);
        const auto t0 = Clock::now();
        [[maybe_unused]] auto n = ::write(fd, frame.constData(), size_t(frame.size()));
        Clock::time_point a, b;
        if (!readAll(fd, replyLength, &a, &b)) continue;
        {
            std::lock_guard lock(m);
            answer.push_back(msBetween(t0, answered) * 1000.0);
            back.push_back(msBetween(answered, a) * 1000.0);
        }
        first.push_back(msBetween(t0, a) * 1000.0);
        reply.push_back(msBetween(a, b) * 1000.0);
        whole.push_back(msBetween(t0, b) * 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    }
    sign.setFrameLogger({});
    ::close(fd);
    e.answerUs = statsOf(answer);
    e.backUs = statsOf(back);
    e.firstByteUs = statsOf(first);
    e.replyUs = statsOf(reply);
    e.wholeUs = statsOf(whole);
    e.pacedUs = double(replyLength - 1) * double(1000000 / signsim::SignEmulator::wireBytesPerSecond);
    return e;
}

// The same exchanges through ComPort and SignLink, with the pauses taken out.
std::pair<Stats, Stats> linkExchanges(signsim::SignEmulator& sign, int rounds) {
    borv::ComPort port;
    if (port.openForSign(sign.devicePath().constData()) != 1) return {};
    pauses.sleep = false;
    borv::SignLink link(&port);
    unsigned char data[32];
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    std::vector<double> w, r;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        const bool wrote = link.writeBlock(quint16(32 * i), data, 32);
        auto t1 = Clock::now();
        if (wrote) w.push_back(msBetween(t0, t1) * 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
        t0 = Clock::now();
        const bool read = link.readBlock(quint16(32 * i), data);
        t1 = Clock::now();
        if (read) r.push_back(msBetween(t0, t1) * 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    }
    pauses.sleep = true;
    return {statsOf(w), statsOf(r)};
}

// With the timer slack given (ns), or the thread's own when 0.
Stats sleepOvershoot(int ms, int rounds, long slackNs = 0) {
    const long before = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (slackNs > 0) ::prctl(PR_SET_TIMERSLACK, slackNs, 0, 0, 0);
    std::vector<double> v;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        v.push_back(msBetween(t0, Clock::now()) * 1000.0 - ms * 1000.0);
    }
    ::prctl(PR_SET_TIMERSLACK, before, 0, 0, 0);
    return statsOf(v);
}

// What the transfer asks of the widgets at each kilobyte and at the end.
struct WidgetCosts {
    Stats barSetValue, barRepaint, status;
};

WidgetCosts widgetRepaints(const QByteArray& device, int rounds) {
    AnsweringDialogs dialogs;
    Dialogs::install(&dialogs);
    writeSettings(0, device);
    WidgetCosts result;
    {
        EditorWindow w;
        std::vector<double> setValue, repaint, status;
        for (int i = 0; i < rounds; ++i) {
            // Steps of 12 as a 24C64 transfer makes them.
            auto t0 = Clock::now();
            w.editor->barTransf->setValue((i * 12) % 101);
            setValue.push_back(msBetween(t0, Clock::now()) * 1000.0);
            t0 = Clock::now();
            w.editor->barTransf->repaint();
            repaint.push_back(msBetween(t0, Clock::now()) * 1000.0);
            t0 = Clock::now();
            w.window.statusBar()->showMessage(QStringLiteral("UpLoadEE succès %1").arg(i), 3000);
            w.window.statusBar()->repaint();
            status.push_back(msBetween(t0, Clock::now()) * 1000.0);
        }
        result = {statsOf(setValue), statsOf(repaint), statsOf(status)};
    }
    Dialogs::install(nullptr);
    return result;
}

void printStats(const char* what, const Stats& s, const char* note = "") {
    std::printf("  %-46s median %8.1f us   p90 %8.1f us   mean %8.1f us  %s\n", what, s.median, s.p90, s.mean,
                note);
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir apart;
    keepStateApart(apart);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int repeat = 3;
    const QStringList args = QCoreApplication::arguments();
    long timerSlackNs = 0;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat")) repeat = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--timer-slack")) timerSlackNs = args[i + 1].toLong();
    }
    // What a smaller timer slack on the GUI thread would give its sleeps and polls.
    if (timerSlackNs > 0) ::prctl(PR_SET_TIMERSLACK, timerSlackNs, 0, 0, 0);

    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path())) {
        std::fprintf(stderr, "no working folder\n");
        return 1;
    }
    signsim::SignEmulator sign;
    if (!sign.openPty() || !sign.start()) {
        std::fprintf(stderr, "no pseudo-terminal for the emulator\n");
        return 1;
    }
    sign.setPaced(true);
    installRecordingPause();

    std::printf("Full transfers through the editor, ComPort on %s, the sign emulated at 115200 bit/s, "
                "real pauses, platform %s, timer slack of the GUI thread %ld ns\n\n",
                sign.devicePath().constData(), qgetenv("QT_QPA_PLATFORM").constData(),
                static_cast<long>(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)));
    std::printf("floor: every byte sent and received at 10 bits / 115200 bit/s + every pause asked for\n");
    std::printf("%-14s %6s %7s %9s %9s %10s %10s %11s %7s %9s  %s\n", "transfer", "blocks", "frames",
                "sent B", "recv B", "pauses ms", "floor ms", "elapsed ms", "ratio", "stall ms", "result");
    signsim::SignEmulator probe;
    if (!probe.openPty() || !probe.start()) return 1;
    probe.setPaced(true);
    QByteArray wFrame = "W0000";
    for (int i = 0; i < 32; ++i)
        wFrame += "00";
    wFrame += '\n';
    const auto probeLine = [&](Run& r) {
        const Exchange w = rawExchange(probe, wFrame, 9, 200);
        const Exchange rd = rawExchange(probe, "R0000\n", 71, 100);
        r.lineShortUs = std::max(0.0, w.wholeUs.mean - 8 * 86.0);
        r.lineLongUs = std::max(0.0, rd.wholeUs.mean - 70 * 86.0);
        const Exchange& same = r.name.endsWith(QLatin1String("read")) ? rd : w;
        r.probeBackUs = same.backUs.median;
        r.probeAnswerUs = same.answerUs.median;
        r.probeLateUs = same.replyUs.median - same.pacedUs;
        r.load = loadAverage();
    };
    std::vector<Run> runs;
    for (int round = 0; round < repeat; ++round) {
        for (const Run& r : transfers(sign.devicePath(), sign, probeLine)) {
            std::printf("%-14s %6d %7d %9lld %9lld %10lld %10.1f %11.1f %7.3f %9.1f  %s\n",
                        qPrintable(r.name), r.blocks, r.frames, static_cast<long long>(r.sentBytes),
                        static_cast<long long>(r.receivedBytes), static_cast<long long>(r.pausesMs),
                        r.floorMs(), r.elapsedMs, r.elapsedMs / r.floorMs(), r.longestStallMs,
                        r.ok ? "ok" : "FAILED");
            runs.push_back(r);
        }
    }

    std::printf("\nPauses asked for (ms x times; failed tries would show as 3 ms pauses):\n");
    for (std::size_t i = 0; i < runs.size() && i < 4; ++i) {
        std::printf("  %-14s", qPrintable(runs[i].name));
        for (const auto& [ms, n] : runs[i].pauseCounts)
            std::printf(" %d x %d", ms, n);
        std::printf("   failed tries %d\n", runs[i].failedTries);
    }

    std::printf("\nThe pieces, measured on their own (between two probes the line rests %d ms):\n", kIdleMs);
    printStats("pty echo, 1 byte there and back (thread echo)", ptyEcho(2000));
    Exchange we, re;
    Stats lw, lr;
    {
        we = rawExchange(probe, wFrame, 9, 500);
        re = rawExchange(probe, "R0000\n", 71, 500);
        printStats("emulator W, frame out -> reply ready in emulator", we.answerUs);
        printStats("emulator W, reply ready -> first byte here", we.backUs);
        printStats("emulator W, first -> last of 9 reply bytes", we.replyUs,
                   qPrintable(QStringLiteral("(its pacing: %1 us)").arg(we.pacedUs)));
        printStats("emulator R, frame out -> reply ready in emulator", re.answerUs);
        printStats("emulator R, reply ready -> first byte here", re.backUs);
        printStats("emulator R, first -> last of 71 reply bytes", re.replyUs,
                   qPrintable(QStringLiteral("(its pacing: %1 us)").arg(re.pacedUs)));
        printStats("raw fd W exchange, frame out -> last byte", we.wholeUs);
        printStats("raw fd R exchange, frame out -> last byte", re.wholeUs);
        std::tie(lw, lr) = linkExchanges(probe, 500);
        printStats(
            "SignLink::writeBlock on ComPort, no pause", lw,
            qPrintable(QStringLiteral("(%1 us over raw fd)").arg(lw.median - we.wholeUs.median, 0, 'f', 1)));
        printStats(
            "SignLink::readBlock on ComPort, no pause", lr,
            qPrintable(QStringLiteral("(%1 us over raw fd)").arg(lr.median - re.wholeUs.median, 0, 'f', 1)));
    }
    printStats("sleep_for(5 ms) beyond 5 ms", sleepOvershoot(5, 300));
    printStats("sleep_for(10 ms) beyond 10 ms", sleepOvershoot(10, 100));
    printStats("sleep_for(5 ms) beyond 5 ms, timer slack 1 ns", sleepOvershoot(5, 300, 1));
    const WidgetCosts widgets = widgetRepaints(sign.devicePath(), 200);
    printStats("progress bar setValue (repaints itself)", widgets.barSetValue);
    printStats("progress bar repaint() after it", widgets.barRepaint);
    printStats("status bar showMessage + repaint", widgets.status);

    std::printf("\nThe pty hands the editor's frames to the emulator at once, so the floor holds line time "
                "for the sent bytes that the emulated line does not impose. What the emulated line "
                "imposes: the paced replies + the pauses (\"emulated\"). Beyond that: the sleeps' overshoot; "
                "the pty and the emulator, without the program (a raw fd exchange with the same emulator "
                "right after the run, its mean beyond the pacing, per short and per R exchange); and the "
                "rest, which is the program's:\n");
    std::printf("%-14s %5s %11s %11s %7s %11s %16s %11s %9s %14s\n", "transfer", "load", "emulated ms",
                "elapsed ms", "ratio", "sleep over", "pty+emulator", "", "rest ms", "rest/exchange");
    for (const Run& r : runs) {
        const double over = r.sleptMs - double(r.pausesMs);
        const int longExchanges = r.name.endsWith(QLatin1String("read")) ? r.blocks : 0;
        const double line =
            (double(r.exchanges - longExchanges) * r.lineShortUs + longExchanges * r.lineLongUs) / 1000.0;
        const double rest = r.elapsedMs - r.emulatedFloorMs() - over - line;
        std::printf("%-14s %5.2f %11.1f %11.1f %7.3f %8.1f ms %8.1f ms (%3.0f/%3.0f us) %9.1f %11.1f us\n",
                    qPrintable(r.name), r.load, r.emulatedFloorMs(), r.elapsedMs,
                    r.elapsedMs / r.emulatedFloorMs(), over, line, r.lineShortUs, r.lineLongUs, rest,
                    rest * 1000.0 / std::max(1, r.exchanges));
    }

    std::printf(
        "\nBlock to block, medians in us. reply half: the emulator's reply ready -> the editor starts "
        "its pause, beyond the pacing; command half: the pause over -> the emulator's next reply "
        "ready. back, late, answer: on a raw fd without the program, right after the run: reply "
        "ready -> first byte here, the last byte behind the emulator's pacing, frame out -> reply "
        "ready. program: (reply - back - late) + (command - answer). steal: CPU time the "
        "hypervisor took from the machine during the run.\n");
    std::printf("%-14s %6s %9s %11s %7s %7s %13s %9s %9s\n", "transfer", "load", "steal ms", "reply half",
                "back", "late", "command half", "answer", "program");
    for (const Run& r : runs)
        std::printf("%-14s %6.2f %9.0f %11.1f %7.1f %7.1f %13.1f %9.1f %9.1f\n", qPrintable(r.name), r.load,
                    r.stealMs, r.replyHalfUs, r.probeBackUs, r.probeLateUs, r.commandHalfUs, r.probeAnswerUs,
                    r.replyHalfUs - r.probeBackUs - r.probeLateUs + r.commandHalfUs - r.probeAnswerUs);

    std::printf("\nSummary over %d rounds (best: the least disturbed run). With the emulator: the floor "
                "plus, per exchange, the emulator's reply latency measured without the program right after "
                "each run (frame out -> reply ready -> first byte here, + its last byte's lateness; "
                "medians), the median ratio against it.\n",
                repeat);
    std::printf("%-14s %10s %12s %12s %11s %12s %15s %12s\n", "transfer", "floor ms", "best ms", "median ms",
                "best ratio", "median ratio", "with emul. ms", "median ratio");
    bool withinBound = true;
    for (std::size_t k = 0; k < 4 && k < runs.size(); ++k) {
        std::vector<double> elapsed, withEmulator;
        for (std::size_t i = k; i < runs.size(); i += 4) {
            const Run& r = runs[i];
            elapsed.push_back(r.elapsedMs);
            const double latencyUs = r.probeAnswerUs + r.probeBackUs + std::max(0.0, r.probeLateUs);
            withEmulator.push_back(r.floorMs() + r.exchanges * latencyUs / 1000.0);
        }
        const double best = *std::min_element(elapsed.begin(), elapsed.end());
        const double mid = median(elapsed);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < elapsed.size(); ++i)
            ratios.push_back(elapsed[i] / withEmulator[i]);
        std::printf("%-14s %10.1f %12.1f %12.1f %11.3f %12.3f %15.1f %12.3f\n", qPrintable(runs[k].name),
                    runs[k].floorMs(), best, mid, best / runs[k].floorMs(), mid / runs[k].floorMs(),
                    median(withEmulator), median(ratios));
        withinBound = withinBound && mid / runs[k].floorMs() <= kBound;
    }
    std::printf("median ratios to the floor %s %.2f\n", withinBound ? "all within" : "NOT all within",
                kBound);
    double longestStall = 0;
    for (const Run& r : runs)
        longestStall = std::max(longestStall, r.longestStallMs);
    const bool stallWithin = longestStall < kStallBoundMs;
    std::printf("longest GUI-thread stall %.1f ms, %s %.0f ms; the clicks themselves:", longestStall,
                stallWithin ? "under" : "NOT under", kStallBoundMs);
    for (std::size_t i = 0; i < runs.size() && i < 4; ++i)
        std::printf(" %s %.1f ms", qPrintable(runs[i].name), runs[i].clickMs);
    std::printf("\nwhere each run's longest stall ended, ms after the click (of the run's elapsed):");
    for (const Run& r : runs)
        std::printf(" %s %.1f at %.0f/%.0f", qPrintable(r.name), r.longestStallMs, r.longestStallAtMs,
                    r.elapsedMs);
    std::printf("\n");

    std::printf("\nTime between two replies starting that neither the pacing nor a sleep explains, by the "
                "frames on either side (S: the click, E: the return), largest first:\n");
    for (const Run& r : runs) {
        std::vector<std::pair<QByteArray, Run::Gaps>> sorted(r.gaps.begin(), r.gaps.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
        double total = 0;
        for (const auto& entry : sorted)
            total += entry.second.ms;
        std::printf("  %-14s total %6.1f ms:", qPrintable(r.name), total);
        for (std::size_t i = 0; i < sorted.size() && i < 4; ++i)
            std::printf("  %s %.1f ms (%dx, mean %.0f us)", sorted[i].first.constData(), sorted[i].second.ms,
                        sorted[i].second.count, sorted[i].second.ms * 1000.0 / sorted[i].second.count);
        std::printf("\n");
    }

    borv::setPauseFunction({});
    bool allOk = !runs.empty();
    for (const Run& r : runs)
        allOk = allOk && r.ok;
    return !allOk ? 1 : !withinBound ? 2 : stallWithin ? 0 : 3;
}
