// velquist: the install launcher of the Airvantis medium folder.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "launcher/alert.h"
#include "launcher/auto_interface.h"
#include "launcher/command_line.h"
#include "shell/app_icon.h"
#include "shell/display_check.h"
#include "shell/shell.h"

int main(int argc, char* argv[]) {
    // Answered before any window system is needed.
    const airv::launcher::CommandLine line = airv::launcher::ParseCommandLine(
        argc, argv,
        {"velquist", AIRV_VERSION, "velquist [MEDIUM-FOLDER]",
         "The install launcher of the Airvantis medium: installs the application, sets\n"
         "up USB access to the meter, and opens the protocol document and the manual.\n"
         "It looks in MEDIUM-FOLDER, by default the folder velquist itself is in, for\n"
         "picture/, Protocol/protocol.pdf, help/Manual.pdf, driver/ and\n"
         "Install/setup.exe, and offers only what it finds. See velquist(1)."});
    // Print and Refuse both end before any QApplication exists: Print writes to stdout and exits
    // 0, Refuse writes to stderr and exits 2.
    switch (line.outcome) {
        case airv::launcher::CommandLine::Outcome::Print:
            std::fputs(line.text.c_str(), stdout);
            return 0;
        case airv::launcher::CommandLine::Outcome::Refuse:
            std::fputs(line.text.c_str(), stderr);
            return airv::launcher::kUsageExitCode;
        case airv::launcher::CommandLine::Outcome::Run:
            break;
    }
    // The application is built inside a block, so the NoDisplayExit guard covers only its
    // construction. The unique_ptr keeps the application alive after the block.
    std::unique_ptr<QApplication> application;
    {
        // A plain "no display" and exit code 1 where the window system cannot start.
        const airv::shell::NoDisplayExit noDisplay("velquist");
        application = std::make_unique<QApplication>(argc, argv);
    }
    QApplication& app = *application;
    QApplication::setApplicationName(QStringLiteral("velquist"));
    QApplication::setWindowIcon(airv::shell::AppIcon());
    // The driver buttons name this face; Liberation Serif has its metrics.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));

    // With no folder given, the executable's own directory is used. A given folder is converted
    // from the local 8-bit encoding and resolved against the working directory.
    const QString folder = line.folder.empty()
                               ? QCoreApplication::applicationDirPath()
                               : QDir(QString::fromLocal8Bit(line.folder.c_str())).absolutePath();
    // shell and alert are declared before window, so they are destroyed after it; the window holds
    // references to both.
    airv::shell::QtShell shell;
    airv::launcher::QtAlert alert;
    airv::launcher::AutoInterface window(folder, shell, alert);
    // Queued, so quit runs from the event loop after the slot that emitted exitRequested has
    // returned.
    QObject::connect(&window, &airv::launcher::AutoInterface::exitRequested, &app,
                     &QApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
