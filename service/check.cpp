#include "service/check.h"

#include "core/playlist/textplaylist.h"
#include "core/schedule/schedule.h"
#include "core/schedule/serviceload.h"
#include "service/mqtt/mqttbridge.h"

#include <QCoreApplication>
#include <QLocale>

namespace borv::service {

namespace {

struct BorvdCheck {
    Q_DECLARE_TR_FUNCTIONS(BorvdCheck)
};

// The week a check looks ahead: every day's rules come round once.
constexpr int kCheckDays = 7;

// Dates in the words of the program's language: the catalogue in use names its locale.
QLocale textLocale() {
    return QLocale(BorvdCheck::tr("fr_FR", "the locale of the dates borvd --check prints"));
}

QString what(const QString& playlist, int rule) {
    if (rule < 0) return BorvdCheck::tr("%1  (par défaut)").arg(playlist);
    // Rules are counted from 1, in the order of the configuration's schedule.
    return BorvdCheck::tr("%1  (règle %2)").arg(playlist).arg(rule + 1);
}

} // namespace

schedule::LoadedService loadConfiguration(const QString& configFile) {
    schedule::LoadedService loaded = schedule::loadServiceConfig(configFile);
    loaded.errors += MqttBridge::configurationErrors(loaded);
    return loaded;
}

int checkConfiguration(const QString& configFile, const QDateTime& from, QTextStream& out, QTextStream& err) {
    const schedule::LoadedService loaded = loadConfiguration(configFile);
    for (const QString& error : loaded.errors)
        err << error << '\n';
    if (!loaded.ok()) {
        err.flush();
        return 1;
    }
    const schedule::ServiceConfig& config = loaded.config;
    const QLocale locale = textLocale();
    const QString format = BorvdCheck::tr("ddd d MMM HH:mm", "the format of the instants of borvd --check");
    const QDateTime to = from.addDays(kCheckDays);
    out << BorvdCheck::tr("%1 : configuration valide").arg(configFile) << '\n';
    for (const schedule::SignConfig& sign : config.signs) {
        const QTimeZone zone = sign.sign.zone.isValid() ? sign.sign.zone : QTimeZone::utc();
        const auto local = [&](const QDateTime& at) { return locale.toString(at.toTimeZone(zone), format); };
        out << '\n'
            << BorvdCheck::tr("%1 : port %2, EEPROM %3, fuseau %4")
                   .arg(sign.sign.name, sign.port, eepromTypeName(sign.eepromType),
                        QString::fromUtf8(zone.id()))
            << '\n';
        const schedule::Holding now = schedule::holdingAt(sign.sign, config.rules, from);
        out << "  " << BorvdCheck::tr("%1  tient %2").arg(local(from), what(now.playlist, now.rule)) << '\n';
        const QList<schedule::Change> changes = schedule::changesBetween(sign.sign, config.rules, from, to);
        for (const schedule::Change& change : changes)
            out << "  " << local(change.at) << "  " << what(change.playlist, change.rule) << '\n';
        if (changes.isEmpty())
            out << "  " << BorvdCheck::tr("aucun changement d'ici le %1").arg(local(to)) << '\n';
    }
    out.flush();
    return 0;
}

} // namespace borv::service
