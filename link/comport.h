#pragma once
// The serial port to the sign: fixed line settings (8N1, no flow control), blocking one-byte reads
// that give up after a time-out and count the reads that produced no byte. Behind it one Line,
// chosen by the port's name (link/transport.h): the system's serial device, a serial device server
// on the network, or a Line of the caller's own (a fake for tests and fuzzing).
//
// Plain C++, like the whole link layer: standard types at the interface, the platform's API inside
// the lines. Texts from the system (device names, reasons, program names) are in the local
// 8-bit encoding; the Qt code converts them at its boundary (core/sign/comportqt.h).

#include "link/interrupt.h"
#include "link/netfailure.h"
#include "link/protocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace borv {

class ComPort {
public:
    // Why the last openPort failed.
    enum class OpenError {
        None,
        NotFound, // no such device
        InUse, // another program holds it (holderPid / holderName when known, lockFile when a lock says so)
        AccessDenied, // the account may not open it (deniedGroup: the serial group to join)
        NotSerial,    // it is no terminal device
        Failed,       // anything else (failureReason gives the system's reason)
    };

    // What the line did between two commands, for whoever shows the link's state.
    enum class LineEvent { HungUp, Reopened };

    // A line that is no device of the operating system.
    class Line {
    public:
        virtual ~Line() = default;
        // One byte if one comes before the deadline; false otherwise. A line may take in more than
        // the byte asked for; what it holds counts as received, and purge() drops it too.
        virtual bool readOne(unsigned char* b, std::chrono::steady_clock::time_point deadline) = 0;
        // A reply of this many bytes comes next: a line that knows the wire's pace may wait for the
        // rest of it at once instead of waking for every piece.
        virtual void expect(int bytes) { (void)bytes; }
        // Bytes taken, within the write time-out.
        virtual int write(const unsigned char* data, int length) = 0;
        virtual void purge() = 0;
        // The other end went away: reads and writes fail at once until reopen() succeeds.
        virtual bool hungUp() const = 0;
        virtual bool reopen() = 0;
    };

    ComPort();
    ~ComPort();
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    // 1 when the port is open and set up, -1 otherwise (then no port is open, and openError()
    // says why). The name is "COMn" (see deviceForName) or a device path.
    int openPort(const char* name, int rate, bool dtrOn, int readConstant);
    // openPort with the sign's line settings and reply deadline, or the longer waits given by
    // setWaits for a slow line.
    int openForSign(const char* name) {
        return openPort(name, protocol::kBitRate, protocol::kDtrOn,
                        waitForReplyMs > 0 ? waitForReplyMs : protocol::kReplyDeadlineMs);
    }
    // The waits of the next openForSign: a reply's first byte, and a network connection being made
    // (with an RFC 2217 server's negotiation); 0 keeps the protocol's.
    void setWaits(int replyMs, int connectMs) {
        waitForReplyMs = replyMs;
        waitForConnectMs = connectMs;
    }
    // Shortens the reply wait of the open port, down to what it was opened with at most; for a
    // search that spreads one wait over its tries. The open's value when ms is 0.
    void setReplyWait(int ms);
    int openedReplyWaitMs() const { return openedReadConstant; }
    // The same on a line of the caller's; the port owns it.
    int openLine(std::unique_ptr<Line> line, int rate, int readConstant);
    int closePort();
    // Discards what came in (never what was sent) and resets the failed-read count.
    void purge();
    // The byte read; meaningless when the read failed, which raises errorCount().
    unsigned char readByte();
    int errorCount() const { return failedReads; }
    void clearErrors() { failedReads = 0; }
    int writeByte(unsigned char b);
    // length 0: up to the first zero byte, taken to 8 bits. Returns the number of bytes written.
    int writeBytes(const unsigned char* buffer, std::uint8_t length);
    bool isOpen() const;

    // A reply of `bytes` bytes is due: from now on each read also gives up once the reply's wire
    // time at the port's rate plus the one-byte time-out has passed, so that a line trickling a
    // byte now and then fails like a silent one. purge() ends it.
    void startReply(int bytes);

    // The reason of the last failed openPort.
    OpenError openError() const { return error; }
    std::string requestedName() const { return openedName; } // the name the last openPort was given
    std::string openedDevice() const { return device; }      // the device it tried
    std::int64_t holderPid() const { return holder; }        // 0: not known
    std::string holderName() const { return holderProgram; }
    std::string lockFile() const { return refusingLock; }   // the UUCP lock that refused the port, if one did
    std::string deniedGroup() const { return serialGroup; } // empty: no group to advise
    std::string failureReason() const { return systemReason; } // the system's words, may be empty
    int failureErrno() const { return systemError; }           // their number on POSIX, 0 when none
    const NetFailure& netFailure() const { return netError; }  // a network name's reason

    // The line hung up (adapter unplugged) since it was opened.
    bool hasHungUp() const;
    // After a hang-up: opens the same device again, once per call. True when the port is open
    // and has not hung up (also when nothing had happened).
    bool reopenAfterHangUp();
    void setLineWatcher(std::function<void(LineEvent)> watcher);

    // Device names. "COMn" opens the device configured for port n, else for n from 1 to 4 the
    // platform's default (/dev/ttyS<n-1> on POSIX, the name itself on Windows). An absolute path or
    // a network name (tcp://, rfc2217://) is opened as given. Anything else, a relative name
    // included, gives an empty name, which fails to open.
    static void setPortDevice(int n, const std::string& path); // an empty path restores the default
    static std::string deviceForName(const std::string& name);
    // A serial device server's port (tcp://, rfc2217://), never a device path.
    static bool isNetworkName(std::string_view name);

    // Folders searched for UUCP lock files (LCK..<name>), the first writable one receiving ours;
    // an empty list restores /run/lock and /var/lock. POSIX only.
    static void setLockDirectories(const std::vector<std::string>& folders);
    static std::vector<std::string> lockDirectories();

    // What passes on the line, for a trace: each frame as sent, each reply as it came (cut short
    // when bytes were missing; `expected` is the reply's length). Nothing is built when no trace is set.
    enum class TraceKind { Sent, Received };
    using Trace = std::function<void(TraceKind kind, const unsigned char* bytes, int length, int expected)>;
    void setTrace(Trace fn) { tracer = std::move(fn); }
    bool tracing() const { return static_cast<bool>(tracer); }
    void trace(TraceKind kind, const unsigned char* bytes, int length, int expected = 0) const {
        if (tracer) tracer(kind, bytes, length, expected);
    }

    // What one-byte operations wait at most, from the time-outs set by openPort.
    int readTimeoutMs() const { return readConstant + readMultiplier; }
    static constexpr int writeTimeoutMs(int bytes) {
        return protocol::kWriteMultiplierMs * bytes + protocol::kWriteConstantMs;
    }

    // Any thread: the read or pause in progress, a network connection being made, and every later
    // read, pause, try and reopening give up at once, until resume(); a frame being written still
    // goes out whole. For ending a session without waiting for its time-outs.
    void abort() { stop.raise(); }
    void resume() { stop.clear(); }
    bool aborted() const { return stop.raised(); }
    // A pause of the protocol (the pause seam), cut short by abort().
    void pause(int ms) const;

private:
    static constexpr int readMultiplier = protocol::kReadMultiplierMs;

    void noteHangUp();
    void resetOpenError();
    // Starts on `newLine`; the port keeps it.
    int useLine(std::unique_ptr<Line> newLine, int rate, int readConstant);

    Interrupt stop;
    Trace tracer;
    int waitForReplyMs = 0;
    int waitForConnectMs = 0;
    int openedReadConstant = 0;
    std::unique_ptr<Line> line;
    std::int32_t failedReads = 0;
    int readConstant = 0;
    int bitRate = protocol::kBitRate;

    std::chrono::steady_clock::time_point replyDeadline{};
    bool replyDue = false;

    // What openPort was asked, for the reopening after a hang-up.
    std::string openedName;
    bool hungUp = false;
    bool lost = false; // hung up and not reopened yet
    std::function<void(LineEvent)> watcher;

    OpenError error = OpenError::None;
    std::string device;
    std::int64_t holder = 0;
    std::string holderProgram;
    std::string refusingLock;
    std::string serialGroup;
    std::string systemReason;
    int systemError = 0;
    NetFailure netError;
};

} // namespace borv
