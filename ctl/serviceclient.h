#pragma once
// A named sign whose port borvd holds is reached through borvd's HTTP API instead: the address and
// the token of the configuration's "http" section, the answers in borvctl's own exit codes and
// error kinds.

#include <chrono>
#include <cstdint>
#include <memory>
#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace borv {
class HttpClient;
}

// One request's outcome: the answer's JSON object, or why there is none as borvctl tells it.
struct ServiceAnswer {
    int status = 0;
    QByteArray body;
    QJsonObject object; // the body, when it is a JSON object
    int code = 0;       // ExitOk, or the exit code of the failure
    const char* kind = nullptr;
    QString error; // the failure in words, naming borvd
    bool ok() const { return code == 0; }
};

class ServiceClient {
public:
    // For the sign of that name in the configuration file.
    ServiceClient(const QString& configFile, const QString& sign);
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // The configuration read and its token file too; else why not, with its code and kind.
    bool usable(ServiceAnswer* why) const;
    // "127.0.0.1:8734", as the messages name borvd.
    QString address() const { return where; }
    const QString& sign() const { return name; }

    // Under /api/v1/signs/NAME/ (an empty `under`: the sign itself); the answer's status checked:
    // a 2xx one is ok.
    ServiceAnswer get(const QString& under = {});
    ServiceAnswer post(const QString& under, const QJsonObject& body = {});
    ServiceAnswer put(const QString& under, const QByteArray& body);
    // Each request's, the connection included (the client's default otherwise).
    void setTimeout(std::chrono::milliseconds timeout);
    // Any path of the API, as "/api/v1/jobs/3".
    ServiceAnswer call(const char* method, const QString& path, const QByteArray& body = {});

private:
    QString name;
    QString where;
    QString tokenFile; // shown when borvd refuses the token
    QString problem;   // the configuration or the token unreadable
    std::unique_ptr<borv::HttpClient> http;
};

// Whether borvd holds the port of the named sign: the port's holder is a process called borvd, or
// the configuration's API answers that the sign is on line.
bool serviceHolds(const QString& configFile, const QString& sign, std::int64_t holderPid,
                  const QString& holderName);
