#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    EXPECT_EQ(s.Language, 0u);
    EXPECT_EQ(Get(), std::string("00\r\n"));
}

TEST_F(SettingsFolderTest, ContentsAndRepairs) {
    const struct {
        std::string content;
        unsigned numberFormat;
        bool rewritten;
    } cases[] = {
        {"01\r\n", 1, false},   {"00\r\n", 0, false},
        {"51\r\n", 1, false},                          // language digit ignored
        {"51", 1, false},       {"09\r\n", 0, false},  // digit above 1 counts as 0, file kept
        {"11\r\n", 1, false},   {"012\r\n", 1, false},
        {"0a\r\n", 0, true},    {"0", 0, true},
        {"", 0, true},          {"\r\n", 0, true},
        {"a1\r\n", 0, true},    {"00\r\n01\r\n", 1, false},  // the last line counts
        {"01\r\n00", 0, false}, {"01\r00\r", 0, false},
        {"01\nxx\n", 0, true},  {"01\r\n\r\n", 0, true},  // an empty last line is malformed
    };
    for (const auto& c : cases) {
        Put(c.content);
        const Settings s = ReadSettingsFile(folder_);
        EXPECT_EQ(s.NumberFormat, c.numberFormat) << testing::PrintToString(c.content);
        EXPECT_EQ(s.Language, 0u);
        EXPECT_EQ(Get(), c.rewritten ? std::string("00\r\n") : c.content)
            << testing::PrintToString(c.content);
    }
}

TEST_F(SettingsFolderTest, WriteReplacesTheWholeFile) {
    Put("00\r\n00\r\n00\r\nlonger old content");
    ASSERT_TRUE(WriteSettings(folder_, 1));
    EXPECT_EQ(Get(), std::string("01\r\n"));
    ASSERT_TRUE(WriteSettings(folder_, 0));
    EXPECT_EQ(Get(), std::string("00\r\n"));
    EXPECT_EQ(ReadSettingsFile(folder_).NumberFormat, 0u);
}

TEST_F(SettingsFolderTest, UnwritableLocationsReportFailure) {
    // Plain permissions do not stop root, so use places no one can write to.
    EXPECT_FALSE(WriteSettings(folder_ / "no" / "such" / "folder", 1));

    const fs::path notAFolder = folder_ / "plain-file";
    std::ofstream(notAFolder) << "x";
    EXPECT_FALSE(WriteSettings(notAFolder, 1));

    // The settings name taken by a folder: reading cannot repair it but
    // still starts with the defaults.
    fs::create_directory(File());
    EXPECT_FALSE(WriteSettings(folder_, 1));
    const Settings s = ReadSettingsFile(folder_);
    EXPECT_EQ(s.NumberFormat, 0u);
    EXPECT_TRUE(fs::is_directory(File()));
}

}  // namespace
}  // namespace airv::settings
