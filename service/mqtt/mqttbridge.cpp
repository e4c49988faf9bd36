#include "service/mqtt/mqttbridge.h"

#include "borv/version.h"
#include "service/log.h"
#include "service/mqtt/mqttpayloads.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netdb.h>
#include <poll.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>

namespace borv::service {

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kFirstPauseSeconds = 1;
constexpr int kLongestPauseSeconds = 60;
constexpr int kConnectTimeoutMs = 15000;
// What a stop or a new configuration waits for the broker's acknowledgements, at most: SIGTERM
// ends within 2 s.
constexpr int kDrainMs = 800;
// A burst of changes (a write's progress, a thousand signs planned at once) is published as one.
constexpr int kCoalesceMs = 50;

void libraryInit() {
    static const bool done = [] {
        mosquitto_lib_init();
        return true;
    }();
    (void)done;
}

} // namespace

struct MqttBridge::Private {
    MqttBridge* q;
    Service& service;
    std::optional<schedule::MqttConfig> config;
    mqtt::Topics topics;
    mosquitto* client = nullptr;
    bool connected = false;
    bool connecting = false;
    bool closing = false;
    int pauseSeconds = kFirstPauseSeconds;
    // The broker's answer when it refused the connection being made, and the last refusal logged:
    // a wrong password is said once, not at every new try.
    QString refusal, refusalSaid;
    // The library's last error line (OpenSSL's reason for a TLS failure).
    QString libraryError;
    QSocketNotifier* readable = nullptr;
    QSocketNotifier* writable = nullptr;
    QTimer misc, retry, connectTimeout, flush, lookupPoll;
    struct Lookup {
        QByteArray name;
        addrinfo hints{};
        gaicb request{};
    };
    std::unique_ptr<Lookup> lookup; // the broker's name being looked up
    QList<QByteArray> addresses;    // its other addresses, tried in turn before a pause

    // What the broker was last given, so that only changes go out.
    QHash<QString, QByteArray> state, temperature;
    QHash<QString, bool> online;
    QHash<QString, QString> discovered; // sign: its firmware when its documents went out
    QStringList signsKnown;             // the signs whose documents went out
    QStringList playlistsKnown;
    QSet<QString> dirty;
    QSet<int> unacknowledged; // the messages' ids the broker has not acknowledged yet

    struct Pending {
        QString sign, command;
        QJsonValue id;
        QStringList warnings;
    };
    QHash<int, Pending> jobs;

    Private(MqttBridge* q, Service& service) : q(q), service(service) {}

    static Private* of(void* data) { return static_cast<Private*>(data); }

    void publish(const QString& topic, const QByteArray& payload, bool retain = true) {
        if (!client || !connected) return;
        const QByteArray t = topic.toUtf8();
        int mid = 0;
        if (mosquitto_publish(client, &mid, t.constData(), int(payload.size()), payload.constData(), 1,
                              retain) == MOSQ_ERR_SUCCESS)
            unacknowledged.insert(mid);
    }

    // Until the broker has acknowledged every message, for at most the time given: a socket closed
    // with its acknowledgements unread is reset, and what it still held for the broker is lost.
    void drain(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (client && connected && !unacknowledged.isEmpty() && clock.elapsed() < ms) {
            pollfd p{mosquitto_socket(client), short(POLLIN | (mosquitto_want_write(client) ? POLLOUT : 0)),
                     0};
            if (p.fd < 0 || ::poll(&p, 1, int(std::max<qint64>(1, ms - clock.elapsed()))) < 0) break;
            if ((p.revents & POLLOUT) && mosquitto_loop_write(client, 1) != MOSQ_ERR_SUCCESS) break;
            if ((p.revents & (POLLIN | POLLHUP | POLLERR)) &&
                mosquitto_loop_read(client, 1) != MOSQ_ERR_SUCCESS)
                break;
        }
    }

    void updateWritable() {
        if (writable && client) writable->setEnabled(mosquitto_want_write(client));
    }

    void handle(int rc, const char* where) {
        if (rc == MOSQ_ERR_SUCCESS || closing) return;
        if (rc == MOSQ_ERR_NO_CONN && !connected && !connecting) return;
        lost(reasonOf(rc, where));
    }

    QString reasonOf(int rc, const char* where = nullptr) {
        if (rc == MOSQ_ERR_TLS) {
            const QString detail = std::exchange(libraryError, {});
            if (detail.contains(QLatin1String("certificate verify failed")))
                return MqttBridge::tr("certificat du courtier non reconnu par l'autorité %1 (%2)")
                    .arg(fileOfConfig(config->caFile), detail);
            return MqttBridge::tr("TLS : %1")
                .arg(detail.isEmpty() ? QString::fromUtf8(mosquitto_strerror(rc)) : detail);
        }
        QString why = QString::fromUtf8(mosquitto_strerror(rc));
        if (where) why += QStringLiteral(" (") + where + ')';
        return why;
    }

    void unwatch() {
        for (QSocketNotifier* n : {readable, writable})
            if (n) {
                n->setEnabled(false);
                n->deleteLater();
            }
        readable = writable = nullptr;
    }

    void watch() {
        unwatch();
        const int fd = mosquitto_socket(client);
        if (fd < 0) return;
        readable = new QSocketNotifier(fd, QSocketNotifier::Read, q);
        writable = new QSocketNotifier(fd, QSocketNotifier::Write, q);
        QObject::connect(readable, &QSocketNotifier::activated, q, [this] {
            if (!client) return;
            handle(mosquitto_loop_read(client, 1), "read");
            updateWritable();
        });
        QObject::connect(writable, &QSocketNotifier::activated, q, [this] {
            if (!client) return;
            handle(mosquitto_loop_write(client, 1), "write");
            updateWritable();
        });
        updateWritable();
    }

    void setConnected(bool now) {
        if (connected == now) return;
        connected = now;
        // The library's keep-alive and new tries, only while there is a connection to keep.
        if (now)
            misc.start();
        else
            misc.stop();
        emit q->connectedChanged(now);
    }

    void lost(const QString& cause) {
        const bool was = connected || connecting;
        // The broker answered, and said no: its reason, whatever the library made of it after.
        const QString refused = std::exchange(refusal, {});
        const QString why = refused.isEmpty() ? cause : refused;
        cancelLookup();
        unwatch();
        if (!connected && connecting && refused.isEmpty() && !addresses.isEmpty() && client && !closing) {
            connectTimeout.stop();
            connectTo(addresses.takeFirst());
            return;
        }
        addresses.clear();
        unacknowledged.clear();
        connectTimeout.stop();
        connecting = false;
        if (connected)
            log(Priority::Warning,
                MqttBridge::tr("MQTT : connexion perdue avec %1 (%2)").arg(config->host, why));
        else if (was && !refused.isEmpty()) {
            if (refused != refusalSaid)
                log(Priority::Error, MqttBridge::tr("MQTT : %1 refuse la connexion (%2) ; nouvel essai dans "
                                                    "%3 s, puis de plus en plus espacés")
                                         .arg(config->host, refused)
                                         .arg(pauseSeconds));
            refusalSaid = refused;
        } else if (was)
            log(Priority::Warning, MqttBridge::tr("MQTT : %1 injoignable (%2), nouvel essai dans %3 s")
                                       .arg(config->host, why)
                                       .arg(pauseSeconds));
        setConnected(false);
        scheduleRetry();
    }

    void scheduleRetry() {
        if (retry.isActive() || closing || !client) return;
        retry.start(pauseSeconds * 1000);
        pauseSeconds = std::min(pauseSeconds * 2, kLongestPauseSeconds);
    }

    // The broker's name is looked up away from the event loop (a name server that does not answer
    // would hold the schedule otherwise), then the connection is made to its address; with TLS to
    // its name, which the certificate is checked against, once the lookup has found it.
    void connectNow() {
        if (!client || connected || connecting || lookup) return;
        connecting = true;
        addresses.clear();
        const QByteArray host = config->host.toUtf8();
        in6_addr numeric{};
        if (::inet_pton(AF_INET, host.constData(), &numeric) == 1 ||
            ::inet_pton(AF_INET6, host.constData(), &numeric) == 1) {
            connectTo(host);
            return;
        }
        lookup = std::make_unique<Lookup>();
        lookup->name = host;
        lookup->hints.ai_socktype = SOCK_STREAM;
        lookup->request.ar_name = lookup->name.constData();
        lookup->request.ar_request = &lookup->hints;
        gaicb* list[] = {&lookup->request};
        if (::getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
            lookup.reset();
            lost(MqttBridge::tr("nom introuvable"));
            return;
        }
        lookupPoll.start();
        connectTimeout.start(kConnectTimeoutMs);
    }

    void lookupStep() {
        if (!lookup) return lookupPoll.stop();
        const int rc = ::gai_error(&lookup->request);
        if (rc == EAI_INPROGRESS) return;
        lookupPoll.stop();
        addresses.clear();
        for (const addrinfo* a = rc == 0 ? lookup->request.ar_result : nullptr; a; a = a->ai_next) {
            char text[INET6_ADDRSTRLEN] = {};
            const void* in =
                a->ai_family == AF_INET6
                    ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr)
                    : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr);
            if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) &&
                ::inet_ntop(a->ai_family, in, text, sizeof text) && !addresses.contains(text))
                addresses << QByteArray(text);
        }
        if (lookup->request.ar_result) ::freeaddrinfo(lookup->request.ar_result);
        lookup.reset();
        if (addresses.isEmpty()) return lost(QString::fromUtf8(::gai_strerror(rc == 0 ? EAI_NONAME : rc)));
        // TLS checks the certificate against the name: the library looks it up again itself.
        if (!config->caFile.isEmpty()) addresses = {config->host.toUtf8()};
        connectTo(addresses.takeFirst());
    }

    void cancelLookup() {
        lookupPoll.stop();
        if (!lookup) return;
        if (::gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
            // Still being answered on the library's thread: its request must outlive us.
            (void)lookup.release();
            return;
        }
        if (lookup->request.ar_result) ::freeaddrinfo(lookup->request.ar_result);
        lookup.reset();
    }

    void connectTo(const QByteArray& host) {
        const int port = config->port ? config->port : (config->caFile.isEmpty() ? 1883 : 8883);
        const int rc = mosquitto_connect_async(client, host.constData(), port, kKeepAliveSeconds);
        if (rc != MOSQ_ERR_SUCCESS) return lost(reasonOf(rc));
        connectTimeout.start(kConnectTimeoutMs);
        watch();
    }

    QString fileOfConfig(const QString& name) const { return QDir(service.config().folder).filePath(name); }

    void open() {
        libraryInit();
        const QString node =
            config->node.isEmpty() ? mqtt::topicSafe(QSysInfo::machineHostName()) : config->node;
        topics = mqtt::Topics{config->prefix, node, config->discoveryPrefix};
        const QByteArray id = ("borvd-" + node).toUtf8();
        client = mosquitto_new(id.constData(), true, this);
        if (!client) {
            log(Priority::Error, MqttBridge::tr("MQTT : client impossible à créer"));
            return;
        }
        mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        const QByteArray will = topics.status().toUtf8();
        mosquitto_will_set(client, will.constData(), 7, "offline", 1, true);
        if (!config->username.isEmpty()) {
            QByteArray password;
            if (!config->passwordFile.isEmpty()) {
                QFile file(fileOfConfig(config->passwordFile));
                if (file.open(QIODevice::ReadOnly))
                    password = file.readLine().trimmed();
                else
                    log(Priority::Error, MqttBridge::tr("MQTT : fichier de mot de passe illisible : %1 (%2)")
                                             .arg(file.fileName(), file.errorString()));
            }
            mosquitto_username_pw_set(client, config->username.toUtf8().constData(),
                                      config->passwordFile.isEmpty() ? nullptr : password.constData());
        }
        if (!config->caFile.isEmpty()) {
            const QByteArray ca = QFile::encodeName(fileOfConfig(config->caFile));
            if (const int rc = mosquitto_tls_set(client, ca.constData(), nullptr, nullptr, nullptr, nullptr);
                rc != MOSQ_ERR_SUCCESS)
                log(Priority::Error,
                    MqttBridge::tr("MQTT : autorité de certification refusée : %1 (%2)")
                        .arg(QString::fromLocal8Bit(ca), QString::fromUtf8(mosquitto_strerror(rc))));
        }
        mosquitto_log_callback_set(client, [](mosquitto*, void* data, int level, const char* text) {
            if (level & MOSQ_LOG_ERR) of(data)->libraryError = QString::fromUtf8(text);
        });
        mosquitto_connect_callback_set(client,
                                       [](mosquitto*, void* data, int rc) { of(data)->connectedTo(rc); });
        mosquitto_disconnect_callback_set(client, [](mosquitto*, void* data, int rc) {
            Private* d = of(data);
            if (!d->closing && (d->connected || d->connecting))
                // Queued: the library is in the middle of its read or write.
                QMetaObject::invokeMethod(
                    d->q, [d, rc] { d->lost(d->reasonOf(rc)); }, Qt::QueuedConnection);
        });
        mosquitto_publish_callback_set(
            client, [](mosquitto*, void* data, int mid) { of(data)->unacknowledged.remove(mid); });
        mosquitto_message_callback_set(
            client, [](mosquitto*, void* data, const mosquitto_message* m) { of(data)->heard(*m); });
        pauseSeconds = kFirstPauseSeconds;
        refusal.clear();
        refusalSaid.clear();
        connectNow();
    }

    void close() {
        cancelLookup();
        retry.stop();
        connectTimeout.stop();
        flush.stop();
        if (!client) return;
        closing = true;
        if (connected) {
            publish(topics.status(), "offline");
            drain(kDrainMs);
            mosquitto_disconnect(client);
            // What is still queued goes out now; the socket is ours alone.
            for (int i = 0; i < 20 && mosquitto_want_write(client); ++i)
                if (mosquitto_loop_write(client, 1) != MOSQ_ERR_SUCCESS) break;
        }
        unwatch();
        mosquitto_destroy(client);
        client = nullptr;
        closing = false;
        connecting = false;
        setConnected(false);
        state.clear();
        temperature.clear();
        online.clear();
        discovered.clear();
        signsKnown.clear();
        jobs.clear();
    }

    void connectedTo(int rc) {
        connectTimeout.stop();
        if (rc != 0) {
            // Kept at once: the library's own error for the closed socket comes next, in this read.
            refusal = QString::fromUtf8(mosquitto_connack_string(rc));
            QMetaObject::invokeMethod(
                q, [this] { lost(MqttBridge::tr("connexion refusée")); }, Qt::QueuedConnection);
            return;
        }
        connecting = false;
        pauseSeconds = kFirstPauseSeconds;
        refusalSaid.clear();
        setConnected(true);
        log(Priority::Notice,
            MqttBridge::tr("MQTT : connecté à %1 (nœud %2)").arg(config->host, topics.node));
        for (const QString& topic : {topics.commands(), topics.discoveryStatus()})
            mosquitto_subscribe(client, nullptr, topic.toUtf8().constData(), 1);
        publish(topics.status(), "online");
        state.clear();
        temperature.clear();
        online.clear();
        discovered.clear();
        publishAll();
    }

    // Every sign's documents, availability, state and temperature; the documents of signs gone
    // cleared.
    void publishAll() {
        const mqtt::Document service = mqtt::serviceDiscovery(topics, QStringLiteral(BORV_VERSION_TEXT));
        publish(service.topic, service.payload);
        syncSigns();
        for (const QString& name : std::as_const(signsKnown))
            dirty.insert(name);
        flushNow();
    }

    // A sign gone: its documents and retained topics cleared (empty retained payloads).
    void forget(const QString& sign) {
        for (const QString& topic : mqtt::discoveryTopicsOf(topics, sign))
            publish(topic, {});
        for (const char* leaf : {"/availability", "/state", "/temperature"})
            publish(topics.sign(sign) + leaf, {});
        state.remove(sign);
        temperature.remove(sign);
        online.remove(sign);
        discovered.remove(sign);
    }

    // The configured signs and playlists against those the broker was told of.
    void syncSigns() {
        if (!connected) return;
        QStringList names;
        for (const schedule::SignConfig& s : service.config().signs)
            names << s.sign.name;
        const QStringList playlists = service.config().playlists.keys();
        for (const QString& gone : std::as_const(signsKnown))
            if (!names.contains(gone)) forget(gone);
        if (playlists != playlistsKnown) discovered.clear();
        for (const QString& name : names)
            if (!signsKnown.contains(name) || !discovered.contains(name)) dirty.insert(name);
        signsKnown = names;
        playlistsKnown = playlists;
        updateWritable();
    }

    void markDirty(const QString& name) {
        if (!connected) return;
        dirty.insert(name);
        if (!flush.isActive()) flush.start(kCoalesceMs);
    }

    void flushNow() {
        flush.stop();
        if (!connected) {
            dirty.clear();
            return;
        }
        const QSet<QString> names = std::exchange(dirty, {});
        for (const QString& name : names) {
            const std::optional<SignState> s = service.sign(name);
            if (!s || !signsKnown.contains(name)) continue;
            const QString base = topics.sign(name);
            const QString version = s->version ? QString::number(*s->version, 'f', 2) : QString();
            if (!discovered.contains(name) || discovered.value(name) != version) {
                for (const mqtt::Document& doc :
                     mqtt::discoveryOf(topics, *s, playlistsKnown, QStringLiteral(BORV_VERSION_TEXT)))
                    publish(doc.topic, doc.payload);
                discovered.insert(name, version);
            }
            if (!online.contains(name) || online.value(name) != s->online) {
                publish(base + "/availability", s->online ? "online" : "offline");
                online.insert(name, s->online);
            }
            const QByteArray json = mqtt::statePayload(*s, service.config());
            if (state.value(name) != json) {
                publish(base + "/state", json);
                state.insert(name, json);
            }
            if (s->temperature) {
                const QByteArray t = QByteArray::number(*s->temperature, 'f', 1);
                if (temperature.value(name) != t) {
                    publish(base + "/temperature", t);
                    temperature.insert(name, t);
                }
            }
        }
        updateWritable();
    }

    void answer(const QString& sign, const QString& command, const QJsonValue& id, const QString& kind,
                const QString& text, const QStringList& warnings = {}, int job = 0) {
        publish(topics.sign(sign) + '/' + command + "/result",
                mqtt::resultJson(id, kind, text, warnings, job), false);
    }

    void heard(const mosquitto_message& m) {
        const QString topic = QString::fromUtf8(m.topic);
        const QByteArrayView payload(static_cast<const char*>(m.payload), m.payloadlen);
        if (topic == topics.discoveryStatus()) {
            if (payload == "online") {
                discovered.clear();
                publishAll();
            }
            return;
        }
        const std::optional<std::pair<QString, QString>> command = topics.command(topic);
        // A retained command is an old one: it was meant for then, not for each new connection.
        if (!command || m.retain) return;
        const auto& [sign, kind] = *command;
        if (!service.sign(sign)) {
            answer(sign, kind, QJsonValue::Undefined, "unknown_sign",
                   MqttBridge::tr("enseigne inconnue : %1").arg(sign));
            return;
        }
        if (kind == "notify") {
            const mqtt::Command c = mqtt::parseNotify(payload);
            if (!c.error.isEmpty()) return answer(sign, kind, c.id, "invalid", c.error);
            const QString error = service.notify(sign, c.notification);
            if (!error.isEmpty())
                return answer(sign, kind, c.id, service.sign(sign)->online ? "refused" : "offline", error);
            log(Priority::Info, MqttBridge::tr("MQTT : notification pour %1").arg(sign));
            return answer(sign, kind, c.id, {}, {}, mqtt::unshownOf(c.notification));
        }
        Service::Accepted accepted;
        mqtt::Command c;
        QStringList warnings;
        if (kind == "playlist") {
            c = mqtt::parsePlaylist(payload);
            if (!c.error.isEmpty()) return answer(sign, kind, c.id, "invalid", c.error);
            accepted = service.writePlaylist(sign, c.playlist);
            if (service.playlists().contains(c.playlist))
                warnings = mqtt::unshownOf(service.playlists().value(c.playlist));
        } else if (kind == "clock" || kind == "restart") {
            c = mqtt::parseTrigger(payload);
            if (!c.error.isEmpty()) return answer(sign, kind, c.id, "invalid", c.error);
            accepted = kind == "clock" ? service.setClock(sign) : service.restart(sign);
        } else {
            return answer(sign, kind, QJsonValue::Undefined, "unknown_command",
                          MqttBridge::tr("commande inconnue : %1").arg(kind));
        }
        if (!accepted.ok())
            return answer(sign, kind, c.id, mqtt::refusalKind(accepted.refusal), accepted.error, warnings);
        // Answered at the job's end.
        jobs.insert(accepted.job, Pending{sign, kind, c.id, warnings});
        jobEnded(accepted.job);
    }

    void jobEnded(int id) {
        const auto it = jobs.constFind(id);
        if (it == jobs.cend()) return;
        const std::optional<Job> job = service.job(id);
        if (job && job->state == Job::State::Running) return;
        const Pending p = *it;
        jobs.erase(it);
        if (!job || job->state == Job::State::Failed)
            answer(p.sign, p.command, p.id, "failed", job ? job->error : QString(), p.warnings, id);
        else
            answer(p.sign, p.command, p.id, {}, {}, p.warnings, id);
        updateWritable();
    }

    void followConfiguration() {
        const std::optional<schedule::MqttConfig> wanted = service.config().mqtt;
        if (wanted != config) {
            // Under other topic names (or none), what the old ones hold would stay on the broker
            // for good: Home Assistant would keep devices nobody answers for.
            const bool renamed =
                config && (!wanted || wanted->node != config->node || wanted->prefix != config->prefix ||
                           wanted->discoveryPrefix != config->discoveryPrefix);
            if (connected && renamed) {
                for (const QString& sign : QStringList(signsKnown))
                    forget(sign);
                publish(mqtt::serviceDiscovery(topics, {}).topic, {});
            }
            close();
            config = wanted;
            if (config) open();
            return;
        }
        if (connected) {
            syncSigns();
            if (!dirty.isEmpty() && !flush.isActive()) flush.start(kCoalesceMs);
        }
    }
};

QStringList MqttBridge::configurationErrors(const schedule::LoadedService& loaded) {
    QStringList errors;
    if (!loaded.ok() || !loaded.config.mqtt) return errors;
    const schedule::MqttConfig& mqtt = *loaded.config.mqtt;
    if (!mqtt.passwordFile.isEmpty() && mqtt.username.isEmpty())
        errors << tr("%1 : mqtt.password_file : un mot de passe sans mqtt.username").arg(loaded.file);
    for (const auto& [field, name] :
         {std::pair{"password_file", mqtt.passwordFile}, std::pair{"ca_file", mqtt.caFile}}) {
        if (name.isEmpty()) continue;
        QFile file(QDir(loaded.config.folder).filePath(name));
        if (!file.exists())
            errors << tr("%1 : mqtt.%2 : fichier %3 introuvable").arg(loaded.file, field, file.fileName());
        else if (!QFileInfo(file).isFile())
            errors << tr("%1 : mqtt.%2 : %3 n'est pas un fichier").arg(loaded.file, field, file.fileName());
        else if (!file.open(QIODevice::ReadOnly))
            errors << tr("%1 : mqtt.%2 : fichier %3 illisible (%4)")
                          .arg(loaded.file, field, file.fileName(), file.errorString());
    }
    return errors;
}

MqttBridge::MqttBridge(Service& service, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, service)) {
    d->retry.setSingleShot(true);
    connect(&d->retry, &QTimer::timeout, this, [this] { d->connectNow(); });
    d->connectTimeout.setSingleShot(true);
    connect(&d->connectTimeout, &QTimer::timeout, this,
            [this] { d->lost(tr("pas de réponse du courtier")); });
    d->lookupPoll.setInterval(20);
    connect(&d->lookupPoll, &QTimer::timeout, this, [this] { d->lookupStep(); });
    d->flush.setSingleShot(true);
    connect(&d->flush, &QTimer::timeout, this, [this] { d->flushNow(); });
    // The library's keep-alive and its messages' new tries.
    d->misc.setInterval(1000);
    connect(&d->misc, &QTimer::timeout, this, [this] {
        // Only once connected: while connecting there may be no socket yet (the name being
        // looked up), and the connection's own time-out covers that stretch.
        if (d->client && d->connected) {
            d->handle(mosquitto_loop_misc(d->client), "misc");
            d->updateWritable();
        }
    });
    connect(&service, &Service::signChanged, this, [this](const QString& name) { d->markDirty(name); });
    connect(&service, &Service::jobChanged, this, [this](int id) { d->jobEnded(id); });
    connect(&service, &Service::configured, this, [this] { d->followConfiguration(); });
    d->followConfiguration();
}

MqttBridge::~MqttBridge() {
    d->close();
}

bool MqttBridge::isConnected() const {
    return d->connected;
}

void MqttBridge::configurationChanged() {
    d->followConfiguration();
}

} // namespace borv::service
