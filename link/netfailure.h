#pragma once
// Why a network port (tcp://, rfc2217://) did not open: a reason and its details, worded by the
// caller in the user's language (core/sign/comportqt.h). Plain C++, like the whole link layer.

#include <cstdint>
#include <string>

namespace borv {

struct NetFailure {
    enum class Reason {
        None,
        BadName,            // `name` is not tcp://HOST:PORT nor rfc2217://HOST:PORT
        UnknownHost,        // `host` has no address
        Unresolved,         // resolving `host` failed (`system` says why)
        Refused,            // nothing listens at `where`
        NoAnswer,           // `where` did not answer within `timeoutMs`
        HostUnreachable,    // `host`
        NetworkUnreachable, // no route to `host`'s network
        ConnectFailed,      // any other connection failure (`system`)
        Closed,             // `where` closed the connection (during `stage`, after saying `said`)
        NotTelnet,          // `where` speaks no Telnet: a raw port
        NoPortControl,      // `where` refuses the COM-port control option
        NoRateConfirmation, // `where` did not confirm the line's rate
        OtherRate,          // `where` set `rateGot` instead of `rate`
        NotOnThisSystem,    // network ports are POSIX only
    };
    enum class Stage { Connecting, Negotiating, SettingLine };

    Reason reason = Reason::None;
    Stage stage = Stage::Connecting;
    std::string name;   // as given
    std::string host;   // without brackets
    std::string where;  // "host:port", "[::1]:port"
    std::string system; // the system's or the resolver's words
    std::string said;   // what the server sent before closing, printable ASCII only
    std::int64_t timeoutMs = 0;
    std::uint32_t rate = 0;
    std::uint32_t rateGot = 0;
};

} // namespace borv
