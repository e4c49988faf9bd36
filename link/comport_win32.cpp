// Win32 back end of ComPort: a synchronous, unshared handle, the comm time-outs doing the waiting.

#include "link/comport.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

bool ComPort::sysOpen(const QByteArray& device) {
    // Share mode 0: a port that another program holds cannot be opened.
    HANDLE h = ::CreateFileA(device.constData(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    handle = h;
    return h != INVALID_HANDLE_VALUE;
}

bool ComPort::sysSetTimeouts() {
    COMMTIMEOUTS timeouts;
    ZeroMemory(&timeouts, sizeof timeouts);
    if (!::GetCommTimeouts(handle, &timeouts)) return false;
    timeouts.ReadIntervalTimeout = readInterval;
    timeouts.ReadTotalTimeoutMultiplier = readMultiplier;
    timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(readConstant);
    timeouts.WriteTotalTimeoutMultiplier = writeMultiplier;
    timeouts.WriteTotalTimeoutConstant = writeConstant;
    return ::SetCommTimeouts(handle, &timeouts) != 0;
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
    DWORD got = 0;
    if (!::ReadFile(handle, b, 1, &got, nullptr)) return false;
    return got == 1;
}

int ComPort::sysWrite(const unsigned char* data, int length) {
    // One byte per call; the write time-outs bound each one.
    int written = 0;
    while (written < length) {
        DWORD put = 0;
        if (!::WriteFile(handle, data + written, 1, &put, nullptr) || put != 1) break;
        ++written;
    }
    return written;
}

void ComPort::sysClose() {
    ::CloseHandle(handle);
}
