#include "core/sign/signsession.h"

#include "link/comport.h"
#include "link/seams_core.h"
#include "link/signlink.h"

#include <QThread>

namespace borv {

SignSession::SignSession(ComPort& port, QObject* parent) : QObject(parent), comPort(port) {}

SignSession::~SignSession() {
    if (!worker) return;
    ending.store(true);
    cancel();
    worker->quit();
    worker->wait();
    delete workerContext;
    delete worker;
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
    if (!worker) {
        worker = new QThread();
        worker->setObjectName(QStringLiteral("sign"));
        workerContext = new QObject();
        workerContext->moveToThread(worker);
        worker->start();
    }
    QMetaObject::invokeMethod(
        workerContext,
        [this, job = std::move(job)] {
            if (!ending.load()) job();
        },
        Qt::QueuedConnection);
}

void SignSession::run(std::function<void(SignSession&)> work, std::function<void()> done) {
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
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

} // namespace borv
