#pragma once
// The link settings file "borvQt.ini": three lines (port number, bit-rate index, EEPROM type), then
// optional lines that readers of the three lines ignore: Verify=0|1 (check the EEPROM after
// writing it), Port=<device> (a port chosen as a device path), COM1=<device> .. COM4=<device> (the
// device each port opens). Any other line is the user's and stays where it is when the file is
// rewritten. The editor and the command-line tool read and write it through here.

#include <array>
#include <optional>
#include <QByteArray>
#include <QString>

namespace borv {

inline constexpr char kSettingsFileName[] = "borvQt.ini";
inline constexpr int kMappedPorts = 4;
inline constexpr int kBaudRateEntries = 5; // the link always runs at the last one, 115200
inline constexpr int kEepromTypes = 3;     // 24C64, 24C128, 24C256
// What a setting holds when its line gave nothing: COM1, 115200, 24C64.
inline constexpr int kDefaultComPort = 1;
inline constexpr int kDefaultBaudIndex = 4;
inline constexpr int kDefaultEepromType = 0;
// A device name longer than the longest path the system takes is no device of ours.
inline constexpr int kMaxDeviceName = 4095;
// A settings file is a few lines; what lies beyond this is not read.
inline constexpr qint64 kMaxSettingsFileSize = 64 * 1024;

struct LinkSettings {
    // Each value is there only when its line held it whole and in range.
    std::optional<int> comPort;
    std::optional<int> baudRate;   // 0 .. kBaudRateEntries - 1
    std::optional<int> eepromType; // 0 .. kEepromTypes - 1
    std::optional<bool> verify;
    QByteArray portPath;                          // empty: the port is COMn
    std::array<QByteArray, kMappedPorts> devices; // empty: the platform's default device

    bool operator==(const LinkSettings&) const = default;
};

// Reads as the C library's "COMPort=%d\n", "BaudRate=%i\n", "EEprom=%i\n" would (white space,
// blank lines included, wherever the format has one; %i also 0x.. and 0..), but in any order, a
// line it does not know skipped, and the other lines wherever they stand.
LinkSettings parseSettings(const QByteArray& content);
// The three lines (a missing value as its default), then the lines of `previous` in their order:
// each line holding a setting gives way to that setting's line when it is set, every other line
// but blank ones stays as it is; the optional lines set that had no place come last.
QByteArray formatSettings(const LinkSettings& settings, const QByteArray& previous = {});
// The settings with the default in each of the three values that is missing, as written.
LinkSettings settingsWithDefaults(LinkSettings settings);

// "borvQt.ini" in the working folder when it holds that name, else in the user's configuration
// folder (~/.config/borvqt/borvQt.ini).
QString settingsFilePath();

// The settings of the file at path. Empty when there is no such file (problem left empty), or when
// the name is not a regular file or a link to one, or the file cannot be read: problem then says
// why, naming the file. When the settings are there, problem says which lines were refused and
// whether the file was longer than the limit (and so read in part only). Never waits for a writer.
std::optional<LinkSettings> readSettingsFile(const QString& path, QString* problem = nullptr);
// Writes the settings to the file at path, through a link to a regular file, making the folder
// when it is missing, and keeping the lines of the file it does not understand. Anything else at
// that name, or a file that cannot be read whole, is left as it is and false returned, with the
// reason in problem; so is a failed write, which leaves the old file whole.
bool writeSettingsFile(const QString& path, const LinkSettings& settings, QString* problem = nullptr);

// The port name the settings open: the Port= device when there is one, else "COMn" with their port
// number.
QByteArray settingsPortName(const LinkSettings& settings);
// Points COM1 .. COM4 at the devices of the settings, the others back at the defaults.
void applyPortDevices(const LinkSettings& settings);

} // namespace borv
