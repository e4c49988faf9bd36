#pragma once
// What a borvctl command runs on: the command line, the settings, the output and, for each sign, its
// JSON answer and its result line. Commands share state only through it.

#include "ctl/playlistfile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QCommandLineParser;
class Command;

namespace borv {
class SignSession;
} // namespace borv

// The settings file as the editor reads it, then the command line over it.
struct Settings {
    QStringList ports;
    // With --sign or --group: each port's sign name, and each sign's EEPROM type from the
    // configuration (until a file the command sends settles the type for all of them).
    QStringList signs;
    QList<int> signTypes;
    int type = 0;
    bool typeGiven = false; // by --type, over what a file, the configuration or the settings say
    bool quiet = false;
    PlaylistFormat format = PlaylistFormat::Unknown; // --format, for "-" or over an extension
    QString file;                                    // the settings file read; empty when there was none
    bool portFromFile = false; // no --port: the port is the settings file's, or the default
    // --timeout: a reply's first byte and a network connection, in ms; 0 keeps the protocol's.
    int replyWaitMs = 0;
    int connectWaitMs = 0;
    // --wait: how long a port another program holds is tried again, in ms; 0 fails at once.
    int busyWaitMs = 0;

    // What a sign is called in the results and in per-sign file names: its name, else its port.
    QString label(qsizetype index) const;
    // Named signs of more than one EEPROM type.
    bool mixedTypes() const;
};

// A sign found on a port, with the session that speaks to it on this thread.
struct SignLine {
    SignLine();
    ~SignLine();
    SignLine(const SignLine&) = delete;
    SignLine& operator=(const SignLine&) = delete;

    std::unique_ptr<borv::SignSession> session; // the port and the commands' rules
    QByteArray device;
    int temperatureRaw = 0; // the answer that found it
    // Who holds the port when it would not open as in use (0 and empty when not known).
    std::int64_t holderPid = 0;
    QString holderName;
    // The named sign's port is borvd's: the command goes through borvd's API instead.
    bool heldByService = false;
};

// With several signs, each sign's thread keeps its messages for its result line instead of
// printing them among the others'.
struct SignReport {
    QString port; // the one this thread works on
    QString sign; // its name, when it was named
    QStringList problems;
    QString summary;
};

// What the whole run shares, on the main thread.
struct RunState {
    const QCommandLineParser* parser = nullptr;
    const Command* command = nullptr;
    QStringList arguments; // the command's, after its name
    bool json = false;
    bool quiet = false;
    bool anyStream = false; // one of the arguments is "-" or a pipe
    // Whether stdout got its document, and the errors said before any sign was asked, so that a
    // refused command still answers --json.
    bool jsonPrinted = false;
    QStringList earlyErrors;
    QString earlyKind;
    // The messages with characters the sign does not show, for --json; set by the commands that
    // check their texts.
    std::optional<QJsonArray> warnings;
};

// The stable name of a failure for scripts, whatever the language, from its exit code: "usage",
// "port", "no-answer", "bad-reply", "verify", "file", "differs", "interrupted"; empty for 0.
QString errorKindOf(int code);

class Context {
public:
    explicit Context(RunState& run);

    Settings settings;

    const Command& command() const;
    const QStringList& arguments() const { return run->arguments; }
    QString argument(int index) const { return run->arguments.value(index); }
    bool isSet(const QString& option) const;
    QString value(const QString& option) const;
    // The format a file is read or written in: --format for "-" and pipes, or over the extensions
    // when no argument is a stream.
    PlaylistFormat formatOf(const QString& file) const;
    bool json() const { return run->json; }
    // The service's configuration, where --sign and --group find their names.
    QString serviceConfig() const;
    bool quiet() const { return run->quiet; }

    // A command's human answer: on stdout, or on stderr when stdout has the JSON document; nothing
    // with --quiet.
    void say(const QString& text) const;
    // An error: on stderr, into the JSON answer, or the sign's result line.
    void fail(const QString& text) const;
    // The same with its "error_kind" for --json, where the exit code alone does not tell it (the
    // first kind given stays). Without one, the code gives it: see errorKindOf().
    void fail(const char* kind, const QString& text) const;
    // A refused command line: the error with the pointer to the help; ExitUsage.
    int usage(const QString& text) const;
    // What a command did, for the result line of its sign and the JSON answer.
    void done(const QString& summary) const;
    // One key of the sign's JSON answer; the key must be one the command's row declares.
    void answerWith(const QString& key, const QJsonValue& value) const;
    void setWarnings(const QJsonArray& warnings) const { run->warnings = warnings; }

    void printJson(const QJsonValue& value) const;
    // One sign's object for --json: its port, exit code, seconds, result and what the command found.
    QJsonObject resultObject(const QString& port, int code, double seconds, const QJsonObject& found) const;
    // The answer of a command without a sign (convert, preview): what it found, its code and result.
    void printLocalAnswer(int code, const QJsonObject& found) const;
    // The document of a command refused before any sign was asked, unless one was printed.
    void printRefusal(int code) const;

    // On one sign of several: its messages go to its result line.
    bool ofSeveral() const { return report != nullptr; }
    QString signPort() const;
    QString signName() const;
    // The context of one sign: its own settings, answer and (of several) report.
    Context forSign(QJsonObject* answer, SignReport* report = nullptr) const;

    // Opens the port and makes the session on it: the one place where borvctl does. False with
    // why (the port layer names the device and the reason).
    // With kind, the failure's "error_kind" (port-missing, port-busy, port-denied, port-failed, network).
    bool openSign(const QString& name, SignLine& line, QString* problem, const char** kind = nullptr) const;
    // Opens each port of the settings in turn and asks for the temperature; ExitOk when a sign
    // answered, else every port's problem is told. A named sign whose port borvd holds is not
    // told: ExitPort with the line's heldByService set.
    int findSign(SignLine& sign) const;

private:
    RunState* run;
    bool heldByService(const QString& name, const char* kind, const SignLine& line) const;

    QJsonObject* answer = nullptr;
    SignReport* report = nullptr;
};
