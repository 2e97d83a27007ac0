#pragma once
// The desktop shell as the programs use it: open a document with its viewer,
// start a program that lives on by itself. Tests substitute a recording fake.
#include <QString>
#include <functional>

namespace airv::shell {

// How a program that was run to its end ended.
struct RunOutcome {
    bool started = false;  // false: `error` says why it could not start
    bool crashed = false;  // ended by a signal; `error` says so
    int exitCode = -1;
    QString error;
    QString output;  // the last part of what it wrote, standard output and error merged
};

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens `path` with the desktop's viewer for its type. False when the
    // document is missing or no viewer took it; `error` then says which.
    virtual bool OpenDocument(const QString& path, QString& error) = 0;
    // Runs `program` (no arguments, in its own folder, no input) and calls
    // `finished` once when it has ended, or failed to start after all. False
    // when it cannot be run at all (`error` says why); `finished` is then
    // never called. The program outlives the caller if the caller ends first.
    virtual bool Run(const QString& program, QString& error,
                     std::function<void(const RunOutcome&)> finished) = 0;
};

// QDesktopServices and QProcess.
class QtShell final : public Shell {
  public:
    bool OpenDocument(const QString& path, QString& error) override;
    bool Run(const QString& program, QString& error,
             std::function<void(const RunOutcome&)> finished) override;
};

}  // namespace airv::shell
