#include "link/settingsfile.h"

#include <cstdio>
#include <QList>

namespace {

// The C library reads the numbers so that they mean what they always meant: "%d" decimal,
// "%i" also 0x.. hexadecimal and 0.. octal.
std::optional<int> scanLine(const QByteArray& line, const char* format) {
    int value = 0;
    if (std::sscanf(line.constData(), format, &value) == 1) return value;
    return std::nullopt;
}

} // namespace

LinkSettings parseSettings(const QByteArray& content) {
    LinkSettings settings;
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& line : lines) {
        // A zero byte would end the C library's reading early anyway; make it explicit.
        const qsizetype zero = line.indexOf('\0');
        if (zero >= 0) line.truncate(zero);
        if (line.endsWith('\r')) line.chop(1);
    }
    if (lines.size() > 0) settings.comPort = scanLine(lines[0], "COMPort=%d");
    if (lines.size() > 1) settings.baudRate = scanLine(lines[1], "BaudRate=%i");
    if (lines.size() > 2) settings.eepromType = scanLine(lines[2], "EEprom=%i");
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.size() < 6 || !line.startsWith("COM") || line[4] != '=') continue;
        const int port = line[3] - '0';
        const QByteArray device = line.mid(5).trimmed();
        if (port >= 1 && port <= kMappedPorts && !device.isEmpty()) settings.devices[port - 1] = device;
    }
    return settings;
}

QByteArray formatSettings(int comPort, int baudIndex, int eepromIndex,
                          const std::array<QByteArray, kMappedPorts>& devices) {
    QByteArray out;
    out += "COMPort=" + QByteArray::number(comPort) + '\n';
    out += "BaudRate=" + QByteArray::number(baudIndex) + '\n';
    out += "EEprom=" + QByteArray::number(eepromIndex) + '\n';
    for (int i = 0; i < kMappedPorts; ++i)
        if (!devices[i].isEmpty()) out += "COM" + QByteArray::number(i + 1) + '=' + devices[i] + '\n';
    return out;
}
