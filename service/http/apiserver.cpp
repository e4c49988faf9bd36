#include "service/http/apiserver.h"

#include "core/display/animationpicture.h"
#include "core/fonts/fonts.h"
#include "core/playlist/eepromimage.h"
#include "core/playlist/filelayer.h"
#include "core/playlist/textplaylist.h"
#include "core/schedule/serviceload.h"
#include "service/http/jsonsplice.h"
#include "service/service.h"
#include "service/signstate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrlQuery>

namespace borv::service {

struct ApiServer::Reply {
    int status = 200;
    QByteArray body;
    QByteArray type = "application/json";
    bool stream = false; // the socket became an event stream
};

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(ApiServer)
};

constexpr qint64 kMaxStreamBacklog = 1024 * 1024; // an events reader this far behind is dropped
constexpr int kMaxPicturesMade = 8;               // different pictures in the making at once

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Without a token the API trusts the machine: a request must then come from no browser, or from
// the page itself. A browser sends Origin with a page's POST and PUT (another site's page may
// send them, blind to the answer), and a Host of the name it resolved: a name other than the
// loopback's (its address changed under the browser) is refused.
bool sameOrigin(const QHttpServerRequest& request) {
    const QUrl host(QStringLiteral("http://") + QString::fromLatin1(request.value("Host")));
    const QString name = host.host();
    if (!request.value("Host").isEmpty() && name != QLatin1String("localhost") &&
        !schedule::isLoopbackAddress(name))
        return false;
    const QByteArray origin = request.value("Origin");
    const auto method = request.method();
    if (origin.isEmpty() ||
        (method != QHttpServerRequest::Method::Post && method != QHttpServerRequest::Method::Put))
        return true;
    const QUrl from(QString::fromLatin1(origin));
    return from.host() == name && from.port(80) == host.port(80);
}

bool wantsClose(const QHttpServerRequest& request) {
    return request.value("Connection").compare("close", Qt::CaseInsensitive) == 0;
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

ApiServer::Reply error(int status, const QString& kind, const QString& text, const QJsonObject& more = {}) {
    QJsonObject e{{"kind", kind}, {"text", text}};
    for (auto it = more.begin(); it != more.end(); ++it)
        e.insert(it.key(), it.value());
    return {status, json(QJsonObject{{"error", e}})};
}

ApiServer::Reply ok(const QJsonObject& object, int status = 200) {
    return {status, json(object)};
}

QJsonValue time(const QDateTime& at) {
    return at.isValid() ? QJsonValue(at.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

QJsonValue text(const QString& s) {
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

// With the write's progress while the sign writes this job's playlist (null before it begins, as
// it waits for a notification's end or another write, and after).
QJsonObject jobJson(const Job& job, const Service& service) {
    static const char* states[] = {"running", "done", "failed"};
    QJsonValue progress;
    if (job.state == Job::State::Running)
        if (const std::optional<SignState> s = service.sign(job.sign);
            s && s->writing && s->writingJob == job.id)
            progress = QJsonObject{{"pass", s->writePass}, {"percent", s->writePercent}};
    return QJsonObject{{"id", job.id},
                       {"sign", job.sign},
                       {"kind", job.kind},
                       {"state", states[int(job.state)]},
                       {"error", text(job.error)},
                       {"progress", progress},
                       {"created", time(job.created)},
                       {"ended", time(job.ended)}};
}

// One sign's refusal in a group command's answer: the sign and the error its own request would get.
QJsonObject refusedEntry(const QString& sign, const ApiServer::Reply& reply) {
    return QJsonObject{{"sign", sign},
                       {"error", QJsonDocument::fromJson(reply.body).object().value("error")}};
}

// The refusal of a command as its HTTP error.
ApiServer::Reply refusal(const Service::Accepted& accepted) {
    switch (accepted.refusal) {
    case Service::Refusal::UnknownSign:
        return error(404, "unknown-sign", accepted.error);
    case Service::Refusal::UnknownPlaylist:
        return error(404, "unknown-playlist", accepted.error);
    case Service::Refusal::Invalid:
        return error(400, "invalid", accepted.error);
    case Service::Refusal::Offline:
        return error(503, "offline", accepted.error);
    case Service::Refusal::Busy:
        return error(409, "busy", accepted.error);
    case Service::Refusal::None:
        break;
    }
    return error(500, "internal", accepted.error);
}

QJsonArray warningsOf(const Playlist& playlist) {
    QJsonArray warnings;
    for (const UnshownMessage& m : unshownMessages(playlist))
        warnings << QJsonObject{{"message", m.number},
                                {"characters", QJsonArray::fromStringList(m.characters)},
                                {"font", fontName(m.font)}};
    return warnings;
}

QList<PreviewMessage> previewOf(const Playlist& playlist) {
    EepromImage image{};
    buildImage(playlist, image);
    return imageMessages(image);
}

// The body as a JSON object, or the 400 that says why not.
std::optional<QJsonObject> objectBody(const QByteArray& body, ApiServer::Reply& refused) {
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        refused = error(400, "invalid",
                        parse.error != QJsonParseError::NoError
                            ? Texts::tr("%1 : %2").arg(jsonSyntaxPosition(body, parse.offset),
                                                       jsonParseErrorText(parse.error))
                            : Texts::tr("le document n'est pas un objet { … }"));
        return {};
    }
    return document.object();
}

// A playlist document, of the type `?eeprom=` names when it names one (the document's own else);
// nullopt and the 400 when refused.
std::optional<Playlist> documentOf(const QByteArray& body, const QUrlQuery& query,
                                   ApiServer::Reply& refused) {
    QByteArray bytes = body;
    if (query.hasQueryItem("eeprom")) {
        const QString name = query.queryItemValue("eeprom");
        if (eepromTypeFromName(name) < 0) {
            refused = error(400, "invalid", Texts::tr("eeprom : 24C64, 24C128 ou 24C256 attendu"),
                            {{"field", "eeprom"}});
            return {};
        }
        // Only a document that reads as an object takes it: a broken one is refused by its own bytes.
        const QJsonDocument document = QJsonDocument::fromJson(body);
        if (document.isObject()) {
            QJsonObject object = document.object();
            object.insert("eeprom", name);
            bytes = QJsonDocument(object).toJson();
        }
    }
    PlaylistResult doc = playlistFromJson(bytes);
    if (!doc.ok()) {
        refused = error(400, "invalid", doc.error);
        return {};
    }
    return std::move(doc.playlist);
}

// A notification's fields, with the test message's defaults; nullopt and the 400 when refused.
std::optional<Service::Notification> notificationOf(const QJsonObject& body, ApiServer::Reply& refused) {
    Service::Notification n;
    const auto bad = [&](const QString& field, const QString& why) {
        refused = error(400, "invalid", Texts::tr("%1 : %2").arg(field, why), QJsonObject{{"field", field}});
        return std::nullopt;
    };
    for (auto it = body.begin(); it != body.end(); ++it)
        if (!QStringList{"text", "seconds", "mode", "speed", "font"}.contains(it.key()))
            return bad(it.key(), Texts::tr("champ inconnu"));
    if (!body.value("text").isString() || body.value("text").toString().trimmed().isEmpty())
        return bad("text", Texts::tr("texte non vide attendu"));
    n.text = body.value("text").toString();
    const auto integer = [&](const char* key, int low, int high, int& into) {
        if (!body.contains(key)) return true;
        const double v = body.value(key).toDouble(-1e9);
        if (!body.value(key).isDouble() || v != int(v) || v < low || v > high) return false;
        into = int(v);
        return true;
    };
    if (!integer("seconds", 1, 86400, n.seconds))
        return bad("seconds", Texts::tr("entier de 1 à 86400 attendu"));
    // The same range as a message's speed, the window's and MQTT's.
    if (!integer("speed", 0, 255, n.speed)) return bad("speed", Texts::tr("entier de 0 à 255 attendu"));
    if (body.contains("mode")) {
        const QString mode = body.value("mode").toString();
        if (mode.size() != 1 || mode[0].unicode() > 127 || !mode[0].isLetter())
            return bad("mode", Texts::tr("une lettre de mode attendue"));
        n.mode = char(mode[0].unicode());
    }
    if (body.contains("font")) {
        const QJsonValue f = body.value("font");
        const int code = f.isString() ? fontFromName(f.toString()) : f.isDouble() ? f.toInt(-1) : -1;
        if (code < 0 || code > 3) return bad("font", Texts::tr("police attendue : %1").arg(fontNameList()));
        n.font = code;
    }
    return n;
}

QByteArray contentType(const QString& file) {
    if (file.endsWith(".html")) return "text/html; charset=utf-8";
    if (file.endsWith(".js")) return "text/javascript; charset=utf-8";
    if (file.endsWith(".css")) return "text/css; charset=utf-8";
    if (file.endsWith(".json")) return "application/json";
    if (file.endsWith(".svg")) return "image/svg+xml";
    if (file.endsWith(".png")) return "image/png";
    return "application/octet-stream";
}

std::optional<QByteArray> resource(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

} // namespace

ApiServer::ApiServer(Service& service, QString configFile, HttpLimits limits, QObject* parent)
    : QAbstractHttpServer(parent), service(service), configFile(std::move(configFile)),
      listener(new HttpListener(limits, this)) {
    clock.start();
    connect(&service, &Service::signChanged, this, [this](const QString& name) {
        signCache.remove(name);
        if (streams.isEmpty()) return;
        if (const QByteArray bytes = signBytes(name); !bytes.isEmpty()) broadcast("sign", bytes);
    });
    connect(&service, &Service::jobChanged, this, [this](int id) {
        if (streams.isEmpty()) return;
        if (const std::optional<Job> j = this->service.job(id))
            broadcast("job", json(jobJson(*j, this->service)));
    });
    connect(&service, &Service::statusChanged, this, [this] {
        if (!streams.isEmpty())
            broadcast("status", json(QJsonObject{{"status", this->service.statusLine()}}));
    });
    // A comment now and then: a proxy keeps the stream open, a reader gone is found.
    heartbeat.setInterval(15'000);
    connect(&heartbeat, &QTimer::timeout, this, [this] { broadcast({}, {}); });
}

ApiServer::~ApiServer() {
    // A picture in the making is waited for: its end is posted to this object.
    pool.waitForDone();
}

quint16 ApiServer::port() const {
    return listener->isListening() ? listener->serverPort() : 0;
}

QString ApiServer::readToken(const QString& fileName, QByteArray& into) {
    QFile file(fileName);
    if (!file.exists()) return Texts::tr("fichier de jeton %1 introuvable").arg(fileName);
    if (file.permissions() & QFile::ReadOther)
        return Texts::tr("le fichier de jeton %1 est lisible par tous (chmod 600)").arg(fileName);
    if (file.size() > 4096 || !file.open(QIODevice::ReadOnly))
        return Texts::tr("fichier de jeton %1 illisible").arg(fileName);
    const QByteArray value = file.readAll().trimmed();
    if (value.size() < 16) return Texts::tr("le jeton de %1 a moins de 16 caractères").arg(fileName);
    into = value;
    return {};
}

QString ApiServer::configure(const schedule::HttpConfig& config) {
    QByteArray newToken;
    if (!config.tokenFile.isEmpty()) {
        const QString file = QDir(QFileInfo(configFile).absolutePath()).absoluteFilePath(config.tokenFile);
        if (const QString why = readToken(file, newToken); !why.isEmpty()) return why;
    } else if (!schedule::isLoopbackAddress(config.host)) {
        return Texts::tr("une adresse autre que la boucle locale demande un fichier de jeton");
    }
    if (!listening || config.host != current.host || config.port != current.port) {
        if (listening) listener->close();
        if (!listener->listen(QHostAddress(config.host), config.port)) {
            const QString why = Texts::tr("écoute sur %1:%2 impossible : %3")
                                    .arg(config.host)
                                    .arg(config.port)
                                    .arg(listener->errorString());
            if (listening) listener->listen(QHostAddress(current.host), current.port);
            return why;
        }
        if (!listening) bind(listener);
        listening = true;
    }
    current = config;
    token = newToken;
    return {};
}

QByteArray ApiServer::signBytes(const QString& name) {
    const qint64 now = clock.elapsed();
    auto it = signCache.find(name);
    if (it != signCache.end() && now - it->at < 1000) return it->json;
    const std::optional<SignState> s = service.sign(name);
    if (!s) return {};
    QByteArray bytes = json(signStateJson(*s, service.config()));
    signCache.insert(name, {bytes, now});
    return bytes;
}

ApiServer::Reply ApiServer::picture(const Playlist& playlist, bool png, const QHttpServerRequest& request,
                                    QTcpSocket* socket) {
    const QUrlQuery query = request.query();
    bool scaleOk = true;
    const int scale =
        query.hasQueryItem("scale") ? query.queryItemValue("scale").toInt(&scaleOk) : kSimulatorScale;
    if (!scaleOk || scale < 1 || scale > 16)
        return error(400, "invalid", Texts::tr("scale : entier de 1 à 16 attendu"), {{"field", "scale"}});
    bool tickOk = true;
    const qint64 tick = query.hasQueryItem("tick") ? query.queryItemValue("tick").toLongLong(&tickOk) : 1;
    if (png && (!tickOk || tick < 1 || tick > 100'000'000))
        return error(400, "invalid", Texts::tr("tick : entier d'au moins 1 attendu"), {{"field", "tick"}});

    // The same playlist gives the same animation (but for the clock modes' time): kept. A frame is
    // not kept, but its readers while it is made share it (made at the first one's time).
    const QDateTime now = QDateTime::currentDateTime();
    QByteArray key = QCryptographicHash::hash(imageFileBytes(playlist), QCryptographicHash::Sha256);
    key += char(scale);
    if (png) key += "png" + QByteArray::number(tick);
    if (!png && gifCache.contains(key)) return {200, gifCache.value(key), "image/gif"};
    const bool waiting = pictureWaiters.contains(key);
    // Each picture holds a worker for a while (a long scroll, ticks far ahead): past so many in the
    // making, a new one waits for the client's next try rather than for the others.
    if (!waiting && pictureWaiters.size() >= kMaxPicturesMade)
        return error(503, "overloaded", Texts::tr("trop d'images en préparation, réessayez"));
    pictureWaiters[key] << Waiter{socket, wantsClose(request),
                                  request.method() == QHttpServerRequest::Method::Head};
    listener->setAnswering(socket, true);
    if (waiting) return {200, {}, {}, true};
    pool.start([this, key, messages = previewOf(playlist), scale, png, tick, now] {
        BytesResult bytes;
        if (png) {
            bytes = framePng(frameAfterTicks(messages, now, tick), scale);
        } else {
            AnimationPictureOptions options;
            options.scale = scale;
            options.maxBytes = 32 * 1024 * 1024;
            bytes = animationGif(messages, options);
        }
        QMetaObject::invokeMethod(this, [this, key, bytes, png] {
            const Reply reply = bytes.ok() ? Reply{200, bytes.bytes, png ? "image/png" : "image/gif"}
                                           : error(500, "internal", bytes.error);
            if (bytes.ok() && !png) {
                if (gifCache.size() >= 16) gifCache.clear();
                gifCache.insert(key, bytes.bytes);
            }
            for (const Waiter& w : pictureWaiters.take(key))
                if (w.socket) {
                    listener->setAnswering(w.socket, false);
                    write(w.socket, w.close, w.headOnly, reply);
                }
        });
    });
    return {200, {}, {}, true};
}

bool ApiServer::authorized(const QHttpServerRequest& request) const {
    if (token.isEmpty()) return true;
    QByteArray given = request.value("Authorization");
    if (given.startsWith("Bearer "))
        given = given.mid(7).trimmed();
    else if (request.url().path() == QLatin1String("/api/v1/events"))
        given = request.query().queryItemValue("token", QUrl::FullyDecoded).toUtf8();
    else
        given.clear();
    // In constant time: every byte of the token is looked at whatever the answer.
    unsigned diff = unsigned(given.size() ^ token.size());
    for (qsizetype i = 0; i < token.size(); ++i)
        diff |= unsigned(quint8(token[i]) ^ quint8(i < given.size() ? given[i] : 0));
    return diff == 0;
}

void ApiServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    send(socket, request, error(404, "not-found", Texts::tr("pas de telle ressource")));
}

bool ApiServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const Reply reply = route(request, socket);
    if (!reply.stream) send(socket, request, reply);
    return true;
}

void ApiServer::send(QTcpSocket* socket, const QHttpServerRequest& request, const Reply& reply) {
    write(socket, wantsClose(request), request.method() == QHttpServerRequest::Method::Head, reply);
}

void ApiServer::write(QTcpSocket* socket, bool close, bool headOnly, const Reply& reply) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    if (!reply.body.isEmpty() || reply.status != 204) head += "Content-Type: " + reply.type + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    if (reply.status == 401) head += "WWW-Authenticate: Bearer\r\n";
    if (close) head += "Connection: close\r\n";
    // One write: the head and the body in one segment, not a second one held for an ACK.
    head += "\r\n";
    if (!headOnly) head += reply.body;
    socket->write(head);
    socket->flush(); // now, not at the loop's next pass
    if (close) socket->disconnectFromHost();
}

void ApiServer::broadcast(QByteArrayView event, const QByteArray& data) {
    const QByteArray frame =
        event.isEmpty() ? QByteArray(":\n\n") : "event: " + event.toByteArray() + "\ndata: " + data + "\n\n";
    for (qsizetype i = streams.size() - 1; i >= 0; --i) {
        QTcpSocket* socket = streams[i];
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            streams.removeAt(i);
            continue;
        }
        if (socket->bytesToWrite() > kMaxStreamBacklog) {
            socket->abort();
            streams.removeAt(i);
            continue;
        }
        socket->write(frame);
    }
    if (streams.isEmpty()) heartbeat.stop();
}

ApiServer::Reply ApiServer::route(const QHttpServerRequest& request, QTcpSocket* socket) {
    using Method = QHttpServerRequest::Method;
    const Method method = request.method();
    const bool get = method == Method::Get || method == Method::Head;
    const QString path = request.url().path();
    const QUrlQuery query = request.query();

    // The page.
    if (!path.startsWith(QLatin1String("/api/"))) {
        QString file = path == QLatin1String("/") ? QStringLiteral("index.html") : QString();
        if (path.startsWith(QLatin1String("/static/"))) file = path.mid(8);
        if (file.isEmpty() || file.contains(QLatin1String("..")))
            return error(404, "not-found", Texts::tr("pas de telle ressource"));
        if (!get) return error(405, "method", Texts::tr("méthode non permise"));
        if (const std::optional<QByteArray> bytes = resource(":/page/" + file))
            return {200, *bytes, contentType(file)};
        return error(404, "not-found", Texts::tr("pas de telle ressource"));
    }
    if (path == QLatin1String("/api/v1/openapi.json")) {
        if (!get) return error(405, "method", Texts::tr("méthode non permise"));
        return {200, resource(":/api/borvd.openapi.json").value_or(QByteArray()), "application/json"};
    }
    if (!authorized(request)) return error(401, "unauthorized", Texts::tr("jeton absent ou faux"));
    if (token.isEmpty() && !sameOrigin(request))
        return error(403, "forbidden", Texts::tr("requête d'une autre origine refusée"));

    const QStringList parts = path.mid(QStringLiteral("/api/v1/").size()).split('/');
    const auto methodRefused = [] { return error(405, "method", Texts::tr("méthode non permise")); };
    const schedule::ServiceConfig& config = service.config();
    const QString p0 = parts.value(0), p1 = parts.value(1), p2 = parts.value(2);
    const qsizetype n = parts.size();

    if (p0 == "signs" && n == 1) {
        if (!get) return methodRefused();
        QByteArray list = "{\"signs\":[";
        for (const schedule::SignConfig& s : config.signs) {
            if (!list.endsWith('[')) list += ',';
            list += signBytes(s.sign.name);
        }
        return {200, list + "]}"};
    }
    if (p0 == "groups" && n == 1) {
        if (!get) return methodRefused();
        QStringList names;
        for (const schedule::SignConfig& s : config.signs)
            for (const QString& g : s.sign.groups)
                if (!names.contains(g)) names << g;
        QJsonArray groups;
        for (const QString& g : names)
            groups << QJsonObject{{"name", g},
                                  {"signs", QJsonArray::fromStringList(service.signsOfGroup(g))}};
        return ok(QJsonObject{{"groups", groups}});
    }

    // A sign's or a group's commands.
    if ((p0 == "signs" || p0 == "groups") && n >= 2 && n <= 3) {
        const bool group = p0 == "groups";
        const QStringList targets = group ? service.signsOfGroup(p1) : QStringList{p1};
        if (group ? targets.isEmpty() : !service.sign(p1))
            return group ? error(404, "unknown-group", Texts::tr("groupe inconnu : %1").arg(p1))
                         : error(404, "unknown-sign", Texts::tr("enseigne inconnue : %1").arg(p1));
        if (!group && n == 2) {
            if (!get) return methodRefused();
            return {200, signBytes(p1)};
        }
        if (!group && p2 == "playlist" && get) {
            const std::optional<Playlist> held = service.playlistHeld(p1);
            if (!held)
                return error(404, "no-playlist", Texts::tr("la liste que tient %1 n'est pas connue").arg(p1));
            const BytesResult doc = playlistToJson(*held);
            if (!doc.ok()) return error(500, "internal", doc.error);
            return {200, doc.bytes, "application/json"};
        }
        if (!group && (p2 == "preview.gif" || p2 == "preview.png")) {
            if (!get) return methodRefused();
            const std::optional<Playlist> held = service.playlistHeld(p1);
            if (!held)
                return error(404, "no-playlist", Texts::tr("la liste que tient %1 n'est pas connue").arg(p1));
            return picture(*held, p2 == "preview.png", request, socket);
        }
        if (p2 == "playlist" && method == Method::Put) {
            Service::Accepted (Service::*write)(const QString&, const Playlist&, const QString&) =
                &Service::writePlaylist;
            const PlaylistResult doc = playlistFromJson(request.body());
            if (!doc.ok()) return error(400, "invalid", doc.error);
            const QJsonArray warnings = warningsOf(doc.playlist);
            if (query.queryItemValue("strict") == QLatin1String("1") && !warnings.isEmpty())
                return error(400, "unshown", Texts::tr("des caractères ne s'affichent pas sur l'enseigne"),
                             {{"warnings", warnings}});
            const QString label =
                query.hasQueryItem("label") ? query.queryItemValue("label") : QStringLiteral("api");
            QJsonArray jobs, refused;
            Reply single;
            for (const QString& sign : targets) {
                const Service::Accepted a = (service.*write)(sign, doc.playlist, label);
                if (!a.ok()) {
                    single = refusal(a);
                    refused << refusedEntry(sign, single);
                } else if (const std::optional<Job> j = service.job(a.job))
                    jobs << jobJson(*j, service);
            }
            if (!group) {
                if (jobs.isEmpty()) return single;
                return ok(QJsonObject{{"job", jobs.first()}, {"warnings", warnings}}, 202);
            }
            return ok(QJsonObject{{"jobs", jobs}, {"refused", refused}, {"warnings", warnings}}, 202);
        }
        if (p2 == "notify" || p2 == "clock" || p2 == "restart") {
            if (method != Method::Post) return methodRefused();
            std::optional<Service::Notification> notification;
            if (p2 == "notify") {
                Reply refused;
                const std::optional<QJsonObject> body = objectBody(request.body(), refused);
                if (!body) return refused;
                notification = notificationOf(*body, refused);
                if (!notification) return refused;
            }
            QJsonArray jobs, shown, refused;
            Reply single;
            for (const QString& sign : targets) {
                if (notification) {
                    const std::optional<SignState> s = service.sign(sign);
                    QString why;
                    if (s && !s->online) {
                        single = error(503, "offline", Texts::tr("l'enseigne %1 est hors ligne").arg(sign));
                    } else if (why = service.notify(sign, *notification); !why.isEmpty()) {
                        single = error(503, "offline", why);
                    } else {
                        shown << sign;
                        continue;
                    }
                    refused << refusedEntry(sign, single);
                    continue;
                }
                const Service::Accepted a = p2 == "clock" ? service.setClock(sign) : service.restart(sign);
                if (!a.ok()) {
                    single = refusal(a);
                    refused << refusedEntry(sign, single);
                } else if (const std::optional<Job> j = service.job(a.job))
                    jobs << jobJson(*j, service);
            }
            if (!group && !refused.isEmpty()) return single;
            if (notification) {
                const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(notification->seconds);
                return ok(group ? QJsonObject{{"signs", shown}, {"refused", refused}, {"until", time(until)}}
                                : QJsonObject{{"sign", p1}, {"until", time(until)}});
            }
            return ok(group ? QJsonObject{{"jobs", jobs}, {"refused", refused}}
                            : QJsonObject{{"job", jobs.first()}},
                      202);
        }
        return n == 3 && (p2 == "playlist") ? methodRefused()
                                            : error(404, "not-found", Texts::tr("pas de telle ressource"));
    }

    if (p0 == "playlists" && n == 1) {
        if (!get) return methodRefused();
        QJsonArray list;
        for (auto it = service.playlists().begin(); it != service.playlists().end(); ++it) {
            QJsonObject entry = memoryUseJson(it->messages.size(), it->eepromType);
            entry.insert("name", it.key());
            entry.insert("file", config.playlists.value(it.key()));
            entry.insert("eeprom", eepromTypeName(it->eepromType));
            entry.insert("warnings", warningsOf(*it));
            list << entry;
        }
        return ok(QJsonObject{{"playlists", list}});
    }
    if (p0 == "playlists" && n == 3 && p2 == "preview.gif") {
        if (!service.playlists().contains(p1))
            return error(404, "unknown-playlist", Texts::tr("liste inconnue : %1").arg(p1));
        if (!get) return methodRefused();
        return picture(service.playlists().value(p1), false, request, socket);
    }
    // An edited document, not written: what PUT would warn of and the memory it takes; its picture.
    if ((p0 == "check" || p0 == "preview.gif") && n == 1) {
        if (method != Method::Post) return methodRefused();
        Reply refused;
        const std::optional<Playlist> playlist = documentOf(request.body(), query, refused);
        if (!playlist) return refused;
        if (p0 == "preview.gif") return picture(*playlist, false, request, socket);
        return ok(QJsonObject{{"eeprom", eepromTypeName(playlist->eepromType)},
                              {"warnings", warningsOf(*playlist)},
                              {"memory", memoryUseJson(playlist->messages.size(), playlist->eepromType)}});
    }
    if (p0 == "playlists" && n == 2) {
        if (!service.playlists().contains(p1))
            return error(404, "unknown-playlist", Texts::tr("liste inconnue : %1").arg(p1));
        if (get) {
            const BytesResult doc = playlistToJson(service.playlists().value(p1));
            if (!doc.ok()) return error(500, "internal", doc.error);
            return {200, doc.bytes, "application/json"};
        }
        if (method != Method::Put) return methodRefused();
        const PlaylistResult doc = playlistFromJson(request.body());
        if (!doc.ok()) return error(400, "invalid", doc.error);
        const QJsonArray warnings = warningsOf(doc.playlist);
        if (query.queryItemValue("strict") == QLatin1String("1") && !warnings.isEmpty())
            return error(400, "unshown", Texts::tr("des caractères ne s'affichent pas sur l'enseigne"),
                         {{"warnings", warnings}});
        // It must fit every sign the schedule may give it to, as the configuration is checked.
        for (const schedule::SignConfig& sign : config.signs)
            if (schedule::playlistsOfSign(config, sign).contains(p1))
                if (const QString why = overfullListText(doc.playlist.messages.size(), sign.eepromType);
                    !why.isEmpty())
                    return error(400, "invalid", Texts::tr("%1 : %2").arg(sign.sign.name, why));
        const BytesResult bytes = playlistToJson(doc.playlist);
        if (!bytes.ok()) return error(400, "invalid", bytes.error);
        if (const QString why = writeFileAtomically(config.playlistPath(p1), bytes.bytes); !why.isEmpty())
            return error(500, "internal", why);
        emit configurationWritten();
        return ok(
            QJsonObject{{"name", p1},
                        {"warnings", warnings},
                        {"memory", memoryUseJson(doc.playlist.messages.size(), doc.playlist.eepromType)}});
    }
    if (p0 == "schedule" && n == 1) {
        QFile file(configFile);
        if (!file.open(QIODevice::ReadOnly)) return error(500, "internal", file.errorString());
        const QByteArray original = file.read(schedule::kServiceConfigMaxBytes);
        QJsonObject top = QJsonDocument::fromJson(original).object();
        if (get) return ok(QJsonObject{{"schedule", top.value("schedule").toArray()}});
        if (method != Method::Put) return methodRefused();
        Reply refused;
        const std::optional<QJsonObject> body = objectBody(request.body(), refused);
        if (!body) return refused;
        if (!body->value("schedule").isArray() || body->size() != 1)
            return error(400, "invalid", Texts::tr("{\"schedule\": [ … ]} attendu"), {{"field", "schedule"}});
        top.insert("schedule", body->value("schedule"));
        // Only the schedule changes in the file: the rest is the user's, as laid out.
        const QByteArray bytes = replaceTopMember(original, "schedule", body->value("schedule"))
                                     .value_or(QJsonDocument(top).toJson(QJsonDocument::Indented));
        const schedule::ServiceConfigResult checked = schedule::readServiceConfig(bytes, config.folder);
        if (!checked.ok())
            return error(400, "invalid", checked.errors.join(QStringLiteral(" ; ")),
                         {{"errors", QJsonArray::fromStringList(checked.errors)}});
        if (const QString why = writeFileAtomically(configFile, bytes); !why.isEmpty())
            return error(500, "internal", why);
        emit configurationWritten();
        return ok(QJsonObject{{"schedule", top.value("schedule").toArray()}});
    }
    if (p0 == "jobs" && n == 2) {
        if (!get) return methodRefused();
        bool isNumber = false;
        const int id = p1.toInt(&isNumber);
        const std::optional<Job> j = isNumber ? service.job(id) : std::nullopt;
        if (!j) return error(404, "unknown-job", Texts::tr("tâche inconnue : %1").arg(p1));
        return ok(jobJson(*j, service));
    }
    if (p0 == "events" && n == 1) {
        if (!get) return methodRefused();
        listener->setStreaming(socket);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                      "X-Accel-Buffering: no\r\n\r\nretry: 2000\n\n");
        // What the reader starts from: every sign as it is now.
        for (const schedule::SignConfig& s : config.signs)
            socket->write("event: sign\ndata: " + signBytes(s.sign.name) + "\n\n");
        streams << socket;
        heartbeat.start();
        return {200, {}, {}, true};
    }
    return error(404, "not-found", Texts::tr("pas de telle ressource"));
}

} // namespace borv::service
