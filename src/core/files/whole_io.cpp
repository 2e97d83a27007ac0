/*
 * Repeats write and pread until the whole run is moved, starting again after EINTR or a short
 * transfer, and ignores SIGXFSZ and SIGPIPE once per process so a failed write reports an error
 * instead of ending the program.
 */
#include "files/whole_io.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>

namespace airv::files {

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes zero bytes counts as a failure, so the loop cannot spin forever on a
        // descriptor that accepts nothing.
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            ::pread(fd, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file; the short count tells the caller.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void IgnoreWriteSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGPIPE, SIG_IGN);
    });
}

}  // namespace airv::files
