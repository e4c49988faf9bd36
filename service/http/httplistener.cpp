#include "service/http/httplistener.h"

#include <QTcpSocket>
#include <sys/socket.h>

namespace borv::service {

struct HttpListener::Guard {
    QTimer deadline;
    QByteArray head; // the request's header block, until its blank line
    bool headComplete = false;
    bool inRequest = false;
    bool closing = false; // refused: what comes is thrown away
    bool streaming = false;
    qint64 bodyLength = 0;
    qint64 bodyReceived = 0;
};

namespace {

QByteArray headerValue(const QByteArray& head, QByteArrayView name) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

HttpListener::HttpListener(HttpLimits limits, QObject* parent) : QTcpServer(parent), limits_(limits) {}

HttpListener::~HttpListener() {
    for (Guard* guard : std::as_const(guards))
        delete guard;
}

void HttpListener::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (guards.size() >= limits_.maxConnections) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); // answers are whole when written
    auto* guard = new Guard;
    guards.insert(socket, guard);
    guard->deadline.setSingleShot(true);
    connect(&guard->deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
    guard->deadline.start(limits_.idleMs);
    // Connected before the HTTP layer's own reader: this one sees the bytes first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { delete guards.take(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (Guard* g = guards.value(socket)) g->deadline.stop();
    });
    addPendingConnection(socket);
}

void HttpListener::setStreaming(QTcpSocket* socket) {
    if (Guard* guard = guards.value(socket)) {
        guard->streaming = true;
        guard->deadline.stop();
    }
}

void HttpListener::setAnswering(QTcpSocket* socket, bool answering) {
    Guard* guard = guards.value(socket);
    if (!guard || guard->streaming || guard->closing || guard->inRequest) return;
    if (answering)
        guard->deadline.stop();
    else
        guard->deadline.start(limits_.idleMs);
}

void HttpListener::refuse(QTcpSocket* socket, QByteArrayView status) {
    Guard* guard = guards.value(socket);
    guard->closing = true;
    socket->readAll();
    const QByteArray body = R"({"error": {"kind": "too-large", "text": "request too large"}})";
    socket->write("HTTP/1.1 " + status.toByteArray() +
                  "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Only our side is closed once the answer is out: a client still sending its body reads the
    // answer instead of a reset; what it sends meanwhile is thrown away, for two seconds at most.
    const auto shutDown = [socket] {
        if (socket->bytesToWrite() == 0 && socket->socketDescriptor() >= 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, shutDown);
    socket->flush();
    shutDown();
    guard->deadline.start(2000);
}

void HttpListener::received(QTcpSocket* socket) {
    Guard* guard = guards.value(socket);
    if (!guard) return;
    if (guard->closing || guard->streaming) {
        socket->readAll();
        return;
    }
    const QByteArray data = socket->peek(socket->bytesAvailable());
    qsizetype pos = 0;
    while (pos < data.size()) {
        if (!guard->inRequest) {
            guard->inRequest = true;
            guard->deadline.start(limits_.requestMs);
        }
        if (!guard->headComplete) {
            const qsizetype before = guard->head.size();
            guard->head.append(data.mid(pos));
            const qsizetype end = guard->head.indexOf("\r\n\r\n");
            if (end < 0) {
                if (guard->head.size() > limits_.maxHeaderBytes)
                    return refuse(socket, "413 Payload Too Large");
                return;
            }
            guard->head.truncate(end + 4);
            pos += guard->head.size() - before;
            guard->headComplete = true;
            if (!headerValue(guard->head, "Transfer-Encoding").isEmpty())
                return refuse(socket, "411 Length Required");
            bool ok = true;
            const QByteArray length = headerValue(guard->head, "Content-Length");
            guard->bodyLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
            if (!ok || guard->bodyLength < 0 || guard->bodyLength > limits_.maxRequestBytes)
                return refuse(socket, "413 Payload Too Large");
            guard->bodyReceived = 0;
            // curl and others wait for this before a body of more than a kilobyte.
            if (guard->bodyLength > 0 &&
                headerValue(guard->head, "Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        } else {
            const qint64 take = std::min<qint64>(data.size() - pos, guard->bodyLength - guard->bodyReceived);
            guard->bodyReceived += take;
            pos += take;
        }
        if (guard->headComplete && guard->bodyReceived >= guard->bodyLength) {
            // Whole: the HTTP layer answers it; the connection may stay idle for a while.
            guard->head.clear();
            guard->headComplete = false;
            guard->inRequest = false;
            guard->deadline.start(limits_.idleMs);
        }
    }
}

} // namespace borv::service
