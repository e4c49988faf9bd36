#include "ctl/commands/command.h"

#include "core/sign/comportqt.h"
#include "ctl/commands/shared.h"
#include "ctl/exitcode.h"
#include "ctl/interrupt.h"
#include "ctl/multiport.h"
#include "ctl/progressline.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"

#include <chrono>
#include <cstdio>
#include <vector>

const QStringList& Command::commonJsonKeys() {
    static const QStringList keys{QStringLiteral("port"),       QStringLiteral("exit_code"),
                                  QStringLiteral("seconds"),    QStringLiteral("result"),
                                  QStringLiteral("error"),      QStringLiteral("warnings"),
                                  QStringLiteral("device"),     QStringLiteral("name"),
                                  QStringLiteral("error_kind"), QStringLiteral("via")};
    return keys;
}

int SignCommand::run(Context& context) {
    if (const std::optional<int> code = prepare(context)) return *code;
    return context.settings.ports.size() > 1 ? onEverySign(context) : onOneSign(context);
}

std::optional<int> SignCommand::prepare(Context&) {
    return std::nullopt;
}

std::optional<int> SignCommand::prepareSign(Context&, int, const QString&) {
    return std::nullopt;
}

// The command on the sign of the settings' port (the first that answers, when one thread has
// several to try).
int SignCommand::runCommand(const Context& context, int index) {
    SignLine sign;
    if (const int found = context.findSign(sign); found != ExitOk)
        return sign.heldByService ? throughService(context, index) : found;
    context.answerWith(QStringLiteral("device"), QString::fromLocal8Bit(sign.device));
    if (interrupted.load()) {
        context.fail(Texts::tr("interrompu avant la commande"));
        return exitInterrupted();
    }
    return onSign(context, sign, index);
}

// One sign: its messages as they come, and its object for --json.
int SignCommand::onOneSign(Context& context) {
    if (const std::optional<int> code = prepareSign(context, -1, context.settings.ports.value(0)))
        return *code;
    QJsonObject found;
    const Context one = context.forSign(&found);
    const auto start = std::chrono::steady_clock::now();
    const int code = runCommand(one, -1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (context.json())
        context.printJson(context.resultObject(context.settings.ports.value(0), code, seconds, found));
    return code;
}

// Every port at once, each sign on its own thread; a result line per sign, the worst code.
int SignCommand::onEverySign(Context& context) {
    const Settings& settings = context.settings;
    // One device twice would have two threads fight over it.
    QList<QByteArray> devices;
    for (const QString& port : settings.ports) {
        QByteArray device = borv::portDevice(port.toLocal8Bit());
        if (device.isEmpty()) device = port.toLocal8Bit();
        if (devices.contains(device)) {
            context.fail(Texts::tr("le port %1 est donné deux fois").arg(QString::fromLocal8Bit(device)));
            return ExitUsage;
        }
        devices << device;
    }
    for (int i = 0; i < settings.ports.size(); ++i)
        if (const std::optional<int> code = prepareSign(context, i, settings.label(i))) return *code;

    // Ctrl+C at any moment stops every sign as it would stop one, and the lines still come.
    InterruptGuard guard;
    std::vector<QJsonObject> found(size_t(settings.ports.size()));
    const QList<PortResult> results =
        runOnEachPort(settings.ports, [&](int index, const QString& port, QString* text) {
            SignReport own;
            own.port = port;
            own.sign = settings.signs.value(index);
            Context one = context.forSign(&found[size_t(index)], &own);
            one.settings.ports = QStringList{port};
            one.settings.signs = QStringList{own.sign};
            // Each named sign by its own type, unless one type was settled for all.
            if (!settings.signTypes.isEmpty()) {
                one.settings.type = settings.signTypes[index];
                one.settings.signTypes = QList<int>{one.settings.type};
            }
            one.settings.quiet = true;
            // A port still waiting its turn when Ctrl+C came is not opened.
            if (interrupted.load()) {
                one.fail(Texts::tr("interrompu avant la commande"));
                *text = own.problems.join(QStringLiteral(" ; "));
                return exitInterrupted();
            }
            const int code = runCommand(one, index);
            *text = code == ExitOk || (code == ExitDiffers && own.problems.isEmpty())
                        ? own.summary
                        : own.problems.join(QStringLiteral(" ; "));
            return code;
        });
    if (context.json()) {
        QJsonArray list;
        for (int i = 0; i < results.size(); ++i)
            list << context.resultObject(results[i].port, results[i].code, results[i].seconds,
                                         found[size_t(i)]);
        context.printJson(list);
    }
    // A named sign goes by its name; with --quiet only the failures are told, as errors.
    QList<PortResult> shown = results;
    for (int i = 0; i < shown.size(); ++i)
        shown[i].port = settings.label(i);
    const QStringList lines = resultLines(shown);
    for (int i = 0; i < lines.size(); ++i) {
        if (settings.quiet) {
            if (results[i].code != ExitOk)
                printError(Texts::tr("borvctl : %1 : %2").arg(shown[i].port, results[i].text));
        } else if (context.json()) {
            printError(lines[i]);
        } else {
            printOutput(lines[i] + u'\n');
        }
    }
    return worstCode(results);
}

// The sign's port is borvd's: the command through borvd's API, and the answer says so.
int SignCommand::throughService(const Context& context, int index) {
    ServiceClient service(context.serviceConfig(), context.settings.signs.value(0));
    context.answerWith(QStringLiteral("via"), QStringLiteral("borvd"));
    if (ServiceAnswer why; !service.usable(&why)) {
        context.fail(why.kind, why.error);
        return why.code;
    }
    if (!context.ofSeveral() && !context.quiet())
        printError(Texts::tr("Enseigne « %1 » tenue par borvd : par son API sur %2")
                       .arg(service.sign(), service.address()));
    return onService(context, service, index);
}

int SignCommand::onService(const Context& context, ServiceClient& service, int) {
    context.fail(
        "port-busy",
        Texts::tr("le port de l'enseigne « %1 » est tenu par borvd, et « %2 » ne passe pas "
                  "par son API : arrêtez le service (systemctl stop borvd) le temps de la commande, ou "
                  "demandez-la à l'API de borvd sur http://%3/api/v1/")
            .arg(service.sign(), commandAgain(), service.address()));
    return ExitPort;
}
