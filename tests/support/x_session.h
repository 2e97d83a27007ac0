#pragma once
// A private X display with a real window manager for tests where the frame
// and placement of windows matter: Xvfb on a display number it picks itself
// (so parallel runs never collide) and openbox on it. Start() fails, with
// the reason, when either program is missing or does not come up.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace airv::testing {

class XSession {
  public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession();

    // Starts Xvfb (width x height, 24 bits) and openbox; false with `error` set.
    bool Start(int width, int height, QString* error);
    void Stop();

    // ":N" of the running server.
    QString Display() const { return display_; }

    // Runs an X client program on this display (xprop, xwininfo, import);
    // its standard output, or an empty string with `error` set on failure.
    QString Run(const QString& program, const QStringList& arguments, QString* error) const;

  private:
    QProcess xvfb_;
    QProcess wm_;
    QString display_;
};

}  // namespace airv::testing
