#include "core/sign/settingsfile.h"

#include "core/playlist/filelayer.h"
#include "core/sign/comportqt.h"
#include "link/comport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace borv {

namespace {

// The texts of this file, under one translation context.
struct LinkSettingsTexts {
    Q_DECLARE_TR_FUNCTIONS(LinkSettings)
};

void setProblem(QString* problem, const QString& text) {
    if (problem) *problem = text;
}

QString notRegular(const QString& path) {
    return LinkSettingsTexts::tr("%1 n'est pas un fichier ordinaire").arg(QDir::toNativeSeparators(path));
}

// Why the name is not a regular file or a link to one; empty when it is, or when nothing is there.
QString refusal(const QFileInfo& info) {
    if (info.isSymLink() && !info.exists())
        return LinkSettingsTexts::tr("%1 est un lien vers un fichier absent")
            .arg(QDir::toNativeSeparators(info.filePath()));
    if (info.exists() && !info.isFile()) return notRegular(info.filePath());
    return {};
}

// The C library's white space, as both fscanf and strtol skip it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A number as scanf's %d (base 10) or %i (base 0) reads it, from `pos` on: leading white space,
// sign, digits. It lands in `out` only when it fits in [low, high]; a number that overflows is
// refused, not wrapped. Returns where reading goes on: after the number, or at `pos` when there
// was none.
qsizetype readNumber(const QByteArray& content, qsizetype pos, int base, long long low, long long high,
                     std::optional<int>& out) {
    const char* start = content.constData() + pos; // the array ends with a zero byte
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, base);
    if (end == start) return pos;
    if (errno != ERANGE && value >= low && value <= high) out = int(value);
    return pos + (end - start);
}

// A device name that the file holds whole and gives back the same.
bool storableDevice(const QByteArray& device) {
    return !device.isEmpty() && device.size() <= kMaxDeviceName && !device.contains('\n') &&
           !device.contains('\0') && device == device.trimmed();
}

// n for the key "COMn" of a device line, else 0.
int devicePort(QByteArrayView key) {
    if (key.size() != 4 || !key.startsWith("COM")) return 0;
    const int n = key[3] - '0';
    return n >= 1 && n <= kMappedPorts ? n : 0;
}

} // namespace

LinkSettings parseSettings(const QByteArray& content) {
    LinkSettings settings;
    const qsizetype size = content.size();
    const auto endOfLine = [&](qsizetype from) {
        const qsizetype nl = content.indexOf('\n', from);
        return nl < 0 ? size : nl;
    };
    qsizetype pos = 0;
    for (;;) {
        while (pos < size && isSpace(content[pos]))
            ++pos;
        if (pos >= size) break;
        qsizetype keyEnd = pos;
        while (keyEnd < size && content[keyEnd] != '=' && !isSpace(content[keyEnd]))
            ++keyEnd;
        if (keyEnd >= size || content[keyEnd] != '=') {
            pos = endOfLine(pos);
            continue;
        }
        const QByteArrayView key(content.constData() + pos, keyEnd - pos);
        pos = keyEnd + 1;
        if (key == "COMPort") {
            pos = readNumber(content, pos, 10, INT_MIN, INT_MAX, settings.comPort);
        } else if (key == "BaudRate") {
            pos = readNumber(content, pos, 0, 0, kBaudRateEntries - 1, settings.baudRate);
        } else if (key == "EEprom") {
            pos = readNumber(content, pos, 0, 0, kEepromTypes - 1, settings.eepromType);
        } else if (key == "Verify") {
            std::optional<int> verify;
            pos = readNumber(content, pos, 0, 0, 1, verify);
            if (verify) settings.verify = *verify == 1;
        } else {
            // Device names run to the end of their line.
            const qsizetype eol = endOfLine(pos);
            const QByteArray value = content.mid(pos, eol - pos).trimmed();
            pos = eol;
            if (!storableDevice(value)) continue;
            if (key == "Port")
                settings.portPath = value;
            else if (const int n = devicePort(key))
                settings.devices[n - 1] = value;
        }
    }
    return settings;
}

LinkSettings settingsWithDefaults(LinkSettings settings) {
    settings.comPort = settings.comPort.value_or(kDefaultComPort);
    settings.baudRate = settings.baudRate.value_or(kDefaultBaudIndex);
    settings.eepromType = settings.eepromType.value_or(kDefaultEepromType);
    return settings;
}

QByteArray formatSettings(const LinkSettings& given) {
    const LinkSettings settings = settingsWithDefaults(given);
    QByteArray out;
    out += "COMPort=" + QByteArray::number(*settings.comPort) + '\n';
    out += "BaudRate=" + QByteArray::number(*settings.baudRate) + '\n';
    out += "EEprom=" + QByteArray::number(*settings.eepromType) + '\n';
    if (settings.verify) out += QByteArray("Verify=") + (*settings.verify ? '1' : '0') + '\n';
    // A name that would not read back the same is not written at all.
    if (storableDevice(settings.portPath)) out += "Port=" + settings.portPath + '\n';
    for (int i = 0; i < kMappedPorts; ++i)
        if (storableDevice(settings.devices[i]))
            out += "COM" + QByteArray::number(i + 1) + '=' + settings.devices[i] + '\n';
    return out;
}

QString settingsFilePath() {
    const QFileInfo here(QString::fromLatin1(kSettingsFileName));
    // Whatever holds the name here is the settings file, even when it cannot be one: it is then
    // refused, not bypassed.
    if (here.exists() || here.isSymLink()) return here.absoluteFilePath();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) return here.absoluteFilePath();
    return config + QStringLiteral("/borvqt/") + QString::fromLatin1(kSettingsFileName);
}

std::optional<LinkSettings> readSettingsFile(const QString& path, QString* problem) {
    setProblem(problem, {});
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    if (const QString why = refusal(info); !why.isEmpty()) {
        setProblem(problem, why);
        return std::nullopt;
    }
    // One byte over the limit tells a file cut by it.
    const BytesResult read = readFileHead(path, kMaxSettingsFileSize + 1);
    if (!read.ok()) {
        setProblem(problem, read.error);
        return std::nullopt;
    }
    QByteArray content = read.bytes;
    // A line cut by the limit is not read at all.
    if (content.size() > kMaxSettingsFileSize)
        content.truncate(content.lastIndexOf('\n', kMaxSettingsFileSize - 1) + 1);
    return parseSettings(content);
}

bool writeSettingsFile(const QString& path, const LinkSettings& settings, QString* problem) {
    setProblem(problem, {});
    const QFileInfo info(path);
    if (const QString why = refusal(info); !why.isEmpty()) {
        setProblem(problem, why);
        return false;
    }
    if (!info.exists() && !QDir().mkpath(info.absolutePath())) {
        setProblem(problem, LinkSettingsTexts::tr("dossier %1 impossible à créer")
                                .arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    // Whole or not at all: a full disk leaves the old settings as they were.
    const QString error = writeFileAtomically(path, formatSettings(settings));
    setProblem(problem, error);
    return error.isEmpty();
}

QByteArray settingsPortName(const LinkSettings& settings) {
    if (!settings.portPath.isEmpty()) return settings.portPath;
    return "COM" + QByteArray::number(settings.comPort.value_or(kDefaultComPort));
}

void applyPortDevices(const LinkSettings& settings) {
    for (int n = 1; n <= kMappedPorts; ++n)
        borv::setPortDevice(n, settings.devices[n - 1]);
}

} // namespace borv
