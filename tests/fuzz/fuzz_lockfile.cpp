// The UUCP lock parser, through the port's own open: the input is what another program left under
// the lock's name for a pseudo-terminal, in a lock folder of this run's own: the first byte says
// what it is (a file, a FIFO, a folder, a link), the rest is the file's content. Whatever it is,
// the open ends; when it opens, the lock is ours; what is no regular file refuses the port and is
// left as it was.

#include "link/comport.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Setup {
    std::string folder;
    std::string device;
    std::string lock;
    std::string target; // what a link points to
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
        target = folder + "/target";
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

enum Kind { File, Fifo, Folder, LinkToFile, LinkToNothing, Kinds };

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (size > 0 && ::write(fd, data, size) != ssize_t(size)) std::abort();
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& s = setup();
    const Kind kind = size > 0 ? Kind(data[0] % Kinds) : File;
    if (size > 0) {
        ++data;
        --size;
    }
    switch (kind) {
    case File:
        writeFile(s.lock, data, size);
        break;
    case Fifo:
        if (::mkfifo(s.lock.c_str(), 0644) != 0) std::abort();
        break;
    case Folder:
        if (::mkdir(s.lock.c_str(), 0755) != 0) std::abort();
        break;
    case LinkToFile:
        writeFile(s.target, data, size);
        [[fallthrough]];
    case LinkToNothing:
        if (::symlink(s.target.c_str(), s.lock.c_str()) != 0) std::abort();
        break;
    case Kinds:
        break;
    }
    struct stat before {};
    if (::lstat(s.lock.c_str(), &before) != 0) std::abort();
    {
        borv::ComPort port;
        const bool opened = port.openPort(s.device.c_str(), 115200, true, 10) == 1;
        if (kind != File) {
            struct stat after {};
            if (opened || ::lstat(s.lock.c_str(), &after) != 0 || after.st_ino != before.st_ino) std::abort();
        } else if (opened) {
            char text[64] = {};
            const int in = ::open(s.lock.c_str(), O_RDONLY | O_CLOEXEC);
            if (in < 0) std::abort();
            const ssize_t n = ::read(in, text, sizeof text - 1);
            ::close(in);
            if (n <= 0 || std::strtol(text, nullptr, 10) != ::getpid()) std::abort();
        }
    }
    if (::unlink(s.lock.c_str()) != 0) ::rmdir(s.lock.c_str());
    ::unlink(s.target.c_str());
    return 0;
}
