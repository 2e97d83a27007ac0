/*
 * Starts one 1280 x 800 X session and the single QApplication on it for the whole test program,
 * and offers helpers that ask that session's window manager about windows through command-line
 * tools. The global environment's SetUp runs before any test and points DISPLAY at the session. If
 * the session fails, its message stays in g_error and every helper hands it back. FrameFromX
 * parses xwininfo and xprop output, and WaitUntilFramed polls it until the frame holds still.
 */
#include "wm_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "link/live_cycle_driver.h"
#include "support/x_session.h"

namespace airv::testing {

namespace {

std::unique_ptr<XSession> g_session;
QString g_error;

class WmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        auto session = std::make_unique<XSession>();
        if (session->Start(1280, 800, &g_error)) {
            g_session = std::move(session);
            qputenv("DISPLAY", g_session->Display().toLocal8Bit());
        } else {
            // Qt still needs an application object; the tests fail on StartError().
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // The platform is set after the session attempt and before QApplication is built, because
        // Qt reads it at construction; xcb is used only when a display really exists.
        if (g_session) qputenv("QT_QPA_PLATFORM", "xcb");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        airv::link::RegisterMeterMetaTypes();
    }
    void TearDown() override {
        // The application goes before the session it is connected to.
        app_.reset();
        g_session.reset();
    }

  private:
    // These are members because QApplication keeps referring to argc and argv for its whole life.
    int argc_ = 1;
    char name_[24] = "airvantis-wm-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Registering at static initialisation makes gtest own the environment and run SetUp before the
// first test.
[[maybe_unused]] ::testing::Environment* const kWm =
    ::testing::AddGlobalTestEnvironment(new WmEnvironment);

QString Hex(unsigned long id) {
    return QStringLiteral("0x") + QString::number(id, 16);
}

}  // namespace

XSession* WmSession() {
    return g_session.get();
}

QString StartError() {
    return g_error;
}

QRect FrameFromX(unsigned long windowId, QString* error) {
    if (!g_session) {
        *error = g_error;
        return {};
    }
    const QString info =
        g_session->Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Hex(windowId)}, error);
    const QString extents =
        g_session->Run(QStringLiteral("xprop"),
                       {QStringLiteral("-id"), Hex(windowId), "_NET_FRAME_EXTENTS"}, error);
    // INT_MIN marks a label missing from the xwininfo output, which means the value is not known
    // yet.
    const auto number = [&info](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        const auto match = re.match(info);
        return match.hasMatch() ? match.captured(1).toInt() : INT_MIN;
    };
    const int x = number("Absolute upper-left X");
    const int y = number("Absolute upper-left Y");
    const int w = number("Width");
    const int h = number("Height");
    // _NET_FRAME_EXTENTS lists left, right, top, bottom.
    const auto parts =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
            .match(extents);
    if (x == INT_MIN || y == INT_MIN || w == INT_MIN || h == INT_MIN || !parts.hasMatch()) {
        // An error already set by Run is kept rather than replaced.
        if (error->isEmpty())
            *error = QStringLiteral("no frame yet: ") + info.simplified() + extents.simplified();
        return {};
    }
    const int left = parts.captured(1).toInt();
    const int right = parts.captured(2).toInt();
    const int top = parts.captured(3).toInt();
    const int bottom = parts.captured(4).toInt();
    // Example: a client at (100, 50) of 400 x 300 with extents 1, 1, 24, 1 gives QRect(99, 26,
    // 402, 325).
    return QRect(x - left, y - top, w + left + right, h + top + bottom);
}

QStringList AllowedActions(unsigned long windowId, QString* error) {
    if (!g_session) {
        *error = g_error;
        return {};
    }
    const QString out = g_session->Run(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), Hex(windowId), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")}, error);
    const int eq = out.indexOf(QLatin1Char('='));
    if (eq < 0) {
        if (error->isEmpty()) *error = QStringLiteral("no allowed actions: ") + out.simplified();
        return {};
    }
    // xprop prints the atoms after the first '=', separated by commas.
    QStringList actions = out.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& a : actions) a = a.trimmed();
    return actions;
}

bool WaitUntilFramed(QWidget& window, QString* error) {
    if (!g_session) {
        *error = g_error;
        return false;
    }
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        *error = QStringLiteral("window not exposed");
        return false;
    }
    // An empty or changed frame restarts the stability timer, so success needs the same non-empty
    // frame for 300 ms of 50 ms polls, all within 5 s.
    QRect last;
    QElapsedTimer stable;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 5000) {
        // Errors from single polls are dropped; only the timeout is reported.
        QString ignored;
        const QRect frame = FrameFromX(window.winId(), &ignored);
        if (!frame.isEmpty() && frame == last) {
            if (stable.elapsed() >= 300) return true;
        } else {
            last = frame;
            stable.start();
        }
        QTest::qWait(50);
    }
    *error = QStringLiteral("the window manager did not frame the window");
    return false;
}

void KeepScreenshot(const char* variable) {
    const QString file = qEnvironmentVariable(variable);
    // Without the variable or a session, nothing is captured and nothing fails.
    if (file.isEmpty() || !g_session) return;
    QString error;
    g_session->Run(QStringLiteral("import"),
                   {QStringLiteral("-window"), QStringLiteral("root"), file}, &error);
    // A failed capture is a non-fatal expectation, so the test goes on.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

}  // namespace airv::testing
