// The real programs under the window manager: meter-sim publishes COM 1,
// airvantis confirms it at its port window (AIRV_AUTO_PORT) and shows its
// main window, which must have its outer frame, title bar included, at the
// screen's corner. AIRV_WM_SCREENSHOT=file.png keeps a picture of the screen.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/x_session.h"
#include "wm_environment.h"

namespace {

using airv::testing::WmSession;

struct Programs {
    ~Programs() {
        for (QProcess* p : {&app, &sim}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(5000);
        }
    }
    QTemporaryDir ports;
    QTemporaryDir settings;
    QProcess sim;
    QProcess app;
};

// The id of the top-level client window named `title`, or 0.
unsigned long WindowNamed(const QString& title) {
    QString error;
    const QString tree = WmSession()->Run(
        QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, &error);
    const QRegularExpression re(QStringLiteral("(0x[0-9a-f]+) \"") +
                                QRegularExpression::escape(title) + QStringLiteral("\""));
    const auto match = re.match(tree);
    return match.hasMatch() ? match.captured(1).toULong(nullptr, 16) : 0;
}

TEST(AirvantisUnderWm, MainWindowFrameAtTheScreenCorner) {
    ASSERT_NE(WmSession(), nullptr) << airv::testing::StartError().toStdString();
    Programs run;
    ASSERT_TRUE(run.ports.isValid() && run.settings.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("AIRV_PORTS_DIR", run.ports.path());
    env.insert("AIRV_SETTINGS_DIR", run.settings.path());
    env.insert("DISPLAY", WmSession()->Display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    run.sim.setProcessEnvironment(env);
    run.sim.start(QStringLiteral(AIRV_BIN_DIR "/meter-sim"),
                  {"--com", "1", "--ports-dir", run.ports.path()});
    ASSERT_TRUE(run.sim.waitForStarted(5000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(run.ports.filePath("COM1")); }, 5000))
        << "meter-sim did not publish COM1";
    env.insert("AIRV_AUTO_PORT", "1");
    run.app.setProcessEnvironment(env);
    run.app.start(QStringLiteral(AIRV_BIN_DIR "/airvantis"), {});
    ASSERT_TRUE(run.app.waitForStarted(5000));

    const QString title = QStringLiteral("ZQ61    V10.01");
    unsigned long id = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (id = WindowNamed(title)) != 0; }, 10000))
        << "no main window; airvantis said: "
        << run.app.readAllStandardError().right(1000).toStdString();
    // The frame settles once the manager has framed and placed the window.
    QRect frame;
    QString error;
    const bool atCorner = QTest::qWaitFor(
        [&] {
            frame = airv::testing::FrameFromX(id, &error);
            return !frame.isEmpty() && frame.topLeft() == QPoint(0, 0);
        },
        5000);
    EXPECT_TRUE(atCorner) << "frame at " << frame.x() << "," << frame.y() << " "
                          << error.toStdString();
    EXPECT_GT(frame.height(), 0);

    const QByteArray shot = qgetenv("AIRV_WM_SCREENSHOT");
    if (!shot.isEmpty()) {
        QTest::qWait(1500);  // a few readings on screen
        WmSession()->Run(
            QStringLiteral("import"),
            {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(shot)},
            &error);
        EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(shot))) << error.toStdString();
    }
}

}  // namespace
