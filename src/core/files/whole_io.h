#pragma once
// Whole byte runs on a descriptor. The system may hand over fewer bytes than
// asked, or be interrupted by a signal before any; these go on until the run
// is done, so no caller writes that loop again.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace airv::files {

// Writes every byte of `bytes` to `fd`, again after EINTR and after a short
// write. False on an error (errno says which) or when the system takes
// nothing.
bool WriteAll(int fd, std::string_view bytes);

// Reads `length` bytes at `offset` of `fd` into `buffer`, again after EINTR
// and after a short read, until that many or the end of the file; returns how
// many arrived (fewer also on an error).
std::size_t ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t length);

// A write past a file-size limit raises SIGXFSZ and a write to a pipe whose
// reader has gone raises SIGPIPE; both end the process by default. Ignored,
// they become EFBIG and EPIPE, which the writer reports. Process-wide; the
// first call does it.
void IgnoreWriteSignals();

}  // namespace airv::files
