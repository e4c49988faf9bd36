// A sign behind a serial device server as a line of ComPort: the port's own time-outs over a socket.

#include "link/netport.h"
#include "link/transport.h"

namespace borv {

namespace {

class NetworkLine : public ComPort::Line {
public:
    bool readOne(unsigned char* b, std::chrono::steady_clock::time_point deadline) override {
        return net.readOne(b, deadline);
    }
    int write(const unsigned char* data, int length) override {
        return net.write(data, length,
                         std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(ComPort::writeTimeoutMs(length)));
    }
    void purge() override { net.purge(); }
    bool hungUp() const override { return net.hungUp(); }
    bool reopen() override { return net.reopen(); }

    NetPort net;
};

} // namespace

std::unique_ptr<ComPort::Line> transport::openNetwork(const std::string& name, const Setup& setup,
                                                      Failure& failure) {
    auto line = std::make_unique<NetworkLine>();
    line->net.setInterrupt(setup.stop);
    if (setup.connectMs > 0) line->net.setConnectTimeout(std::chrono::milliseconds(setup.connectMs));
    if (!line->net.open(name, setup.rate, setup.dtrOn)) {
        failure.error = ComPort::OpenError::Failed;
        failure.net = line->net.failure();
        return nullptr;
    }
    return line;
}

} // namespace borv
