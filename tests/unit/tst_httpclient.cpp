// The HTTP client against a small server of the test's own on 127.0.0.1: the request as sent, the
// answers with a length, chunked or up to the close, whole or split into single bytes, a server
// that closes early, answers beyond the bound, not HTTP at all, silent or absent, and the interrupt.

#include "link/httpclient.h"
#include "socketpeer.h"

#include <atomic>
#include <chrono>
#include <netinet/tcp.h>
#include <QtTest>
#include <thread>

namespace {

using Failure = borv::HttpClient::Failure;

// The request's head and its body as Content-Length counts it.
QByteArray readRequest(int fd) {
    QByteArray in;
    while (!in.contains("\r\n\r\n")) {
        const QByteArray more = SocketPeer::readSome(fd, 1, 5000);
        if (more.isEmpty()) return in;
        in += more;
    }
    const qsizetype headEnd = in.indexOf("\r\n\r\n") + 4;
    qsizetype length = 0;
    for (const QByteArray& line : in.left(headEnd).split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    if (in.size() < headEnd + length) in += SocketPeer::readSome(fd, int(headEnd + length - in.size()), 5000);
    return in;
}

} // namespace

class TstHttpClient : public QObject {
    Q_OBJECT

private slots:
    void requestAsSent() {
        SocketPeer peer;
        QByteArray seen;
        peer.serve([&](int fd) {
            seen = readRequest(fd);
            SocketPeer::sendBytes(fd, "HTTP/1.1 202 Accepted\r\nContent-Length: 2\r\n\r\n{}");
        });
        borv::HttpClient client("127.0.0.1", quint16(peer.port()));
        client.setHeader("Authorization", "Bearer abc");
        const auto answer = client.request("PUT", "/api/v1/signs/vitrine/playlist?label=x", "{\"a\":1}");
        peer.stop();
        QVERIFY(answer);
        QCOMPARE(answer->status, 202);
        QCOMPARE(answer->body, std::string("{}"));
        QVERIFY2(seen.startsWith("PUT /api/v1/signs/vitrine/playlist?label=x HTTP/1.1\r\n"),
                 seen.constData());
        QVERIFY(seen.contains(QByteArray("\r\nHost: 127.0.0.1:") + QByteArray::number(peer.port()) + "\r\n"));
        QVERIFY(seen.contains("\r\nConnection: close\r\n"));
        QVERIFY(seen.contains("\r\nAuthorization: Bearer abc\r\n"));
        QVERIFY(seen.contains("\r\nContent-Type: application/json\r\n"));
        QVERIFY(seen.endsWith("\r\nContent-Length: 7\r\n\r\n{\"a\":1}"));
    }

    void answers_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("maxAnswer"); // 0: the default
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        const int none = int(Failure::None);
        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << 0
                                << none << 200 << QByteArray("hello");
        QTest::newRow("header names in any case")
            << QByteArray("HTTP/1.1 200 OK\r\ncontent-LENGTH:  3 \r\n\r\nabcdef") << 0 << none << 200
            << QByteArray("abc");
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "5\r\nhello\r\n7;ext=1\r\n, world\r\nB\r\n 0123456789\r\n"
                                               "0\r\nX-Trailer: 1\r\n\r\n")
                                 << 0 << none << 200 << QByteArray("hello, world 0123456789");
        QTest::newRow("to the close")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nall of it") << 0 << none << 200 << QByteArray("all of it");
        QTest::newRow("error status")
            << QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Length: 4\r\n\r\nnope") << 0 << none << 401
            << QByteArray("nope");
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << 0 << none << 204
                                    << QByteArray();
        QTest::newRow("at the bound") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789")
                                      << 10 << none << 200 << QByteArray("0123456789");

        const int closed = int(Failure::Closed);
        QTest::newRow("closed at once") << QByteArray() << 0 << closed << 0 << QByteArray();
        QTest::newRow("closed in the head")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-") << 0 << closed << 0 << QByteArray();
        QTest::newRow("closed before the length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort") << 0 << closed << 0
            << QByteArray();
        QTest::newRow("closed in a chunk")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel") << 0 << closed << 0
            << QByteArray();
        QTest::newRow("closed before the last chunk")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n") << 0
            << closed << 0 << QByteArray();

        const int tooLong = int(Failure::TooLong);
        QTest::newRow("length beyond the bound")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n0123456789a") << 10 << tooLong << 0
            << QByteArray();
        QTest::newRow("chunks beyond the bound")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n8\r\n"
                          "01234567\r\n0\r\n\r\n")
            << 10 << tooLong << 0 << QByteArray();
        QTest::newRow("close beyond the bound")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\n0123456789a") << 10 << tooLong << 0 << QByteArray();
        QTest::newRow("endless head") << QByteArray("HTTP/1.1 200 OK\r\nX: ") + QByteArray(40000, 'x') << 0
                                      << tooLong << 0 << QByteArray();

        const int malformed = int(Failure::Malformed);
        QTest::newRow("not http") << QByteArray("220 mail.example SMTP ready\r\n\r\n") << 0 << malformed << 0
                                  << QByteArray();
        QTest::newRow("bad chunk size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n")
            << 0 << malformed << 0 << QByteArray();
        QTest::newRow("chunk longer than said")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhello\r\n0\r\n\r\n") << 0
            << malformed << 0 << QByteArray();
        QTest::newRow("bad length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nabcd") << 0
                                    << malformed << 0 << QByteArray();
    }
    void answers() {
        QFETCH(QByteArray, reply);
        QFETCH(int, maxAnswer);
        QFETCH(int, failure);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Whole, then a byte at a time: where the reads cut the answer changes nothing.
        for (const bool dribbled : {false, true}) {
            SocketPeer peer;
            peer.serve([&](int fd) {
                readRequest(fd);
                if (!dribbled) {
                    SocketPeer::sendBytes(fd, reply);
                    return;
                }
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                for (char c : reply)
                    SocketPeer::sendBytes(fd, QByteArray(1, c));
            });
            borv::HttpClient client("127.0.0.1", quint16(peer.port()));
            if (maxAnswer > 0) client.setMaxAnswer(size_t(maxAnswer));
            const auto answer = client.request("GET", "/");
            peer.stop();
            QCOMPARE(int(client.failure()), failure);
            QCOMPARE(bool(answer), failure == int(Failure::None));
            if (!answer) continue;
            QCOMPARE(answer->status, status);
            QCOMPARE(QByteArray::fromStdString(answer->body), body);
        }
    }

    // Nothing listens: the connection's failure, as the network port says it.
    void refused() {
        borv::HttpClient client("127.0.0.1", quint16(SocketPeer::freePort()));
        QVERIFY(!client.request("GET", "/"));
        QCOMPARE(client.failure(), Failure::Connect);
        QCOMPARE(client.connectFailure().reason, borv::NetFailure::Reason::Refused);
        QCOMPARE(QString::fromStdString(client.connectFailure().where),
                 QString::fromStdString(client.where()));
    }

    // A server that takes the request and says nothing: the time-out, then the interrupt sooner.
    void silentServer() {
        for (const bool interrupt : {false, true}) {
            SocketPeer peer;
            std::atomic<bool> release{false};
            peer.serve([&](int fd) {
                readRequest(fd);
                while (!release.load())
                    SocketPeer::readSome(fd, 1, 20);
            });
            borv::HttpClient client("127.0.0.1", quint16(peer.port()));
            borv::Interrupt stop;
            client.setInterrupt(&stop);
            client.setTimeout(interrupt ? std::chrono::milliseconds(60000) : std::chrono::milliseconds(300));
            std::thread raiser;
            if (interrupt)
                raiser = std::thread([&] {
                    stop.sleepFor(200);
                    stop.raise();
                });
            QElapsedTimer clock;
            clock.start();
            const auto answer = client.request("GET", "/");
            const qint64 took = clock.elapsed();
            release = true;
            if (raiser.joinable()) raiser.join();
            peer.stop();
            QVERIFY(!answer);
            QCOMPARE(client.failure(), interrupt ? Failure::Interrupted : Failure::TimedOut);
            QVERIFY2(took >= 150 && took < 5000, qPrintable(QString::number(took)));
        }
    }
};

QTEST_APPLESS_MAIN(TstHttpClient)
#include "tst_httpclient.moc"
