// velquist on the medium folder that the build makes: every button is offered
// and the pictures are painted. With AIRV_SCREENSHOT_DIR set (under Xvfb and
// a window manager) it also saves pictures of the screen with both windows.
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "launcher/auto_interface.h"
#include "launcher/picture_box.h"
#include "launcher/usb_driver.h"
#include "support/fake_alert.h"
#include "support/fake_shell.h"

namespace airv::launcher {
namespace {

bool Shown(const QWidget& root, const char* name) {
    auto* widget = root.findChild<QWidget*>(QString::fromLatin1(name));
    return widget != nullptr && !widget->isHidden();
}

void SaveScreen(const QString& file) {
    const QString dir = qEnvironmentVariable("AIRV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    // Let the window manager draw the frames before the picture is taken.
    QTest::qWait(500);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(screen.save(QDir(dir).filePath(file)));
}

TEST(BuiltMedium, OffersEveryButtonWithItsPictures) {
    const QString medium = QStringLiteral(AIRV_MEDIUM_DIR);
    ASSERT_TRUE(QFileInfo(medium + QStringLiteral("/velquist")).isExecutable()) << AIRV_MEDIUM_DIR;
    testing::FakeShell shell;
    testing::FakeAlert alert;
    AutoInterface window(medium, shell, alert);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* name :
         {"SoftwareInstall", "Drivers", "Protocol", "UserManual", "Exitbtn", "ProductPicture"})
        EXPECT_TRUE(Shown(window, name)) << name;
    EXPECT_TRUE(window.BoardPicture()->LastPrint().isNull());  // backimg.jpg, no banner
    SaveScreen(QStringLiteral("velquist-install-interface.png"));

    window.OpenDrivers();
    UsbDriver* driver = window.DriverWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver));
    for (const char* name : {"winxp", "win7", "win8", "win10"})
        EXPECT_TRUE(Shown(*driver, name)) << name;
    for (const char* name : {"BtnWindows", "BtnMac"}) EXPECT_FALSE(Shown(*driver, name)) << name;
    EXPECT_TRUE(driver->Driverimg()->LastPrint().isNull());  // driver.jpg, no banner
    SaveScreen(QStringLiteral("velquist-usb-driver.png"));
    driver->close();
}

}  // namespace
}  // namespace airv::launcher
