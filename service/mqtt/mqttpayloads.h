#pragma once
// What borvd says and hears over MQTT, apart from the connection: the topics' names, a sign's
// state, the commands' payloads read, their results, and Home Assistant's discovery
// documents. Pure functions, so that tests and the fuzzer call them without a broker.
#include "core/schedule/serviceconfig.h"
#include "service/service.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace borv::service::mqtt {

// The host name with every character a topic part or a discovery id may not hold made "_".
QString topicSafe(const QString& text);

// The names of one borvd's topics.
struct Topics {
    QString prefix;          // "borvqt"
    QString node;            // this borvd
    QString discoveryPrefix; // "homeassistant"

    QString status() const;                  // <prefix>/<node>/status
    QString sign(const QString& name) const; // <prefix>/<node>/<sign>
    QString commands() const;                // <prefix>/<node>/+/+/set
    QString discoveryStatus() const;         // <discovery_prefix>/status
    QString discovery(const QString& component, const QString& sign, const QString& object) const;
    // The sign and the command of a command topic; nullopt for any other topic.
    std::optional<std::pair<QString, QString>> command(const QString& topic) const;
};

// The state topic's payload: the sign's state as the API gives it (service/signstate.h).
QByteArray statePayload(const SignState& state, const schedule::ServiceConfig& config);
// The firmware as the device's sw_version: "1.05".
QString firmwareText(float version);

// A command read from its payload. `id` is echoed in the result when the payload gave one.
struct Command {
    QJsonValue id{QJsonValue::Undefined}; // none given
    QString error;                        // the payload refused: why (kind "invalid")
    Service::Notification notification;   // notify
    QString playlist;                     // playlist
};
// notify: a plain text, or {"text", "seconds", "mode", "speed", "font", "id"}.
Command parseNotify(QByteArrayView payload);
// playlist: a playlist's name, or {"playlist", "id"}.
Command parsePlaylist(QByteArrayView payload);
// clock, restart: anything (a button's "PRESS"), or {"id"}.
Command parseTrigger(QByteArrayView payload);

// The characters the sign cannot show in the notification's text, or in the playlist's messages,
// each once, in the text's order.
QStringList unshownOf(const Service::Notification& notification);
QStringList unshownOf(const Playlist& playlist);

// {"id", "ok", "error": {"kind", "text"}, "warnings": [...], "job"}
QByteArray resultJson(const QJsonValue& id, const QString& errorKind, const QString& errorText,
                      const QStringList& warnings, int job = 0);
// The kind of a refusal, as results name it.
QString refusalKind(Service::Refusal refusal);

// The discovery documents of a sign: (topic, payload) for each entity of its device.
struct Document {
    QString topic;
    QByteArray payload;
};
QList<Document> discoveryOf(const Topics& topics, const SignState& state, const QStringList& playlists,
                            const QString& serviceVersion);
// The service's own device, that the signs' devices go through: its connection to the broker.
Document serviceDiscovery(const Topics& topics, const QString& serviceVersion);
// The topics of every entity a sign has, to clear when it leaves.
QStringList discoveryTopicsOf(const Topics& topics, const QString& sign);

} // namespace borv::service::mqtt
