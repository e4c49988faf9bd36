#pragma once
// The sign's commands as both front ends give them: the port's opening, the search for the sign, the
// temperature and version, the clock, the test message, the restart of the playlist and the
// transfers, each with its tries. The session owns the port.
//
// Two ways to use it. borvctl calls the rules on its own thread (openPort, then search, readInfo,
// ...), synchronously, without the worker. The window calls the commands (startOpen, startSearch,
// run) from the session's own thread: each is queued on the session's worker thread, which holds
// the port while it runs, and its end, the line's events and the searches come back to the owner
// as queued calls and signals. No code of the owner ever runs on the worker.

#include "core/sign/signtransfer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <thread>

namespace borv {

class ComPort;
class SignLink;

class SignSession : public QObject {
    Q_OBJECT
public:
    explicit SignSession(QObject* parent = nullptr);
    // Cancels, makes the command in flight give up at its next wait (a read, a pause, a network
    // connection being made), stops the worker and closes the port; commands still queued are
    // dropped. Within a fraction of a second whatever runs.
    ~SignSession() override;

    // ---- The rules, on the calling thread (or the worker's)

    struct Opening {
        bool opened = false;
        QString reason; // why not, in the user's words (openErrorText); may be empty
    };
    // Opens the named port ("COMn", a device path, tcp://, rfc2217://) with the sign's line
    // settings, closing the one held before.
    Opening openPort(const QByteArray& name);
    void closePort();
    // Not while a command runs on the worker.
    ComPort& port();
    // Made at the first use: it sends the sign's start-up frame. Kept across a change of port.
    SignLink& link();

    struct Info {
        std::optional<int> temperatureRaw;
        std::optional<float> version;
        QString versionText; // the four characters as the sign sent them ("2.5a")
        bool answered() const { return temperatureRaw && version; }
    };
    struct Search {
        bool found = false;
        Info info;             // read when found
        bool clockSet = false; // the clock set again once found
    };

    // The clock command is the probe (a sign that answers it is present, and its clock is set on the
    // way); a sign found has its temperature and version read and its clock set.
    Search search();
    // The probe that reads the temperature instead, leaving the clock alone.
    std::optional<int> searchByTemperature();
    Info readInfo();
    std::optional<int> readTemperature();
    bool setClock(int tries = 1);
    bool restartScript();

    struct TestMessage {
        QByteArray codes; // sign codes; empty becomes the error text
        char mode = 'D';
        quint8 speed = 3, duration = 15, font = 0;
    };
    // The text the sign plays when the message has none.
    static QByteArray testCodes(const QByteArray& codes);
    // The speed goes as p1 and p3; the number of passes is not sent.
    bool playTest(const TestMessage& message);

    // A transfer of this EEPROM type that stops between blocks once cancel() was called.
    SignTransfer transfer(int eepromType);

    // The sign's raw temperature reading in degrees Celsius.
    static double celsius(int raw);

    // ---- The worker, from the session's own thread

    // Closes the port held and opens the named one; portOpened when done. A command like the others,
    // the session busy meanwhile, unless quietly (the start-up's opening, before any command).
    void startOpen(const QByteArray& name, bool quietly = false);
    // The search; searched(found) when done.
    void startSearch();

    // `work` runs on the worker thread, after the commands run before it; `done` then runs on the
    // session's own thread. The session is busy from run() until the last `done` has returned.
    void run(std::function<void(SignSession&)> work, std::function<void()> done = {});
    // Work that is not a user's command (the start-up frame): queued the same way, never busy.
    void runQuietly(std::function<void(SignSession&)> work);
    bool busy() const { return pending > 0; }
    // The running transfer stops after its block in flight.
    void cancel() { cancelFlag.store(true); }
    bool cancelRequested() const { return cancelFlag.load(); }
    // From the worker: `fn` runs on the session's own thread, in the order posted.
    void report(std::function<void()> fn);

signals:
    void busyChanged(bool busy);
    // The ends of startOpen and startSearch; a slot of either may queue the next command, the
    // session staying busy throughout.
    void portOpened(const borv::SignSession::Opening& opening);
    void searched(const borv::SignSession::Search& found);
    // The line hung up during a command (an adapter unplugged, a server gone).
    void lineHungUp();
    // A command found the line back and opened it again; the sign was looked for then.
    void lineReopened(const borv::SignSession::Search& found);

private:
    void post(std::function<void()> job);
    void work();
    void runReport();
    bool onWorker() const;
    // The rules run on the worker, or on the owner's thread while no command is queued.
    void checkRuleThread() const;
    void checkOwnerThread() const;
    void watchLine(int event);

    std::unique_ptr<ComPort> comPort;
    bool searchingAfterReopen = false; // worker only
    std::unique_ptr<SignLink> signLink;
    std::atomic<bool> cancelFlag{false};
    int pending = 0; // commands not ended, counted on the session's thread

    // The worker and its queue, handed over under the standard library's own locks (which a
    // thread checker sees) rather than through the toolkit's event queue.
    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<std::function<void()>> jobs;
    bool ending = false; // the session goes: queued commands are dropped
    std::thread worker;
    std::mutex reportMutex;
    std::deque<std::function<void()>> reports;
};

} // namespace borv
