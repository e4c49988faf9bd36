#pragma once
// A sign behind a serial device server (ser2net, a serial-to-Ethernet box). Two kinds of name:
//   tcp://HOST:PORT      raw TCP: the bytes on the socket are the bytes on the wire;
//   rfc2217://HOST:PORT  Telnet with the COM-port control option: the line is set from here, the
//                        server's buffers are purged on request and 0xFF travels doubled.
// Plain C++ on POSIX sockets, so that it stays outside whatever toolkit the port layer uses.
// Not thread-safe; one object per connection, with no state shared between objects.

#include "link/interrupt.h"
#include "link/netfailure.h"
#include "link/protocol.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace borv {

class NetPort {
public:
    using Clock = std::chrono::steady_clock;

    enum class Kind { Raw, Rfc2217 };
    struct Address {
        Kind kind = Kind::Raw;
        std::string host; // an IPv6 literal without its brackets
        std::uint16_t port = 0;
        std::string hostAndPort() const; // "host:port", "[::1]:port"
    };

    // tcp://HOST:PORT or rfc2217://HOST:PORT with PORT 1..65535 and HOST a name, an IPv4 address
    // or a bracketed IPv6 address; nothing for anything else.
    static std::optional<Address> parseName(std::string_view name);
    // The name has one of the two schemes, well formed or not: it is never a device path.
    static bool isNetworkName(std::string_view name);

    static constexpr std::chrono::milliseconds defaultConnectTimeout{3000};
    // Reconnecting after a drop is tried once per sign command; a host that went away must not
    // hold each of them for the full connection time-out.
    static constexpr std::chrono::milliseconds reopenTimeout{1000};
    // How long a purge waits for the server to confirm it emptied its buffers.
    static constexpr std::chrono::milliseconds purgeAckTimeout{160};
    // After a raw connection: what arrives until this much silence, within the limit, is old.
    static constexpr std::chrono::milliseconds rawSettleTime{30};
    static constexpr std::chrono::milliseconds rawSettleLimit{500};

    NetPort();
    ~NetPort();
    NetPort(const NetPort&) = delete;
    NetPort& operator=(const NetPort&) = delete;

    // Connects within the connection time-out (TCP_NODELAY) and, for RFC 2217, sets the line:
    // the rate, 8 data bits, no parity, 1 stop bit, no flow control, DTR as asked, RTS off. False
    // on failure (nothing stays open), with failure() saying why.
    bool open(std::string_view name, int rate, bool dtrOn);
    // The same over a stream socket already connected (a socketpair, a descriptor handed over),
    // which it takes: negotiated (RFC 2217) or settled (raw) as a connection just made. It has no
    // address to reopen.
    bool openSocket(int socket, Kind kind, int rate, bool dtrOn, std::chrono::milliseconds timeout);
    // Decoded bytes waiting to be read, at most kMaxPending.
    std::size_t pendingBytes() const { return rx.size() - rxPos; }
    void close();
    bool isOpen() const { return fd >= 0; }

    // One data byte if one arrives before the deadline (Telnet commands are answered on the way).
    bool readOne(unsigned char* b, Clock::time_point deadline);
    // Data bytes taken before the deadline, counted before any escaping.
    int write(const unsigned char* data, int length, Clock::time_point deadline);
    // Drops whatever has arrived. With RFC 2217 the server empties its own buffers too, and what
    // arrives before its confirmation is dropped as well.
    void purge();

    // The connection dropped (closed or reset by the other end, or a write stuck halfway): reads
    // and writes fail at once until reopen() connects again.
    bool hungUp() const { return dropped; }
    // Connects again to the address of the last successful open, within reopenTimeout.
    bool reopen();

    // Why the last open or reopen failed, naming the host; Reason::None after a success.
    const NetFailure& failure() const { return error; }
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout = timeout; }
    // Every wait (resolving, connecting, reading, writing) gives up once `stop` is raised.
    void setInterrupt(const Interrupt* stop) { interrupt = stop; }

private:
    bool connectTo(const Address& a, std::chrono::milliseconds timeout);
    bool startSession(const std::string& where, const std::string& host, Clock::time_point deadline);
    bool negotiate(Clock::time_point deadline);
    void settle();
    NetFailure closed(NetFailure::Stage stage) const;
    bool fail(NetFailure reason);

    // Receiving: bytes from the socket through the Telnet decoder into `rx`.
    enum class Pump { Data, TimedOut, Dropped };
    Pump pumpOnce(Clock::time_point deadline);
    Pump pumpAgain(Clock::time_point deadline);
    void decode(const unsigned char* bytes, int n);
    void pushData(unsigned char c);
    void onCommand(unsigned char command, unsigned char option);
    void onSubnegotiation();
    void drainSocket();

    // Sending, all or nothing within the deadline; a part sent marks the connection dropped,
    // since the peer would read the rest of a command as data.
    bool sendAll(const unsigned char* bytes, int n, Clock::time_point deadline, int* sent = nullptr);
    void sendCommand(unsigned char command, unsigned char option);
    void sendComPort(unsigned char command, const std::vector<unsigned char>& value);

    int fd = -1;
    const Interrupt* interrupt = nullptr;
    std::optional<Address> address; // of the last successful open
    Kind kind = Kind::Raw;          // of the connection being made or held
    int lineRate = protocol::kBitRate;
    bool lineDtr = true;
    std::chrono::milliseconds connectTimeout = defaultConnectTimeout;
    NetFailure error;
    bool dropped = false;
    bool flooded = false; // dropped because the peer sent more than any reply holds, unasked

public:
    // Decoded bytes waiting to be read: a few kilobytes beyond the longest reply. A peer that
    // sends more without being asked is flooding, and the connection is given up.
    static constexpr std::size_t kMaxPending = 8192;

private:
    std::vector<unsigned char> rx; // decoded data not read yet
    std::size_t rxPos = 0;

    // Telnet decoder and option state.
    enum class Rx { Data, Iac, Option, Sub, SubIac };
    Rx state = Rx::Data;
    unsigned char pendingCommand = 0;
    std::vector<unsigned char> sub;
    bool localOn[256] = {};  // options we perform (WILL acknowledged)
    bool remoteOn[256] = {}; // options the server performs (DO acknowledged)
    bool willSent[256] = {}; // our WILL not answered yet
    bool doSent[256] = {};   // our DO not answered yet
    bool comPortRefused = false;
    std::optional<std::uint32_t> rateAck;
    unsigned purgesSent = 0;
    unsigned purgesAcked = 0;
    bool waitingForPurge = false;
    bool purgeAckMissing = false; // a server that never confirms is not waited for again
};

// A TCP connection to the address within the time-out, each address of a name its share of it,
// given up once `stop` (may be null) is raised: the descriptor, non-blocking and with TCP_NODELAY,
// or -1 with why in `failure`. NetPort's own connections, and the other clients of this layer.
int connectStream(const NetPort::Address& address, std::chrono::milliseconds timeout, const Interrupt* stop,
                  NetFailure* failure);

} // namespace borv
