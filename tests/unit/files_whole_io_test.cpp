// Whole byte runs: a write interrupted by signals or cut short by a full pipe
// still hands over every byte in order; a reader that has gone is a failure
// that is told, not a signal that ends the program; reads stop at the end.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "files/whole_io.h"

namespace airv::files {
namespace {

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void CloseReadEnd() {
        ::close(fds[0]);
        fds[0] = -1;
    }
    void CloseWriteEnd() {
        ::close(fds[1]);
        fds[1] = -1;
    }
};

// A handler without SA_RESTART: a write blocked on a full pipe returns early,
// with the bytes it had written so far, or EINTR before the first.
struct InterruptingSignal {
    struct sigaction old {};
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &old);
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &old, nullptr); }
};

TEST(WholeIo, WriteAllDeliversEveryByteThroughSignalsAndAFullPipe) {
    const InterruptingSignal signal;
    Pipe pipe;
    // Far more than a pipe holds (64 KiB), so the writer blocks again and again.
    std::string bytes(4 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    std::atomic<bool> done{false};
    bool written = false;
    std::thread writer([&] {
        written = WriteAll(pipe.fds[1], bytes);
        done = true;
        pipe.CloseWriteEnd();  // the reader sees the end, whatever was written
    });
    std::string got;
    got.reserve(bytes.size());
    char buffer[4096];
    int interrupts = 0;
    while (got.size() < bytes.size()) {
        if (!done) {
            ::pthread_kill(writer.native_handle(), SIGUSR1);
            ++interrupts;
        }
        const ssize_t n = ::read(pipe.fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_GT(interrupts, 100);
    ASSERT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes) << "bytes lost, doubled or out of order";
}

TEST(WholeIo, AWriteToAPipeWithoutReaderFailsWithEpipe) {
    IgnoreWriteSignals();  // without it, SIGPIPE would end this test program
    Pipe pipe;
    pipe.CloseReadEnd();
    errno = 0;
    EXPECT_FALSE(WriteAll(pipe.fds[1], "12\t14:05:02\r\n"));
    EXPECT_EQ(errno, EPIPE);
    EXPECT_TRUE(WriteAll(pipe.fds[1], ""));  // nothing to hand over is no failure
}

TEST(WholeIo, ReadAtReadsFromTheOffsetUpToTheEndOfTheFile) {
    char path[] = "/tmp/airv-whole-io-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    ASSERT_TRUE(WriteAll(fd, "0,\r\n1\r\n"));
    struct Case {
        std::uint64_t offset;
        std::size_t length;
        std::string expected;
    } const cases[] = {
        {0, 7, "0,\r\n1\r\n"}, {3, 2, "\n1"},
        {4, 100, "1\r\n"},  // more asked than there is: what is there
        {7, 10, ""},        // at the end
        {50, 10, ""},       // beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string buffer(c.length, '#');
        const std::size_t n = ReadAt(fd, c.offset, buffer.data(), c.length);
        EXPECT_EQ(buffer.substr(0, n), c.expected);
    }
    ::close(fd);
}

}  // namespace
}  // namespace airv::files
