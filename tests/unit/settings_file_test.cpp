#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace airv::settings {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temporary folder, removed afterwards.
class SettingsFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = fs::temp_directory_path() /
                  ("airv-settings-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path File() const { return folder_ / "airvantis.tmp"; }
    void Put(const std::string& content) const {
        std::ofstream(File(), std::ios::binary) << content;
    }
    std::string Get() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder_;
};

TEST_F(SettingsFolderTest, MissingFileIsCreatedWithDefaults) {
    const Settings s = ReadSettingsFile(folder_);
    EXPECT_EQ(s.NumberFormat, 0u);
    EXPECT_EQ(s.Language, std::nullopt);
    EXPECT_EQ(Get(), std::string("00\r\n"));
}

TEST_F(SettingsFolderTest, ContentsAndRepairs) {
    constexpr std::optional<unsigned> kDesktop;
    const struct {
        std::string content;
        unsigned numberFormat;
        std::optional<unsigned> language;
        bool rewritten;
    } cases[] = {
        {"01\r\n", 1, kDesktop, false},
        {"00\r\n", 0, kDesktop, false},
        // Languages 0 to 5 chosen in the program are the digits 1 to 6.
        {"11\r\n", 1, 0, false},
        {"30\r\n", 0, 2, false},
        {"61\r\n", 1, 5, false},
        {"51", 1, 4, false},
        // A digit that names no language follows the desktop; the file is kept.
        {"71\r\n", 1, kDesktop, false},
        {"90\r\n", 0, kDesktop, false},
        {"09\r\n", 0, kDesktop, false},  // format digit above 1 counts as 0, file kept
        {"012\r\n", 1, kDesktop, false},
        {"0a\r\n", 0, kDesktop, true},
        {"0", 0, kDesktop, true},
        {"", 0, kDesktop, true},
        {"\r\n", 0, kDesktop, true},
        {"a1\r\n", 0, kDesktop, true},
        {"00\r\n31\r\n", 1, 2, false},  // the last line counts
        {"31\r\n00", 0, kDesktop, false},
        {"01\r20\r", 0, 1, false},
        {"01\nxx\n", 0, kDesktop, true},
        {"31\r\n\r\n", 0, kDesktop, true},  // an empty last line is malformed
    };
    for (const auto& c : cases) {
        Put(c.content);
        const Settings s = ReadSettingsFile(folder_);
        EXPECT_EQ(s.NumberFormat, c.numberFormat) << testing::PrintToString(c.content);
        EXPECT_EQ(s.Language, c.language) << testing::PrintToString(c.content);
        EXPECT_EQ(Get(), c.rewritten ? std::string("00\r\n") : c.content)
            << testing::PrintToString(c.content);
    }
}

TEST_F(SettingsFolderTest, WriteReplacesTheWholeFile) {
    Put("00\r\n00\r\n00\r\nlonger old content");
    ASSERT_TRUE(WriteSettings(folder_, {std::nullopt, 1}));
    EXPECT_EQ(Get(), std::string("01\r\n"));
    ASSERT_TRUE(WriteSettings(folder_, {std::nullopt, 0}));
    EXPECT_EQ(Get(), std::string("00\r\n"));
    EXPECT_EQ(ReadSettingsFile(folder_).NumberFormat, 0u);
}

// Both choices are written and read back; a language beyond the six is not
// written (the desktop's holds).
TEST_F(SettingsFolderTest, TheLanguageChoiceIsTheFirstDigit) {
    const struct {
        Settings written;
        const char* content;
    } cases[] = {
        {{std::nullopt, 0}, "00\r\n"}, {{0u, 0}, "10\r\n"}, {{2u, 1}, "31\r\n"},
        {{5u, 0}, "60\r\n"},           {{6u, 1}, "01\r\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteSettings(folder_, c.written));
        EXPECT_EQ(Get(), std::string(c.content));
        // A reader that knows only the number format takes the second of two
        // digits on the last line, 1 for the comma: the line still reads so.
        const std::string line = Get();
        ASSERT_EQ(line.size(), 4u);
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[0])));
        EXPECT_EQ(line[1] == '1' ? 1u : 0u, c.written.NumberFormat) << c.content;
        EXPECT_EQ(line.substr(2), "\r\n");
        const Settings read = ReadSettingsFile(folder_);
        EXPECT_EQ(read.NumberFormat, c.written.NumberFormat) << c.content;
        if (c.written.Language && *c.written.Language < kLanguagesInFile)
            EXPECT_EQ(read.Language, c.written.Language) << c.content;
        else
            EXPECT_EQ(read.Language, std::nullopt) << c.content;
    }
}

TEST_F(SettingsFolderTest, UnwritableLocationsReportFailure) {
    // Plain permissions do not stop root, so use places no one can write to.
    EXPECT_FALSE(WriteSettings(folder_ / "no" / "such" / "folder", {std::nullopt, 1}));

    const fs::path notAFolder = folder_ / "plain-file";
    std::ofstream(notAFolder) << "x";
    EXPECT_FALSE(WriteSettings(notAFolder, {std::nullopt, 1}));

    // The settings name taken by a folder: reading cannot repair it but
    // still starts with the defaults.
    fs::create_directory(File());
    EXPECT_FALSE(WriteSettings(folder_, {std::nullopt, 1}));
    const Settings s = ReadSettingsFile(folder_);
    EXPECT_EQ(s.NumberFormat, 0u);
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(SettingsFolderTest, SpecialFilesAreNeitherReadNorReplaced) {
    // A FIFO would block both the read and the repair until another program
    // opened its other end.
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    std::string problem;
    const Settings s = ReadSettingsFile(folder_, &problem);
    EXPECT_EQ(s.NumberFormat, 0u);
    EXPECT_NE(problem.find("FIFO"), std::string::npos) << problem;
    EXPECT_TRUE(fs::is_fifo(File()));
    EXPECT_FALSE(WriteSettings(folder_, {std::nullopt, 1}));
    EXPECT_TRUE(fs::is_fifo(File()));
    fs::remove(File());

    fs::create_directory(File());
    problem.clear();
    ReadSettingsFile(folder_, &problem);
    EXPECT_NE(problem.find("folder"), std::string::npos) << problem;
}

TEST_F(SettingsFolderTest, AHugeFileIsReadFromItsEnd) {
    // 1 GiB of NUL bytes (sparse), then the last line "01".
    const std::uint64_t size = std::uint64_t{1} << 30;
    {
        const int fd = ::open(File().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size - 5)), 0);
        ASSERT_EQ(::pwrite(fd, "\n01\r\n", 5, static_cast<off_t>(size - 5)), 5);
        ::close(fd);
    }
    EXPECT_EQ(ReadSettingsFile(folder_).NumberFormat, 1u);
    EXPECT_EQ(fs::file_size(File()), size);  // not rewritten
}

// Bytes this process has read through read(2) and pread(2) so far.
std::uint64_t BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// 1 GiB without a line break (sparse: NUL bytes) has no short last line: it
// is repaired after reading its last few KiB, not searched to its start.
TEST_F(SettingsFolderTest, AHugeFileWithoutALineBreakIsRepairedFromItsEnd) {
    {
        const int fd = ::open(File().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
        ::close(fd);
    }
    const std::uint64_t before = BytesReadByThisProcess();
    EXPECT_EQ(ReadSettingsFile(folder_).NumberFormat, 0u);
    const std::uint64_t read = BytesReadByThisProcess() - before;
    EXPECT_LE(read, kLongestLastLine + 3 * 4096);
    EXPECT_EQ(Get(), "00\r\n");
}

// A file given by its bytes; counts what is read.
struct CountingFile {
    std::string bytes;
    std::uint64_t virtualSize = 0;  // bytes past the content read as 'x'
    std::uint64_t read = 0;
    std::uint64_t Size() const { return virtualSize ? virtualSize : bytes.size(); }
    ReadAt Reader() {
        return [this](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
            std::size_t n = 0;
            for (; n < length && offset + n < Size(); ++n) {
                const std::uint64_t fromEnd = Size() - (offset + n);
                out[n] = fromEnd <= bytes.size() ? bytes[bytes.size() - fromEnd] : 'x';
            }
            read += n;
            return n;
        };
    }
};

TEST(SettingsTail, AgreesWithTheWholeContentRule) {
    const std::string contents[] = {
        "01\r\n",
        "51",
        "09\r\n",
        "0",
        "",
        "\r\n",
        "\n",
        "\r",
        "01\r\n00",
        "01\r00\r",
        "01\nxx\n",
        "01\r\n\r\n",
        "00\r\n01\r\n",
        "x\n\r",
        "1",
        "01\n\r",
        "\r\n01",
        "11\r\n\n",
        // The longest last line that counts, and one byte more.
        "00\r\n01" + std::string(kLongestLastLine - 2, 'x'),
        "00\r\n01" + std::string(kLongestLastLine - 1, 'x'),
        "01" + std::string(kLongestLastLine - 2, 'x') + "\r\n",
        "01" + std::string(kLongestLastLine - 1, 'x') + "\r\n",
    };
    for (const std::string& content : contents) {
        const ParsedSettings whole = ParseSettings(content);
        for (std::size_t block : {1u, 2u, 3u, 4096u}) {
            CountingFile file{content};
            const auto tail = ParseSettingsAt(file.Size(), file.Reader(), block);
            ASSERT_TRUE(tail.has_value());
            EXPECT_EQ(tail->rewrite, whole.rewrite) << testing::PrintToString(content) << block;
            EXPECT_EQ(tail->settings.NumberFormat, whole.settings.NumberFormat)
                << testing::PrintToString(content) << block;
        }
    }
}

TEST(SettingsTail, ALastLineTooLongForSettingsIsMalformed) {
    const struct {
        std::string content;
        bool rewrite;
    } cases[] = {
        {"00\r\n01" + std::string(kLongestLastLine - 2, 'x'), false},
        {"00\r\n01" + std::string(kLongestLastLine - 1, 'x'), true},
        {"01" + std::string(kLongestLastLine - 2, 'x') + "\r\n", false},
        {"01" + std::string(kLongestLastLine - 1, 'x') + "\r\n", true},
    };
    for (const auto& c : cases) {
        const ParsedSettings parsed = ParseSettings(c.content);
        EXPECT_EQ(parsed.rewrite, c.rewrite) << c.content.size();
        EXPECT_EQ(parsed.settings.NumberFormat, c.rewrite ? 0u : 1u) << c.content.size();
    }
}

TEST(SettingsTail, ReadsOnlyTheLastLine) {
    // A terabyte-sized file whose last line is short: a few blocks at most.
    CountingFile file{"\n01\r\n", std::uint64_t{1} << 40};
    const auto parsed = ParseSettingsAt(file.Size(), file.Reader(), 4096);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->settings.NumberFormat, 1u);
    EXPECT_LE(file.read, 3u * 4096);

    // A gibibyte without a line break: one last line far too long to be
    // settings, found so without reading back to its start.
    CountingFile endless{"", std::uint64_t{1} << 30};
    const auto repaired = ParseSettingsAt(endless.Size(), endless.Reader(), 4096);
    ASSERT_TRUE(repaired.has_value());
    EXPECT_TRUE(repaired->rewrite);
    EXPECT_LE(endless.read, kLongestLastLine + 3 * 4096);

    // A read that comes up short is a file that cannot be read.
    const auto broken =
        ParseSettingsAt(10, [](std::uint64_t, char*, std::size_t) -> std::size_t { return 0; });
    EXPECT_FALSE(broken.has_value());
}

}  // namespace
}  // namespace airv::settings
