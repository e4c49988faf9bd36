// The settings file is whatever the working folder holds. Any content must parse to values in
// range and names that the file can hold, and what the editor writes back from it must read as
// the same settings, or a start would change them.

#include "core/sign/settingsfile.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool storable(const QByteArray& name) {
    return name.size() <= borv::kMaxDeviceName && !name.contains('\n') && !name.contains('\0') &&
           name == name.trimmed();
}

bool within(const std::optional<int>& value, int count) {
    return !value || (*value >= 0 && *value < count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const borv::LinkSettings first = borv::parseSettings(content);

    if (!within(first.baudRate, borv::kBaudRateEntries) || !within(first.eepromType, borv::kEepromTypes))
        std::abort();
    if (!storable(first.portPath)) std::abort();
    for (const QByteArray& device : first.devices)
        if (!storable(device)) std::abort();

    const QByteArray written = formatSettings(first);
    const borv::LinkSettings again = borv::parseSettings(written);
    if (again != settingsWithDefaults(first)) std::abort();
    if (formatSettings(again) != written) std::abort();

    // Rewritten over the input: the user's lines stay, the settings read back, and a second
    // rewrite changes nothing.
    const QByteArray kept = formatSettings(first, content);
    const qsizetype three = written.indexOf('\n', written.indexOf("EEprom=")) + 1;
    if (kept.left(three) != written.left(three)) std::abort();
    if (borv::parseSettings(kept) != settingsWithDefaults(first)) std::abort();
    if (formatSettings(first, kept) != kept) std::abort();
    return 0;
}
