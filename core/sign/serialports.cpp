/*
 * Lists the serial ports and pairs each with its stable link through the canonical path of the
 * device: stableSerialNames() maps canonical paths to links, and listSerialPorts() looks each port
 * up in that map.
 */
#include "core/sign/serialports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace borv {

namespace {
struct SerialPortTexts {
    Q_DECLARE_TR_FUNCTIONS(SerialPorts)
};
} // namespace

QHash<QString, QString> stableSerialNames(const QString& folder) {
    QHash<QString, QString> names;
    const QDir dir(folder);
    // QDir::System is needed for links that lead to device files, which QDir::Files alone leaves
    // out. A broken link has an empty canonical path and is skipped.
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty() && !names.contains(target)) names.insert(target, link.absoluteFilePath());
    }
    return names;
}

QList<SerialPortEntry> listSerialPorts(const QString& stableFolder) {
    const QHash<QString, QString> stable = stableSerialNames(stableFolder);
    QList<SerialPortEntry> entries;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.systemPath = port.systemLocation();
        entry.stableName = stable.value(QFileInfo(entry.systemPath).canonicalFilePath());
        entry.description = port.description();
        // A maker already named in the description is not repeated: maker "M" turns "UART" into
        // "UART, M" but leaves "M UART" alone.
        if (!port.manufacturer().isEmpty() && !entry.description.contains(port.manufacturer()))
            entry.description +=
                (entry.description.isEmpty() ? QString() : QStringLiteral(", ")) + port.manufacturer();
        if (!port.serialNumber().isEmpty())
            entry.description += SerialPortTexts::tr(" (n° %1)").arg(port.serialNumber());
        entries << entry;
    }
    std::sort(entries.begin(), entries.end(),
              [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.systemPath < b.systemPath; });
    return entries;
}

} // namespace borv
