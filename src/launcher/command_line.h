#pragma once
// velquist's command line: --help, --version and one optional medium folder.
// Anything else that looks like an option is refused rather than taken for
// a folder name.
#include <string>

#include "program/info_option.h"

namespace airv::launcher {

struct CommandLine {
    enum class Outcome { Run, Print, Refuse };
    Outcome outcome = Outcome::Run;
    // Print: for standard output; Refuse: for standard error.
    std::string text;
    // Run: the medium folder as given; empty for the folder velquist is in.
    std::string folder;
};

// Exit code of a refused command line.
inline constexpr int kUsageExitCode = 2;

CommandLine ParseCommandLine(int argc, const char* const* argv, const program::ProgramInfo& info);

}  // namespace airv::launcher
