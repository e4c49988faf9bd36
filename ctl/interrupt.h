#pragma once
// Ctrl+C (a plain kill, a hang-up) during a transfer stop it between two blocks; a second one ends the
// program at once.

#include <atomic>

// Set by the handler; a transfer's cancel flag.
extern std::atomic<bool> interrupted;

// As a shell reports a program ended by the signal: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
int exitInterrupted();

// Guards nest (several signs' transfers at once, inside the guard of the whole run): the first
// installs the handler, the last puts the old one back.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};
