#pragma once
// Reading a whole file that outside hands may have put there: only a regular
// file, of bounded size, never blocking on a FIFO (the open does not wait), and
// where asked never through a symbolic link. Scenes, input scripts,
// walkthroughs, save records and the consent flag all read this way.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace nw {

enum class FileLinks { Follow, Refuse };

struct RegularFile {
    enum class Failure { None, Open, NotRegular, TooLarge };
    Failure failure = Failure::None;
    int openErrno = 0;        // with Failure::Open (ELOOP: a link where links are refused)
    std::uintmax_t size = 0;  // the file's size when it was opened
    std::string bytes;        // the contents; shorter than size when the file shrank meanwhile

    bool Ok() const { return failure == Failure::None; }
};

RegularFile ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, FileLinks links = FileLinks::Follow);

// Writes a whole file or nothing: a new temporary file beside it, every write
// checked, flushed, then renamed over the old one. Only a regular file (or no
// file) is replaced: a FIFO, a device or a folder at path is an error, never
// written through. False with a reason in error (a full disk included).
bool WriteRegularFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace nw
