#pragma once
// --sign and --group: signs named as the service's configuration names them, so that scripts say
// "vitrine" instead of a port. Each named sign brings its port and its EEPROM type.

#include <QList>
#include <QString>
#include <QStringList>

struct NamedSign {
    QString name;
    QString port;
    int eepromType = 0;
};

struct NamedSigns {
    QList<NamedSign> signs; // the --sign names in their order, then each group's signs not named yet
    int code = 0;           // an exit code when refused
    QStringList errors;     // why, each a whole message
};

// Each value of a repeatable option split at its commas, blanks around a name dropped.
QStringList splitNames(const QStringList& values);

// The configuration file (loaded as the service loads it), then the signs of `names` and of every
// group of `groups`. A file that cannot be read or does not validate is ExitFile with its errors;
// an unknown sign or group is ExitPort, naming the known ones.
NamedSigns findNamedSigns(const QString& file, const QStringList& names, const QStringList& groups);

// The names the configuration gives its signs (or its groups), in its order; empty with the
// errors when it cannot be read.
QStringList configuredSignNames(const QString& file, QStringList* errors);
QStringList configuredGroupNames(const QString& file, QStringList* errors);
