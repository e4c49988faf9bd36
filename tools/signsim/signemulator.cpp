#include "signemulator.h"

#include "pty.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace signsim {

namespace {

// Steady time, so that a change of the computer's clock neither ages a partial frame nor moves the
// sign's clock.
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Frame lengths with the line feed; 0: up to the line feed (W, T); -1: not a command.
int frameLength(char letter) {
    switch (letter) {
    case 'M':
        return 5;
    case 'V':
        return 3;
    case 'F':
        return 3;
    case 'R':
        return 6;
    case 'h':
        return 14;
    case 'c':
    case 'v':
    case 'd':
        return 2;
    case 'C':
        return 4;
    case 'Z':
        return 2;
    case 'W':
    case 'T':
        return 0;
    default:
        return -1;
    }
}

// Limits only what a W or T piles up while its line feed is missing; a longer one that already has
// its line feed is still taken.
constexpr int maxLineFrame = 256;
constexpr qint64 staleFrameMs = 100; // a partial frame older than this is dropped

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Adds the bytes from `from` up to but not including `to`, each as 0 to 255 whatever the sign of
// char.
unsigned sum(const QByteArray& bytes, int from, int to) {
    unsigned s = 0;
    for (int i = from; i < to; ++i)
        s += static_cast<quint8>(bytes.at(i));
    return s;
}

// Characters the protocol never examines: letters and blanks, never a hexadecimal digit.
constexpr char freeChars[] = "kKoOwWrRsSzZ !:;-=.";

// The same n and serial give the same text, so a run can be repeated. sizeof counts the closing
// zero, hence the - 1 for 19 characters: n = 2 and serial 1 pick places 7 and 12, "R" and a blank.
QByteArray freeText(int n, unsigned serial) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out.append(freeChars[(serial * 7 + static_cast<unsigned>(i) * 5) % (sizeof freeChars - 1)]);
    return out;
}

// A check number in a field of `width` characters: the number with or without bits above the
// ones the protocol compares, upper or lower case, after leading blanks or zeros, then free text.
QByteArray checkField(quint32 value, quint32 extraHigh, int width, unsigned serial) {
    // The bits of `serial` choose the variant, and the result is `width` characters long as long
    // as the plain number fits. For value 0x63, extraHigh 0x100, width 5 and serial 1 the number
    // becomes 0x163, no padding is chosen, and "163R " comes out.
    QByteArray digits = QByteArray::number(value | ((serial & 1) ? extraHigh : 0), 16);
    // Where the added bits make the number too wide, it goes without them.
    if (digits.size() > width) digits = QByteArray::number(value, 16);
    if (serial & 2) digits = digits.toUpper();
    const int room = width - static_cast<int>(digits.size());
    const int padKind = static_cast<int>((serial >> 2) % 3);
    // At most `room`, so that padding never pushes a digit out of the field.
    const int pad =
        room > 0 && padKind ? static_cast<int>((serial >> 4) % static_cast<unsigned>(room + 1)) : 0;
    QByteArray out(pad, padKind == 2 ? '0' : ' ');
    if (padKind == 1 && pad > 1 && (serial & 8)) out[0] = '\t';
    out += digits;
    out += freeText(width - static_cast<int>(out.size()), serial);
    return out;
}

QByteArray hex2(quint8 b) {
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray out(2, '0');
    out[0] = digits[b >> 4];
    out[1] = digits[b & 0xF];
    return out;
}

} // namespace

// Both pipe ends are non-blocking: wake() must not hang on a full pipe, and draining must end once
// it is empty. Without a pipe start() refuses.
SignEmulator::SignEmulator() : memory(eepromSize, char(0xFF)) {
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
}

SignEmulator::~SignEmulator() {
    // The thread polls both the line and the pipe, so it has to be joined before either is closed.
    stop();
    closeLine();
    if (!stablePath.isEmpty()) ::unlink(stablePath.constData());
    for (int fd : wakePipe)
        if (fd >= 0) ::close(fd);
}

bool SignEmulator::openPty() {
    {
        std::lock_guard lock(mutex);
        if (ownsDeviceFd && lineFd >= 0) ::close(lineFd);
        // A pseudo-terminal's descriptor is only borrowed from `pty`, which closes it; the flag
        // marks a descriptor that has to be closed here.
        ownsDeviceFd = false;
        pty = Pty::create();
        lineFd = -1;
        if (!pty) return false;
        lineFd = pty->masterFd();
        path = pty->slavePath();
        hungUp = false;
        linkStable();
    }
    // The loop may be asleep on the former descriptor; waking it makes it fetch lineFd again.
    wake();
    return true;
}

// The former line is given up only after the new device is open and locked, so a failure leaves it
// in service.
bool SignEmulator::openDevice(const QByteArray& device) {
    // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK keeps the open
    // from waiting for a carrier and lets takeInLine see an empty line instead of hanging.
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Locked as ComPort locks, so that the editor cannot be pointed at the emulator's own end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        // CLOCAL ignores the modem lines and CREAD turns the receiver on; below, flow control, the
        // second stop bit and parity go off.
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB);
        ::cfsetispeed(&t, B115200);
        ::cfsetospeed(&t, B115200);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    {
        std::lock_guard lock(mutex);
        if (ownsDeviceFd && lineFd >= 0) ::close(lineFd);
        pty.reset();
        lineFd = fd;
        ownsDeviceFd = true;
        path = device;
        hungUp = false;
        linkStable();
    }
    wake();
    return true;
}

// After a hang-up this is still the path of the last line.
QByteArray SignEmulator::devicePath() const {
    std::lock_guard lock(mutex);
    return path;
}

bool SignEmulator::lineSettings(termios* out) const {
    std::lock_guard lock(mutex);
    return lineFd >= 0 && out && ::tcgetattr(lineFd, out) == 0;
}

// Call with the mutex held, after `path` and `hungUp` are up to date. The old link goes in any
// case and a new one is made only while the line is up, so the link follows the line from one path
// to the next.
void SignEmulator::linkStable() {
    if (stablePath.isEmpty()) return;
    ::unlink(stablePath.constData());
    // A link that cannot be made shows as a missing device on the other side.
    if (!hungUp && !path.isEmpty() && ::symlink(path.constData(), stablePath.constData()) != 0) return;
}

// An empty path turns the link off. What stood at linkPath before is replaced.
bool SignEmulator::setStableLink(const QByteArray& linkPath) {
    std::lock_guard lock(mutex);
    if (!stablePath.isEmpty()) ::unlink(stablePath.constData());
    stablePath = linkPath;
    linkStable();
    struct stat st {};
    // stat follows the link, so this asks whether the device behind it can be reached; with no
    // link wanted or no line up there is nothing to check.
    return stablePath.isEmpty() || hungUp || path.isEmpty() || ::stat(stablePath.constData(), &st) == 0;
}

QByteArray SignEmulator::stableLink() const {
    std::lock_guard lock(mutex);
    return stablePath;
}

bool SignEmulator::start() {
    std::lock_guard lock(mutex);
    // Refused while a thread is running, without a line and without the pipe. After stop() the
    // thread is no longer joinable, so the emulator can be started again.
    if (thread.joinable() || lineFd < 0 || wakePipe[0] < 0) return false;
    stopping = false;
    thread = std::thread([this] { run(); });
    return true;
}

void SignEmulator::stop() {
    {
        // Released before the join: the loop needs the mutex to see `stopping`, and holding it
        // here would leave both waiting.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake();
    if (thread.joinable()) thread.join();
}

// The byte's value carries nothing. When the pipe is full the write fails, but then the loop has a
// wake-up waiting anyway.
void SignEmulator::wake() {
    if (wakePipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const auto n = ::write(wakePipe[1], &c, 1);
    }
}

// Takes the mutex itself, so callers must not hold it. While the loop runs, it is the loop's
// thread that calls this, which keeps hangUp() from closing a descriptor in the middle of a read.
void SignEmulator::closeLine() {
    std::lock_guard lock(mutex);
    if (pty) pty->close();
    pty.reset();
    if (ownsDeviceFd && lineFd >= 0) ::close(lineFd);
    ownsDeviceFd = false;
    lineFd = -1;
    hungUp = true;
    linkStable();
    changed.notify_all();
}

// Without a thread the line is closed right here; otherwise the loop is asked to do it and gets up
// to two seconds. Not for use in the frame logger: that runs on the loop's own thread, which would
// wait for itself.
void SignEmulator::hangUp() {
    std::unique_lock lock(mutex);
    if (!thread.joinable()) {
        lock.unlock();
        closeLine();
        return;
    }
    hangUpRequested = true;
    lock.unlock();
    wake();
    lock.lock();
    changed.wait_for(lock, std::chrono::seconds(2), [this] { return hungUp; });
}

bool SignEmulator::isHungUp() const {
    std::lock_guard lock(mutex);
    return hungUp;
}

bool SignEmulator::isLineExclusive() const {
    std::lock_guard lock(mutex);
    return pty && pty->isExclusive();
}

// The wake-up byte stays in the pipe, so the poll in run() still sees it.
bool SignEmulator::napWoken(int ms) {
    pollfd p{wakePipe[0], POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

// Each turn copies the state under the mutex and then acts without it, as feed and closeLine lock
// it themselves. Stopping comes before hanging up, and both come before taking in what is on the
// line.
void SignEmulator::run() {
    for (;;) {
        int fd;
        int peerWatch;
        bool hangUpNow;
        quint64 takeIn;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            fd = lineFd;
            peerWatch = pty ? pty->peerWatchFd() : -1;
            hangUpNow = hangUpRequested;
            hangUpRequested = false;
            // The latest ticket of waitForSentFrames, or 0 for none. One pass serves the tickets
            // drawn before it: with 5 wanted and 3 done, it releases 4 and 5.
            takeIn = takeInWanted > takeInDone ? takeInWanted : 0;
        }
        if (hangUpNow) {
            closeLine();
            continue;
        }
        if (takeIn) {
            takeInLine();
            std::lock_guard lock(mutex);
            // Set to the copied ticket, not to takeInWanted: one drawn during the pass may stand
            // for bytes that came too late for it and needs a pass of its own.
            takeInDone = takeIn;
            changed.notify_all();
            continue;
        }
        pollfd p[3] = {{wakePipe[0], POLLIN, 0}, {fd, POLLIN, 0}, {peerWatch, POLLIN, 0}};
        // Without a line only the wake pipe is polled, until a new line or stop() wakes the loop.
        // poll skips a negative peerWatch.
        const int r = ::poll(p, fd >= 0 ? 3 : 1, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakePipe[0], drain, sizeof drain) > 0) {
            }
            // `fd` was copied before the wake-up and may no longer be the line, so the state is
            // read again before anything else.
            continue;
        }
        if (fd >= 0 && (p[2].revents & POLLIN)) {
            // A program killed while holding the line leaves it exclusive for everyone but root.
            std::lock_guard lock(mutex);
            // Checked again because the mutex was free since `peerWatch` was copied.
            if (pty) pty->notePeers();
        }
        if (fd < 0) continue;
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[1024];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                feed(buf, static_cast<int>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // A device that went away: wait a little rather than spin.
                napWoken(5);
            }
        }
    }
}

// Reads until the line is empty and handles whole frames on the way, so on a normal return they
// are answered and recorded.
void SignEmulator::takeInLine() {
    for (;;) {
        int fd;
        {
            std::lock_guard lock(mutex);
            if (stopping || hangUpRequested) return;
            fd = lineFd;
        }
        if (fd < 0) return;
        // A read that finds nothing first waits for the bytes still on their way to it, so
        // that nothing written before can come after an empty read.
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            feed(buf, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return; // nothing more, or nobody at the other end
    }
}

void SignEmulator::feed(const char* data, int n) {
    const qint64 now = nowMs();
    // Measured from the last chunk that came, not from the start of the frame: "R01" followed 150
    // ms later by "R0120\n" leaves only the second.
    if (!pending.isEmpty() && now - lastByteMs > staleFrameMs) pending.clear();
    lastByteMs = now;
    pending.append(data, n);
    for (;;) {
        if (pending.isEmpty()) return;
        const int length = frameLength(pending.at(0));
        if (length < 0) {
            pending.remove(0, 1);
            continue;
        }
        int take = length;
        if (length == 0) {
            const auto lf = pending.indexOf('\n');
            if (lf < 0) {
                if (pending.size() > maxLineFrame) pending.clear();
                return;
            }
            take = static_cast<int>(lf) + 1;
        }
        // A fixed-length frame is cut by count, not at the first line feed, because a parameter
        // byte of M, V or F may itself have the value 10.
        if (pending.size() < take) return;
        if (pending.at(take - 1) != '\n') {
            // Not a frame: the rest of one was lost (a purge on the other side). Resynchronise on
            // the next byte, as a sign reading letter by letter would.
            pending.remove(0, 1);
            // With "R01R0120\n" the sixth byte is "1", so the first R goes; "0" and "1" are no
            // commands and go too, and "R0120\n" remains as a frame.
            continue;
        }
        const QByteArray frame = pending.left(take);
        pending.remove(0, take);
        handleFrame(frame);
        // The frame just handled may have closed the line, or a stop may have come in; what is
        // left then stays in `pending`.
        std::lock_guard lock(mutex);
        if (stopping || hangUpRequested || lineFd < 0) return;
    }
}

// "W0010A1B2\n" has 4 data digits and writes A1 B2 from address 0x10; their sum 0x153 is handed
// back as 0x53. An odd digit count or a character that is not hexadecimal writes nothing, yet
// count and sum are still filled in for the reply, with bad digits taken as 0.
void SignEmulator::applyWrite(const QByteArray& frame, quint8* dataSum, int* hexCount) {
    // "W" aaaa dd... "\n"
    const int digits = static_cast<int>(frame.size()) - 6;
    *hexCount = digits > 0 ? digits : 0;
    unsigned s = 0;
    bool valid = digits >= 0 && digits % 2 == 0;
    int address = 0;
    for (int i = 1; i < 5 && i < frame.size(); ++i) {
        const int d = hexDigit(frame.at(i));
        valid = valid && d >= 0;
        address = address * 16 + (d < 0 ? 0 : d);
    }
    QByteArray bytes;
    const int end = static_cast<int>(frame.size()) - 1; // the line feed
    for (int i = 5; i + 1 < end; i += 2) {
        const int hi = hexDigit(frame.at(i));
        const int lo = hexDigit(frame.at(i + 1));
        valid = valid && hi >= 0 && lo >= 0;
        const auto b = static_cast<quint8>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
        bytes.append(static_cast<char>(b));
        s += b;
    }
    *dataSum = static_cast<quint8>(s);
    if (valid) setEeprom(address, bytes);
}

// Addresses wrap by the mask, which needs eepromSize to be a power of two. With 32,768 bytes, two
// bytes for address 0x7FFF land at 0x7FFF and 0, and the file gets them in the same two parts.
void SignEmulator::setEeprom(int address, const QByteArray& bytes) {
    std::lock_guard lock(mutex);
    for (int i = 0; i < bytes.size(); ++i)
        memory[(address + i) & (eepromSize - 1)] = bytes.at(i);
    if (!eepromPath.isEmpty() && !bytes.isEmpty()) {
        QFile file(eepromPath);
        // ReadWrite, as WriteOnly would empty the file before these few bytes are written.
        if (file.open(QIODevice::ReadWrite)) {
            const int start = address & (eepromSize - 1);
            const int first = std::min<int>(static_cast<int>(bytes.size()), eepromSize - start);
            file.seek(start);
            file.write(memory.constData() + start, first);
            if (first < bytes.size()) {
                file.seek(0);
                file.write(memory.constData(), bytes.size() - first);
            }
        }
    }
}

QByteArray SignEmulator::answer(const QByteArray& frame, unsigned s) {
    const char letter = frame.at(0);
    const auto full = [&](int n) { return sum(frame, 0, n); };
    switch (letter) {
    case 'W': {
        quint8 dataSum = 0;
        int hexCount = 0;
        applyWrite(frame, &dataSum, &hexCount);
        const quint32 value = (static_cast<quint32>(hexCount & 0xFF) << 8) | dataSum;
        return checkField(value, 0x10000, 9, s);
    }
    case 'R': {
        int address = 0;
        for (int i = 1; i < 5; ++i)
            address = address * 16 + std::max(0, hexDigit(frame.at(i)));
        QByteArray reply = freeText(2, s + 3);
        {
            std::lock_guard lock(mutex);
            for (int i = 0; i < 32; ++i)
                reply += hex2(static_cast<quint8>(memory.at((address + i) & (eepromSize - 1))));
            // The check covers the request alone: a changed data digit still reads as a good reply.
            if (flipEvery > 0 && ++readsSinceFlip % flipEvery == 0) {
                const int at = 2 + (readsSinceFlip * 7) % 64;
                reply[at] = "0123456789ABCDEF"[(hexDigit(reply.at(at)) + 1) & 15];
            }
            if (lowerCaseData) reply = reply.left(2) + reply.mid(2).toLower();
        }
        return reply + checkField(full(5), 0x100, 5, s);
    }
    case 'C': {
        std::lock_guard lock(mutex);
        ++restarts;
        restartTime = QDateTime::currentDateTime();
        current = SignMessage();
        return checkField(full(3), 0x100, 7, s);
    }
    case 'c': {
        int raw;
        {
            std::lock_guard lock(mutex);
            raw = temperature & 0xFFFF;
        }
        QByteArray value = QByteArray::number(raw, 16).rightJustified(4, (s & 4) ? ' ' : '0');
        if (s & 2) value = value.toUpper();
        return freeText(2, s + 1) + value + checkField('c', 0x100, 5, s);
    }
    case 'v': {
        QByteArray value;
        {
            std::lock_guard lock(mutex);
            value = version.left(4).leftJustified(4, ' ');
        }
        return freeText(2, s + 2) + value + checkField('v', 0x100, 5, s);
    }
    case 'h': {
        auto two = [&](int i) { return (frame.at(i) - '0') * 10 + (frame.at(i + 1) - '0'); };
        const QDateTime t(QDate(2000 + two(11), two(9), two(7)), QTime(two(1), two(3), two(5)));
        if (t.isValid()) setClock(t);
        return "H" + frame.mid(1, 6) + freeText(1, s) + frame.mid(7, 6) + freeText(2, s + 5) +
               checkField(full(13), 0, 3, s);
    }
    case 'M': {
        std::lock_guard lock(mutex);
        current = SignMessage();
        current.mode = frame.at(1);
        current.p1 = static_cast<quint8>(frame.at(2));
        current.p2 = static_cast<quint8>(frame.at(3));
        return checkField(full(4), 0, 7, s);
    }
    case 'V': {
        std::lock_guard lock(mutex);
        current.p3 = static_cast<quint8>(frame.at(1));
        return freeText(17, s + 4) + checkField(full(2), 0x100, 3, s);
    }
    case 'F': {
        std::lock_guard lock(mutex);
        current.font = frame.at(1) - '0';
        return freeText(8, s + 6) + checkField(full(2), 0x100, 3, s);
    }
    case 'T': {
        std::lock_guard lock(mutex);
        current.text = frame.mid(1, frame.size() - 2);
        return checkField(full(static_cast<int>(frame.size()) - 1), 0x10000, 7, s);
    }
    case 'Z': {
        std::lock_guard lock(mutex);
        ++resets;
        resetTime = QDateTime::currentDateTime();
        current = SignMessage();
        return {};
    }
    default: // d: nothing to say
        return {};
    }
}

void SignEmulator::handleFrame(const QByteArray& frame) {
    int index;
    bool answerIt;
    bool hangUpNow;
    std::function<void(const QByteArray&, const QByteArray&)> log;
    {
        std::lock_guard lock(mutex);
        index = total++;
        hangUpNow = index == hangUpFrame;
        answerIt = !silent && !hangUpNow && (stopAfter < 0 || index < stopAfter);
        log = logger;
    }
    const auto fixed = frameLength(frame.at(0));
    const bool wellFormed = frame.endsWith('\n') && (fixed == 0 || frame.size() == fixed);
    QByteArray reply;
    if (answerIt && wellFormed) reply = answer(frame, serial++);
    {
        // Recorded once its effects are in place, so that a test waiting for it sees them.
        std::lock_guard lock(mutex);
        received.append(frame);
        if (received.size() > kHistoryFrames) received.removeFirst();
        changed.notify_all();
    }
    if (reply.isEmpty()) {
        if (log) log(frame, reply);
        if (hangUpNow) closeLine();
        return;
    }
    {
        std::lock_guard lock(mutex);
        if (haveNextReply) {
            reply = nextReply;
            haveNextReply = false;
        }
        if (garbage) {
            static constexpr char junk[] = "GHIJKLMNOPQRSTUVWYZghijklmnopqrstuvwyz ";
            for (int i = 0; i < reply.size(); ++i)
                reply[i] = junk[(serial * 3 + static_cast<unsigned>(i) * 11) % (sizeof junk - 1)];
        }
        for (auto it = faults.begin(); it != faults.end();) {
            if (it->frame != index) {
                ++it;
                continue;
            }
            if (it->index >= 0 && it->index < reply.size()) {
                if (it->value < 0)
                    reply.remove(it->index, 1);
                else
                    reply[it->index] = static_cast<char>(it->value);
            }
            it = faults.erase(it);
        }
        sent.append(reply);
        if (sent.size() > kHistoryFrames) sent.removeFirst();
    }
    if (log) log(frame, reply);
    send(reply);
}

void SignEmulator::send(const QByteArray& reply) {
    int fd, piece, gap;
    bool pace;
    {
        std::lock_guard lock(mutex);
        fd = lineFd;
        piece = pieceBytes > 0 ? pieceBytes : static_cast<int>(reply.size());
        gap = pieceBytes > 0 ? gapMs : 0;
        pace = paced;
    }
    if (fd < 0) return;
    using Clock = std::chrono::steady_clock;
    // On the wire a byte is there once its ten bits have passed, the first one too.
    const auto byteTime = std::chrono::nanoseconds(1000000000 / wireBytesPerSecond);
    // Paced, the bytes go out as a USB adapter hands them on: together, about once a millisecond,
    // each bunch when its last byte has come off the wire. The bunches are counted back from the
    // end of a piece, so that the piece's last byte is never late; no byte is ever early.
    using std::chrono::nanoseconds;
    const qsizetype bunch =
        (nanoseconds(std::chrono::milliseconds(1)) + byteTime - nanoseconds(1)) / byteTime;
    auto start = Clock::now(); // when the piece's first byte starts on the wire
    qsizetype pieceStart = 0;
    for (qsizetype at = 0; at < reply.size();) {
        const qsizetype pieceEnd = std::min<qsizetype>(pieceStart + piece, reply.size());
        qsizetype chunk = pieceEnd - at;
        // The first bunch takes the odd bytes, so that every later one is whole.
        if (pace && chunk > bunch) chunk = chunk % bunch ? chunk % bunch : bunch;
        if (pace) std::this_thread::sleep_until(start + byteTime * (at + chunk - pieceStart));
        qsizetype done = 0;
        while (done < chunk) {
            const ssize_t n = ::write(fd, reply.constData() + at + done, static_cast<size_t>(chunk - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 200) > 0) continue;
            }
            return; // nobody listening
        }
        at += chunk;
        if (at < pieceEnd) continue;
        pieceStart = at;
        if (gap > 0 && at < reply.size()) {
            // A new frame during the gap: the other side gave up on this reply, and so do we (a
            // trickle would otherwise hold back every frame after it). Being woken for anything
            // else keeps the gap as long as it was asked.
            const auto gapEnd = Clock::now() + std::chrono::milliseconds(gap);
            for (;;) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(gapEnd - Clock::now()).count();
                pollfd p[2] = {{wakePipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
                if (left <= 0 || ::poll(p, 2, static_cast<int>(left)) <= 0) break;
                if (p[1].revents & POLLIN) return;
                char drain[64];
                while (::read(wakePipe[0], drain, sizeof drain) > 0) {
                }
                std::lock_guard lock(mutex);
                if (stopping || hangUpRequested) return;
            }
            start = Clock::now();
        }
    }
}

// Creates a missing file. A short one is filled up with 0xFF on disk as well; of a longer one only
// the first eepromSize bytes are used.
bool SignEmulator::setEepromFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray content = f.readAll();
    if (content.size() < eepromSize) {
        content.append(QByteArray(eepromSize - content.size(), char(0xFF)));
        f.seek(0);
        f.write(content);
    }
    std::lock_guard lock(mutex);
    memory = content.left(eepromSize);
    eepromPath = file;
    return true;
}

QByteArray SignEmulator::eeprom() const {
    std::lock_guard lock(mutex);
    return memory;
}

// Keeps the set time with the steady time of setting; clock() adds what has passed since, so 2,500
// ms after 12:00:00 it gives 12:00:02.5.
void SignEmulator::setClock(const QDateTime& time) {
    std::lock_guard lock(mutex);
    clockBase = time;
    clockSetMs = nowMs();
}

QDateTime SignEmulator::clock() const {
    std::lock_guard lock(mutex);
    return clockBase.isValid() ? clockBase.addMSecs(nowMs() - clockSetMs) : QDateTime();
}

void SignEmulator::setTemperatureRaw(int raw) {
    std::lock_guard lock(mutex);
    temperature = raw;
}

void SignEmulator::setVersionText(const QByteArray& text) {
    std::lock_guard lock(mutex);
    version = text;
}

SignMessage SignEmulator::message() const {
    std::lock_guard lock(mutex);
    return current;
}

int SignEmulator::restartCount() const {
    std::lock_guard lock(mutex);
    return restarts;
}

int SignEmulator::resetCount() const {
    std::lock_guard lock(mutex);
    return resets;
}

QDateTime SignEmulator::lastRestart() const {
    std::lock_guard lock(mutex);
    return restartTime;
}

QDateTime SignEmulator::lastReset() const {
    std::lock_guard lock(mutex);
    return resetTime;
}

QList<QByteArray> SignEmulator::frames() const {
    std::lock_guard lock(mutex);
    return received;
}

QList<QByteArray> SignEmulator::replies() const {
    std::lock_guard lock(mutex);
    return sent;
}

int SignEmulator::frameCount() const {
    std::lock_guard lock(mutex);
    return total;
}

// `total` is left alone, so frame numbers for faults keep running.
void SignEmulator::clearFrames() {
    std::lock_guard lock(mutex);
    received.clear();
    sent.clear();
}

// Counts the frames recorded since the last clearFrames and returns at once if there are enough.
bool SignEmulator::waitForFrames(int count, int timeoutMs) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return received.size() >= count; });
}

// `done` runs with the mutex held, at the start and after each notification; calling a method of
// the emulator in it would block for good.
bool SignEmulator::waitForFrames(const std::function<bool(const QList<QByteArray>&)>& done,
                                 int timeoutMs) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(received); });
}

// For bytes the other side wrote before this call: the ticket makes the loop read the line empty,
// and the wait ends once a pass that began after the ticket is done. False at once when no loop is
// there to do it.
bool SignEmulator::waitForSentFrames(int timeoutMs) {
    std::unique_lock lock(mutex);
    if (!thread.joinable() || stopping) return false;
    const quint64 ticket = ++takeInWanted;
    lock.unlock();
    wake();
    lock.lock();
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return takeInDone >= ticket; });
}

// The loop calls a copy without holding the mutex, so the function may use the getters.
void SignEmulator::setFrameLogger(std::function<void(const QByteArray&, const QByteArray&)> fn) {
    std::lock_guard lock(mutex);
    logger = std::move(fn);
}

void SignEmulator::setPaced(bool on) {
    std::lock_guard lock(mutex);
    paced = on;
}

void SignEmulator::setSilent(bool on) {
    std::lock_guard lock(mutex);
    silent = on;
}

void SignEmulator::setStopAfter(int frames) {
    std::lock_guard lock(mutex);
    stopAfter = frames;
}

void SignEmulator::dropReplyByte(int frame, int index) {
    std::lock_guard lock(mutex);
    // -1 marks a byte to drop; corruptReplyByte stores 0 to 255 and cannot be mistaken for it.
    faults.append({frame, index, -1});
}

void SignEmulator::corruptReplyByte(int frame, int index, quint8 value) {
    std::lock_guard lock(mutex);
    faults.append({frame, index, value});
}

void SignEmulator::setGarbage(bool on) {
    std::lock_guard lock(mutex);
    garbage = on;
}

// With `bytes` at 0 or below, replies go in one piece and the gap is ignored.
void SignEmulator::setSplit(int bytes, int gap) {
    std::lock_guard lock(mutex);
    pieceBytes = bytes;
    gapMs = gap;
}

// Compared for equality, so a negative number or one already passed never hangs up.
void SignEmulator::hangUpAtFrame(int frame) {
    std::lock_guard lock(mutex);
    hangUpFrame = frame;
}

void SignEmulator::setLowerCaseData(bool lower) {
    std::lock_guard lock(mutex);
    lowerCaseData = lower;
}

void SignEmulator::setReadFlips(int every) {
    std::lock_guard lock(mutex);
    flipEvery = every;
    readsSinceFlip = 0;
}

// Serves one reply; a second call before then replaces the first text.
void SignEmulator::setNextReply(const QByteArray& reply) {
    std::lock_guard lock(mutex);
    nextReply = reply;
    haveNextReply = true;
}

} // namespace signsim
