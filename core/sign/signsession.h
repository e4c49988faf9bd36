#pragma once
// The sign's commands as both front ends give them: the search for the sign, the temperature and
// version, the clock, the test message, the restart of the playlist and the transfers, each with its
// tries. The rules run on the calling thread (borvctl's, or the worker's); run() puts a command on
// the session's worker thread, which holds the port while the command runs, and brings its end
// back to the thread that owns the session.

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
#include <thread>

namespace borv {

class ComPort;
class SignLink;

class SignSession : public QObject {
    Q_OBJECT
public:
    explicit SignSession(ComPort& port, QObject* parent = nullptr);
    // Cancels, lets the command in flight end (never mid-frame), then stops the worker; commands
    // still queued are dropped.
    ~SignSession() override;

    // ---- The rules, on the calling thread

    ComPort& port() { return comPort; }
    // Made at the first use: it sends the sign's start-up frame.
    SignLink& link();

    struct Info {
        std::optional<int> temperatureRaw;
        std::optional<float> version;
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

    // ---- The worker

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

private:
    void post(std::function<void()> job);
    void work();
    void runReport();

    ComPort& comPort;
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
