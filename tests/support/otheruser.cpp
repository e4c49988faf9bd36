/*
 * Gives a root process's thread the file access of user 65534 until destruction.
 */
#include "otheruser.h"

#include <sys/fsuid.h>
#include <unistd.h>

AsOtherUser::AsOtherUser() : root(geteuid() == 0) {
    if (root) setfsuid(65534);
}

AsOtherUser::~AsOtherUser() {
    if (root) setfsuid(0);
}
