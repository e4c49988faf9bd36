// The network back end's receive side: the input is what a server sends, written into one end of a
// socketpair and then closed; NetPort negotiates (RFC 2217, or settles for raw TCP, by the first
// byte) on the other end and reads what it can. However the bytes go, the reads give no byte the
// server did not send, and what waits to be read stays within its bound. The work is bounded by the
// input's length, not by the clock: a busy machine only slows a run, and a real hang is libFuzzer's
// -timeout to catch.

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
    borv::NetPort port;
    const bool open = port.openSocket(pair[0], kind, 115200, true, 200ms);
    if (port.pendingBytes() > borv::NetPort::kMaxPending) std::abort();
    if (!open) {
        if (port.failure().reason == borv::NetFailure::Reason::None || port.isOpen()) std::abort();
        return 0;
    }
    // Every byte read came from the input after its first: one read more is a byte from nowhere.
    const std::size_t sent = done - 1;
    unsigned char b = 0;
    for (std::size_t read = 0; port.readOne(&b, Clock::now() + 20ms); ++read) {
        if (read == sent) std::abort();
        if (port.pendingBytes() > borv::NetPort::kMaxPending) std::abort();
    }
    port.purge();
    return 0;
}
