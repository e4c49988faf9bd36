#include "ctl/serviceclient.h"

#include "core/base/filename.h"
#include "core/schedule/serviceload.h"
#include "core/sign/comportqt.h"
#include "ctl/exitcode.h"
#include "ctl/interrupt.h"
#include "ctl/texts.h"
#ifndef _WIN32
#include "link/httpclient.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

namespace {

constexpr qint64 kMaxTokenBytes = 4096;
constexpr std::chrono::milliseconds kProbeTimeout{2000};

// An address borvd listens on for every interface is reached on the loopback.
QString reachable(const QString& host) {
    if (host == QLatin1String("0.0.0.0")) return QStringLiteral("127.0.0.1");
    if (host == QLatin1String("::")) return QStringLiteral("::1");
    return host;
}

// The path of a sign's resource, its name escaped.
QString signPath(const QString& sign, const QString& under) {
    QString path = QStringLiteral("/api/v1/signs/") + QString::fromLatin1(QUrl::toPercentEncoding(sign));
    if (!under.isEmpty()) path += u'/' + under;
    return path;
}

} // namespace

ServiceClient::ServiceClient(const QString& configFile, const QString& sign) : name(sign) {
    const borv::schedule::LoadedService loaded = borv::schedule::loadServiceConfig(configFile);
    if (!loaded.ok()) {
        problem = loaded.errors.join(QStringLiteral(" ; "));
        return;
    }
    const borv::schedule::HttpConfig& config = loaded.config.http;
    const QString host = reachable(config.host);
#ifndef _WIN32
    http = std::make_unique<borv::HttpClient>(host.toStdString(), config.port);
    where = QString::fromStdString(http->where());
#endif
    if (config.tokenFile.isEmpty()) return;
    tokenFile = QDir(QFileInfo(configFile).absolutePath()).absoluteFilePath(config.tokenFile);
    QFile file(tokenFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTokenBytes) {
        problem = Texts::tr("le fichier de jeton de borvd %1 ne se lit pas : %2")
                      .arg(borv::shownFileName(tokenFile), file.errorString());
        return;
    }
#ifndef _WIN32
    http->setHeader("Authorization", "Bearer " + file.readAll().trimmed().toStdString());
#endif
}

ServiceClient::~ServiceClient() = default;

bool ServiceClient::usable(ServiceAnswer* why) const {
    if (problem.isEmpty()) return true;
    why->code = tokenFile.isEmpty() ? ExitFile : ExitPort;
    why->kind = tokenFile.isEmpty() ? "file" : "port-denied";
    why->error = problem;
    return false;
}

ServiceAnswer ServiceClient::get(const QString& under) {
    return call("GET", signPath(name, under));
}

ServiceAnswer ServiceClient::post(const QString& under, const QJsonObject& body) {
    return call("POST", signPath(name, under), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

ServiceAnswer ServiceClient::put(const QString& under, const QByteArray& body) {
    return call("PUT", signPath(name, under), body);
}

void ServiceClient::setTimeout(std::chrono::milliseconds timeout) {
#ifndef _WIN32
    if (http) http->setTimeout(timeout);
#else
    (void)timeout;
#endif
}

ServiceAnswer ServiceClient::call(const char* method, const QString& path, const QByteArray& body) {
    ServiceAnswer a;
    if (!usable(&a)) return a;
#ifdef _WIN32
    // borvd is Linux's only: serviceHolds() never sends here.
    (void)method;
    (void)path;
    (void)body;
    a.code = ExitPort;
    a.kind = "network";
    return a;
#else
    const std::optional<borv::HttpAnswer> answer =
        http->request(method, path.toStdString(), std::string_view(body.constData(), size_t(body.size())));
    using F = borv::HttpClient::Failure;
    if (!answer) {
        switch (http->failure()) {
        case F::Connect:
            a.code = ExitPort;
            a.kind = "network";
            a.error = Texts::tr("borvd ne répond pas sur %1 : %2")
                          .arg(where, borv::netFailureText(http->connectFailure()));
            break;
        case F::TimedOut:
            a.code = ExitNoSign;
            a.kind = "no-answer";
            a.error = Texts::tr("borvd n'a pas répondu à temps sur %1").arg(where);
            break;
        case F::Interrupted:
            a.code = exitInterrupted();
            a.kind = "interrupted";
            a.error = Texts::tr("interrompu en attendant borvd");
            break;
        case F::TooLong:
            a.code = ExitTransfer;
            a.kind = "bad-reply";
            a.error = Texts::tr("la réponse de borvd sur %1 est trop longue").arg(where);
            break;
        case F::Closed:
        case F::Malformed:
        case F::None:
            a.code = ExitTransfer;
            a.kind = "bad-reply";
            a.error = Texts::tr("borvd sur %1 a coupé la connexion ou mal répondu").arg(where);
            break;
        }
        return a;
    }
    a.status = answer->status;
    a.body = QByteArray::fromStdString(answer->body);
    a.object = QJsonDocument::fromJson(a.body).object();
    if (a.status >= 200 && a.status < 300) return a;
    const QJsonObject error = a.object.value(QStringLiteral("error")).toObject();
    const QString said = error.value(QStringLiteral("text")).toString();
    const QString told = said.isEmpty() ? QString::number(a.status) : said;
    switch (a.status) {
    case 401:
        a.code = ExitPort;
        a.kind = "port-denied";
        a.error = tokenFile.isEmpty()
                      ? Texts::tr("borvd sur %1 demande un jeton, que la configuration ne donne pas "
                                  "(http.token_file)")
                            .arg(where)
                      : Texts::tr("borvd sur %1 refuse le jeton de %2 : %3")
                            .arg(where, borv::shownFileName(tokenFile), told);
        break;
    case 409:
        a.code = ExitPort;
        a.kind = "port-busy";
        a.error = Texts::tr("borvd écrit en ce moment l'enseigne « %1 » : %2 ; relancez une fois "
                            "l'écriture finie")
                      .arg(name, told);
        break;
    case 503:
        a.code = ExitNoSign;
        a.kind = "no-answer";
        a.error = Texts::tr("borvd ne joint pas l'enseigne « %1 » : %2").arg(name, told);
        break;
    case 400:
    case 413:
        a.code = ExitFile;
        a.kind = "file";
        a.error = Texts::tr("borvd refuse la liste : %1").arg(told);
        break;
    case 404:
        a.code = ExitPort;
        a.kind = "port";
        a.error = Texts::tr("borvd sur %1 : %2").arg(where, told);
        break;
    default:
        a.code = ExitTransfer;
        a.kind = "bad-reply";
        a.error = Texts::tr("borvd sur %1 : erreur %2 : %3").arg(where).arg(a.status).arg(told);
        break;
    }
    return a;
#endif
}

bool serviceHolds(const QString& configFile, const QString& sign, std::int64_t holderPid,
                  const QString& holderName) {
#ifdef _WIN32
    // No borvd there.
    (void)configFile;
    (void)sign;
    (void)holderPid;
    (void)holderName;
    return false;
#else
    if (holderPid > 0 && holderName == QLatin1String("borvd")) return true;
    // The holder unknown, or another process with the line open beside borvd (a pseudo-terminal's
    // other end): borvd holds it when it has the sign on line. A refused token says no more than
    // that borvd is there, and is told by the command.
    ServiceClient client(configFile, sign);
    if (ServiceAnswer why; !client.usable(&why)) return false;
    // A question on the way to a port that is busy anyway: not the whole time of a request.
    client.setTimeout(kProbeTimeout);
    const ServiceAnswer a = client.get();
    if (a.status == 401) return true;
    return a.ok() && a.object.value(QStringLiteral("online")).toBool();
#endif
}
