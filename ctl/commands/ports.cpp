#include "ctl/commands/ports.h"

#include "core/sign/comportqt.h"
#include "core/sign/serialports.h"
#include "core/sign/signsession.h"
#include "ctl/exitcode.h"
#include "ctl/multiport.h"
#include "ctl/texts.h"
#include "link/comport.h"
#include "link/signlink.h"

#include <vector>

namespace commands {

namespace {

// One try, so that a list of ports is answered at once; the clock is left alone.
struct Probe {
    bool answered = false;
    int temperatureRaw = 0;
    QString problem;
};

Probe probePort(const Context& context, const QString& name) {
    Probe probe;
    SignLine line;
    if (!context.openSign(name, line, &probe.problem)) return probe;
    const std::optional<int> raw = line.session->readTemperature();
    line.session.reset(); // closes the port
    probe.answered = raw.has_value();
    probe.temperatureRaw = raw.value_or(0);
    if (!probe.answered) probe.problem = Texts::tr("aucune enseigne ne répond");
    return probe;
}

} // namespace

Ports::Ports()
    : Command({.name = "ports",
               .help = QT_TRANSLATE_NOOP("borvctl",
                                         "les ports série trouvés (appareil, nom stable, description) ; "
                                         "--probe demande à chacun, sans régler l'horloge, si une "
                                         "enseigne répond"),
               .options = {QStringLiteral("probe")},
               .jsonKeys = {QStringLiteral("device"), QStringLiteral("stable_name"),
                            QStringLiteral("description"), QStringLiteral("sign"),
                            QStringLiteral("temperature_c"), QStringLiteral("problem")}}) {}

int Ports::run(Context& context) {
    const bool probe = context.isSet(QStringLiteral("probe"));
    const QList<borv::SerialPortEntry> found = borv::listSerialPorts();
    // With --port, --probe asks those ports only: a modem or a UPS on another UART of the machine
    // gets nothing. A port found keeps its stable name and description.
    QList<borv::SerialPortEntry> ports;
    if (probe && context.isSet(QStringLiteral("port"))) {
        for (const QString& given : context.settings.ports) {
            const QString device = QString::fromLocal8Bit(borv::portDevice(given.toLocal8Bit()));
            borv::SerialPortEntry entry;
            entry.systemPath = given;
            for (const borv::SerialPortEntry& p : found)
                if (p.systemPath == device || p.stableName == device || p.systemPath == given) {
                    entry.stableName = p.stableName;
                    entry.description = p.description;
                }
            ports << entry;
        }
    } else {
        ports = found;
    }
    std::vector<Probe> probes(size_t(ports.size()));
    if (probe) {
        QStringList names;
        for (const borv::SerialPortEntry& p : ports)
            names << p.systemPath;
        runOnEachPort(names, [&](int index, const QString& name, QString*) {
            probes[size_t(index)] = probePort(context, name);
            return 0;
        });
    }
    QJsonArray list;
    for (int i = 0; i < ports.size(); ++i) {
        const borv::SerialPortEntry& p = ports[i];
        QJsonObject row{
            {QStringLiteral("device"), p.systemPath},
            {QStringLiteral("stable_name"), p.stableName.isEmpty() ? QJsonValue() : p.stableName},
            {QStringLiteral("description"), p.description.isEmpty() ? QJsonValue() : p.description}};
        if (probe) {
            row.insert(QStringLiteral("sign"), probes[size_t(i)].answered);
            if (probes[size_t(i)].answered)
                row.insert(QStringLiteral("temperature_c"),
                           borv::signreply::temperatureCelsius(probes[size_t(i)].temperatureRaw));
            else
                row.insert(QStringLiteral("problem"), probes[size_t(i)].problem);
        }
        list << row;
    }
    if (context.json()) context.printJson(list);
    if (ports.isEmpty()) {
        if (!context.quiet()) context.fail(Texts::tr("aucun port série trouvé"));
        return ExitOk;
    }
    // Names under /dev/serial/by-id stay the same whichever order the adapters were plugged in.
    QList<QStringList> rows{{Texts::tr("APPAREIL"), Texts::tr("NOM STABLE"), Texts::tr("DESCRIPTION")}};
    if (probe) rows[0].insert(2, Texts::tr("ENSEIGNE"));
    for (int i = 0; i < ports.size(); ++i) {
        const borv::SerialPortEntry& port = ports[i];
        QStringList row{port.systemPath, port.stableName.isEmpty() ? QStringLiteral("-") : port.stableName,
                        port.description.isEmpty() ? QStringLiteral("-") : port.description};
        if (probe) row.insert(2, probes[size_t(i)].answered ? Texts::tr("oui") : Texts::tr("non"));
        rows << row;
    }
    const int columns = int(rows[0].size());
    QList<qsizetype> width(columns - 1, 0);
    for (const QStringList& row : rows)
        for (int c = 0; c < columns - 1; ++c)
            width[c] = std::max(width[c], row[c].size());
    for (const QStringList& row : rows) {
        QString line;
        for (int c = 0; c < columns - 1; ++c)
            line += row[c].leftJustified(width[c] + 2);
        context.say((line + row.last()).trimmed());
    }
    return ExitOk;
}

} // namespace commands
