#include "ctl/multiport.h"

#include "ctl/exitcode.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <QFileInfo>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

QString fileSafe(QString text) {
    for (QChar& c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_' && c != u'-') c = u'_';
    return text;
}

#ifndef _WIN32
// What one sign's run may hold at once: its line, the line's lock file, the wake-up pipe of its
// stop, a file it reads or writes with that file's folder, and one spare.
constexpr long kDescriptorsPerPort = 7;
// Left to the rest of the program meanwhile: the translations, the settings, Qt's own.
constexpr long kDescriptorsKept = 12;

long descriptorsInUse() {
    if (DIR* d = ::opendir("/proc/self/fd")) {
        long n = -1; // the folder's own
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
        return n;
    }
    // Without /proc: every descriptor tried, up to a bound.
    long n = 0;
    const long highest = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 0; fd < highest; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) ++n;
    return n;
}
#endif

} // namespace

QString portShortName(const QString& port) {
    for (const QLatin1String scheme : {QLatin1String("tcp://"), QLatin1String("rfc2217://")}) {
        if (!port.startsWith(scheme)) continue;
        QString rest = port.mid(scheme.size());
        const qsizetype colon = rest.lastIndexOf(u':');
        // "[::1]:2000" goes from "[::1]-2000" to "::1-2000" to "--1-2000"; colons left for
        // fileSafe would become '_'.
        if (colon > 0) rest[colon] = u'-';
        rest.remove(u'[').remove(u']');
        return fileSafe(rest.replace(u':', u'-'));
    }
    const qsizetype slash = port.lastIndexOf(u'/');
    const QString last = slash >= 0 ? port.mid(slash + 1) : port;
    // A port ending in '/' has no last part, so the whole of it is used: "/dev/" gives "_dev_".
    return fileSafe(last.isEmpty() ? port : last);
}

QString perPortPath(const QString& path, const QString& port) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString name = info.fileName();
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    const QString file = base + u'-' + portShortName(port) + (suffix.isEmpty() ? QString() : u'.' + suffix);
    // Keeps the directory part exactly as typed, relative or not.
    const qsizetype cut = path.size() - name.size();
    return path.left(cut) + file;
}

int portsAtOnce(int ports) {
    ports = std::max(ports, 1);
#ifdef _WIN32
    return ports;
#else
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return ports;
    // The soft limit is only a default: up to the hard one is ours to take (nothing here uses
    // select(), which cannot see past 1024).
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY) return ports;
    const long spare = long(limit.rlim_cur) - descriptorsInUse() - kDescriptorsKept;
    return int(std::clamp<long>(spare / kDescriptorsPerPort, 1, ports));
#endif
}

QList<PortResult> runOnEachPort(const QStringList& ports, const PortJob& job) {
    // One slot per port, in a container that no thread resizes or detaches.
    std::vector<PortResult> results(size_t(ports.size()));
    // As many ports at once as the descriptors allow; each thread then takes the next port waiting.
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < ports.size(); i = next++) {
            PortResult& r = results[size_t(i)];
            r.port = ports[i];
            const auto start = std::chrono::steady_clock::now();
            r.code = job(i, ports[i], &r.text);
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    };
    std::vector<std::thread> threads;
    const int count = portsAtOnce(int(ports.size()));
    threads.reserve(size_t(count));
    for (int t = 0; t < count; ++t)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    return QList<PortResult>(results.begin(), results.end());
}

QStringList resultLines(const QList<PortResult>& results) {
    qsizetype width = 0;
    for (const PortResult& r : results)
        width = std::max(width, r.port.size());
    QStringList lines;
    // The text goes in last, so a "%1" inside it is not taken for a placeholder.
    for (const PortResult& r : results)
        lines << QStringLiteral("%1  %2  %3 s  %4")
                     .arg(r.port.leftJustified(width))
                     .arg(r.code, 3)
                     .arg(r.seconds, 5, 'f', 1)
                     .arg(r.text);
    return lines;
}

int worstCode(const QList<PortResult>& results) {
    // "differs" is an answer, not a failure: a script testing for it must still learn of a sign
    // that could not be read, so every failure goes over it.
    const auto rank = [](int code) { return code == ExitDiffers ? 0 : code == ExitOk ? -1 : code; };
    int worst = ExitOk;
    for (const PortResult& r : results)
        if (rank(r.code) > rank(worst)) worst = r.code;
    return worst;
}
