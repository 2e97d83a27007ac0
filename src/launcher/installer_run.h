#pragma once
// The installers of the medium (Install/setup.exe, driver/USBDriver_*.exe)
// run to their end, and the launcher tells how they ended: their exit status
// and their last message. Without it the user would see nothing where the
// desktop has no notifications, and a failure would pass as a success.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "launcher/alert.h"
#include "shell/shell.h"

namespace airv::launcher {

// The text shown when a program of the medium cannot be started.
QString CannotStartText(const QString& path, const QString& reason);

// The box's icon, text and details for how `path` ended.
struct OutcomeMessage {
    Alert::Icon icon;
    QString text;
    QString details;
};
OutcomeMessage InstallerOutcomeMessage(const QString& path, const shell::RunOutcome& outcome);

// Runs `path` and, when it ends, shows its outcome over `owner` (or without
// a parent once `owner` is gone). False when it cannot be started at all:
// nothing runs and `error` says why. `shell` and `alert` must outlive the run.
bool RunInstaller(shell::Shell& shell, Alert& alert, QWidget* owner, const QString& path,
                  QString& error);

}  // namespace airv::launcher
