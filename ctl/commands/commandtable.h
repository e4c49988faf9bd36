#pragma once
// borvctl's tables: the commands, the options and the exit codes. The dispatch, the help, the
// --json keys and the hidden lists the shell completions are checked with all read them.

#include "ctl/commands/command.h"

#include <optional>
#include <QCommandLineOption>
#include <QList>
#include <span>

// The commands, in the help's order.
const QList<Command*>& commandTable();
// nullptr for a name no command has.
Command* findCommand(const QString& name);

struct OptionRow {
    QCommandLineOption option;
    // Goes with every command; the others go only with the commands that name them.
    bool global = false;
    // May be given again (--port); any other option with a value may be given once.
    bool repeatable = false;
};
// The options, in the help's order, their texts translated: built once the translator is in.
QList<OptionRow> optionTable();

struct ExitCodeRow {
    int code;
    const char* meaning; // marked for translation
};
std::span<const ExitCodeRow> exitCodeTable();

// The help above the options: the commands, one line each, and how files, ports and exit codes go.
QString helpDescription();

// One command's usage (borvctl help COMMAND, borvctl COMMAND --help): its synopsis, its help line, its
// own options and those of every command.
QString commandHelp(const Command& command);

// The hidden options that list the tables (and the configured signs and groups), one name a line;
// their exit code, nothing when none was given.
std::optional<int> printList(const QCommandLineParser& parser);

// The service's configuration --sign and --group read: --service-config, else the service's own.
QString serviceConfigFile(const QCommandLineParser& parser);
