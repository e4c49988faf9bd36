#include "link/uucplock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace borv::uucp {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

} // namespace

std::int64_t pidInLock(const std::string& content, std::int64_t pidMax) {
    const auto valid = [pidMax](long long pid) { return pid > 0 && pid <= pidMax; };
    // A PID in four bytes has a zero byte (none reaches 2^24); a text never has one. Read as text,
    // the four bytes of 12345 would name 90.
    if (content.find('\0') == std::string::npos) {
        const std::string text = trimmed(content);
        if (!text.empty() && text.size() < 24) {
            char* end = nullptr;
            errno = 0;
            const long long pid = std::strtoll(text.c_str(), &end, 10);
            if (end == text.c_str() + text.size()) return errno == 0 && valid(pid) ? pid : kStalePid;
        }
    }
    // Four blanks or digits are the start of a text lock being written, not a number.
    const bool textSoFar = content.find_first_not_of(" \t\n\r\f\v+-0123456789") == std::string::npos;
    if (content.size() == 4 && !textSoFar) {
        std::int32_t binary = 0;
        std::memcpy(&binary, content.data(), 4);
        return valid(binary) ? binary : kStalePid;
    }
    return kNoPid;
}

} // namespace borv::uucp
