#pragma once
// An emulated sign on a pseudo-terminal, with the settings file of the working folder pointing
// COM1 at it, so that every editor built in the test finds a sign as a user's would. COM1 names a
// link in the working folder that goes with a hang-up and comes back with the line, as a USB
// adapter's name does: a port reopened after a hang-up can never be another test's terminal.

#include "signemulator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

// How long a test waits for the emulator at most: far beyond what it ever takes.
constexpr int kSignWaitMs = 15000;

// In place of the protocol's pauses: a long one, which follows frames that get no reply (the
// reset), lasts until the emulator has taken them in, as the sign's own time lets it before the
// next purge could drop them; the short ones, between answered frames, need nothing.
void pauseForSign(signsim::SignEmulator& sign, int ms);

// An emulator started on a pseudo-terminal of its own, for a test program's life: its device's
// path, empty when it could not start.
QString startOnPty(signsim::SignEmulator& sign);

// Before each test on a sign an earlier test used: what that test sent is all in before the
// frames are forgotten, and the sign answers every frame again, whole and at once. Its EEPROM is
// left as it is. False when the frames never came in.
bool readyForNextTest(signsim::SignEmulator& sign);

class TestSign {
public:
    static constexpr char defaults[] = "COMPort=1\nBaudRate=4\nEEprom=0\n";

    explicit TestSign(const QByteArray& settings = defaults);

    // The three lines given, then COM1 mapped to the emulator.
    void writeSettings(const QByteArray& lines = defaults);

    signsim::SignEmulator sign;
};
