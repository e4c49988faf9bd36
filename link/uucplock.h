// What a UUCP lock file says about its holder, the format the serial programs of a machine share.
#pragma once

#include <cstdint>
#include <string>

namespace borv::uucp {

constexpr std::int64_t kNoPid = -1;    // the file holds no PID: perhaps being written
constexpr std::int64_t kStalePid = -2; // a number no process can have

// The PID in a lock file's content: ten characters and a newline (HDB UUCP), a bare number, or four
// bytes in the machine's order (old UUCP). kStalePid for a number that is no PID (0, negative,
// beyond pidMax), which no live holder wrote.
std::int64_t pidInLock(const std::string& content, std::int64_t pidMax);

} // namespace borv::uucp
