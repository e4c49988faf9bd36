#pragma once
// An emulated sign on a pseudo-terminal, with the settings file of the working folder pointing
// COM1 at it, so that every editor built in the test finds a sign as a user's would. COM1 names a
// link in the working folder that goes with a hang-up and comes back with the line, as a USB
// adapter's name does: a port reopened after a hang-up can never be another test's terminal.

#include "signemulator.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestSign {
public:
    static constexpr char defaults[] = "COMPort=1\nBaudRate=4\nEEprom=0\n";

    explicit TestSign(const QByteArray& settings = defaults) {
        QVERIFY(sign.setStableLink(QFile::encodeName(QDir::current().absoluteFilePath("ttyBorvane"))));
        QVERIFY(sign.openPty());
        QVERIFY(sign.start());
        writeSettings(settings);
    }

    // The three lines given, then COM1 mapped to the emulator.
    void writeSettings(const QByteArray& lines = defaults) {
        QFile ini("borvQt.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(lines + "COM1=" + sign.stableLink() + "\n");
    }

    signsim::SignEmulator sign;
};
