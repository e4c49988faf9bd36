#include "link/comport.h"

#include <cstring>
#include <map>
#include <mutex>
#ifdef _WIN32
#include <QDir>
#endif
#include <QCoreApplication>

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
QList<QByteArray>& lockFolders() {
    static QList<QByteArray> folders;
    return folders;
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
    return handle != noPort() || line != nullptr;
}

void ComPort::resetOpenError() {
    error = OpenError::None;
    holder = 0;
    holderProgram.clear();
    serialGroup.clear();
    systemReason.clear();
}

int ComPort::openPort(const char* name, int rate, bool dtrOn, int readConst) {
    if (isOpen()) closePort();
    resetOpenError();
    hungUp = lost = replyDue = false;
    readConstant = readConst < 0 ? 0 : readConst;
    bitRate = rate;
    openedName = name ? QByteArray(name) : QByteArray();
    openedDtr = dtrOn;
    device = openedName.isEmpty() ? QByteArray() : deviceForName(openedName);
    if (device.isEmpty() || !sysOpen(device)) {
        handle = noPort();
        if (error == OpenError::None) error = device.isEmpty() ? OpenError::NotFound : OpenError::Failed;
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
            sysPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
    }
    failedReads = 0;
    replyDue = false;
}

void ComPort::startReply(int bytes) {
    // 10 bits a byte on an 8N1 line; a rate the port does not know counts as the slowest in use.
    const qint64 perSecond = (bitRate > 0 ? bitRate : 9600) / 10;
    const auto wire = std::chrono::microseconds(qint64(qMax(bytes, 0)) * 1000000 / perSecond);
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

int ComPort::writeBytes(const unsigned char* buffer, quint8 length) {
    if (!isOpen() || hungUp || !buffer) return 0;
    int count = length;
    if (count == 0) count = static_cast<quint8>(std::strlen(reinterpret_cast<const char*>(buffer)));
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
        const QByteArray name = openedName;
        if (name.isEmpty()) return false;
        closePort();
        if (openPort(name.constData(), bitRate, openedDtr, readConstant) != 1) {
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

void ComPort::setLockDirectories(const QList<QByteArray>& folders) {
    std::lock_guard lock(mappingMutex());
    lockFolders() = folders;
}

QList<QByteArray> ComPort::lockDirectories() {
    std::lock_guard lock(mappingMutex());
    return lockFolders().isEmpty() ? QList<QByteArray>{"/run/lock", "/var/lock"} : lockFolders();
}

QString ComPort::openErrorText() const {
    const auto tr = [](const char* text) { return QCoreApplication::translate("ComPort", text); };
    const QString name = QString::fromLocal8Bit(device);
    if (device.isEmpty() && error != OpenError::None) {
        if (openedName.isEmpty()) return tr("Aucun périphérique n'est indiqué.");
        return tr("Aucun périphérique n'est associé à %1.").arg(QString::fromLocal8Bit(openedName));
    }
    switch (error) {
    case OpenError::None:
        return {};
    case OpenError::NotFound:
        return tr("Le périphérique %1 n'existe pas.").arg(name);
    case OpenError::InUse:
        if (holder == QCoreApplication::applicationPid())
            return tr("Le périphérique %1 est déjà ouvert par ce programme.").arg(name);
        if (holder > 0 && !holderProgram.isEmpty())
            return tr("Le périphérique %1 est utilisé par un autre programme : %2 (PID %3).")
                .arg(name, holderProgram)
                .arg(holder);
        if (holder > 0)
            return tr("Le périphérique %1 est utilisé par un autre programme (PID %2).")
                .arg(name)
                .arg(holder);
        return tr("Le périphérique %1 est utilisé par un autre programme.").arg(name);
    case OpenError::AccessDenied:
        if (!serialGroup.isEmpty())
            return tr("Accès refusé à %1 : ajoutez votre compte au groupe %2, puis reconnectez-vous.")
                .arg(name, serialGroup);
        return tr("Accès refusé à %1.").arg(name);
    case OpenError::NotSerial:
        return tr("%1 n'est pas un port série.").arg(name);
    case OpenError::Failed:
        if (!systemReason.isEmpty())
            return tr("Le périphérique %1 ne s'ouvre pas : %2.").arg(name, systemReason);
        return tr("Le périphérique %1 ne s'ouvre pas.").arg(name);
    }
    return {};
}
