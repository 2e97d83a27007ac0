/*
 * Turns velquist's arguments into a CommandLine. --help and --version are answered first, then at
 * most one non-empty folder is taken. An argument of "--" ends option parsing, so a folder name
 * that starts with '-' can still be given after it.
 */
#include "launcher/command_line.h"

#include <string_view>

namespace airv::launcher {

CommandLine ParseCommandLine(int argc, const char* const* argv, const program::ProgramInfo& info) {
    CommandLine line;
    if (const auto text = program::InfoOptionText(argc, argv, info)) {
        line.outcome = CommandLine::Outcome::Print;
        line.text = *text;
        return line;
    }
    // Each refusal clears any folder already taken and returns a copy of line; "-x" gives
    // "velquist: unknown option '-x'" plus a hint to try --help.
    const auto refuse = [&line, &info](const std::string& why) {
        line.outcome = CommandLine::Outcome::Refuse;
        line.folder.clear();
        line.text = info.name + ": " + why + "\nTry '" + info.name + " --help'.\n";
        return line;
    };
    bool optionsEnded = false;
    bool haveFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" has size 1, so it is taken as a folder name, not an option.
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-')
            return refuse("unknown option '" + std::string(argument) + "'");
        if (haveFolder) return refuse("one medium folder at most");
        if (argument.empty()) return refuse("the medium folder is an empty name");
        line.folder = argument;
        haveFolder = true;
    }
    return line;
}

}  // namespace airv::launcher
