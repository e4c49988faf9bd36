#include "link/interrupt.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace borv {

#ifdef _WIN32

Interrupt::Interrupt() : handle(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

Interrupt::~Interrupt() {
    if (handle) ::CloseHandle(handle);
}

void Interrupt::raise() {
    up.store(true);
    if (handle) ::SetEvent(handle);
}

void Interrupt::clear() {
    up.store(false);
    if (handle) ::ResetEvent(handle);
}

bool Interrupt::sleepFor(int ms) const {
    if (raised()) return false;
    if (ms <= 0) return true;
    if (!handle) {
        ::Sleep(static_cast<DWORD>(ms));
        return !raised();
    }
    return ::WaitForSingleObject(handle, static_cast<DWORD>(ms)) == WAIT_TIMEOUT;
}

#else

Interrupt::Interrupt() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    for (const int fd : ends) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    readEnd = ends[0];
    writeEnd = ends[1];
}

Interrupt::~Interrupt() {
    if (readEnd >= 0) ::close(readEnd);
    if (writeEnd >= 0) ::close(writeEnd);
}

void Interrupt::raise() {
    if (up.exchange(true)) return;
    const char one = 1;
    if (writeEnd >= 0) [[maybe_unused]]
        const auto n = ::write(writeEnd, &one, 1);
}

void Interrupt::clear() {
    up.store(false);
    char drained[16];
    while (readEnd >= 0 && ::read(readEnd, drained, sizeof drained) > 0) {
    }
}

bool Interrupt::sleepFor(int ms) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!raised()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return true;
        pollfd p{readEnd, POLLIN, 0};
        // Without a pipe (descriptors exhausted) the flag is looked at every 20 ms.
        if (::poll(&p, readEnd >= 0 ? 1 : 0, readEnd >= 0 ? int(left) : int(left < 20 ? left : 20)) < 0 &&
            errno != EINTR)
            return !raised();
    }
    return false;
}

short waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline, const Interrupt* stop) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {stop ? stop->descriptor() : -1, POLLIN, 0}};
#ifdef __linux__
        // To the microsecond: a reply's rest is a few milliseconds, where a whole one more a reply
        // would add up over a transfer.
        const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count();
        const long long us = std::clamp<long long>(left, 0, 1LL << 40);
        const timespec wait{time_t(us / 1000000), long(us % 1000000) * 1000};
        const int r = ::ppoll(p, 2, &wait, nullptr);
#else
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int r = ::poll(p, 2, left > 0 ? int(std::min<long long>(left, 1 << 30)) : 0);
#endif
        if (stop && stop->raised()) return 0;
        if (r > 0 && p[0].revents) return p[0].revents;
        if (r > 0) continue;
        if (r == 0 || errno != EINTR || Clock::now() >= deadline) return 0;
    }
}

#endif

} // namespace borv
