#pragma once
// Opening files that must be ordinary files: a FIFO, a device or a folder put
// where a data or settings file belongs would block the program (a FIFO
// without a writer) or feed it without end (/dev/zero). Nothing here ever
// blocks on such a thing; it is refused with a reason instead.
#include <cstdint>
#include <string>

namespace airv::files {

struct Opened {
    int fd = -1;             // open descriptor (blocking mode), or -1
    int error = 0;           // errno of the failure; 0 when refused for its kind
    std::string problem;     // why it failed, in words; empty on success
    std::uint64_t size = 0;  // the file's size when it was opened
    bool Ok() const { return fd >= 0; }
};

// "a FIFO", "a folder", "a character device", ... for a file type from
// stat's st_mode; "a regular file" for one.
std::string KindName(unsigned mode);

// An existing regular file for reading.
Opened OpenRegularForReading(const std::string& path);
// A regular file for writing, created when missing (mode 0666 before the
// umask) and cut to empty when `truncate`.
Opened OpenRegularForWriting(const std::string& path, bool truncate);

// Why creating or writing `path` failed with `error`, in words: the system's
// text, and for a refused folder the folder that is not writable.
std::string WriteFailureText(const std::string& path, int error);

// After a failed create or write of `path`, why, as far as can be seen from
// outside: something other than a regular file in its place, a missing or
// unwritable folder, an unwritable file. Empty when nothing explains it.
std::string DescribeWriteRefusal(const std::string& path);

}  // namespace airv::files
