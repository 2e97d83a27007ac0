/*
 * Checks which command lines make InfoOptionText return a text to print instead of letting the
 * program run. The version and help options, long or short, count only as the first argument, and
 * every other command line, or no argument vector at all, gives no value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/info_option.h"

namespace airv::program {
namespace {

const ProgramInfo kInfo{"velquist", "10.1", "velquist [FOLDER]", "Launcher."};

// Puts the program name in front as argv[0], so each case lists only the arguments after it, and
// the count passed covers the whole vector.
std::optional<std::string> Answer(std::vector<const char*> args) {
    args.insert(args.begin(), "velquist");
    return InfoOptionText(static_cast<int>(args.size()), args.data(), kInfo);
}

TEST(InfoOption, VersionAndHelpAreAnsweredOtherArgumentsAreNot) {
    struct Case {
        std::vector<const char*> args;
        const char* expected;  // nullptr: the program runs
    };
    const Case cases[] = {
        {{"--version"}, "velquist 10.1\n"},
        {{"-v"}, "velquist 10.1\n"},
        {{}, nullptr},
        {{"/media/cdrom"}, nullptr},
        {{"-platform", "offscreen"}, nullptr},
        {{"--versions"}, nullptr},
        {{"/media/cdrom", "--help"}, nullptr},  // only the first argument counts
    };
    for (const Case& c : cases) {
        const auto text = Answer(c.args);
        if (c.expected == nullptr) {
            EXPECT_FALSE(text.has_value()) << (c.args.empty() ? "" : c.args[0]);
        } else {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, c.expected);
        }
    }
}

TEST(InfoOption, HelpShowsUsageSummaryAndBothOptions) {
    for (const char* option : {"--help", "-h"}) {
        const auto text = Answer({option});
        ASSERT_TRUE(text.has_value()) << option;
        // rfind with a start of 0 can match only at position 0, so this checks that the help text
        // begins with the usage line, a blank line and the description.
        EXPECT_EQ(text->rfind("Usage: velquist [FOLDER]\n\nLauncher.\n", 0), 0u) << *text;
        EXPECT_NE(text->find("--help"), std::string::npos);
        EXPECT_NE(text->find("--version"), std::string::npos);
    }
}

TEST(InfoOption, NoArgumentVectorRunsTheProgram) {
    EXPECT_FALSE(InfoOptionText(0, nullptr, kInfo).has_value());
}

}  // namespace
}  // namespace airv::program
