// Opening data and settings files: anything but a regular file is refused at
// once with what it is, and a refused create says why.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "files/regular_file.h"

namespace airv::files {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own under the system temporary directory. It holds a regular
// file, a FIFO, a subfolder and a symbolic link to the FIFO, so one fixture covers every kind of
// entry the opening functions must tell apart.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The counter is static, so two fixtures set up within the same clock tick still get
        // different folder names.
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() /
                  ("airv-files-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        fs::create_directories(folder_);
        // "1\t2\r\n" is five bytes; the writing test checks that this size survives an open
        // without truncation.
        std::ofstream(Path("plain.arvd")) << "1\t2\r\n";
        // ASSERT stops the test here if the FIFO cannot be made, so no case runs against an entry
        // that is not there.
        ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
        fs::create_directory(Path("folder"));
        // The link holds the FIFO's full path, so opening it follows the link and must still
        // report a FIFO.
        fs::create_symlink(Path("fifo"), Path("link-to-fifo"));
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are put back before removal so remove_all can delete the entries. Both
        // calls take an error code and so do not throw during teardown.
        fs::permissions(folder_, fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }
    // Path joins a name onto the test folder and gives it back as a string, the form the opening
    // functions take.
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    fs::path folder_;
};

// Every entry is tried for reading and for writing without truncation. The regular file must open.
// Every other kind must fail with a problem text naming both its kind and its path, and
// DescribeWriteRefusal must name the kind too.
TEST_F(FilesTest, OnlyRegularFilesOpenAndTheRestSayWhatTheyAre) {
    // Each of these would hang a plain open (a FIFO without a peer) or feed a
    // reader without end (/dev/zero).
    const struct {
        std::string path;
        const char* kind;  // nullptr: opens
    } cases[] = {
        {Path("plain.arvd"), nullptr},     {Path("fifo"), "FIFO"},
        {Path("link-to-fifo"), "FIFO"},    {Path("folder"), "folder"},
        {"/dev/zero", "character device"},
    };
    for (const auto& c : cases) {
        for (bool write : {false, true}) {
            SCOPED_TRACE(c.path + (write ? " for writing" : " for reading"));
            const Opened opened =
                write ? OpenRegularForWriting(c.path, false) : OpenRegularForReading(c.path);
            if (c.kind == nullptr) {
                ASSERT_TRUE(opened.Ok()) << opened.problem;
                // A descriptor that did open must be left in blocking mode, with O_NONBLOCK clear
                // in its flags.
                EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0);
                ::close(opened.fd);
                continue;
            }
            EXPECT_FALSE(opened.Ok());
            EXPECT_NE(opened.problem.find(c.kind), std::string::npos) << opened.problem;
            EXPECT_NE(opened.problem.find(c.path), std::string::npos) << opened.problem;
            EXPECT_NE(DescribeWriteRefusal(c.path).find(c.kind), std::string::npos);
        }
    }
    // After all the attempts the FIFO is still a FIFO: the refused write-open did not replace it
    // with a regular file.
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    // A missing file is reported through the error field as ENOENT, not only in the problem text.
    EXPECT_EQ(OpenRegularForReading(Path("absent")).error, ENOENT);
}

// The five-byte file keeps its size when opened for writing with false and drops to zero with
// true. A missing file is created as a regular file. A missing parent folder is refused as "does
// not exist" by both the open and DescribeWriteRefusal.
TEST_F(FilesTest, WritingCutsOnlyWhenAskedAndCreatesWhatIsMissing) {
    Opened kept = OpenRegularForWriting(Path("plain.arvd"), false);
    ASSERT_TRUE(kept.Ok());
    ::close(kept.fd);
    EXPECT_EQ(fs::file_size(Path("plain.arvd")), 5u);
    Opened cut = OpenRegularForWriting(Path("plain.arvd"), true);
    ASSERT_TRUE(cut.Ok());
    ::close(cut.fd);
    EXPECT_EQ(fs::file_size(Path("plain.arvd")), 0u);
    Opened made = OpenRegularForWriting(Path("new.arvd"), true);
    ASSERT_TRUE(made.Ok());
    ::close(made.fd);
    EXPECT_TRUE(fs::is_regular_file(Path("new.arvd")));

    const Opened nowhere = OpenRegularForWriting(Path("no/such/room.arvd"), true);
    EXPECT_FALSE(nowhere.Ok());
    EXPECT_NE(nowhere.problem.find("does not exist"), std::string::npos) << nowhere.problem;
    EXPECT_NE(DescribeWriteRefusal(Path("no/such/room.arvd")).find("does not exist"),
              std::string::npos);
}

// Runs `probe` as the user "nobody" (root may write anywhere) and returns
// what it printed.
std::string AsNobody(const std::function<std::string()>& probe) {
    int out[2];
    if (::pipe(out) != 0) return "<pipe>";
    // Only the forked child gives up its identity; the test process keeps its own for the later
    // checks and for teardown.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string text = "<setuid>";
        // The group is changed before the user, since an unprivileged process may no longer change
        // its group. If either call fails, the child sends "<setuid>" instead of the probe's
        // answer.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) text = probe();
        // _exit ends the forked copy without running the exit handlers it inherited from the test
        // program.
        [[maybe_unused]] auto n = ::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    // Reading stops at end of file, which comes once the child exits and its write end closes. The
    // parent closed its own write end above, without which this loop would never see the end.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// The folder is made readable and searchable, but not writable, for others. A create inside it,
// run as the unprivileged user, must fail with "Permission denied" and name the folder as not
// writable.
TEST_F(FilesTest, AReadOnlyFolderIsNamedAsTheReason) {
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const std::string target = Path("room.arvd");
    const std::string opened =
        AsNobody([&] { return OpenRegularForWriting(target, true).problem; });
    EXPECT_NE(opened.find("Permission denied"), std::string::npos) << opened;
    EXPECT_NE(opened.find("the folder " + folder_.string() + " is not writable"), std::string::npos)
        << opened;
    const std::string described = AsNobody([&] { return DescribeWriteRefusal(target); });
    // DescribeWriteRefusal, run under the same user, must give exactly the text the failed open
    // gave.
    EXPECT_EQ(described, opened);
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace airv::files
