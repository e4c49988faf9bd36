#pragma once
// `borvd --check`: the configuration validated (its playlists too), then the coming week's changes
// of each sign printed, from `from` on.
#include <QDateTime>
#include <QString>
#include <QTextStream>

namespace borv::service {

// 0 when the configuration holds, 1 with its errors on `err`.
int checkConfiguration(const QString& configFile, const QDateTime& from, QTextStream& out, QTextStream& err);

} // namespace borv::service
