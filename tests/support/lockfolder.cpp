// Every test program takes its UUCP locks in a folder of its own, made at start-up and removed at
// exit, so that parallel tests never meet in the machine's lock folder: there, a lock can outlive
// the pseudo-terminal it named, and another test's terminal of the same number looks held.
// Started by hand rather than by ctest, which gives it configuration and state folders under the
// build folder, it keeps those in that folder too, away from the user's own settings, window place
// and recovery copies.

#include "link/comport.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

std::string& folder() {
    static std::string path;
    return path;
}

pid_t owner = 0;

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    ::remove(path);
    return 0;
}

void removeFolder() {
    // Only the test's own process cleans up, not a forked child that leaves through exit().
    if (folder().empty() || ::getpid() != owner) return;
    ::nftw(folder().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void setUnlessSet(const char* variable, const std::string& value) {
    const char* now = std::getenv(variable);
    if (!now || !*now) ::setenv(variable, value.c_str(), 1);
}

const bool made = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/borvtest-locks-XXXXXX";
    if (!::mkdtemp(name.data())) return false;
    folder() = name;
    owner = ::getpid();
    borv::ComPort::setLockDirectories({name});
    // borvctl started by the test takes its locks there too.
    setUnlessSet("BORVQT_LOCK_DIRS", name);
    setUnlessSet("XDG_CONFIG_HOME", name + "/config");
    setUnlessSet("XDG_STATE_HOME", name + "/state");
    std::atexit(removeFolder);
    return true;
}();

} // namespace
