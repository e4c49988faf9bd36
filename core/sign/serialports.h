#pragma once
// The serial ports of the machine (USB adapters and real UARTs), as the toolkit lists them, with the
// stable name udev gives each adapter under /dev/serial/by-id. Listing only: the ports are opened
// and driven by ComPort.

#include <QHash>
#include <QList>
#include <QString>

namespace borv {

inline constexpr char kStableSerialFolder[] = "/dev/serial/by-id";

struct SerialPortEntry {
    QString systemPath;  // /dev/ttyUSB0
    QString stableName;  // /dev/serial/by-id/usb-…, empty when there is none
    QString description; // the adapter's description, maker and serial number; may be empty

    // The name to open and to keep: the stable one when there is one.
    QString device() const { return stableName.isEmpty() ? systemPath : stableName; }
};

// For each device that a link of the folder leads to, that link: canonical device path -> link
// path. The first link in name order wins.
QHash<QString, QString> stableSerialNames(const QString& folder = QString::fromLatin1(kStableSerialFolder));

// The machine's serial ports in the order of their system paths.
QList<SerialPortEntry>
listSerialPorts(const QString& stableFolder = QString::fromLatin1(kStableSerialFolder));

} // namespace borv
