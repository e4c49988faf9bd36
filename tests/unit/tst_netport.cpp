// The network port against a small server of the test's own on 127.0.0.1: raw TCP byte for byte,
// Telnet with the COM-port option as a device server speaks it, open failures and their reasons,
// drops and reconnection.

#include "core/sign/comportqt.h"
#include "link/netport.h"
#include "socketpeer.h"

#include <atomic>
#include <QtTest>

namespace {

using namespace std::chrono_literals;
using Clock = borv::NetPort::Clock;

// decodeIn relies on the order of these values: WILL, WONT, DO and DONT are 251 to 254, so one
// comparison with WILL picks out the commands that carry an option byte, once IAC itself is ruled
// out.
constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240,
                        NOP = 241;
// The Telnet option number of RFC 2217. It opens each subnegotiation that carries a line setting,
// ahead of the command code.
constexpr unsigned char COM_PORT = 44;

// Takes int so that the Telnet constants, option numbers and computed values can share one list
// without casts.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

// Holds every value once, so it includes 0, the line-end characters and 0xFF, which Telnet has to
// double.
QByteArray allByteValues() {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    return all;
}

// For data and the values inside subnegotiations only. A whole command must not pass through here,
// as its leading IAC would be doubled and read as data.
QByteArray escaped(const QByteArray& data) {
    QByteArray out;
    for (const char c : data) {
        out += c;
        if (static_cast<unsigned char>(c) == IAC) out += c;
    }
    return out;
}

// One deadline covers all the bytes, and a time-out or a drop gives a short result that the
// comparison then shows. It stops at count and leaves later bytes in the port, which the purge
// test depends on.
QByteArray readAll(borv::NetPort& port, int count, int timeoutMs = 2000) {
    QByteArray out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    unsigned char b = 0;
    while (out.size() < count && port.readOne(&b, deadline))
        out += static_cast<char>(b);
    return out;
}

// The server end of RFC 2217, as ser2net behaves: it offers its options at once, answers the
// client's, confirms every COM-port command with the code + 100 and records what came in.
struct ComPortServer {
    // A COM-port command as decoded: the value has its doubled 0xFF bytes made single again and
    // excludes the option and code bytes.
    struct Command {
        int code;
        QByteArray value;
    };

    // Set by each test's server function before greet() or pump() is called; this struct does not
    // close it.
    int fd = -1;
    // Makes greet() leave out its request for the option and onOption() answer the client's offer
    // with DONT.
    bool refuseComPort = false;
    // When false a purge is still recorded in comPort, but nothing at all is sent back for it.
    bool ackPurge = true;
    quint32 rateAnswer = 0;    // 0: the rate asked for
    QByteArray beforePurgeAck; // sent in the same piece as the purge confirmation
    QByteArray afterPurgeAck;

    QByteArray data; // data bytes, unescaped
    // Everything received, as it was on the wire. Nothing may be removed from it, since parsed is
    // an index into it and tests look for doubled bytes here.
    QByteArray rawIn;
    QList<Command> comPort;
    QList<QByteArray> options; // the client's WILL/WONT/DO/DONT, 3 bytes each

    // Options 3, 1 and 0 are suppress go-ahead, echo and binary. The offer to echo is there to be
    // refused, and telnetAnswersOptionsOnce counts that refusal.
    void greet() {
        QByteArray hello =
            bytes({IAC, WILL, 3, IAC, DO, 3, IAC, WILL, 1, IAC, DONT, 1, IAC, DO, 0, IAC, WILL, 0});
        if (!refuseComPort) hello += bytes({IAC, DO, COM_PORT});
        SocketPeer::sendBytes(fd, hello);
    }

    // Serves for up to ms, or until `until` holds.
    void pump(int ms, const std::function<bool()>& until = {}) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        // The condition is looked at between reads, so a test that waits for something still has
        // ms as its upper limit.
        while (Clock::now() < deadline && !(until && until())) {
            const QByteArray in = SocketPeer::readSome(fd, 4096, 10);
            // An empty read may only mean that nothing has come yet. The poll tells that from a
            // connection that has gone, which ends the loop before its time is up.
            if (in.isEmpty()) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) return;
                continue;
            }
            rawIn += in;
            decodeIn();
        }
    }

    // Index in rawIn of the first byte not yet decoded. It stays at the start of an incomplete
    // command, so the next piece received completes it.
    int parsed = 0;
    // Splits the stream into data, option commands and COM-port commands. TCP may cut it anywhere,
    // so each branch returns without moving parsed when its command is not all there yet.
    void decodeIn() {
        while (parsed < rawIn.size()) {
            // Plain char may be signed, in which case 0xFF would compare as -1 and never equal
            // IAC.
            const auto at = [&](int i) { return static_cast<unsigned char>(rawIn.at(i)); };
            if (at(parsed) != IAC) {
                data += rawIn.at(parsed++);
                continue;
            }
            if (parsed + 1 >= rawIn.size()) return;
            const unsigned char c = at(parsed + 1);
            if (c == IAC) {
                // A doubled IAC stands for one data byte 0xFF, so one is kept and two are skipped.
                data += rawIn.at(parsed);
                parsed += 2;
            } else if (c >= WILL) {
                if (parsed + 2 >= rawIn.size()) return;
                onOption(c, at(parsed + 2));
                parsed += 3;
            } else if (c == SB) {
                const int end = rawIn.indexOf(bytes({IAC, SE}), parsed + 2);
                if (end < 0) return;
                QByteArray body = rawIn.mid(parsed + 2, end - parsed - 2);
                // 0xFF inside a value travels doubled as it does in data, and must be made single
                // before the value is recorded and compared.
                body.replace(bytes({IAC, IAC}), bytes({IAC}));
                if (body.size() >= 2 && static_cast<unsigned char>(body.at(0)) == COM_PORT)
                    onComPort(static_cast<unsigned char>(body.at(1)), body.mid(2));
                parsed = end + 2;
            } else {
                // Commands without an option, such as NOP, are two bytes long and mean nothing to
                // this server.
                parsed += 2;
            }
        }
    }

    // Records every option command but answers only with refusals. Options 0, 3 and 44 need no
    // answer when the client offers them, because greet() has already asked for them; another
    // reply could set off a further round.
    void onOption(unsigned char command, unsigned char option) {
        options += bytes({IAC, command, option});
        if (command == WILL && option == COM_PORT && refuseComPort)
            SocketPeer::sendBytes(fd, bytes({IAC, DONT, COM_PORT}));
        else if (command == WILL && option != 0 && option != 3 && option != COM_PORT)
            SocketPeer::sendBytes(fd, bytes({IAC, DONT, option}));
    }

    // Records the command, then confirms it by sending the value back. Only the rate can be
    // answered with something else, and only the purge can go unanswered or carry data around its
    // confirmation.
    void onComPort(unsigned char code, const QByteArray& value) {
        comPort += Command{code, value};
        QByteArray answer = value;
        // The rate goes as four bytes, highest first: 9600 is 0x2580 and becomes 00 00 25 80.
        if (code == 1 && rateAnswer != 0)
            answer = bytes({int(rateAnswer >> 24), int(rateAnswer >> 16 & 0xFF), int(rateAnswer >> 8 & 0xFF),
                            int(rateAnswer & 0xFF)});
        QByteArray reply;
        if (code == 12) {
            if (!ackPurge) return;
            reply += escaped(beforePurgeAck);
        }
        // The confirmation of code 1 is 101, that of 12 is 112. For a purge, the data before and
        // after goes out in the same send, so the client has to separate them by their place in
        // the stream and not by when they arrive.
        reply += bytes({IAC, SB, COM_PORT, code + 100}) + escaped(answer) + bytes({IAC, SE});
        if (code == 12) reply += escaped(afterPurgeAck);
        SocketPeer::sendBytes(fd, reply);
    }

    // Looks for the exact value at any point since the connection began, so it can also show that
    // something was never sent.
    bool hasCommand(int code, const QByteArray& value) const {
        for (const Command& c : comPort)
            if (c.code == code && c.value == value) return true;
        return false;
    }
};

} // namespace

// In most tests a SocketPeer runs a server function that talks to one NetPort. That function fills
// the test's locals by reference, so what it recorded is compared after peer.stop(). Atomics carry
// the signals given to it while it is still running.
class TstNetPort : public QObject {
    Q_OBJECT

private slots:
    void parseName_data();
    void parseName();
    void rawBytesAsOnTheWire();
    void readGivesUpAtDeadline();
    void dropFailsLikeHangUpAndReopens();
    void rawOpenDropsWhatCameFirst();
    void serverThatClosesAtOnceSaysWhy_data();
    void serverThatClosesAtOnceSaysWhy();
    void openFailures_data();
    void openFailures();
    void connectTimeOut();
    void telnetSetsTheLine_data();
    void telnetSetsTheLine();
    void telnetEscapesBothWays();
    void telnetAnswersOptionsOnce();
    void purgeDropsWhatCameBeforeTheConfirmation();
    void purgeWithoutConfirmationKeepsLaterData();
    void floodingServerIsGivenUp_data();
    void floodingServerIsGivenUp();
    void floodAfterTheOpen();
};

// Covers both ends of the port range, 1 and 65535, with 0 and 65536 just outside. An IPv6 address
// needs brackets, because otherwise nothing marks where its own colons end and the port begins.
void TstNetPort::parseName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("raw") << QByteArray("tcp://127.0.0.1:2000") << true << false << QByteArray("127.0.0.1")
                         << 2000;
    QTest::newRow("telnet") << QByteArray("rfc2217://sign.local:7000") << true << true
                            << QByteArray("sign.local") << 7000;
    QTest::newRow("ipv6") << QByteArray("tcp://[::1]:65535") << true << false << QByteArray("::1") << 65535;
    QTest::newRow("port 1") << QByteArray("tcp://h:1") << true << false << QByteArray("h") << 1;
    QTest::newRow("no port") << QByteArray("tcp://127.0.0.1") << false << false << QByteArray() << 0;
    QTest::newRow("empty port") << QByteArray("tcp://127.0.0.1:") << false << false << QByteArray() << 0;
    QTest::newRow("port 0") << QByteArray("tcp://h:0") << false << false << QByteArray() << 0;
    QTest::newRow("port too big") << QByteArray("tcp://h:65536") << false << false << QByteArray() << 0;
    QTest::newRow("port not a number") << QByteArray("tcp://h:20a0") << false << false << QByteArray() << 0;
    QTest::newRow("no host") << QByteArray("rfc2217://:2000") << false << false << QByteArray() << 0;
    QTest::newRow("path after port") << QByteArray("tcp://h:2000/x") << false << false << QByteArray() << 0;
    QTest::newRow("bare ipv6") << QByteArray("tcp://::1:2000") << false << false << QByteArray() << 0;
    QTest::newRow("blank in host") << QByteArray("tcp://a b:2000") << false << false << QByteArray() << 0;
    QTest::newRow("user part") << QByteArray("tcp://me@h:2000") << false << false << QByteArray() << 0;
    QTest::newRow("other scheme") << QByteArray("telnet://h:23") << false << false << QByteArray() << 0;
    QTest::newRow("device path") << QByteArray("/dev/ttyS0") << false << false << QByteArray() << 0;
}

void TstNetPort::parseName() {
    QFETCH(QByteArray, name);
    QFETCH(bool, valid);
    const auto a = borv::NetPort::parseName(name.toStdString());
    QCOMPARE(a.has_value(), valid);
    QCOMPARE(borv::NetPort::isNetworkName(name.toStdString()),
             name.startsWith("tcp://") || name.startsWith("rfc2217://"));
    if (!valid) return;
    QFETCH(bool, telnet);
    QFETCH(QByteArray, host);
    QFETCH(int, port);
    QCOMPARE(a->kind == borv::NetPort::Kind::Rfc2217, telnet);
    QCOMPARE(QByteArray::fromStdString(a->host), host);
    QCOMPARE(int(a->port), port);
}

void TstNetPort::rawBytesAsOnTheWire() {
    SocketPeer peer;
    QByteArray got;
    peer.serve([&](int fd) {
        // Waits for the question before it answers, because a raw open discards whatever arrives
        // while it is under way, as rawOpenDropsWhatCameFirst shows.
        if (SocketPeer::readSome(fd, 1, 3000) == "?") SocketPeer::sendBytes(fd, allByteValues());
        got = SocketPeer::readSome(fd, 256, 3000);
    });
    borv::NetPort port;
    QVERIFY2(port.open(peer.name("tcp").toStdString(), 115200, true),
             qPrintable(borv::netFailureText(port.failure())));
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>("?"), 1, Clock::now() + 1s), 1);
    QCOMPARE(readAll(port, 256), allByteValues());
    const QByteArray all = allByteValues();
    // The same 256 values go the other way. On a raw connection 0xFF must arrive single, not
    // doubled as in Telnet.
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>(all.constData()), 256, Clock::now() + 1s),
             256);
    peer.stop();
    QCOMPARE(got, all);
}

void TstNetPort::readGivesUpAtDeadline() {
    SocketPeer peer;
    peer.serve([&](int fd) {
        if (SocketPeer::readSome(fd, 2, 3000) == "go") SocketPeer::sendBytes(fd, "x");
        SocketPeer::readSome(fd, 1, 3000);
    });
    borv::NetPort port;
    QVERIFY(port.open(peer.name("tcp").toStdString(), 115200, true));
    unsigned char b = 0;
    QVERIFY(!port.readOne(&b, Clock::now() + 30ms));
    // A deadline that passes is not a drop: the port stays usable, as the exchange that follows
    // relies on.
    QVERIFY(!port.hungUp());
    // A deadline already gone still takes what has arrived: tried until the byte is there.
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>("go"), 2, Clock::now() + 1s), 2);
    bool got = false;
    // The macro evaluates its expression repeatedly, even after it has succeeded. Testing got
    // first keeps a later pass from reading again, when the single byte is already gone.
    QTRY_VERIFY_WITH_TIMEOUT(got || (got = port.readOne(&b, Clock::now() - 1ms)), 5000);
    QCOMPARE(b, 'x');
    QVERIFY(!port.hungUp());
    // Ends the server's second wait, so that stop() need not sit through its three seconds.
    port.write(reinterpret_cast<const unsigned char*>("."), 1, Clock::now() + 1s);
    peer.stop();
}

void TstNetPort::dropFailsLikeHangUpAndReopens() {
    SocketPeer peer;
    QByteArray second;
    int connection = 0;
    peer.serve(
        [&](int fd) {
            // The "go" shows that the client has finished opening, so the bytes sent next are not
            // among those that opening throws away.
            SocketPeer::readSome(fd, 2, 3000);
            if (++connection == 1) {
                SocketPeer::sendBytes(fd, "ab");
                return; // closed after the two bytes
            }
            SocketPeer::sendBytes(fd, "again");
            second = SocketPeer::readSome(fd, 2, 3000);
        },
        2);
    borv::NetPort port;
    const auto go = [&] {
        return port.write(reinterpret_cast<const unsigned char*>("go"), 2, Clock::now() + 1s);
    };
    QVERIFY(port.open(peer.name("tcp").toStdString(), 115200, true));
    QCOMPARE(go(), 2);
    QCOMPARE(readAll(port, 2), QByteArray("ab"));
    unsigned char b = 0;
    const auto start = Clock::now();
    // The two bytes are already read and the server has closed, so this read has to fail because
    // of the drop. The five-second deadline leaves room to show that it did not simply run out.
    QVERIFY(!port.readOne(&b, Clock::now() + 5s));
    QVERIFY(port.hungUp());
    QVERIFY(Clock::now() - start < 4s); // the drop is seen, not waited out
    // After a drop a write takes no bytes and returns 0.
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>("x"), 1, Clock::now() + 1s), 0);

    // Takes no arguments: it connects again to the address given to open() and clears the hung-up
    // state. The server was told to serve two connections for this.
    QVERIFY2(port.reopen(), qPrintable(borv::netFailureText(port.failure())));
    QVERIFY(!port.hungUp());
    QCOMPARE(go(), 2);
    QCOMPARE(readAll(port, 5), QByteArray("again"));
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>("ok"), 2, Clock::now() + 1s), 2);
    peer.stop();
    QCOMPARE(second, QByteArray("ok"));
}

// A raw server passes on what its device held, or a banner, as soon as one connects.
void TstNetPort::rawOpenDropsWhatCameFirst() {
    SocketPeer peer;
    peer.serve([&](int fd) {
        SocketPeer::sendBytes(fd, "ser2net port 2000\r\n");
        // The pause makes the stale text come in two pieces, so dropping only the first one is not
        // enough.
        std::this_thread::sleep_for(10ms);
        SocketPeer::sendBytes(fd, "old reply");
        // Sent only in answer to the command, so it cannot be part of what opening dropped. Had
        // anything stale been left, the five bytes read below would begin with it.
        if (SocketPeer::readSome(fd, 2, 3000) == "c\n") SocketPeer::sendBytes(fd, "reply");
    });
    borv::NetPort port;
    QVERIFY(port.open(peer.name("tcp").toStdString(), 115200, true));
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>("c\n"), 2, Clock::now() + 1s), 2);
    QCOMPARE(readAll(port, 5), QByteArray("reply"));
    peer.stop();
}

// ser2net refuses a second connection to a device in use with a line of text, then closes.
void TstNetPort::serverThatClosesAtOnceSaysWhy_data() {
    QTest::addColumn<QByteArray>("scheme");
    QTest::newRow("raw") << QByteArray("tcp");
    QTest::newRow("telnet") << QByteArray("rfc2217");
}

// The server's own words must end up in the message, without their line end and after the address,
// for both kinds of connection.
void TstNetPort::serverThatClosesAtOnceSaysWhy() {
    QFETCH(QByteArray, scheme);
    SocketPeer peer;
    peer.serve([&](int fd) { SocketPeer::sendBytes(fd, "Port's device already in use\r\n"); });
    borv::NetPort port;
    QVERIFY(!port.open(peer.name(scheme).toStdString(), 115200, true));
    QVERIFY(!port.isOpen());
    const QString text = borv::netFailureText(port.failure());
    QVERIFY2(text.startsWith(QString("127.0.0.1:%1 a fermé la connexion").arg(peer.port())) &&
                 text.endsWith("en disant « Port's device already in use »"),
             qPrintable(text));
    peer.stop();
}

// A port number with no listener gives the refusal. The top-level name "invalid" is reserved never
// to resolve, so that row does not depend on the network. A malformed name must be answered with
// the expected form.
void TstNetPort::openFailures_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("reason");
    const QByteArray closed = QByteArray::number(SocketPeer::freePort());
    QTest::newRow("refused raw") << "tcp://127.0.0.1:" + closed
                                 << QString("connexion refusée par 127.0.0.1:%1").arg(closed);
    QTest::newRow("refused telnet") << "rfc2217://127.0.0.1:" + closed
                                    << QString("connexion refusée par 127.0.0.1:%1").arg(closed);
    QTest::newRow("unknown host") << QByteArray("tcp://no-such-sign.invalid:2000")
                                  << QString("no-such-sign.invalid");
    QTest::newRow("malformed") << QByteArray("tcp://127.0.0.1") << QString("tcp://HÔTE:PORT");
}

void TstNetPort::openFailures() {
    QFETCH(QByteArray, name);
    QFETCH(QString, reason);
    borv::NetPort port;
    QVERIFY(!port.open(name.toStdString(), 115200, true));
    QVERIFY(!port.isOpen());
    const QString text = borv::netFailureText(port.failure());
    QVERIFY2(text.contains(reason), qPrintable(text));
}

void TstNetPort::connectTimeOut() {
    // A listener that accepts nothing with a full queue: the handshake never completes.
    SocketPeer peer(0);
    // Its result is not checked: this port is there only to fill the queue, and it must stay alive
    // while the second one tries.
    borv::NetPort first;
    first.setConnectTimeout(300ms);
    const QByteArray name = peer.name("tcp");
    first.open(name.toStdString(), 115200, true); // takes the only place in the queue
    borv::NetPort port;
    port.setConnectTimeout(300ms);
    QVERIFY(!port.open(name.toStdString(), 115200, true));
    const QString text = borv::netFailureText(port.failure());
    // The message gives the time-out that was set, 300 ms, in seconds with a decimal comma.
    QVERIFY2(text.contains(QString("pas de réponse de 127.0.0.1:%1 en 0,3 s").arg(peer.port())),
             qPrintable(text));

    // A server that speaks no Telnet: the RFC 2217 open says so instead of hanging.
    SocketPeer quiet;
    quiet.serve([](int fd) { SocketPeer::readSome(fd, 1 << 20, 1000); });
    borv::NetPort telnet;
    telnet.setConnectTimeout(300ms);
    QVERIFY(!telnet.open(quiet.name("rfc2217").toStdString(), 115200, true));
    // The message must mention the raw scheme, which is the one to use with a server that does not
    // speak Telnet.
    QVERIFY2(borv::netFailureText(telnet.failure()).contains("tcp://"),
             qPrintable(borv::netFailureText(telnet.failure())));
    quiet.stop();
}

void TstNetPort::telnetSetsTheLine_data() {
    QTest::addColumn<bool>("dtrOn");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<quint32>("rateAnswer");
    QTest::addColumn<QString>("failure");
    QTest::newRow("DTR on") << true << 115200 << false << 0u << QString();
    QTest::newRow("DTR off, 9600") << false << 9600 << false << 0u << QString();
    // A server without the option cannot set the line, and one that confirms another rate would
    // leave the sign unreadable; in both cases opening has to fail with the reason.
    QTest::newRow("no COM-port option") << true << 115200 << true << 0u << QString("telnet(rfc2217)");
    QTest::newRow("another rate") << true << 115200 << false << 9600u
                                  << QString("règle la ligne à 9600 bit/s au lieu de 115200");
}

void TstNetPort::telnetSetsTheLine() {
    QFETCH(bool, dtrOn);
    QFETCH(int, rate);
    QFETCH(bool, refuse);
    QFETCH(quint32, rateAnswer);
    QFETCH(QString, failure);
    SocketPeer peer;
    ComPortServer server;
    server.refuseComPort = refuse;
    server.rateAnswer = rateAnswer;
    std::atomic<bool> done{false};
    peer.serve([&](int fd) {
        server.fd = fd;
        server.greet();
        server.pump(3000, [&] { return done.load(); });
    });
    borv::NetPort port;
    const bool opened = port.open(peer.name("rfc2217").toStdString(), rate, dtrOn);
    // Set before stop() so that the server's pump ends at once and not after its three seconds.
    done = true;
    peer.stop();
    if (!failure.isEmpty()) {
        QVERIFY(!opened);
        const QString text = borv::netFailureText(port.failure());
        QVERIFY2(text.startsWith(QString("127.0.0.1:%1 ").arg(peer.port())) && text.contains(failure),
                 qPrintable(text));
        return;
    }
    QVERIFY2(opened, qPrintable(borv::netFailureText(port.failure())));
    QVERIFY(server.options.contains(bytes({IAC, WILL, COM_PORT})));
    // 115200 is 0x0001C200 and has to arrive as 00 01 C2 00, highest byte first.
    const QByteArray rateBytes = bytes({rate >> 24, rate >> 16 & 0xFF, rate >> 8 & 0xFF, rate & 0xFF});
    QVERIFY(server.hasCommand(1, rateBytes));
    QVERIFY(server.hasCommand(2, bytes({8})));  // data bits
    QVERIFY(server.hasCommand(3, bytes({1})));  // no parity
    QVERIFY(server.hasCommand(4, bytes({1})));  // one stop bit
    QVERIFY(server.hasCommand(5, bytes({1})));  // no flow control
    QVERIFY(server.hasCommand(5, bytes({12}))); // RTS off
    QVERIFY(server.hasCommand(5, bytes({dtrOn ? 8 : 9})));
    // The opposite DTR setting must not have been sent at any moment, not even before the right
    // one.
    QVERIFY(!server.hasCommand(5, bytes({dtrOn ? 9 : 8})));
    QVERIFY(server.data.isEmpty()); // nothing of the negotiation reached the sign
}

void TstNetPort::telnetEscapesBothWays() {
    SocketPeer peer;
    ComPortServer server;
    const QByteArray all = allByteValues();
    std::atomic<bool> done{false};
    peer.serve([&](int fd) {
        server.fd = fd;
        server.greet();
        // Waits until the client has sent nine COM-port commands, so that the data does not arrive
        // in the middle of the opening. Three more tests use the same figure; if opening came to
        // send fewer, each would wait out its three seconds here.
        server.pump(3000, [&] { return server.comPort.size() >= 9; });
        // The data, doubled 0xFF, with commands of every kind in between.
        const QByteArray e = escaped(all);
        // Only the last value is 0xFF, so cuts at 100, 200 and 201 fall between data bytes. The
        // commands put there are a NOP, a line notice the client did not ask for and an option
        // offer; none of them may show up in the data or swallow part of it.
        SocketPeer::sendBytes(fd, e.left(100) + bytes({IAC, NOP}) + e.mid(100, 100) +
                                      bytes({IAC, SB, COM_PORT, 107, 0x30, IAC, SE}) + e.mid(200, 1) +
                                      bytes({IAC, WILL, 99}) + e.mid(201));
        server.pump(3000, [&] { return done.load() || server.data.size() >= 256; });
    });
    borv::NetPort port;
    QVERIFY2(port.open(peer.name("rfc2217").toStdString(), 115200, true),
             qPrintable(borv::netFailureText(port.failure())));
    QCOMPARE(readAll(port, 256), all);
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>(all.constData()), 256, Clock::now() + 1s),
             256);
    peer.stop();
    QCOMPARE(server.data, all);
    // On the wire, 0xFF went doubled: the data's 256 bytes took 257.
    QVERIFY(server.rawIn.contains(escaped(all)));
}

void TstNetPort::telnetAnswersOptionsOnce() {
    SocketPeer peer;
    ComPortServer server;
    peer.serve([&](int fd) {
        server.fd = fd;
        server.greet();
        server.pump(3000, [&] { return server.comPort.size() >= 9; });
        // The "z" comes after the four option commands, so once the client has read it, it has
        // been through all of them.
        SocketPeer::sendBytes(fd, bytes({IAC, DO, 24, IAC, WILL, 24, IAC, WILL, 1, IAC, DO, 1}) + "z");
        // No condition here: the whole 300 ms are used, so that a surplus answer would be recorded
        // as well.
        server.pump(300);
    });
    borv::NetPort port;
    QVERIFY(port.open(peer.name("rfc2217").toStdString(), 115200, true));
    QCOMPARE(readAll(port, 1), QByteArray("z"));
    peer.stop();
    // Unknown options and echo are refused, and each offer gets one answer only.
    QCOMPARE(server.options.count(bytes({IAC, WONT, 24})), 1);
    QCOMPARE(server.options.count(bytes({IAC, DONT, 24})), 1);
    QCOMPARE(server.options.count(bytes({IAC, DONT, 1})), 2); // the greeting's WILL ECHO and this one
    QCOMPARE(server.options.count(bytes({IAC, WONT, 1})), 1);
    QVERIFY(!server.options.contains(bytes({IAC, DO, 1})));
    // A wide upper limit that catches the two sides answering each other without end.
    QVERIFY(server.options.size() < 20);
}

void TstNetPort::purgeDropsWhatCameBeforeTheConfirmation() {
    SocketPeer peer;
    ComPortServer server;
    server.beforePurgeAck = "late reply";
    // Ends in 0xFF, which goes out doubled, so the first data after the confirmation also has to
    // be unescaped correctly.
    server.afterPurgeAck = QByteArray("new") + char(0xFF);
    std::atomic<bool> done{false};
    peer.serve([&](int fd) {
        server.fd = fd;
        server.greet();
        server.pump(3000, [&] { return server.comPort.size() >= 9; });
        SocketPeer::sendBytes(fd, "old bytes");
        server.pump(3000, [&] { return done.load(); });
    });
    borv::NetPort port;
    QVERIFY(port.open(peer.name("rfc2217").toStdString(), 115200, true));
    // Reading one byte proves that the old data has reached the client before the purge. The rest
    // of it, "ld bytes", and the "late reply" sent ahead of the confirmation must then both
    // vanish.
    QCOMPARE(readAll(port, 1), QByteArray("o"));
    port.purge();
    QCOMPARE(readAll(port, 4), QByteArray("new") + char(0xFF));
    unsigned char b = 0;
    QVERIFY(!port.readOne(&b, Clock::now() + 20ms));
    done = true;
    peer.stop();
    // What the server received from the sign; what it has still to send the sign stays.
    QVERIFY(server.hasCommand(12, bytes({1})));
    // Value 1 purges only what the server holds from the line. Value 3 would discard both
    // directions, including commands still on their way to the sign.
    QVERIFY(!server.hasCommand(12, bytes({3})));
}

void TstNetPort::purgeWithoutConfirmationKeepsLaterData() {
    SocketPeer peer;
    ComPortServer server;
    server.ackPurge = false;
    std::atomic<int> step{0};
    peer.serve([&](int fd) {
        server.fd = fd;
        server.greet();
        server.pump(3000, [&] { return server.comPort.size() >= 9; });
        // Step 1 is set after purge() has returned, which makes the confirmation below a late one
        // for certain.
        server.pump(3000, [&] { return step.load() == 1; });
        // A confirmation that comes after the purge gave up on it must not eat the reply.
        SocketPeer::sendBytes(fd, "re" + bytes({IAC, SB, COM_PORT, 112, 3, IAC, SE}) + "ply");
        server.pump(3000, [&] { return step.load() == 2; });
    });
    borv::NetPort port;
    QVERIFY(port.open(peer.name("rfc2217").toStdString(), 115200, true));
    // No confirmation comes, so this call has to give up by itself and leave the connection in
    // use.
    port.purge();
    step = 1;
    // Both halves must be there: a late confirmation is skipped like any other command and does
    // not discard the "re" in front of it.
    QCOMPARE(readAll(port, 5), QByteArray("reply"));
    port.purge();
    step = 2;
    peer.stop();
}

// The test functions defined further down are declared in the class above, so they run with the
// others.
QTEST_GUILESS_MAIN(TstNetPort)
#include "tst_netport.moc"

namespace {
// Sends `piece` again and again until the client goes away.
void flood(int fd, const QByteArray& piece) {
    // Fills at least 16 KB with whole pieces, so that a command of two or three bytes is not cut
    // at the end of the block: three-byte pieces give 16386 bytes.
    QByteArray many;
    while (many.size() < 16384)
        many += piece;
    for (;;) {
        // Without MSG_NOSIGNAL, sending to a client that has closed would raise SIGPIPE and end
        // the whole test program. With it the call fails, which is how this loop stops.
        const ssize_t n = ::send(fd, many.constData(), many.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        char sink[4096];
        // Takes in the client's answers without waiting. Left unread, they would fill the buffers
        // and could hold up the client's writes, which is not the case under test.
        while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
    }
}
} // namespace

// A server that never stops sending is given up within the connection time-out, whatever it
// sends, with the peer named; the buffer of what it sent stays bounded.
void TstNetPort::floodingServerIsGivenUp_data() {
    // Plain data runs into the limit on unrequested bytes. Telnet commands carry no data, so those
    // rows expect opening to fail on the answer it still lacks: the Telnet negotiation, or the
    // rate once the option has been agreed.
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<QString>("reason");
    const QString flooded = "envoie des données sans fin (plus de 8192 octets sans demande)";
    QTest::newRow("raw data") << QByteArray("tcp") << QByteArray() << QByteArray("x") << flooded;
    QTest::newRow("Telnet data") << QByteArray("rfc2217") << QByteArray() << QByteArray("x") << flooded;
    QTest::newRow("Telnet data after the option")
        << QByteArray("rfc2217") << bytes({IAC, DO, COM_PORT}) << QByteArray("x") << flooded;
    QTest::newRow("IAC NOP") << QByteArray("rfc2217") << QByteArray() << bytes({IAC, 241})
                             << "ne répond pas en Telnet";
    QTest::newRow("IAC DO") << QByteArray("rfc2217") << QByteArray() << bytes({IAC, DO, 24})
                            << "ne répond pas en Telnet";
    QTest::newRow("IAC WILL") << QByteArray("rfc2217") << QByteArray() << bytes({IAC, WILL, 24})
                              << "ne répond pas en Telnet";
    QTest::newRow("IAC NOP after the option") << QByteArray("rfc2217") << bytes({IAC, DO, COM_PORT})
                                              << bytes({IAC, 241}) << "ne confirme pas le débit";
}

void TstNetPort::floodingServerIsGivenUp() {
    QFETCH(QByteArray, scheme);
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, piece);
    QFETCH(QString, reason);
    SocketPeer peer;
    peer.serve([&](int fd) {
        SocketPeer::sendBytes(fd, greeting);
        flood(fd, piece);
    });
    borv::NetPort port;
    // Shortened for the rows that end by the time-out, since their flood never reaches the data
    // limit.
    port.setConnectTimeout(500ms);
    QVERIFY(!port.open(peer.name(scheme).toStdString(), 115200, true));
    QVERIFY(!port.isOpen());
    const QString error = borv::netFailureText(port.failure());
    QVERIFY2(error.startsWith(QString("127.0.0.1:%1 ").arg(peer.port())) && error.contains(reason),
             qPrintable(error));
    peer.stop();
}

// Once open, a flood that starts is dropped at the next purge, as a line that hung up.
void TstNetPort::floodAfterTheOpen() {
    SocketPeer peer;
    peer.serve([&](int fd) {
        // Starts on request, so opening sees a quiet server and succeeds.
        if (SocketPeer::readSome(fd, 2, 3000) == "go") flood(fd, "x");
    });
    borv::NetPort port;
    QVERIFY(port.open(peer.name("tcp").toStdString(), 115200, true));
    QCOMPARE(port.write(reinterpret_cast<const unsigned char*>("go"), 2, Clock::now() + 1s), 2);
    unsigned char b = 0;
    QVERIFY(port.readOne(&b, Clock::now() + 2s)); // the flood has begun
    // How much has arrived by each purge varies, so the number of purges is not fixed; the loop
    // ends when the port reports the line as hung up.
    while (!port.hungUp())
        port.purge();
    // With the connection closed, the send in flood() fails and the server function returns, so
    // that stop() can finish.
    port.close();
    peer.stop();
}
