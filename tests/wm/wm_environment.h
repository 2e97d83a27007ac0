#pragma once
// The window-manager test program runs its one QApplication on its own Xvfb
// display managed by openbox (support/x_session.h), not offscreen: frames,
// window decorations and placement exist only there.
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace airv::testing {

class XSession;

// The session of this program; null when it could not start (every test
// then fails with StartError()).
XSession* WmSession();
QString StartError();

// Outer frame of a mapped top-level window as the X server and the window
// manager report it (client position minus _NET_FRAME_EXTENTS); an empty
// rectangle with `error` set when either is not known yet.
QRect FrameFromX(unsigned long windowId, QString* error);
// The actions the window manager allows on a window (_NET_WM_ALLOWED_ACTIONS).
QStringList AllowedActions(unsigned long windowId, QString* error);
// Waits until the window manager has framed the widget's window and the
// frame rectangle from X has stayed the same for a moment.
bool WaitUntilFramed(QWidget& window, QString* error);

// With the environment variable `variable` naming a PNG file, a picture of
// the whole screen is kept there (for a person to look at).
void KeepScreenshot(const char* variable);

}  // namespace airv::testing
