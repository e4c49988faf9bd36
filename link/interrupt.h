#pragma once
// A stop that any thread raises and every wait of the port layer watches: the reads, the writes, the
// pauses of the protocol and a network connection being made give up at once, so that whoever
// drops a sign session (the window quitting) does not wait for a time-out to run out.

#include <atomic>
#include <chrono>

namespace borv {

class Interrupt {
public:
    Interrupt();
    ~Interrupt();
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    // Any thread; stays raised until clear().
    void raise();
    void clear();
    bool raised() const { return up.load(); }

#ifdef _WIN32
    void* event() const {
        return handle;
    } // a manual-reset event, signalled while raised
#else
    int descriptor() const {
        return readEnd;
    } // readable while raised, for poll()
#endif

    // Waits ms milliseconds unless raised first: false when raised.
    bool sleepFor(int ms) const;

private:
    std::atomic<bool> up{false};
#ifdef _WIN32
    void* handle = nullptr;
#else
    int readEnd = -1;
    int writeEnd = -1;
#endif
};

#ifndef _WIN32
// Waits for `events` on fd until the deadline: the poll's revents, 0 after the deadline or once
// `stop` (may be null) is raised. The time is rounded up, so that no poll returns a little early
// and loops for nothing.
short waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline, const Interrupt* stop);
#endif

} // namespace borv
