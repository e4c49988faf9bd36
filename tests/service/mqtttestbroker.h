#pragma once
// The MQTT side of borvd's tests: Debian's mosquitto started on a loopback port of the test's own,
// with a configuration file of its own (no persistence), and a client of the test's that hears
// every topic and publishes.
#include "servicesetup.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTest>
#include <sys/socket.h>
#include <unistd.h>

// Whether a port of 127.0.0.1 takes connections (freeLoopbackPort: servicesetup.h).
inline bool loopbackListens(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

class TestBroker {
public:
    explicit TestBroker(const QString& folder) : folder(folder) {}
    ~TestBroker() { stop(); }

    int port() const { return listenPort; }

    // On a port found free, or on the same one again after stop().
    bool start() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (listenPort == 0 || attempt > 0) {
                listenPort = freeLoopbackPort();
                if (listenPort == 0) return false;
            }
            QFile conf(QDir(folder).filePath("mosquitto.conf"));
            if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            conf.write(QString("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\n"
                               "log_dest stderr\nlog_type error\nlog_type warning\n")
                           .arg(listenPort)
                           .toUtf8());
            conf.close();
            process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start("/usr/sbin/mosquitto", {"-c", conf.fileName()});
            if (!process->waitForStarted(5000)) return false;
            if (listening()) return true;
            stop();
            if (restarted) return false; // the same port is needed again
        }
        return false;
    }
    bool restart() {
        stop();
        restarted = true;
        const bool ok = start();
        restarted = false;
        return ok;
    }
    void stop() {
        if (!process) return;
        process->kill();
        process->waitForFinished(5000);
        process.reset();
    }

private:
    // Until the broker takes connections, or it ended.
    bool listening() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && process->state() == QProcess::Running) {
            if (loopbackListens(listenPort)) return true;
            QTest::qWait(20);
        }
        return false;
    }

    QString folder;
    int listenPort = 0;
    bool restarted = false;
    std::unique_ptr<QProcess> process;
};

// Hears every topic from its own network thread; the test reads what came under a lock.
class TestClient {
public:
    struct Message {
        QString topic;
        QByteArray payload;
        bool retained = false;
    };

    TestClient() {
        mosquitto_lib_init();
        client = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(client, [](mosquitto* m, void*, int rc) {
            if (rc == 0) mosquitto_subscribe(m, nullptr, "#", 1);
        });
        mosquitto_subscribe_callback_set(client, [](mosquitto*, void* data, int, int, const int*) {
            static_cast<TestClient*>(data)->subscribed = true;
        });
        mosquitto_message_callback_set(client, [](mosquitto*, void* data, const mosquitto_message* m) {
            auto* self = static_cast<TestClient*>(data);
            std::lock_guard lock(self->mutex);
            self->messages.append({QString::fromUtf8(m->topic),
                                   QByteArray(static_cast<const char*>(m->payload), m->payloadlen),
                                   m->retain});
        });
    }
    ~TestClient() {
        mosquitto_disconnect(client);
        mosquitto_loop_stop(client, true);
        mosquitto_destroy(client);
    }

    bool connect(int port) {
        if (mosquitto_connect(client, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return false;
        if (mosquitto_loop_start(client) != MOSQ_ERR_SUCCESS) return false;
        QElapsedTimer clock;
        clock.start();
        while (!subscribed && clock.elapsed() < 10000)
            QTest::qWait(5);
        return subscribed;
    }

    void publish(const QString& topic, const QByteArray& payload, bool retain = false) {
        mosquitto_publish(client, nullptr, topic.toUtf8().constData(), int(payload.size()),
                          payload.constData(), 1, retain);
    }

    QList<Message> all() const {
        std::lock_guard lock(mutex);
        return messages;
    }
    void clear() {
        std::lock_guard lock(mutex);
        messages.clear();
    }
    // The last payload heard on the topic.
    std::optional<QByteArray> last(const QString& topic) const {
        std::lock_guard lock(mutex);
        for (qsizetype i = messages.size() - 1; i >= 0; --i)
            if (messages[i].topic == topic) return messages[i].payload;
        return {};
    }
    QJsonObject lastJson(const QString& topic) const {
        return QJsonDocument::fromJson(last(topic).value_or(QByteArray())).object();
    }
    int count(const QString& topic) const {
        std::lock_guard lock(mutex);
        return int(std::count_if(messages.begin(), messages.end(),
                                 [&](const Message& m) { return m.topic == topic; }));
    }

private:
    mosquitto* client = nullptr;
    std::atomic<bool> subscribed = false;
    mutable std::mutex mutex;
    QList<Message> messages;
};
