// velquist: the install launcher of the Airvantis medium folder.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "launcher/alert.h"
#include "launcher/auto_interface.h"
#include "program/info_option.h"
#include "shell/shell.h"

int main(int argc, char* argv[]) {
    const auto info = airv::program::InfoOptionText(
        argc, argv,
        {"velquist", AIRV_VERSION, "velquist [MEDIUM-FOLDER]",
         "The install launcher of the Airvantis medium: installs the application, sets\n"
         "up USB access to the meter, and opens the protocol document and the manual.\n"
         "It looks in MEDIUM-FOLDER, by default the folder velquist itself is in, for\n"
         "picture/, Protocol/protocol.pdf, help/Manual.pdf, driver/ and\n"
         "Install/setup.exe. See velquist(1)."});
    if (info) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velquist"));
    // The driver buttons name this face; Liberation Serif has its metrics.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));

    const QStringList args = app.arguments();
    const QString folder =
        args.size() > 1 ? QDir(args[1]).absolutePath() : QCoreApplication::applicationDirPath();
    airv::shell::QtShell shell;
    airv::launcher::QtAlert alert;
    airv::launcher::AutoInterface window(folder, shell, alert);
    QObject::connect(&window, &airv::launcher::AutoInterface::exitRequested, &app,
                     &QApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
