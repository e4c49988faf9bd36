#pragma once
// One borvctl command: its row of the command table (name, arguments, options, help line, JSON
// keys) and what it runs on a context. A new command is a class of its own in this folder and its
// line in commandtable.cpp.

#include "ctl/context.h"
#include "ctl/serviceclient.h"

#include <optional>
#include <QString>
#include <QStringList>

class Command {
public:
    struct Definition {
        const char* name;
        int arguments = 0;
        // The arguments as the help shows them ("FICHIER"), marked for translation; nullptr when none.
        const char* synopsis = nullptr;
        // The help's line, marked for translation.
        const char* help = nullptr;
        QStringList options{};  // the command's own options, by their long name
        QStringList jsonKeys{}; // what its --json answer holds besides the keys every answer has
        // Its argument is a text, which may start with "-"; no argument is a file.
        bool textArgument = false;
    };

    explicit Command(Definition definition) : row(std::move(definition)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const Definition& definition() const { return row; }
    // The keys the runner gives every answer, whichever the command.
    static const QStringList& commonJsonKeys();
    QString name() const { return QString::fromLatin1(row.name); }
    // Whether the file it writes goes to standard output, which --json then cannot have.
    virtual bool writesStandardOutput(const QStringList& /*arguments*/) const { return false; }
    // Runs with the command line checked against its row; the exit code. A command runs once a
    // process, so what it finds while checking stays in its members until its signs are asked.
    virtual int run(Context& context) = 0;

private:
    Definition row;
};

// A command on the sign of each --port: checked first without a port, then run on every sign at
// once (one thread each, one result line each) or on the one that answers.
class SignCommand : public Command {
public:
    using Command::Command;
    int run(Context& context) final;

protected:
    // What is refused or done without a port; a code ends the command there.
    virtual std::optional<int> prepare(Context& context);
    // Before any sign is asked, for the sign called `sign` (its name, else its port; index in the
    // ports, -1 for the only one): a file the result goes to is checked now. A code ends the command.
    virtual std::optional<int> prepareSign(Context& context, int index, const QString& sign);
    // The command on the sign found; its messages through the context of that sign.
    virtual int onSign(const Context& context, SignLine& sign, int index) = 0;
    // The same on a named sign whose port borvd holds, through borvd's API. A command without
    // such a counterpart fails, saying what to do.
    virtual int onService(const Context& context, ServiceClient& service, int index);

private:
    int onOneSign(Context& context);
    int onEverySign(Context& context);
    int runCommand(const Context& context, int index);
    int throughService(const Context& context, int index);
};
