#pragma once
// The kinds of line behind ComPort, one file each, chosen by the port's name: the serial device of
// the system (serialline_posix.cpp, serialline_win32.cpp) and a serial device server on the network
// (networkline.cpp, over NetPort). Private to the link layer.

#include "link/comport.h"
#include "link/interrupt.h"

#include <memory>
#include <string>

namespace borv::transport {

// How the line is set up.
struct Setup {
    int rate = protocol::kBitRate;
    bool dtrOn = protocol::kDtrOn;
    int readConstant = protocol::kReplyDeadlineMs; // ms a reply's first byte may take
    int connectMs = 0;                             // a network connection's wait; 0: its default
    const Interrupt* stop = nullptr;               // every wait gives up once it is raised
};

// Why an open failed, as ComPort reports it.
struct Failure {
    ComPort::OpenError error = ComPort::OpenError::None;
    std::int64_t holder = 0;
    std::string holderProgram;
    std::string lockFile; // the lock that refused the port
    std::string serialGroup;
    std::string systemReason;
    int systemError = 0; // the number behind systemReason on POSIX, 0 when none
    NetFailure net;
};

// The line of the operating system's serial device, or nothing with the reason in `failure`.
std::unique_ptr<ComPort::Line> openSerial(const std::string& device, const Setup& setup, Failure& failure);
// tcp:// or rfc2217://.
std::unique_ptr<ComPort::Line> openNetwork(const std::string& name, const Setup& setup, Failure& failure);

} // namespace borv::transport
