// borvctl write and read as a user runs them (the built program, a process per transfer, its own
// real pauses) against the emulated sign pacing its replies at 115200 bit/s, each set against the
// floor of bench_transfer: every byte on the line plus every pause the protocol and the transfer
// ask for. No widget is built, here or in the program. Then how long `borvctl --version` takes.
#include "borv/version.h"
#include "core/playlist/eepromimage.h"
#include "fulllist.h"
#include "signemulator.h"
#include "transferfloor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kVersionBoundMs = 50.0;

double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The pause the program makes after a frame that was answered as it should be (every frame is,
// with the emulator): 5 ms after a block and a reading, 10 ms after M, V, F, C and the start-up
// frame, 1,100 ms after the reset (sent as two Z frames).
int protocolPauseMs(const QByteArray& frame, bool* secondZ) {
    switch (frame.at(0)) {
    case 'W':
    case 'R':
    case 'c':
    case 'v':
    case 'h':
        return 5;
    case 'M':
    case 'V':
    case 'F':
    case 'C':
    case 'd':
        return 10;
    case 'Z':
        *secondZ = !*secondZ;
        return *secondZ ? 0 : 1100;
    default:
        return 0;
    }
}

struct Run {
    QString name;
    int frames = 0;
    qint64 sent = 0, received = 0, pausesMs = 0;
    double elapsedMs = 0;
    bool ok = false;
    double floorMs() const { return transferFloorMs(sent, received, pausesMs); }
};

struct Bench {
    QTemporaryDir dir;
    signsim::SignEmulator sign;

    int borvctl(const QStringList& args, double* elapsedMs) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto start = Clock::now();
        p.start(QStringLiteral(BORVCTL_PROGRAM), args);
        const bool done = p.waitForFinished(120000);
        *elapsedMs = msSince(start);
        return done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    Run transfer(const QString& name, const QStringList& args, int transferPauseMs) {
        Run r;
        r.name = name;
        sign.clearFrames();
        const int code = borvctl(
            QStringList{"--quiet", "--port", QString::fromLocal8Bit(sign.devicePath())} + args, &r.elapsedMs);
        const QList<QByteArray> frames = sign.frames();
        const QList<QByteArray> replies = sign.replies();
        r.frames = int(frames.size());
        bool secondZ = false;
        for (const QByteArray& f : frames) {
            r.sent += f.size();
            r.pausesMs += protocolPauseMs(f, &secondZ);
        }
        for (const QByteArray& reply : replies)
            r.received += reply.size();
        r.pausesMs += transferPauseMs;
        // Every frame but the start-up frame and the reset answered at the first try.
        int unanswered = 0;
        for (const QByteArray& f : frames)
            unanswered += f.startsWith('d') || f.startsWith('Z') ? 1 : 0;
        r.ok = code == 0 && replies.size() + unanswered == frames.size();
        return r;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int repeat = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--repeat")) repeat = std::max(1, args[i + 1].toInt());

    Bench bench;
    if (!bench.dir.isValid() || !bench.sign.openPty() || !bench.sign.start()) {
        std::fprintf(stderr, "no working folder or no pseudo-terminal for the emulator\n");
        return 1;
    }
    bench.sign.setPaced(true);
    const char* const typeNames[] = {"24C64", "24C128", "24C256"};

    std::printf("borvctl %s against the emulated sign on %s at 115200 bit/s, real pauses, %d rounds\n",
                BORV_VERSION, bench.sign.devicePath().constData(), repeat);
    std::printf("floor: every byte sent and received at 10 bits / 115200 bit/s + every pause asked for; the "
                "elapsed time runs from the process start to its exit\n\n");
    std::printf("%-14s %7s %9s %9s %10s %10s %11s %7s  %s\n", "transfer", "frames", "sent B", "recv B",
                "pauses ms", "floor ms", "elapsed ms", "ratio", "result");
    std::vector<Run> runs;
    for (int round = 0; round < repeat; ++round) {
        for (const int type : {0, 2}) {
            const QString typeName = QLatin1String(typeNames[type]);
            const quint32 capacity = borv::eepromCapacity(type);
            const QByteArray list = fullList(type);
            QFile file(bench.dir.filePath(QStringLiteral("list.bin")));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(list) != list.size())
                return 1;
            file.close();

            // The end of a write: 700 ms, the reset text, 700 ms, the reset, 1,000 ms, the clock.
            Run up = bench.transfer(typeName + " write", {"--type", typeName, "write", "list.bin"}, 2400);
            up.ok = up.ok && bench.sign.eeprom().left(int(capacity)) == list.left(int(capacity));
            // The end of a read: 500 ms before the playlist restarts.
            Run down = bench.transfer(typeName + " read", {"--type", typeName, "read", "back.bin"}, 500);
            QFile back(bench.dir.filePath(QStringLiteral("back.bin")));
            down.ok = down.ok && back.open(QIODevice::ReadOnly) && back.readAll() == list;
            for (const Run& r : {up, down}) {
                std::printf("%-14s %7d %9lld %9lld %10lld %10.1f %11.1f %7.3f  %s\n", qPrintable(r.name),
                            r.frames, static_cast<long long>(r.sent), static_cast<long long>(r.received),
                            static_cast<long long>(r.pausesMs), r.floorMs(), r.elapsedMs,
                            r.elapsedMs / r.floorMs(), r.ok ? "ok" : "FAILED");
                runs.push_back(r);
            }
        }
    }

    std::printf("\nSummary (best: the least disturbed run):\n");
    std::printf("%-14s %10s %12s %12s %11s %12s\n", "transfer", "floor ms", "best ms", "median ms",
                "best ratio", "median ratio");
    bool withinBound = true;
    for (std::size_t k = 0; k < 4 && k < runs.size(); ++k) {
        std::vector<double> elapsed;
        for (std::size_t i = k; i < runs.size(); i += 4)
            elapsed.push_back(runs[i].elapsedMs);
        const double best = *std::min_element(elapsed.begin(), elapsed.end());
        const double mid = median(elapsed);
        const double floor = runs[k].floorMs();
        std::printf("%-14s %10.1f %12.1f %12.1f %11.3f %12.3f\n", qPrintable(runs[k].name), floor, best, mid,
                    best / floor, mid / floor);
        withinBound = withinBound && mid / floor <= kFloorBound;
    }
    std::printf("median ratios to the floor %s %.2f\n", withinBound ? "all within" : "NOT all within",
                kFloorBound);

    std::vector<double> version;
    for (int i = 0; i < 21; ++i) {
        double ms = 0;
        if (bench.borvctl({"--version"}, &ms) != 0) return 1;
        version.push_back(ms);
    }
    std::sort(version.begin(), version.end());
    const bool quickVersion = median(version) < kVersionBoundMs;
    std::printf("\nborvctl --version, process start to exit, %zu runs: median %.1f ms, min %.1f, max %.1f "
                "(bound %.0f ms: %s)\n",
                version.size(), median(version), version.front(), version.back(), kVersionBoundMs,
                quickVersion ? "within" : "NOT within");

    bool allOk = !runs.empty();
    for (const Run& r : runs)
        allOk = allOk && r.ok;
    return !allOk ? 1 : withinBound && quickVersion ? 0 : 2;
}
