// The real programs under the window manager: meter-sim publishes COM 1,
// airvantis confirms it at its port window (AIRV_AUTO_PORT) and shows its
// main window, which must have its outer frame, title bar included, at the
// screen's corner. AIRV_WM_SCREENSHOT=file.png keeps a picture of the screen.
#include <QDeadlineTimer>
#include <QFile>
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
    // meter-sim publishes COM 1 and airvantis, on the test's display,
    // confirms it; `variables` ("NAME=value") and `arguments` go to airvantis.
    void Start(const QStringList& arguments = {}, const QStringList& variables = {}) {
        ASSERT_TRUE(ports.isValid() && settings.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("AIRV_PORTS_DIR", ports.path());
        env.insert("AIRV_SETTINGS_DIR", settings.path());
        env.insert("DISPLAY", WmSession()->Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        sim.setProcessEnvironment(env);
        sim.start(QStringLiteral(AIRV_BIN_DIR "/meter-sim"),
                  {"--com", "1", "--ports-dir", ports.path()});
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(ports.filePath("COM1")); }, 5000))
            << "meter-sim did not publish COM1";
        env.insert("AIRV_AUTO_PORT", "1");
        for (const QString& variable : variables)
            env.insert(variable.section(QLatin1Char('='), 0, 0),
                       variable.section(QLatin1Char('='), 1));
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(AIRV_BIN_DIR "/airvantis"), arguments);
        ASSERT_TRUE(app.waitForStarted(5000));
    }
    QTemporaryDir ports;
    QTemporaryDir settings;
    QProcessEnvironment env;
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
    ASSERT_NO_FATAL_FAILURE(run.Start());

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

// The window's own icon (_NET_WM_ICON), in the sizes the program draws.
// openbox puts its generic 48 x 48 icon there for a window without one, so
// the sizes tell the two apart.
bool HasTheProgramsIcon(unsigned long id, QString* said) {
    QString error;
    const QString icons = WmSession()->Run(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_ICON")}, &error);
    *said = icons.left(120) + error;
    return icons.contains(QStringLiteral("Icon (16 x 16)")) &&
           icons.contains(QStringLiteral("Icon (128 x 128)"));
}

// The desktop opens a data file with `airvantis FILE.arvd`: once the main
// window shows, the file list holds the file. Every window it opens (the
// main window, the file list, the real-time graph) carries the program's
// icon, and so does velquist's.
TEST(AirvantisUnderWm, ADataFileOnTheCommandLineOpensAndEveryWindowHasTheIcon) {
    ASSERT_NE(WmSession(), nullptr) << airv::testing::StartError().toStdString();
    Programs run;
    const QString data = run.settings.filePath(QStringLiteral("room 2.arvd"));
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\t14:02:10\t788\t22.4\t11.5\t15.9\t50.3\t72.3\t52.8\t60.7\r\n");
    file.close();
    ASSERT_NO_FATAL_FAILURE(run.Start({data}, {QStringLiteral("AIRV_OPEN_GRAPH=1")}));

    for (const QString& title : {QStringLiteral("ZQ61    V10.01"), QStringLiteral("room 2.arvd"),
                                 QStringLiteral("Real Time Graph")}) {
        SCOPED_TRACE(title.toStdString());
        unsigned long id = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (id = WindowNamed(title)) != 0; }, 10000))
            << "no such window; airvantis said: "
            << run.app.readAllStandardError().right(1000).toStdString();
        QString said;
        EXPECT_TRUE(QTest::qWaitFor([&] { return HasTheProgramsIcon(id, &said); }, 5000))
            << said.toStdString();
    }

    QProcess velquist;
    velquist.setProcessEnvironment(run.env);
    velquist.start(QStringLiteral(AIRV_BIN_DIR "/velquist"), {QStringLiteral(AIRV_MEDIUM_DIR)});
    ASSERT_TRUE(velquist.waitForStarted(5000));
    unsigned long id = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (id = WindowNamed(QStringLiteral("Install Interface"))) != 0; }, 10000));
    QString said;
    EXPECT_TRUE(id != 0 && QTest::qWaitFor([&] { return HasTheProgramsIcon(id, &said); }, 5000))
        << said.toStdString();
    velquist.kill();
    velquist.waitForFinished(5000);
}

// The language as the desktop starts the program: from the locale variables,
// unless the settings file keeps one chosen in the program. The real-time
// graph's title says which.
TEST(AirvantisUnderWm, StartsInTheLanguageOfTheLocaleOrOfTheSettingsFile) {
    ASSERT_NE(WmSession(), nullptr) << airv::testing::StartError().toStdString();
    const struct {
        const char* what;
        QStringList variables;
        QByteArray settings;  // empty: no settings file
        const char* graphTitle;
    } cases[] = {
        // Titles without accents: xwininfo prints others as escapes.
        {"German desktop", {"LANG=de_DE.UTF-8"}, {}, "Echtzeitgrafik"},
        {"LANGUAGE before LANG", {"LANG=de_DE.UTF-8", "LANGUAGE=it"}, {}, "Grafico in tempo reale"},
        {"German chosen on a French desktop", {"LANG=fr_FR.UTF-8"}, "30\r\n", "Echtzeitgrafik"},
        {"C locale", {"LANG=C.UTF-8", "LANGUAGE=it"}, {}, "Real Time Graph"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Programs run;
        if (!c.settings.isEmpty()) {
            QFile settings(run.settings.filePath(QStringLiteral("airvantis.tmp")));
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
            settings.write(c.settings);
        }
        ASSERT_NO_FATAL_FAILURE(run.Start({}, c.variables + QStringList{"AIRV_OPEN_GRAPH=1"}));
        const QString title = QString::fromUtf8(c.graphTitle);
        EXPECT_TRUE(QTest::qWaitFor([&] { return WindowNamed(title) != 0; }, 10000))
            << "no window \"" << title.toStdString()
            << "\"; airvantis said: " << run.app.readAllStandardError().right(1000).toStdString();
    }
}

}  // namespace
