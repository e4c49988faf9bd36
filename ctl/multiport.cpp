#include "ctl/multiport.h"

#include <chrono>
#include <QFileInfo>
#include <thread>
#include <vector>

namespace {

QString fileSafe(QString text) {
    for (QChar& c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_' && c != u'-') c = u'_';
    return text;
}

} // namespace

QString portShortName(const QString& port) {
    for (const QLatin1String scheme : {QLatin1String("tcp://"), QLatin1String("rfc2217://")}) {
        if (!port.startsWith(scheme)) continue;
        QString rest = port.mid(scheme.size());
        const qsizetype colon = rest.lastIndexOf(u':');
        if (colon > 0) rest[colon] = u'-';
        rest.remove(u'[').remove(u']');
        return fileSafe(rest.replace(u':', u'-'));
    }
    const qsizetype slash = port.lastIndexOf(u'/');
    const QString last = slash >= 0 ? port.mid(slash + 1) : port;
    return fileSafe(last.isEmpty() ? port : last);
}

QString perPortPath(const QString& path, const QString& port) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString name = info.fileName();
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    const QString file = base + u'-' + portShortName(port) + (suffix.isEmpty() ? QString() : u'.' + suffix);
    const qsizetype cut = path.size() - name.size();
    return path.left(cut) + file;
}

QList<PortResult> runOnEachPort(const QStringList& ports, const PortJob& job) {
    // One slot per thread, in a container that no thread resizes or detaches.
    std::vector<PortResult> results(size_t(ports.size()));
    std::vector<std::thread> threads;
    threads.reserve(size_t(ports.size()));
    for (int i = 0; i < ports.size(); ++i) {
        threads.emplace_back([&, i] {
            PortResult& r = results[size_t(i)];
            r.port = ports[i];
            const auto start = std::chrono::steady_clock::now();
            r.code = job(i, ports[i], &r.text);
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    }
    for (std::thread& t : threads)
        t.join();
    return QList<PortResult>(results.begin(), results.end());
}

QStringList resultLines(const QList<PortResult>& results) {
    qsizetype width = 0;
    for (const PortResult& r : results)
        width = std::max(width, r.port.size());
    QStringList lines;
    for (const PortResult& r : results)
        lines << QStringLiteral("%1  %2  %3 s  %4")
                     .arg(r.port.leftJustified(width))
                     .arg(r.code, 3)
                     .arg(r.seconds, 5, 'f', 1)
                     .arg(r.text);
    return lines;
}

int worstCode(const QList<PortResult>& results) {
    int worst = 0;
    for (const PortResult& r : results)
        worst = std::max(worst, r.code);
    return worst;
}
