// What borvd hears and says over MQTT, without a broker: the commands' payloads read or refused,
// the command topics told from the others, the configuration's "mqtt" section, a sign's state and
// what Home Assistant's documents read of it.
#include "core/fonts/fonts.h"
#include "core/schedule/serviceconfig.h"
#include "service/mqtt/mqttpayloads.h"
#include "service/signstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace borv::service;

// JSON written with ' for ", so that it reads in a C string.
QByteArray json(const char* text) {
    QByteArray bytes(text);
    bytes.replace('\'', '"');
    return bytes;
}

// A configuration without its closing brace.
const QByteArray kDocumentHead = json("{'format': 'borvd-config', 'version': 1, ") +
                                 json("'signs': [{'name': 's', 'port': '/dev/null', 'default': 'a'}], ") +
                                 json("'playlists': {'a': 'a.json'}");

// A sign of which everything is known.
SignState knownSign() {
    SignState s;
    s.name = "vitrine";
    s.online = true;
    s.lastSeen = QDateTime(QDate(2027, 1, 4), QTime(8, 29), Qt::UTC);
    s.temperature = 23.5;
    s.version = 1.05f;
    s.holding = "semaine";
    s.holdingMessages = 2;
    s.lastWrite = {QDateTime(QDate(2027, 1, 4), QTime(8, 30), Qt::UTC), "semaine", true, true, 4.25, {}};
    s.notification = "Ouvert";
    s.notificationUntil = QDateTime(QDate(2027, 1, 4), QTime(8, 31), Qt::UTC);
    return s;
}

class MqttPayloadsTest : public QObject {
    Q_OBJECT

private slots:
    void notify_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<char>("mode");
        QTest::addColumn<int>("font");
        QTest::addColumn<QJsonValue>("id");
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("plain") << QByteArray("Soldes -20 %") << true << "Soldes -20 %" << 15 << 'D' << 0
                               << none;
        QTest::newRow("plain, line end")
            << QByteArray("Ouvert\r\n") << true << "Ouvert" << 15 << 'D' << 0 << none;
        QTest::newRow("plain, accents")
            << QByteArray("Fermé à midi") << true << "Fermé à midi" << 15 << 'D' << 0 << none;
        QTest::newRow("not an object") << QByteArray("[1, 2]") << true << "[1, 2]" << 15 << 'D' << 0 << none;
        QTest::newRow("broken json is text")
            << QByteArray("{oops") << true << "{oops" << 15 << 'D' << 0 << none;
        QTest::newRow("json")
            << (json("{'text': 'Hi', 'seconds': 60, 'mode': 'G', 'speed': 5, 'font': 3, 'id': 'x'}")) << true
            << "Hi" << 60 << 'G' << 3 << QJsonValue("x");
        QTest::newRow("font by name") << (json("{'text': 'Hi', 'font': '5x7', 'id': 4}")) << true << "Hi"
                                      << 15 << 'D' << borv::fontFromName("5x7") << QJsonValue(4);
        QTest::newRow("empty") << QByteArray("") << false << "" << 15 << 'D' << 0 << none;
        QTest::newRow("blank") << QByteArray("  \n") << false << "" << 15 << 'D' << 0 << none;
        QTest::newRow("not utf-8") << QByteArray("caf\xe9") << false << "" << 15 << 'D' << 0 << none;
        QTest::newRow("no text") << (json("{'seconds': 5}")) << false << "" << 5 << 'D' << 0 << none;
        QTest::newRow("text a number") << (json("{'text': 5}")) << false << "" << 15 << 'D' << 0 << none;
        QTest::newRow("seconds 0") << (json("{'text': 'a', 'seconds': 0}")) << false << "a" << 15 << 'D' << 0
                                   << none;
        QTest::newRow("seconds 1.5") << (json("{'text': 'a', 'seconds': 1.5}")) << false << "a" << 15 << 'D'
                                     << 0 << none;
        QTest::newRow("mode Z") << (json("{'text': 'a', 'mode': 'Z'}")) << false << "a" << 15 << 'D' << 0
                                << none;
        QTest::newRow("mode two letters")
            << (json("{'text': 'a', 'mode': 'DG'}")) << false << "a" << 15 << 'D' << 0 << none;
        QTest::newRow("speed 256") << (json("{'text': 'a', 'speed': 256}")) << false << "a" << 15 << 'D' << 0
                                   << none;
        QTest::newRow("font unknown")
            << (json("{'text': 'a', 'font': '9x9'}")) << false << "a" << 15 << 'D' << 0 << none;
        QTest::newRow("font 99") << (json("{'text': 'a', 'font': 99}")) << false << "a" << 15 << 'D' << 0
                                 << none;
        QTest::newRow("unknown field")
            << (json("{'text': 'a', 'colour': 'red'}")) << false << "a" << 15 << 'D' << 0 << none;
        QTest::newRow("id an object")
            << (json("{'text': 'a', 'id': {}}")) << false << "a" << 15 << 'D' << 0 << none;
    }
    void notify() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, ok);
        const mqtt::Command c = mqtt::parseNotify(payload);
        QCOMPARE(c.error.isEmpty(), ok);
        if (!ok) return;
        QTEST(c.notification.text, "text");
        QTEST(c.notification.seconds, "seconds");
        QTEST(c.notification.mode, "mode");
        QTEST(c.notification.font, "font");
        QTEST(c.id, "id");
    }

    void playlist_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("playlist"); // empty: refused
        QTest::addColumn<QJsonValue>("id");
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("name") << QByteArray("soldes") << "soldes" << none;
        QTest::newRow("name, line end") << QByteArray(" soldes\n") << "soldes" << none;
        QTest::newRow("json") << (json("{'playlist': 'soldes', 'id': 3}")) << "soldes" << QJsonValue(3);
        QTest::newRow("json, a number") << (json("{'playlist': 3}")) << "" << none;
        QTest::newRow("json, other field") << (json("{'playlist': 'a', 'at': 3}")) << "" << none;
        QTest::newRow("empty") << QByteArray() << "" << none;
    }
    void playlist() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, playlist);
        const mqtt::Command c = mqtt::parsePlaylist(payload);
        QCOMPARE(c.error.isEmpty(), !playlist.isEmpty());
        if (playlist.isEmpty()) return;
        QCOMPARE(c.playlist, playlist);
        QTEST(c.id, "id");
    }

    void trigger() {
        QVERIFY(mqtt::parseTrigger("PRESS").error.isEmpty());
        QVERIFY(mqtt::parseTrigger("").error.isEmpty());
        QCOMPARE(mqtt::parseTrigger(json("{'id': 'c1'}")).id, QJsonValue("c1"));
        QVERIFY(!mqtt::parseTrigger(json("{'id': 'c1', 'when': 3}")).error.isEmpty());
    }

    void commandTopics_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("sign"); // empty: not a command
        QTest::addColumn<QString>("command");
        QTest::newRow("notify") << "borvqt/shop/vitrine/notify/set"
                                << "vitrine"
                                << "notify";
        QTest::newRow("playlist") << "borvqt/shop/caisse-2/playlist/set"
                                  << "caisse-2"
                                  << "playlist";
        QTest::newRow("result") << "borvqt/shop/vitrine/notify/result"
                                << ""
                                << "";
        QTest::newRow("other node") << "borvqt/hall/vitrine/notify/set"
                                    << ""
                                    << "";
        QTest::newRow("node prefix only") << "borvqt/shopping/vitrine/notify/set"
                                          << ""
                                          << "";
        QTest::newRow("too deep") << "borvqt/shop/vitrine/x/notify/set"
                                  << ""
                                  << "";
        QTest::newRow("state") << "borvqt/shop/vitrine/state"
                               << ""
                               << "";
        QTest::newRow("empty sign") << "borvqt/shop//notify/set"
                                    << ""
                                    << "";
    }
    void commandTopics() {
        QFETCH(QString, topic);
        QFETCH(QString, sign);
        QFETCH(QString, command);
        const mqtt::Topics topics{"borvqt", "shop", "homeassistant"};
        const auto found = topics.command(topic);
        QCOMPARE(found.has_value(), !sign.isEmpty());
        if (!found) return;
        QCOMPARE(found->first, sign);
        QCOMPARE(found->second, command);
    }

    void topicSafe() {
        QCOMPARE(mqtt::topicSafe("pi.local"), QString("pi_local"));
        QCOMPARE(mqtt::topicSafe("a/b+c#d"), QString("a_b_c_d"));
        QCOMPARE(mqtt::topicSafe("boîte"), QString("bo_te"));
        QCOMPARE(mqtt::topicSafe(""), QString("borvd"));
    }

    void configSection_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("error"); // empty: taken
        QTest::newRow("host only") << (json("{'host': 'broker.lan'}")) << "";
        QTest::newRow("every field") << (json("{'host': 'b', 'port': 8883, 'username': 'u', 'password_file': "
                                              "'pw', 'ca_file': 'ca.pem', ") +
                                         json("'node': 'shop', 'prefix': 'signs', 'discovery_prefix': 'ha'}"))
                                     << "";
        QTest::newRow("no host") << (json("{'port': 1883}")) << "mqtt.host";
        QTest::newRow("port 0") << (json("{'host': 'b', 'port': 0}")) << "mqtt.port";
        QTest::newRow("port text") << (json("{'host': 'b', 'port': '1883'}")) << "mqtt.port";
        QTest::newRow("prefix with /") << (json("{'host': 'b', 'prefix': 'home/signs'}")) << "mqtt.prefix";
        QTest::newRow("node with +") << (json("{'host': 'b', 'node': 'a+'}")) << "mqtt.node";
        QTest::newRow("discovery #") << (json("{'host': 'b', 'discovery_prefix': '#'}"))
                                     << "mqtt.discovery_prefix";
        QTest::newRow("unknown field") << (json("{'host': 'b', 'qos': 2}")) << "mqtt.qos";
        QTest::newRow("not an object") << (json("'b'")) << "mqtt";
    }
    void configSection() {
        QFETCH(QByteArray, section);
        QFETCH(QString, error);
        const QByteArray doc = kDocumentHead + (json(", 'mqtt': ")) + section + "}";
        const borv::schedule::ServiceConfigResult r = borv::schedule::readServiceConfig(doc, "/tmp");
        if (!error.isEmpty()) {
            QCOMPARE(r.errors.size(), 1);
            QVERIFY2(r.errors.first().startsWith(error + " : "), qPrintable(r.errors.first()));
            return;
        }
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QVERIFY(r.config.mqtt);
        if (QTest::currentDataTag() == QByteArray("host only")) {
            QCOMPARE(r.config.mqtt->prefix, QString("borvqt"));
            QCOMPARE(r.config.mqtt->discoveryPrefix, QString("homeassistant"));
            QCOMPARE(r.config.mqtt->port, 0);
            QVERIFY(r.config.mqtt->node.isEmpty());
        } else {
            QCOMPARE(r.config.mqtt->port, 8883);
            QCOMPARE(r.config.mqtt->node, QString("shop"));
            QCOMPARE(r.config.mqtt->prefix, QString("signs"));
            QCOMPARE(r.config.mqtt->discoveryPrefix, QString("ha"));
            QCOMPARE(r.config.mqtt->passwordFile, QString("pw"));
        }
    }

    void noSectionNoMqtt() {
        const QByteArray doc = kDocumentHead + "}";
        const borv::schedule::ServiceConfigResult r = borv::schedule::readServiceConfig(doc, "/tmp");
        QVERIFY(r.ok());
        QVERIFY(!r.config.mqtt);
    }

    // The state topic carries the API's document: unknown values are null, not zero or an empty
    // text that would read as a value.
    void stateOfAnUnknownSign() {
        SignState s;
        s.name = "vitrine";
        s.port = "/dev/ttyUSB0";
        const QByteArray payload = mqtt::statePayload(s, {});
        QCOMPARE(payload, QJsonDocument(signStateJson(s, {})).toJson(QJsonDocument::Compact));
        const QJsonObject json = QJsonDocument::fromJson(payload).object();
        for (const char* key :
             {"last_seen", "temperature", "firmware", "next_change", "last_write", "notification"})
            QVERIFY2(json.value(key).isNull(), key);
        QCOMPARE(json.value("playlist").toObject().value("name"), QJsonValue(QJsonValue::Null));
        QCOMPARE(json.value("rule").toObject().value("index"), QJsonValue(QJsonValue::Null));
        QCOMPARE(json.value("eeprom"), QJsonValue("24C64"));
        QCOMPARE(json.value("online"), QJsonValue(false));
    }

    void stateOfAKnownSign() {
        const QJsonObject json = QJsonDocument::fromJson(mqtt::statePayload(knownSign(), {})).object();
        QCOMPARE(json.value("temperature").toDouble(), 23.5);
        QCOMPARE(json.value("firmware"), QJsonValue(1.05));
        QCOMPARE(json.value("firmware_text"), QJsonValue(QJsonValue::Null)); // not read as characters
        QCOMPARE(json.value("playlist").toObject().value("name"), QJsonValue("semaine"));
        QCOMPARE(json.value("playlist").toObject().value("messages"), QJsonValue(2));
        QVERIFY(json.value("playlist").toObject().value("percent").toDouble() > 0);
        const QJsonObject write = json.value("last_write").toObject();
        QCOMPARE(write.value("at"), QJsonValue("2027-01-04T08:30:00.000Z"));
        QCOMPARE(write.value("ok"), QJsonValue(true));
        QCOMPARE(write.value("verified"), QJsonValue(true));
        QCOMPARE(json.value("notification").toObject().value("until"),
                 QJsonValue("2027-01-04T08:31:00.000Z"));
    }

    // The version as the sign sent it: the number would make "2.5a" 2.5 and "10.5" 10.50.
    void firmwareAsSent() {
        SignState s = knownSign();
        s.version = 2.5f;
        s.versionText = "2.5a";
        const QJsonObject json = QJsonDocument::fromJson(mqtt::statePayload(s, {})).object();
        QCOMPARE(json.value("firmware"), QJsonValue(2.5));
        QCOMPARE(json.value("firmware_text"), QJsonValue("2.5a"));
        const mqtt::Topics topics{"borvqt", "node", "homeassistant"};
        for (const mqtt::Document& doc : mqtt::discoveryOf(topics, s, {"semaine"}, "1.0"))
            QCOMPARE(
                QJsonDocument::fromJson(doc.payload).object().value("device").toObject().value("sw_version"),
                QJsonValue("2.5a"));
    }

    // Every path a discovery document reads in the state (its value and attribute templates) is one
    // the state has, for a sign whose every value is known; the firmware is the device's version.
    void discoveryReadsTheState() {
        const SignState s = knownSign();
        const mqtt::Topics topics{"borvqt", "node", "homeassistant"};
        const QJsonObject state = QJsonDocument::fromJson(mqtt::statePayload(s, {})).object();
        const QRegularExpression path(QStringLiteral(R"(value_json((?:\.\w+)+))"));
        int read = 0;
        for (const mqtt::Document& doc : mqtt::discoveryOf(topics, s, {"semaine"}, "1.0")) {
            const QJsonObject d = QJsonDocument::fromJson(doc.payload).object();
            QCOMPARE(d.value("device").toObject().value("sw_version"), QJsonValue("1.05"));
            for (const char* key : {"value_template", "json_attributes_template"}) {
                if (!d.contains(key)) continue;
                QCOMPARE(
                    d.value(key == QByteArray("value_template") ? "state_topic" : "json_attributes_topic"),
                    QJsonValue(topics.sign(s.name) + "/state"));
                auto it = path.globalMatch(d.value(key).toString());
                while (it.hasNext()) {
                    const QStringList steps = it.next().captured(1).mid(1).split('.');
                    QJsonValue v = state;
                    for (const QString& step : steps) {
                        QVERIFY2(v.toObject().contains(step), qPrintable(doc.topic + ": " + steps.join('.')));
                        v = v.toObject().value(step);
                    }
                    QVERIFY2(!v.isNull(), qPrintable(doc.topic + ": " + steps.join('.')));
                    ++read;
                }
            }
        }
        QVERIFY(read >= 5); // notification, playlist, memory, last write and its attributes
    }

    void unshown() {
        Service::Notification n;
        n.text = "Cafe ☃ ☃ ♞";
        QCOMPARE(mqtt::unshownOf(n), (QStringList{"☃", "♞"}));
        n.text = "Bonjour";
        QVERIFY(mqtt::unshownOf(n).isEmpty());
    }

    void result() {
        const QJsonObject ok =
            QJsonDocument::fromJson(mqtt::resultJson(QJsonValue("a"), {}, {}, {"☃"}, 5)).object();
        QCOMPARE(ok.value("ok"), QJsonValue(true));
        QCOMPARE(ok.value("id"), QJsonValue("a"));
        QCOMPARE(ok.value("job"), QJsonValue(5));
        QVERIFY(!ok.contains("error"));
        QCOMPARE(ok.value("warnings").toArray().size(), 1);
        const QJsonObject refused =
            QJsonDocument::fromJson(mqtt::resultJson(QJsonValue::Undefined, "busy", "en cours", {})).object();
        QCOMPARE(refused.value("ok"), QJsonValue(false));
        QVERIFY(!refused.contains("id"));
        QCOMPARE(refused.value("error").toObject().value("kind"), QJsonValue("busy"));
    }
};

QTEST_GUILESS_MAIN(MqttPayloadsTest)
#include "tst_mqttpayloads.moc"
