/*
 * Gives a sign's commands over one port, and a worker thread to run them on. Work goes through one
 * queue: run() posts a job, work() takes it off and runs it, and the job hands its ending to
 * report(), which queues it for runReport() in the event loop of the session's own thread. The
 * command methods run on whichever thread calls them and share one link, made at its first use.
 * busyChanged is sent when the count of pending commands leaves zero and when it comes back to it.
 */
#include "core/sign/signsession.h"

#include "link/comport.h"
#include "link/seams_core.h"
#include "link/signlink.h"

namespace borv {

SignSession::SignSession(ComPort& port, QObject* parent) : QObject(parent), comPort(port) {}

SignSession::~SignSession() {
    cancel();
    {
        std::lock_guard lock(queueMutex);
        // Set under the mutex that the wait in work() uses. Set outside it, the change could fall
        // between the worker's check and its sleep, and the join below would then wait forever.
        ending = true;
        jobs.clear();
    }
    queueChanged.notify_all();
    // Not joinable when nothing was posted, since post() is what starts the thread.
    if (worker.joinable()) worker.join();
}

SignLink& SignSession::link() {
    if (!signLink) signLink = std::make_unique<SignLink>(&comPort);
    return *signLink;
}

SignSession::Search SignSession::search() {
    Search result;
    result.found = link().setClock(protocol::kSearchTries);
    if (!result.found) return result;
    result.info = readInfo();
    result.clockSet = setClock();
    return result;
}

std::optional<int> SignSession::searchByTemperature() {
    for (int i = 0; i < protocol::kSearchTries; ++i) {
        if (std::optional<int> raw = readTemperature()) return raw;
        borv::pause(protocol::kRetryPauseMs);
    }
    return std::nullopt;
}

SignSession::Info SignSession::readInfo() {
    Info info;
    info.temperatureRaw = readTemperature();
    float version = 0;
    if (link().readVersion(version)) info.version = version;
    return info;
}

std::optional<int> SignSession::readTemperature() {
    int raw = 0;
    if (link().readTemperature(raw)) return raw;
    return std::nullopt;
}

bool SignSession::setClock(int tries) {
    // One try is the plain command: no pause after a refusal.
    return tries == 1 ? link().setClock() : link().setClock(tries);
}

bool SignSession::restartScript() {
    return link().restartScript(protocol::kTries);
}

QByteArray SignSession::testCodes(const QByteArray& codes) {
    return codes.isEmpty() ? QByteArrayLiteral("Erreur Texte Vide") : codes;
}

bool SignSession::playTest(const TestMessage& m) {
    const QByteArray codes = testCodes(m.codes);
    return link().playMessage(codes.constData(), m.mode, m.speed, m.duration, m.speed, m.font,
                              protocol::kTestTries);
}

SignTransfer SignSession::transfer(int eepromType) {
    SignTransfer t(link(), eepromType);
    t.setCancelFlag(&cancelFlag);
    return t;
}

void SignSession::post(std::function<void()> job) {
    std::lock_guard lock(queueMutex);
    // Started with the first job and under the lock, so that two callers cannot both start one.
    if (!worker.joinable()) worker = std::thread([this] { work(); });
    jobs.push_back(std::move(job));
    queueChanged.notify_one();
}

void SignSession::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(queueMutex);
            queueChanged.wait(lock, [this] { return ending || !jobs.empty(); });
            if (ending) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs with the lock released, so that post() can add jobs meanwhile.
        job();
    }
}

void SignSession::run(std::function<void(SignSession&)> work, std::function<void()> done) {
    // The count has no lock: it changes here and in the reported ending, both on the session's
    // thread, so run() must be called from there.
    if (pending++ == 0) {
        // A cancel belongs to the commands it was asked during.
        cancelFlag.store(false);
        emit busyChanged(true);
    }
    post([this, work = std::move(work), done = std::move(done)]() mutable {
        work(*this);
        report([this, done = std::move(done)] {
            // Ended only once `done` has run: a command it starts keeps the session busy throughout.
            if (done) done();
            if (--pending == 0) emit busyChanged(false);
        });
    });
}

void SignSession::runQuietly(std::function<void(SignSession&)> work) {
    post([this, work = std::move(work)] { work(*this); });
}

void SignSession::report(std::function<void()> fn) {
    {
        std::lock_guard lock(reportMutex);
        reports.push_back(std::move(fn));
    }
    // One call per report, so that they run one by one in the order posted.
    QMetaObject::invokeMethod(this, &SignSession::runReport, Qt::QueuedConnection);
}

void SignSession::runReport() {
    std::function<void()> fn;
    {
        std::lock_guard lock(reportMutex);
        if (reports.empty()) return;
        fn = std::move(reports.front());
        reports.pop_front();
    }
    // Called after the lock is released, so that the worker can add a report while this one runs.
    fn();
}

} // namespace borv
