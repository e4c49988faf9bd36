// borvd on an MQTT broker with many emulated signs: from the program's start to every sign's
// discovery documents and its first state (online) heard by a client, and a notification published
// to every sign at once to the last emulator showing it. Debian's mosquitto runs on a loopback port
// of this run's own; the emulators are paced at 115200 bit/s, in the benchmark's process, each
// holding its playlist already so that nothing is written.
#include "core/playlist/textplaylist.h"
#include "servicebench.h"
#include "signemulator.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mosquitto.h>
#include <mutex>
#include <netinet/in.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntities = 8; // discovery documents a sign has

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool listens(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

void end(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

double cpuMs(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> f = stat.readAll().split(')').last().trimmed().split(' ');
    if (f.size() < 13) return 0;
    return (f[11].toDouble() + f[12].toDouble()) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// Hears every topic on its own thread and notes when every sign's documents and first online
// state have come.
struct Listener {
    std::mutex mutex;
    QHash<QString, int> documents; // sign: discovery documents heard
    QSet<QString> online;          // signs whose state said online
    int signs = 0;
    std::atomic<bool> subscribed = false;
    std::atomic<bool> complete = false;
    Clock::time_point completeAt;
    mosquitto* client = nullptr;

    void heard(const QString& topic, const QByteArray& payload) {
        std::lock_guard lock(mutex);
        const QStringList parts = topic.split('/');
        // A sign's documents are under <node>_<sign>; the service's own under <node>.
        if (topic.startsWith("homeassistant/") && parts.size() == 5 && parts[2].contains('_') &&
            !payload.isEmpty()) {
            documents[parts[2].section('_', 1)] += 1;
        } else if (parts.size() == 4 && parts[3] == "state" &&
                   QJsonDocument::fromJson(payload).object().value("online").toBool()) {
            online.insert(parts[2]);
        } else {
            return;
        }
        if (complete || online.size() < signs) return;
        for (auto it = documents.cbegin(); it != documents.cend(); ++it)
            if (it.value() < kEntities) return;
        if (documents.size() < signs) return;
        completeAt = Clock::now();
        complete = true;
    }
};

struct Run {
    bool ok = false;
    double discoveryMs = 0; // start to every document and state
    double notifyMs = 0;    // the first publish to the last sign showing it
    double notifyCpuMs = 0;
};

Run run(int count, int brokerPort) {
    Run result;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<signsim::SignEmulator>> lines;
    const QByteArray imageA = borv::imageFileBytes(borv::playlistFromJson(playlistJson("Liste A")).playlist);
    QJsonArray signs;
    for (int i = 0; i < count; ++i) {
        auto sign = std::make_unique<signsim::SignEmulator>();
        if (!sign->openPty()) {
            std::fprintf(stderr, "no pseudo-terminal for emulator %d\n", i);
            return result;
        }
        sign->setPaced(true);
        sign->setEeprom(0, imageA);
        sign->start();
        signs << QJsonObject{{"name", QString("s%1").arg(i)},
                             {"port", QString::fromLocal8Bit(sign->devicePath())},
                             {"default", "a"}};
        lines.push_back(std::move(sign));
    }
    writeFile(dir.filePath("a.json"), playlistJson("Liste A"));
    const QString node = QStringLiteral("bench%1").arg(count);
    writeFile(
        dir.filePath("borvd.json"),
        QJsonDocument(
            QJsonObject{{"format", "borvd-config"},
                        {"version", 1},
                        {"signs", signs},
                        {"playlists", QJsonObject{{"a", "a.json"}}},
                        {"mqtt", QJsonObject{{"host", "127.0.0.1"}, {"port", brokerPort}, {"node", node}}}})
            .toJson());

    Listener listener;
    listener.signs = count;
    listener.client = mosquitto_new(nullptr, true, &listener);
    mosquitto_connect_callback_set(listener.client,
                                   [](mosquitto* m, void*, int) { mosquitto_subscribe(m, nullptr, "#", 1); });
    mosquitto_subscribe_callback_set(listener.client, [](mosquitto*, void* data, int, int, const int*) {
        static_cast<Listener*>(data)->subscribed = true;
    });
    mosquitto_message_callback_set(listener.client, [](mosquitto*, void* data, const mosquitto_message* m) {
        static_cast<Listener*>(data)->heard(QString::fromUtf8(m->topic),
                                            QByteArray(static_cast<const char*>(m->payload), m->payloadlen));
    });
    if (mosquitto_connect(listener.client, "127.0.0.1", brokerPort, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(listener.client) != MOSQ_ERR_SUCCESS)
        return result;
    while (!listener.subscribed)
        QThread::msleep(1);

    const auto started = Clock::now();
    const pid_t pid = spawn({BORVD_PROGRAM, "--config", dir.filePath("borvd.json").toStdString(),
                             "--state-dir", dir.filePath("state").toStdString()},
                            dir.filePath("borvd.log").toStdString());
    const auto until = [](int ms) { return Clock::now() + std::chrono::milliseconds(ms); };
    for (const auto deadline = until(30000); !listener.complete && Clock::now() < deadline;)
        QThread::msleep(1);
    if (listener.complete) {
        result.discoveryMs = std::chrono::duration<double, std::milli>(listener.completeAt - started).count();
        const double cpuBefore = cpuMs(pid);
        const auto sent = Clock::now();
        for (int i = 0; i < count; ++i) {
            const QByteArray topic = QString("borvqt/%1/s%2/notify/set").arg(node).arg(i).toUtf8();
            mosquitto_publish(listener.client, nullptr, topic.constData(), 6, "Alerte", 1, false);
        }
        int shown = 0;
        for (const auto deadline = until(30000); shown < count && Clock::now() < deadline;) {
            shown = 0;
            for (const auto& line : lines)
                shown += line->message().text == "Alerte";
            if (shown < count) QThread::usleep(200);
        }
        if (shown == count) {
            result.notifyMs = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
            result.notifyCpuMs = cpuMs(pid) - cpuBefore;
            result.ok = true;
        }
    }
    end(pid);
    mosquitto_disconnect(listener.client);
    mosquitto_loop_stop(listener.client, true);
    mosquitto_destroy(listener.client);
    if (!result.ok) {
        QFile log(dir.filePath("borvd.log"));
        if (log.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "%s\n", log.readAll().right(2000).constData());
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> counts{1, 200};
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf("--signs"); at >= 0 && at + 1 < args.size()) {
        counts.clear();
        for (const QString& n : args[at + 1].split(','))
            counts << n.toInt();
    }
    mosquitto_lib_init();
    QTemporaryDir brokerDir;
    const int port = freePort();
    writeFile(
        brokerDir.filePath("mosquitto.conf"),
        QString("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\nmax_queued_messages 0\n")
            .arg(port)
            .toUtf8());
    const pid_t broker =
        spawn({"/usr/sbin/mosquitto", "-c", brokerDir.filePath("mosquitto.conf").toStdString()},
              brokerDir.filePath("mosquitto.log").toStdString());
    for (int i = 0; i < 1000 && !listens(port); ++i)
        QThread::msleep(5);

    std::printf("borvd on MQTT: discovery and state of every sign, a notification to every sign\n\n");
    std::printf(
        "| signs | discovery + state ms | notification ms | notification CPU ms |\n|---|---|---|---|\n");
    int failed = 0;
    for (const int count : counts) {
        const Run r = run(count, port);
        if (!r.ok) {
            ++failed;
            std::printf("| %d | failed | | |\n", count);
            continue;
        }
        std::printf("| %d | %.0f | %.0f | %.0f |\n", count, r.discoveryMs, r.notifyMs, r.notifyCpuMs);
        std::fflush(stdout);
    }
    end(broker);
    return failed ? 1 : 0;
}
