#pragma once
// The server side of a network port, on 127.0.0.1 and a free port: a listening socket whose
// accepted connections are served by a script on the peer's own thread; bridge() makes it a serial
// device server for an emulated sign's line.

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <QByteArray>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

class SocketPeer {
public:
    using Script = std::function<void(int fd)>;

    // backlog 0 and no script: connections queue up and are never accepted.
    explicit SocketPeer(int backlog = 4) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener, backlog) != 0)
            return;
        socklen_t len = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        portNumber = ntohs(a.sin_port);
    }
    ~SocketPeer() {
        stop();
        if (listener >= 0) ::close(listener);
    }

    int port() const { return portNumber; }
    // A connection waits in the queue, not accepted yet.
    bool pending() const {
        pollfd p{listener, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
    QByteArray name(const char* scheme) const {
        return QByteArray(scheme) + "://127.0.0.1:" + QByteArray::number(portNumber);
    }

    // Each accepted connection in turn runs the script, then is closed; `connections` of them.
    void serve(Script script, int connections = 1) {
        worker = std::thread([this, script, connections] {
            for (int i = 0; i < connections; ++i) {
                pollfd p{listener, POLLIN, 0};
                if (::poll(&p, 1, 10000) <= 0) return;
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                script(fd);
                ::close(fd);
            }
        });
    }
    void stop() {
        if (worker.joinable()) worker.join();
    }

    // A port nobody listens on (it was free a moment ago).
    static int freePort() {
        SocketPeer p;
        return p.port();
    }

    // Helpers for scripts.
    static QByteArray readSome(int fd, int count, int timeoutMs) {
        QByteArray out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, std::min<qsizetype>(sizeof buf, count - out.size()), 0);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }
    static void sendBytes(int fd, const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += n;
        }
    }

    // A serial device server of the test's own: bytes both ways between the socket and the
    // sign's line until either end closes or nothing comes for idleMs, each piece the line gives
    // sent on at once (a segment of its own, since nothing else is waiting to go out).
    static void bridge(int socket, const QByteArray& device, int idleMs = 30000) {
        const int line = ::open(device.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (line < 0) return;
        termios t{};
        if (::tcgetattr(line, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(line, TCSANOW, &t);
        }
        pollfd p[2] = {{socket, POLLIN, 0}, {line, POLLIN, 0}};
        char buffer[4096];
        for (bool open = true; open && ::poll(p, 2, idleMs) > 0;) {
            for (int i = 0; i < 2 && open; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
                open = n > 0 && ::write(p[1 - i].fd, buffer, size_t(n)) == n;
            }
        }
        ::close(line);
    }

private:
    int listener = -1;
    int portNumber = 0;
    std::thread worker;
};
