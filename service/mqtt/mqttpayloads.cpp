#include "service/mqtt/mqttpayloads.h"

#include "core/fonts/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/messagerow.h"
#include "core/playlist/textplaylist.h"
#include "service/signstate.h"

#include <cmath>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace borv::service::mqtt {

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(MqttPayloads)
};

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The payload as text; nullopt when it is not UTF-8.
std::optional<QString> utf8(QByteArrayView payload) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(payload);
    if (decoder.hasError()) return {};
    return text;
}

// The payload's JSON object, when it is one.
std::optional<QJsonObject> jsonObject(QByteArrayView payload) {
    const QByteArray trimmed = payload.toByteArray().trimmed();
    if (!trimmed.startsWith('{')) return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
    return document.object();
}

// Refuses the keys the object may not hold; reads its "id".
// The id first, so that a payload refused for another reason is answered with it.
bool readCommon(const QJsonObject& object, const QStringList& keys, Command& command) {
    if (object.contains("id")) {
        const QJsonValue id = object.value("id");
        if (!id.isString() && !id.isDouble()) {
            command.error = Texts::tr("« id » doit être une chaîne ou un nombre");
            return false;
        }
        command.id = id;
    }
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != QLatin1String("id") && !keys.contains(it.key())) {
            command.error = Texts::tr("champ inconnu : %1").arg(it.key());
            return false;
        }
    return true;
}

std::optional<int> integer(const QJsonObject& object, const char* key, int low, int high, Command& command) {
    const QJsonValue value = object.value(key);
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number) || number < low || number > high) {
        command.error = Texts::tr("« %1 » : nombre entier de %2 à %3 attendu").arg(key).arg(low).arg(high);
        return {};
    }
    return int(number);
}

QString withoutLineEnd(QString text) {
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

} // namespace

QString topicSafe(const QString& text) {
    QString safe;
    for (const QChar c : text)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == '-' || c == '_' ? c : QChar('_');
    return safe.isEmpty() ? QStringLiteral("borvd") : safe;
}

QString Topics::status() const {
    return prefix + '/' + node + QStringLiteral("/status");
}
QString Topics::sign(const QString& name) const {
    return prefix + '/' + node + '/' + name;
}
QString Topics::commands() const {
    return prefix + '/' + node + QStringLiteral("/+/+/set");
}
QString Topics::discoveryStatus() const {
    return discoveryPrefix + QStringLiteral("/status");
}
QString Topics::discovery(const QString& component, const QString& sign, const QString& object) const {
    return discoveryPrefix + '/' + component + '/' + node + '_' + sign + '/' + object +
           QStringLiteral("/config");
}

std::optional<std::pair<QString, QString>> Topics::command(const QString& topic) const {
    const QString head = prefix + '/' + node + '/';
    if (!topic.startsWith(head)) return {};
    const QStringList parts = topic.mid(head.size()).split('/');
    if (parts.size() != 3 || parts[2] != QLatin1String("set") || parts[0].isEmpty()) return {};
    return std::pair{parts[0], parts[1]};
}

QByteArray statePayload(const SignState& state, const schedule::ServiceConfig& config) {
    return compact(signStateJson(state, config));
}

QString firmwareText(float version) {
    return QString::number(version, 'f', 2);
}

Command parseNotify(QByteArrayView payload) {
    Command command;
    if (const std::optional<QJsonObject> object = jsonObject(payload)) {
        if (!readCommon(*object, {"text", "seconds", "mode", "speed", "font"}, command)) return command;
        if (!object->value("text").isString()) {
            command.error = Texts::tr("« text » : chaîne de caractères attendue");
            return command;
        }
        Service::Notification& n = command.notification;
        n.text = object->value("text").toString();
        if (object->contains("seconds")) {
            const std::optional<int> seconds = integer(*object, "seconds", 1, 86400, command);
            if (!seconds) return command;
            n.seconds = *seconds;
        }
        if (object->contains("mode")) {
            const QString mode = object->value("mode").toString();
            if (mode.size() != 1 || mode[0].unicode() > 127 ||
                !std::strchr(kModeLetters, mode[0].toLatin1()) || mode[0] == QChar(0)) {
                command.error = Texts::tr("« mode » : une lettre de %1 attendue").arg(kModeLetters);
                return command;
            }
            n.mode = mode[0].toLatin1();
        }
        if (object->contains("speed")) {
            const std::optional<int> speed = integer(*object, "speed", 0, 255, command);
            if (!speed) return command;
            n.speed = *speed;
        }
        if (object->contains("font")) {
            const QJsonValue font = object->value("font");
            int code = -1;
            if (font.isString())
                code = fontFromName(font.toString());
            else if (font.isDouble() && font.toDouble() == std::floor(font.toDouble()) &&
                     std::abs(font.toDouble()) < 1000 && !fontName(int(font.toDouble())).isEmpty())
                code = int(font.toDouble());
            if (code < 0) {
                command.error = Texts::tr("« font » : %1 attendu").arg(fontNameList());
                return command;
            }
            n.font = code;
        }
    } else {
        const std::optional<QString> text = utf8(payload);
        if (!text) {
            command.error = Texts::tr("le texte n'est pas en UTF-8");
            return command;
        }
        command.notification.text = withoutLineEnd(*text);
    }
    if (command.notification.text.trimmed().isEmpty()) command.error = Texts::tr("le texte est vide");
    return command;
}

Command parsePlaylist(QByteArrayView payload) {
    Command command;
    if (const std::optional<QJsonObject> object = jsonObject(payload)) {
        if (!readCommon(*object, {"playlist"}, command)) return command;
        if (!object->value("playlist").isString()) {
            command.error = Texts::tr("« playlist » : chaîne de caractères attendue");
            return command;
        }
        command.playlist = object->value("playlist").toString();
    } else {
        const std::optional<QString> text = utf8(payload);
        if (!text) {
            command.error = Texts::tr("le nom n'est pas en UTF-8");
            return command;
        }
        command.playlist = text->trimmed();
    }
    if (command.playlist.isEmpty()) command.error = Texts::tr("aucune playlist nommée");
    return command;
}

Command parseTrigger(QByteArrayView payload) {
    Command command;
    if (const std::optional<QJsonObject> object = jsonObject(payload)) readCommon(*object, {}, command);
    return command;
}

QStringList unshownOf(const Playlist& playlist) {
    QStringList characters;
    for (const UnshownMessage& m : unshownMessages(playlist))
        for (const QString& c : m.characters)
            if (!characters.contains(c)) characters << c;
    return characters;
}

QStringList unshownOf(const Service::Notification& n) {
    MessageRow row;
    row.item = itemNumberText(0);
    row.text = n.text;
    row.mode = QString(QChar(n.mode));
    row.speed = QString::number(n.speed);
    row.passes = QStringLiteral("1");
    row.duration = QStringLiteral("15");
    row.font = QString::number(n.font);
    Playlist playlist;
    playlist.messages << PlaylistMessage{row, std::nullopt};
    return unshownOf(playlist);
}

QString refusalKind(Service::Refusal refusal) {
    switch (refusal) {
    case Service::Refusal::None:
        return {};
    case Service::Refusal::UnknownSign:
        return QStringLiteral("unknown_sign");
    case Service::Refusal::UnknownPlaylist:
        return QStringLiteral("unknown_playlist");
    case Service::Refusal::Invalid:
        return QStringLiteral("invalid");
    case Service::Refusal::Offline:
        return QStringLiteral("offline");
    case Service::Refusal::Busy:
        return QStringLiteral("busy");
    }
    return QStringLiteral("invalid");
}

QByteArray resultJson(const QJsonValue& id, const QString& errorKind, const QString& errorText,
                      const QStringList& warnings, int job) {
    QJsonObject result{{"ok", errorKind.isEmpty()}};
    if (!id.isUndefined()) result.insert("id", id);
    if (!errorKind.isEmpty()) result.insert("error", QJsonObject{{"kind", errorKind}, {"text", errorText}});
    QJsonArray unshown;
    for (const QString& c : warnings)
        unshown << QJsonObject{{"kind", "unshown_characters"}, {"character", c}};
    result.insert("warnings", unshown);
    if (job > 0) result.insert("job", job);
    return compact(result);
}

namespace {

// Each entity of a sign's device: its component, its object id, its own fields.
struct Entity {
    const char* component;
    const char* object;
    const char* name;
    bool signAvailability; // false: it tells the sign's availability itself
};

constexpr Entity kEntities[] = {
    {"sensor", "temperature", "Temperature", true},  {"text", "notification", "Notification", true},
    {"select", "playlist", "Playlist", true},        {"button", "clock", "Set clock", true},
    {"button", "restart", "Restart playlist", true}, {"binary_sensor", "online", "Connected", false},
    {"sensor", "memory", "Memory use", true},        {"sensor", "last_write", "Last write", true},
};

} // namespace

QStringList discoveryTopicsOf(const Topics& topics, const QString& sign) {
    QStringList list;
    for (const Entity& e : kEntities)
        list << topics.discovery(e.component, sign, e.object);
    return list;
}

Document serviceDiscovery(const Topics& topics, const QString& serviceVersion) {
    const QJsonObject doc{{"name", "Service"},
                          {"unique_id", topics.node + "_service"},
                          {"state_topic", topics.status()},
                          {"payload_on", "online"},
                          {"payload_off", "offline"},
                          {"device_class", "connectivity"},
                          {"entity_category", "diagnostic"},
                          {"device", QJsonObject{{"identifiers", QJsonArray{"borvqt_" + topics.node}},
                                                 {"name", "borvd " + topics.node},
                                                 {"manufacturer", "BorvQt"},
                                                 {"model", "borvd"},
                                                 {"sw_version", serviceVersion}}},
                          {"origin", QJsonObject{{"name", "borvd"}, {"sw_version", serviceVersion}}}};
    return {topics.discoveryPrefix + "/binary_sensor/" + topics.node + "/service/config", compact(doc)};
}

QList<Document> discoveryOf(const Topics& topics, const SignState& state, const QStringList& playlists,
                            const QString& serviceVersion) {
    const QString base = topics.sign(state.name);
    QJsonObject device{{"identifiers", QJsonArray{"borvqt_" + topics.node + '_' + state.name}},
                       {"name", state.name},
                       {"manufacturer", "Borvane"},
                       {"model", "Borvane Didaduze"},
                       {"via_device", "borvqt_" + topics.node}};
    if (!state.versionText.isEmpty())
        device.insert("sw_version", state.versionText);
    else if (state.version)
        device.insert("sw_version", firmwareText(*state.version));
    const QJsonObject origin{{"name", "borvd"}, {"sw_version", serviceVersion}};
    QList<Document> documents;
    for (const Entity& e : kEntities) {
        const QString object = QLatin1String(e.object);
        QJsonArray availability{QJsonObject{{"topic", topics.status()}}};
        if (e.signAvailability) availability << QJsonObject{{"topic", base + "/availability"}};
        QJsonObject doc{{"name", e.name},
                        {"unique_id", topics.node + '_' + state.name + '_' + object},
                        {"device", device},
                        {"origin", origin},
                        {"availability", availability},
                        {"availability_mode", "all"}};
        if (object == "temperature") {
            doc.insert("state_topic", base + "/temperature");
            doc.insert("device_class", "temperature");
            doc.insert("unit_of_measurement", QStringLiteral("°C"));
            doc.insert("state_class", "measurement");
        } else if (object == "notification") {
            doc.insert("command_topic", base + "/notify/set");
            doc.insert("state_topic", base + "/state");
            doc.insert("value_template",
                       "{{ value_json.notification.text if value_json.notification else '' }}");
            doc.insert("max", 84);
            doc.insert("icon", "mdi:message-alert");
        } else if (object == "playlist") {
            doc.insert("command_topic", base + "/playlist/set");
            doc.insert("state_topic", base + "/state");
            doc.insert("value_template", "{{ value_json.playlist.name }}");
            doc.insert("options", QJsonArray::fromStringList(playlists));
            doc.insert("icon", "mdi:playlist-play");
        } else if (object == "clock" || object == "restart") {
            doc.insert("command_topic", base + '/' + object + "/set");
            doc.insert("payload_press", "PRESS");
            doc.insert("icon", object == "clock" ? "mdi:clock-check" : "mdi:restart");
        } else if (object == "online") {
            doc.insert("state_topic", base + "/availability");
            doc.insert("payload_on", "online");
            doc.insert("payload_off", "offline");
            doc.insert("device_class", "connectivity");
            doc.insert("entity_category", "diagnostic");
        } else if (object == "memory") {
            doc.insert("state_topic", base + "/state");
            doc.insert("value_template",
                       "{{ value_json.playlist.percent if value_json.playlist.name else None }}");
            doc.insert("unit_of_measurement", "%");
            doc.insert("state_class", "measurement");
            doc.insert("entity_category", "diagnostic");
            doc.insert("icon", "mdi:memory");
        } else if (object == "last_write") {
            doc.insert("state_topic", base + "/state");
            doc.insert("device_class", "timestamp");
            doc.insert("value_template", "{{ value_json.last_write.at if value_json.last_write else None }}");
            doc.insert("json_attributes_topic", base + "/state");
            doc.insert("json_attributes_template", "{{ (value_json.last_write or {}) | tojson }}");
            doc.insert("entity_category", "diagnostic");
        }
        documents << Document{topics.discovery(e.component, state.name, object), compact(doc)};
    }
    return documents;
}

} // namespace borv::service::mqtt
