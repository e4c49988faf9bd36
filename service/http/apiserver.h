#pragma once
// borvd's HTTP API under /api/v1, its OpenAPI document at /api/v1/openapi.json, and the web page at
// / and /static/..., all from the program's resources. Live state as Server-Sent Events on
// /api/v1/events ("sign", "job" and "status" events, each a JSON document).
//
// Off loopback, and wherever a token file is configured, every /api/ request but the OpenAPI
// document carries `Authorization: Bearer <token>` (the events may give it as ?token=, as a
// browser's EventSource sets no header), else 401.
#include "core/playlist/textplaylist.h"
#include "core/schedule/serviceconfig.h"
#include "service/http/httplistener.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

class QTcpSocket;

namespace borv::service {

class Service;

class ApiServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    // The configuration file: PUT /schedule rewrites it, PUT /playlists/NAME the files it names.
    ApiServer(Service& service, QString configFile, HttpLimits limits = {}, QObject* parent = nullptr);
    ~ApiServer() override;

    // Listens where the section says, with its token read from its file (relative names from the
    // configuration's folder). Called again on a reload: a new address is listened on instead, the
    // token is read again. Empty, or why not (the old address and token are kept).
    QString configure(const schedule::HttpConfig& config);
    quint16 port() const;
    // The token a request needs; empty: none.
    static QString readToken(const QString& file, QByteArray& token);

    struct Reply; // an answer: its status, body and type

signals:
    // A file of the configuration was written: the daemon loads it again.
    void configurationWritten();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Reply route(const QHttpServerRequest& request, QTcpSocket* socket);
    void send(QTcpSocket* socket, const QHttpServerRequest& request, const Reply& reply);
    void write(QTcpSocket* socket, bool close, bool headOnly, const Reply& reply);
    void broadcast(QByteArrayView event, const QByteArray& json);
    bool authorized(const QHttpServerRequest& request) const;
    // A sign's state as JSON, kept until it changes (or for a second at most: its last answer's
    // time moves without a word), so that many readers cost one serialisation.
    QByteArray signBytes(const QString& name);
    // The playlist's animation (GIF), or its frame after ?tick= ticks (PNG), at ?scale=: made on a
    // worker and sent to every reader waiting for the same one. A reply now when refused or kept.
    Reply picture(const Playlist& playlist, bool png, const QHttpServerRequest& request, QTcpSocket* socket);

    Service& service;
    QString configFile;
    HttpListener* listener;
    schedule::HttpConfig current;
    bool listening = false;
    QByteArray token;
    QList<QPointer<QTcpSocket>> streams;
    QTimer heartbeat;
    QHash<QByteArray, QByteArray> gifCache;
    struct Waiter {
        QPointer<QTcpSocket> socket;
        bool close = false, headOnly = false;
    };
    QHash<QByteArray, QList<Waiter>> pictureWaiters; // the readers of a picture being made
    QThreadPool pool;
    struct CachedSign {
        QByteArray json;
        qint64 at = 0; // ms, monotonic
    };
    QHash<QString, CachedSign> signCache;
    QElapsedTimer clock;
};

} // namespace borv::service
