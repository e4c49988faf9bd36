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
#include <QStringList>
#include <utility>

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

namespace {

// The settings' keys; each of the others is a line the program does not understand.
enum class Key { ComPort, BaudRate, Eeprom, Verify, Port, Device1, Device2, Device3, Device4 };

// A key and its value where the file holds them: bytes [begin, end).
struct Entry {
    Key key;
    qsizetype begin;
    qsizetype end;
};

// A line whose value was not taken, and why; told to the user instead of dropped in silence.
struct Refusal {
    int line; // from 1
    QString why;
};

struct Parsed {
    LinkSettings settings;
    QList<Entry> entries;
    QList<Refusal> refused;
};

int lineAt(const QByteArray& content, qsizetype pos) {
    return int(QByteArrayView(content.constData(), pos).count('\n')) + 1;
}

Parsed parse(const QByteArray& content) {
    Parsed parsed;
    LinkSettings& settings = parsed.settings;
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
        const qsizetype begin = pos;
        qsizetype keyEnd = pos;
        while (keyEnd < size && content[keyEnd] != '=' && !isSpace(content[keyEnd]))
            ++keyEnd;
        if (keyEnd >= size || content[keyEnd] != '=') {
            pos = endOfLine(pos);
            continue;
        }
        const QByteArrayView key(content.constData() + pos, keyEnd - pos);
        pos = keyEnd + 1;
        std::optional<Key> known;
        if (key == "COMPort") {
            known = Key::ComPort;
            pos = readNumber(content, pos, 10, INT_MIN, INT_MAX, settings.comPort);
        } else if (key == "BaudRate") {
            known = Key::BaudRate;
            pos = readNumber(content, pos, 0, 0, kBaudRateEntries - 1, settings.baudRate);
        } else if (key == "EEprom") {
            known = Key::Eeprom;
            pos = readNumber(content, pos, 0, 0, kEepromTypes - 1, settings.eepromType);
        } else if (key == "Verify") {
            known = Key::Verify;
            std::optional<int> verify;
            pos = readNumber(content, pos, 0, 0, 1, verify);
            if (verify) settings.verify = *verify == 1;
        } else {
            // Device names run to the end of their line.
            const qsizetype eol = endOfLine(pos);
            const QByteArray value = content.mid(pos, eol - pos).trimmed();
            pos = eol;
            const int n = devicePort(key);
            if (key == "Port")
                known = Key::Port;
            else if (n)
                known = Key(int(Key::Device1) + n - 1);
            if (!known) continue;
            if (storableDevice(value)) {
                (key == "Port" ? settings.portPath : settings.devices[n - 1]) = value;
            } else if (!value.isEmpty()) {
                // An empty name is the default device; any other that cannot be one is said.
                parsed.refused.append({lineAt(content, begin),
                                       value.contains('\0')
                                           ? LinkSettingsTexts::tr("octet nul dans le nom du périphérique")
                                           : LinkSettingsTexts::tr("nom de périphérique trop long")});
            }
        }
        parsed.entries.append({*known, begin, pos});
    }
    return parsed;
}

// The line a setting is written as, empty when it is not set.
QByteArray settingLine(const LinkSettings& settings, Key key) {
    switch (key) {
    case Key::ComPort:
        return "COMPort=" + QByteArray::number(*settings.comPort) + '\n';
    case Key::BaudRate:
        return "BaudRate=" + QByteArray::number(*settings.baudRate) + '\n';
    case Key::Eeprom:
        return "EEprom=" + QByteArray::number(*settings.eepromType) + '\n';
    case Key::Verify:
        return settings.verify ? QByteArray("Verify=") + (*settings.verify ? '1' : '0') + '\n' : QByteArray();
    case Key::Port:
        // A name that would not read back the same is not written at all.
        return storableDevice(settings.portPath) ? "Port=" + settings.portPath + '\n' : QByteArray();
    default: {
        const int i = int(key) - int(Key::Device1);
        return storableDevice(settings.devices[i])
                   ? "COM" + QByteArray::number(i + 1) + '=' + settings.devices[i] + '\n'
                   : QByteArray();
    }
    }
}

} // namespace

LinkSettings parseSettings(const QByteArray& content) {
    return parse(content).settings;
}

LinkSettings settingsWithDefaults(LinkSettings settings) {
    settings.comPort = settings.comPort.value_or(kDefaultComPort);
    settings.baudRate = settings.baudRate.value_or(kDefaultBaudIndex);
    settings.eepromType = settings.eepromType.value_or(kDefaultEepromType);
    return settings;
}

QByteArray formatSettings(const LinkSettings& given, const QByteArray& previous) {
    const LinkSettings settings = settingsWithDefaults(given);
    // Older programs read the three settings as the file's first three lines.
    QByteArray out = settingLine(settings, Key::ComPort) + settingLine(settings, Key::BaudRate) +
                     settingLine(settings, Key::Eeprom);
    std::array<bool, int(Key::Device4) + 1> written{};
    written[int(Key::ComPort)] = written[int(Key::BaudRate)] = written[int(Key::Eeprom)] = true;
    const auto write = [&](Key key) {
        if (!std::exchange(written[int(key)], true)) out += settingLine(settings, key);
    };

    // The previous lines in their order: each that holds a setting gives way to that setting's
    // line (or to nothing), every other stays as it was.
    const Parsed old = parse(previous);
    const QList<Entry>& entries = old.entries;
    qsizetype live = 0; // the first entry that does not end before the line
    qsizetype next = 0; // the first entry whose setting has not had its place
    for (qsizetype start = 0; start < previous.size();) {
        qsizetype end = previous.indexOf('\n', start);
        end = end < 0 ? previous.size() : end + 1;
        while (live < entries.size() && entries[live].end <= start)
            ++live;
        // An entry that runs on into the next lines (a number after blank lines) holds them too.
        const bool holdsSetting = live < entries.size() && entries[live].begin < end;
        for (; next < entries.size() && entries[next].begin < end; ++next)
            write(entries[next].key);
        const QByteArray line = previous.mid(start, end - start);
        if (!holdsSetting && !line.trimmed().isEmpty()) out += line.endsWith('\n') ? line : line + '\n';
        start = end;
    }
    for (int k = 0; k <= int(Key::Device4); ++k)
        write(Key(k));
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

namespace {

QString cutByTheLimit(const QString& path) {
    return LinkSettingsTexts::tr("%1 dépasse %2 octets : lu en partie seulement, il n'est pas réécrit")
        .arg(QDir::toNativeSeparators(path))
        .arg(kMaxSettingsFileSize);
}

// The file's bytes, of which only those within the limit count; "whole" false when it holds more.
struct FileText {
    QByteArray bytes;
    bool whole = true;
};

std::optional<FileText> readText(const QString& path, QString* problem) {
    // One byte over the limit tells a file cut by it.
    const BytesResult read = readFileHead(path, kMaxSettingsFileSize + 1);
    if (!read.ok()) {
        setProblem(problem, read.error);
        return std::nullopt;
    }
    FileText text{read.bytes};
    if (text.bytes.size() > kMaxSettingsFileSize) {
        // A line cut by the limit is not read at all.
        text.bytes.truncate(text.bytes.lastIndexOf('\n', kMaxSettingsFileSize - 1) + 1);
        text.whole = false;
    }
    return text;
}

} // namespace

std::optional<LinkSettings> readSettingsFile(const QString& path, QString* problem) {
    setProblem(problem, {});
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    if (const QString why = refusal(info); !why.isEmpty()) {
        setProblem(problem, why);
        return std::nullopt;
    }
    const std::optional<FileText> text = readText(path, problem);
    if (!text) return std::nullopt;
    const Parsed parsed = parse(text->bytes);
    QStringList notes;
    if (!text->whole) notes << cutByTheLimit(path);
    for (const Refusal& r : parsed.refused)
        notes << LinkSettingsTexts::tr("%1, ligne %2 refusée : %3")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(r.line)
                     .arg(r.why);
    setProblem(problem, notes.join(QStringLiteral(" ; ")));
    return parsed.settings;
}

bool writeSettingsFile(const QString& path, const LinkSettings& settings, QString* problem) {
    setProblem(problem, {});
    const QFileInfo info(path);
    if (const QString why = refusal(info); !why.isEmpty()) {
        setProblem(problem, why);
        return false;
    }
    QByteArray previous;
    if (info.exists()) {
        // The lines the program does not understand are kept: a file that cannot be read whole
        // would lose the others.
        const std::optional<FileText> text = readText(path, problem);
        if (!text) return false;
        if (!text->whole) {
            setProblem(problem, cutByTheLimit(path));
            return false;
        }
        previous = text->bytes;
    } else if (!QDir().mkpath(info.absolutePath())) {
        setProblem(problem, LinkSettingsTexts::tr("dossier %1 impossible à créer")
                                .arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }
    // Whole or not at all: a full disk leaves the old settings as they were.
    const QString error = writeFileAtomically(path, formatSettings(settings, previous));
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
