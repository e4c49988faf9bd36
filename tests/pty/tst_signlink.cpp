// SignLink through a real ComPort on a pseudo-terminal, the sign emulator at the other end.
// Pauses go through a recording pause function, so the protocol's waits cost nothing here.

#include "core/base/seams.h"
#include "link/comport.h"
#include "link/signlink.h"
#include "signemulator.h"
#include "socketpeer.h"

#include <functional>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using signsim::SignEmulator;
using Command = std::function<bool(borv::SignLink&)>;
Q_DECLARE_METATYPE(Command)

namespace {

const unsigned char* bytesOf(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

QByteArray block0To31() {
    QByteArray data(32, '\0');
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<char>(i);
    return data;
}

QByteArray letters(const QList<QByteArray>& frames) {
    QByteArray out;
    for (const auto& f : frames)
        out += f.at(0);
    return out;
}

// The commands that have a tries form, each with 7 tries, in a mode without the clock.
void addCommandsWithTries() {
    QTest::addColumn<Command>("command");
    static const QByteArray data = block0To31();
    QTest::newRow("writeBlock") << Command(
        [](borv::SignLink& l) { return l.writeBlock(0x100, bytesOf(data), 32, 7); });
    QTest::newRow("readBlock") << Command([](borv::SignLink& l) {
        unsigned char buf[32];
        return l.readBlock(0, buf, 7);
    });
    QTest::newRow("restartScript") << Command([](borv::SignLink& l) { return l.restartScript(7); });
    QTest::newRow("setClock") << Command([](borv::SignLink& l) { return l.setClock(7); });
    QTest::newRow("showText") << Command([](borv::SignLink& l) { return l.showText("PC=>", 7); });
    QTest::newRow("playMessage D") << Command(
        [](borv::SignLink& l) { return l.playMessage("Salut", 'D', 3, 15, 3, 0, 7); });
}

} // namespace

class TstSignLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // pure reply readings
    void scanHex_data();
    void scanHex();
    void replyValues();

    // frames and replies through the emulator
    void writeBlockFrame();
    void writeBlockReply_data();
    void writeBlockReply();
    void writeBlockLengthLimits();
    void readBlockFrame();
    void readBlockCheck_data();
    void readBlockCheck();
    void restartScriptReply_data();
    void restartScriptReply();
    void setClockFrame();
    void setClockOutOfRange();
    void readings();
    void readingWithoutNumber();
    void showTextFrames();
    void playMessageModes_data();
    void playMessageModes();
    void playMessageRawTens();
    void longTextCut();
    void textWithLineFeedRefused();
    void resetSignFrames();

    // failures
    void cutReplyTimesOut();
    void noPortFailsFast_data();
    void noPortFailsFast();
    void garbageFails_data();
    void garbageFails();
    void triesRepeatUntilSuccess();
    void piecesWithGaps_data();
    void piecesWithGaps();
    void emulatorGone_data();
    void emulatorGone();

    void eepromRoundTrip();

    // what a reply must be to count
    void readDataDigits_data();
    void readDataDigits();
    void lowerCaseDataRoundTrip();
    void trickleFailsLikeSilence_data();
    void trickleFailsLikeSilence();
    void reopensAfterHangUp();
    void reopenedLineStartsEmpty();
    void networkLineTakesSplitReplies_data();
    void networkLineTakesSplitReplies();

private:
    QTemporaryDir linkDir;
    std::unique_ptr<SignEmulator> emu;
    std::unique_ptr<borv::ComPort> port;
    std::unique_ptr<borv::SignLink> link;
    QList<int> pauses;
};

void TstSignLink::initTestCase() {
    borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
}

void TstSignLink::cleanupTestCase() {
    borv::setClockSource({});
}

void TstSignLink::init() {
    pauses.clear();
    borv::setPauseFunction([this](int ms) { pauses.append(ms); });
    emu = std::make_unique<SignEmulator>();
    // Opened by a name that goes with a hang-up, so that a port reopened after one can never be
    // another program's new terminal.
    QVERIFY(linkDir.isValid());
    QVERIFY(emu->setStableLink(QFile::encodeName(linkDir.filePath("ttyBorvane"))));
    QVERIFY(emu->openPty());
    QVERIFY(emu->start());
    port = std::make_unique<borv::ComPort>();
    QCOMPARE(port->openForSign(emu->stableLink().constData()), 1);
    link = std::make_unique<borv::SignLink>(port.get());
    QVERIFY(emu->waitForFrames(1, 2000));
    QCOMPARE(emu->frames(), QList<QByteArray>{"d\n"});
    QCOMPARE(pauses, QList<int>{10});
    emu->clearFrames();
    pauses.clear();
}

void TstSignLink::cleanup() {
    link.reset();
    port.reset();
    emu.reset();
    borv::setPauseFunction({});
}

void TstSignLink::scanHex_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("found");
    QTest::addColumn<uint>("value");
    QTest::newRow("digits then letter") << QByteArray("A3zz") << 4 << true << 0xA3u;
    QTest::newRow("lower case") << QByteArray("40f0 ok") << 7 << true << 0x40F0u;
    QTest::newRow("leading white space") << QByteArray("\t\n\v\f\r 1F") << 8 << true << 0x1Fu;
    QTest::newRow("leading zeros") << QByteArray("0003e") << 5 << true << 0x3Eu;
    QTest::newRow("bounded by its length") << QByteArray("A3B") << 2 << true << 0xA3u;
    QTest::newRow("0x is no prefix") << QByteArray("0x1F") << 4 << true << 0u;
    QTest::newRow("longer than 32 bits keeps the low bits")
        << QByteArray("123456789") << 9 << true << 0x23456789u;
    QTest::newRow("empty") << QByteArray("") << 0 << false << 0u;
    QTest::newRow("blanks only") << QByteArray("   ") << 3 << false << 0u;
    QTest::newRow("letters beyond F") << QByteArray("kz ok") << 5 << false << 0u;
    QTest::newRow("sign") << QByteArray("-3") << 2 << false << 0u;
}

void TstSignLink::scanHex() {
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    QFETCH(bool, found);
    QFETCH(uint, value);
    const auto n = borv::signreply::scanHex(bytesOf(text), length);
    QCOMPARE(n.has_value(), found);
    if (found) QCOMPARE(*n, value);
}

void TstSignLink::replyValues() {
    // Characters 3 to 6 only: the check field after them starts with digits here.
    const QByteArray c = "t=026200063";
    QCOMPARE(borv::signreply::temperatureValue(bytesOf(c), 11), std::optional<int>(0x262));
    QCOMPARE(borv::signreply::temperatureValue(bytesOf(QByteArray("t= 2a2  63")), 11),
             std::optional<int>(0x2A2));
    QCOMPARE(borv::signreply::temperatureValue(bytesOf(QByteArray("t=kkkk  63")), 11), std::nullopt);
    QCOMPARE(borv::signreply::versionValue(bytesOf(QByteArray("v:1.0500076")), 11),
             std::optional<float>(1.05f));
    QCOMPARE(borv::signreply::versionValue(bytesOf(QByteArray("v: 1.2  76")), 11),
             std::optional<float>(1.2f));
    QCOMPARE(borv::signreply::versionValue(bytesOf(QByteArray("v:ok!!  76")), 11), std::nullopt);
    // R data digits: upper-case hex, the bytes complete so far.
    const QByteArray r = "ok00FF1A7";
    unsigned char out[32] = {};
    QCOMPARE(borv::signreply::decodeBlock(bytesOf(r), static_cast<int>(r.size()), out), 3);
    QCOMPARE(out[0], 0x00);
    QCOMPARE(out[1], 0xFF);
    QCOMPARE(out[2], 0x1A);
}

void TstSignLink::writeBlockFrame() {
    const QByteArray data = block0To31();
    QVERIFY(link->writeBlock(0x0100, bytesOf(data), 32));
    QByteArray expected = "W0100";
    for (int i = 0; i < 32; ++i)
        expected += QByteArray::number(i, 16).rightJustified(2, '0').toUpper();
    expected += '\n';
    QCOMPARE(expected.size(), 70);
    QCOMPARE(emu->frames(), QList<QByteArray>{expected});
    QCOMPARE(emu->eeprom().mid(0x100, 32), data);
    QCOMPARE(pauses, QList<int>{5});
}

void TstSignLink::writeBlockReply_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("40F0") << QByteArray("40F0 ok\r\n") << true;
    QTest::newRow("41F0: wrong length") << QByteArray("41F0 ok\r\n") << false;
    QTest::newRow("40F1: wrong sum") << QByteArray("40F1 ok\r\n") << false;
    QTest::newRow("blanks, lower case") << QByteArray("  40f0 kk") << true;
    QTest::newRow("leading zeros") << QByteArray("0040F0zz ") << true;
    QTest::newRow("bits above 15 ignored") << QByteArray("140F0 ok ") << true;
    QTest::newRow("a digit more") << QByteArray("40F00 ok ") << false;
    QTest::newRow("letters first") << QByteArray("ok 40F0  ") << false;
}

void TstSignLink::writeBlockReply() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    emu->setNextReply(reply);
    const QByteArray data = block0To31();
    QCOMPARE(link->writeBlock(0x0100, bytesOf(data), 32), ok);
    QCOMPARE(pauses, QList<int>{5}); // whatever the check gives
}

void TstSignLink::writeBlockLengthLimits() {
    const QByteArray data(64, '\x11');
    QVERIFY(link->writeBlock(0x0200, bytesOf(data), 63));
    QCOMPARE(emu->frames().value(0).size(), 6 + 2 * 63);
    // 64 bytes could never be confirmed (the sign counts in a signed byte): nothing is sent.
    QVERIFY(!link->writeBlock(0x0200, bytesOf(data), 64));
    QVERIFY(!link->writeBlock(0x0200, bytesOf(data), 0));
    QCOMPARE(emu->frames().size(), 1);
}

void TstSignLink::readBlockFrame() {
    QByteArray data(32, '\0');
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<char>(0xA0 + i * 3);
    emu->setEeprom(8192 - 32, data);
    unsigned char buf[32] = {};
    QVERIFY(link->readBlock(8192 - 32, buf));
    QCOMPARE(emu->frames(), QList<QByteArray>{"R1FE0\n"});
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), data);
    QCOMPARE(pauses, QList<int>{5});
}

void TstSignLink::readBlockCheck_data() {
    QTest::addColumn<QByteArray>("check");
    QTest::addColumn<bool>("ok");
    // R1FE0: 'R' + '1' + 'F' + 'E' + '0' = 0x13E.
    QTest::newRow("03E") << QByteArray("  03E") << true;
    QTest::newRow("lower case, zeros") << QByteArray("003e ") << true;
    QTest::newRow("whole sum 13E") << QByteArray("13E\r\n") << true;
    QTest::newRow("03F") << QByteArray("  03F") << false;
    QTest::newRow("no number") << QByteArray("  zz ") << false;
}

void TstSignLink::readBlockCheck() {
    QFETCH(QByteArray, check);
    QFETCH(bool, ok);
    QByteArray reply = "ok";
    QByteArray data;
    for (int i = 0; i < 32; ++i) {
        data += static_cast<char>(255 - i);
        reply += QByteArray::number(255 - i, 16).toUpper();
    }
    emu->setNextReply(reply + check);
    unsigned char buf[32] = {};
    QCOMPARE(link->readBlock(0x1FE0, buf), ok);
    // The data is stored before the check is known.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), data);
    QCOMPARE(pauses, QList<int>{5});
}

void TstSignLink::restartScriptReply_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("A3") << QByteArray("A3 ok\r\n") << true;
    QTest::newRow("1A3") << QByteArray(" 1A3 ok") << true;
    QTest::newRow("0a3") << QByteArray("0a3\r\n  ") << true;
    QTest::newRow("A4") << QByteArray("A4 ok\r\n") << false;
}

void TstSignLink::restartScriptReply() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    emu->setNextReply(reply);
    QCOMPARE(link->restartScript(), ok);
    QCOMPARE(emu->frames(), QList<QByteArray>{QByteArray("C00\n")});
    QCOMPARE(pauses, ok ? QList<int>{10} : QList<int>{}); // after success only
    QCOMPARE(emu->restartCount(), 1);
}

void TstSignLink::setClockFrame() {
    QVERIFY(link->setClock());
    const QByteArray frame = "h090503010104\n";
    QCOMPARE(emu->frames(), QList<QByteArray>{frame});
    unsigned sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += static_cast<quint8>(frame.at(i));
    QCOMPARE(sum & 0xFF, 0xBFu);
    QCOMPARE(emu->clock().date(), QDate(2004, 1, 1));
    QVERIFY(qAbs(emu->clock().time().secsTo(QTime(9, 5, 3))) <= 2);
    QCOMPARE(pauses, QList<int>{5});

    emu->setNextReply("H090503 010104 o"
                      " BE");
    QVERIFY(!link->setClock());
    emu->setNextReply("H090503 010104 o"
                      "2bf");
    QVERIFY(link->setClock());
}

void TstSignLink::setClockOutOfRange() {
    // Two year digits: a clock outside 2000..2099 has no frame.
    borv::setClockSource([] { return QDateTime(QDate(2100, 3, 1), QTime(0, 0, 0)); });
    QVERIFY(!link->setClock(2));
    borv::setClockSource([] { return QDateTime(QDate(2004, 1, 1), QTime(9, 5, 3)); });
    QVERIFY(emu->frames().isEmpty());
    QCOMPARE(pauses, (QList<int>{3, 3}));
}

void TstSignLink::readings() {
    emu->setTemperatureRaw(610);
    emu->setVersionText("1.05");
    // The emulator varies padding and case from reply to reply: every reading must agree.
    for (int i = 0; i < 12; ++i) {
        int raw = -1;
        float version = 0;
        QVERIFY(link->readTemperature(raw));
        QCOMPARE(raw, 610);
        QVERIFY(link->readVersion(version));
        QCOMPARE(version, 1.05f);
    }
    QCOMPARE(emu->frames().mid(0, 2), (QList<QByteArray>{"c\n", "v\n"}));
    emu->setVersionText("1.2");
    float version = 0;
    QVERIFY(link->readVersion(version));
    QCOMPARE(version, 1.2f);
}

void TstSignLink::readingWithoutNumber() {
    int raw = 7;
    emu->setNextReply("t=zzzz  63 ");
    QVERIFY(!link->readTemperature(raw));
    QCOMPARE(raw, 7);
    emu->setNextReply("t=0262  64 "); // check fails: no value
    QVERIFY(!link->readTemperature(raw));
    QCOMPARE(raw, 7);
    float version = 3;
    emu->setNextReply("v:????  76 ");
    QVERIFY(!link->readVersion(version));
    QCOMPARE(version, 3.0f);
}

void TstSignLink::showTextFrames() {
    QVERIFY(link->showText("PC=>"));
    QCOMPARE(emu->frames(), (QList<QByteArray>{"MF\x01\x01\n", "V\x01\n", "F1\n", "TPC=>\n"}));
    QCOMPARE(pauses, (QList<int>{10, 10, 10}));
    const auto m = emu->message();
    QCOMPARE(m.mode, 'F');
    QCOMPARE(m.p1, 1);
    QCOMPARE(m.p2, 1);
    QCOMPARE(m.p3, 1);
    QCOMPARE(m.font, 1);
    QCOMPARE(m.text, QByteArray("PC=>"));
}

void TstSignLink::playMessageModes_data() {
    QTest::addColumn<char>("mode");
    QTest::addColumn<QByteArray>("frameLetters");
    QTest::newRow("D") << 'D' << QByteArray("MVFT");
    QTest::newRow("W: date, no text") << 'W' << QByteArray("hMVF");
    QTest::newRow("P: clock first") << 'P' << QByteArray("hMVFT");
    QTest::newRow("p: clock first") << 'p' << QByteArray("hMVFT");
}

void TstSignLink::playMessageModes() {
    QFETCH(char, mode);
    QFETCH(QByteArray, frameLetters);
    QVERIFY(link->playMessage("12:00", mode, 3, 15, 3, 0));
    QCOMPARE(letters(emu->frames()), frameLetters);
    QCOMPARE(emu->frames().at(frameLetters.indexOf('M')), QByteArray("M") + mode + "\x03\x0F\n");
}

void TstSignLink::playMessageRawTens() {
    // Speed and duration 10 are line feeds on the wire.
    QVERIFY(link->playMessage("abc", 'D', 10, 10, 10, 0));
    QCOMPARE(emu->frames(), (QList<QByteArray>{"MD\n\n\n", "V\n\n", "F0\n", "Tabc\n"}));
    const auto m = emu->message();
    QCOMPARE(m.p1, 10);
    QCOMPARE(m.p2, 10);
    QCOMPARE(m.p3, 10);
}

void TstSignLink::longTextCut() {
    QByteArray text;
    for (int i = 0; i < 80; ++i)
        text += static_cast<char>('A' + i % 26);
    QVERIFY(link->showText(text.constData()));
    QCOMPARE(emu->frames().last(), "T" + text.left(77) + "\n");
    QCOMPARE(emu->message().text, text.left(77));
}

void TstSignLink::textWithLineFeedRefused() {
    QVERIFY(!link->showText("PC=>\nZ"));
    QVERIFY(emu->frames().isEmpty());
}

void TstSignLink::resetSignFrames() {
    // The purge after the pause discards what the sign has not taken yet: let the recorded pause
    // last until the emulator has both frames, as the real 1.1 s would.
    borv::setPauseFunction([this](int ms) {
        pauses.append(ms);
        emu->waitForFrames(2, 2000);
    });
    link->resetSign();
    QVERIFY(emu->waitForFrames(2, 2000));
    QCOMPARE(emu->frames(), (QList<QByteArray>{"Z\n", "Z\n"}));
    QCOMPARE(pauses, QList<int>{1100});
    QCOMPARE(emu->resetCount(), 2);
}

void TstSignLink::cutReplyTimesOut() {
    emu->dropReplyByte(emu->frameCount(), 8); // 8 of the 9 characters arrive
    const QByteArray data = block0To31();
    QElapsedTimer t;
    t.start();
    QVERIFY(!link->writeBlock(0x0100, bytesOf(data), 32));
    const auto elapsed = t.elapsed();
    QVERIFY2(elapsed >= 140 && elapsed <= 400, qPrintable(QString::number(elapsed)));
    QVERIFY(pauses.isEmpty()); // no 5 ms pause after a missing byte
    QCOMPARE(emu->replies().value(0).size(), 8);
}

void TstSignLink::noPortFailsFast_data() {
    addCommandsWithTries();
}

void TstSignLink::noPortFailsFast() {
    QFETCH(Command, command);
    borv::ComPort none;
    borv::SignLink offline(&none);
    QCOMPARE(pauses, QList<int>{10}); // the start-up frame's pause, nothing sent
    pauses.clear();
    QElapsedTimer t;
    t.start();
    QVERIFY(!command(offline));
    QVERIFY(t.elapsed() < 100);
    QCOMPARE(pauses, QList<int>(7, 3)); // 21 ms of pauses in all
    QCOMPARE(none.errorCount(), 1);
    offline.resetSign();
    QCOMPARE(pauses.last(), 1100);
}

void TstSignLink::garbageFails_data() {
    addCommandsWithTries();
    QTest::newRow("readTemperature") << Command([](borv::SignLink& l) {
        int v = 0;
        return l.readTemperature(v);
    });
    QTest::newRow("readVersion") << Command([](borv::SignLink& l) {
        float v = 0;
        return l.readVersion(v);
    });
}

void TstSignLink::garbageFails() {
    QFETCH(Command, command);
    emu->setGarbage(true);
    QElapsedTimer t;
    t.start();
    QVERIFY(!command(*link));
    QVERIFY(t.elapsed() < 2000); // complete replies: no time-out waited
    QVERIFY(!emu->frames().isEmpty());
}

void TstSignLink::triesRepeatUntilSuccess() {
    emu->corruptReplyByte(emu->frameCount(), 0, 'z');
    const QByteArray data = block0To31();
    QVERIFY(link->writeBlock(0x0100, bytesOf(data), 32, 7));
    QCOMPARE(emu->frames().size(), 2);
    QCOMPARE(emu->frames().at(0), emu->frames().at(1));
    QCOMPARE(pauses, (QList<int>{5, 3, 5}));
}

void TstSignLink::piecesWithGaps_data() {
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("ok");
    // Seven gaps, well within the reply's deadline however slowly the machine wakes the emulator.
    QTest::newRow("10-byte pieces, 10 ms gaps") << 10 << 10 << true;
    QTest::newRow("40-byte pieces, 80 ms gaps") << 40 << 80 << true;
    QTest::newRow("a gap beyond the time-out") << 40 << 250 << false;
}

void TstSignLink::piecesWithGaps() {
    QFETCH(int, pieceBytes);
    QFETCH(int, gapMs);
    QFETCH(bool, ok);
    emu->setSplit(pieceBytes, gapMs);
    const QByteArray data = block0To31();
    emu->setEeprom(0x40, data);
    unsigned char buf[32] = {};
    QCOMPARE(link->readBlock(0x40, buf), ok);
    if (ok) QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), data);
}

void TstSignLink::emulatorGone_data() {
    QTest::addColumn<bool>("midReply");
    QTest::newRow("on receiving the frame") << false;
    QTest::newRow("between two pieces of the reply") << true;
}

void TstSignLink::emulatorGone() {
    QFETCH(bool, midReply);
    std::thread unplug;
    const auto joined = qScopeGuard([&] {
        if (unplug.joinable()) unplug.join();
    });
    if (midReply) {
        emu->setSplit(3, 150);
        // Once the frame is in: its reply's first piece goes out, the line goes down in the gap.
        unplug = std::thread([this] {
            if (emu->waitForFrames(1, 5000)) emu->hangUp();
        });
    } else {
        emu->hangUpAtFrame(emu->frameCount());
    }
    const QByteArray data = block0To31();
    QElapsedTimer t;
    t.start();
    QVERIFY(!link->writeBlock(0x0100, bytesOf(data), 32));
    // Sooner than the 160 ms a missing byte would cost.
    QVERIFY2(t.elapsed() < 140, qPrintable(QString::number(t.elapsed())));
    if (unplug.joinable()) unplug.join();
    QVERIFY(emu->isHungUp());
    unsigned char buf[32];
    QVERIFY(!link->readBlock(0, buf, 7));
    QVERIFY(!link->restartScript());
    // Each failure comes at once from the hung-up line, not after time-outs.
    QVERIFY2(t.elapsed() < 400, qPrintable(QString::number(t.elapsed())));
    QVERIFY(port->errorCount() > 0);
}

void TstSignLink::eepromRoundTrip() {
    // The time-outs are not what this is about: on a loaded machine a slow reply must not count as
    // a failed try.
    QCOMPARE(port->openPort(emu->stableLink().constData(), 115200, true, 2000), 1);
    constexpr int capacity = 32640; // 24C256
    QByteArray image(capacity, '\0');
    QRandomGenerator random(2004);
    for (auto& b : image)
        b = static_cast<char>(random.bounded(256));
    for (int a = 0; a < capacity; a += 32)
        QVERIFY(link->writeBlock(static_cast<quint16>(a), bytesOf(image) + a, 32, 7));
    QCOMPARE(emu->eeprom().left(capacity), image);
    QByteArray back(capacity, '\0');
    for (int a = 0; a < capacity; a += 32)
        QVERIFY(
            link->readBlock(static_cast<quint16>(a), reinterpret_cast<unsigned char*>(back.data()) + a, 7));
    QCOMPARE(back, image);
    QVERIFY(!pauses.contains(3)); // no try failed
}

// An R reply whose check is right: its data characters decide. A try whose characters are not all
// hexadecimal digits fails; lower-case digits are digits.
void TstSignLink::readDataDigits_data() {
    QTest::addColumn<QByteArray>("data"); // the 64 characters after the two free ones
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes"); // what a successful read gives
    const QByteArray upper = "00112233445566778899AABBCCDDEEFF0123456789ABCDEFFEDCBA9876543210";
    const QByteArray bytes = QByteArray::fromHex(upper);
    QTest::newRow("upper case") << upper << true << bytes;
    QTest::newRow("lower case") << upper.toLower() << true << bytes;
    QTest::newRow("mixed case") << QByteArray("aAbBcC").append(upper.mid(6)) << true
                                << QByteArray::fromHex("AABBCC").append(bytes.mid(3));
    QByteArray first = upper;
    first[0] = 'G';
    QTest::newRow("a letter beyond F first") << first << false << QByteArray();
    QByteArray last = upper;
    last[63] = ' ';
    QTest::newRow("a blank last") << last << false << QByteArray();
    QByteArray zero = upper;
    zero[31] = '\0';
    QTest::newRow("a zero byte inside") << zero << false << QByteArray();
    // One stray byte ahead: the free characters move into the data.
    QTest::newRow("shifted by a stray byte")
        << QByteArray("k").append(upper.left(63)) << false << QByteArray();
}

void TstSignLink::readDataDigits() {
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    QCOMPARE(data.size(), 64);
    // R1FE0: 'R' + '1' + 'F' + 'E' + '0' = 0x13E.
    emu->setNextReply("ok" + data + "03E  ");
    emu->setEeprom(0x1FE0, QByteArray(32, '\x5A'));
    unsigned char buf[32] = {};
    QCOMPARE(link->readBlock(0x1FE0, buf), ok);
    if (ok) QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), bytes);
    // With tries, the next one reads the sign's own block.
    emu->setNextReply("ok" + data + "03E  ");
    QVERIFY(link->readBlock(0x1FE0, buf, 7));
    QCOMPARE(emu->frames().size(), ok ? 2 : 3);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), ok ? bytes : QByteArray(32, '\x5A'));
}

void TstSignLink::lowerCaseDataRoundTrip() {
    QByteArray image(1024, '\0');
    QRandomGenerator random(64);
    for (auto& b : image)
        b = static_cast<char>(random.bounded(256));
    emu->setEeprom(0, image);
    emu->setLowerCaseData(true);
    QByteArray back(1024, '\0');
    for (int a = 0; a < 1024; a += 32)
        QVERIFY(link->readBlock(static_cast<quint16>(a), reinterpret_cast<unsigned char*>(back.data()) + a));
    QCOMPARE(back, image);
    QVERIFY(emu->replies().first().mid(2, 64) == emu->replies().first().mid(2, 64).toLower());
}

// Each byte comes within the one-byte time-out, the reply as a whole far beyond its wire time:
// the command fails as with a silent sign, after a few bytes rather than the whole reply.
void TstSignLink::trickleFailsLikeSilence_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("replyLength");
    QTest::newRow("readBlock") << Command([](borv::SignLink& l) {
        unsigned char buf[32];
        return l.readBlock(0, buf);
    }) << 71;
    QTest::newRow("setClock") << Command([](borv::SignLink& l) { return l.setClock(); }) << 19;
    QTest::newRow("writeBlock") << Command([](borv::SignLink& l) {
        static const QByteArray data = block0To31();
        return l.writeBlock(0x100, bytesOf(data), 32);
    }) << 9;
}

void TstSignLink::trickleFailsLikeSilence() {
    QFETCH(Command, command);
    QFETCH(int, replyLength);
    emu->setSplit(1, 120);
    QElapsedTimer t;
    t.start();
    QVERIFY(!command(*link));
    // Bounded by the reply's deadline (its wire time plus 160 ms), not by 120 ms a byte.
    QVERIFY2(t.elapsed() < replyLength * 120 / 2, qPrintable(QString::number(t.elapsed())));
    QVERIFY(port->errorCount() > 0);
    emu->setSplit(0, 0);
    // The next command is not disturbed by the rest of the trickle.
    QVERIFY(link->restartScript(2));

    // The same at the port: a reply given its deadline stops after the bytes that came in time.
    emu->setSplit(1, 120);
    port->purge();
    port->writeBytes(reinterpret_cast<const unsigned char*>("R0000\n"), 6);
    port->startReply(71);
    int got = 0;
    while (got < 71) {
        port->readByte();
        if (port->errorCount()) break;
        ++got;
    }
    QVERIFY2(got >= 1 && got <= 3, qPrintable(QString::number(got)));
    // Without a reply due, each byte gets its own 160 ms again: bytes at least 20 ms apart, the
    // reply beyond a reply's deadline.
    emu->setSplit(1, 20);
    port->purge();
    port->writeBytes(reinterpret_cast<const unsigned char*>("c\n"), 2);
    for (got = 0; got < 11; ++got) {
        port->readByte();
        if (port->errorCount()) break;
    }
    QCOMPARE(got, 11);
    emu->setSplit(0, 0);
}

// The adapter is unplugged and plugged back under the same name: the first command fails at
// once and the watcher hears of it; the next command opens the device again.
void TstSignLink::reopensAfterHangUp() {
    QList<borv::ComPort::LineEvent> events;
    port->setLineWatcher([&](borv::ComPort::LineEvent e) { events << e; });
    emu->hangUp();
    QVERIFY(!link->restartScript());
    QCOMPARE(events, QList<borv::ComPort::LineEvent>{borv::ComPort::LineEvent::HungUp});
    QVERIFY(port->hasHungUp());
    // Still unplugged: every command tries once and fails at once.
    QElapsedTimer t;
    t.start();
    QVERIFY(!link->restartScript(7));
    QVERIFY(!link->restartScript(7));
    QVERIFY2(t.elapsed() < 150, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(events.size(), 1);

    QVERIFY(emu->openPty());
    QVERIFY(link->restartScript());
    QCOMPARE(events, (QList<borv::ComPort::LineEvent>{borv::ComPort::LineEvent::HungUp,
                                                      borv::ComPort::LineEvent::Reopened}));
    QVERIFY(!port->hasHungUp());
    QCOMPARE(emu->restartCount(), 1);
    // A port closed on purpose is not reopened.
    port->closePort();
    QVERIFY(!link->restartScript());
    QVERIFY(!port->isOpen());
    QCOMPARE(events.size(), 2);
}

// The rest of a reply, already read from the line when it hung up, is no reply to anything asked
// on the line opened again.
void TstSignLink::reopenedLineStartsEmpty() {
    port->purge();
    QCOMPARE(port->writeBytes(reinterpret_cast<const unsigned char*>("c\n"), 2), 2);
    port->startReply(11);
    port->readByte();
    QCOMPARE(port->errorCount(), 0);
    // The whole reply has come by the time the emulator takes in what was sent after it.
    QCOMPARE(port->writeByte('x'), 1);
    QVERIFY(emu->waitForSentFrames(2000));
    emu->hangUp();
    QCOMPARE(port->writeByte('x'), 0);
    QVERIFY(port->hasHungUp());
    QVERIFY(emu->openPty());
    QVERIFY(port->reopenAfterHangUp());
    QElapsedTimer t;
    t.start();
    port->readByte();
    QCOMPARE(port->errorCount(), 1);
    QVERIFY2(t.elapsed() >= 100, qPrintable(QString::number(t.elapsed()))); // waited: nothing held
    QVERIFY(link->restartScript());
}

// Behind a device server a reply comes in as many segments as the line gave pieces: the commands
// read it whole, and what the protocol's purges drop stays dropped.
void TstSignLink::networkLineTakesSplitReplies_data() {
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("paced");
    QTest::addColumn<int>("extra"); // bytes after a reply, in the same piece as its last one
    QTest::newRow("paced, in the line's bunches") << 0 << 0 << true << 10;
    QTest::newRow("10-byte pieces, 10 ms apart") << 10 << 10 << false << 9;
    QTest::newRow("3-byte pieces, paced, 2 ms apart") << 3 << 2 << true << 1;
}

void TstSignLink::networkLineTakesSplitReplies() {
    QFETCH(int, pieceBytes);
    QFETCH(int, gapMs);
    QFETCH(bool, paced);
    QFETCH(int, extra);
    // The server opens the sign's line in place of the port.
    port->closePort();
    SocketPeer server;
    QVERIFY(server.port() > 0);
    const QByteArray device = emu->devicePath();
    server.serve([device](int fd) { SocketPeer::bridge(fd, device, 10000); });
    QCOMPARE(port->openPort(server.name("tcp").constData(), 115200, true, 500), 1);
    emu->setSplit(pieceBytes, gapMs);
    emu->setPaced(paced);
    const QByteArray data = block0To31();
    emu->setEeprom(0x40, data);
    unsigned char buf[32] = {};
    QVERIFY(link->readBlock(0x40, buf));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), data);
    // A reply with bytes beyond its length: the next command's purge drops them.
    emu->setNextReply(emu->replies().constLast() + QByteArray("0123456789").left(extra));
    QVERIFY(link->readBlock(0x40, buf));
    QVERIFY(link->writeBlock(0x0100, bytesOf(data), 32));
    QCOMPARE(emu->eeprom().mid(0x100, 32), data);
    QVERIFY(link->readBlock(0x100, buf));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 32), data);
    QVERIFY(!pauses.contains(3)); // no try failed
    port->closePort();
    server.stop();
}

QTEST_GUILESS_MAIN(TstSignLink)
#include "tst_signlink.moc"
