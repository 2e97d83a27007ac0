// Start-up: settings file, the Port window, opening the port, the data check.
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "link/data_check_driver.h"
#include "panel_test_support.h"
#include "support/environment_guard.h"
#include "texts/languages.h"
#include "texts/string_table.h"
#include "ui/common/diagnostics.h"
#include "ui/common/ui_language.h"
#include "ui/main/settings_location.h"
#include "ui/main/startup.h"

namespace airv::ui {
namespace {

// Start-up with scripted platform steps: the port opens (or not) as told and
// the data check answers when the test says so.
struct StartRig {
    // The hooks stand in for the platform. openPort records the COM number and either fails with a
    // detail text or returns a scripted port. runDataCheck records the live-cycle state and keeps
    // its callback, so the test decides when and how the check ends.
    StartRig() {
        testing::EnsureApp();
        // The settings file is read from and written to the temporary folder.
        state.settingsFolder = folder.path().toStdString();
        StartupHooks hooks;
        hooks.openPort = [this](int n, QString* detail) -> std::unique_ptr<link::MeterPort> {
            openedCom = n;
            if (!portOpens) {
                *detail = QStringLiteral("/dev/ttyUSB0: Permission denied");
                return nullptr;
            }
            return std::make_unique<testing::ScriptedMeterPort>();
        };
        hooks.runDataCheck = [this](session::MeterSession&, std::function<void(bool)> done) {
            ++checks;
            // Read at the moment the check starts, before any result.
            timerDuringCheck = startup->Session()->LiveCycleActive();
            pendingCheck = std::move(done);
        };
        // Exit codes are collected instead of ending the test process.
        hooks.endProgram = [this](int code) { endCodes.push_back(code); };
        hooks.desktopLanguage = [this] { return desktopLanguage; };
        // The workspace is built before Startup, which receives it; the destructor resets them in
        // the opposite order.
        workspace = std::make_unique<MeterWorkspace>(
            state, fakes.platform,
            WorkspaceServices{printer, imagePrinter, clock, shell, {}, {}, {}, {}, {}});
        startup = std::make_unique<Startup>(state, fakes.platform, *workspace, std::move(hooks));
    }
    ~StartRig() {
        // Startup goes first, so it is never left holding a destroyed workspace.
        startup.reset();
        workspace.reset();
        // The language is the program's, not the window's: the next test
        // starts in English.
        ApplyLanguage(texts::kEnglish);
    }
    void WriteSettings(const QByteArray& bytes) {
        QFile file(folder.filePath(QStringLiteral("airvantis.tmp")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray SettingsBytes() {
        QFile file(folder.filePath(QStringLiteral("airvantis.tmp")));
        // Returns a marker instead of an empty array, so a missing file differs from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Uses the Port window that Begin shows.
    void ClickOk() { startup->Port()->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click(); }

    QTemporaryDir folder;
    AppState state;
    testing::FakePlatform fakes;
    testing::FakePrinter printer;
    testing::FakeImagePrinter imagePrinter;
    testing::FakeWallClock clock;
    testing::FakeShell shell;
    std::unique_ptr<MeterWorkspace> workspace;
    std::unique_ptr<Startup> startup;
    unsigned desktopLanguage = texts::kEnglish;
    bool portOpens = true;
    int openedCom = 0;
    int checks = 0;
    // Starts true, so a check that never ran cannot meet the false expectation.
    bool timerDuringCheck = true;
    std::function<void(bool)> pendingCheck;
    std::vector<int> endCodes;
};

TEST(Startup, SettingsFileIsReadAndRepairedBeforeThePortWindow) {
    // An empty optional: the file chose no language, and the desktop's is used.
    constexpr std::optional<unsigned> kDesktop;
    struct Case {
        const char* name;
        std::optional<QByteArray> content;
        unsigned numberFormat;
        std::optional<unsigned> languageChoice;
        unsigned desktopLanguage;
        unsigned shownLanguage;
        QByteArray fileAfter;
    };
    // The file's first character picks the language and the second the number format, so 51 gives
    // Portuguese and format 1. A 0, or a digit naming no language, follows the desktop. A digit
    // above 1 reads as format 0. Only a missing file, a letter or a too-short file is rewritten,
    // to 00.
    const Case cases[] = {
        {"missing", std::nullopt, 0, kDesktop, texts::kEnglish, texts::kEnglish, "00\r\n"},
        {"comma", QByteArray("01\r\n"), 1, kDesktop, texts::kEnglish, texts::kEnglish, "01\r\n"},
        {"desktop's language", QByteArray("01\r\n"), 1, kDesktop, texts::kGerman, texts::kGerman,
         "01\r\n"},
        {"chosen language wins over the desktop's", QByteArray("51\r\n"), 1, texts::kPortuguese,
         texts::kGerman, texts::kPortuguese, "51\r\n"},
        {"English chosen on a French desktop", QByteArray("10\r\n"), 0, texts::kEnglish,
         texts::kFrench, texts::kEnglish, "10\r\n"},
        {"language digit naming none, not rewritten", QByteArray("81\r\n"), 1, kDesktop,
         texts::kEnglish, texts::kEnglish, "81\r\n"},
        {"digit above 1 is a point", QByteArray("09\r\n"), 0, kDesktop, texts::kEnglish,
         texts::kEnglish, "09\r\n"},
        {"letter", QByteArray("0x\r\n"), 0, kDesktop, texts::kEnglish, texts::kEnglish, "00\r\n"},
        {"single character", QByteArray("1"), 0, kDesktop, texts::kEnglish, texts::kEnglish,
         "00\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRig rig;
        rig.desktopLanguage = c.desktopLanguage;
        // The missing case writes no file at all.
        if (c.content) rig.WriteSettings(*c.content);
        // Begin reads and repairs the settings, then shows the Port window.
        rig.startup->Begin();
        EXPECT_EQ(rig.startup->SettingsRead().NumberFormat, c.numberFormat);
        EXPECT_EQ(rig.startup->SettingsRead().Language, c.languageChoice);
        EXPECT_EQ(texts::ChosenLanguage(), c.shownLanguage);
        EXPECT_EQ(rig.SettingsBytes(), c.fileAfter);
        // The opened session holds the separator from here on, and the main
        // window shows numbers in it.
        rig.ClickOk();
        // OK opens the port, since portOpens defaults to true, and with it the session.
        ASSERT_NE(rig.startup->Session(), nullptr);
        EXPECT_EQ(rig.startup->Session()->NumberFormat(), c.numberFormat);
        EXPECT_EQ(rig.startup->MainWindow()->NumberFormat(), c.numberFormat);
    }
}

// Something other than a file under the settings name is left alone with a
// note, titled like every message of the program.
TEST(Startup, SettingsNameTakenByAFifoGivesATitledNote) {
    StartRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("airvantis.tmp"));
    // Puts a FIFO under the settings name. Opening it to read would wait for a writer, yet Begin
    // returns with one note.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    rig.startup->Begin();
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    const auto& shown = rig.fakes.messageBox.shown[0];
    EXPECT_EQ(shown.text, path +
                              " is a FIFO (named pipe), not a regular file; the settings are "
                              "not read or saved");
    EXPECT_EQ(shown.title, "Airvantis");
    // Nothing is read, so the number format keeps its default of 0.
    EXPECT_EQ(rig.startup->SettingsRead().NumberFormat, 0u);
}

TEST(Startup, PortWindowListsSixteenPortsWithTheFirstSelected) {
    StartRig rig;
    rig.startup->Begin();
    PortWindow* port = rig.startup->Port();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->objectName(), QStringLiteral("Port"));
    EXPECT_EQ(port->windowTitle(), QStringLiteral("COM Port"));
    EXPECT_TRUE(port->isVisible());
    QComboBox* ports = port->findChild<QComboBox*>(QStringLiteral("Ports"));
    // There are sixteen entries, COM 1 to COM 16, and index 0, COM 1, is selected.
    ASSERT_EQ(ports->count(), 16);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("COM 1"));
    EXPECT_EQ(ports->itemText(15), QStringLiteral("COM 16"));
    EXPECT_EQ(ports->currentIndex(), 0);
    EXPECT_EQ(port->findChild<QPushButton*>(QStringLiteral("CmdOK"))->text(), QStringLiteral("OK"));
    // Port1 and Port2 exist but stay hidden; another test clicks one directly.
    for (const char* quick : {"Port1", "Port2"})
        EXPECT_FALSE(port->findChild<QPushButton*>(QString::fromLatin1(quick))->isVisible());
}

// Keys as a user types them into the shown window: they go through the
// window to the widget with the focus.
TEST(Startup, ReturnEnterAndSpacePressOkAsTheDefaultButton) {
    struct Case {
        const char* what;
        bool listFocused;  // the user tabbed to the list and picked COM 2 with Down
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int confirmedCom;  // 0: not confirmed
    };
    const Case cases[] = {
        {"Return", false, Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad Enter", false, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Space", false, Qt::Key_Space, Qt::NoModifier, 1},
        {"Return from the list", true, Qt::Key_Return, Qt::NoModifier, 2},
        {"keypad Enter from the list", true, Qt::Key_Enter, Qt::KeypadModifier, 2},
        {"a letter", false, Qt::Key_A, Qt::NoModifier, 0},
        {"Escape", false, Qt::Key_Escape, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortWindow port;
        QSignalSpy confirmed(&port, &PortWindow::confirmed);
        port.show();
        // Keys reach only an active window, hence the wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&port));
        if (c.listFocused) {
            // Tab moves the focus to the list; Down then picks COM 2.
            QTest::keyClick(port.windowHandle(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), port.Ports());
            QTest::keyClick(port.windowHandle(), Qt::Key_Down);
            ASSERT_EQ(port.Ports()->currentIndex(), 1);
        }
        // Sent to the window handle, so the key passes through the window to the focused widget,
        // as a typed key would.
        QTest::keyClick(port.windowHandle(), c.key, c.modifiers);
        if (c.confirmedCom == 0) {
            EXPECT_EQ(confirmed.size(), 0);
        } else {
            ASSERT_EQ(confirmed.size(), 1);
            // The signal's first argument is the COM number, one more than the list index.
            EXPECT_EQ(confirmed[0][0].toInt(), c.confirmedCom);
        }
    }
}

TEST(Startup, PassedDataCheckShowsTheMainWindowWithTheTimersRunning) {
    StartRig rig;
    rig.startup->Begin();
    // Index 2 is COM 3.
    rig.startup->Port()->Ports()->setCurrentIndex(2);
    rig.ClickOk();
    EXPECT_EQ(rig.openedCom, 3);
    EXPECT_EQ(rig.state.CommPortNumber, 3);
    ASSERT_EQ(rig.checks, 1);
    // The live cycle is off while the check reads the port.
    EXPECT_FALSE(rig.timerDuringCheck);
    Panel* panel = rig.startup->MainWindow();
    ASSERT_NE(panel, nullptr);
    // The main window exists and names the port, but stays hidden until the check passes.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("LblCOM"))->text(), QStringLiteral("COM 3"));
    rig.ClickOk();  // a second click while the check waits changes nothing
    EXPECT_EQ(rig.checks, 1);

    // The stored callback ends the check with success.
    rig.pendingCheck(true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(rig.startup->Session()->LiveCycleActive());
    // The Port window is removed with a deferred delete, so Port() turns null only once these
    // events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rig.startup->Port(), nullptr);
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
    EXPECT_TRUE(rig.endCodes.empty());

    panel->close();  // closing the main window ends the program
    // Code 0 marks a normal end.
    EXPECT_EQ(rig.endCodes, std::vector<int>{0});
}

TEST(Startup, FailedDataCheckOrPortEndsTheProgramWithTheDeviceMessage) {
    // With portOpens false, openPort fails before any check. With true, the port opens and the
    // check then fails.
    for (bool portOpens : {false, true}) {
        SCOPED_TRACE(portOpens ? "no data" : "port does not open");
        StartRig rig;
        rig.portOpens = portOpens;
        rig.startup->Begin();
        rig.ClickOk();
        if (portOpens) {
            ASSERT_EQ(rig.checks, 1);
            EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
            rig.pendingCheck(false);
        } else {
            EXPECT_EQ(rig.checks, 0);
        }
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        const auto& shown = rig.fakes.messageBox.shown[0];
        // Only the first line is fixed; further lines may carry detail, such as the port's error
        // text.
        EXPECT_EQ(shown.text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("No device available !"));
        // This message has no title, unlike the settings note.
        EXPECT_TRUE(shown.title.isEmpty());
        if (!portOpens) {
            EXPECT_TRUE(shown.text.contains(QStringLiteral("Permission denied")));
        }
        // Both failures end with code 1.
        EXPECT_EQ(rig.endCodes, std::vector<int>{1});
        // Either no main window was made, or it was never shown.
        EXPECT_TRUE(rig.startup->MainWindow() == nullptr ||
                    !rig.startup->MainWindow()->isVisible());
    }
}

TEST(Startup, ClosingThePortWindowWithoutAPortEndsTheProgram) {
    StartRig rig;
    rig.startup->Begin();
    // Closing before OK opens nothing, and the program ends with code 0.
    rig.startup->Port()->close();
    EXPECT_EQ(rig.endCodes, std::vector<int>{0});
    EXPECT_EQ(rig.startup->MainWindow(), nullptr);
}

TEST(Startup, SettingsLiveBesideTheProgramOrInTheConfigurationFolder) {
    QTemporaryDir programFolder;
    QTemporaryDir forced;
    // A writable program folder keeps the settings beside the program.
    EXPECT_EQ(SettingsFolder(programFolder.path()), programFolder.path().toStdString());
    // A program folder that cannot take the file sends it to the configuration folder.
    QTemporaryDir config;
    {
        // The configuration folder is the temporary one while this guard lives.
        airv::testing::EnvironmentGuard configHome("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const std::filesystem::path fallback =
            SettingsFolder(programFolder.filePath(QStringLiteral("gone")));
        EXPECT_EQ(fallback.parent_path(), config.path().toStdString());
        // The fallback is a folder under the configuration folder, and it is created.
        EXPECT_TRUE(std::filesystem::is_directory(fallback));
    }
    // The diagnostics' folder wins.
    EXPECT_EQ(SettingsFolder(programFolder.path(), forced.path()), forced.path().toStdString());
}

// `sudo airvantis` once wrote /usr/bin/airvantis.tmp, which no package
// removal takes away: an installed program never writes beside itself.
TEST(Startup, AnInstalledProgramKeepsItsSettingsInTheConfigurationFolder) {
    QTemporaryDir root;
    const QDir dir(root.path());
    // prefix/bin has a share folder named after the program beside it; other/bin has a share
    // folder without it.
    for (const char* folder : {"prefix/bin", "prefix/share/airvantis", "medium", "build/src",
                               "other/bin", "other/share"})
        ASSERT_TRUE(dir.mkpath(QString::fromLatin1(folder)));
    struct Case {
        QString folder;
        bool installed;
    };
    // Worked cases: prefix/bin counts as installed, with or without a trailing slash, next to its
    // share folder named after the program. other/bin does not count. /usrx is not under /usr. A
    // folder that does not exist is not installed.
    const Case cases[] = {
        {QStringLiteral("/usr/bin"), true},
        {QStringLiteral("/usr/local/bin"), true},
        {QStringLiteral("/usr/lib/x86_64-linux-gnu"), true},
        {QStringLiteral("/bin"), true},
        {QStringLiteral("/opt"), true},
        {dir.filePath(QStringLiteral("prefix/bin")), true},
        {dir.filePath(QStringLiteral("prefix/bin/")), true},
        {dir.filePath(QStringLiteral("medium")), false},
        {dir.filePath(QStringLiteral("build/src")), false},
        {dir.filePath(QStringLiteral("other/bin")), false},
        {QStringLiteral("/usrx"), false},
        {dir.filePath(QStringLiteral("gone")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInstalledProgramFolder(c.folder), c.installed) << c.folder.toStdString();

    // Writable, but installed: the configuration folder.
    QTemporaryDir config;
    airv::testing::EnvironmentGuard configHome("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // AIRV_SETTINGS_DIR is cleared for the rest of this test.
    airv::testing::EnvironmentGuard settingsDir("AIRV_SETTINGS_DIR");
    settingsDir.Unset();
    // The folder is writable but installed, so the settings go to the configuration folder.
    const std::filesystem::path chosen = SettingsFolder(dir.filePath(QStringLiteral("prefix/bin")));
    EXPECT_EQ(chosen.parent_path(), config.path().toStdString());
    // Not installed and writable, so the settings stay beside the program.
    EXPECT_EQ(SettingsFolder(dir.filePath(QStringLiteral("medium"))),
              dir.filePath(QStringLiteral("medium")).toStdString());
}

TEST(Startup, DataCheckEndsWithItsSession) {
    testing::EnsureApp();
    // The start-up may be torn down while the check waits (a test that fails,
    // the program that quits): the check must not outlive the port it reads.
    auto session =
        std::make_unique<session::MeterSession>(std::make_unique<testing::ScriptedMeterPort>());
    bool called = false;
    // This is the default hook, not a scripted one, and it leaves a running DataCheckDriver as a
    // child of the session.
    DefaultStartupHooks().runDataCheck(*session, [&called](bool) { called = true; });
    QPointer<link::DataCheckDriver> check = session->findChild<link::DataCheckDriver*>();
    ASSERT_FALSE(check.isNull());
    EXPECT_TRUE(check->IsRunning());
    // Deleting the session deletes its child check, so the QPointer turns null and the callback
    // never runs.
    session.reset();
    EXPECT_TRUE(check.isNull());
    EXPECT_FALSE(called);
}

TEST(Startup, HiddenQuickButtonsSkipTheDataCheck) {
    StartRig rig;
    rig.startup->Begin();
    // A hidden button can still be clicked from code; it picks COM 2 directly.
    rig.startup->Port()->findChild<QPushButton*>(QStringLiteral("Port2"))->click();
    EXPECT_EQ(rig.checks, 0);
    EXPECT_EQ(rig.state.CommPortNumber, 2);
    ASSERT_NE(rig.startup->MainWindow(), nullptr);
    EXPECT_TRUE(rig.startup->MainWindow()->isVisible());
    // No check ran, yet the main window is shown and the live cycle runs, as after a passed check.
    EXPECT_TRUE(rig.startup->Session()->LiveCycleActive());
}

}  // namespace
}  // namespace airv::ui
