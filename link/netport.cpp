#include "link/netport.h"

#include "link/comport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace borv {

namespace {

using Clock = NetPort::Clock;

constexpr std::string_view rawScheme = "tcp://";
constexpr std::string_view telnetScheme = "rfc2217://";

// Telnet (RFC 854) and the COM-port control option (RFC 2217).
namespace tn {
// decode relies on WILL, WONT, DO and DONT being the four consecutive codes 251 to 254: it tests
// for IAC and SB first and then takes anything from WILL up as a command followed by an option
// byte.
constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr unsigned char BINARY = 0, SGA = 3, COM_PORT = 44;
// Client to server; the server answers each with the code + 100.
constexpr unsigned char SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4, SET_CONTROL = 5,
                        SET_LINESTATE_MASK = 10, SET_MODEMSTATE_MASK = 11, PURGE_DATA = 12,
                        SERVER_OFFSET = 100;
constexpr unsigned char PARITY_NONE = 1, STOPSIZE_1 = 1, CONTROL_NO_FLOW = 1, CONTROL_DTR_ON = 8,
                        CONTROL_DTR_OFF = 9, CONTROL_RTS_OFF = 12, PURGE_RECEIVED = 1;
} // namespace tn

// Options this end performs or lets the server perform. Echo is refused: the sign's replies must
// not come back mixed with our own frames.
bool weWill(unsigned char option) {
    return option == tn::BINARY || option == tn::SGA || option == tn::COM_PORT;
}
// COM_PORT is missing here on purpose of the protocol's direction: this end performs that option
// as the client, so a server that offers it itself is answered with DONT.
bool theyMay(unsigned char option) {
    return option == tn::BINARY || option == tn::SGA;
}

std::string systemText(int err) {
    char buffer[256] = {};
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    // The GNU strerror_r returns the text, which need not be in `buffer`, so its return value is
    // what counts. The POSIX one below returns a status and fills `buffer`.
    return ::strerror_r(err, buffer, sizeof buffer);
#else
    return ::strerror_r(err, buffer, sizeof buffer) == 0 ? buffer : "errno " + std::to_string(err);
#endif
}

NetFailure connectFailure(int err, const NetPort::Address& a, std::chrono::milliseconds timeout) {
    NetFailure f;
    f.where = a.hostAndPort();
    f.host = a.host;
    switch (err) {
    case ECONNREFUSED:
        f.reason = NetFailure::Reason::Refused;
        break;
    case ETIMEDOUT:
        f.reason = NetFailure::Reason::NoAnswer;
        // The whole time-out of the connection is reported, not the smaller share that the last
        // address was given.
        f.timeoutMs = timeout.count();
        break;
    case EHOSTUNREACH:
    case EHOSTDOWN:
        f.reason = NetFailure::Reason::HostUnreachable;
        break;
    case ENETUNREACH:
    case ENETDOWN:
        f.reason = NetFailure::Reason::NetworkUnreachable;
        break;
    default:
        f.reason = NetFailure::Reason::ConnectFailed;
        f.system = systemText(err);
        break;
    }
    return f;
}

// getaddrinfo within the deadline: a name server that does not answer must not hold the open past
// its time-out. EAI_AGAIN when the deadline or the stop came first. The lookup runs on a thread of
// our own rather than glibc's getaddrinfo_a, whose helper thread the thread sanitizer cannot follow.
int resolve(const std::string& host, const std::string& service, const addrinfo& hints,
            Clock::time_point deadline, const Interrupt* stop, addrinfo** result) {
    // Shared with the lookup's thread, which may outlive this call: whoever is last frees it, and
    // an answer that comes after we gave up is freed there.
    struct Lookup {
        std::mutex m;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        int rc = 0;
        int error = 0;
        addrinfo* list = nullptr;
    };
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host, service, hints] {
            addrinfo* list = nullptr;
            const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
            const int error = errno;
            const std::lock_guard<std::mutex> lock(lookup->m);
            if (lookup->abandoned) {
                if (rc == 0) ::freeaddrinfo(list);
                return;
            }
            lookup->rc = rc;
            lookup->error = error;
            lookup->list = list;
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        errno = e.code().value();
        return EAI_SYSTEM;
    }
    std::unique_lock<std::mutex> lock(lookup->m);
    while (!lookup->finished) {
        // In short slices, so that a stop raised meanwhile is seen.
        const auto now = Clock::now();
        if (now >= deadline || (stop && stop->raised())) {
            lookup->abandoned = true;
            return EAI_AGAIN;
        }
        lookup->done.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(20)));
    }
    *result = lookup->list;
    errno = lookup->error;
    return lookup->rc;
}

} // namespace

std::string NetPort::Address::hostAndPort() const {
    // Only an IPv6 literal holds a colon, as parseName refuses one in other hosts. The brackets it
    // removed are put back here, so "::1" with port 4000 reads "[::1]:4000".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool NetPort::isNetworkName(std::string_view name) {
    return ComPort::isNetworkName(name);
}

std::optional<NetPort::Address> NetPort::parseName(std::string_view name) {
    Address a;
    if (name.starts_with(rawScheme)) {
        a.kind = Kind::Raw;
        name.remove_prefix(rawScheme.size());
    } else if (name.starts_with(telnetScheme)) {
        a.kind = Kind::Rfc2217;
        name.remove_prefix(telnetScheme.size());
    } else {
        return std::nullopt;
    }
    std::string_view portText;
    // For "[::1]:4000" the bracket closes at index 4 and index 5 must be the colon; the host is
    // the three characters from index 1, "::1", and the port text starts at index 6. Brackets
    // around something without a colon, such as "[host]:4000", are refused.
    if (name.starts_with('[')) {
        const auto close = name.find(']');
        if (close == std::string_view::npos || close + 1 >= name.size() || name[close + 1] != ':')
            return std::nullopt;
        a.host = std::string(name.substr(1, close - 1));
        if (a.host.empty() || a.host.find(':') == std::string::npos) return std::nullopt;
        portText = name.substr(close + 2);
    } else {
        const auto colon = name.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        a.host = std::string(name.substr(0, colon));
        // A colon left in the host is an IPv6 address without brackets: its port is ambiguous.
        if (a.host.empty() || a.host.find(':') != std::string::npos) return std::nullopt;
        portText = name.substr(colon + 1);
    }
    for (const char c : a.host) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F || c == '/' || c == '[' || c == ']' || c == '@') return std::nullopt;
    }
    // Five digits at most keep the sum below from overflowing: the largest is 99999, which the
    // range check then refuses. Leading zeros count as digits, so "00080" is port 80 but "000080"
    // is refused.
    if (portText.empty() || portText.size() > 5) return std::nullopt;
    unsigned port = 0;
    for (const char c : portText) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + unsigned(c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    a.port = static_cast<std::uint16_t>(port);
    return a;
}

NetPort::NetPort() = default;

NetPort::~NetPort() {
    close();
}

// Closes before it stores the reason and always returns false, so that callers can end with
// `return fail(f)`. The reason comes by value, and anything read from `rx` or `flooded` must
// already be in it, because close() clears both.
bool NetPort::fail(NetFailure reason) {
    close();
    error = std::move(reason);
    return false;
}

// Resets all that belongs to one connection but leaves `address`, the line settings, `error` and
// `purgeAckMissing`, which reopen() needs or carries over. May be called when nothing is open.
void NetPort::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    dropped = false;
    flooded = false;
    rx.clear();
    rxPos = 0;
    // A connection can end in the middle of a Telnet command; without this reset the first bytes
    // of the next one would be taken as the rest of it.
    state = Rx::Data;
    sub.clear();
    std::fill(std::begin(localOn), std::end(localOn), false);
    std::fill(std::begin(remoteOn), std::end(remoteOn), false);
    std::fill(std::begin(willSent), std::end(willSent), false);
    std::fill(std::begin(doSent), std::end(doSent), false);
    comPortRefused = false;
    // An old confirmation left here would let the next negotiation pass without waiting for the
    // new server session to confirm its rate.
    rateAck.reset();
    purgesSent = purgesAcked = 0;
    waitingForPurge = false;
}

bool NetPort::open(std::string_view name, int rate, bool dtrOn) {
    close();
    error = {};
    const auto a = parseName(name);
    if (!a) {
        NetFailure f;
        f.reason = NetFailure::Reason::BadName;
        f.name = std::string(name);
        return fail(f);
    }
    lineRate = rate;
    lineDtr = dtrOn;
    // A new name may lead to another server, so the wait for purge confirmations gets a new
    // chance. reopen() does not do this: it goes back to the same server.
    purgeAckMissing = false;
    if (!connectTo(*a, connectTimeout)) return false;
    // Set only after success, so a failed open leaves the address of the last good one in place.
    address = a;
    return true;
}

// Uses the rate and DTR state stored earlier and negotiates from the start. A failure keeps
// `address`, so the call can be repeated; without an earlier successful open it returns false and
// leaves `error` as it was.
bool NetPort::reopen() {
    if (!address) return false;
    const Address a = *address;
    close();
    error = {};
    return connectTo(a, reopenTimeout);
}

int connectStream(const NetPort::Address& a, std::chrono::milliseconds timeout, const Interrupt* interrupt,
                  NetFailure* failure) {
    const auto deadline = Clock::now() + timeout;
    const auto fail = [failure](const NetFailure& f) {
        if (failure) *failure = f;
        return -1;
    };
    int fd = -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    // An address written as numbers needs no name server, nor the resolver's thread.
    addrinfo numeric = hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    const int rc = ::getaddrinfo(a.host.c_str(), std::to_string(a.port).c_str(), &numeric, &list) == 0
                       ? 0
                       : resolve(a.host, std::to_string(a.port), hints, deadline, interrupt, &list);
    if (rc == EAI_AGAIN && Clock::now() >= deadline) {
        NetFailure f;
        f.reason = NetFailure::Reason::ResolveTimedOut;
        f.host = a.host;
        f.timeoutMs = timeout.count();
        return fail(f);
    }
    if (rc != 0) {
        if (rc == EAI_NONAME || rc == EAI_FAIL
#ifdef EAI_NODATA
            || rc == EAI_NODATA
#endif
        ) {
            NetFailure f;
            f.reason = NetFailure::Reason::UnknownHost;
            f.host = a.host;
            return fail(f);
        }
        NetFailure f;
        f.reason = NetFailure::Reason::Unresolved;
        f.host = a.host;
        f.system = rc == EAI_SYSTEM ? systemText(errno) : std::string(::gai_strerror(rc));
        return fail(f);
    }
    int lastError = ETIMEDOUT;
    int left = 0;
    for (addrinfo* p = list; p; p = p->ai_next)
        ++left;
    std::string tried;
    for (addrinfo* p = list; p && fd < 0; p = p->ai_next, --left) {
        const auto now = Clock::now();
        if (now >= deadline || (interrupt && interrupt->raised())) break;
        // Each address its share of the time left: one that never answers must not leave the
        // next untried.
        const auto addressDeadline = now + (deadline - now) / left;
        char text[INET6_ADDRSTRLEN] = "?";
        if (p->ai_family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(p->ai_addr)->sin6_addr, text, sizeof text);
        else if (p->ai_family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr, text, sizeof text);
        tried += (tried.empty() ? "" : ", ") + std::string(text);
        const int s = ::socket(p->ai_family, p->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, p->ai_protocol);
        if (s < 0) {
            lastError = errno;
            continue;
        }
        int err = 0;
        if (::connect(s, p->ai_addr, p->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS || err == EINTR) {
                const short ready = waitFor(s, POLLOUT, addressDeadline, interrupt);
                socklen_t len = sizeof err;
                if (interrupt && interrupt->raised())
                    err = ECANCELED;
                else if (ready == 0)
                    err = ETIMEDOUT;
                else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                    err = errno;
            }
        }
        if (err != 0) {
            lastError = err;
            ::close(s);
            continue;
        }
        fd = s;
    }
    ::freeaddrinfo(list);
    if (fd < 0) {
        NetFailure reason = connectFailure(lastError, a, timeout);
        // A name, not an address: which of its addresses were tried.
        if (!tried.empty() && tried != a.host) reason.tried = tried;
        return fail(reason);
    }

    // Every reply is a few bytes that the sign waits for: none may sit in Nagle's queue.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool NetPort::connectTo(const Address& a, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    kind = a.kind;
    NetFailure why;
    fd = connectStream(a, timeout, interrupt, &why);
    if (fd < 0) return fail(why);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    return startSession(a.hostAndPort(), a.host, deadline);
}

// Shared last step for connections made here and sockets handed in. Negotiation leaves its reason
// in `error` without knowing the host, so the names are filled in here before fail() closes the
// socket.
bool NetPort::startSession(const std::string& where, const std::string& host, Clock::time_point deadline) {
    if (kind == Kind::Rfc2217 && !negotiate(deadline)) {
        NetFailure reason = error;
        reason.where = where;
        reason.host = host;
        return fail(reason);
    }
    if (kind == Kind::Raw) settle();
    if (dropped) {
        NetFailure reason = closed(NetFailure::Stage::Connecting);
        reason.where = where;
        reason.host = host;
        return fail(reason);
    }
    // Whatever came before the line was ours (a banner, old bytes) answers nothing we will send.
    rx.clear();
    rxPos = 0;
    return true;
}

// Takes ownership of the socket: it is closed on failure as well, and the caller must not close
// it. Since `address` is cleared, reopen() returns false after this.
bool NetPort::openSocket(int socket, Kind k, int rate, bool dtrOn, std::chrono::milliseconds timeout) {
    close();
    error = {};
    address.reset();
    NetFailure unusable;
    unusable.reason = NetFailure::Reason::ConnectFailed;
    unusable.where = "socket";
    if (socket < 0) {
        unusable.system = systemText(EBADF);
        return fail(unusable);
    }
    // Keeps the flags the socket already has and adds only O_NONBLOCK.
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) {
        unusable.system = systemText(errno);
        ::close(socket);
        return fail(unusable);
    }
    fd = socket;
    kind = k;
    lineRate = rate;
    lineDtr = dtrOn;
    purgeAckMissing = false;
    return startSession("socket", "socket", Clock::now() + timeout);
}

// ser2net says why before it closes (the device held by another connection, or missing).
NetFailure NetPort::closed(NetFailure::Stage stage) const {
    NetFailure f;
    f.reason = flooded ? NetFailure::Reason::Flooded : NetFailure::Reason::Closed;
    f.stage = stage;
    f.pendingLimit = kMaxPending;
    for (std::size_t i = rxPos; i < rx.size() && f.said.size() < 100; ++i)
        if (rx[i] >= 0x20 && rx[i] < 0x7F) f.said += char(rx[i]);
    return f;
}

// A raw server opens the device only once connected and then passes on what the device held
// (replies that came after the last connection ended) or a banner; there is no purge to ask it
// for. The sign says nothing unasked, so what comes in the first moments is dropped.
void NetPort::settle() {
    // Each arrival moves the end of the quiet time: bytes at 20 ms make it wait until about 50 ms,
    // and so on up to the limit of 500 ms. The bytes only gather in `rx` here; startSession throws
    // them away afterwards.
    const auto start = Clock::now();
    auto quietUntil = start + rawSettleTime;
    while (!dropped && Clock::now() < start + rawSettleLimit) {
        const Pump p = pumpOnce(std::min(quietUntil, start + rawSettleLimit));
        if (p != Pump::Data) break;
        quietUntil = Clock::now() + rawSettleTime;
    }
}

// After the connection, before any data: the server must take the COM-port option, then the
// line settings in stream order, so that they apply before the first frame reaches the sign.
bool NetPort::negotiate(Clock::time_point deadline) {
    const auto dropped_ = [this](NetFailure::Stage stage) {
        error = closed(stage);
        return false;
    };
    const auto failWith = [this](NetFailure::Reason reason) {
        error = {};
        error.reason = reason;
        return false;
    };
    const unsigned char offers[] = {tn::IAC,    tn::WILL, tn::BINARY, tn::IAC,  tn::DO,
                                    tn::BINARY, tn::IAC,  tn::WILL,   tn::SGA,  tn::IAC,
                                    tn::DO,     tn::SGA,  tn::IAC,    tn::WILL, tn::COM_PORT};
    // Marked before sending, so that onCommand takes the server's DO or WILL as the answer to our
    // offer. Unmarked, it would look like a request and be answered with a second WILL or DO.
    willSent[tn::BINARY] = willSent[tn::SGA] = willSent[tn::COM_PORT] = true;
    doSent[tn::BINARY] = doSent[tn::SGA] = true;
    if (!sendAll(offers, sizeof offers, deadline)) return dropped_(NetFailure::Stage::Negotiating);

    // Other bytes may arrive in between, so it pumps until the server has answered WILL COM_PORT
    // with DO or DONT. A peer that sends plain data and no answer runs into the deadline and is
    // reported as not speaking Telnet.
    while (!localOn[tn::COM_PORT] && !comPortRefused) {
        const Pump p = pumpAgain(deadline);
        if (p == Pump::Dropped) return dropped_(NetFailure::Stage::Negotiating);
        if (p == Pump::TimedOut) return failWith(NetFailure::Reason::NotTelnet);
    }
    if (comPortRefused) return failWith(NetFailure::Reason::NoPortControl);

    const auto rate = static_cast<std::uint32_t>(lineRate);
    // The rate goes as four bytes, highest first: 9600 is 0x2580 and is sent as 0, 0, 0x25, 0x80.
    sendComPort(tn::SET_BAUDRATE,
                {static_cast<unsigned char>(rate >> 24), static_cast<unsigned char>(rate >> 16),
                 static_cast<unsigned char>(rate >> 8), static_cast<unsigned char>(rate)});
    sendComPort(tn::SET_DATASIZE, {8});
    sendComPort(tn::SET_PARITY, {tn::PARITY_NONE});
    sendComPort(tn::SET_STOPSIZE, {tn::STOPSIZE_1});
    sendComPort(tn::SET_CONTROL, {tn::CONTROL_NO_FLOW});
    sendComPort(tn::SET_CONTROL, {lineDtr ? tn::CONTROL_DTR_ON : tn::CONTROL_DTR_OFF});
    sendComPort(tn::SET_CONTROL, {tn::CONTROL_RTS_OFF});
    // Line and modem state notifications would only be skipped over.
    sendComPort(tn::SET_LINESTATE_MASK, {0});
    sendComPort(tn::SET_MODEMSTATE_MASK, {0});
    // sendComPort returns nothing and sets `dropped` when a command did not go out whole; later
    // sends then do nothing, so one check covers the whole series.
    if (dropped) return dropped_(NetFailure::Stage::SettingLine);

    // The rate is the one setting every server confirms; the others follow it in the stream.
    while (!rateAck) {
        const Pump p = pumpAgain(deadline);
        if (p == Pump::Dropped) return dropped_(NetFailure::Stage::SettingLine);
        if (p == Pump::TimedOut) return failWith(NetFailure::Reason::NoRateConfirmation);
    }
    if (*rateAck != rate) {
        // failWith starts from an empty error, so both rates have to be filled in after it.
        failWith(NetFailure::Reason::OtherRate);
        error.rate = rate;
        error.rateGot = *rateAck;
        return false;
    }
    return true;
}

// A peer that never stops sending (data, or Telnet commands that decode to nothing) must not keep
// a loop going past its deadline; the first try still takes what has already arrived.
NetPort::Pump NetPort::pumpAgain(Clock::time_point deadline) {
    if (Clock::now() >= deadline) return Pump::TimedOut;
    return pumpOnce(deadline);
}

NetPort::Pump NetPort::pumpOnce(Clock::time_point deadline) {
    if (fd < 0 || dropped) return Pump::Dropped;
    unsigned char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            decode(buffer, static_cast<int>(n));
            return dropped ? Pump::Dropped : Pump::Data;
        }
        if (n == 0) {
            dropped = true;
            return Pump::Dropped;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            dropped = true;
            return Pump::Dropped;
        }
        const short ready = waitFor(fd, POLLIN, deadline, interrupt);
        if (ready == 0) return Pump::TimedOut;
        // POLLHUP or POLLERR: the next recv reports it.
    }
}

// Decodes the bytes rather than discarding them, because Telnet commands among them still need
// answers and a command split between two reads must keep the decoder in step. Returns as soon as
// the socket has nothing more, without waiting.
void NetPort::drainSocket() {
    unsigned char buffer[4096];
    // What is already there, not what a flooding peer keeps sending.
    const auto deadline = Clock::now() + purgeAckTimeout;
    while (fd >= 0 && !dropped && Clock::now() < deadline) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            decode(buffer, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) dropped = true;
        return;
    }
}

void NetPort::decode(const unsigned char* bytes, int n) {
    if (rxPos > 0 && rx.size() - rxPos + std::size_t(n) > kMaxPending) {
        rx.erase(rx.begin(), rx.begin() + std::ptrdiff_t(rxPos));
        rxPos = 0;
    }
    if (kind == Kind::Raw) {
        if (rx.size() + std::size_t(n) > kMaxPending) {
            flooded = dropped = true;
            return;
        }
        rx.insert(rx.end(), bytes, bytes + n);
        return;
    }
    for (int i = 0; i < n && !flooded; ++i) {
        // `state` outlives the call, so an IAC at the end of one read and its command at the start
        // of the next are still joined.
        const unsigned char c = bytes[i];
        switch (state) {
        case Rx::Data:
            if (c == tn::IAC)
                state = Rx::Iac;
            else
                pushData(c);
            break;
        case Rx::Iac:
            if (c == tn::IAC) {
                // A doubled 0xFF is one data byte: FF FF 41 on the wire yields FF 41.
                pushData(c);
                state = Rx::Data;
            } else if (c == tn::SB) {
                sub.clear();
                state = Rx::Sub;
            } else if (c >= tn::WILL) {
                pendingCommand = c;
                state = Rx::Option;
            } else {
                state = Rx::Data; // NOP, GA, data mark and the like carry nothing for us
            }
            break;
        case Rx::Option:
            state = Rx::Data;
            onCommand(pendingCommand, c);
            break;
        case Rx::Sub:
            // Bytes past 64 are skipped, so an endless subnegotiation cannot use up memory; the
            // ones acted on need six at most.
            if (c == tn::IAC)
                state = Rx::SubIac;
            else if (sub.size() < 64)
                sub.push_back(c);
            break;
        case Rx::SubIac:
            if (c == tn::SE) {
                state = Rx::Data;
                onSubnegotiation();
            } else {
                if (sub.size() < 64) sub.push_back(c); // IAC IAC inside: one 0xFF
                state = Rx::Sub;
            }
            break;
        }
    }
}

// Counts only unread bytes against the limit. Going over it ends the connection instead of losing
// single bytes, which would leave a gap in the stream that the reader could not notice.
void NetPort::pushData(unsigned char c) {
    if (rx.size() - rxPos >= kMaxPending) {
        flooded = dropped = true;
        return;
    }
    rx.push_back(c);
}

// The option dance of RFC 854, answering only what changes a state, so that two ends that both
// offer an option do not loop.
void NetPort::onCommand(unsigned char command, unsigned char option) {
    switch (command) {
    case tn::DO:
        // A DO after our own WILL is its answer and gets no reply. A repeated DO for an option
        // already on falls through all three branches and stays unanswered as well.
        if (willSent[option]) {
            willSent[option] = false;
            localOn[option] = true;
        } else if (!weWill(option)) {
            sendCommand(tn::WONT, option);
        } else if (!localOn[option]) {
            localOn[option] = true;
            sendCommand(tn::WILL, option);
        }
        break;
    case tn::DONT:
        if (willSent[option]) {
            willSent[option] = false;
        } else if (localOn[option]) {
            localOn[option] = false;
            sendCommand(tn::WONT, option);
        }
        // Set for a refusal of the first offer and for a later withdrawal alike; negotiate() is
        // the one that acts on it.
        if (option == tn::COM_PORT) comPortRefused = true;
        break;
    case tn::WILL:
        if (doSent[option]) {
            doSent[option] = false;
            remoteOn[option] = true;
        } else if (!theyMay(option)) {
            sendCommand(tn::DONT, option);
        } else if (!remoteOn[option]) {
            remoteOn[option] = true;
            sendCommand(tn::DO, option);
        }
        break;
    case tn::WONT:
        if (doSent[option]) {
            doSent[option] = false;
        } else if (remoteOn[option]) {
            remoteOn[option] = false;
            sendCommand(tn::DONT, option);
        }
        break;
    default:
        break;
    }
}

void NetPort::onSubnegotiation() {
    // `sub` holds the option, the code and then the value, without the framing. A rate
    // confirmation is thus 44, 101 and four bytes: 0, 0, 0x25, 0x80 gives 9600. Shorter ones are
    // ignored.
    if (sub.size() < 2 || sub[0] != tn::COM_PORT) return;
    const unsigned char code = sub[1];
    if (code == tn::SERVER_OFFSET + tn::SET_BAUDRATE && sub.size() >= 6) {
        rateAck =
            std::uint32_t(sub[2]) << 24 | std::uint32_t(sub[3]) << 16 | std::uint32_t(sub[4]) << 8 | sub[5];
    } else if (code == tn::SERVER_OFFSET + tn::PURGE_DATA) {
        // Counted even when nobody waits. A confirmation that comes late must not clear `rx`, as
        // it may already hold replies to a newer frame, hence the test of waitingForPurge.
        ++purgesAcked;
        // What came before the confirmation left the server before its buffers were emptied.
        if (waitingForPurge && purgesAcked >= purgesSent) {
            rx.clear();
            rxPos = 0;
        }
    }
}

bool NetPort::sendAll(const unsigned char* bytes, int n, Clock::time_point deadline, int* sent) {
    int done = 0;
    while (done < n && fd >= 0 && !dropped) {
        const ssize_t w =
            ::send(fd, bytes + done, static_cast<size_t>(n - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            done += static_cast<int>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            dropped = true;
            break;
        }
        const short ready = waitFor(fd, POLLOUT, deadline, nullptr);
        if (ready == 0) break;
        if (ready & (POLLERR | POLLHUP)) {
            dropped = true;
            break;
        }
    }
    if (sent) *sent = done;
    return done == n;
}

void NetPort::sendCommand(unsigned char command, unsigned char option) {
    const unsigned char frame[] = {tn::IAC, command, option};
    // Has its own short deadline, as it runs inside decode, which knows no deadline of its caller.
    // A command that went out only in part would garble what follows, so failure drops the
    // connection.
    if (!sendAll(frame, 3, Clock::now() + purgeAckTimeout)) dropped = true;
}

void NetPort::sendComPort(unsigned char command, const std::vector<unsigned char>& value) {
    std::vector<unsigned char> frame{tn::IAC, tn::SB, tn::COM_PORT, command};
    for (const unsigned char v : value) {
        frame.push_back(v);
        // A value byte of 255 is doubled so that the server does not take it for the start of IAC
        // SE: the value 0, 0, 255, 0 goes out as 0, 0, 255, 255, 0.
        if (v == tn::IAC) frame.push_back(v);
    }
    frame.insert(frame.end(), {tn::IAC, tn::SE});
    if (!sendAll(frame.data(), static_cast<int>(frame.size()), Clock::now() + purgeAckTimeout))
        dropped = true;
}

// Touches the socket only when `rx` is used up, and loops because a pump may bring nothing but
// Telnet commands. False covers both a time-out and a drop; hungUp() tells them apart.
bool NetPort::readOne(unsigned char* b, Clock::time_point deadline) {
    for (bool first = true; rxPos >= rx.size(); first = false) {
        rx.clear();
        rxPos = 0;
        if ((first ? pumpOnce(deadline) : pumpAgain(deadline)) != Pump::Data) return false;
    }
    *b = rx[rxPos++];
    return true;
}

// Returns how many of the caller's bytes went out, 0 for bad arguments or a dropped line. After a
// short count the caller can go on from that byte, provided the line has not dropped.
int NetPort::write(const unsigned char* data, int length, Clock::time_point deadline) {
    if (fd < 0 || dropped || !data || length <= 0) return 0;
    if (kind == Kind::Raw) {
        int sent = 0;
        sendAll(data, length, deadline, &sent);
        return sent;
    }
    std::vector<unsigned char> out;
    out.reserve(static_cast<size_t>(length) + 8);
    for (int i = 0; i < length; ++i) {
        out.push_back(data[i]);
        if (data[i] == tn::IAC) out.push_back(tn::IAC);
    }
    int sent = 0;
    if (sendAll(out.data(), static_cast<int>(out.size()), deadline, &sent)) return length;
    // Count the data bytes that went out whole; half an escape leaves the stream out of step.
    int taken = 0;
    // For data 41 FF 42 the stream is 41 FF FF 42. With 3 bytes sent, two data bytes are whole and
    // the count is 2; with 2 sent, the escape is cut in half, so the count is 1 and the line is
    // dropped.
    for (int i = 0, pos = 0; i < length; ++i) {
        const int size = data[i] == tn::IAC ? 2 : 1;
        if (pos + size > sent) {
            if (pos < sent) dropped = true;
            break;
        }
        pos += size;
        ++taken;
    }
    return taken;
}

void NetPort::purge() {
    if (fd < 0 || dropped) return;
    // Takes what has already arrived first, so that the clearing below covers bytes still in the
    // socket as well as those in `rx`.
    drainSocket();
    rx.clear();
    rxPos = 0;
    if (kind != Kind::Rfc2217) return;
    // The server's receive buffer only: its transmit buffer may still hold our last frame.
    sendComPort(tn::PURGE_DATA, {tn::PURGE_RECEIVED});
    ++purgesSent;
    // The request still goes out to a server that does not confirm; only the wait is saved, and
    // bytes arriving after this point are then kept.
    if (purgeAckMissing) return;
    const auto deadline = Clock::now() + purgeAckTimeout;
    waitingForPurge = true;
    while (purgesAcked < purgesSent) {
        if (pumpAgain(deadline) != Pump::Data) {
            // A drop says nothing about whether the server confirms purges, so only a real
            // time-out turns the waiting off.
            if (!dropped) purgeAckMissing = true;
            break;
        }
    }
    waitingForPurge = false;
}

} // namespace borv
