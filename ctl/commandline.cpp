#include "ctl/commandline.h"

#include "borv/version.h"
#include "core/base/filename.h"
#include "core/sign/comportqt.h"
#include "core/sign/settingsfile.h"
#include "ctl/commands/commandtable.h"
#include "ctl/exitcode.h"
#include "ctl/linetrace.h"
#include "ctl/namedsigns.h"
#include "ctl/progressline.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"
#include "link/protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <QCommandLineParser>

namespace {

// The settings file as the editor reads it, then the command line over it.
Settings readSettings(const QStringList& ports, const QString& type, bool quiet, QString* error) {
    Settings s;
    s.quiet = quiet;
    QString problem;
    const std::optional<borv::LinkSettings> read = borv::readSettingsFile(borv::settingsFilePath(), &problem);
    const borv::LinkSettings file = read.value_or(borv::LinkSettings{});
    if (!problem.isEmpty()) printError(Texts::tr("borvctl : %1").arg(problem));
    if (read) s.file = borv::settingsFilePath();
    // A file of nothing the editor wrote would otherwise send borvctl to the defaults unseen.
    if (read && *read == borv::LinkSettings{} && problem.isEmpty() && !quiet)
        printError(
            Texts::tr("borvctl : %1 : aucun réglage reconnu (COMPort=, EEprom=, Port=, COM1= à COM4=) ; "
                      "port et type par défaut")
                .arg(borv::shownFileName(borv::settingsFilePath())));
    borv::applyPortDevices(file);
    s.ports = ports;
    s.portFromFile = s.ports.isEmpty();
    if (s.ports.isEmpty()) s.ports << QString::fromLocal8Bit(borv::settingsPortName(file));
    // The settings reader keeps only a type in range.
    s.type = file.eepromType.value_or(borv::kDefaultEepromType);
    if (!type.isEmpty()) {
        s.typeGiven = true;
        s.type = borv::eepromTypeFromName(type.toUpper());
        if (s.type < 0)
            *error = Texts::tr("type d'EEPROM inconnu « %1 » (24C64, 24C128 ou 24C256)").arg(type);
    }
    return s;
}

// Before the parser: an unknown option is named as typed, and after a command whose argument is a
// text ("test"), a text starting with "-" ("-50 % sur tout") is the text, not options. Returns the
// arguments to parse, or an error.
QStringList prepareArguments(const QList<OptionRow>& options, const QStringList& all, QString* error) {
    QStringList valued, flags, shortValued, shortFlags;
    for (const OptionRow& row : options)
        for (const QString& name : row.option.names())
            (name.size() == 1 ? (row.option.valueName().isEmpty() ? shortFlags : shortValued)
                              : (row.option.valueName().isEmpty() ? flags : valued))
                << name;
    QStringList args = all;
    const Command* command = nullptr;
    bool commandSeen = false;
    bool textSeen = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) break;
        const bool longOption = a.startsWith(QLatin1String("--")) && a.size() > 2 && a.at(2).isLetter();
        if (longOption) {
            const QString name = a.mid(2).section(u'=', 0, 0);
            if (valued.contains(name)) {
                if (!a.contains(u'=')) ++i;
            } else if (!flags.contains(name)) {
                *error = Texts::tr("option inconnue « %1 »").arg(a.section(u'=', 0, 0));
                return {};
            }
            continue;
        }
        if (a.size() == 2 && a.at(0) == u'-' && shortFlags.contains(a.mid(1))) continue;
        // -o OUT, or -oOUT.
        if (a.size() >= 2 && a.at(0) == u'-' && shortValued.contains(a.mid(1, 1))) {
            if (a.size() == 2) ++i;
            continue;
        }
        const bool takesText = command && command->definition().textArgument;
        const bool dashed = a.startsWith(u'-') && a.size() > 1;
        if (dashed && !(takesText && !textSeen)) {
            *error = Texts::tr("option inconnue « %1 »").arg(a);
            return {};
        }
        if (!commandSeen) {
            commandSeen = true;
            command = findCommand(a);
        } else if (takesText && !textSeen) {
            textSeen = true;
            if (dashed) {
                // Moved after "--", where the parser takes it as it is.
                const QString text = args.takeAt(i);
                const qsizetype end = args.indexOf(QStringLiteral("--"));
                if (end < 0)
                    args << QStringLiteral("--") << text;
                else
                    args.insert(end + 1, text);
                --i;
            }
        }
    }
    return args;
}

// A number of seconds from min to max, with a decimal point or comma; nothing when it is not one.
std::optional<int> parseMilliseconds(const QString& text, double min, double max) {
    bool ok = false;
    const double seconds = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok || !(seconds >= min && seconds <= max)) return std::nullopt;
    return int(std::lround(seconds * 1000));
}

// The longest waits accepted: an hour for the sign, a day for a busy port.
constexpr double kLongestTimeout = 3600;
constexpr double kLongestBusyWait = 86400;

} // namespace

int runBorvctl(RunState& run, const QStringList& arguments) {
    Context context(run);
    const QList<OptionRow> options = optionTable();
    QCommandLineParser parser;
    run.parser = &parser;
    parser.setApplicationDescription(helpDescription());
    for (const OptionRow& row : options)
        parser.addOption(row.option);
    parser.addPositionalArgument(Texts::tr("commande"), Texts::tr("Une des commandes ci-dessus."),
                                 Texts::tr("COMMANDE [ARGUMENTS]"));

    QString error;
    const QStringList prepared = prepareArguments(options, arguments, &error);
    if (!error.isEmpty()) return context.usage(error);
    if (!parser.parse(prepared)) return context.usage(parser.errorText());
    // "help COMMAND" and "COMMAND --help": that command's usage.
    const QStringList given = parser.positionalArguments();
    const bool helpCommand = given.value(0) == QLatin1String("help");
    if (parser.isSet(QStringLiteral("help")) || helpCommand) {
        const QString about = helpCommand ? given.value(1) : given.value(0);
        if (helpCommand && given.size() > 2)
            return context.usage(
                Texts::tr("help attend une commande au plus, %1 donnée(s)").arg(given.size() - 1));
        if (about.isEmpty()) {
            printOutput(parser.helpText());
            return ExitOk;
        }
        const Command* command = findCommand(about);
        if (!command) return context.usage(Texts::tr("commande inconnue « %1 »").arg(about));
        printOutput(commandHelp(*command));
        return ExitOk;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        writeOutput(QByteArrayLiteral("borvctl " BORV_VERSION_TEXT "\n"));
        return ExitOk;
    }
    if (const std::optional<int> listed = printList(parser)) return *listed;
    // A value given twice would leave one of them unused without a word.
    for (const OptionRow& row : options)
        if (!row.option.valueName().isEmpty() && !row.repeatable && parser.values(row.option).size() > 1)
            return context.usage(Texts::tr("--%1 est donné plusieurs fois").arg(row.option.names().last()));

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) return context.usage(Texts::tr("commande manquante"));
    const QString name = args.first();
    Command* command = findCommand(name);
    if (!command) return context.usage(Texts::tr("commande inconnue « %1 »").arg(name));
    const Command::Definition& row = command->definition();
    if (args.size() - 1 != row.arguments)
        return context.usage(Texts::tr("%1 attend %2 argument(s), %3 donné(s)")
                                 .arg(name)
                                 .arg(row.arguments)
                                 .arg(args.size() - 1));
    for (const OptionRow& option : options) {
        const QString optionName = option.option.names().last();
        if (!option.global && parser.isSet(option.option) && !row.options.contains(optionName))
            return context.usage(Texts::tr("--%1 ne va pas avec %2").arg(optionName, name));
    }

    // A sign named has its port in the configuration: a port beside it would be a second answer.
    const bool naming = parser.isSet(QStringLiteral("sign")) || parser.isSet(QStringLiteral("group"));
    const QStringList signNames = splitNames(parser.values(QStringLiteral("sign")));
    const QStringList groupNames = splitNames(parser.values(QStringLiteral("group")));
    if (naming && parser.isSet(QStringLiteral("port")))
        return context.usage(Texts::tr("--sign et --group ne vont pas avec --port : une enseigne nommée a "
                                       "son port dans la configuration du service"));
    if (parser.isSet(QStringLiteral("sign")) && signNames.isEmpty())
        return context.usage(Texts::tr("--sign sans nom d'enseigne"));
    if (parser.isSet(QStringLiteral("group")) && groupNames.isEmpty())
        return context.usage(Texts::tr("--group sans nom de groupe"));
    if (parser.isSet(QStringLiteral("service-config")) && !naming)
        return context.usage(Texts::tr("--service-config ne va qu'avec --sign ou --group"));

    context.settings =
        readSettings(parser.values(QStringLiteral("port")), parser.value(QStringLiteral("type")),
                     parser.isSet(QStringLiteral("quiet")), &error);
    if (!error.isEmpty()) return context.usage(error);
    if (parser.isSet(QStringLiteral("timeout"))) {
        const std::optional<int> ms =
            parseMilliseconds(parser.value(QStringLiteral("timeout")),
                              borv::protocol::kReplyDeadlineMs / 1000.0, kLongestTimeout);
        if (!ms)
            return context.usage(Texts::tr("--timeout : des secondes, de 0,15 à %1").arg(kLongestTimeout));
        context.settings.replyWaitMs = context.settings.connectWaitMs = *ms;
    }
    if (parser.isSet(QStringLiteral("wait"))) {
        const std::optional<int> ms =
            parseMilliseconds(parser.value(QStringLiteral("wait")), 0, kLongestBusyWait);
        if (!ms) return context.usage(Texts::tr("--wait : des secondes, de 0 à %1").arg(kLongestBusyWait));
        context.settings.busyWaitMs = *ms;
    }
    setLineTrace(parser.isSet(QStringLiteral("verbose")));
    run.json = parser.isSet(QStringLiteral("json"));
    run.quiet = parser.isSet(QStringLiteral("quiet"));
    run.command = command;
    run.arguments = args.mid(1);

    // "-" takes its format from --format; without "-", --format holds over the extensions.
    const QStringList& files = run.arguments;
    const bool needsFormat = !row.textArgument && files.contains(QStringLiteral("-"));
    run.anyStream = !row.textArgument && std::any_of(files.begin(), files.end(), isStream);
    if (parser.isSet(QStringLiteral("format"))) {
        const QString given = parser.value(QStringLiteral("format"));
        const QString f = given.toLower();
        if (f == QLatin1String("bin"))
            context.settings.format = PlaylistFormat::Bin;
        else if (f == QLatin1String("json"))
            context.settings.format = PlaylistFormat::Json;
        else
            return context.usage(Texts::tr("format inconnu « %1 » (bin ou json)").arg(given));
    } else if (needsFormat) {
        return context.usage(Texts::tr("« - » demande --format bin ou --format json"));
    }
    if (command->writesStandardOutput(files) && run.json)
        return context.usage(
            Texts::tr("--json ne va pas avec une sortie « - » : la sortie standard reçoit le fichier"));
    if (naming) {
        const NamedSigns named = findNamedSigns(serviceConfigFile(parser), signNames, groupNames);
        for (const QString& e : named.errors)
            context.fail(e);
        if (named.code != ExitOk) return named.code;
        // The configuration's type stands where the settings file's would: a text playlist's own
        // type and --type go over it.
        Settings& settings = context.settings;
        settings.ports.clear();
        for (const NamedSign& sign : named.signs) {
            settings.ports << sign.port;
            settings.signs << sign.name;
            if (!settings.typeGiven) settings.signTypes << sign.eepromType;
        }
        if (!settings.typeGiven) settings.type = settings.signTypes.first();
    }
    return command->run(context);
}
