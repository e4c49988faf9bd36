#pragma once
// The MQTT side of borvd's tests: Debian's mosquitto started on a loopback port of the test's own,
// with a configuration file of its own (no persistence), optionally with users and passwords and
// a second listener with TLS; certificates made with openssl in the test's folder; and a client of
// the test's that hears every topic and publishes.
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

// A program run to its end in the folder; false, with its output as a warning, when it failed.
inline bool runTool(const QString& folder, const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << ':' << p.readAll();
        return false;
    }
    return true;
}

// A certificate authority of the test's own in the folder (<name>.pem, <name>.key), and a server
// certificate it signs for 127.0.0.1 (<name>-server.pem, <name>-server.key).
inline bool makeCertificates(const QString& folder, const QString& name) {
    const QString conf = QDir(folder).filePath(name + ".cnf");
    writeFile(conf, "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = " + name.toUtf8() +
                        " test authority\n"
                        "[authority]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = keyCertSign,cRLSign\n"
                        "subjectKeyIdentifier = hash\n"
                        "[server]\nbasicConstraints = CA:FALSE\nsubjectAltName = IP:127.0.0.1\n"
                        "keyUsage = digitalSignature,keyEncipherment\nextendedKeyUsage = serverAuth\n");
    const QStringList key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    return runTool(folder, "openssl",
                   QStringList{"req", "-x509", "-config", conf, "-extensions", "authority", "-days", "2"} +
                       key + QStringList{"-keyout", name + ".key", "-out", name + ".pem"}) &&
           runTool(folder, "openssl",
                   QStringList{"req", "-new", "-config", conf, "-subj", "/CN=127.0.0.1"} + key +
                       QStringList{"-keyout", name + "-server.key", "-out", name + "-server.csr"}) &&
           runTool(folder, "openssl",
                   {"x509", "-req", "-in", name + "-server.csr", "-CA", name + ".pem", "-CAkey",
                    name + ".key", "-CAcreateserial", "-days", "2", "-extfile", conf, "-extensions", "server",
                    "-out", name + "-server.pem"});
}

class TestBroker {
public:
    explicit TestBroker(const QString& folder) : folder(folder) {}
    ~TestBroker() { stop(); }

    int port() const { return listenPort; }
    // The TLS listener's, once useTls() was called and the broker started.
    int tlsPort() const { return tlsListenPort; }

    // Before start(): no anonymous client, only these users (mosquitto_passwd's file).
    bool requirePasswords(const QList<std::pair<QString, QString>>& users) {
        const QString file = QDir(folder).filePath("mosquitto.passwd");
        QFile::remove(file);
        for (const auto& [user, password] : users)
            if (!runTool(folder, "/usr/bin/mosquitto_passwd",
                         QFile::exists(file) ? QStringList{"-b", file, user, password}
                                             : QStringList{"-c", "-b", file, user, password}))
                return false;
        passwordFile = file;
        return true;
    }
    // Before start(): a second listener, with TLS under this certificate and key.
    void useTls(const QString& certificate, const QString& key) {
        tlsCertificate = certificate;
        tlsKey = key;
    }
    // What the broker logged (its notices: each client come and gone, and why).
    QString log() const { return logged; }

    // On a port found free, or on the same one again after stop().
    bool start() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (listenPort == 0 || attempt > 0) {
                listenPort = freeLoopbackPort();
                if (listenPort == 0) return false;
                tlsListenPort = 0;
                if (!tlsCertificate.isEmpty()) {
                    tlsListenPort = freeLoopbackPort();
                    if (tlsListenPort == 0 || tlsListenPort == listenPort) continue;
                }
            }
            if (!tlsCertificate.isEmpty() && tlsListenPort == 0) {
                tlsListenPort = freeLoopbackPort();
                if (tlsListenPort == 0 || tlsListenPort == listenPort) continue;
            }
            QFile conf(QDir(folder).filePath("mosquitto.conf"));
            if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            // As root the broker would read the files of the test's private folder as "mosquitto".
            QString text =
                QString("user root\npersistence false\nlog_dest stderr\nlog_type error\nlog_type warning\n"
                        "log_type notice\nlog_timestamp false\n");
            text += passwordFile.isEmpty() ? QString("allow_anonymous true\n")
                                           : "allow_anonymous false\npassword_file " + passwordFile + '\n';
            text += QString("listener %1 127.0.0.1\n").arg(listenPort);
            if (tlsListenPort)
                text += QString("listener %1 127.0.0.1\ncertfile %2\nkeyfile %3\n")
                            .arg(tlsListenPort)
                            .arg(tlsCertificate, tlsKey);
            conf.write(text.toUtf8());
            conf.close();
            process = std::make_unique<QProcess>();
            QProcess* p = process.get();
            QObject::connect(p, &QProcess::readyReadStandardError, p,
                             [this, p] { logged += QString::fromUtf8(p->readAllStandardError()); });
            process->start("/usr/sbin/mosquitto", {"-c", conf.fileName()});
            if (!process->waitForStarted(5000)) return false;
            if (listening()) return true;
            qWarning().noquote() << "mosquitto:" << logged;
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
            if (loopbackListens(listenPort) && (!tlsListenPort || loopbackListens(tlsListenPort)))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    QString folder;
    QString passwordFile, tlsCertificate, tlsKey;
    QString logged;
    int listenPort = 0, tlsListenPort = 0;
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

    // As this user, when the broker asks for one.
    bool connect(int port, const QString& user = {}, const QString& password = {}) {
        if (!user.isEmpty())
            mosquitto_username_pw_set(client, user.toUtf8().constData(), password.toUtf8().constData());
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
