#include "core/sign/signsession.h"

#include "core/sign/comportqt.h"
#include "link/comport.h"
#include "link/seams_core.h"
#include "link/signlink.h"

#include <algorithm>
#include <QThread>

namespace borv {

namespace {
// The session whose worker this thread is.
thread_local const SignSession* workerOf = nullptr;
} // namespace

SignSession::SignSession(QObject* parent) : QObject(parent), comPort(std::make_unique<ComPort>()) {
    comPort->setLineWatcher([this](ComPort::LineEvent event) { watchLine(int(event)); });
}

SignSession::~SignSession() {
    // The queue first: the command in flight, cut short, must find nothing more to run.
    {
        std::lock_guard lock(queueMutex);
        ending = true;
        jobs.clear();
    }
    cancel();
    comPort->abort();
    queueChanged.notify_all();
    if (worker.joinable()) worker.join();
    signLink.reset();
    comPort->closePort();
}

bool SignSession::onWorker() const {
    return workerOf == this;
}

void SignSession::checkOwnerThread() const {
    Q_ASSERT_X(QThread::currentThread() == thread(), "SignSession",
               "called from another thread than its owner's");
}

void SignSession::checkRuleThread() const {
    Q_ASSERT_X(onWorker() || (QThread::currentThread() == thread() && pending == 0), "SignSession",
               "a rule called beside the worker's commands");
}

void SignSession::watchLine(int event) {
    // borvctl's rules reopen the line as they need; only the window hears of it.
    if (!onWorker()) return;
    if (ComPort::LineEvent(event) == ComPort::LineEvent::HungUp) {
        report([this] { emit lineHungUp(); });
        return;
    }
    // The port reopened by a command: the sign is looked for again before that command goes on
    // (once: a line that drops again during the search does not start another).
    if (searchingAfterReopen) return;
    searchingAfterReopen = true;
    const Search found = search();
    searchingAfterReopen = false;
    report([this, found] { emit lineReopened(found); });
}

SignSession::Opening SignSession::openPort(const QByteArray& name) {
    checkRuleThread();
    Opening opening;
    opening.opened = comPort->openForSign(name.constData()) == 1;
    if (!opening.opened) opening.reason = openErrorText(*comPort);
    return opening;
}

void SignSession::closePort() {
    checkRuleThread();
    comPort->closePort();
}

ComPort& SignSession::port() {
    return *comPort;
}

SignLink& SignSession::link() {
    checkRuleThread();
    if (!signLink) signLink = std::make_unique<SignLink>(comPort.get());
    return *signLink;
}

double SignSession::celsius(int raw) {
    return signreply::temperatureCelsius(raw);
}

void SignSession::startOpen(const QByteArray& name, bool quietly) {
    if (quietly) {
        runQuietly([name](SignSession& s) {
            const Opening opening = s.openPort(name);
            s.report([&s, opening] { emit s.portOpened(opening); });
        });
        return;
    }
    auto opening = std::make_shared<Opening>();
    run([opening, name](SignSession& s) { *opening = s.openPort(name); },
        [this, opening] { emit portOpened(*opening); });
}

void SignSession::startSearch() {
    auto found = std::make_shared<Search>();
    run([found](SignSession& s) { *found = s.search(); }, [this, found] { emit searched(*found); });
}

namespace {

// A reply wait longer than the protocol's (a slow line) is spread over the search's tries, so that
// a port where nothing answers is given up within that wait; the commands after it get it whole.
class SearchWait {
public:
    explicit SearchWait(ComPort& p) : port(p) {
        const int whole = port.openedReplyWaitMs();
        if (whole > protocol::kReplyDeadlineMs)
            port.setReplyWait(std::max(protocol::kReplyDeadlineMs, whole / protocol::kSearchTries));
    }
    ~SearchWait() { port.setReplyWait(0); }
    SearchWait(const SearchWait&) = delete;
    SearchWait& operator=(const SearchWait&) = delete;

private:
    ComPort& port;
};

} // namespace

SignSession::Search SignSession::search() {
    Search result;
    {
        SearchWait wait(port());
        result.found = link().setClock(protocol::kSearchTries);
    }
    if (!result.found) return result;
    result.info = readInfo();
    result.clockSet = setClock();
    return result;
}

std::optional<int> SignSession::searchByTemperature() {
    SearchWait wait(port());
    for (int i = 0; i < protocol::kSearchTries; ++i) {
        if (std::optional<int> raw = readTemperature()) return raw;
        link().pause(protocol::kRetryPauseMs);
    }
    return std::nullopt;
}

SignSession::Info SignSession::readInfo() {
    Info info;
    info.temperatureRaw = readTemperature();
    float version = 0;
    std::string text;
    if (link().readVersion(version, &text)) {
        info.version = version;
        info.versionText = QString::fromLatin1(text);
    }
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
    checkOwnerThread();
    std::lock_guard lock(queueMutex);
    if (!worker.joinable())
        worker = std::thread([this] {
            workerOf = this;
            work();
        });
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
    checkOwnerThread();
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
