#pragma once
// `borvd --check`: the configuration validated (its playlists too), then the coming week's changes
// of each sign printed, from `from` on.
#include "core/schedule/serviceload.h"

#include <QDateTime>
#include <QString>
#include <QTextStream>

namespace borv::service {

// The configuration file as borvd takes it: its playlists read, and the files only the service
// reads (the MQTT password and CA) checked, so that a start, a reload and --check refuse alike.
schedule::LoadedService loadConfiguration(const QString& configFile);

// 0 when the configuration holds, 1 with its errors on `err`.
int checkConfiguration(const QString& configFile, const QDateTime& from, QTextStream& out, QTextStream& err);

} // namespace borv::service
