// Every test program takes its UUCP locks in a folder of its own, made at start-up and removed at
// exit, so that parallel tests never meet in the machine's lock folder: there, a lock can outlive
// the pseudo-terminal it named, and another test's terminal of the same number looks held.

#include "link/comport.h"

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

std::string& folder() {
    static std::string path;
    return path;
}

pid_t owner = 0;

void removeFolder() {
    // Only the test's own process cleans up, not a forked child that leaves through exit().
    if (folder().empty() || ::getpid() != owner) return;
    if (DIR* dir = ::opendir(folder().c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ::unlink((folder() + "/" + entry->d_name).c_str());
        ::closedir(dir);
    }
    ::rmdir(folder().c_str());
}

const bool made = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/borvtest-locks-XXXXXX";
    if (!::mkdtemp(name.data())) return false;
    folder() = name;
    owner = ::getpid();
    borv::ComPort::setLockDirectories({name});
    std::atexit(removeFolder);
    return true;
}();

} // namespace
