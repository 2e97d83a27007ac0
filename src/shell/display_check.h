#pragma once
// Without a display the window system layer cannot start, and Qt ends the
// program with an abort (a core dump). While the application object is
// being made, this turns that end into a plain message and exit code 1.
#include <QtGlobal>

namespace airv::shell {

class NoDisplayExit {
  public:
    // `program` names the program in the message.
    explicit NoDisplayExit(const char* program);
    // From here on fatal messages are Qt's own again.
    ~NoDisplayExit();
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;

  private:
    QtMessageHandler previous_;
};

}  // namespace airv::shell
