#include "link/comport.h"

#include <cstring>
#include <map>
#include <mutex>
#ifdef _WIN32
#include <QDir>
#endif

namespace {

// COM1 .. COM4 open the platform's first four serial ports.
constexpr int kDefaultPorts = 4;

std::mutex& mappingMutex() {
    static std::mutex m;
    return m;
}
std::map<int, QByteArray>& portDevices() {
    static std::map<int, QByteArray> devices;
    return devices;
}

// n for "COMn" with n a positive decimal number, else 0.
int comNumber(const QByteArray& name) {
    if (!name.startsWith("COM") || name.size() < 4 || name.size() > 12) return 0;
    int n = 0;
    for (qsizetype i = 3; i < name.size(); ++i) {
        const char c = name.at(i);
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        if (n > 99999) return 0;
    }
    return n;
}

// Only what names a device wherever the program runs is opened as given: a relative name would
// open a file of the working folder.
bool openableAsGiven(const QByteArray& name) {
    if (name.startsWith("tcp://") || name.startsWith("rfc2217://")) return true;
#ifdef _WIN32
    return comNumber(name) > 0 || QDir::isAbsolutePath(QString::fromLocal8Bit(name));
#else
    return name.startsWith('/');
#endif
}

} // namespace

ComPort::ComPort() = default;

ComPort::~ComPort() {
    closePort();
}

void ComPort::setPortDevice(int n, const QByteArray& path) {
    std::lock_guard lock(mappingMutex());
    if (path.isEmpty())
        portDevices().erase(n);
    else
        portDevices()[n] = path;
}

QByteArray ComPort::deviceForName(const QByteArray& name) {
    const int n = comNumber(name);
    if (n <= 0) return openableAsGiven(name) ? name : QByteArray();
    {
        std::lock_guard lock(mappingMutex());
        const auto it = portDevices().find(n);
        if (it != portDevices().end()) return openableAsGiven(it->second) ? it->second : QByteArray();
    }
    // Without a device line, only the four ports of the list have a device.
    if (n > kDefaultPorts) return {};
#ifdef _WIN32
    return name;
#else
    return "/dev/ttyS" + QByteArray::number(n - 1);
#endif
}

bool ComPort::isOpen() const {
    return handle != noPort();
}

int ComPort::openPort(const char* name, int rate, bool dtrOn, int readConst) {
    if (isOpen()) closePort();
    readConstant = readConst < 0 ? 0 : readConst;
    if (!name || !sysOpen(deviceForName(QByteArray(name)))) {
        handle = noPort();
        return -1;
    }
    // A port whose time-outs cannot be set would block or return at random: not worth keeping open.
    if (!sysSetTimeouts()) {
        closePort();
        return -1;
    }
    sysSetLine(rate, dtrOn);
    return 1;
}

int ComPort::closePort() {
    if (isOpen()) {
        sysPurge(PurgeRxAbort);
        sysClose();
        handle = noPort();
    }
    return 1;
}

void ComPort::purge() {
    if (isOpen()) sysPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
    failedReads = 0;
}

unsigned char ComPort::readByte() {
    unsigned char b = 0;
    if (!isOpen() || !sysReadOne(&b)) ++failedReads;
    return b;
}

int ComPort::writeByte(unsigned char b) {
    if (!isOpen()) return 0;
    return sysWrite(&b, 1);
}

int ComPort::writeBytes(const unsigned char* buffer, quint8 length) {
    if (!isOpen() || !buffer) return 0;
    int count = length;
    if (count == 0) count = static_cast<quint8>(std::strlen(reinterpret_cast<const char*>(buffer)));
    int written = 0;
    while (written < count) {
        // A device that takes nothing within the write time-out ends the frame; the caller then
        // sees a missing reply.
        const int n = sysWrite(buffer + written, count - written);
        if (n <= 0) break;
        written += n;
    }
    return written;
}
