/*
 * Installs a Qt message handler for the life of a NoDisplayExit object. Non-fatal messages go on
 * to the handler that was installed before. A fatal one prints the display variables and ends the
 * process with code 1.
 */
#include "shell/display_check.h"

#include <cstdio>
#include <cstdlib>

namespace airv::shell {

namespace {

const char* g_program = "";
QtMessageHandler g_previous = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (g_previous != nullptr) g_previous(type, context, text);
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr,
                 "%s: no display: the windows cannot be shown (DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
                 g_program, display != nullptr ? display : "(not set)",
                 wayland != nullptr ? wayland : "(not set)");
    std::fflush(stderr);
    // _Exit does not return and skips atexit handlers, so the abort and its core dump never
    // happen.
    std::_Exit(1);
}

}  // namespace

NoDisplayExit::NoDisplayExit(const char* program) {
    g_program = program;
    previous_ = qInstallMessageHandler(OnMessage);
    g_previous = previous_;
}

NoDisplayExit::~NoDisplayExit() {
    qInstallMessageHandler(previous_);
    g_previous = nullptr;
}

}  // namespace airv::shell
