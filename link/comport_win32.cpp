// Win32 back end of ComPort: a synchronous, unshared handle, the comm time-outs doing the waiting.

#include "link/comport.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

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

} // namespace

bool ComPort::sysOpen(const std::string& path) {
    handle = noPort();
    const std::string key = deviceKey(path);
    {
        std::lock_guard lock(heldMutex());
        if (heldDevices().count(key)) {
            error = OpenError::InUse;
            holder = static_cast<std::int64_t>(::GetCurrentProcessId());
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
            error = OpenError::NotFound;
            break;
        // A port held by another program answers "access denied"; accounts are not refused ports.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            error = OpenError::InUse;
            break;
        default:
            error = OpenError::Failed;
            break;
        }
        systemReason = systemText(code);
        return false;
    }
    {
        std::lock_guard lock(heldMutex());
        heldDevices().insert(key);
    }
    handle = h;
    lockFile = key;
    deviceReadConstant = -1;
    return true;
}

namespace {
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
} // namespace

bool ComPort::sysSetTimeouts() {
    if (!setTimeouts(handle, readInterval, readMultiplier, static_cast<DWORD>(readConstant), writeMultiplier,
                     writeConstant))
        return false;
    deviceReadConstant = readConstant;
    return true;
}

void ComPort::sysSetLine(int rate, bool dtrOn) {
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

void ComPort::sysPurge(int flags) {
    DWORD f = 0;
    if (flags & PurgeTxAbort) f |= PURGE_TXABORT;
    if (flags & PurgeRxAbort) f |= PURGE_RXABORT;
    if (flags & PurgeTxClear) f |= PURGE_TXCLEAR;
    if (flags & PurgeRxClear) f |= PURGE_RXCLEAR;
    ::PurgeComm(handle, f);
}

bool ComPort::sysReadOne(unsigned char* b) {
    const auto now = Clock::now();
    if (readDeadline <= now) return false;
    // ReadFile waits up to the multiplier plus the constant for one byte. Near the reply's
    // deadline the constant is shortened so that the read ends by then (never to 0: with both
    // totals 0 a read would wait for ever), and set back for the next reply.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(readDeadline - now).count();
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
        if (deviceGone(::GetLastError())) noteHangUp();
        return false;
    }
    if (got == 1) return true;
    // Nothing came within the time-out. A device that has gone may only say so when asked; the
    // call also clears a line error that would otherwise stop further reads.
    DWORD errors = 0;
    if (!::ClearCommError(handle, &errors, nullptr) && deviceGone(::GetLastError())) noteHangUp();
    return false;
}

int ComPort::sysWrite(const unsigned char* data, int length) {
    // One byte per call; the write time-outs bound each one.
    int written = 0;
    while (written < length) {
        DWORD put = 0;
        if (!::WriteFile(handle, data + written, 1, &put, nullptr)) {
            if (deviceGone(::GetLastError())) noteHangUp();
            break;
        }
        if (put != 1) break;
        ++written;
    }
    return written;
}

void ComPort::sysClose() {
    ::CloseHandle(handle);
    std::lock_guard lock(heldMutex());
    heldDevices().erase(lockFile);
    lockFile.clear();
}
