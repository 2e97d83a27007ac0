#pragma once
// The two informational options every program answers before it starts its
// windows: --help and --version. Anything else on the command line is left
// to the program (Qt's own options among them).
#include <optional>
#include <string>

namespace airv::program {

struct ProgramInfo {
    std::string name;     // "airvantis"
    std::string version;  // "10.1"
    std::string usage;    // the text after "Usage: "
    std::string summary;  // one paragraph, ends without a newline
};

// The text to print on standard output when the first argument asks for help
// or the version; nullopt when the program should run normally.
std::optional<std::string> InfoOptionText(int argc, const char* const* argv,
                                          const ProgramInfo& info);

}  // namespace airv::program
