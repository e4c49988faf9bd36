#include "link/httpclient.h"

#include "link/netport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace borv {

namespace {

using Clock = std::chrono::steady_clock;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The socket and what came from it so far; every wait until the one deadline.
class Connection {
public:
    using Failure = HttpClient::Failure;

    Connection(int fd, Clock::time_point deadline, const Interrupt* stop)
        : fd(fd), deadline(deadline), stop(stop) {}
    ~Connection() { ::close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool sendAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n > 0) {
                bytes.remove_prefix(size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!wait(POLLOUT)) return false;
                continue;
            }
            why = Failure::Closed;
            return false;
        }
        return true;
    }

    // More bytes into the buffer: false at the close (ended set), the deadline or the stop.
    bool more() {
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                in.append(chunk, size_t(n));
                return true;
            }
            if (n == 0) {
                ended = true;
                why = Failure::Closed;
                return false;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                ended = true;
                why = Failure::Closed;
                return false;
            }
            if (!wait(POLLIN)) return false;
        }
    }

    // The buffer holds `delimiter` from `from` on, within `bound` bytes: its position.
    std::optional<size_t> until(std::string_view delimiter, size_t from, size_t bound) {
        for (;;) {
            const size_t at = in.find(delimiter, from);
            if (at != std::string::npos && at - from <= bound) return at;
            if (in.size() - from > bound + delimiter.size()) {
                why = Failure::TooLong;
                return {};
            }
            if (!more()) return {};
        }
    }

    bool atLeast(size_t size) {
        while (in.size() < size)
            if (!more()) return false;
        return true;
    }

    std::string in;
    bool ended = false;
    Failure why = Failure::None;

private:
    bool wait(short events) {
        const short ready = waitFor(fd, events, deadline, stop);
        if (stop && stop->raised()) {
            why = Failure::Interrupted;
            return false;
        }
        if (ready == 0) {
            why = Failure::TimedOut;
            return false;
        }
        return true;
    }

    int fd;
    Clock::time_point deadline;
    const Interrupt* stop;
};

} // namespace

std::string HttpAnswer::header(std::string_view name) const {
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers)
        if (key == wanted) return value;
    return {};
}

HttpClient::HttpClient(std::string host, std::uint16_t port) : host(std::move(host)), port(port) {}

void HttpClient::setHeader(std::string name, std::string value) {
    extraHeaders.emplace_back(std::move(name), std::move(value));
}

std::string HttpClient::where() const {
    return NetPort::Address{NetPort::Kind::Raw, host, port}.hostAndPort();
}

std::optional<HttpAnswer> HttpClient::fail(Failure why) {
    failed = why;
    return std::nullopt;
}

std::optional<HttpAnswer> HttpClient::request(std::string_view method, std::string_view target,
                                              std::string_view body, std::string_view contentType) {
    failed = Failure::None;
    netFailure = {};
    const auto deadline = Clock::now() + limit;
    const NetPort::Address address{NetPort::Kind::Raw, host, port};
    const int fd = connectStream(address, limit, interrupt, &netFailure);
    if (fd < 0) return fail(interrupt && interrupt->raised() ? Failure::Interrupted : Failure::Connect);
    Connection c(fd, deadline, interrupt);

    std::string head;
    head.append(method).append(" ").append(target).append(" HTTP/1.1\r\n");
    head.append("Host: ").append(where()).append("\r\n");
    head.append("Connection: close\r\nAccept: application/json\r\nUser-Agent: borvctl\r\n");
    for (const auto& [name, value] : extraHeaders)
        head.append(name).append(": ").append(value).append("\r\n");
    if (!body.empty() || method == "POST" || method == "PUT") {
        head.append("Content-Type: ").append(contentType).append("\r\n");
        head.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    }
    head.append("\r\n");
    if (!c.sendAll(head) || !c.sendAll(body)) return fail(c.why);

    // The head: the status line and the headers.
    const std::optional<size_t> headEnd = c.until("\r\n\r\n", 0, maxHead);
    if (!headEnd) return fail(c.why);
    HttpAnswer answer;
    const std::string_view headText = std::string_view(c.in).substr(0, *headEnd);
    size_t lineEnd = headText.find("\r\n");
    const std::string_view statusLine = headText.substr(0, lineEnd);
    if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || statusLine[8] != ' ' ||
        !std::isdigit(static_cast<unsigned char>(statusLine[9])))
        return fail(Failure::Malformed);
    answer.status = std::atoi(std::string(statusLine.substr(9, 3)).c_str());
    if (answer.status < 100 || answer.status > 599) return fail(Failure::Malformed);
    while (lineEnd != std::string_view::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = headText.find("\r\n", start);
        const std::string_view line = headText.substr(
            start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return fail(Failure::Malformed);
        answer.headers.emplace_back(lower(line.substr(0, colon)),
                                    std::string(trimmed(line.substr(colon + 1))));
    }
    size_t at = *headEnd + 4;

    if (method == "HEAD" || answer.status == 204 || answer.status == 304 || answer.status < 200)
        return answer;
    if (lower(answer.header("transfer-encoding")).find("chunked") != std::string::npos) {
        // Each chunk's size in hexadecimal, its bytes, then a zero size and the trailers.
        for (;;) {
            const std::optional<size_t> sizeEnd = c.until("\r\n", at, 64);
            if (!sizeEnd) return fail(c.why == Failure::TooLong ? Failure::Malformed : c.why);
            const std::string sizeText(trimmed(std::string_view(c.in).substr(at, *sizeEnd - at)));
            char* end = nullptr;
            errno = 0;
            const unsigned long long size = std::strtoull(sizeText.c_str(), &end, 16);
            // Extensions after a ";" are allowed and ignored.
            if (sizeText.empty() || errno != 0 || (*end != '\0' && *end != ';' && *end != ' '))
                return fail(Failure::Malformed);
            at = *sizeEnd + 2;
            if (size == 0) {
                // Trailers, up to the empty line.
                for (;;) {
                    const std::optional<size_t> trailerEnd = c.until("\r\n", at, maxHead);
                    if (!trailerEnd) return fail(c.why);
                    const bool last = *trailerEnd == at;
                    at = *trailerEnd + 2;
                    if (last) return answer;
                }
            }
            if (size > maxBody || answer.body.size() + size > maxBody) return fail(Failure::TooLong);
            if (!c.atLeast(at + size + 2)) return fail(c.why);
            answer.body.append(c.in, at, size);
            if (c.in.compare(at + size, 2, "\r\n") != 0) return fail(Failure::Malformed);
            at += size + 2;
            // What was taken is not kept twice.
            c.in.erase(0, at);
            at = 0;
        }
    }
    if (const std::string length = answer.header("content-length"); !length.empty()) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long size = std::strtoull(length.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || !std::isdigit(static_cast<unsigned char>(length[0])))
            return fail(Failure::Malformed);
        if (size > maxBody) return fail(Failure::TooLong);
        if (!c.atLeast(at + size)) return fail(c.why);
        answer.body.assign(c.in, at, size);
        return answer;
    }
    // Neither: the body runs to the close.
    while (!c.ended) {
        if (c.in.size() - at > maxBody) return fail(Failure::TooLong);
        if (!c.more() && !c.ended) return fail(c.why);
    }
    if (c.in.size() - at > maxBody) return fail(Failure::TooLong);
    answer.body.assign(c.in, at);
    return answer;
}

} // namespace borv
