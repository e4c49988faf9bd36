#pragma once
// A benchmark's windows keep their settings and recovery copies in a folder of the run's own, never
// in the user's: a list a benchmark left unsaved would be offered to the user at the next start.
#include <QByteArray>
#include <QTemporaryDir>

inline void keepStateApart(const QTemporaryDir& dir) {
    qputenv("XDG_CONFIG_HOME", QByteArray(dir.path().toLocal8Bit() + "/config"));
    qputenv("XDG_STATE_HOME", QByteArray(dir.path().toLocal8Bit() + "/state"));
}
