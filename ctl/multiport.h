#pragma once
// borvctl on several signs at once: a thread per port running, each with its own port, link and transfer
// (nothing shared but the interrupt flag), one result line per sign once all are done.

#include <functional>
#include <QString>
#include <QStringList>

struct PortResult {
    QString port; // as given on the command line
    int code = 0; // the exit code the command gave on that port
    double seconds = 0;
    QString text; // what happened, in one line
};

// The short name of a port for file names: the last part of a path ("ttyUSB0"), host and port of
// a network name ("192.168.1.20-2000"), the name itself otherwise ("COM3"); characters other than
// letters, digits, '.', '_' and '-' become '_'.
QString portShortName(const QString& port);

// FILE with "-SHORTNAME" before its extension: list.json on /dev/ttyUSB0 gives list-ttyUSB0.json.
QString perPortPath(const QString& path, const QString& port);

// How many of `ports` may run at once within the descriptors left under RLIMIT_NOFILE, once its
// soft limit is raised to the hard one; at least 1.
int portsAtOnce(int ports);

// Runs `job` for each port, as many at once as portsAtOnce allows, each on a thread, the others
// waiting their turn; waits for all. The results in port order. The job gives the code and fills
// the text.
using PortJob = std::function<int(int index, const QString& port, QString* text)>;
QList<PortResult> runOnEachPort(const QStringList& ports, const PortJob& job);

// "PORT  CODE  TIME  TEXT", the ports padded to the longest.
QStringList resultLines(const QList<PortResult>& results);

// The worst code: the highest failure (interrupted, then 6 down to 1), else 7 when a sign differs,
// else 0.
int worstCode(const QList<PortResult>& results);
