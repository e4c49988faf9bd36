#pragma once
// The serial port to the sign: fixed line settings (8N1, no flow control), blocking one-byte reads
// that give up after a time-out and count the reads that produced no byte. One back end per platform
// (comport_posix.cpp, comport_win32.cpp) behind the same few private calls.

#include <QByteArray>
#include <QtGlobal>

class ComPort {
public:
    ComPort();
    ~ComPort();
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    // 1 when the port is open and set up, -1 otherwise (then no port is open). The name is "COMn"
    // (see deviceForName) or a device path.
    int openPort(const char* name, int rate, bool dtrOn, int readConstant);
    int closePort();
    // Discards both directions and resets the failed-read count.
    void purge();
    // The byte read; meaningless when the read failed, which raises errorCount().
    unsigned char readByte();
    int errorCount() const { return failedReads; }
    void clearErrors() { failedReads = 0; }
    int writeByte(unsigned char b);
    // length 0: up to the first zero byte, taken to 8 bits. Returns the number of bytes written.
    int writeBytes(const unsigned char* buffer, quint8 length);
    bool isOpen() const;

    // Device names. "COMn" opens the device configured for port n, else for n from 1 to 4 the
    // platform's default (/dev/ttyS<n-1> on POSIX, the name itself on Windows). An absolute path or
    // a network name (tcp://, rfc2217://) is opened as given. Anything else, a relative name
    // included, gives an empty name, which fails to open.
    static void setPortDevice(int n, const QByteArray& path); // an empty path restores the default
    static QByteArray deviceForName(const QByteArray& name);

    // What one-byte operations wait at most, from the time-outs set by openPort.
    int readTimeoutMs() const { return readConstant + readMultiplier; }
    int writeTimeoutMs(int bytes) const { return writeMultiplier * bytes + writeConstant; }

private:
    static constexpr int readInterval = 20;
    static constexpr int readMultiplier = 10;
    static constexpr int writeMultiplier = 10;
    static constexpr int writeConstant = 100;

    enum PurgeFlags { PurgeTxAbort = 1, PurgeRxAbort = 2, PurgeTxClear = 4, PurgeRxClear = 8 };

    // The platform calls; each back end implements them on `handle`.
    bool sysOpen(const QByteArray& device);
    bool sysSetTimeouts();
    void sysSetLine(int rate, bool dtrOn);
    void sysPurge(int flags);
    bool sysReadOne(unsigned char* b);
    int sysWrite(const unsigned char* data, int length); // bytes written, within the write time-out
    void sysClose();

#ifdef _WIN32
    using Handle = void*;
    static Handle noPort() {
        return reinterpret_cast<void*>(static_cast<qintptr>(-1));
    }
#else
    using Handle = int;
    static constexpr Handle noPort() {
        return -1;
    }
#endif
    Handle handle = noPort();
    qint32 failedReads = 0;
    int readConstant = 0;
};
