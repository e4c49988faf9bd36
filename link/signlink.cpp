#include "link/signlink.h"

#include "link/comport.h"
#include "link/seams_core.h"

#include <charconv>

namespace borv {

namespace signreply {

namespace {
// The blanks scanf skips in the C locale: space and codes 9 to 13.
bool isBlank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<std::uint32_t> scanHex(const unsigned char* text, int length) {
    if (!text) return std::nullopt;
    int i = 0;
    while (i < length && isBlank(text[i]))
        ++i;
    std::uint32_t value = 0;
    bool any = false;
    for (; i < length; ++i) {
        const int d = hexValue(text[i]);
        if (d < 0) break;
        // Digits beyond eight push the first ones out: "123456789" gives 0x23456789.
        value = (value << 4) | static_cast<std::uint32_t>(d);
        any = true;
    }
    if (!any) return std::nullopt;
    return value;
}

bool checkReply(const unsigned char* reply, int length, int checkPos, std::uint8_t expected) {
    if (!reply || checkPos < 0 || checkPos >= length) return false;
    const auto n = scanHex(reply + checkPos, length - checkPos);
    // Only the low byte counts: "0143" passes when 0x43 is expected.
    return n && static_cast<std::uint8_t>(*n) == expected;
}

bool checkWriteReply(const unsigned char* reply, int length, std::uint8_t dataSum, int dataLength) {
    const auto n = scanHex(reply, length);
    if (!n) return false;
    // The sign's counter is a signed byte: 64 data bytes or more can never be confirmed.
    const auto hexCount = static_cast<signed char>(static_cast<std::uint8_t>(*n >> 8));
    // For 32 data bytes summing to 0x5A the number must be 0x405A: the high byte 0x40 is 64, two
    // digits for each byte.
    return static_cast<std::uint8_t>(*n) == dataSum && std::int64_t(hexCount) == 2 * std::int64_t(dataLength);
}

int digitValue(unsigned char c) {
    return hexValue(c);
}

int decodeBlock(const unsigned char* reply, int received, unsigned char* out) {
    if (!reply || !out) return 0;
    int count = 0;
    for (; count < 32; ++count) {
        // The data digits start at index 2: byte 0 comes from characters 2 and 3, byte 31 from 64
        // and 65, just before the check number at 66.
        const int hi = 2 + 2 * count;
        // A pair whose second digit did not arrive is dropped: 5 received characters give one
        // byte.
        if (hi + 1 >= received) break;
        // A character that is no digit means the reply is not what it seems (shifted by a stray
        // byte, or damaged): its bytes would be made up.
        const int high = hexValue(reply[hi]);
        const int low = hexValue(reply[hi + 1]);
        if (high < 0 || low < 0) break;
        out[count] = static_cast<unsigned char>(high * 16 + low);
    }
    return count;
}

std::optional<int> temperatureValue(const unsigned char* reply, int length) {
    if (!reply || length < 6) return std::nullopt;
    // Reads indexes 2 to 5 only, which is why a length of at least 6 is required above.
    const auto n = scanHex(reply + 2, 4);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<float> versionValue(const unsigned char* reply, int length) {
    if (!reply || length < 6) return std::nullopt;
    // "%f" without the C library, whose decimal point follows the locale.
    const char* p = reinterpret_cast<const char*>(reply) + 2;
    const char* end = p + 4;
    // from_chars skips no blanks and refuses a plus sign, both of which "%f" accepts, so they are
    // passed over by hand.
    while (p < end && isBlank(static_cast<unsigned char>(*p)))
        ++p;
    if (p < end && *p == '+') ++p;
    float value = 0;
    const auto [last, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error != std::errc() || last == p) return std::nullopt;
    return value;
}

} // namespace signreply

namespace {

using namespace protocol;
constexpr unsigned char lineFeed = kLineFeed;
constexpr char hexDigits[] = "0123456789ABCDEF";

// Writes the highest digit first, 0x01A0 as "01A0", and returns the place after the last one so
// that calls can be chained.
unsigned char* putHex4(unsigned char* p, std::uint16_t v) {
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = static_cast<unsigned char>(hexDigits[(v >> shift) & 0xF]);
    return p;
}

// Holds for 0 to 99 only; a larger value would give a character that is no digit. The clock's
// range check keeps its callers within that.
unsigned char* putDec2(unsigned char* p, int v) {
    *p++ = static_cast<unsigned char>('0' + v / 10);
    *p++ = static_cast<unsigned char>('0' + v % 10);
    return p;
}

// The sum modulo 256. Command sums leave out the line feed: "C00" gives 0x43 + 0x30 + 0x30 = 0xA3.
std::uint8_t byteSum(const unsigned char* p, int n) {
    unsigned sum = 0;
    for (int i = 0; i < n; ++i)
        sum += p[i];
    return static_cast<std::uint8_t>(sum);
}

} // namespace

SignLink::SignLink(ComPort* p) : port(p) {
    static constexpr unsigned char start[] = {'d', lineFeed};
    port->writeByte(start[0]);
    port->writeByte(start[1]);
    port->trace(ComPort::TraceKind::Sent, start, 2);
    port->pause(protocol::kStartPauseMs);
}

void SignLink::pause(int ms) const {
    port->pause(ms);
}

void SignLink::recover() {
    if (port->hasHungUp()) port->reopenAfterHangUp();
}

template <typename F> bool SignLink::withTries(int tries, F&& command) {
    bool ok = false;
    // A session being dropped wants no more tries.
    for (int i = 0; i < tries && !port->aborted(); ++i) {
        // A line that dropped during the last try is opened again first: on the dead one, every
        // try left would fail at once without anything going out.
        if (i > 0) recover();
        ok = command();
        if (ok) break;
        port->pause(protocol::kRetryPauseMs);
    }
    return ok;
}

bool SignLink::transact(const unsigned char* frame, int frameLength, bool asBuffer, unsigned char* reply,
                        int replyLength, int* got) {
    if (port->aborted()) {
        if (got) *got = 0;
        return false;
    }
    port->purge();
    if (asBuffer) {
        port->writeBytes(frame, static_cast<std::uint8_t>(frameLength));
    } else {
        for (int i = 0; i < frameLength; ++i)
            port->writeByte(frame[i]);
    }
    port->trace(ComPort::TraceKind::Sent, frame, frameLength);
    port->startReply(replyLength);
    for (int i = 0; i < replyLength; ++i) {
        const unsigned char b = port->readByte();
        if (port->errorCount() != 0) {
            port->trace(ComPort::TraceKind::Received, reply, i, replyLength);
            if (got) *got = i;
            return false;
        }
        reply[i] = b;
    }
    port->trace(ComPort::TraceKind::Received, reply, replyLength, replyLength);
    if (got) *got = replyLength;
    return true;
}

bool SignLink::simpleCommand(const unsigned char* frame, int frameLength, bool asBuffer, const Reply& shape,
                             std::uint8_t expected) {
    unsigned char reply[32];
    const protocol::ReplyLayout& layout = shape.layout;
    if (!transact(frame, frameLength, asBuffer, reply, layout.length)) return false;
    const bool ok = signreply::checkReply(reply, layout.length, layout.checkPos, expected);
    if (layout.pauseMs > 0 && (ok || shape.when == PauseWhen::Always)) port->pause(layout.pauseMs);
    return ok;
}

bool SignLink::writeBlockOnce(std::uint16_t address, const unsigned char* data, int length) {
    // Outside 1..63 the sign could never confirm the block (and the frame would overflow its count).
    if (!data || length < 1 || length > protocol::kMaxWriteBytes) return false;
    unsigned char frame[6 + 2 * protocol::kMaxWriteBytes];
    unsigned char* p = frame;
    *p++ = 'W';
    p = putHex4(p, address);
    for (int i = 0; i < length; ++i) {
        *p++ = static_cast<unsigned char>(hexDigits[data[i] >> 4]);
        *p++ = static_cast<unsigned char>(hexDigits[data[i] & 0xF]);
    }
    *p++ = lineFeed;
    constexpr auto shape = protocol::kWriteReply;
    unsigned char reply[shape.length];
    if (!transact(frame, static_cast<int>(p - frame), true, reply, shape.length)) return false;
    const bool ok = signreply::checkWriteReply(reply + shape.checkPos, shape.length - shape.checkPos,
                                               byteSum(data, length), length);
    port->pause(shape.pauseMs);
    return ok;
}

bool SignLink::writeBlock(std::uint16_t address, const unsigned char* data, int length) {
    recover();
    return writeBlockOnce(address, data, length);
}

bool SignLink::writeBlock(std::uint16_t address, const unsigned char* data, int length, int tries) {
    recover();
    return withTries(tries, [&] { return writeBlockOnce(address, data, length); });
}

bool SignLink::readBlockOnce(std::uint16_t address, unsigned char* buffer) {
    if (!buffer) return false;
    unsigned char frame[6];
    frame[0] = 'R';
    putHex4(frame + 1, address);
    frame[5] = lineFeed;
    constexpr auto shape = protocol::kReadReply;
    unsigned char reply[shape.length];
    int got = 0;
    const bool complete = transact(frame, 6, true, reply, shape.length, &got);
    const int decoded = signreply::decodeBlock(reply, got, buffer);
    if (!complete) return false;
    const bool ok = decoded == protocol::kBlockSize &&
                    signreply::checkReply(reply, shape.length, shape.checkPos, byteSum(frame, 5));
    port->pause(shape.pauseMs);
    return ok;
}

bool SignLink::readBlock(std::uint16_t address, unsigned char* buffer) {
    recover();
    return readBlockOnce(address, buffer);
}

bool SignLink::readBlock(std::uint16_t address, unsigned char* buffer, int tries) {
    recover();
    return withTries(tries, [&] { return readBlockOnce(address, buffer); });
}

bool SignLink::restartScriptOnce() {
    static constexpr unsigned char frame[] = {'C', '0', '0', lineFeed};
    return simpleCommand(frame, 4, false, {protocol::kRestartReply, PauseWhen::OnSuccess}, byteSum(frame, 3));
}

bool SignLink::restartScript() {
    recover();
    return restartScriptOnce();
}

bool SignLink::restartScript(int tries) {
    recover();
    return withTries(tries, [&] { return restartScriptOnce(); });
}

bool SignLink::readTemperature(int& value) {
    recover();
    static constexpr unsigned char frame[] = {'c', lineFeed};
    constexpr auto shape = protocol::kInfoReply;
    unsigned char reply[shape.length];
    if (!transact(frame, 2, true, reply, shape.length)) return false;
    const bool ok = signreply::checkReply(reply, shape.length, shape.checkPos, 'c');
    port->pause(shape.pauseMs);
    if (!ok) return false;
    // A reply that passes its check but carries no number is no reading.
    const auto v = signreply::temperatureValue(reply, shape.length);
    if (v) value = *v;
    return v.has_value();
}

bool SignLink::readVersion(float& value, std::string* text) {
    recover();
    static constexpr unsigned char frame[] = {'v', lineFeed};
    constexpr auto shape = protocol::kInfoReply;
    unsigned char reply[shape.length];
    if (!transact(frame, 2, true, reply, shape.length)) return false;
    const bool ok = signreply::checkReply(reply, shape.length, shape.checkPos, 'v');
    port->pause(shape.pauseMs);
    if (!ok) return false;
    const auto v = signreply::versionValue(reply, shape.length);
    if (v) value = *v;
    if (v && text) text->assign(reinterpret_cast<const char*>(reply) + 2, 4);
    return v.has_value();
}

namespace {
// A date and time the clock frame can carry: two digits of year, so 2000..2099.
bool fitsClockFrame(const borv::LocalTime& t) {
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 2000 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1) return false;
    // 2000 is a leap year through the rule of 400, so February 29 passes for it.
    const bool leap = t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0);
    const int days = monthDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
    return t.day <= days && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second <= 60;
}
} // namespace

bool SignLink::setClockOnce() {
    // The time is read again for each try, so a repeated frame carries the current second and not
    // that of the first try.
    const borv::LocalTime now = borv::localTime();
    // Outside the frame's range the sign would get a frame of the wrong length or a wrong date.
    if (!fitsClockFrame(now)) return false;
    // 'h', six pairs of digits and the line feed. 5 March 2024 at 14:07:09 goes out as
    // "h140709050324".
    unsigned char frame[14];
    unsigned char* p = frame;
    *p++ = 'h';
    p = putDec2(p, now.hour);
    p = putDec2(p, now.minute);
    p = putDec2(p, now.second == 60 ? 59 : now.second); // a leap second is no second the sign knows
    p = putDec2(p, now.day);
    p = putDec2(p, now.month);
    p = putDec2(p, now.year - 2000);
    *p = lineFeed;
    return simpleCommand(frame, 14, true, {protocol::kClockReply, PauseWhen::Always}, byteSum(frame, 13));
}

bool SignLink::setClock() {
    recover();
    return setClockOnce();
}

bool SignLink::setClock(int tries) {
    recover();
    return withTries(tries, [&] { return setClockOnce(); });
}

void SignLink::resetSign() {
    recover();
    port->purge();
    static constexpr unsigned char reset[] = {'Z', lineFeed};
    for (int i = 0; i < 2; ++i) {
        port->writeByte(reset[0]);
        port->writeByte(reset[1]);
        port->trace(ComPort::TraceKind::Sent, reset, 2);
    }
    port->pause(protocol::kResetPauseMs);
    port->purge();
}

bool SignLink::playMessageOnce(const char* text, char mode, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                               std::uint8_t font) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    int textLength = 0;
    while (textLength < maxTextLength && bytes[textLength] != 0)
        ++textLength;
    // A line feed would end the text frame early and hand the rest to the sign as a command.
    for (int i = 0; i < textLength; ++i)
        if (bytes[i] == lineFeed) return false;

    const auto m = static_cast<unsigned char>(mode);
    if ((mode == 'W' || mode == 'P' || mode == 'p') &&
        !withTries(protocol::kTries, [this] { return setClockOnce(); }))
        return false;

    const unsigned char mFrame[] = {'M', m, p1, p2, lineFeed};
    if (!simpleCommand(mFrame, 5, false, {protocol::kModeReply, PauseWhen::OnSuccess}, byteSum(mFrame, 4)))
        return false;
    const unsigned char vFrame[] = {'V', p3, lineFeed};
    if (!simpleCommand(vFrame, 3, false, {protocol::kSpeedReply, PauseWhen::OnSuccess}, byteSum(vFrame, 2)))
        return false;
    const unsigned char fFrame[] = {'F', static_cast<unsigned char>('0' + font), lineFeed};
    if (!simpleCommand(fFrame, 3, false, {protocol::kFontReply, PauseWhen::OnSuccess}, byteSum(fFrame, 2)))
        return false;
    if (mode == 'W') return true;

    unsigned char tFrame[2 + maxTextLength];
    tFrame[0] = 'T';
    for (int i = 0; i < textLength; ++i)
        tFrame[1 + i] = bytes[i];
    tFrame[1 + textLength] = lineFeed;
    return simpleCommand(tFrame, 2 + textLength, false, {protocol::kTextReply, PauseWhen::OnSuccess},
                         byteSum(tFrame, 1 + textLength));
}

bool SignLink::playMessage(const char* text, char mode, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                           std::uint8_t font, int tries) {
    recover();
    return withTries(tries, [&] { return playMessageOnce(text, mode, p1, p2, p3, font); });
}

bool SignLink::playMessage(const char* text, char mode, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                           std::uint8_t font) {
    recover();
    return playMessageOnce(text, mode, p1, p2, p3, font);
}

// Mode 'F' needs no clock frame, so a short text costs four exchanges.
bool SignLink::showText(const char* text) {
    return playMessage(text, 'F', 1, 1, 1, 1);
}

bool SignLink::showText(const char* text, int tries) {
    return playMessage(text, 'F', 1, 1, 1, 1, tries);
}

} // namespace borv
