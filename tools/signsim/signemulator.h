#pragma once
// A sign of our own at the other end of a serial line: cuts the incoming frames by their command
// letter, answers with replies of the protocol's lengths and checks (varying every character the
// protocol leaves free), keeps an EEPROM, a clock and the message under test, records every frame,
// and can misbehave on request. It serves from its own thread.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <thread>

struct termios;

namespace signsim {

class Pty;

struct SignMessage {
    char mode = 0; // 0 until an M frame arrived
    quint8 p1 = 0, p2 = 0, p3 = 0;
    int font = -1;
    QByteArray text;
};

class SignEmulator {
public:
    static constexpr int eepromSize = 32768;
    static constexpr int wireBytesPerSecond = 11520; // 115200 bits per second, 10 bits a byte

    SignEmulator();
    ~SignEmulator();
    SignEmulator(const SignEmulator&) = delete;
    SignEmulator& operator=(const SignEmulator&) = delete;

    // The line: a new pseudo-terminal, or a serial device set to 115200 8N1 raw.
    bool openPty();
    bool openDevice(const QByteArray& path);
    // What the other side opens.
    QByteArray devicePath() const;
    // The line's settings as the other side left them (a pty master shares the slave's); false
    // with no line.
    bool lineSettings(termios* out) const;
    // A symbolic link to the line that stays while the line is there and goes with a hang-up, as
    // udev's /dev/serial/by-id names do: the same name again once the line is back (openPty).
    bool setStableLink(const QByteArray& linkPath);
    QByteArray stableLink() const;
    bool start();
    void stop();
    // Closes our end of the line now (the device is unplugged); the emulator stays silent.
    void hangUp();
    bool isHungUp() const;
    // Whether the line is in exclusive mode (a holder has it, or one killed left it so and the
    // emulator has not seen it go yet); false without a pseudo-terminal.
    bool isLineExclusive() const;

    // State of the sign.
    bool setEepromFile(const QString& path); // loaded (or created erased) and written through
    QByteArray eeprom() const;
    void setEeprom(int address, const QByteArray& bytes);
    void setClock(const QDateTime& time);
    QDateTime clock() const; // invalid until set
    void setTemperatureRaw(int raw);
    void setVersionText(const QByteArray& text); // the 4 characters of the v reply, e.g. "1.05"
    SignMessage message() const;
    int restartCount() const;
    int resetCount() const;
    QDateTime lastRestart() const;
    QDateTime lastReset() const;

    // What came in and what went out, the latest kHistoryFrames of each: a line fed garbage for
    // hours must not grow the emulator without end. Frame numbers count every frame since start,
    // from 0.
    static constexpr int kHistoryFrames = 1 << 16;
    QList<QByteArray> frames() const; // since the last clearFrames
    QList<QByteArray> replies() const;
    int frameCount() const;
    void clearFrames();
    bool waitForFrames(int count, int timeoutMs) const; // frames().size() reaches count
    // Until the frames since the last clearFrames meet the condition (checked under the lock).
    bool waitForFrames(const std::function<bool(const QList<QByteArray>&)>& done, int timeoutMs) const;
    // Until every byte written to the line before the call has been read and each whole frame in
    // them received, so that nothing sent so far can still arrive: what a test needs before it
    // says what was not sent. A pseudo-terminal hands over all that was written to it before a
    // read that finds nothing; a real line's bytes still on the wire are not waited for. False
    // when the emulator does not serve or the time runs out.
    bool waitForSentFrames(int timeoutMs);
    // Each received frame, as it arrives (called on the emulator's thread).
    void setFrameLogger(std::function<void(const QByteArray& frame, const QByteArray& reply)> logger);

    // Pacing and faults. Paced, a reply takes its wire time at 115200 bit/s, its bytes handed over
    // in bunches about a millisecond apart, each once its last byte would have come off the wire.
    void setPaced(bool paced);
    void setSilent(bool silent);
    void setStopAfter(int frames); // frames numbered from this one on get no reply; -1: never
    void dropReplyByte(int frame, int index);
    void corruptReplyByte(int frame, int index, quint8 value);
    void setGarbage(bool garbage);              // replies of the right length without a number
    void setSplit(int pieceBytes, int gapMs);   // 0: in one piece
    void hangUpAtFrame(int frame);              // that frame gets no reply: the line goes down
    void setNextReply(const QByteArray& reply); // the next answered frame gets exactly this
    void setLowerCaseData(bool lower);          // R data digits in lower case
    // Every `every`th R reply from now on carries one data digit changed, at a place that moves
    // from one to the next, under a good check number; 0: none.
    void setReadFlips(int every);

private:
    struct Fault {
        int frame;
        int index;
        int value; // -1: drop
    };

    void run();
    void takeInLine();
    void feed(const char* data, int n);
    void handleFrame(const QByteArray& frame);
    QByteArray answer(const QByteArray& frame, unsigned serial);
    void applyWrite(const QByteArray& frame, quint8* sum, int* hexCount);
    void send(const QByteArray& reply);
    void closeLine();
    void linkStable(); // with the mutex held
    void wake();
    bool napWoken(int ms); // true when woken

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::thread thread;
    std::unique_ptr<Pty> pty;
    int lineFd = -1; // the pty master or the device
    bool ownsDeviceFd = false;
    QByteArray path;
    QByteArray stablePath;
    int wakePipe[2] = {-1, -1};
    bool stopping = false;
    bool hangUpRequested = false;
    bool hungUp = false;
    quint64 takeInWanted = 0; // waitForSentFrames calls so far
    quint64 takeInDone = 0;   // of them, those whose bytes were all read

    QByteArray pending;
    qint64 lastByteMs = 0;

    QByteArray memory;
    QString eepromPath;
    QDateTime clockBase;
    qint64 clockSetMs = 0;
    int temperature = 610;
    QByteArray version = "1.05";
    SignMessage current;
    int restarts = 0;
    int resets = 0;
    QDateTime restartTime, resetTime;

    QList<QByteArray> received;
    QList<QByteArray> sent;
    int total = 0;
    unsigned serial = 0;
    std::function<void(const QByteArray&, const QByteArray&)> logger;

    bool paced = false;
    bool silent = false;
    int stopAfter = -1;
    QList<Fault> faults;
    bool garbage = false;
    int pieceBytes = 0;
    int gapMs = 0;
    int hangUpFrame = -1;
    QByteArray nextReply;
    bool haveNextReply = false;
    bool lowerCaseData = false;
    int flipEvery = 0;
    int readsSinceFlip = 0;
};

} // namespace signsim
