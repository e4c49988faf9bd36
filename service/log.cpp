#include "service/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace borv::service {
namespace {

std::mutex sinkMutex;
std::function<void(Priority, const QString&)> sink;

// JOURNAL_STREAM is "device:inode" of the stream systemd gave; stderr may since have been
// redirected elsewhere, where the prefixes would only be noise.
bool stderrIsJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (!stream) return false;
    unsigned long long device = 0, inode = 0;
    if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
    struct stat st {};
    if (fstat(STDERR_FILENO, &st) != 0) return false;
    return st.st_dev == device && st.st_ino == inode;
}

} // namespace

void log(Priority priority, const QString& text) {
    {
        std::lock_guard lock(sinkMutex);
        if (sink) {
            sink(priority, text);
            return;
        }
    }
    static const bool journal = stderrIsJournal();
    // A line is one event: a newline inside the text would split it in the journal.
    QByteArray line = text.toUtf8().replace('\n', ' ');
    if (journal) line.prepend("<" + QByteArray::number(int(priority)) + ">");
    line.append('\n');
    // One write, so that lines from several threads never mix.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
}

void setLogSink(std::function<void(Priority, const QString&)> fn) {
    std::lock_guard lock(sinkMutex);
    sink = std::move(fn);
}

} // namespace borv::service
