#pragma once
// The least time a transfer can take on the line: every byte sent and received at 10 bits per byte
// at 115200 bit/s, plus every pause the protocol and the transfer ask for. A program is measured by
// its elapsed time against this floor.

#include <QtGlobal>

// What the program may add to the line and the protocol: elapsed / floor at most this.
inline constexpr double kFloorBound = 1.03;

// One byte on the line: a start bit, 8 data bits, a stop bit.
inline constexpr double kByteMs = 10.0 * 1000.0 / 115200.0;

inline double transferFloorMs(qint64 sentBytes, qint64 receivedBytes, qint64 pausesMs) {
    return double(sentBytes + receivedBytes) * kByteMs + double(pausesMs);
}
