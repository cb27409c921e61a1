/*
 * Emulates renameat2 with a lookup of the target and a plain renameat.
 */
#include "platform/storage/web-compat/WebRename.h"

#include <errno.h>
#include <sys/stat.h>

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
    if ((flags & ~static_cast<unsigned>(RENAME_NOREPLACE)) != 0) {
        errno = EINVAL;
        return -1;
    }
    struct stat info {};
    // Not following links makes even a dangling link at the new path count as an existing target.
    if ((flags & RENAME_NOREPLACE) != 0 && ::fstatat(newdirfd, newpath, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(olddirfd, oldpath, newdirfd, newpath);
}
