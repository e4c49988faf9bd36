// The request/reply loop: SignLink over a ComPort whose line answers each frame with the next piece
// of the input, hangs up or comes back when the input says so. Whatever the sign sends, a command
// must end (a missing byte fails at once here), stay inside its buffers, and report success only
// for a reply that holds what the protocol requires.
//
// Input: a stream read in order. Each frame the program sends takes one piece: a length byte
// (0xFF: the line hangs up instead) and that many reply bytes. A reopening takes one byte (odd: the
// device is back). Between commands, one byte chooses the next command, and its arguments follow.

#include "core/base/seams.h"
#include "link/comport.h"
#include "link/signlink.h"

#include <cstdint>
#include <cstdlib>
#include <QByteArray>
#include <QDateTime>

namespace {

struct Stream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool empty() const { return at >= size; }
    int byte() { return empty() ? -1 : data[at++]; }
    QByteArray bytes(std::size_t n) {
        n = std::min(n, size - std::min(at, size));
        QByteArray out(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        return out;
    }
};

class ScriptedLine : public borv::ComPort::Line {
public:
    explicit ScriptedLine(Stream* s) : stream(s) {}

    bool readOne(unsigned char* b, std::chrono::steady_clock::time_point) override {
        if (down || incoming.isEmpty()) return false; // nothing more will come: time-out at once
        *b = static_cast<unsigned char>(incoming.at(0));
        incoming.remove(0, 1);
        return true;
    }
    int write(const unsigned char* data, int length) override {
        if (down) return 0;
        for (int i = 0; i < length; ++i) {
            frame.append(static_cast<char>(data[i]));
            if (data[i] != '\n') continue;
            lastFrame = frame;
            frame.clear();
            const int h = stream->byte();
            if (h == 0xFF) {
                down = true;
                return i + 1;
            }
            lastReply = stream->bytes(h < 0 ? 0 : std::size_t(h));
            incoming += lastReply;
        }
        return length;
    }
    void purge() override {
        incoming.clear();
        frame.clear();
    }
    bool hungUp() const override { return down; }
    bool reopen() override {
        const int b = stream->byte();
        if (b < 0 || !(b & 1)) return false;
        down = false;
        incoming.clear();
        frame.clear();
        return true;
    }

    QByteArray lastFrame, lastReply;

private:
    Stream* stream;
    QByteArray incoming, frame;
    bool down = false;
};

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%x" over the text, as the sign's replies are read; -1 when no digit follows the blanks.
qint64 scan(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    qint64 value = -1;
    for (; i < text.size() && hex(text[i]) >= 0; ++i)
        value = ((value < 0 ? 0 : value) << 4 | hex(text[i])) & 0xFFFFFFFF;
    return value;
}

quint8 sum(const QByteArray& bytes) {
    unsigned s = 0;
    for (char c : bytes)
        s += static_cast<quint8>(c);
    return static_cast<quint8>(s);
}

void require(bool condition) {
    if (!condition) std::abort();
}

// A confirmed read: the data characters were all digits, the check the frame's, the bytes theirs.
void checkRead(const ScriptedLine& line, const unsigned char* buffer) {
    const QByteArray& reply = line.lastReply;
    require(reply.size() >= 71 && line.lastFrame.size() == 6);
    for (int i = 2; i < 66; ++i)
        require(hex(reply[i]) >= 0);
    const qint64 check = scan(reply.mid(66, 5));
    require(check >= 0 && quint8(check) == sum(line.lastFrame.left(5)));
    for (int i = 0; i < 32; ++i)
        require(buffer[i] == hex(reply[2 + 2 * i]) * 16 + hex(reply[3 + 2 * i]));
}

void checkWrite(const ScriptedLine& line, const QByteArray& data) {
    const qint64 n = scan(line.lastReply.left(9));
    require(n >= 0 && quint8(n) == sum(data) && qint8(quint8(n >> 8)) == 2 * data.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        borv::setPauseFunction([](int) {});
        return true;
    }();
    (void)once;
    Stream stream{data, size};
    const int yearChoice = stream.byte();
    const int year = yearChoice < 0 ? 2004 : 1995 + yearChoice % 110; // some outside 2000..2099
    borv::setClockSource([year] { return QDateTime(QDate(year, 1, 1), QTime(9, 5, 3)); });

    auto owned = std::make_unique<ScriptedLine>(&stream);
    ScriptedLine& line = *owned;
    borv::ComPort port;
    if (port.openLine(std::move(owned), 115200, 150) != 1) std::abort();
    borv::SignLink link(&port);

    for (int commands = 0; commands < 64 && !stream.empty(); ++commands) {
        const int choice = stream.byte();
        const int tries = 1 + (choice >> 4) % 8;
        const auto address = static_cast<quint16>((stream.byte() & 0xFF) << 8 | (stream.byte() & 0xFF));
        switch (choice % 12) {
        case 0: { // a block written, with lengths the sign can and cannot confirm
            const int length = static_cast<qint8>(stream.byte() & 0xFF);
            const int n = qBound(0, length, 63);
            QByteArray bytes = stream.bytes(std::size_t(n));
            bytes += QByteArray(qMax(n, 1) - bytes.size(), '\x5A'); // a short input still fills the block
            const bool ok =
                link.writeBlock(address, reinterpret_cast<const unsigned char*>(bytes.constData()), length);
            require(!ok || (length >= 1 && length <= 63));
            if (ok) checkWrite(line, bytes.left(length));
            break;
        }
        case 1: {
            unsigned char buffer[32];
            if (link.readBlock(address, buffer)) checkRead(line, buffer);
            break;
        }
        case 2: {
            unsigned char buffer[32];
            if (link.readBlock(address, buffer, tries)) checkRead(line, buffer);
            break;
        }
        case 3:
            link.restartScript();
            break;
        case 4:
            link.restartScript(tries);
            break;
        case 5: {
            int value = -1;
            if (link.readTemperature(value)) require(value >= 0 && value <= 0xFFFF);
            break;
        }
        case 6: {
            float value = 0;
            link.readVersion(value);
            break;
        }
        case 7:
            if (link.setClock(tries)) require(year >= 2000 && year <= 2099);
            break;
        case 8: {
            const QByteArray text = stream.bytes(std::size_t(stream.byte() & 0x7F));
            const char mode = static_cast<char>(stream.byte());
            const auto p = stream.bytes(4);
            const auto at = [&](int i) { return static_cast<quint8>(i < p.size() ? p[i] : 0); };
            link.playMessage(text.constData(), mode, at(0), at(1), at(2), at(3), tries);
            break;
        }
        case 9:
            link.showText(stream.bytes(std::size_t(stream.byte() & 0x7F)).constData());
            break;
        case 10:
            link.resetSign();
            break;
        default: // the user picks the port again
            port.closePort();
            break;
        }
        if (!port.isOpen()) break;
    }
    borv::setClockSource({});
    return 0;
}
