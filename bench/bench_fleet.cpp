// borvctl writing one list to many emulated signs at once (the built program, one process, one
// --port per sign), against the same write to one sign: the time, and the CPU it costs, the
// program's and the emulators'. The emulators pace their replies at 115200 bit/s; the pauses are
// the program's own, real ones.
//
// The program's CPU is the child's rusage (wait4), its read calls /proc/<pid>/io read while it is a
// zombie; the emulators' is this process's own rusage over the run (its main thread only waits).
#include "core/playlist/eepromimage.h"
#include "fulllist.h"
#include "signemulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Many signs at once within this much of one sign's time.
constexpr double kTimeBound = 1.05;

double ms(const timeval& t) {
    return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
}

struct Cost {
    double elapsedMs = 0;
    double childUserMs = 0, childSysMs = 0;
    double emulatorUserMs = 0, emulatorSysMs = 0;
    long long childReads = -1; // read calls of the program; -1: not known
    long childSwitches = 0;    // its context switches, voluntary and not
    long emulatorSwitches = 0;
    int exitCode = -1;
    bool ok = false;
    double cpuMs() const { return childUserMs + childSysMs + emulatorUserMs + emulatorSysMs; }
};

long long syscallsRead(pid_t pid) {
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscr:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// One borvctl run: from the fork to its exit.
Cost runBorvctl(const std::string& folder, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    static const std::string program = BORVCTL_PROGRAM;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    Cost c;
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls a forked copy of a threaded process may make.
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return c;
    siginfo_t info{};
    while (::waitid(P_PID, pid_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    c.elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    c.childReads = syscallsRead(pid);
    int status = 0;
    rusage child{};
    while (::wait4(pid, &status, 0, &child) < 0 && errno == EINTR) {
    }
    ::getrusage(RUSAGE_SELF, &after);
    c.childUserMs = ms(child.ru_utime);
    c.childSysMs = ms(child.ru_stime);
    c.childSwitches = child.ru_nvcsw + child.ru_nivcsw;
    c.emulatorUserMs = ms(after.ru_utime) - ms(before.ru_utime);
    c.emulatorSysMs = ms(after.ru_stime) - ms(before.ru_stime);
    c.emulatorSwitches = (after.ru_nvcsw + after.ru_nivcsw) - (before.ru_nvcsw + before.ru_nivcsw);
    c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

void print(const char* name, int signs, const Cost& c) {
    std::printf("%-6s %5d %10.1f %9.1f %9.1f %9.1f %9.1f %9.1f %10lld %9ld %9ld  %s\n", name, signs,
                c.elapsedMs, c.childUserMs, c.childSysMs, c.emulatorUserMs, c.emulatorSysMs, c.cpuMs(),
                c.childReads, c.childSwitches, c.emulatorSwitches, c.ok ? "ok" : "FAILED");
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int repeat = 3;
    int count = 200;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat")) repeat = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--signs")) count = std::max(1, args[i + 1].toInt());
    }
    // Each emulator holds a pty master, a wake-up pipe and perhaps a watch; the program a
    // descriptor and a lock per sign.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("locks"))) return 1;
    // The program's locks in a folder of this run's own.
    ::setenv("BORVQT_LOCK_DIRS", qPrintable(dir.filePath(QStringLiteral("locks"))), 1);
    const QByteArray list = fullList(0);
    const int capacity = int(borv::eepromCapacity(0));
    {
        QFile file(dir.filePath(QStringLiteral("list.bin")));
        if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size()) return 1;
    }

    std::vector<std::unique_ptr<signsim::SignEmulator>> signs;
    for (int i = 0; i < count; ++i) {
        signs.push_back(std::make_unique<signsim::SignEmulator>());
        if (!signs.back()->openPty() || !signs.back()->start()) {
            std::fprintf(stderr, "no pseudo-terminal for emulator %d\n", i);
            return 1;
        }
        signs.back()->setPaced(true);
    }

    const auto write = [&](int n) {
        std::vector<std::string> a{"--quiet"};
        for (int i = 0; i < n; ++i) {
            signs[std::size_t(i)]->setEeprom(0, QByteArray(capacity, char(0xFF)));
            a.push_back("--port");
            a.push_back(signs[std::size_t(i)]->devicePath().toStdString());
        }
        a.push_back("write");
        a.push_back("list.bin");
        Cost c = runBorvctl(dir.path().toStdString(), a);
        c.ok = c.exitCode == 0;
        for (int i = 0; i < n && c.ok; ++i)
            c.ok = signs[std::size_t(i)]->eeprom().left(capacity) == list.left(capacity);
        return c;
    };

    std::printf(
        "borvctl --quiet --port ... write list.bin (24C64, full list), emulated signs paced at 115200 "
        "bit/s, real pauses, %d rounds\n",
        repeat);
    std::printf("CPU in ms: the program's (wait4) and the emulators' (this process, the same run)\n\n");
    std::printf("%-6s %5s %10s %9s %9s %9s %9s %9s %10s %9s %9s  %s\n", "case", "signs", "elapsed",
                "ctl user", "ctl sys", "emu user", "emu sys", "CPU", "ctl reads", "ctl csw", "emu csw",
                "result");
    std::vector<Cost> ones, fleets;
    bool allOk = true;
    for (int round = 0; round < repeat; ++round) {
        const Cost one = write(1);
        print("one", 1, one);
        const Cost fleet = write(count);
        print("fleet", count, fleet);
        ones.push_back(one);
        fleets.push_back(fleet);
        allOk = allOk && one.ok && fleet.ok;
    }

    const auto medianOf = [](const std::vector<Cost>& v, double (*f)(const Cost&)) {
        std::vector<double> x;
        for (const Cost& c : v)
            x.push_back(f(c));
        return median(x);
    };
    const double oneMs = medianOf(ones, [](const Cost& c) { return c.elapsedMs; });
    const double fleetMs = medianOf(fleets, [](const Cost& c) { return c.elapsedMs; });
    std::printf("\nmedians: one sign %.1f ms, %d signs %.1f ms, ratio %.3f (bound %.2f)\n", oneMs, count,
                fleetMs, fleetMs / oneMs, kTimeBound);
    std::printf("CPU of %d signs, medians: program %.1f ms user + %.1f ms system, emulators %.1f + %.1f, "
                "total %.1f ms (%.1f ms a sign)\n",
                count, medianOf(fleets, [](const Cost& c) { return c.childUserMs; }),
                medianOf(fleets, [](const Cost& c) { return c.childSysMs; }),
                medianOf(fleets, [](const Cost& c) { return c.emulatorUserMs; }),
                medianOf(fleets, [](const Cost& c) { return c.emulatorSysMs; }),
                medianOf(fleets, [](const Cost& c) { return c.cpuMs(); }),
                medianOf(fleets, [](const Cost& c) { return c.cpuMs(); }) / count);
    if (!allOk) return 1;
    return fleetMs / oneMs <= kTimeBound ? 0 : 2;
}
