// The Win32 serial device as a line of ComPort: a synchronous, unshared handle, the comm time-outs
// doing the waiting (each read ends within them, and the port's stop is looked at between two).

#include "link/transport.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

namespace borv {

namespace {

using Clock = std::chrono::steady_clock;

// The devices this program holds. Windows itself refuses a second opener of an unshared port;
// wine does not, and knowing the holder here also names it in the reason.
std::mutex& heldMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& heldDevices() {
    static std::set<std::string> held;
    return held;
}

// "\\.\com3" and "COM3" are the same port.
std::string deviceKey(const std::string& device) {
    std::string key = device.rfind("\\\\.\\", 0) == 0 ? device.substr(4) : device;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

std::string systemText(DWORD code) {
    char text[256] = {};
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                     code, 0, text, sizeof text, nullptr);
    std::string out(text, n);
    while (!out.empty() &&
           (out.back() == '\r' || out.back() == '\n' || out.back() == '.' || out.back() == ' '))
        out.pop_back();
    return out;
}

// What reads and writes report once the device has gone (a USB adapter unplugged; wine's answer
// on a pseudo-terminal whose other side closed).
bool deviceGone(DWORD code) {
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
        return true;
    default:
        return false;
    }
}

class SerialLine : public ComPort::Line {
public:
    SerialLine(std::string device, const transport::Setup& setup) : path(std::move(device)), setup(setup) {}
    ~SerialLine() override { close(); }

    bool open(transport::Failure& failure);
    bool readOne(unsigned char* b, Clock::time_point deadline) override;
    int write(const unsigned char* data, int length) override;
    // What came in is stale, read already or not; what we wrote and the line has not carried yet
    // is a frame the sign must still get.
    void purge() override {
        dropReceived();
        if (handle != INVALID_HANDLE_VALUE)
            ::PurgeComm(handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_RXCLEAR);
    }
    bool hungUp() const override { return gone; }
    bool reopen() override {
        close();
        transport::Failure ignored;
        return open(ignored);
    }

private:
    static constexpr int readInterval = protocol::kReadIntervalMs;
    static constexpr int readMultiplier = protocol::kReadMultiplierMs;
    static constexpr int writeMultiplier = protocol::kWriteMultiplierMs;
    static constexpr int writeConstant = protocol::kWriteConstantMs;

    bool openDevice(transport::Failure& failure);
    bool setDeviceTimeouts();
    void setLine();
    void close();
    void dropReceived() { receivedAt = receivedEnd = 0; }

    std::string path;
    transport::Setup setup;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool gone = false;
    std::string heldKey; // the port in heldDevices(), released by close()
    // The read time-out now in the device (ReadTotalTimeoutConstant), shortened near a deadline.
    int deviceReadConstant = -1;
    // What has arrived is read in one call and handed out from here: a reply costs a read per
    // piece the driver holds rather than one per byte.
    unsigned char received[256];
    DWORD receivedAt = 0;
    DWORD receivedEnd = 0;
};

bool SerialLine::open(transport::Failure& failure) {
    gone = false;
    if (!openDevice(failure)) return false;
    // A port whose time-outs cannot be set would block or return at random: not worth keeping open.
    if (!setDeviceTimeouts()) {
        close();
        failure.error = ComPort::OpenError::NotSerial;
        return false;
    }
    setLine();
    return true;
}

bool SerialLine::openDevice(transport::Failure& failure) {
    using OpenError = ComPort::OpenError;
    handle = INVALID_HANDLE_VALUE;
    const std::string key = deviceKey(path);
    {
        std::lock_guard lock(heldMutex());
        if (heldDevices().count(key)) {
            failure.error = OpenError::InUse;
            failure.holder = static_cast<std::int64_t>(::GetCurrentProcessId());
            return false;
        }
    }
    // Share mode 0: a port that another program holds cannot be opened.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_NAME:
            failure.error = OpenError::NotFound;
            break;
        // A port held by another program answers "access denied"; accounts are not refused ports.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            failure.error = OpenError::InUse;
            break;
        default:
            failure.error = OpenError::Failed;
            break;
        }
        failure.systemReason = systemText(code);
        return false;
    }
    {
        std::lock_guard lock(heldMutex());
        heldDevices().insert(key);
    }
    handle = h;
    heldKey = key;
    deviceReadConstant = -1;
    return true;
}

bool setTimeouts(HANDLE h, DWORD interval, DWORD multiplier, DWORD constant, DWORD writeMultiplier,
                 DWORD writeConstant) {
    COMMTIMEOUTS timeouts;
    ZeroMemory(&timeouts, sizeof timeouts);
    if (!::GetCommTimeouts(h, &timeouts)) return false;
    timeouts.ReadIntervalTimeout = interval;
    timeouts.ReadTotalTimeoutMultiplier = multiplier;
    timeouts.ReadTotalTimeoutConstant = constant;
    timeouts.WriteTotalTimeoutMultiplier = writeMultiplier;
    timeouts.WriteTotalTimeoutConstant = writeConstant;
    return ::SetCommTimeouts(h, &timeouts) != 0;
}

bool SerialLine::setDeviceTimeouts() {
    if (!setTimeouts(handle, readInterval, readMultiplier, static_cast<DWORD>(setup.readConstant),
                     writeMultiplier, writeConstant))
        return false;
    deviceReadConstant = setup.readConstant;
    return true;
}

void SerialLine::setLine() {
    const int rate = setup.rate;
    const bool dtrOn = setup.dtrOn;
    DCB dcb;
    ZeroMemory(&dcb, sizeof dcb);
    ::GetCommState(handle, &dcb);
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = static_cast<DWORD>(rate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDtrControl = dtrOn ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    ::SetCommState(handle, &dcb);
}

bool SerialLine::readOne(unsigned char* b, Clock::time_point deadline) {
    // A line that went away lost what it held.
    if (gone) dropReceived();
    if (handle == INVALID_HANDLE_VALUE || gone) return false;
    const int readConstant = setup.readConstant;
    const auto now = Clock::now();
    if (deadline <= now) return false;
    if (receivedAt < receivedEnd) {
        *b = received[receivedAt++];
        return true;
    }
    // More than a byte waiting: all of it at once, which ReadFile returns without waiting.
    COMSTAT status{};
    DWORD lineErrors = 0;
    if (::ClearCommError(handle, &lineErrors, &status) && status.cbInQue > 1) {
        DWORD got = 0;
        if (!::ReadFile(handle, received, std::min<DWORD>(status.cbInQue, sizeof received), &got, nullptr)) {
            if (deviceGone(::GetLastError())) gone = true;
            return false;
        }
        if (got > 0) {
            receivedAt = 1;
            receivedEnd = got;
            *b = received[0];
            return true;
        }
    }
    // ReadFile waits up to the multiplier plus the constant for one byte. Near the reply's
    // deadline the constant is shortened so that the read ends by then (never to 0: with both
    // totals 0 a read would wait for ever), and set back for the next reply.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    const int constant = left >= readConstant + readMultiplier
                             ? readConstant
                             : std::max(1, static_cast<int>(left) - readMultiplier);
    if (constant != deviceReadConstant) {
        if (setTimeouts(handle, readInterval, readMultiplier, static_cast<DWORD>(constant), writeMultiplier,
                        writeConstant))
            deviceReadConstant = constant;
    }
    DWORD got = 0;
    if (!::ReadFile(handle, b, 1, &got, nullptr)) {
        if (deviceGone(::GetLastError())) gone = true;
        return false;
    }
    if (got == 1) return true;
    // Nothing came within the time-out. A device that has gone may only say so when asked; the
    // call also clears a line error that would otherwise stop further reads.
    DWORD errors = 0;
    if (!::ClearCommError(handle, &errors, nullptr) && deviceGone(::GetLastError())) gone = true;
    return false;
}

int SerialLine::write(const unsigned char* data, int length) {
    if (handle == INVALID_HANDLE_VALUE || gone) return 0;
    // One byte per call; the write time-outs bound each one.
    int written = 0;
    while (written < length) {
        DWORD put = 0;
        if (!::WriteFile(handle, data + written, 1, &put, nullptr)) {
            if (deviceGone(::GetLastError())) gone = true;
            break;
        }
        if (put != 1) break;
        ++written;
    }
    return written;
}

void SerialLine::close() {
    dropReceived();
    if (handle == INVALID_HANDLE_VALUE) return;
    ::PurgeComm(handle, PURGE_RXABORT);
    ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    std::lock_guard lock(heldMutex());
    heldDevices().erase(heldKey);
    heldKey.clear();
}

} // namespace

std::unique_ptr<ComPort::Line> transport::openSerial(const std::string& device, const Setup& setup,
                                                     Failure& failure) {
    auto line = std::make_unique<SerialLine>(device, setup);
    if (!line->open(failure)) return nullptr;
    return line;
}

// Serial device servers are reached from POSIX systems only.
std::unique_ptr<ComPort::Line> transport::openNetwork(const std::string&, const Setup&, Failure& failure) {
    failure.error = ComPort::OpenError::Failed;
    failure.net.reason = NetFailure::Reason::NotOnThisSystem;
    return nullptr;
}

} // namespace borv
