// borvd keeping many emulated signs: a change of schedule written (and verified) to every sign at
// once, against the same change on one sign; the CPU the service spends on it, its memory per sign,
// and how often it wakes while nothing changes. The emulators pace their replies at 115200 bit/s;
// the pauses are the service's own, real ones.
//
// The service runs as the built program with a configuration of this run's own: every sign holds
// playlist "a" and gets "b" from an instant a few seconds after all are online. The time is from
// that instant to the last "written and verified" line of its log; the CPU is its /proc stat over
// the same stretch; the wake-ups are its threads' context switches over a quiet stretch after.
#include "core/playlist/textplaylist.h"
#include "servicebench.h"
#include "signemulator.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QByteArray imageOf(const QString& text) {
    return borv::imageFileBytes(borv::playlistFromJson(playlistJson(text)).playlist);
}

// utime + stime of the process, in ms.
double cpuMs(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double tick = double(::sysconf(_SC_CLK_TCK));
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / tick;
}

long residentKb(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Context switches of every thread of the process.
long long switches(pid_t pid) {
    long long sum = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + "/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                sum += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return sum;
}

struct Run {
    int signs = 0;
    double startMs = 0;   // from the program's start to every sign learnt
    double changeMs = -1; // from the rule's instant to the last sign verified
    double changeCpuMs = 0;
    long residentKb = 0;
    double quietWakesPerSecond = 0;
    double longestWriteS = 0; // the slowest sign's own write, as its log line gives it
    bool ok = false;
};

int countIn(const QString& file, const QByteArray& what) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(f.readAll().count(what));
}

Run runService(std::vector<std::unique_ptr<signsim::SignEmulator>>& lines, int count, int quietSeconds) {
    Run run;
    run.signs = count;
    QTemporaryDir dir;
    const QString config = dir.filePath("borvd.json");
    const QString log = dir.filePath("borvd.log");
    writeFile(dir.filePath("a.json"), playlistJson("Liste A"));
    writeFile(dir.filePath("b.json"), playlistJson("Liste B"));
    const QByteArray imageA = imageOf("Liste A"), imageB = imageOf("Liste B");

    // Far enough ahead for every sign to be online and learnt first.
    const int lead = 6 + count / 100;
    const QDateTime at = QDateTime::currentDateTime().addSecs(lead);
    const QDateTime from(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()));
    QJsonArray signs;
    for (int i = 0; i < count; ++i) {
        lines[size_t(i)]->setEeprom(0, QByteArray(8192, char(0xFF)));
        lines[size_t(i)]->setEeprom(0, imageA);
        signs << QJsonObject{{"name", QString("s%1").arg(i)},
                             {"port", QString::fromLocal8Bit(lines[size_t(i)]->devicePath())},
                             {"groups", QJsonArray{"all"}},
                             {"default", "a"}};
    }
    const QJsonObject rule{{"groups", QJsonArray{"all"}},
                           {"playlist", "b"},
                           {"from", from.toString("HH:mm:ss")},
                           {"to", from.addSecs(3600).toString("HH:mm:ss")}};
    writeFile(config, QJsonDocument(QJsonObject{{"format", "borvd-config"},
                                                {"version", 1},
                                                {"signs", signs},
                                                {"playlists", QJsonObject{{"a", "a.json"}, {"b", "b.json"}}},
                                                {"schedule", QJsonArray{rule}}})
                          .toJson());

    const std::string program = BORVD_PROGRAM;
    const std::string configArg = config.toStdString(), stateArg = dir.filePath("state").toStdString();
    const std::string logName = log.toStdString();
    const auto started = Clock::now();
    const pid_t pid = spawn({program, "--config", configArg, "--state-dir", stateArg}, logName);
    if (pid < 0) return run;
    const auto waitFor = [&](const std::function<bool()>& done, int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            if (done()) return true;
            QThread::msleep(20);
        }
        return done();
    };
    const bool learnt = waitFor([&] { return countIn(log, "contient « a »") >= count; }, 60000);
    run.startMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    run.residentKb = residentKb(pid);
    if (learnt) {
        while (QDateTime::currentDateTime() < from)
            QThread::msleep(1);
        const auto change = Clock::now();
        const double cpuBefore = cpuMs(pid);
        const bool written = waitFor([&] { return countIn(log, "écrit et vérifié") >= count; }, 120000);
        if (written) {
            run.changeMs = std::chrono::duration<double, std::milli>(Clock::now() - change).count();
            run.changeCpuMs = cpuMs(pid) - cpuBefore;
            run.ok = true;
            QFile text(log);
            if (text.open(QIODevice::ReadOnly)) {
                static const QRegularExpression took(QStringLiteral("vérifié en ([0-9]+)[.,]([0-9]) s"));
                for (auto it = took.globalMatch(QString::fromUtf8(text.readAll())); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    run.longestWriteS =
                        std::max(run.longestWriteS, m.captured(1).toInt() + m.captured(2).toInt() / 10.0);
                }
            }
            for (int i = 0; i < count && run.ok; ++i)
                run.ok = lines[size_t(i)]->eeprom().left(imageB.size()) == imageB;
            // A quiet stretch: nothing to write, no temperature due before its minute.
            QThread::msleep(500);
            const long long before = switches(pid);
            QThread::msleep(quietSeconds * 1000);
            run.quietWakesPerSecond = double(switches(pid) - before) / quietSeconds;
        }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!run.ok)
        std::fprintf(stderr, "%s\n", QFile(log).open(QIODevice::ReadOnly) ? "see the log" : "no log");
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QList<int> counts{1, 200, 1000};
    int quiet = 10;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--signs")) {
            counts = {1};
            for (const QString& n : args[i + 1].split(','))
                if (n.toInt() > 1) counts << n.toInt();
        }
        if (args[i] == QLatin1String("--quiet")) quiet = std::max(1, args[i + 1].toInt());
    }
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    std::vector<std::unique_ptr<signsim::SignEmulator>> lines;
    const int most = *std::max_element(counts.begin(), counts.end());
    for (int i = 0; i < most; ++i) {
        lines.push_back(std::make_unique<signsim::SignEmulator>());
        if (!lines.back()->openPty() || !lines.back()->start()) {
            std::fprintf(stderr, "no pseudo-terminal for emulator %d\n", i);
            return 1;
        }
        lines.back()->setPaced(true);
    }
    std::printf("borvd: a change to every sign (24C64, written and verified), paced at 115200 bit/s\n\n");
    std::printf("%6s %10s %10s %7s %10s %11s %9s %10s %9s  %s\n", "signs", "start ms", "change ms", "ratio",
                "longest s", "change CPU", "CPU/sign", "RSS kB", "wakes/s", "result");
    double oneMs = 0;
    bool ok = true;
    for (int count : counts) {
        const Run r = runService(lines, count, quiet);
        if (count == 1) oneMs = r.changeMs;
        std::printf("%6d %10.0f %10.0f %7.3f %10.1f %8.0f ms %6.1f ms %10ld %9.1f  %s\n", count, r.startMs,
                    r.changeMs, oneMs > 0 ? r.changeMs / oneMs : 0.0, r.longestWriteS, r.changeCpuMs,
                    r.changeCpuMs / count, r.residentKb, r.quietWakesPerSecond, r.ok ? "ok" : "FAILED");
        ok = ok && r.ok;
    }
    return ok ? 0 : 1;
}
