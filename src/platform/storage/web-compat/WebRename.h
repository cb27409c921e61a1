#pragma once
// Forced into SaveStorage.cpp by the web build: Emscripten's libc has no
// renameat2. Its file systems belong to one thread of one page, so a check for
// the target followed by the rename cannot be raced.
#include <fcntl.h>
#include <stdio.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
// Not offered (EINVAL): a caller that asks for an exchange takes its no-exchange path.
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

#ifdef __cplusplus
extern "C" {
#endif
int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);
#ifdef __cplusplus
}
#endif
