// Replies come from whatever answers on the serial line. Every reading must stay inside the reply it
// is given, so each reply is copied into a buffer exactly as long as the length handed over: a read
// past it is a heap overflow that AddressSanitizer reports.
//
// Input: byte 0 the expected check byte (or the W data sum), byte 1 the W data length as a signed
// byte, then the reply characters.

#include "link/signlink.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

struct Shape {
    int length;
    int checkPos; // 0-based, as the commands call it
};

// C, c and v, h, M, V, F, T; R and W have calls of their own.
constexpr Shape kShapes[] = {{7, 0}, {11, 6}, {19, 16}, {7, 0}, {20, 17}, {11, 8}, {7, 0}};
constexpr int kReadReply = 71;
constexpr int kReadCheck = 66;
constexpr int kWriteReply = 9;
constexpr int kBlockBytes = 32;

// The first `length` reply characters, zeros after them when the input is shorter.
std::unique_ptr<unsigned char[]> exactCopy(const std::uint8_t* reply, std::size_t size, int length) {
    auto buffer = std::make_unique<unsigned char[]>(std::size_t(length));
    const std::size_t n = std::min<std::size_t>(size, std::size_t(length));
    if (n > 0) std::memcpy(buffer.get(), reply, n);
    return buffer;
}

void readBlock(const unsigned char* reply, int received) {
    auto out = std::make_unique<unsigned char[]>(kBlockBytes);
    const int count = signreply::decodeBlock(reply, received, out.get());
    if (count < 0 || count > kBlockBytes) std::abort();
    // Each complete pair of hexadecimal digits after the two free characters gives one byte, up to
    // the first pair that is not one.
    int pairs = 0;
    while (pairs < std::clamp((received - 2) / 2, 0, kBlockBytes) &&
           signreply::digitValue(reply[2 + 2 * pairs]) >= 0 &&
           signreply::digitValue(reply[3 + 2 * pairs]) >= 0)
        ++pairs;
    if (count != pairs) std::abort();
    for (int i = 0; i < count; ++i) {
        const int value =
            signreply::digitValue(reply[2 + 2 * i]) * 16 + signreply::digitValue(reply[3 + 2 * i]);
        if (out[i] != static_cast<unsigned char>(value)) std::abort();
    }
}

void readings(const unsigned char* reply, int length) {
    const auto temperature = signreply::temperatureValue(reply, length);
    const auto version = signreply::versionValue(reply, length);
    if (length < 6 && (temperature || version)) std::abort();
    // Four hexadecimal digits at most.
    if (temperature && (*temperature < 0 || *temperature > 0xFFFF)) std::abort();
}

void checkAt(const unsigned char* reply, int length, int pos, std::uint8_t expected) {
    const bool ok = signreply::checkReply(reply, length, pos, expected);
    if (ok && (pos < 0 || pos >= length)) std::abort();
}

// The first positions and the edges; every position of a long reply would cost its square in time.
void checkPositions(const unsigned char* reply, int length, std::uint8_t expected) {
    for (int pos = -1; pos <= std::min(length, 80); ++pos)
        checkAt(reply, length, pos, expected);
    for (int pos = length - 1; pos <= length + 1; ++pos)
        checkAt(reply, length, pos, expected);
    checkAt(reply, length, std::numeric_limits<int>::min(), expected);
    checkAt(reply, length, std::numeric_limits<int>::max(), expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t expected = data[0];
    const int dataLength = static_cast<signed char>(data[1]);
    const std::uint8_t* reply = data + 2;
    const std::size_t replySize = size - 2;

    for (std::size_t i = 0; i < replySize; ++i) {
        const int d = signreply::digitValue(reply[i]);
        if (reply[i] >= '0' && reply[i] <= '9' && d != reply[i] - '0') std::abort();
        if (reply[i] >= 'A' && reply[i] <= 'F' && d != reply[i] - 'A' + 10) std::abort();
        if (reply[i] >= 'a' && reply[i] <= 'f' && d != reply[i] - 'a' + 10) std::abort();
        if (!std::isxdigit(reply[i]) && d != -1) std::abort();
    }

    // The lengths and check positions of the commands.
    const auto w = exactCopy(reply, replySize, kWriteReply);
    signreply::checkWriteReply(w.get(), kWriteReply, expected, kBlockBytes);
    signreply::checkWriteReply(w.get(), kWriteReply, expected, dataLength);
    // Lengths no caller passes, up to the extremes of int, and no buffer at all.
    for (const int n : {INT_MAX, INT_MIN, 1 << 30, -(1 << 30) - 1})
        if (signreply::checkWriteReply(w.get(), kWriteReply, expected, n)) std::abort();
    if (signreply::checkReply(nullptr, kWriteReply, 3, expected) ||
        signreply::temperatureValue(nullptr, 11) || signreply::versionValue(nullptr, 11))
        std::abort();
    // The sign's count is a signed byte: twice the length must fit in it, or the block never confirms.
    for (const int n : {dataLength, 64, 100, 127, 128, 255, -65, -128, -1000})
        if ((n > 63 || n < -64) && signreply::checkWriteReply(w.get(), kWriteReply, expected, n))
            std::abort();

    const auto r = exactCopy(reply, replySize, kReadReply);
    signreply::checkReply(r.get(), kReadReply, kReadCheck, expected);
    readBlock(r.get(), kReadReply);
    for (int received = 0; received <= kReadReply; ++received)
        readBlock(exactCopy(reply, replySize, received).get(), received);

    for (const Shape& shape : kShapes) {
        const auto buffer = exactCopy(reply, replySize, shape.length);
        signreply::checkReply(buffer.get(), shape.length, shape.checkPos, expected);
        readings(buffer.get(), shape.length);
    }

    // And the reply as long as it came.
    const int length = int(std::min<std::size_t>(replySize, 1 << 16));
    const auto whole = exactCopy(reply, replySize, length);
    signreply::scanHex(whole.get(), length);
    signreply::scanHex(nullptr, length);
    checkPositions(whole.get(), length, expected);
    signreply::checkWriteReply(whole.get(), length, expected, dataLength);
    readBlock(whole.get(), length);
    readings(whole.get(), length);
    for (int n = 0; n <= std::min(length, 12); ++n)
        readings(exactCopy(reply, replySize, n).get(), n);
    return 0;
}
