#include "service/signstate.h"

#include "core/playlist/eepromimage.h"

#include <QJsonArray>

namespace borv::service {

namespace {

QJsonValue time(const QDateTime& at) {
    return at.isValid() ? QJsonValue(at.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

QJsonValue text(const QString& s) {
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

// The version is a float: its shortest decimal (1.05, not 1.0499999523).
QJsonValue firmware(const std::optional<float>& version) {
    if (!version) return QJsonValue::Null;
    return QString::number(*version, 'g', 6).toDouble();
}

} // namespace

QJsonObject memoryUseJson(qsizetype messages, int type) {
    return QJsonObject{{"messages", int(messages)},
                       {"bytes", int((messages + 1) * kEepromBlockSize)},
                       {"capacity", int(eepromCapacity(type))},
                       {"percent", eepromFillPercent(messages, type)}};
}

QJsonObject signStateJson(const SignState& s, const schedule::ServiceConfig& config) {
    QJsonObject sign{{"name", s.name},
                     {"port", s.port},
                     {"eeprom", eepromTypeName(s.eepromType)},
                     {"groups", QJsonArray::fromStringList(s.groups)},
                     {"online", s.online},
                     {"last_seen", time(s.lastSeen)},
                     {"temperature", s.temperature ? QJsonValue(*s.temperature) : QJsonValue()},
                     {"firmware", firmware(s.version)},
                     {"firmware_text", s.versionText.isEmpty() ? QJsonValue() : QJsonValue(s.versionText)},
                     {"writing", s.writing},
                     {"write_progress",
                      s.writing ? QJsonValue(QJsonObject{{"pass", s.writePass}, {"percent", s.writePercent}})
                                : QJsonValue()},
                     {"writes_today", s.writesToday}};
    QJsonObject playlist = memoryUseJson(s.holdingMessages, s.eepromType);
    playlist.insert("name", text(s.holding));
    sign.insert("playlist", playlist);
    QJsonObject rule{
        {"playlist", text(s.wanted)}, {"manual", s.manual}, {"manual_until", time(s.manualUntil)}};
    rule.insert("index", s.rule >= 0 && s.rule < config.rules.size() ? QJsonValue(s.rule) : QJsonValue());
    sign.insert("rule", rule);
    sign.insert("next_change",
                s.nextChange.isValid()
                    ? QJsonValue(QJsonObject{{"at", time(s.nextChange)}, {"playlist", text(s.nextPlaylist)}})
                    : QJsonValue());
    const WriteRecord& w = s.lastWrite;
    sign.insert("last_write", w.at.isValid() ? QJsonValue(QJsonObject{{"at", time(w.at)},
                                                                      {"playlist", text(w.playlist)},
                                                                      {"ok", w.ok},
                                                                      {"verified", w.verified},
                                                                      {"seconds", w.seconds},
                                                                      {"error", text(w.error)}})
                                             : QJsonValue());
    sign.insert("notification", s.notification.isEmpty()
                                    ? QJsonValue()
                                    : QJsonValue(QJsonObject{{"text", s.notification},
                                                             {"until", time(s.notificationUntil)}}));
    return sign;
}

} // namespace borv::service
