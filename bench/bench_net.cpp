// Signs on the network and several signs at once, against the emulated sign pacing its replies at
// 115200 bit/s, with the real pauses:
//  1. a 24C64 write and read in this process (the core transfer over ComPort) on the pty itself,
//     through ser2net's raw TCP accepter and through its RFC 2217 accepter, each set against the
//     floor of bench_transfer (every byte on the line plus every pause asked for);
//  2. `borvctl write` on one sign and on four signs at once, on ptys and through ser2net.
#include "core/base/seams.h"
#include "core/playlist/eepromimage.h"
#include "core/sign/comportqt.h"
#include "core/sign/signtransfer.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "ser2net.h"
#include "signemulator.h"
#include "transferfloor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What the network may add to a write: elapsed / floor at most this; four signs at once against one.
constexpr double kNetBound = 1.05;
constexpr double kFourBound = 1.3;

double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Sorts its own copy, so the caller's order of rounds is kept. With an even count it takes the
// upper of the two middle values: of four, the third.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The i / 128 term keeps stretches of the image distinct. 13 * 256 is a multiple of 256, so
// without it the bytes would repeat every 256; with it byte 0 is 0 and byte 256 is 2, and a block
// stored in the wrong place shows up in the comparison.
borv::EepromImage pattern() {
    borv::EepromImage image{};
    for (int i = 0; i < 8192; ++i)
        image[i] = quint8((i * 13 + i / 128) & 0xFF);
    // Overwrites the pattern's byte at the count's offset with a fixed value. Writes and reads are
    // both compared with this finished image.
    image[borv::kHeaderCountOffset] = 63;
    return image;
}

// Pauses asked for, while the default sleep still sleeps them.
std::atomic<qint64> pausedMs{0};

// ok stays false until the transfer has succeeded and the bytes have been compared.
struct Measure {
    double elapsedMs = 0, floorMs = 0;
    bool ok = false;
};

// Times one whole transfer and derives its floor from what the emulator recorded. The sign passed
// must be the one behind name, as its frames and memory are examined. A read expects that sign to
// hold pattern() already, which is why main does the writes first.
Measure transferOnce(signsim::SignEmulator& sign, const QByteArray& name, bool write) {
    Measure m;
    borv::ComPort port;
    if (port.openForSign(name.constData()) != 1) {
        std::fprintf(stderr, "%s: %s\n", name.constData(), qPrintable(borv::openErrorText(port)));
        return m;
    }
    // The link is given the port's address and the transfer is built on the link; declared in this
    // order, they are destroyed before what they rely on.
    borv::SignLink link(&port);
    borv::SignTransfer transfer(link, 0);
    const borv::EepromImage image = pattern();
    borv::EepromImage back{};
    // Frames and pauses are both cleared here, so the floor covers this transfer alone. The port
    // is already open, and opening it is not timed.
    sign.clearFrames();
    pausedMs = 0;
    const auto start = Clock::now();
    const borv::SignTransfer::Result r = write ? transfer.upload(image) : transfer.download(back);
    m.elapsedMs = msSince(start);
    qint64 sent = 0, received = 0;
    for (const QByteArray& f : sign.frames())
        sent += f.size();
    for (const QByteArray& reply : sign.replies())
        received += reply.size();
    // Pauses count at the length asked for, not the length slept, so any oversleeping appears in
    // the ratio.
    m.floorMs = transferFloorMs(sent, received, pausedMs.load());
    const QByteArray wanted(reinterpret_cast<const char*>(image.data()), 8192);
    // The transfer's own result is not enough: a write is compared with the sign's memory, a read
    // with the buffer it filled.
    m.ok = r.ok() && (write ? sign.eeprom().left(8192) == wanted
                            : QByteArray(reinterpret_cast<const char*>(back.data()), 8192) == wanted);
    return m;
}

double borvctlMs(const QString& dir, const QStringList& ports, bool* ok) {
    QStringList args{"--quiet"};
    for (const QString& p : ports)
        args << "--port" << p;
    args << "write"
         << "list.bin";
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = Clock::now();
    p.start(QStringLiteral(BORVCTL_PROGRAM), args);
    const bool done = p.waitForFinished(120000);
    const double ms = msSince(start);
    *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int repeat = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--repeat")) repeat = std::max(1, args[i + 1].toInt());
    if (Ser2Net::program().isEmpty()) {
        std::fprintf(stderr, "ser2net is not installed\n");
        return 1;
    }
    borv::setPauseFunction([](int ms) {
        pausedMs += ms;
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });

    std::vector<std::unique_ptr<signsim::SignEmulator>> signs;
    for (int i = 0; i < 4; ++i) {
        signs.push_back(std::make_unique<signsim::SignEmulator>());
        if (!signs.back()->openPty() || !signs.back()->start()) return 1;
        signs.back()->setPaced(true);
    }
    // Two servers, each with a raw accepter in front of one sign and an RFC 2217 one in front of
    // another: four signs on the network.
    Ser2Net servers[2];
    for (int s = 0; s < 2; ++s)
        if (!servers[s].start(signs[2 * s]->devicePath(), signs[2 * s + 1]->devicePath())) {
            std::fprintf(stderr, "ser2net: %s\n", qPrintable(servers[s].why()));
            return 1;
        }
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };

    std::printf("ser2net %s, emulated signs paced at 115200 bit/s, real pauses, %d rounds\n",
                qPrintable(Ser2Net::program()), repeat);
    std::printf(
        "\n1. A 24C64 in this process: elapsed against the floor (bytes both ways at 10 bits / 115200 "
        "bit/s + pauses asked for)\n");
    std::printf("%-22s %10s %11s %7s  %s\n", "path", "floor ms", "elapsed ms", "ratio", "result");
    struct Path {
        const char* label;
        int sign;
        QByteArray name;
    };
    const Path paths[] = {{"pty", 0, signs[0]->devicePath()},
                          {"tcp:// (ser2net)", 0, servers[0].rawName()},
                          {"rfc2217:// (ser2net)", 1, servers[0].telnetName()}};
    bool allOk = true;
    bool netWithin = true;
    for (const bool write : {true, false}) {
        std::vector<double> ratios[3], elapsed[3];
        for (int round = 0; round < repeat; ++round)
            for (int k = 0; k < 3; ++k) {
                settle();
                const Measure m = transferOnce(*signs[size_t(paths[k].sign)], paths[k].name, write);
                allOk = allOk && m.ok;
                ratios[k].push_back(m.elapsedMs / m.floorMs);
                elapsed[k].push_back(m.elapsedMs);
                std::printf("%-22s %10.1f %11.1f %7.3f  %s %s\n", paths[k].label, m.floorMs, m.elapsedMs,
                            m.elapsedMs / m.floorMs, write ? "write" : "read", m.ok ? "ok" : "FAILED");
            }
        std::printf("medians, %s:", write ? "write" : "read");
        for (int k = 0; k < 3; ++k)
            std::printf("  %s %.3f (%+.1f ms against the pty)", paths[k].label, median(ratios[k]),
                        median(elapsed[k]) - median(elapsed[0]));
        std::printf("\n");
        if (write) netWithin = median(ratios[1]) <= kNetBound && median(ratios[2]) <= kNetBound;
    }

    std::printf("\n2. borvctl write of a 24C64, one sign against four at once (process start to exit)\n");
    QTemporaryDir dir;
    {
        const borv::EepromImage image = pattern();
        QFile list(dir.filePath("list.bin"));
        if (!list.open(QIODevice::WriteOnly) ||
            list.write(reinterpret_cast<const char*>(image.data()), 8192) != 8192)
            return 1;
    }
    QStringList ptys, network;
    for (const auto& s : signs)
        ptys << QString::fromLocal8Bit(s->devicePath());
    for (const Ser2Net& s : servers)
        network << QString::fromLatin1(s.rawName()) << QString::fromLatin1(s.telnetName());
    bool fourWithin = true;
    for (const auto& [label, ports] : {std::pair{"ptys", ptys}, std::pair{"ser2net", network}}) {
        std::vector<double> one, four;
        for (int round = 0; round < repeat; ++round) {
            bool ok = false;
            settle();
            one.push_back(borvctlMs(dir.path(), ports.mid(0, 1), &ok));
            allOk = allOk && ok;
            settle();
            four.push_back(borvctlMs(dir.path(), ports, &ok));
            allOk = allOk && ok;
            std::printf("%-8s one %8.1f ms   four %8.1f ms   %.3f\n", label, one.back(), four.back(),
                        four.back() / one.back());
        }
        const double ratio = median(four) / median(one);
        std::printf("%-8s medians: one %.1f ms, four %.1f ms, four / one %.3f (bound %.2f)\n", label,
                    median(one), median(four), ratio, kFourBound);
        fourWithin = fourWithin && ratio <= kFourBound;
    }
    std::printf("\nnetwork writes within %.2f of the floor: %s; four at once within %.2f of one: %s\n",
                kNetBound, netWithin ? "yes" : "NO", kFourBound, fourWithin ? "yes" : "NO");
    borv::setPauseFunction({});
    return !allOk ? 1 : netWithin && fourWithin ? 0 : 2;
}
