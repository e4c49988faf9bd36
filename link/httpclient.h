#pragma once
// A small HTTP/1.1 client for the service's API on this machine or the signs' network: one request
// per connection (Connection: close), answers with Content-Length, chunked or up to the close, and
// never more than a bound, so that a wrong peer cannot fill the memory. Plain C++ on the network
// port's connection code, with its time-outs and its interrupt.

#include "link/interrupt.h"
#include "link/netfailure.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace borv {

struct HttpAnswer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case, in their order
    std::string body;                                         // decoded when it came chunked

    // The first header of that name (any case); empty when there is none.
    std::string header(std::string_view name) const;
};

class HttpClient {
public:
    enum class Failure {
        None,
        Connect,     // the connection was not made: connectFailure() says why
        Closed,      // the peer closed before the whole answer
        TimedOut,    // no whole answer within the time-out
        TooLong,     // the answer's head or body beyond the bound
        Malformed,   // not an HTTP answer
        Interrupted, // the interrupt was raised
    };

    static constexpr std::chrono::milliseconds defaultTimeout{10000};
    static constexpr std::size_t defaultMaxAnswer = 8 * 1024 * 1024;
    static constexpr std::size_t maxHead = 16 * 1024;

    // An address literal (IPv4, or IPv6 without brackets) or a name, and its port.
    HttpClient(std::string host, std::uint16_t port);

    // For each request as a whole, the connection included.
    void setTimeout(std::chrono::milliseconds timeout) { limit = timeout; }
    void setInterrupt(const Interrupt* stop) { interrupt = stop; }
    void setMaxAnswer(std::size_t bytes) { maxBody = bytes; }
    // A header sent with every request ("Authorization", "Bearer ...").
    void setHeader(std::string name, std::string value);

    // The answer, whatever its status; nothing on a failure (failure() says which).
    std::optional<HttpAnswer> request(std::string_view method, std::string_view target,
                                      std::string_view body = {},
                                      std::string_view contentType = "application/json");

    Failure failure() const { return failed; }
    const NetFailure& connectFailure() const { return netFailure; }
    // "host:port", "[::1]:port", as the messages name the peer.
    std::string where() const;

private:
    std::optional<HttpAnswer> fail(Failure why);

    std::string host;
    std::uint16_t port;
    std::chrono::milliseconds limit = defaultTimeout;
    std::size_t maxBody = defaultMaxAnswer;
    const Interrupt* interrupt = nullptr;
    std::vector<std::pair<std::string, std::string>> extraHeaders;
    Failure failed = Failure::None;
    NetFailure netFailure;
};

} // namespace borv
