#include "ctl/commands/commandtable.h"

#include "core/display/animationpicture.h"
#include "core/fonts/fonts.h"
#include "core/playlist/messagerow.h"
#include "core/schedule/serviceload.h"
#include "core/sign/signsession.h"
#include "ctl/commands/clock.h"
#include "ctl/commands/convert.h"
#include "ctl/commands/diff.h"
#include "ctl/commands/info.h"
#include "ctl/commands/ports.h"
#include "ctl/commands/preview.h"
#include "ctl/commands/read.h"
#include "ctl/commands/restart.h"
#include "ctl/commands/test.h"
#include "ctl/commands/write.h"
#include "ctl/exitcode.h"
#include "ctl/namedsigns.h"
#include "ctl/progressline.h"
#include "ctl/standardoutput.h"
#include "ctl/texts.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <QCommandLineParser>
#include <QDir>
#include <tuple>

namespace {

// One instance of each command for the run.
template <class... Commands> QList<Command*> instances() {
    static std::tuple<Commands...> all;
    return std::apply([](auto&... command) { return QList<Command*>{&command...}; }, all);
}

} // namespace

const QList<Command*>& commandTable() {
    // clang-format off
    static const QList<Command*> table = instances<
        commands::Ports,
        commands::Info,
        commands::Read,
        commands::Write,
        commands::Diff,
        commands::Clock,
        commands::Test,
        commands::Restart,
        commands::Convert,
        commands::Preview>();
    // clang-format on
    return table;
}

Command* findCommand(const QString& name) {
    for (Command* command : commandTable())
        if (command->name() == name) return command;
    return nullptr;
}

QList<OptionRow> optionTable() {
    const auto option = [](const QStringList& names, const QString& text, const QString& value = {},
                           const QString& byDefault = {}) {
        return QCommandLineOption(names, text, value, byDefault);
    };
    const auto hidden = [](const QString& name) {
        QCommandLineOption o(name, QString());
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        return OptionRow{o, true};
    };
    // The test message's defaults are the sign session's, as the editor's form starts with them.
    const borv::SignSession::TestMessage test;
    const QString defaultMode(QChar::fromLatin1(test.mode));
    const QString defaultFont = borv::fontName(borv::kDefaultFont);
    QStringList answering;
    // Every command answers --json, those without a sign too.
    for (const Command* command : commandTable())
        answering << command->name();
    return {
        {option({QStringLiteral("h"), QStringLiteral("help")}, Texts::tr("Cette aide.")), true},
        {option({QStringLiteral("V"), QStringLiteral("version")}, Texts::tr("La version du programme.")),
         true},
        {option({QStringLiteral("p"), QStringLiteral("port")},
                Texts::tr("Le port de l'enseigne : COM1 à COM4, un chemin d'appareil (/dev/ttyUSB0), "
                          "tcp://HÔTE:PORT ou rfc2217://HÔTE:PORT. Répété : toutes ces enseignes à la fois."),
                QStringLiteral("PORT")),
         true, true},
        {option({QStringLiteral("sign")},
                Texts::tr("Une enseigne par le nom que lui donne la configuration du service (borvd), "
                          "qui dit son port et son type d'EEPROM. Répété, ou des noms séparés par des "
                          "virgules : toutes ces enseignes à la fois."),
                Texts::tr("NOM")),
         true, true},
        {option({QStringLiteral("group")},
                Texts::tr("Toutes les enseignes d'un groupe de la configuration du service, à la fois. "
                          "Répété, ou des noms séparés par des virgules : plusieurs groupes."),
                Texts::tr("GROUPE")),
         true, true},
        {option({QStringLiteral("service-config")},
                Texts::tr("La configuration du service où --sign et --group cherchent leurs noms (%1 par "
                          "défaut).")
                    .arg(QDir::toNativeSeparators(borv::schedule::defaultServiceConfigFile())),
                Texts::tr("FICHIER")),
         true},
        {option({QStringLiteral("type")},
                Texts::tr("Le type d'EEPROM : 24C64, 24C128 ou 24C256 ; passe sur celui des réglages "
                          "et de la configuration du service."),
                QStringLiteral("TYPE")),
         true},
        {option({QStringLiteral("timeout")},
                Texts::tr("Combien attendre l'enseigne, en secondes (0,15 à 3600) : la connexion d'un port "
                          "réseau (3 s par défaut) et chaque réponse (0,15 s par défaut, le délai du "
                          "protocole). La recherche de l'enseigne tient dans ce temps : une enseigne qui ne "
                          "répond pas est abandonnée après lui (code 3). Les pauses du protocole et ses "
                          "essais restent les mêmes."),
                Texts::tr("SECONDES")),
         true},
        {option({QStringLiteral("wait")},
                Texts::tr("Un port occupé par un autre programme : l'essayer de nouveau, cinq fois par "
                          "seconde, jusqu'à ce qu'il soit libre ou que SECONDES (0 à 86400) soient passées ; "
                          "puis l'échec d'un port occupé (code 2). Ctrl+C arrête l'attente."),
                Texts::tr("SECONDES")),
         true},
        {option({QStringLiteral("v"), QStringLiteral("verbose")},
                Texts::tr("Chaque trame envoyée (>) et chaque réponse reçue (<) sur la sortie d'erreur, une "
                          "ligne chacune : les secondes depuis le départ, le port, les octets échappés "
                          "(\\n, \\xHH). Va avec --json, dont le document reste seul sur la sortie "
                          "standard, et avec --quiet, qui tait le reste.")),
         true},
        {option({QStringLiteral("q"), QStringLiteral("quiet")},
                Texts::tr("Rien d'autre que les erreurs : ni progression ni compte rendu.")),
         true},
        {option(
             {QStringLiteral("j"), QStringLiteral("json")},
             Texts::tr("Un document JSON sur la sortie standard (%1) ; le texte va sur la sortie d'erreur.")
                 .arg(answering.join(QStringLiteral(", ")))),
         true},
        {option({QStringLiteral("format")},
                Texts::tr("read, write, diff, convert : le format du fichier « - », ou à la place de "
                          "l'extension : bin ou json."),
                QStringLiteral("FORMAT"))},
        {option({QStringLiteral("verify")},
                Texts::tr("write : relit chaque bloc et compare ; à la première différence l'écriture "
                          "échoue (code 5). read : lit chaque bloc deux fois, et de nouveau tant que "
                          "les copies diffèrent."))},
        {option({QStringLiteral("force")},
                Texts::tr("write : écrit une image .bin telle quelle, sans vérifier que ses "
                          "enregistrements sont des messages."))},
        {option({QStringLiteral("dry-run")},
                Texts::tr("write : dit ce qui serait écrit, sans ouvrir le port."))},
        {option({QStringLiteral("probe")},
                Texts::tr("ports : demande à chaque port si une enseigne répond ; avec --port, à ces "
                          "ports seulement (deux trames : d et c)."))},
        {option({QStringLiteral("mode")},
                Texts::tr("test : la lettre du mode, une de %1 (%2 par défaut).")
                    .arg(borv::kModeLetters, defaultMode),
                QStringLiteral("D"), defaultMode)},
        {option({QStringLiteral("speed")}, Texts::tr("test : la vitesse, 0 à 255 (%1).").arg(test.speed),
                QStringLiteral("N"), QString::number(test.speed))},
        {option(
            {QStringLiteral("passes")},
            Texts::tr("test : le nombre de passages, 1 à 255 (1 ; l'enseigne ne le reçoit pas, comme avec "
                      "l'éditeur)."),
            QStringLiteral("N"), QStringLiteral("1"))},
        {option(
            {QStringLiteral("duration")},
            Texts::tr(
                "test : la durée, 1 à 255 (%1) : en quinzièmes de seconde, en pas de la vitesse pour B et H.")
                .arg(test.duration),
            QStringLiteral("N"), QString::number(test.duration))},
        {option({QStringLiteral("font")},
                Texts::tr("test : la police, %1 (%2).").arg(borv::fontNameList(), defaultFont),
                Texts::tr("POLICE"), defaultFont)},
        {option({QStringLiteral("strict")},
                Texts::tr("write, test, convert : refuse (code 6) un message dont "
                          "l'enseigne ne montre pas tous les caractères."))},
        {option({QStringLiteral("o"), QStringLiteral("output")},
                Texts::tr("preview : le fichier écrit, .gif (l'animation) ou .png (une image) ; « - » : le "
                          "GIF sur la sortie standard (le PNG avec --tick), qui ne doit pas être un "
                          "terminal."),
                Texts::tr("SORTIE"))},
        {option({QStringLiteral("row")},
                Texts::tr("preview : le seul message N, numéroté comme dans la liste (0 pour le premier) ; "
                          "toute la liste sans cette option."),
                QStringLiteral("N"))},
        {option({QStringLiteral("scale")},
                Texts::tr("preview : pixels par point, 1 à %1 (4 : les 384 x 32 du simulateur).")
                    .arg(borv::kLargestScale),
                QStringLiteral("S"), QStringLiteral("4"))},
        {option({QStringLiteral("at")},
                Texts::tr("preview : l'heure locale des modes horloge et date, « AAAA-MM-JJ HH:MM:SS » "
                          "(maintenant par défaut)."),
                Texts::tr("HEURE"))},
        {option({QStringLiteral("tick")},
                Texts::tr("preview : pour une sortie .png (ou « - »), l'image après T pas de 25 ms (1, la "
                          "première)."),
                QStringLiteral("T"), QStringLiteral("1"))},
        // For the completions' checks and for scripts: the tables themselves.
        hidden(QStringLiteral("list-commands")),
        hidden(QStringLiteral("list-options")),
        hidden(QStringLiteral("list-fonts")),
        hidden(QStringLiteral("list-json-keys")),
        hidden(QStringLiteral("list-signs")),
        hidden(QStringLiteral("list-groups")),
    };
}

std::span<const ExitCodeRow> exitCodeTable() {
    static constexpr ExitCodeRow table[]{
        {ExitOk, QT_TRANSLATE_NOOP("borvctl", "succès")},
        {ExitUsage, QT_TRANSLATE_NOOP("borvctl", "utilisation (ou sortie standard impossible à écrire)")},
        {ExitPort, QT_TRANSLATE_NOOP("borvctl", "port impossible à ouvrir")},
        {ExitNoSign, QT_TRANSLATE_NOOP("borvctl", "aucune enseigne ne répond")},
        {ExitTransfer, QT_TRANSLATE_NOOP("borvctl", "transfert ou commande échoué")},
        {ExitDifferent, QT_TRANSLATE_NOOP("borvctl", "différence à la vérification")},
        {ExitFile,
         QT_TRANSLATE_NOOP("borvctl", "fichier d'entrée invalide, sortie impossible à écrire ou refus de "
                                      "--strict (des caractères que l'enseigne ne montre pas)")},
        {ExitDiffers, QT_TRANSLATE_NOOP("borvctl", "diff : l'enseigne et le fichier diffèrent")},
#ifdef SIGHUP
        {128 + SIGHUP, QT_TRANSLATE_NOOP("borvctl", "terminal perdu (SIGHUP, une session ssh coupée)")},
#endif
        {128 + SIGINT, QT_TRANSLATE_NOOP("borvctl", "interrompu (Ctrl+C, SIGINT)")},
#ifdef SIGPIPE
        {128 + SIGPIPE, QT_TRANSLATE_NOOP("borvctl", "sortie standard fermée (SIGPIPE), sans message, la "
                                                     "commande faite")},
#endif
        {128 + SIGTERM, QT_TRANSLATE_NOOP("borvctl", "arrêté (SIGTERM)")},
    };
    return table;
}

namespace {

constexpr int kHelpWidth = 80;
constexpr int kCommandColumn = 24;

// Words on lines of at most kHelpWidth columns, the first line after `first`, the others indented.
QString wrapped(const QString& text, const QString& first, int indent) {
    QString out = first;
    qsizetype column = first.size() - (first.lastIndexOf(u'\n') + 1);
    bool wordOnLine = false;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (wordOnLine && column + 1 + word.size() > kHelpWidth) {
            out += u'\n' + QString(indent, u' ');
            column = indent;
        } else if (wordOnLine) {
            out += u' ';
            ++column;
        }
        out += word;
        column += word.size();
        wordOnLine = true;
    }
    return out;
}

QString paragraph(const QString& text) {
    return wrapped(text, QString(), 0);
}

} // namespace

QString helpDescription() {
    QStringList parts{
        Texts::tr("Le Borvane Didaduze en ligne de commande : ses ports, son EEPROM, son horloge, "
                  "un message de test.")};
    QStringList lines{Texts::tr("Commandes :")};
    for (const Command* command : commandTable()) {
        const Command::Definition& row = command->definition();
        QString synopsis = QStringLiteral("  ") + command->name();
        if (row.synopsis) synopsis += u' ' + Texts::tr(row.synopsis);
        // A long synopsis has its text on the next line.
        const QString first = synopsis.size() < kCommandColumn - 1
                                  ? synopsis.leftJustified(kCommandColumn)
                                  : synopsis + u'\n' + QString(kCommandColumn, u' ');
        lines << wrapped(Texts::tr(row.help), first, kCommandColumn);
    }
    parts << lines.join(u'\n');
    QStringList answering;
    // Every command answers --json, those without a sign too.
    for (const Command* command : commandTable())
        answering << command->name();
    parts << paragraph(
                 Texts::tr("FICHIER « - » : l'entrée standard (write, diff, convert ENTRÉE) ou la sortie "
                           "standard (read, convert SORTIE), avec --format bin ou json ; de même un tube, "
                           "comme <(jq ...). Sans « - » ni tube, --format passe sur l'extension.")) +
                 u'\n' +
                 paragraph(
                     Texts::tr("« -- » termine les options : ce qui suit est pris tel quel (borvctl test -- "
                               "--promo--).")) +
                 u'\n' +
                 paragraph(Texts::tr("borvctl help COMMANDE, ou borvctl COMMANDE --help : l'aide de cette "
                                     "commande seule."))
          << paragraph(
                 Texts::tr("--json : %1 écrivent un document JSON sur la sortie standard (clés en anglais, "
                           "voir borvctl(1)) ; le texte pour les personnes va sur la sortie d'erreur.")
                     .arg(answering.join(QStringLiteral(", "))))
          << paragraph(
                 Texts::tr("Port et type d'EEPROM par défaut : ceux de borvQt.ini dans le dossier courant, "
                           "comme l'éditeur (COM1 à COM4 ouvrent les appareils des lignes COMn= du "
                           "fichier). Une enseigne derrière un serveur série du réseau (ser2net, boîtier "
                           "série-Ethernet) : --port tcp://HÔTE:PORT (TCP brut) ou --port "
                           "rfc2217://HÔTE:PORT (Telnet avec contrôle du port, RFC 2217)."))
          << paragraph(Texts::tr(
                 "Plusieurs --port : la commande va à toutes ces enseignes à la fois, chacune de "
                 "son côté ; une ligne par enseigne (port, code, durée, résultat), et en sortie le "
                 "plus grand des codes, mais 7 (diff) après tout échec : 7 seulement quand les "
                 "autres enseignes ont réussi. read FICHIER écrit alors un fichier par port, le nom "
                 "court du port avant l'extension : liste.json sur /dev/ttyUSB0 et "
                 "tcp://10.0.0.5:2000 donne liste-ttyUSB0.json et liste-10.0.0.5-2000.json.")) +
                 u'\n' +
                 paragraph(Texts::tr(
                     "Ctrl+C arrête une lecture tout de suite (aucun fichier écrit) et une écriture "
                     "après son bloc en cours ; pendant la fin d'écriture (remise à zéro, horloge), "
                     "l'écriture va jusqu'au bout, puis sort avec le code d'interruption."));
    QStringList codes{Texts::tr("Codes de sortie :")};
    for (const ExitCodeRow& row : exitCodeTable())
        codes << wrapped(Texts::tr(row.meaning), QStringLiteral("  %1 ").arg(row.code, 3), 6);
    parts << codes.join(u'\n');
    return parts.join(QStringLiteral("\n\n"));
}

namespace {

// "-p, --port <PORT>", as the parser's help writes an option.
QString optionNames(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString shown = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) shown += QStringLiteral(" <%1>").arg(option.valueName());
    return shown;
}

// The options' names in a column, their texts beside them.
QString optionLines(const QList<QCommandLineOption>& options) {
    constexpr qsizetype kWidest = 26;
    qsizetype width = 0;
    for (const QCommandLineOption& o : options)
        width = std::max(width, std::min(optionNames(o).size(), kWidest));
    const int indent = int(width) + 4;
    QStringList lines;
    for (const QCommandLineOption& o : options) {
        const QString names = QStringLiteral("  ") + optionNames(o);
        const QString first =
            names.size() <= width + 2 ? names.leftJustified(indent) : names + u'\n' + QString(indent, u' ');
        lines << wrapped(o.description(), first, indent);
    }
    return lines.join(u'\n');
}

} // namespace

QString commandHelp(const Command& command) {
    const Command::Definition& row = command.definition();
    QString synopsis = QStringLiteral("borvctl [options] ") + command.name();
    if (row.synopsis) synopsis += u' ' + Texts::tr(row.synopsis);
    QList<QCommandLineOption> own, common;
    for (const OptionRow& option : optionTable()) {
        if (option.option.flags() & QCommandLineOption::HiddenFromHelp) continue;
        if (option.global)
            common << option.option;
        else if (row.options.contains(option.option.names().last()))
            own << option.option;
    }
    QStringList parts{Texts::tr("Utilisation : %1").arg(synopsis) + u'\n' + paragraph(Texts::tr(row.help))};
    if (!own.isEmpty()) parts << Texts::tr("Options de %1 :").arg(command.name()) + u'\n' + optionLines(own);
    parts << Texts::tr("Options de toutes les commandes :") + u'\n' + optionLines(common);
    parts << paragraph(Texts::tr("Les codes de sortie et les fichiers « - » : borvctl --help."));
    return parts.join(QStringLiteral("\n\n")) + u'\n';
}

QString serviceConfigFile(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("service-config")) ? parser.value(QStringLiteral("service-config"))
                                                          : borv::schedule::defaultServiceConfigFile();
}

std::optional<int> printList(const QCommandLineParser& parser) {
    QStringList lines;
    const QStringList positional = parser.positionalArguments();
    const Command* command = positional.isEmpty() ? nullptr : findCommand(positional.first());
    if (parser.isSet(QStringLiteral("list-commands"))) {
        for (const Command* c : commandTable())
            lines << c->name();
    } else if (parser.isSet(QStringLiteral("list-options"))) {
        // The global options without a command, a command's own with it.
        if (command) {
            for (const QString& name : command->definition().options)
                lines << QStringLiteral("--") + name;
        } else {
            for (const OptionRow& row : optionTable())
                if (row.global && !(row.option.flags() & QCommandLineOption::HiddenFromHelp))
                    lines << QStringLiteral("--") + row.option.names().last();
        }
    } else if (parser.isSet(QStringLiteral("list-fonts"))) {
        for (const borv::SignFont& font : borv::kFonts)
            lines << QString::fromLatin1(font.name);
    } else if (parser.isSet(QStringLiteral("list-json-keys"))) {
        // A command's own keys, or those of every answer.
        lines = command ? command->definition().jsonKeys : Command::commonJsonKeys();
    } else if (parser.isSet(QStringLiteral("list-signs")) || parser.isSet(QStringLiteral("list-groups"))) {
        // For the completions, which hide the errors, and for scripts, which see them.
        QStringList errors;
        lines = parser.isSet(QStringLiteral("list-signs"))
                    ? configuredSignNames(serviceConfigFile(parser), &errors)
                    : configuredGroupNames(serviceConfigFile(parser), &errors);
        for (const QString& e : errors)
            printError(Texts::tr("borvctl : %1").arg(e));
        if (!errors.isEmpty()) return ExitFile;
    } else {
        return std::nullopt;
    }
    for (const QString& line : lines)
        writeOutput((line + u'\n').toUtf8());
    return ExitOk;
}
