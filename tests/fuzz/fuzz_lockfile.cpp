// The UUCP lock parser, through the port's own open: the input is the content of the lock file
// another program left for a pseudo-terminal, in a lock folder of this run's own. Whatever it
// holds, the open ends; when it opens, the lock is ours.

#include "link/comport.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

struct Setup {
    std::string folder;
    std::string device;
    std::string lock;
    int master = -1;

    Setup() {
        char name[] = "/tmp/fuzz_lockfile-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        folder = name;
        borv::ComPort::setLockDirectories({folder});
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::abort();
        device = ::ptsname(master);
        lock = folder + "/LCK.." + device.substr(device.rfind('/') + 1);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& s = setup();
    const int fd = ::open(s.lock.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (size > 0 && ::write(fd, data, size) != ssize_t(size)) std::abort();
    ::close(fd);
    {
        borv::ComPort port;
        if (port.openPort(s.device.c_str(), 115200, true, 10) == 1) {
            char text[64] = {};
            const int in = ::open(s.lock.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0) std::abort();
            const ssize_t n = ::read(in, text, sizeof text - 1);
            ::close(in);
            if (n <= 0 || std::strtol(text, nullptr, 10) != ::getpid()) std::abort();
        }
    }
    ::unlink(s.lock.c_str());
    return 0;
}
