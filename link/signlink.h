#pragma once
// The sign's command protocol over a ComPort: short frames ending with a line feed, replies of fixed
// length carrying a hexadecimal check number. Every command reports success as a boolean and shows
// nothing; the callers choose the tries and what the user sees. Plain C++, like ComPort.

#include "link/protocol.h"

#include <cstdint>
#include <optional>
#include <string>

namespace borv {

class ComPort;

// Reply readings, pure functions over a reply buffer (bounds given, nothing read past them).
namespace signreply {

// scanf "%x" over text[0..length): leading white space skipped, then hexadecimal digits of either
// case up to the first other character. Empty when no digit follows. Keeps the low 32 bits.
std::optional<std::uint32_t> scanHex(const unsigned char* text, int length);

// The number at reply[checkPos..length) has `expected` in its low 8 bits.
bool checkReply(const unsigned char* reply, int length, int checkPos, std::uint8_t expected);

// W: bits 0-7 the data byte sum, bits 8-15 (as a signed byte) twice the data length.
bool checkWriteReply(const unsigned char* reply, int length, std::uint8_t dataSum, int dataLength);

// One R data digit: 0..15 for a hexadecimal digit of either case, -1 for any other character.
int digitValue(unsigned char c);
// The data bytes of an R reply whose first `received` characters arrived: stores into out the bytes
// whose two digits arrived and are hexadecimal, up to the first that is not, and returns how many
// (at most 32). A block is read only when all 32 are.
int decodeBlock(const unsigned char* reply, int received, unsigned char* out);

// c and v: the value in characters 3 to 6 of an 11-character reply, "%x" and "%f".
std::optional<int> temperatureValue(const unsigned char* reply, int length);
// The sign's raw temperature reading in degrees Celsius.
constexpr double temperatureCelsius(int raw) {
    return (raw - 559) * 0.5;
}
std::optional<float> versionValue(const unsigned char* reply, int length);

} // namespace signreply

class SignLink {
public:
    // Sends the start-up frame.
    explicit SignLink(ComPort* port);

    static constexpr int maxTextLength = protocol::kMaxTextLength;

    bool writeBlock(std::uint16_t address, const unsigned char* data, int length);
    bool writeBlock(std::uint16_t address, const unsigned char* data, int length, int tries);
    bool readBlock(std::uint16_t address, unsigned char* buffer);
    bool readBlock(std::uint16_t address, unsigned char* buffer, int tries);
    bool restartScript();
    bool restartScript(int tries);
    bool readTemperature(int& value);
    // With text, also the four characters as the sign sent them ("2.5a"), which the value rounds.
    bool readVersion(float& value, std::string* text = nullptr);
    bool setClock();
    bool setClock(int tries);
    void resetSign();
    bool playMessage(const char* text, char mode, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                     std::uint8_t font);
    bool playMessage(const char* text, char mode, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                     std::uint8_t font, int tries);
    bool showText(const char* text);
    bool showText(const char* text, int tries);
    // A pause between two commands, cut short when the port is aborted.
    void pause(int ms) const;

private:
    enum class PauseWhen { Always, OnSuccess };
    struct Reply {
        protocol::ReplyLayout layout;
        PauseWhen when;
    };

    // purge, send, read the reply; false as soon as a byte is missing. `got` receives the number
    // of reply bytes that arrived.
    bool transact(const unsigned char* frame, int frameLength, bool asBuffer, unsigned char* reply,
                  int replyLength, int* got = nullptr);
    bool simpleCommand(const unsigned char* frame, int frameLength, bool asBuffer, const Reply& shape,
                       std::uint8_t expected);
    template <typename F> bool withTries(int tries, F&& command);
    // Each command first reopens a port that hung up since the last one.
    void recover();

    bool writeBlockOnce(std::uint16_t address, const unsigned char* data, int length);
    bool readBlockOnce(std::uint16_t address, unsigned char* buffer);
    bool restartScriptOnce();
    bool setClockOnce();
    bool playMessageOnce(const char* text, char mode, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3,
                         std::uint8_t font);

    ComPort* port;
};

} // namespace borv
