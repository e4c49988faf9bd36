// The settings file is whatever the working folder holds. Any content must parse, and what the
// editor writes back from it must read as the same settings, or a start would change them.

#include "link/settingsfile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// What the editor holds when a line gave no number: port 1, 115200 (index 4), 24C64.
constexpr int kDefaultPort = 1;
constexpr int kDefaultBaudIndex = 4;
constexpr int kDefaultEeprom = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const LinkSettings first = parseSettings(content);

    const int port = first.comPort.value_or(kDefaultPort);
    const int baud = first.baudRate.value_or(kDefaultBaudIndex);
    const int eeprom = first.eepromType.value_or(kDefaultEeprom);
    for (const QByteArray& device : first.devices)
        if (device.contains('\n') || device.contains('\0') || device != device.trimmed()) std::abort();

    const QByteArray written = formatSettings(port, baud, eeprom, first.devices);
    const LinkSettings again = parseSettings(written);
    if (again.comPort != port || again.baudRate != baud || again.eepromType != eeprom) std::abort();
    if (again.devices != first.devices) std::abort();
    if (formatSettings(port, baud, eeprom, again.devices) != written) std::abort();
    return 0;
}
