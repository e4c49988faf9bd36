// What comes to borvd over MQTT comes from anyone on the broker: each command's reader must take
// any bytes, and what it takes must hold values the sign accepts. The same bytes go in as a topic.

#include "core/fonts/fonts.h"
#include "core/playlist/messagerow.h"
#include "service/mqtt/mqttpayloads.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QJsonDocument>

using namespace borv;
using namespace borv::service;

namespace {

void resultParses(const mqtt::Command& c, const QStringList& warnings) {
    const QByteArray result =
        mqtt::resultJson(c.id, c.error.isEmpty() ? QString() : "invalid", c.error, warnings);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(result, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) std::abort();
    if (doc.object().value("ok").toBool() != c.error.isEmpty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const mqtt::Command note = mqtt::parseNotify(bytes);
    QStringList warnings;
    if (note.error.isEmpty()) {
        const Service::Notification& n = note.notification;
        if (n.text.trimmed().isEmpty()) std::abort();
        if (n.seconds < 1 || n.seconds > 86400 || n.speed < 0 || n.speed > 255) std::abort();
        if (n.mode == 0 || !std::strchr(kModeLetters, n.mode)) std::abort();
        if (fontName(n.font).isEmpty()) std::abort();
        warnings = mqtt::unshownOf(n);
    }
    resultParses(note, warnings);

    const mqtt::Command playlist = mqtt::parsePlaylist(bytes);
    if (playlist.error.isEmpty() && playlist.playlist.isEmpty()) std::abort();
    resultParses(playlist, {});
    resultParses(mqtt::parseTrigger(bytes), {});

    // As a topic: a command found names its sign and command, and the topic is made of them.
    const mqtt::Topics topics{"borvqt", "node", "homeassistant"};
    const QString topic = QString::fromUtf8(bytes);
    if (const auto command = topics.command(topic)) {
        if (command->first.isEmpty() || command->first.contains('/') || command->second.contains('/'))
            std::abort();
        if (topics.sign(command->first) + '/' + command->second + "/set" != topic) std::abort();
    }
    return 0;
}
