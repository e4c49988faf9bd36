// borvd on a real broker: the test's own mosquitto on a loopback port, borvd run as a program with
// emulated signs, and a client of the test's hearing every topic. Home Assistant's discovery
// documents and the fields it needs, a notification shown by the sign, a playlist chosen and
// written, the broker restarted (borvd comes back and says it all again), a sign leaving the
// configuration (its documents cleared), borvd killed (its last will), a broker that wants a
// password, and one behind TLS.
#include "mqtttestbroker.h"
#include "servicesetup.h"
#include "signframes.h"
#include "testsign.h"

#include <csignal>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <unistd.h>

namespace {

const QString kNode = QStringLiteral("testnode");
const QString kBase = QStringLiteral("borvqt/testnode");

QString signTopic(const QString& sign, const QString& leaf) {
    return kBase + '/' + sign + '/' + leaf;
}
QString discoveryTopic(const QString& component, const QString& sign, const QString& object) {
    return "homeassistant/" + component + '/' + kNode + '_' + sign + '/' + object + "/config";
}

} // namespace

class MqttTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceSetup> setup;
    std::unique_ptr<TestBroker> broker;
    std::unique_ptr<TestClient> client;
    std::unique_ptr<QProcess> borvd;
    QString err;

    // The setup's configuration with the broker's section, and the fields given over it.
    void writeConfig(const QStringList& defaults, const QString& host = "127.0.0.1",
                     const QJsonObject& extra = {}) {
        setup->writeConfig(defaults);
        QJsonObject doc = QJsonDocument::fromJson(readAll(setup->configFile())).object();
        QJsonObject mqtt{{"host", host}, {"port", broker->port()}, {"node", kNode}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            mqtt.insert(it.key(), it.value());
        doc.insert("mqtt", mqtt);
        writeFile(setup->configFile(), QJsonDocument(doc).toJson());
    }

    void startBorvd() {
        borvd = std::make_unique<QProcess>();
        err.clear();
        QProcessEnvironment env = setup->processEnvironment();
        borvd->setProcessEnvironment(env);
        connect(borvd.get(), &QProcess::readyReadStandardError, this,
                [this] { err += QString::fromUtf8(borvd->readAllStandardError()); });
        borvd->start(BORVD_PROGRAM, {"--config", setup->configFile(), "--state-dir", setup->stateFolder()});
        QVERIFY(borvd->waitForStarted());
    }

    // The topic's last payload is this one.
    bool heard(const QString& topic, const QByteArray& payload, int timeoutMs = kSignWaitMs) {
        QElapsedTimer clock;
        clock.start();
        while (client->last(topic) != payload) {
            if (clock.elapsed() > timeoutMs) {
                qWarning().noquote() << topic << "last:" << client->last(topic).value_or("(none)")
                                     << "\nborvd:" << err;
                return false;
            }
            QTest::qWait(10);
        }
        return true;
    }

    // The result of a command published now, with this id.
    QJsonObject command(const QString& sign, const QString& kind, const QByteArray& payload,
                        const QJsonValue& id = QJsonValue::Undefined, int timeoutMs = kSignWaitMs) {
        const QString result = signTopic(sign, kind + "/result");
        const int before = client->count(result);
        client->publish(signTopic(sign, kind + "/set"), payload);
        QElapsedTimer clock;
        clock.start();
        while (client->count(result) == before && clock.elapsed() < timeoutMs)
            QTest::qWait(10);
        const QJsonObject answer = client->lastJson(result);
        if (answer.value("id") != id) {
            qWarning() << "result of another id:" << answer;
            return {};
        }
        return answer;
    }

    void startAll(int signs, const QStringList& defaults, const QJsonObject& extra = {}) {
        for (int i = 0; i < signs; ++i)
            ServiceSetup::preload(setup->addSign(), defaults[i]);
        writeConfig(defaults, "127.0.0.1", extra);
        startBorvd();
        QVERIFY(heard(kBase + "/status", "online"));
        for (int i = 0; i < signs; ++i)
            QVERIFY(heard(signTopic(QString("sign%1").arg(i), "availability"), "online"));
    }

    // The broker started again as the function sets it up, the test's client back on it.
    template <typename Setup> void restartBroker(Setup setupBroker, const QString& user = {}) {
        client.reset();
        broker->stop();
        setupBroker(*broker);
        QVERIFY(broker->start());
        client = std::make_unique<TestClient>();
        QVERIFY(client->connect(broker->port(), user, user));
    }

    // A broker that lets in only the users of its password file.
    void passwordBroker() {
        restartBroker(
            [](TestBroker& b) {
                QVERIFY(b.requirePasswords({{"borvd", "sésame"}, {"test", "test"}}));
            },
            "test");
    }

    // borvd as a program gone through, its exit code; its standard error in err.
    int runBorvd(const QStringList& arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LANG", "C.UTF-8");
        env.remove("LANGUAGE");
        env.remove("LC_ALL");
        p.setProcessEnvironment(env);
        p.start(BORVD_PROGRAM, arguments);
        if (!p.waitForFinished(30000)) return -1;
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

private slots:
    void init() {
        setup = std::make_unique<ServiceSetup>();
        broker = std::make_unique<TestBroker>(setup->dir.path());
        QVERIFY(broker->start());
        client = std::make_unique<TestClient>();
        QVERIFY(client->connect(broker->port()));
    }
    void cleanup() {
        if (borvd && borvd->state() != QProcess::NotRunning) {
            ::kill(pid_t(borvd->processId()), SIGTERM);
            borvd->waitForFinished(5000);
        }
        borvd.reset();
        client.reset();
        broker.reset();
        setup.reset();
    }

    // Each entity's document holds what Home Assistant needs to make it: its topics, a unique id,
    // the device (one per sign, through the service), and its availability from borvd's and the
    // sign's topics. Sent again when Home Assistant says it is back; cleared when a sign goes.
    void discoveryDocuments() {
        startAll(2, {"a", "b"});
        struct Expected {
            const char* component;
            const char* object;
            QStringList required;
        };
        const QList<Expected> entities{
            {"sensor", "temperature", {"state_topic", "device_class", "unit_of_measurement"}},
            {"text", "notification", {"command_topic"}},
            {"select", "playlist", {"command_topic", "options", "state_topic", "value_template"}},
            {"button", "clock", {"command_topic"}},
            {"button", "restart", {"command_topic"}},
            {"binary_sensor", "online", {"state_topic", "payload_on", "payload_off"}},
            {"sensor", "memory", {"state_topic", "value_template"}},
            {"sensor", "last_write", {"state_topic", "value_template"}},
        };
        QSet<QString> uniqueIds;
        for (const QString sign : {"sign0", "sign1"}) {
            for (const Expected& e : entities) {
                const QString topic = discoveryTopic(e.component, sign, e.object);
                QTRY_VERIFY_WITH_TIMEOUT(client->last(topic).has_value(), kSignWaitMs);
                const QJsonObject doc = client->lastJson(topic);
                QVERIFY2(!doc.isEmpty(), qPrintable(topic));
                for (const QString& field :
                     e.required + QStringList{"name", "unique_id", "device", "availability"})
                    QVERIFY2(doc.contains(field), qPrintable(topic + ": no " + field));
                QVERIFY(!uniqueIds.contains(doc.value("unique_id").toString()));
                uniqueIds.insert(doc.value("unique_id").toString());
                const QJsonObject device = doc.value("device").toObject();
                QCOMPARE(device.value("name").toString(), sign);
                QCOMPARE(device.value("model").toString(), QString("Borvane Didaduze"));
                QCOMPARE(device.value("via_device").toString(), "borvqt_" + kNode);
                QVERIFY(!device.value("identifiers").toArray().isEmpty());
                QStringList availability;
                for (const QJsonValue& a : doc.value("availability").toArray())
                    availability << a.toObject().value("topic").toString();
                QVERIFY2(availability.contains(kBase + "/status"), qPrintable(topic));
                // Every topic the document names is one borvd speaks or hears.
                for (const char* key : {"state_topic", "command_topic"})
                    if (doc.contains(key))
                        QVERIFY(doc.value(key).toString().startsWith(kBase + '/' + sign + '/'));
            }
            QTRY_COMPARE_WITH_TIMEOUT(client->lastJson(discoveryTopic("sensor", sign, "temperature"))
                                          .value("device")
                                          .toObject()
                                          .value("sw_version")
                                          .toString(),
                                      QString("1.05"), kSignWaitMs);
            const QJsonObject temperature = client->lastJson(discoveryTopic("sensor", sign, "temperature"));
            QCOMPARE(temperature.value("device_class").toString(), QString("temperature"));
            QCOMPARE(temperature.value("unit_of_measurement").toString(), QString("°C"));
            QCOMPARE(temperature.value("state_topic").toString(), signTopic(sign, "temperature"));
            QCOMPARE(client->lastJson(discoveryTopic("binary_sensor", sign, "online")).value("device_class"),
                     QJsonValue("connectivity"));
            QCOMPARE(client->lastJson(discoveryTopic("select", sign, "playlist")).value("options").toArray(),
                     (QJsonArray{"a", "b", "c"}));
            // The state it reads, and the temperature as a number.
            QTRY_VERIFY_WITH_TIMEOUT(client->lastJson(signTopic(sign, "state")).value("online").toBool(),
                                     kSignWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(client->last(signTopic(sign, "temperature")).has_value(), kSignWaitMs);
            bool number = false;
            client->last(signTopic(sign, "temperature"))->toDouble(&number);
            QVERIFY(number);
        }
        // The service's own device, that every sign's goes through.
        const QJsonObject service =
            client->lastJson("homeassistant/binary_sensor/" + kNode + "/service/config");
        QCOMPARE(service.value("state_topic").toString(), kBase + "/status");
        QCOMPARE(service.value("device").toObject().value("identifiers").toArray(),
                 (QJsonArray{"borvqt_" + kNode}));
        QTRY_COMPARE_WITH_TIMEOUT(client->lastJson(signTopic("sign1", "state"))
                                      .value("playlist")
                                      .toObject()
                                      .value("name")
                                      .toString(),
                                  QString("b"), kSignWaitMs);
        const QJsonObject state = client->lastJson(signTopic("sign1", "state"));
        for (const char* key : {"name", "port", "eeprom", "groups", "online", "last_seen", "temperature",
                                "firmware", "playlist", "rule", "next_change", "last_write", "notification"})
            QVERIFY2(state.contains(key), key);

        // Home Assistant back: every document again.
        const QString select = discoveryTopic("select", "sign0", "playlist");
        const int sent = client->count(select);
        client->publish("homeassistant/status", "online");
        QTRY_VERIFY_WITH_TIMEOUT(client->count(select) > sent, kSignWaitMs);

        // sign1 leaves the configuration: its documents are cleared, sign0's kept.
        QJsonObject doc = QJsonDocument::fromJson(readAll(setup->configFile())).object();
        QJsonArray signs = doc.value("signs").toArray();
        signs.removeAt(1);
        doc.insert("signs", signs);
        writeFile(setup->configFile(), QJsonDocument(doc).toJson());
        ::kill(pid_t(borvd->processId()), SIGHUP);
        for (const Expected& e : entities)
            QVERIFY(heard(discoveryTopic(e.component, "sign1", e.object), ""));
        QVERIFY(heard(signTopic("sign1", "availability"), ""));
        QVERIFY(!client->last(select)->isEmpty());
        // A new client hears no trace of it among the retained topics.
        TestClient late;
        QVERIFY(late.connect(broker->port()));
        QTRY_VERIFY_WITH_TIMEOUT(late.last(select).has_value(), kSignWaitMs);
        for (const TestClient::Message& m : late.all())
            QVERIFY2(!m.topic.contains("sign1"), qPrintable(m.topic));
    }

    // A notification published reaches the sign as its test message; its result, with the id given
    // and the characters the sign cannot show; payloads refused with their kind.
    void notifications() {
        startAll(1, {"a"});
        signsim::SignEmulator& sign = setup->line(0);
        QJsonObject result = command("sign0", "notify", "Bonjour");
        QCOMPARE(result.value("ok"), QJsonValue(true));
        QVERIFY(!result.contains("id"));
        QTRY_COMPARE_WITH_TIMEOUT(sign.message().text, QByteArray("Bonjour"), kSignWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(client->lastJson(signTopic("sign0", "state"))
                                      .value("notification")
                                      .toObject()
                                      .value("text")
                                      .toString(),
                                  QString("Bonjour"), kSignWaitMs);

        result = command("sign0", "notify", R"({"text": "Ouvert ☃", "seconds": 30, "mode": "G", "id": "n2"})",
                         "n2");
        QCOMPARE(result.value("ok"), QJsonValue(true));
        QCOMPARE(result.value("id"), QJsonValue("n2"));
        QCOMPARE(result.value("warnings").toArray().size(), 1);
        QCOMPARE(result.value("warnings").toArray().first().toObject().value("character").toString(),
                 QString("☃"));
        QTRY_VERIFY_WITH_TIMEOUT(sign.message().text.startsWith("Ouvert"), kSignWaitMs);
        QCOMPARE(sign.message().mode, 'G');
        QCOMPARE(countStartingWith(sign.frames(), "W"), 0);

        struct Refused {
            const char* payload;
            const char* kind;
            QJsonValue id;
        };
        for (const Refused& r : {Refused{R"({"text": "x", "seconds": 0, "id": 7})", "invalid", 7},
                                 Refused{R"({"text": "x", "colour": "red", "id": 7})", "invalid", 7},
                                 Refused{R"({"text": "x", "mode": "Z", "id": 7})", "invalid", 7},
                                 Refused{R"({"seconds": 5, "id": 7})", "invalid", 7},
                                 Refused{"   ", "invalid", QJsonValue::Undefined}}) {
            result = command("sign0", "notify", r.payload, r.id);
            QCOMPARE(result.value("ok"), QJsonValue(false));
            QCOMPARE(result.value("error").toObject().value("kind").toString(), QString(r.kind));
            QVERIFY(!result.value("error").toObject().value("text").toString().isEmpty());
        }
        result = command("nowhere", "notify", "x");
        QCOMPARE(result.value("error").toObject().value("kind").toString(), QString("unknown_sign"));
    }

    // A playlist chosen over MQTT is written and verified; its result comes at the job's end; the
    // state says what the sign holds. Clock and restart buttons; an unknown playlist refused.
    void playlistSelected() {
        startAll(1, {"a"});
        signsim::SignEmulator& sign = setup->line(0);
        QJsonObject result = command("sign0", "playlist", R"({"playlist": "c", "id": 12})", 12);
        QCOMPARE(result.value("ok"), QJsonValue(true));
        QCOMPARE(result.value("id"), QJsonValue(12));
        QVERIFY(result.value("job").toInt() > 0);
        QVERIFY(ServiceSetup::holds(sign, "c"));
        QTRY_COMPARE_WITH_TIMEOUT(client->lastJson(signTopic("sign0", "state"))
                                      .value("playlist")
                                      .toObject()
                                      .value("name")
                                      .toString(),
                                  QString("c"), kSignWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(client->lastJson(signTopic("sign0", "state"))
                                     .value("last_write")
                                     .toObject()
                                     .value("verified")
                                     .toBool(),
                                 kSignWaitMs);

        result = command("sign0", "playlist", "b");
        QCOMPARE(result.value("ok"), QJsonValue(true));
        QVERIFY(ServiceSetup::holds(sign, "b"));

        result = command("sign0", "playlist", "nope");
        QCOMPARE(result.value("ok"), QJsonValue(false));
        QCOMPARE(result.value("error").toObject().value("kind").toString(), QString("unknown_playlist"));

        const int restarts = sign.restartCount();
        result = command("sign0", "restart", "PRESS");
        QCOMPARE(result.value("ok"), QJsonValue(true));
        QTRY_VERIFY_WITH_TIMEOUT(sign.restartCount() > restarts, kSignWaitMs);
        sign.setClock(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        result = command("sign0", "clock", "PRESS");
        QCOMPARE(result.value("ok"), QJsonValue(true));
        QTRY_VERIFY_WITH_TIMEOUT(sign.clock().date().year() > 2001, kSignWaitMs);
    }

    // The broker restarted (its retained topics lost): borvd connects again by itself and says its
    // status, the sign's availability, state and documents again; commands work again.
    void brokerRestarted() {
        startAll(1, {"a"});
        client.reset();
        QVERIFY(broker->restart());
        client = std::make_unique<TestClient>();
        QVERIFY(client->connect(broker->port()));
        QVERIFY(heard(kBase + "/status", "online", 30000));
        QVERIFY(heard(signTopic("sign0", "availability"), "online"));
        QTRY_VERIFY_WITH_TIMEOUT(client->last(discoveryTopic("select", "sign0", "playlist")).has_value(),
                                 kSignWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(client->last(signTopic("sign0", "state")).has_value(), kSignWaitMs);
        QCOMPARE(command("sign0", "notify", "Revenu").value("ok"), QJsonValue(true));
        QTRY_COMPARE_WITH_TIMEOUT(setup->line(0).message().text, QByteArray("Revenu"), kSignWaitMs);
    }

    // The node renamed at a reload: the old name's documents and retained topics are cleared, the
    // new name's published; without the section at all, none are left.
    void nodeRenamed() {
        startAll(1, {"a"});
        const QString oldSelect = discoveryTopic("select", "sign0", "playlist");
        QTRY_VERIFY_WITH_TIMEOUT(!client->last(oldSelect).value_or("").isEmpty(), kSignWaitMs);
        QJsonObject doc = QJsonDocument::fromJson(readAll(setup->configFile())).object();
        QJsonObject mqtt = doc.value("mqtt").toObject();
        mqtt.insert("node", "other");
        doc.insert("mqtt", mqtt);
        writeFile(setup->configFile(), QJsonDocument(doc).toJson());
        ::kill(pid_t(borvd->processId()), SIGHUP);
        QVERIFY(heard(oldSelect, ""));
        QVERIFY(heard(signTopic("sign0", "state"), ""));
        QVERIFY(heard(kBase + "/status", "offline"));
        QVERIFY(heard("borvqt/other/status", "online"));
        const QString newSelect = "homeassistant/select/other_sign0/playlist/config";
        QTRY_VERIFY_WITH_TIMEOUT(!client->last(newSelect).value_or("").isEmpty(), kSignWaitMs);

        doc.remove("mqtt");
        writeFile(setup->configFile(), QJsonDocument(doc).toJson());
        ::kill(pid_t(borvd->processId()), SIGHUP);
        QVERIFY(heard(newSelect, ""));
        QVERIFY(heard("borvqt/other/status", "offline"));
        TestClient late;
        QVERIFY(late.connect(broker->port()));
        // Retained: the last word, sent with whatever else is retained.
        QTRY_VERIFY_WITH_TIMEOUT(late.last("borvqt/other/status").has_value(), kSignWaitMs);
        for (const TestClient::Message& m : late.all())
            QVERIFY2(!m.topic.startsWith("homeassistant/"), qPrintable(m.topic));
    }

    // borvd killed: the broker publishes its last will; a clean stop says offline itself.
    void lastWill() {
        startAll(1, {"a"});
        ::kill(pid_t(borvd->processId()), SIGKILL);
        QVERIFY(borvd->waitForFinished(5000));
        QVERIFY(heard(kBase + "/status", "offline"));

        startBorvd();
        QVERIFY(heard(kBase + "/status", "online"));
        ::kill(pid_t(borvd->processId()), SIGTERM);
        QVERIFY(borvd->waitForFinished(5000));
        QCOMPARE(borvd->exitCode(), 0);
        QVERIFY(heard(kBase + "/status", "offline"));
    }

    // No broker at the start: the signs are followed all the same, and borvd joins the broker
    // once it is there. The broker named, not given by its address: the name is looked up, and
    // each of its addresses tried (the broker listens on 127.0.0.1 alone, "localhost" may say ::1
    // first).
    void brokerAwayAtStart() {
        broker->stop();
        client.reset();
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        writeConfig({"b"}, "localhost");
        startBorvd();
        QTRY_VERIFY_WITH_TIMEOUT(err.contains("« b » écrit et vérifié"), 60000);
        // Tried again after a pause that doubles.
        QVERIFY2(err.contains("MQTT : localhost injoignable"), qPrintable(err));
        for (const char* pause : {"nouvel essai dans 1 s", "nouvel essai dans 2 s", "nouvel essai dans 4 s"})
            QTRY_VERIFY_WITH_TIMEOUT(err.contains(pause), 30000);
        QVERIFY(ServiceSetup::holds(sign, "b"));
        QVERIFY(broker->restart());
        client = std::make_unique<TestClient>();
        QVERIFY(client->connect(broker->port()));
        QVERIFY(heard(kBase + "/status", "online", 30000));
        QTRY_COMPARE_WITH_TIMEOUT(client->lastJson(signTopic("sign0", "state"))
                                      .value("playlist")
                                      .toObject()
                                      .value("name")
                                      .toString(),
                                  QString("b"), kSignWaitMs);
    }

    // The user's password from its file: borvd comes in and speaks as with an open broker.
    void passwordAccepted() {
        passwordBroker();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(QDir().mkpath(setup->configFolder()));
        writeFile(setup->configFolder() + "/mqtt.pass", "sésame\n");
        startAll(1, {"a"}, {{"username", "borvd"}, {"password_file", "mqtt.pass"}});
        QCOMPARE(command("sign0", "notify", "Entrez").value("ok"), QJsonValue(true));
        QTRY_COMPARE_WITH_TIMEOUT(setup->line(0).message().text, QByteArray("Entrez"), kSignWaitMs);
    }

    // A wrong password: the broker's refusal is logged once, naming the broker and its reason,
    // while borvd tries again after pauses that grow; the sign is written all the same.
    void passwordRefused() {
        passwordBroker();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(QDir().mkpath(setup->configFolder()));
        writeFile(setup->configFolder() + "/mqtt.pass", "mauvais\n");
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        writeConfig({"b"}, "127.0.0.1", {{"username", "borvd"}, {"password_file", "mqtt.pass"}});
        startBorvd();
        // Each try as the broker saw it, and when.
        const auto refusals = [this] { return int(broker->log().count("disconnected, not authorised")); };
        QList<qint64> at;
        QElapsedTimer clock;
        clock.start();
        while (at.size() < 4 && clock.elapsed() < 60000) {
            if (refusals() > at.size()) at << clock.elapsed();
            QTest::qWait(10);
        }
        QVERIFY2(at.size() == 4, qPrintable(broker->log() + "\nborvd:" + err));
        // 1 s, 2 s, then 4 s between the tries.
        QVERIFY2(
            at[3] - at[2] > at[1] - at[0] + 1500,
            qPrintable(QString("tries at %1, %2, %3, %4 ms").arg(at[0]).arg(at[1]).arg(at[2]).arg(at[3])));
        QTRY_VERIFY_WITH_TIMEOUT(err.contains("« b » écrit et vérifié"), 60000);
        QVERIFY(ServiceSetup::holds(sign, "b"));
        QCOMPARE(err.count("refuse la connexion"), 1);
        QVERIFY2(err.contains(
                     QRegularExpression("MQTT : 127\\.0\\.0\\.1 refuse la connexion \\(.*not authori[sz]ed")),
                 qPrintable(err));
        QVERIFY(client->last(kBase + "/status") != QByteArray("online"));
    }

    // A password file that cannot be read refuses the configuration, naming the file: at the
    // start, and in --check.
    void passwordFileUnreadable_data() {
        QTest::addColumn<QJsonObject>("mqtt");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QJsonObject{{"username", "borvd"}, {"password_file", "absent.pass"}}
                                 << "mqtt.password_file : fichier %1/absent.pass introuvable";
        QTest::newRow("a folder") << QJsonObject{{"username", "borvd"}, {"password_file", "dossier"}}
                                  << "mqtt.password_file : %1/dossier n'est pas un fichier";
        QTest::newRow("without a user") << QJsonObject{{"password_file", "mqtt.pass"}}
                                        << "mqtt.password_file : un mot de passe sans mqtt.username";
        QTest::newRow("CA missing") << QJsonObject{{"ca_file", "absent.pem"}}
                                    << "mqtt.ca_file : fichier %1/absent.pem introuvable";
        if (::geteuid() != 0)
            QTest::newRow("not readable")
                << QJsonObject{{"username", "borvd"}, {"password_file", "fermé.pass"}}
                << "mqtt.password_file : fichier %1/fermé.pass illisible";
    }
    void passwordFileUnreadable() {
        QFETCH(QJsonObject, mqtt);
        QFETCH(QString, error);
        setup->addSign();
        writeConfig({"a"}, "127.0.0.1", mqtt);
        QDir(setup->configFolder()).mkdir("dossier");
        writeFile(setup->configFolder() + "/mqtt.pass", "sésame\n");
        writeFile(setup->configFolder() + "/fermé.pass", "sésame\n");
        QFile::setPermissions(setup->configFolder() + "/fermé.pass", QFile::WriteOwner);
        const QString expected =
            setup->configFile() + " : " + QString(error).replace("%1", setup->configFolder());
        QCOMPARE(runBorvd({"--check", "--config", setup->configFile()}), 1);
        QVERIFY2(err.contains(expected), qPrintable(err));
        QCOMPARE(runBorvd({"--config", setup->configFile(), "--state-dir", setup->stateFolder()}), 1);
        QVERIFY2(err.contains(expected), qPrintable(err));
    }

    // A broker behind TLS, its certificate made here: borvd comes in with the authority that signed
    // it and a notification reaches the sign; with another authority it is refused, saying why, and
    // the sign is written all the same.
    void tls_data() {
        QTest::addColumn<QString>("authority");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the authority that signed it") << "good" << true;
        QTest::newRow("another authority") << "other" << false;
    }
    void tls() {
        QFETCH(QString, authority);
        QFETCH(bool, accepted);
        const QString folder = setup->dir.filePath("tls");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(makeCertificates(folder, "good"));
        QVERIFY(makeCertificates(folder, "other"));
        restartBroker(
            [&](TestBroker& b) { b.useTls(folder + "/good-server.pem", folder + "/good-server.key"); });
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(broker->tlsPort() > 0);
        const QJsonObject mqtt{{"port", broker->tlsPort()}, {"ca_file", folder + '/' + authority + ".pem"}};
        if (accepted) {
            startAll(1, {"a"}, mqtt);
            QCOMPARE(command("sign0", "notify", "Secret").value("ok"), QJsonValue(true));
            QTRY_COMPARE_WITH_TIMEOUT(setup->line(0).message().text, QByteArray("Secret"), kSignWaitMs);
            return;
        }
        signsim::SignEmulator& sign = setup->addSign();
        ServiceSetup::preload(sign, "a");
        writeConfig({"b"}, "127.0.0.1", mqtt);
        startBorvd();
        QTRY_VERIFY_WITH_TIMEOUT(
            err.contains("certificat du courtier non reconnu par l'autorité " + folder + "/other.pem"),
            30000);
        QVERIFY2(err.contains("MQTT : 127.0.0.1 injoignable"), qPrintable(err));
        QTRY_VERIFY_WITH_TIMEOUT(err.contains("« b » écrit et vérifié"), 60000);
        QVERIFY(client->last(kBase + "/status") != QByteArray("online"));
    }
};

QTEST_GUILESS_MAIN(MqttTest)
#include "tst_mqtt.moc"
