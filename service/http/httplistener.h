#pragma once
// The sockets of the HTTP API, bounded before the HTTP layer buffers anything: a request larger
// than the limit is answered 413 as soon as its headers say so (or its bytes pass the limit), a
// request not whole within its deadline and a connection idle too long are dropped, and past the
// cap on connections a new one is answered 503 and closed. QHttpServer 6.4 reads and buffers every
// byte a client sends, with no limit and no deadline, so they are kept here, on the sockets it is
// handed.
#include <QHash>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

namespace borv::service {

struct HttpLimits {
    qint64 maxRequestBytes = 1024 * 1024; // the body
    qint64 maxHeaderBytes = 16 * 1024;
    int requestMs = 10'000; // from a request's first byte to its last
    int idleMs = 30'000;    // between requests on a kept connection
    int maxConnections = 512;
};

class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    explicit HttpListener(HttpLimits limits = {}, QObject* parent = nullptr);
    ~HttpListener() override;

    const HttpLimits& limits() const { return limits_; }
    int connections() const { return int(guards.size()); }

    // HTTP layer's no more (a client sending anything more is dropped).
    void setStreaming(QTcpSocket* socket);
    // An answer is being made for the socket's request (a picture on a worker): the idle limit
    // waits for it, as the client does.
    void setAnswering(QTcpSocket* socket, bool answering);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Guard;
    void refuse(QTcpSocket* socket, QByteArrayView status);
    void received(QTcpSocket* socket);

    HttpLimits limits_;
    QHash<QTcpSocket*, Guard*> guards;
};

} // namespace borv::service
