#include "link/comport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#ifndef _WIN32
#include "link/netport.h"
#endif

namespace borv {

namespace {

// COM1 .. COM4 open the platform's first four serial ports.
constexpr int kDefaultPorts = 4;

std::mutex& mappingMutex() {
    static std::mutex m;
    return m;
}
std::map<int, std::string>& portDevices() {
    static std::map<int, std::string> devices;
    return devices;
}
std::vector<std::string>& lockFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// n for "COMn" with n a positive decimal number, else 0.
int comNumber(const std::string& name) {
    if (name.rfind("COM", 0) != 0 || name.size() < 4 || name.size() > 12) return 0;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        if (n > 99999) return 0;
    }
    return n;
}

[[maybe_unused]] bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Only what names a device wherever the program runs is opened as given: a relative name would
// open a file of the working folder.
bool openableAsGiven(const std::string& name) {
    if (ComPort::isNetworkName(name)) return true;
#ifdef _WIN32
    // C:\..., C:/..., \\server\..., \\.\COM10
    const bool drive = name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                       name[1] == ':' && (name[2] == '\\' || name[2] == '/');
    const bool unc =
        name.size() >= 2 && (name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/');
    return comNumber(name) > 0 || drive || unc;
#else
    return startsWith(name, "/");
#endif
}

#ifndef _WIN32
// A sign behind a serial device server: the port's own time-outs over a socket.
class NetworkLine : public ComPort::Line {
public:
    explicit NetworkLine(const ComPort& port) : port(port) {}
    bool readOne(unsigned char* b, std::chrono::steady_clock::time_point deadline) override {
        return net.readOne(b, deadline);
    }
    int write(const unsigned char* data, int length) override {
        return net.write(data, length,
                         std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(port.writeTimeoutMs(length)));
    }
    void purge() override { net.purge(); }
    bool hungUp() const override { return net.hungUp(); }
    bool reopen() override { return net.reopen(); }

    NetPort net;

private:
    const ComPort& port;
};
#endif

} // namespace

bool ComPort::isNetworkName(std::string_view name) {
    return name.starts_with("tcp://") || name.starts_with("rfc2217://");
}

ComPort::ComPort() = default;

ComPort::~ComPort() {
    closePort();
}

void ComPort::setPortDevice(int n, const std::string& path) {
    std::lock_guard lock(mappingMutex());
    if (path.empty())
        portDevices().erase(n);
    else
        portDevices()[n] = path;
}

std::string ComPort::deviceForName(const std::string& name) {
    const int n = comNumber(name);
    if (n <= 0) return openableAsGiven(name) ? name : std::string();
    {
        std::lock_guard lock(mappingMutex());
        const auto it = portDevices().find(n);
        if (it != portDevices().end()) return openableAsGiven(it->second) ? it->second : std::string();
    }
    // Without a device line, only the four ports of the list have a device.
    if (n > kDefaultPorts) return {};
#ifdef _WIN32
    return name;
#else
    return "/dev/ttyS" + std::to_string(n - 1);
#endif
}

bool ComPort::isOpen() const {
    return handle != noPort() || line != nullptr;
}

void ComPort::resetOpenError() {
    error = OpenError::None;
    holder = 0;
    holderProgram.clear();
    serialGroup.clear();
    systemReason.clear();
    netError = {};
}

int ComPort::openPort(const char* name, int rate, bool dtrOn, int readConst) {
    if (isOpen()) closePort();
    resetOpenError();
    hungUp = lost = replyDue = false;
    readConstant = readConst < 0 ? 0 : readConst;
    bitRate = rate;
    openedName = name ? std::string(name) : std::string();
    openedDtr = dtrOn;
    device = openedName.empty() ? std::string() : deviceForName(openedName);
    if (ComPort::isNetworkName(device)) return openNetwork(rate, dtrOn);
    if (device.empty() || !sysOpen(device)) {
        handle = noPort();
        if (error == OpenError::None) error = device.empty() ? OpenError::NotFound : OpenError::Failed;
        return -1;
    }
    // A port whose time-outs cannot be set would block or return at random: not worth keeping open.
    if (!sysSetTimeouts()) {
        closePort();
        error = OpenError::NotSerial;
        return -1;
    }
    sysSetLine(rate, dtrOn);
    return 1;
}

int ComPort::openNetwork(int rate, bool dtrOn) {
#ifdef _WIN32
    (void)rate;
    (void)dtrOn;
    error = OpenError::Failed;
    netError.reason = NetFailure::Reason::NotOnThisSystem;
    return -1;
#else
    auto network = std::make_unique<NetworkLine>(*this);
    if (!network->net.open(device, rate, dtrOn)) {
        error = OpenError::Failed;
        netError = network->net.failure();
        return -1;
    }
    line = std::move(network);
    return 1;
#endif
}

int ComPort::openLine(std::unique_ptr<Line> newLine, int rate, int readConst) {
    if (isOpen()) closePort();
    resetOpenError();
    hungUp = lost = replyDue = false;
    readConstant = readConst < 0 ? 0 : readConst;
    bitRate = rate;
    openedName.clear();
    device.clear();
    line = std::move(newLine);
    if (!line) {
        error = OpenError::NotFound;
        return -1;
    }
    return 1;
}

int ComPort::closePort() {
    if (line) {
        line.reset();
    } else if (isOpen()) {
        sysPurge(PurgeRxAbort);
        sysClose();
        handle = noPort();
    }
    hungUp = lost = replyDue = false;
    return 1;
}

void ComPort::purge() {
    if (isOpen() && !hungUp) {
        if (line)
            line->purge();
        else
            // What came in is stale; what we wrote and the line has not carried yet is a frame the
            // sign must still get (the start-up frame, read by nobody, is followed by a purge 10 ms
            // later, which a slow adapter, a pty or a network server may not have sent by then).
            sysPurge(PurgeTxAbort | PurgeRxAbort | PurgeRxClear);
    }
    failedReads = 0;
    replyDue = false;
}

void ComPort::startReply(int bytes) {
    // 10 bits a byte on an 8N1 line; a rate the port does not know counts as the slowest in use.
    const std::int64_t perSecond = (bitRate > 0 ? bitRate : 9600) / 10;
    const auto wire = std::chrono::microseconds(std::int64_t(std::max(bytes, 0)) * 1000000 / perSecond);
    replyDeadline = std::chrono::steady_clock::now() + wire + std::chrono::milliseconds(readTimeoutMs());
    replyDue = true;
}

void ComPort::noteHangUp() {
    if (hungUp) return;
    hungUp = lost = true;
    if (watcher) watcher(LineEvent::HungUp);
}

unsigned char ComPort::readByte() {
    unsigned char b = 0;
    if (!isOpen() || hungUp) {
        ++failedReads;
        return b;
    }
    readDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs());
    if (replyDue && replyDeadline < readDeadline) readDeadline = replyDeadline;
    bool ok;
    if (line) {
        ok = line->readOne(&b, readDeadline);
        if (line->hungUp()) noteHangUp();
    } else {
        ok = sysReadOne(&b);
    }
    if (!ok) ++failedReads;
    return b;
}

int ComPort::writeByte(unsigned char b) {
    return writeBytes(&b, 1);
}

int ComPort::writeBytes(const unsigned char* buffer, std::uint8_t length) {
    if (!isOpen() || hungUp || !buffer) return 0;
    int count = length;
    if (count == 0) count = static_cast<std::uint8_t>(std::strlen(reinterpret_cast<const char*>(buffer)));
    int written = 0;
    while (written < count && !hungUp) {
        // A device that takes nothing within the write time-out ends the frame; the caller then
        // sees a missing reply.
        int n;
        if (line) {
            n = line->write(buffer + written, count - written);
            if (line->hungUp()) noteHangUp();
        } else {
            n = sysWrite(buffer + written, count - written);
        }
        if (n <= 0) break;
        written += n;
    }
    return written;
}

bool ComPort::hasHungUp() const {
    return lost;
}

bool ComPort::reopenAfterHangUp() {
    if (!lost) return isOpen();
    if (line) {
        if (!line->reopen()) return false;
        hungUp = lost = replyDue = false;
    } else {
        const std::string name = openedName;
        if (name.empty()) return false;
        closePort();
        if (openPort(name.c_str(), bitRate, openedDtr, readConstant) != 1) {
            // Still lost: the next command tries again.
            lost = true;
            return false;
        }
    }
    if (watcher) watcher(LineEvent::Reopened);
    return true;
}

void ComPort::setLineWatcher(std::function<void(LineEvent)> fn) {
    watcher = std::move(fn);
}

void ComPort::setLockDirectories(const std::vector<std::string>& folders) {
    std::lock_guard lock(mappingMutex());
    lockFolders() = folders;
}

std::vector<std::string> ComPort::lockDirectories() {
    std::lock_guard lock(mappingMutex());
    return lockFolders().empty() ? std::vector<std::string>{"/run/lock", "/var/lock"} : lockFolders();
}

} // namespace borv
