/* Loaded into sway for the tests that run as root: sway will not run as root unless dropping
   its privileges fails with EPERM, as it does for a user who has none to drop. */
#include <errno.h>
#include <sys/types.h>

int setuid(uid_t uid) {
    (void)uid;
    errno = EPERM;
    return -1;
}

int setgid(gid_t gid) {
    (void)gid;
    errno = EPERM;
    return -1;
}
