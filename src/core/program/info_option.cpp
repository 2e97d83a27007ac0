/*
 * Answers --help/-h and --version/-v given as the first argument, building the text from
 * ProgramInfo; any other first argument, or none, gives nullopt so the program runs normally.
 */
#include "program/info_option.h"

#include <string_view>

namespace airv::program {

std::optional<std::string> InfoOptionText(int argc, const char* const* argv,
                                          const ProgramInfo& info) {
    // Only argv[1] is looked at, so "prog x --help" runs normally.
    if (argc < 2 || argv == nullptr || argv[1] == nullptr) return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--version" || first == "-v") return info.name + " " + info.version + "\n";
    if (first == "--help" || first == "-h") {
        return "Usage: " + info.usage + "\n\n" + info.summary +
               "\n\n  -h, --help     show this text and exit\n"
               "  -v, --version  show the version and exit\n";
    }
    return std::nullopt;
}

}  // namespace airv::program
