#pragma once
// A shell that records what the program asked it to open or start, and
// answers as scripted instead of starting anything.
#include <QString>
#include <vector>

#include "shell/shell.h"

namespace airv::testing {

class FakeShell : public shell::Shell {
  public:
    enum class Kind { Open, Start };
    struct Call {
        Kind kind;
        QString path;
    };

    bool OpenDocument(const QString& path, QString& error) override {
        calls.push_back({Kind::Open, path});
        if (!openSucceeds) error = failure;
        return openSucceeds;
    }
    // A program that starts ends at once with `outcome`.
    bool Run(const QString& program, QString& error,
             std::function<void(const shell::RunOutcome&)> finished) override {
        calls.push_back({Kind::Start, program});
        if (!startSucceeds) {
            error = failure;
            return false;
        }
        finished(outcome);
        return true;
    }

    std::vector<QString> Paths(Kind kind) const {
        std::vector<QString> paths;
        for (const Call& call : calls)
            if (call.kind == kind) paths.push_back(call.path);
        return paths;
    }

    std::vector<Call> calls;
    bool openSucceeds = true;
    bool startSucceeds = true;
    shell::RunOutcome outcome{true, false, 0, QString(), QStringLiteral("done\n")};
    QString failure = QStringLiteral("scripted failure");
};

}  // namespace airv::testing
