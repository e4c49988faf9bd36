#pragma once
// The sign's protocol in numbers, each written once: the line, the time-outs of the serial driver,
// the frames' bytes, the replies' layouts, the pauses and the tries of each command. ComPort,
// SignLink, the transfer, the editor and borvctl read them from here.

namespace borv::protocol {

// The line: the sign always runs at 115200 bit/s, 8N1, with DTR on.
inline constexpr int kBitRate = 115200;
inline constexpr bool kDtrOn = true;

// Time-outs in milliseconds, as a serial driver counts them. A reply has kReplyDeadlineMs (plus one
// byte's kReadMultiplierMs) for its first byte and kReadIntervalMs between bytes; a write
// kWriteMultiplierMs a byte plus kWriteConstantMs.
inline constexpr int kReplyDeadlineMs = 150;
inline constexpr int kReadIntervalMs = 20;
inline constexpr int kReadMultiplierMs = 10;
inline constexpr int kWriteMultiplierMs = 10;
inline constexpr int kWriteConstantMs = 100;

// Frames end with a line feed; addresses and data travel as upper-case hexadecimal digits.
inline constexpr unsigned char kLineFeed = 0x0A;
inline constexpr int kBlockSize = 32;     // bytes an R reply carries, and the transfer's block
inline constexpr int kMaxWriteBytes = 63; // a W frame's data; the sign's counter of hex digits is signed
inline constexpr int kMaxTextLength = 77; // characters of a T frame

// A reply: its length, where its hexadecimal check number starts (0-based), and the pause after it.
struct ReplyLayout {
    int length;
    int checkPos;
    int pauseMs;
};
inline constexpr ReplyLayout kWriteReply{9, 0, 5};
inline constexpr ReplyLayout kReadReply{71, 66, 5};
inline constexpr ReplyLayout kRestartReply{7, 0, 10}; // C00
inline constexpr ReplyLayout kModeReply{7, 0, 10};    // M
inline constexpr ReplyLayout kSpeedReply{20, 17, 10}; // V
inline constexpr ReplyLayout kFontReply{11, 8, 10};   // F
inline constexpr ReplyLayout kTextReply{7, 0, 0};     // T
inline constexpr ReplyLayout kClockReply{19, 16, 5};  // h, paused after also when refused
inline constexpr ReplyLayout kInfoReply{11, 6, 5};    // c (temperature) and v (version)

// Pauses in milliseconds.
inline constexpr int kStartPauseMs = 10;   // after the start-up frame
inline constexpr int kRetryPauseMs = 3;    // between two tries of a command
inline constexpr int kResetPauseMs = 1100; // while the sign restarts after Z

// Tries.
inline constexpr int kTries = 7;       // per block, per text on the sign, the clock and the restart
inline constexpr int kTestTries = 12;  // the test message
inline constexpr int kSearchTries = 2; // looking for the sign on a port

} // namespace borv::protocol
