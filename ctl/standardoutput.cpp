#include "ctl/standardoutput.h"

#include "core/playlist/filelayer.h"
#include "ctl/exitcode.h"
#include "ctl/texts.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

std::mutex outputMutex;
int failure = 0;

} // namespace

void ignoreBrokenPipe() {
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void writeOutput(QByteArrayView bytes) {
    std::lock_guard lock(outputMutex);
    if (failure) return;
#ifdef _WIN32
    if (std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        failure = errno ? errno : EIO;
#else
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            return;
        }
        done += n;
    }
#endif
}

void printOutput(const QString& text) {
    writeOutput(text.toLocal8Bit());
}

int outputFailure() {
    std::lock_guard lock(outputMutex);
    return failure;
}

int finishOutput(int code) {
    const int error = outputFailure();
    if (!error) return code;
#ifndef _WIN32
    if (error == EPIPE) {
        // Nobody reads any more: the habit of every filter, whose shell then sees 128 + SIGPIPE.
        if (code != ExitOk) return code;
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
        return 128 + SIGPIPE;
    }
#endif
    const QString text =
        Texts::tr("borvctl : %1")
            .arg(Texts::tr("écriture sur la sortie standard impossible (%1)").arg(borv::systemReason(error)));
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
    return code == ExitOk ? ExitUsage : code;
}
