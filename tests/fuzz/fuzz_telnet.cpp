// The network back end's receive side: the input is what a server sends, written into one end of a
// socketpair and then closed; NetPort negotiates (RFC 2217, or settles for raw TCP, by the first
// byte) on the other end and reads what it can. However the bytes go, the open and the reads must
// end within their deadlines, and what waits to be read stays within its bound.

#include "link/netport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    if (size < 1) return 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    // A server's bytes, then its end closes: the other end reads them, then the end of the stream.
    const int buffer = 1 << 20;
    ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    std::size_t done = 1;
    while (done < size) {
        const ssize_t n = ::send(pair[1], data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(pair[1]);

    const auto kind = data[0] & 1 ? borv::NetPort::Kind::Rfc2217 : borv::NetPort::Kind::Raw;
    const auto timeout = 200ms;
    const auto start = Clock::now();
    borv::NetPort port;
    const bool open = port.openSocket(pair[0], kind, 115200, true, timeout);
    // The negotiation's deadline, and a raw settle's limit, whatever came.
    if (Clock::now() - start > timeout + borv::NetPort::rawSettleLimit + 1s) std::abort();
    if (port.pendingBytes() > borv::NetPort::kMaxPending) std::abort();
    if (!open) {
        if (port.failure().reason == borv::NetFailure::Reason::None || port.isOpen()) std::abort();
        return 0;
    }
    const auto reading = Clock::now();
    unsigned char b = 0;
    for (int i = 0; i < 100000 && port.readOne(&b, Clock::now() + 20ms); ++i)
        if (port.pendingBytes() > borv::NetPort::kMaxPending) std::abort();
    port.purge();
    if (Clock::now() - reading > 10s) std::abort();
    return 0;
}
