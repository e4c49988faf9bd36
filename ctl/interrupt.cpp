#include "ctl/interrupt.h"

#include <csignal>
#include <mutex>
#ifdef _WIN32
#include <windows.h>
#endif

std::atomic<bool> interrupted{false};

namespace {

std::atomic<int> interruptSignal{0};
std::mutex guardMutex;
int guardDepth = 0;

#ifdef _WIN32
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // The second one goes on to the default handler, which ends the program.
    if (interrupted.load()) return FALSE;
    interruptSignal.store(SIGINT);
    interrupted.store(true);
    return TRUE;
}
#else
struct sigaction oldInt {};
struct sigaction oldTerm {};
struct sigaction oldHangUp {};

extern "C" void onInterrupt(int signal) {
    interruptSignal.store(signal);
    interrupted.store(true);
}
#endif

} // namespace

int exitInterrupted() {
    const int signal = interruptSignal.load();
    return 128 + (signal > 0 ? signal : SIGINT);
}

InterruptGuard::InterruptGuard() {
    std::lock_guard lock(guardMutex);
    if (guardDepth++ > 0) return;
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
    // An ssh session that drops: the same stop and the same advice as Ctrl+C.
    sigaction(SIGHUP, &action, &oldHangUp);
#endif
}

InterruptGuard::~InterruptGuard() {
    std::lock_guard lock(guardMutex);
    if (--guardDepth > 0) return;
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
#else
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHangUp, nullptr);
#endif
}
