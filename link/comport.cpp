#include "link/comport.h"

#include "link/seams_core.h"
#include "link/transport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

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
    return line != nullptr;
}

void ComPort::resetOpenError() {
    error = OpenError::None;
    holder = 0;
    holderProgram.clear();
    refusingLock.clear();
    serialGroup.clear();
    systemReason.clear();
    systemError = 0;
    netError = {};
}

int ComPort::openPort(const char* name, int rate, bool dtrOn, int readConst) {
    if (isOpen()) closePort();
    resetOpenError();
    hungUp = lost = replyDue = false;
    openedName = name ? std::string(name) : std::string();
    device = openedName.empty() ? std::string() : deviceForName(openedName);
    if (device.empty()) {
        error = OpenError::NotFound;
        return -1;
    }
    transport::Setup setup;
    setup.rate = rate;
    setup.dtrOn = dtrOn;
    setup.readConstant = readConst < 0 ? 0 : readConst;
    setup.connectMs = waitForConnectMs;
    setup.stop = &stop;
    transport::Failure failure;
    std::unique_ptr<Line> opened = isNetworkName(device) ? transport::openNetwork(device, setup, failure)
                                                         : transport::openSerial(device, setup, failure);
    if (!opened) {
        error = failure.error == OpenError::None ? OpenError::Failed : failure.error;
        holder = failure.holder;
        holderProgram = failure.holderProgram;
        refusingLock = failure.lockFile;
        serialGroup = failure.serialGroup;
        systemReason = failure.systemReason;
        systemError = failure.systemError;
        netError = failure.net;
        return -1;
    }
    const std::string keptName = openedName;
    const int result = useLine(std::move(opened), rate, readConst);
    openedName = keptName;
    return result;
}

int ComPort::openLine(std::unique_ptr<Line> newLine, int rate, int readConst) {
    if (isOpen()) closePort();
    resetOpenError();
    openedName.clear();
    device.clear();
    if (!newLine) {
        error = OpenError::NotFound;
        return -1;
    }
    return useLine(std::move(newLine), rate, readConst);
}

int ComPort::useLine(std::unique_ptr<Line> newLine, int rate, int readConst) {
    hungUp = lost = replyDue = false;
    readConstant = openedReadConstant = readConst < 0 ? 0 : readConst;
    bitRate = rate;
    line = std::move(newLine);
    return 1;
}

int ComPort::closePort() {
    line.reset();
    hungUp = lost = replyDue = false;
    return 1;
}

void ComPort::purge() {
    if (isOpen() && !hungUp && !aborted()) line->purge();
    failedReads = 0;
    replyDue = false;
}

void ComPort::startReply(int bytes) {
    // 10 bits a byte on an 8N1 line; a rate the port does not know counts as the slowest in use.
    const std::int64_t perSecond = (bitRate > 0 ? bitRate : 9600) / 10;
    const auto wire = std::chrono::microseconds(std::int64_t(std::max(bytes, 0)) * 1000000 / perSecond);
    replyDeadline = std::chrono::steady_clock::now() + wire + std::chrono::milliseconds(readTimeoutMs());
    replyDue = true;
    if (line) line->expect(bytes);
}

void ComPort::setReplyWait(int ms) {
    // Never past the open's: a Windows line keeps its device's time-outs from then.
    readConstant = ms > 0 ? std::min(ms, openedReadConstant) : openedReadConstant;
}

void ComPort::noteHangUp() {
    if (hungUp) return;
    hungUp = lost = true;
    if (watcher) watcher(LineEvent::HungUp);
}

unsigned char ComPort::readByte() {
    unsigned char b = 0;
    if (!isOpen() || hungUp || aborted()) {
        ++failedReads;
        return b;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeoutMs());
    if (replyDue && replyDeadline < deadline) deadline = replyDeadline;
    const bool ok = line->readOne(&b, deadline);
    if (line->hungUp()) noteHangUp();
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
    // Never cut by abort(): the sign gets whole frames (SignLink checks it before a frame).
    while (written < count && !hungUp) {
        // A device that takes nothing within the write time-out ends the frame; the caller then
        // sees a missing reply.
        const int n = line->write(buffer + written, count - written);
        if (line->hungUp()) noteHangUp();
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
    // Still lost: the next command tries again.
    if (aborted() || !line || !line->reopen()) return false;
    hungUp = lost = replyDue = false;
    if (watcher) watcher(LineEvent::Reopened);
    return true;
}

void ComPort::pause(int ms) const {
    if (!aborted()) borv::pause(ms, &stop);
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
