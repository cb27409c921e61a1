/*
 * Opens the file first and then checks the open descriptor, so the type and size tested belong to
 * the very file that is read.
 */
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nw {

RegularFile ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, FileLinks links) {
    RegularFile file;
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; the
    // regular-file check then rejects it.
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
    // One read may deliver less than asked, so it repeats until the opening size is reached; bytes
    // appended since then are left out.
    while (got < file.bytes.size()) {
        const ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    file.bytes.resize(got);
    return file;
}

}  // namespace nw
