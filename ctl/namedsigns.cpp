#include "ctl/namedsigns.h"

#include "core/schedule/serviceload.h"
#include "ctl/exitcode.h"
#include "ctl/texts.h"

#include <algorithm>
#include <QDir>

namespace {

QString knownList(const QStringList& known) {
    return known.isEmpty() ? Texts::tr("aucune n'y est configurée")
                           : Texts::tr("connues : %1").arg(known.join(QStringLiteral(", ")));
}

QStringList groupsOf(const borv::schedule::ServiceConfig& config) {
    QStringList groups;
    for (const borv::schedule::SignConfig& sign : config.signs)
        for (const QString& group : sign.sign.groups)
            if (!groups.contains(group)) groups << group;
    return groups;
}

} // namespace

QStringList splitNames(const QStringList& values) {
    QStringList names;
    for (const QString& value : values)
        for (const QString& part : value.split(u','))
            if (const QString name = part.trimmed(); !name.isEmpty()) names << name;
    return names;
}

NamedSigns findNamedSigns(const QString& file, const QStringList& names, const QStringList& groups) {
    NamedSigns found;
    const borv::schedule::LoadedService loaded = borv::schedule::loadServiceConfig(file);
    if (!loaded.ok()) {
        found.code = ExitFile;
        found.errors = loaded.errors;
        return found;
    }
    const borv::schedule::ServiceConfig& config = loaded.config;
    const QString shownFile = QDir::toNativeSeparators(file);
    QStringList known;
    for (const borv::schedule::SignConfig& sign : config.signs)
        known << sign.sign.name;
    const auto add = [&](const borv::schedule::SignConfig& sign) {
        for (const NamedSign& already : std::as_const(found.signs))
            if (already.name == sign.sign.name) return; // named and in a group: once
        found.signs << NamedSign{sign.sign.name, sign.port, sign.eepromType};
    };
    for (const QString& name : names) {
        const auto sign =
            std::find_if(config.signs.cbegin(), config.signs.cend(),
                         [&](const borv::schedule::SignConfig& s) { return s.sign.name == name; });
        if (sign == config.signs.cend())
            found.errors
                << Texts::tr("enseigne inconnue « %1 » dans %2 (%3)").arg(name, shownFile, knownList(known));
        else
            add(*sign);
    }
    const QStringList knownGroups = groupsOf(config);
    for (const QString& group : groups) {
        if (!knownGroups.contains(group)) {
            found.errors
                << Texts::tr("groupe inconnu « %1 » dans %2 (%3)")
                       .arg(group, shownFile,
                            knownGroups.isEmpty()
                                ? Texts::tr("aucun n'y est configuré")
                                : Texts::tr("connus : %1").arg(knownGroups.join(QStringLiteral(", "))));
            continue;
        }
        for (const borv::schedule::SignConfig& sign : config.signs)
            if (sign.sign.groups.contains(group)) add(sign);
    }
    if (!found.errors.isEmpty()) {
        found.code = ExitPort;
        found.signs.clear();
    }
    return found;
}

QStringList configuredSignNames(const QString& file, QStringList* errors) {
    const borv::schedule::LoadedService loaded = borv::schedule::loadServiceConfig(file);
    *errors = loaded.errors;
    QStringList names;
    for (const borv::schedule::SignConfig& sign : loaded.config.signs)
        names << sign.sign.name;
    return names;
}

QStringList configuredGroupNames(const QString& file, QStringList* errors) {
    const borv::schedule::LoadedService loaded = borv::schedule::loadServiceConfig(file);
    *errors = loaded.errors;
    return groupsOf(loaded.config);
}
