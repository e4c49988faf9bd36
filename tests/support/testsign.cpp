#include "testsign.h"

#include <QDir>
#include <QFile>
#include <QTest>

TestSign::TestSign(const QByteArray& settings) {
    QVERIFY(sign.setStableLink(QFile::encodeName(QDir::current().absoluteFilePath("ttyBorvane"))));
    QVERIFY(sign.openPty());
    QVERIFY(sign.start());
    writeSettings(settings);
}

void TestSign::writeSettings(const QByteArray& lines) {
    QFile ini("borvQt.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The lines given must end in a line feed, or COM1 would run into the last one.
    ini.write(lines + "COM1=" + sign.stableLink() + "\n");
}

void pauseForSign(signsim::SignEmulator& sign, int ms) {
    if (ms >= 100) QVERIFY2(sign.waitForSentFrames(kSignWaitMs), "the sign did not take in what was sent");
}

QString startOnPty(signsim::SignEmulator& sign) {
    if (!sign.openPty() || !sign.start()) return {};
    return QString::fromLocal8Bit(sign.devicePath());
}

bool readyForNextTest(signsim::SignEmulator& sign) {
    if (!sign.waitForSentFrames(kSignWaitMs)) return false;
    sign.setSilent(false);
    sign.setStopAfter(-1);
    sign.setSplit(0, 0);
    sign.setPaced(false);
    sign.clearFrames();
    return true;
}
