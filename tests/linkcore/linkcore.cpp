// The link layer in plain C++, against the emulated sign: built for this machine and, with MinGW-w64,
// for Windows, where it runs under wine with the emulator's lines mapped as COM ports.
// Usage: linkcore SIGN-PORT CONTROL-PORT [CASE...]
// The control port steers the emulator (tools/signsim/control.h). Exit status 0 when every case
// passed, 1 when one failed, 2 on bad usage.

#include "link/comport.h"
#include "link/seams_core.h"
#include "link/signlink.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::string; // frames and replies, byte for byte

std::string signPort, controlPort;
int failedChecks = 0;

void check(bool ok, const char* what, int line, const std::string& detail = {}) {
    if (ok) return;
    ++failedChecks;
    std::printf("    line %d: %s%s%s\n", line, what, detail.empty() ? "" : ": ", detail.c_str());
}
#define CHECK(cond) check((cond), #cond, __LINE__)
#define CHECK_EQ(a, b) check((a) == (b), #a " == " #b, __LINE__, shown(a) + " != " + shown(b))

std::string shown(long long v) {
    return std::to_string(v);
}
std::string shown(const Bytes& bytes) {
    std::string out = "\"";
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out + "\"";
}
std::string shown(const std::vector<Bytes>& list) {
    std::string out = "{";
    for (const Bytes& b : list)
        out += (out.size() > 1 ? ", " : "") + shown(b);
    return out + "}";
}

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Names that no machine running the tests has.
#ifdef _WIN32
const char* const missingPort = "COM0";
#else
const char* const missingPort = "/dev/borv-no-such-device";
#endif

// The emulator's control line, itself a ComPort.
class Control {
public:
    bool open() { return port.openForSign(controlPort.c_str()) == 1; }
    // The lines answered before "ok"; empty with ok false on "error ..." or silence.
    std::vector<std::string> call(const std::string& command, bool* ok = nullptr) {
        port.purge();
        const std::string line = command + "\n";
        port.writeBytes(reinterpret_cast<const unsigned char*>(line.data()),
                        static_cast<std::uint8_t>(line.size()));
        std::vector<std::string> lines;
        std::string current;
        for (;;) {
            // Two seconds of silence at most: a frames call may wait that long for its frames.
            unsigned char b = 0;
            int idle = 0;
            do {
                port.clearErrors();
                b = port.readByte();
            } while (port.errorCount() != 0 && ++idle < 20);
            if (port.errorCount() != 0) break;
            if (b != '\n') {
                current += static_cast<char>(b);
                continue;
            }
            if (current == "ok") {
                if (ok) *ok = true;
                return lines;
            }
            if (current.rfind("error", 0) == 0) {
                std::printf("    control: %s: %s\n", command.c_str(), current.c_str());
                break;
            }
            lines.push_back(current);
            current.clear();
        }
        if (ok) *ok = false;
        ++failedChecks;
        std::printf("    control command \"%s\" got no answer\n", command.c_str());
        return {};
    }
    void send(const std::string& command) { call(command); }

    // The frames the sign received since the last clear, once there are `count` of them.
    std::vector<Bytes> frames(int count) {
        std::vector<Bytes> out;
        for (const std::string& hex : call("frames " + std::to_string(count))) {
            Bytes frame;
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                frame += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
            out.push_back(frame);
        }
        return out;
    }

private:
    borv::ComPort port;
};

// One port on the sign and the control line, both open; the real pauses, recorded.
struct Rig {
    borv::ComPort port;
    Control control;
    std::vector<int> pauses;
    bool ready = false;

    Rig() {
        borv::setPauseFunction([this](int ms) {
            pauses.push_back(ms);
            sleepMs(ms);
        });
        ready = control.open() && port.openForSign(signPort.c_str()) == 1;
        if (!ready) std::printf("    cannot open %s and %s\n", signPort.c_str(), controlPort.c_str());
    }
    ~Rig() { borv::setPauseFunction({}); }
};

void noPort() {
    borv::ComPort port;
    CHECK(!port.isOpen());
    CHECK_EQ(port.openForSign(missingPort), -1);
    CHECK(!port.isOpen());
    const auto start = Clock::now();
    port.readByte();
    port.readByte();
    CHECK(msSince(start) < 50);
    CHECK_EQ(port.errorCount(), 2);
    port.purge();
    CHECK_EQ(port.errorCount(), 0);
    CHECK_EQ(port.writeByte('d'), 0);
    CHECK_EQ(port.writeBytes(reinterpret_cast<const unsigned char*>("v\n"), 2), 0);
    CHECK_EQ(port.closePort(), 1);

    // Every command fails at its first reply byte, without waiting for it.
    std::vector<int> pauses;
    borv::setPauseFunction([&](int ms) { pauses.push_back(ms); });
    borv::SignLink link(&port);
    float version = 0;
    CHECK(!link.readVersion(version));
    CHECK(!link.restartScript(7));
    CHECK(pauses == std::vector<int>({10, 3, 3, 3, 3, 3, 3, 3}));
    borv::setPauseFunction({});
}

// What each name opens, before and after a device line for it.
void deviceNames() {
    struct Case {
        const char* name;
        const char* device;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"COM1", "COM1"},
        {"COM4", "COM4"},
        {"COM5", ""},
        {"COM0", ""},
        {"\\\\.\\COM12", "\\\\.\\COM12"},
        {"C:\\dev\\x", "C:\\dev\\x"},
        {"relative", ""},
        {"tcp://sign:4001", "tcp://sign:4001"},
    };
#else
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM4", "/dev/ttyS3"},
        {"COM5", ""},
        {"COM0", ""},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"relative", ""},
        {"tcp://sign:4001", "tcp://sign:4001"},
    };
#endif
    for (const Case& c : cases)
        check(borv::ComPort::deviceForName(c.name) == c.device, c.name, __LINE__,
              borv::ComPort::deviceForName(c.name));
    borv::ComPort::setPortDevice(5, signPort);
    CHECK_EQ(borv::ComPort::deviceForName("COM5"), signPort);
    borv::ComPort::setPortDevice(5, "");
    CHECK_EQ(borv::ComPort::deviceForName("COM5"), std::string());
}

void openAndLine() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    CHECK(rig.port.isOpen());
    bool ok = false;
    const auto line = rig.control.call("line", &ok);
    CHECK(ok && line.size() == 1);
    if (!line.empty())
        CHECK_EQ(line[0], std::string("rate=115200 bits=8 parity=none stop=1 rtscts=0 xon=0 xoff=0 raw=1"));
    // Closing and opening again gives the same line.
    CHECK_EQ(rig.port.closePort(), 1);
    CHECK(!rig.port.isOpen());
    CHECK_EQ(rig.port.openForSign(signPort.c_str()), 1);
    borv::SignLink link(&rig.port);
    float version = 0;
    CHECK(link.readVersion(version));
}

// Each command once: what reached the sign, byte for byte, and what the command made of the reply.
void commands() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    borv::setLocalTimeSource([] { return borv::LocalTime{2004, 1, 1, 9, 5, 3}; });
    rig.control.send("clear");
    borv::SignLink link(&rig.port);
    CHECK(rig.control.frames(1) == std::vector<Bytes>({"d\n"}));

    unsigned char block[32];
    for (int i = 0; i < 32; ++i)
        block[i] = static_cast<unsigned char>(i);
    unsigned char readBack[32] = {};
    int temperature = 0;
    float version = 0;

    struct Case {
        const char* name;
        std::function<bool()> run;
        std::vector<Bytes> frames;
    };
    const Bytes wFrame =
        "W0100" + std::string("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F") + "\n";
    const std::vector<Case> cases = {
        {"W", [&] { return link.writeBlock(0x0100, block, 32); }, {wFrame}},
        {"W with tries", [&] { return link.writeBlock(0x0100, block, 32, 7); }, {wFrame}},
        {"R", [&] { return link.readBlock(0x0100, readBack); }, {"R0100\n"}},
        {"R, last block of a 24C64", [&] { return link.readBlock(8192 - 32, readBack); }, {"R1FE0\n"}},
        {"C", [&] { return link.restartScript(); }, {Bytes("C00\n")}},
        {"c", [&] { return link.readTemperature(temperature); }, {"c\n"}},
        {"v", [&] { return link.readVersion(version); }, {"v\n"}},
        {"h", [&] { return link.setClock(); }, {"h090503010104\n"}},
        {"M V F T (showText)",
         [&] { return link.showText("PC=>"); },
         {"MF\x01\x01\n", "V\x01\n", "F1\n", "TPC=>\n"}},
        {"h M V F T (clock mode)",
         [&] { return link.playMessage("Heure", 'P', 5, 2, 3, 0); },
         {"h090503010104\n", "MP\x05\x02\n", "V\x03\n", "F0\n", "THeure\n"}},
        {"h M V F (date mode, no text)",
         [&] { return link.playMessage("ignored", 'W', 4, 1, 9, 3); },
         {"h090503010104\n", "MW\x04\x01\n", "V\x09\n", "F3\n"}},
        {"T cut to 77 bytes",
         [&] { return link.playMessage(std::string(80, 'a').c_str(), 'D', 1, 1, 1, 0); },
         {"MD\x01\x01\n", "V\x01\n", "F0\n", "T" + std::string(77, 'a') + "\n"}},
        {"Z",
         [&] {
             link.resetSign();
             return true;
         },
         {"Z\n", "Z\n"}},
    };
    for (const Case& c : cases) {
        rig.control.send("clear");
        const bool result = c.run();
        check(result, c.name, __LINE__, "failed");
        const auto frames = rig.control.frames(static_cast<int>(c.frames.size()));
        check(frames == c.frames, c.name, __LINE__, shown(frames) + " != " + shown(c.frames));
        if (std::strcmp(c.name, "R") == 0) CHECK(std::memcmp(readBack, block, 32) == 0);
        if (std::strcmp(c.name, "R, last block of a 24C64") == 0)
            CHECK(std::vector<unsigned char>(readBack, readBack + 32) ==
                  std::vector<unsigned char>(32, 0xFF));
    }
    CHECK_EQ(temperature, 610);
    CHECK(std::fabs(version - 1.05f) < 1e-6f);

    // Replies that carry no number fail every try; each try sent its frame.
    rig.control.send("garbage 1");
    rig.control.send("clear");
    CHECK(!link.restartScript(3));
    CHECK(rig.control.frames(3) == std::vector<Bytes>(3, "C00\n"));
    CHECK(!link.readVersion(version));
    rig.control.send("garbage 0");
    CHECK(link.readVersion(version));
    borv::setLocalTimeSource({});
}

void silentSign() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    borv::SignLink link(&rig.port);
    rig.control.send("silent 1");

    // One byte that does not come: the 160 ms time-out.
    rig.port.purge();
    auto start = Clock::now();
    rig.port.readByte();
    auto elapsed = msSince(start);
    check(elapsed >= 140 && elapsed <= 1000, "byte time-out", __LINE__, shown(elapsed) + " ms");
    CHECK_EQ(rig.port.errorCount(), 1);

    // A command with tries: each try waits for its first byte, then pauses 3 ms.
    rig.control.send("clear");
    rig.pauses.clear();
    start = Clock::now();
    CHECK(!link.restartScript(3));
    elapsed = msSince(start);
    check(elapsed >= 3 * 140 && elapsed <= 3000, "three silent tries", __LINE__, shown(elapsed) + " ms");
    CHECK(rig.pauses == std::vector<int>({3, 3, 3}));
    CHECK(rig.control.frames(3) == std::vector<Bytes>(3, "C00\n"));
    int temperature = -1;
    CHECK(!link.readTemperature(temperature));
    CHECK_EQ(temperature, -1);

    rig.control.send("silent 0");
    CHECK(link.readTemperature(temperature));
    CHECK_EQ(temperature, 610);
}

void replyDeadline() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    borv::SignLink link(&rig.port);
    unsigned char block[32] = {};

    // A W reply that stops after 8 of its 9 characters fails after the byte time-out, no 5 ms pause.
    rig.control.send("drop 8");
    rig.pauses.clear();
    auto start = Clock::now();
    CHECK(!link.writeBlock(0x0200, block, 32));
    auto elapsed = msSince(start);
    check(elapsed >= 140 && elapsed <= 1000, "short reply", __LINE__, shown(elapsed) + " ms");
    CHECK(rig.pauses.empty());
    CHECK(link.writeBlock(0x0200, block, 32));

    // Every byte well within the byte time-out, but the reply as a whole far too slow: the reply's
    // deadline (wire time plus one byte time-out) ends it.
    rig.control.send("split 1 60");
    float version = 0;
    start = Clock::now();
    CHECK(!link.readVersion(version));
    elapsed = msSince(start);
    check(elapsed >= 140 && elapsed <= 450, "trickling reply", __LINE__, shown(elapsed) + " ms");
    rig.control.send("split 0 0");
    sleepMs(800); // the emulator still trickles the rest
    CHECK(link.readVersion(version));
}

void purge() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    const auto* ask = reinterpret_cast<const unsigned char*>("v\n");

    // The reply, read byte by byte, as the sign sent it.
    rig.port.purge();
    CHECK_EQ(rig.port.writeBytes(ask, 2), 2);
    unsigned char reply[11];
    for (unsigned char& b : reply)
        b = rig.port.readByte();
    CHECK_EQ(rig.port.errorCount(), 0);
    CHECK(borv::signreply::checkReply(reply, 11, 6, 'v'));

    // A reply that arrived before the purge is gone after it.
    CHECK_EQ(rig.port.writeBytes(ask, 2), 2);
    sleepMs(100);
    rig.port.readByte(); // the reply is there
    CHECK_EQ(rig.port.errorCount(), 0);
    rig.port.readByte();
    rig.port.purge();
    CHECK_EQ(rig.port.errorCount(), 0);
    rig.port.readByte();
    CHECK_EQ(rig.port.errorCount(), 1);
    rig.port.clearErrors();
    CHECK_EQ(rig.port.errorCount(), 0);
}

void secondOpener() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    borv::ComPort second;
    CHECK_EQ(second.openForSign(signPort.c_str()), -1);
    CHECK(!second.isOpen());
    // The holder is not disturbed.
    borv::SignLink link(&rig.port);
    float version = 0;
    CHECK(link.readVersion(version));
    rig.port.closePort();
    CHECK_EQ(second.openForSign(signPort.c_str()), 1);
    borv::SignLink other(&second);
    CHECK(other.readVersion(version));
}

// Last: the sign hangs up, and comes back on a new line that the port name now leads to.
void hangUp() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    borv::SignLink link(&rig.port);
    int temperature = 0;
    CHECK(link.readTemperature(temperature));
    rig.control.send("hang-up-next");
    CHECK(!link.readTemperature(temperature));
    CHECK(rig.port.hasHungUp());
    // Gone for good until reopened: reads fail at once, writes take nothing.
    rig.port.clearErrors();
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i)
        rig.port.readByte();
    check(msSince(start) < 200, "reads after the hang-up", __LINE__, shown(msSince(start)) + " ms");
    CHECK_EQ(rig.port.errorCount(), 10);
    CHECK_EQ(rig.port.writeByte('x'), 0);

    bool ok = false;
    rig.control.call("reopen", &ok);
    CHECK(ok);
    CHECK(link.readTemperature(temperature));
    CHECK(!rig.port.hasHungUp());
    CHECK_EQ(temperature, 610);
    CHECK_EQ(rig.port.closePort(), 1);
}

// abort() from another thread: the tries left, their pauses and the reads give up at once (on
// Windows after the read in progress, which its comm time-outs bound), until resume().
void aborted() {
    Rig rig;
    if (!rig.ready) return check(false, "rig", __LINE__);
    borv::SignLink link(&rig.port);
    rig.control.send("silent 1");
    borv::setPauseFunction({}); // the real pauses: an installed pause function is never cut short
    std::thread stopper([&] {
        sleepMs(100);
        rig.port.abort();
    });
    auto start = Clock::now();
    CHECK(!link.restartScript(7)); // some 1.2 s of tries if left to run
    auto elapsed = msSince(start);
    stopper.join();
    check(elapsed >= 90 && elapsed < 500, "tries after an abort", __LINE__, shown(elapsed) + " ms");
    start = Clock::now();
    rig.port.readByte();
    rig.port.pause(1000);
    CHECK(!link.setClock());
    elapsed = msSince(start);
    check(elapsed < 50, "an aborted port", __LINE__, shown(elapsed) + " ms");

    rig.port.resume();
    rig.control.send("silent 0");
    int temperature = -1;
    CHECK(link.readTemperature(temperature));
    CHECK_EQ(temperature, 610);
}

struct NamedCase {
    const char* name;
    void (*run)();
};
const NamedCase allCases[] = {
    {"noPort", noPort},     {"deviceNames", deviceNames},   {"openAndLine", openAndLine},
    {"commands", commands}, {"silentSign", silentSign},     {"replyDeadline", replyDeadline},
    {"purge", purge},       {"secondOpener", secondOpener}, {"hangUp", hangUp},
    {"aborted", aborted},
};

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "Usage: linkcore SIGN-PORT CONTROL-PORT [CASE...]\n");
        return 2;
    }
    signPort = argv[1];
    controlPort = argv[2];
    int failedCases = 0, ran = 0;
    for (const NamedCase& c : allCases) {
        bool wanted = argc == 3;
        for (int i = 3; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], c.name) == 0;
        if (!wanted) continue;
        const int before = failedChecks;
        const auto start = Clock::now();
        c.run();
        ++ran;
        const bool passed = failedChecks == before;
        if (!passed) ++failedCases;
        std::printf("%s %s (%lld ms)\n", passed ? "PASS" : "FAIL", c.name, msSince(start));
    }
    std::printf("%d of %d cases passed\n", ran - failedCases, ran);
    return failedCases == 0 && ran > 0 ? 0 : 1;
}
