// borvd's HTTP API under load: many clients reading the signs' state while a change of schedule is
// written (and verified) to many emulated signs at once. Gives the answers' percentiles, and the
// change's time with the clients against the same change with none.
//
// borvd runs as the built program with a configuration of this run's own (as bench_borvd's): every
// sign holds playlist "a" and gets "b" from an instant a few seconds after all are online; the time
// is from that instant to the last "written and verified" line of its log. The clients are keep-alive
// connections on a thread of this program, each asking in turn for every sign's state
// (GET /api/v1/signs) and for one sign's (GET /api/v1/signs/NAME), one request every --interval ms.
#include "core/playlist/textplaylist.h"
#include "servicebench.h"
#include "signemulator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int countIn(const QString& file, const QByteArray& what) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return int(f.readAll().count(what));
}

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The clients, on a thread of their own: each a kept connection asking again `interval` ms after
// its last answer began.
class Clients : public QObject {
public:
    Clients(int count, quint16 port, int signs, int interval)
        : count(count), port(port), signs(signs), interval(interval) {}

    void start() {
        for (int i = 0; i < count; ++i) {
            auto* c = new Client{new QTcpSocket(this), {}, {}, 0, i};
            clients.push_back(c);
            connect(c->socket, &QTcpSocket::readyRead, this, [this, c] { received(c); });
            // Spread over the interval, as readers that came at their own times.
            connect(c->socket, &QTcpSocket::connected, this, [this, c] {
                QTimer::singleShot(c->index * interval / count, c->socket, [this, c] { ask(c); });
            });
            connect(c->socket, &QTcpSocket::disconnected, this, [this] {
                if (!stopping) ++dropped;
            });
            c->socket->connectToHost(QHostAddress::LocalHost, port);
        }
    }
    void stop() {
        stopping = true;
        for (Client* c : clients) {
            c->socket->abort();
            delete c;
        }
        clients.clear();
    }

    std::vector<double> takeLatencies() {
        std::lock_guard lock(mutex);
        return std::exchange(latencies, {});
    }
    std::atomic<int> errors{0}, dropped{0};

private:
    struct Client {
        QTcpSocket* socket;
        QByteArray buffer;
        QElapsedTimer sent;
        int n;
        int index;
    };

    void ask(Client* c) {
        if (stopping) return;
        const QByteArray path = c->n++ % 2 == 0 && !qEnvironmentVariableIsSet("ONLY_ONE")
                                    ? QByteArray("/api/v1/signs")
                                    : "/api/v1/signs/s" + QByteArray::number(c->index % signs);
        c->sent.start();
        c->socket->write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

    void received(Client* c) {
        c->buffer += c->socket->readAll();
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const qsizetype at = c->buffer.indexOf("Content-Length: ");
        if (at < 0 || at > end) return;
        const qint64 length = c->buffer.mid(at + 16, c->buffer.indexOf("\r\n", at) - at - 16).toLongLong();
        if (c->buffer.size() < end + 4 + length) return;
        const double ms = double(c->sent.nsecsElapsed()) / 1e6;
        if (!c->buffer.startsWith("HTTP/1.1 200")) ++errors;
        c->buffer.remove(0, end + 4 + length);
        {
            std::lock_guard lock(mutex);
            latencies.push_back(ms);
        }
        const int wait = std::max(0, interval - int(ms));
        QTimer::singleShot(wait, c->socket, [this, c] { ask(c); });
    }

    int count;
    quint16 port;
    int signs;
    int interval;
    bool stopping = false;
    std::vector<Client*> clients;
    std::mutex mutex;
    std::vector<double> latencies;
};

struct Run {
    double changeMs = -1;
    std::vector<double> latencies;
    std::vector<double> before;
    int errors = 0;
    int dropped = 0;
    bool ok = false;
};

Run runService(std::vector<std::unique_ptr<signsim::SignEmulator>>& lines, int clientCount, int interval) {
    Run run;
    const int count = int(lines.size());
    QTemporaryDir dir;
    const QString config = dir.filePath("borvd.json");
    const QString log = dir.filePath("borvd.log");
    writeFile(dir.filePath("a.json"), playlistJson("Liste A"));
    writeFile(dir.filePath("b.json"), playlistJson("Liste B"));
    const QByteArray imageA = borv::imageFileBytes(borv::playlistFromJson(playlistJson("Liste A")).playlist);
    const QByteArray imageB = borv::imageFileBytes(borv::playlistFromJson(playlistJson("Liste B")).playlist);
    const QDateTime at = QDateTime::currentDateTime().addSecs(8);
    const QDateTime from(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()));
    QJsonArray signs;
    for (int i = 0; i < count; ++i) {
        lines[size_t(i)]->setEeprom(0, QByteArray(8192, char(0xFF)));
        lines[size_t(i)]->setEeprom(0, imageA);
        signs << QJsonObject{{"name", QString("s%1").arg(i)},
                             {"port", QString::fromLocal8Bit(lines[size_t(i)]->devicePath())},
                             {"groups", QJsonArray{"all"}},
                             {"default", "a"}};
    }
    const QJsonObject rule{{"groups", QJsonArray{"all"}},
                           {"playlist", "b"},
                           {"from", from.toString("HH:mm:ss")},
                           {"to", from.addSecs(3600).toString("HH:mm:ss")}};
    const quint16 port = freePort();
    writeFile(config,
              QJsonDocument(QJsonObject{{"format", "borvd-config"},
                                        {"version", 1},
                                        {"signs", signs},
                                        {"playlists", QJsonObject{{"a", "a.json"}, {"b", "b.json"}}},
                                        {"schedule", QJsonArray{rule}},
                                        {"http", QJsonObject{{"listen", QString("127.0.0.1:%1").arg(port)}}}})
                  .toJson());

    const std::string program = BORVD_PROGRAM;
    const std::string configArg = config.toStdString(), stateArg = dir.filePath("state").toStdString();
    const std::string logName = log.toStdString();
    const pid_t pid = spawn({program, "--config", configArg, "--state-dir", stateArg}, logName);
    if (pid < 0) return run;
    const auto waitFor = [&](const std::function<bool()>& done, int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            if (done()) return true;
            QThread::msleep(5);
        }
        return done();
    };
    // The clients on a few threads of their own, as many machines' browsers would be.
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<std::unique_ptr<Clients>> clients;
    const auto take = [&] {
        std::vector<double> all;
        for (auto& c : clients) {
            const std::vector<double> some = c->takeLatencies();
            all.insert(all.end(), some.begin(), some.end());
        }
        return all;
    };
    if (waitFor([&] { return countIn(log, "contient « a »") >= count && countIn(log, "API HTTP") >= 1; },
                60000)) {
        for (int t = 0; t < kThreads && clientCount > 0; ++t) {
            const int n = clientCount / kThreads + (t < clientCount % kThreads ? 1 : 0);
            if (n == 0) continue;
            clients.push_back(std::make_unique<Clients>(n, port, count, interval));
            threads.push_back(std::make_unique<QThread>());
            clients.back()->moveToThread(threads.back().get());
            threads.back()->start();
            Clients* c = clients.back().get();
            QMetaObject::invokeMethod(
                c, [c] { c->start(); }, Qt::BlockingQueuedConnection);
        }
        while (QDateTime::currentDateTime() < from)
            QThread::msleep(1);
        const auto change = Clock::now();
        run.before = take(); // the answers before the change, apart
        const bool written = waitFor([&] { return countIn(log, "écrit et vérifié") >= count; }, 120000);
        if (written) {
            run.changeMs = std::chrono::duration<double, std::milli>(Clock::now() - change).count();
            run.ok = true;
            for (int i = 0; i < count && run.ok; ++i)
                run.ok = lines[size_t(i)]->eeprom().left(imageB.size()) == imageB;
        }
        run.latencies = take();
        for (size_t t = 0; t < clients.size(); ++t) {
            Clients* c = clients[t].get();
            QMetaObject::invokeMethod(
                c, [c] { c->stop(); }, Qt::BlockingQueuedConnection);
            run.errors += c->errors;
            run.dropped += c->dropped;
            threads[t]->quit();
            threads[t]->wait();
        }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return run;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p / 100.0 * double(values.size())))];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int signCount = 50, clientCount = 200, interval = 100, rounds = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--signs")) signCount = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--clients")) clientCount = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--interval")) interval = std::max(0, args[i + 1].toInt());
        if (args[i] == QLatin1String("--rounds")) rounds = std::max(1, args[i + 1].toInt());
    }
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    std::vector<std::unique_ptr<signsim::SignEmulator>> lines;
    for (int i = 0; i < signCount; ++i) {
        lines.push_back(std::make_unique<signsim::SignEmulator>());
        if (!lines.back()->openPty() || !lines.back()->start()) {
            std::fprintf(stderr, "no pseudo-terminal for emulator %d\n", i);
            return 1;
        }
        lines.back()->setPaced(true);
    }
    std::printf(
        "borvd's API: %d clients (a request every %d ms each) while a change is written to %d signs\n\n",
        clientCount, interval, signCount);
    std::printf("%5s %8s %11s %11s %7s %9s %8s %8s %8s %11s %7s %7s  %s\n", "round", "clients", "change ms",
                "alone ms", "ratio", "answers", "p50 ms", "p99 ms", "max ms", "quiet p99", "errors", "drops",
                "result");
    bool ok = true;
    for (int round = 1; round <= rounds; ++round) {
        // Alone first, then with the clients, each round on the same lines.
        const Run alone = runService(lines, 0, interval);
        const Run loaded = runService(lines, clientCount, interval);
        const double ratio = alone.changeMs > 0 ? loaded.changeMs / alone.changeMs : 0;
        std::printf("%5d %8d %11.0f %11.0f %7.3f %9zu %8.2f %8.2f %8.2f %11.2f %7d %7d  %s\n", round,
                    clientCount, loaded.changeMs, alone.changeMs, ratio, loaded.latencies.size(),
                    percentile(loaded.latencies, 50), percentile(loaded.latencies, 99),
                    percentile(loaded.latencies, 100), percentile(loaded.before, 99), loaded.errors,
                    loaded.dropped, alone.ok && loaded.ok ? "ok" : "FAILED");
        ok = ok && alone.ok && loaded.ok;
    }
    return ok ? 0 : 1;
}
