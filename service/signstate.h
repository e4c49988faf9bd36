#pragma once
// A sign's state as the service tells it to the outside: the API's answers and events, and the
// MQTT state topic, one document with English keys (null where a value is not known).
#include "core/schedule/serviceconfig.h"
#include "service/service.h"

#include <QJsonObject>

namespace borv::service {

QJsonObject signStateJson(const SignState& state, const schedule::ServiceConfig& config);

// The memory a playlist of that many messages takes on a sign of that type, as the window's meter:
// {"messages", "bytes", "capacity", "percent"}.
QJsonObject memoryUseJson(qsizetype messages, int eepromType);

} // namespace borv::service
