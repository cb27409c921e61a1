/*
 * Reads and writes whole files through POSIX descriptors, accepting only regular files. The reader
 * opens first and takes type and size from the descriptor, so both describe the file it then
 * reads. The writer fills a temporary file beside the target and renames it into place only once
 * write, fsync and close have succeeded.
 */
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nw {

RegularFile ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, FileLinks links) {
    RegularFile file;
    // O_NONBLOCK keeps open from waiting for a writer on a FIFO, which the S_ISREG test then turns
    // away.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == FileLinks::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        file.failure = RegularFile::Failure::Open;
        file.openErrno = errno;
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        file.failure = RegularFile::Failure::NotRegular;
        return file;
    }
    file.size = static_cast<std::uintmax_t>(info.st_size);
    if (file.size > maxBytes) {
        ::close(fd);
        file.failure = RegularFile::Failure::TooLarge;
        return file;
    }
    file.bytes.resize(static_cast<std::size_t>(file.size));
    std::size_t got = 0;
    while (got < file.bytes.size()) {
        const ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // If the file shrank after fstat, read returns 0 early: with 100 bytes expected and 60 read,
    // bytes holds 60 while size stays 100.
    file.bytes.resize(got);
    return file;
}

bool WriteRegularFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    struct stat info {};
    // lstat examines a symlink itself, so a link is refused, not replaced by the rename; a missing
    // path passes.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = path.string() + " is not a regular file; it is left alone";
        return false;
    }
    std::string temp;
    int fd = -1;
    // O_EXCL never reuses an existing file: a taken name moves on to the next suffix, -0 to -15,
    // and other errors stop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%d.tmp", static_cast<long>(::getpid()), attempt);
        temp = path.string() + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + path.string() + ": " + (n < 0 ? std::strerror(errno) : "nothing written");
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) {
        error = "cannot flush " + path.string() + ": " + std::strerror(errno);
        ok = false;
    }
    // The descriptor is closed even after a failure; testing ok second keeps the earlier error
    // message.
    if (::close(fd) != 0 && ok) {
        error = "cannot close " + path.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace nw
