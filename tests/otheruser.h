#pragma once
// File access with the rights of a user who owns nothing here, for this thread, while it lives: root
// would write into read-only folders. The folders on the way must be open to others.

#include <sys/fsuid.h>
#include <unistd.h>

class AsOtherUser {
public:
    AsOtherUser() : root(geteuid() == 0) {
        if (root) setfsuid(65534);
    }
    ~AsOtherUser() {
        if (root) setfsuid(0);
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    bool root;
};
