#pragma once
// The desktop shell as the programs use it: open a document with its viewer,
// start a program that lives on by itself. Tests substitute a recording fake.
#include <QString>

namespace airv::shell {

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens `path` with the desktop's viewer for its type. False when the
    // document is missing or no viewer took it; `error` then says which.
    virtual bool OpenDocument(const QString& path, QString& error) = 0;
    // Starts `program` as its own process, not watched, in `program`'s
    // folder. False when it could not be started; `error` says why.
    virtual bool StartDetached(const QString& program, QString& error) = 0;
};

// QDesktopServices and QProcess.
class QtShell final : public Shell {
  public:
    bool OpenDocument(const QString& path, QString& error) override;
    bool StartDetached(const QString& program, QString& error) override;
};

}  // namespace airv::shell
