// velquist's windows over temporary medium folders: what is offered, how it is
// laid out and coloured, and what each button starts or opens.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/auto_interface.h"
#include "launcher/command_line.h"
#include "launcher/installer_run.h"
#include "launcher/picture_box.h"
#include "launcher/usb_driver.h"
#include "medium_folder.h"
#include "shell/shell.h"
#include "support/fake_alert.h"
#include "support/fake_shell.h"

namespace airv::launcher {
namespace {

using airv::testing::FakeAlert;
using airv::testing::FakeShell;
using testing::MediumFolder;

const QColor kWelcome(100, 250, 200);
const QColor kDriverInstall(100, 150, 180);

// Unlike a plain lookup, a child that does not exist is itself a test failure here, so a misspelt
// object name cannot pass as "hidden". It uses isHidden rather than isVisible, so it answers
// before the top window is shown: a child that was never hidden counts as shown.
bool Shown(const QWidget& root, const char* name) {
    auto* widget = root.findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget != nullptr && !widget->isHidden();
}

// Each RGB channel is compared on its own and alpha is ignored. For example (20, 40, 160) against
// (28, 35, 170) differs by 8, 5 and 10, all within the default 12, so the two are near. A
// tolerance of 0 demands an exact match.
bool Near(const QColor& a, const QColor& b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// True when some pixel inside `area` of the picture differs from `background`.
bool InkIn(const QPixmap& picture, const QRect& area, const QColor& background) {
    // The pixmap is converted to an image once, so the loops read pixels without converting again.
    // The loops include the right and bottom edges because QRect's right() and bottom() are
    // inclusive. A pixel counts as ink only when some channel is more than 40 away from the
    // background. An empty rectangle makes neither loop run.
    const QImage image = picture.toImage();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!Near(image.pixelColor(x, y), background, 40)) return true;
    // This is reached only when every pixel of the area stayed within 40 of the background.
    return false;
}

// Each test case builds its own temporary medium folder together with a fresh fake shell and fake
// alert, so no calls or files carry over between cases. Each test declares the window after its
// Rig, so the window is destroyed first.
struct Rig {
    // The relative names go to MediumFolder, which makes folders, pictures, scripts or plain bytes
    // according to each name's ending.
    explicit Rig(std::initializer_list<const char*> files) : medium(files) {}
    // Every call gives a new window over the same folder and the same two fakes.
    std::unique_ptr<AutoInterface> Open() {
        return std::make_unique<AutoInterface>(medium.Path(), shell, alert);
    }
    MediumFolder medium;
    FakeShell shell;
    FakeAlert alert;
};

TEST(AutoInterface, ButtonsFollowTheFilesOfTheMedium) {
    // The folder cases pin the rules. A folder named setup.exe or protocol.pdf does not count. A
    // driver folder needs at least one file, and a subfolder alone is not enough. The manual
    // counts only at help/Manual.pdf with exactly that case, so neither a root Manual.pdf nor
    // help/manual.pdf shows the Help button.
    struct Case {
        const char* name;
        std::initializer_list<const char*> files;
        bool install, drivers, protocol, manual;
    };
    // The empty medium is also velquist installed in /usr/bin: only "Exit".
    const Case cases[] = {
        {"empty medium", {}, false, false, false, false},
        {"installer", {"Install/setup.exe"}, true, false, false, false},
        {"installer is a folder", {"Install/setup.exe/"}, false, false, false, false},
        {"empty driver folder", {"driver/"}, false, false, false, false},
        {"driver folder with only a folder", {"driver/old/"}, false, false, false, false},
        {"one driver", {"driver/USBDriver_win10.exe"}, false, true, false, false},
        {"any file counts", {"driver/readme.txt"}, false, true, false, false},
        {"protocol", {"Protocol/protocol.pdf"}, false, false, true, false},
        {"protocol is a folder", {"Protocol/protocol.pdf/"}, false, false, false, false},
        {"manual", {"help/Manual.pdf"}, false, false, false, true},
        {"manual elsewhere", {"Manual.pdf", "help/manual.pdf"}, false, false, false, false},
        {"everything",
         {"Install/setup.exe", "driver/USBDriver_win7.exe", "Protocol/protocol.pdf",
          "help/Manual.pdf"},
         true,
         true,
         true,
         true},
    };
    // Each case gets a fresh Rig, so files from one case never show up in the next.
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to every failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        Rig rig(c.files);
        auto window = rig.Open();
        EXPECT_EQ(Shown(*window, "SoftwareInstall"), c.install);
        EXPECT_EQ(Shown(*window, "Drivers"), c.drivers);
        EXPECT_EQ(Shown(*window, "Protocol"), c.protocol);
        EXPECT_EQ(Shown(*window, "UserManual"), c.manual);
        // Exit is expected in every case, the empty medium included.
        EXPECT_TRUE(Shown(*window, "Exitbtn"));
    }
}

TEST(AutoInterface, PicturesOrTheWelcomeBanner) {
    // setup.ico decides only whether ProductPicture is shown. backimg.jpg decides between the
    // picture and the welcome banner, whether setup.ico is present or not.
    struct Case {
        const char* name;
        std::initializer_list<const char*> files;
        bool product, welcome;
    };
    const Case cases[] = {
        {"neither picture", {}, false, true},
        {"setup.ico only", {"picture/setup.ico"}, true, true},
        {"backimg.jpg only", {"picture/backimg.jpg"}, false, false},
        {"both", {"picture/setup.ico", "picture/backimg.jpg"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.files);
        auto window = rig.Open();
        PictureBox* board = window->BoardPicture();
        EXPECT_EQ(Shown(*window, "ProductPicture"), c.product);
        const QImage picture = board->Picture().toImage();
        // The board picture must come out at the full 508 x 425 box whichever source it came from.
        // So the 64 x 64 test picture must fill the box, which is why both the corner pixel and
        // the centre pixel are checked for kPictureColour below.
        ASSERT_EQ(picture.size(), QSize(508, 425));
        if (c.welcome) {
            EXPECT_EQ(board->Background(), kWelcome);
            // (500, 10) lies near the top-right corner, well away from the text, so it must be
            // exactly the background.
            EXPECT_TRUE(Near(picture.pixelColor(500, 10), kWelcome, 0));
            // "Welcome" centred on the 508 x 425 box, with ink where it went.
            const QRect text = board->LastPrint();
            // 254 is 508 / 2 and 212 is 425 / 2 rounded down. The tolerance of 1 covers
            // QRect::center, which averages the inclusive edges and so can sit half a pixel off.
            EXPECT_NEAR(text.center().x(), 254, 1);
            EXPECT_NEAR(text.center().y(), 212, 1);
            // The width check keeps an empty or collapsed rectangle from passing the centre
            // checks.
            EXPECT_GT(text.width(), 100);
            EXPECT_TRUE(InkIn(board->Picture(), text, kWelcome));
            // The area covers x 60–119 and y 300–339, below the text. Finding no ink there shows
            // that the drawing stays inside the rectangle LastPrint reports.
            EXPECT_FALSE(InkIn(board->Picture(), QRect(60, 300, 60, 40), kWelcome));
        } else {
            // A null LastPrint means no banner text was printed over the picture.
            EXPECT_TRUE(board->LastPrint().isNull());
            EXPECT_TRUE(Near(picture.pixelColor(500, 10), testing::kPictureColour));
            EXPECT_TRUE(Near(picture.pixelColor(254, 212), testing::kPictureColour));
        }
        if (c.product) {
            const QImage product = window->ProductPicture()->Picture().toImage();
            // The product box is 49 x 49, and (24, 24) is its centre pixel.
            ASSERT_EQ(product.size(), QSize(49, 49));
            EXPECT_TRUE(Near(product.pixelColor(24, 24), testing::kPictureColour));
        }
    }
}

// The file has the expected name, but its content cannot be loaded as an image, so the window must
// behave as if no board picture existed.
TEST(AutoInterface, AnUnreadableBoardPictureFallsBackToTheBanner) {
    Rig rig({});
    // The trailing slash makes Add create only the folder. Adding "picture/backimg.jpg" would
    // instead write a valid JPEG, so the junk file is written by hand.
    rig.medium.Add(QStringLiteral("picture/"));
    QFile junk(rig.medium.Abs(QStringLiteral("picture/backimg.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    auto window = rig.Open();
    EXPECT_EQ(window->BoardPicture()->Background(), kWelcome);
    EXPECT_FALSE(window->BoardPicture()->LastPrint().isNull());
}

TEST(AutoInterface, GeometryCaptionsAndColoursInPixels) {
    // All four files are present, so every button is shown and its geometry can be checked.
    Rig rig({"Install/setup.exe", "driver/USBDriver_win10.exe", "Protocol/protocol.pdf",
             "help/Manual.pdf"});
    auto window = rig.Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Install Interface"));
    EXPECT_EQ(window->size(), QSize(508, 425));
    // Equal minimum and maximum sizes fix the window at 508 x 425.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With integer division, a 1920 x 1080 screen at the origin gives ((1920 - 508) / 2, (1080 -
    // 425) / 2) = (706, 327).
    EXPECT_EQ(window->pos(), QPoint(screen.left() + (screen.width() - 508) / 2,
                                    screen.top() + (screen.height() - 425) / 2));
    struct Control {
        const char* name;
        const char* caption;
        QRect geometry;
    };
    // The first four buttons start 96 px apart from x = 8, and each is 89 wide, which leaves 7 px
    // gaps. Exit is 105 wide and ends at x = 497. ProductPicture sits on the board picture's
    // top-left corner.
    const Control controls[] = {
        {"BoardPicture", nullptr, {0, 0, 508, 425}},
        {"ProductPicture", nullptr, {0, 0, 49, 49}},
        {"SoftwareInstall", "Software Install", {8, 352, 89, 41}},
        {"Drivers", "Drivers", {104, 352, 89, 41}},
        {"Protocol", "Protocol", {200, 352, 89, 41}},
        {"UserManual", "Help", {296, 352, 89, 41}},
        {"Exitbtn", "Exit", {392, 352, 105, 41}},
    };
    // The window is shown before measuring, so the geometry is the laid-out one and grab paints a
    // real button face.
    window->show();
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        // Picture boxes carry no caption and are not buttons, so only their geometry is checked.
        if (c.caption == nullptr) continue;
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
        // (4, 4) is just inside the button's edge, where the face colour (100, 200, 200) must show
        // within 2 per channel.
        EXPECT_TRUE(Near(button->grab().toImage().pixelColor(4, 4), QColor(100, 200, 200), 2));
    }
}

TEST(UsbDriver, ButtonsFollowTheInstallersInTheDriverFolder) {
    // The last case shows that installer names are matched exactly: a lowercase name and an
    // unknown version such as win11 bring up no button.
    struct Case {
        const char* name;
        std::initializer_list<const char*> files;
        std::set<std::string> shown;
    };
    const Case cases[] = {
        {"only Windows 10", {"driver/USBDriver_win10.exe"}, {"win10"}},
        {"XP and Mac",
         {"driver/USBDriver_winxp.exe", "driver/USBDriver_mac.exe"},
         {"winxp", "BtnMac"}},
        {"all six",
         {"driver/USBDriver_winxp.exe", "driver/USBDriver_win7.exe", "driver/USBDriver_win8.exe",
          "driver/USBDriver_win10.exe", "driver/USBDriver_windows.exe", "driver/USBDriver_mac.exe"},
         {"winxp", "win7", "win8", "win10", "BtnWindows", "BtnMac"}},
        {"names are exact", {"driver/usbdriver_win10.exe", "driver/USBDriver_win11.exe"}, {}},
    };
    // All six names are checked in every case, so any button missing from c.shown must be hidden.
    const char* const names[] = {"winxp", "win7", "win8", "win10", "BtnWindows", "BtnMac"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.files);
        auto window = rig.Open();
        window->show();
        // OpenDrivers is called on the shown main window, and DriverWindow must be non-null
        // afterwards.
        window->OpenDrivers();
        UsbDriver* driver = window->DriverWindow();
        ASSERT_NE(driver, nullptr);
        // isVisible needs the driver window itself to be shown, not just created.
        EXPECT_TRUE(driver->isVisible());
        for (const char* name : names)
            EXPECT_EQ(Shown(*driver, name), c.shown.count(name) == 1) << name;
    }
}

TEST(UsbDriver, GeometryFontsColoursAndBanner) {
    Rig rig({"driver/USBDriver_winxp.exe", "driver/USBDriver_win7.exe", "driver/USBDriver_win8.exe",
             "driver/USBDriver_win10.exe", "driver/USBDriver_windows.exe",
             "driver/USBDriver_mac.exe"});
    auto window = rig.Open();
    window->show();
    window->OpenDrivers();
    UsbDriver* driver = window->DriverWindow();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->windowTitle(), QStringLiteral("USB Driver"));
    // The window is 306 wide while Driverimg is 305 wide.
    EXPECT_EQ(driver->size(), QSize(306, 169));
    EXPECT_TRUE(driver->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(driver->windowFlags() & Qt::WindowMinimizeButtonHint);
    struct Control {
        const char* name;
        const char* caption;
        QRect geometry;
        // The value is 0 for the picture box, which is never read because the box has no caption.
        int fontPixels;
        // Only win10 is pinned as a child of Driverimg. Every other control must be a direct child
        // of the USBDriver window.
        const char* parent;
    };
    // The small buttons step 72 px from x = 8 to 8, 80, 152 and 224, each 73 wide. Windows and Mac
    // take a taller row from y = 120, overlapping the small buttons' 136–160 band.
    const Control controls[] = {
        {"Driverimg", nullptr, {0, 0, 305, 169}, 0, "USBDriver"},
        {"win10", "Windows 10", {224, 136, 73, 25}, 11, "Driverimg"},
        {"winxp", "Windows XP", {8, 136, 73, 25}, 11, "USBDriver"},
        {"win7", "Windows 7", {80, 136, 73, 25}, 11, "USBDriver"},
        {"win8", "Windows 8", {152, 136, 73, 25}, 11, "USBDriver"},
        {"BtnWindows", "Windows", {8, 120, 145, 41}, 16, "USBDriver"},
        {"BtnMac", "Mac", {160, 120, 145, 41}, 16, "USBDriver"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = driver->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        if (c.caption == nullptr) continue;
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(button->font().family(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(button->font().pixelSize(), c.fontPixels);
        EXPECT_TRUE(button->font().bold());
        // This face colour (100, 180, 180) differs from the main window's (100, 200, 200).
        EXPECT_TRUE(Near(button->grab().toImage().pixelColor(4, 4), QColor(100, 180, 180), 2));
    }
    // No driver.jpg: "Driver Install" centred on (100, 150, 180).
    PictureBox* image = driver->Driverimg();
    EXPECT_EQ(image->Background(), kDriverInstall);
    const QRect text = image->LastPrint();
    // 152 and 84 are 305 / 2 and 169 / 2 rounded down. Driverimg is 305 wide, not the window's
    // 306.
    EXPECT_NEAR(text.center().x(), 152, 1);
    EXPECT_NEAR(text.center().y(), 84, 1);
    EXPECT_TRUE(InkIn(image->Picture(), text, kDriverInstall));
}

TEST(UsbDriver, DriverPictureReplacesTheBanner) {
    Rig rig({"driver/USBDriver_win10.exe", "picture/driver.jpg"});
    auto window = rig.Open();
    window->OpenDrivers();
    PictureBox* image = window->DriverWindow()->Driverimg();
    // A null LastPrint means the picture was used and no banner was printed.
    EXPECT_TRUE(image->LastPrint().isNull());
    // (150, 80) lies near the centre of the 305 x 169 box.
    EXPECT_TRUE(Near(image->Picture().toImage().pixelColor(150, 80), testing::kPictureColour));
}

// Run also under Xvfb with openbox (AIRV_WINDOW_MANAGER=1), where both
// windows have real frames.
TEST(UsbDriver, CentredOverTheMainWindowAndKeptOnTop) {
    // Without a window manager, frame and client geometry coincide, so the frame waits below run
    // only when this is set.
    const bool managed = qEnvironmentVariableIsSet("AIRV_WINDOW_MANAGER");
    Rig rig({"driver/USBDriver_win10.exe"});
    auto window = rig.Open();
    // The main window is moved away from its centred spot, so the check below can tell centring
    // over the main window from centring on the screen.
    window->move(100, 80);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // This waits until the frame decoration sits above the client area, so frameGeometry describes
    // the real frame.
    if (managed) QTRY_VERIFY(window->frameGeometry().top() < window->geometry().top());
    window->OpenDrivers();
    UsbDriver* driver = window->DriverWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(driver));
    if (managed) QTRY_VERIFY(driver->frameGeometry().top() < driver->geometry().top());
    EXPECT_TRUE(driver->windowFlags() & Qt::WindowStaysOnTopHint);
    // The main frame is read once here, since the earlier wait let it settle.
    const QRect main = window->frameGeometry();
    // The window manager may settle the frame after the first exposure.
    QTRY_VERIFY(std::abs(driver->frameGeometry().center().x() - main.center().x()) <= 2);
    // After the wait, both axes must agree within 2 px.
    EXPECT_NEAR(driver->frameGeometry().center().x(), main.center().x(), 2);
    EXPECT_NEAR(driver->frameGeometry().center().y(), main.center().y(), 2);
    // The frames are printed only in the managed run, for inspection in the test log.
    if (managed)
        std::printf("main frame %d,%d %dx%d; driver frame %d,%d %dx%d\n", main.x(), main.y(),
                    main.width(), main.height(), driver->frameGeometry().x(),
                    driver->frameGeometry().y(), driver->frameGeometry().width(),
                    driver->frameGeometry().height());
}

// The trailing slash is dropped from appFolder. Every path is appFolder plus a fixed relative
// name, and only driverFolder keeps a trailing slash.
TEST(Launcher, PathsAreTheFixedNamesUnderTheAppFolder) {
    const MediumPaths paths(QStringLiteral("/media/cd/"));
    EXPECT_EQ(paths.appFolder, QStringLiteral("/media/cd"));
    EXPECT_EQ(paths.productPicture, QStringLiteral("/media/cd/picture/setup.ico"));
    EXPECT_EQ(paths.boardPicture, QStringLiteral("/media/cd/picture/backimg.jpg"));
    EXPECT_EQ(paths.driverPicture, QStringLiteral("/media/cd/picture/driver.jpg"));
    EXPECT_EQ(paths.protocol, QStringLiteral("/media/cd/Protocol/protocol.pdf"));
    EXPECT_EQ(paths.manual, QStringLiteral("/media/cd/help/Manual.pdf"));
    EXPECT_EQ(paths.driverFolder, QStringLiteral("/media/cd/driver/"));
    EXPECT_EQ(paths.installer, QStringLiteral("/media/cd/Install/setup.exe"));
}

TEST(Launcher, EachButtonStartsOrOpensItsFile) {
    Rig rig({"driver/USBDriver_win8.exe", "Protocol/protocol.pdf", "help/Manual.pdf",
             "Install/setup.exe"});
    auto window = rig.Open();
    window->show();
    const QString app = rig.medium.Path();
    // The clicks go in the order install, protocol, manual, and the shell's calls are checked in
    // that same order.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("SoftwareInstall")),
                      Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Protocol")), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("UserManual")),
                      Qt::LeftButton);
    // Drivers has not been clicked yet, so exactly three calls exist.
    ASSERT_EQ(rig.shell.calls.size(), 3u);
    // The installer is Started as a program, while the two documents are Opened.
    EXPECT_EQ(rig.shell.calls[0].kind, FakeShell::Kind::Start);
    EXPECT_EQ(rig.shell.calls[0].path, app + QStringLiteral("/Install/setup.exe"));
    EXPECT_EQ(rig.shell.calls[1].kind, FakeShell::Kind::Open);
    EXPECT_EQ(rig.shell.calls[1].path, app + QStringLiteral("/Protocol/protocol.pdf"));
    EXPECT_EQ(rig.shell.calls[2].kind, FakeShell::Kind::Open);
    EXPECT_EQ(rig.shell.calls[2].path, app + QStringLiteral("/help/Manual.pdf"));
    // The installer ran to its end; its outcome is told over the window.
    ASSERT_EQ(rig.alert.shown.size(), 1u);
    EXPECT_EQ(rig.alert.shown[0].icon, Alert::Icon::Information);
    EXPECT_EQ(rig.alert.shown[0].text, QStringLiteral("done"));
    // The alert is parented to the main window.
    EXPECT_EQ(rig.alert.shown[0].parent, window.get());
    EXPECT_TRUE(window->isVisible());

    // A driver button starts its installer and closes only the driver window.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Drivers")), Qt::LeftButton);
    UsbDriver* driver = window->DriverWindow();
    ASSERT_NE(driver, nullptr);
    // Index 2 starts USBDriver_win8.exe. Later tests use index 3 for USBDriver_win10.exe.
    QTest::mouseClick(driver->Button(2), Qt::LeftButton);
    ASSERT_EQ(rig.shell.calls.size(), 4u);
    EXPECT_EQ(rig.shell.calls[3].kind, FakeShell::Kind::Start);
    EXPECT_EQ(rig.shell.calls[3].path, app + QStringLiteral("/driver/USBDriver_win8.exe"));
    // A successful start hides the driver window but leaves the main one open.
    EXPECT_FALSE(driver->isVisible());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(rig.alert.shown.size(), 2u);
    // Although the start came from a driver button, its outcome is parented to the main window,
    // since the driver window has closed.
    EXPECT_EQ(rig.alert.shown[1].parent, window.get());
    // QTRY lets queued events run, so DriverWindow may only reach null once the event loop has
    // turned.
    QTRY_VERIFY(window->DriverWindow() == nullptr);
}

// InstallerOutcomeMessage is tested on its own, with no shell and no window.
TEST(Launcher, AnInstallersOutcomeIsToldAsItEnded) {
    using shell::RunOutcome;
    // Most messages use only the file name, setup.exe. The could-not-start case quotes this full
    // path.
    const QString path = QStringLiteral("/media/stick/Install/setup.exe");
    // The outcomes are built in the order started, crashed, exit code, error, output.
    struct Case {
        const char* name;
        RunOutcome outcome;
        Alert::Icon icon;
        const char* text;
    };
    // On success the text is the output's last non-blank line, else "setup.exe finished.". On a
    // non-zero exit, "failed (exit status N)." is followed by the last line, if there is one. A
    // crash reports the error string and not the output. A failed start quotes the path and the
    // error, ending with a period.
    const Case cases[] = {
        {"success says the installer's last line",
         {true, false, 0, {}, "Reading package lists...\nAirvantis is installed.\n\n"},
         Alert::Icon::Information,
         "Airvantis is installed."},
        {"success without a word",
         {true, false, 0, {}, {}},
         Alert::Icon::Information,
         "setup.exe finished."},
        {"a refused sudo is a failure with its status",
         {true, false, 1, {}, "sudo: 3 incorrect password attempts\nThe installation failed.\n"},
         Alert::Icon::Critical,
         "setup.exe failed (exit status 1).\nThe installation failed."},
        {"failure without a word",
         {true, false, 100, {}, {}},
         Alert::Icon::Critical,
         "setup.exe failed (exit status 100)."},
        {"killed",
         {true, true, 9, QStringLiteral("Process crashed"), "half"},
         Alert::Icon::Critical,
         "setup.exe ended abnormally: Process crashed"},
        {"could not start",
         {false, false, -1, QStringLiteral("Exec format error"), {}},
         Alert::Icon::Critical,
         "Could not start \"/media/stick/Install/setup.exe\": Exec format error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutcomeMessage message = InstallerOutcomeMessage(path, c.outcome);
        EXPECT_EQ(message.icon, c.icon);
        EXPECT_EQ(message.text, QString::fromUtf8(c.text));
        // details is the trimmed output in every case, for example "half" for the killed run and
        // empty when nothing started.
        EXPECT_EQ(message.details, c.outcome.output.trimmed());
    }
}

// The real shell runs a real installer script of the medium to its end.
TEST(Launcher, SoftwareInstallShowsTheRealOutcomeOfTheInstaller) {
    struct Case {
        const char* name;
        const char* script;
        Alert::Icon icon;
        const char* text;
    };
    // The failing script prints its final line on stderr, and the expected text still ends with
    // it. This shows that the run's output includes stderr.
    const Case cases[] = {
        {"fails", "echo 'E: the package is broken'; echo 'The installation failed.' >&2; exit 3",
         Alert::Icon::Critical, "setup.exe failed (exit status 3).\nThe installation failed."},
        {"succeeds", "echo 'Airvantis is installed.'", Alert::Icon::Information,
         "Airvantis is installed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the Install folder is made, and setup.exe is written by hand with the case's script
        // instead of MediumFolder's default script.
        MediumFolder medium({"Install/"});
        QFile setup(medium.Abs(QStringLiteral("Install/setup.exe")));
        ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
        setup.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
        setup.close();
        // The owner's execute bit is added after writing, so the real shell accepts the file as a
        // program.
        setup.setPermissions(setup.permissions() | QFile::ExeOwner);
        shell::QtShell shell;
        FakeAlert alert;
        AutoInterface window(medium.Path(), shell, alert);
        ASSERT_TRUE(Shown(window, "SoftwareInstall"));
        window.SoftwareInstall();
        // The real shell reports the outcome later, so the test polls for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(alert.shown.size(), size_t(1), 10000);
        EXPECT_EQ(alert.shown[0].icon, c.icon);
        EXPECT_EQ(alert.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(alert.shown[0].parent, &window);
    }
}

TEST(Launcher, CommandLine) {
    // The version text below is built from the first two fields as "velquist 10.1".
    const program::ProgramInfo info{"velquist", "10.1", "velquist [MEDIUM-FOLDER]", "Launcher."};
    using Outcome = CommandLine::Outcome;
    struct Case {
        std::vector<const char*> args;
        Outcome outcome;
        const char* folder;
        const char* text;  // a part of the text
    };
    const Case cases[] = {
        {{}, Outcome::Run, "", ""},
        {{"/media/stick"}, Outcome::Run, "/media/stick", ""},
        {{"--", "-odd folder"}, Outcome::Run, "-odd folder", ""},
        {{"-"}, Outcome::Run, "-", ""},
        {{"--help"}, Outcome::Print, "", "Usage: velquist [MEDIUM-FOLDER]"},
        {{"--version"}, Outcome::Print, "", "velquist 10.1\n"},
        {{"--bogus"}, Outcome::Refuse, "", "velquist: unknown option '--bogus'\n"},
        {{"/media/stick", "-x"}, Outcome::Refuse, "", "unknown option '-x'"},
        {{"a", "b"}, Outcome::Refuse, "", "one medium folder at most"},
        {{""}, Outcome::Refuse, "", "empty name"},
    };
    // "--" ends the options, so "-odd folder" becomes the folder. A lone "-" is a folder, not an
    // option. An option after a folder is still refused, as are a second folder and an empty name.
    for (const Case& c : cases) {
        // The program name goes in first, as argv[0].
        std::vector<const char*> argv{"velquist"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const CommandLine line = ParseCommandLine(int(argv.size()), argv.data(), info);
        EXPECT_EQ(line.outcome, c.outcome);
        EXPECT_EQ(line.folder, c.folder);
        // An empty expected text always matches, since find("") returns 0.
        EXPECT_NE(line.text.find(c.text), std::string::npos) << line.text;
        if (c.outcome == Outcome::Refuse) {
            // Every refusal must also carry the hint to try --help.
            EXPECT_NE(line.text.find("Try 'velquist --help'."), std::string::npos);
        }
    }
}

TEST(Launcher, InstallersThatCannotStartAreToldAndTheWindowsStay) {
    Rig rig({"driver/USBDriver_win10.exe"});
    // With these two settings, the fake shell refuses to start anything and reports the given
    // reason.
    rig.shell.startSucceeds = false;
    rig.shell.failure = QStringLiteral("the file does not exist");
    auto window = rig.Open();
    window->show();
    window->SoftwareInstall();
    ASSERT_EQ(rig.alert.shown.size(), 1u);
    EXPECT_EQ(rig.alert.shown[0].icon, Alert::Icon::Critical);
    // The message quotes the full path, then the fake's reason, followed by a period.
    EXPECT_EQ(rig.alert.shown[0].text,
              QStringLiteral("Could not start \"%1/Install/setup.exe\": the file does not exist.")
                  .arg(rig.medium.Path()));
    EXPECT_EQ(rig.alert.shown[0].parent, window.get());
    EXPECT_TRUE(window->isVisible());

    window->OpenDrivers();
    UsbDriver* driver = window->DriverWindow();
    // Index 3 is the win10 installer, the only driver on this medium.
    driver->StartInstaller(3);
    ASSERT_EQ(rig.alert.shown.size(), 2u);
    EXPECT_TRUE(rig.alert.shown[1].text.contains(QStringLiteral("/driver/USBDriver_win10.exe")));
    // When the start fails, the driver window stays open and the alert is parented to it, unlike
    // after a successful start.
    EXPECT_EQ(rig.alert.shown[1].parent, driver);
    EXPECT_TRUE(driver->isVisible());
}

// Both routes are tried, each with a fresh Rig.
TEST(Launcher, ExitAndCloseEndTheProgramWithTheDriverWindow) {
    for (bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close" : "Exit");
        Rig rig({"driver/USBDriver_win10.exe"});
        auto window = rig.Open();
        // The spy is set up before anything runs, so it sees every emission.
        QSignalSpy exits(window.get(), &AutoInterface::exitRequested);
        window->show();
        window->OpenDrivers();
        // QPointer becomes null if the driver window is deleted, so the check below holds whether
        // the window was deleted or only hidden.
        QPointer<UsbDriver> driver = window->DriverWindow();
        if (byClose) {
            window->close();
        } else {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Exitbtn")),
                              Qt::LeftButton);
        }
        // Exactly one emission must come from either route.
        EXPECT_EQ(exits.count(), 1);
        EXPECT_TRUE(driver == nullptr || !driver->isVisible());
    }
}

// The real shell: a script on the medium really runs, and the driver window
// closes; missing and non-executable installers are told with the reason.
TEST(LauncherRealShell, DriverInstallerRunsAndFailuresSayWhy) {
    // The driver is MediumFolder's default script, which appends its own path to started.txt in
    // the medium root.
    MediumFolder medium({"driver/USBDriver_win10.exe"});
    medium.Add(QStringLiteral("Install/"));
    QFile plain(medium.Abs(QStringLiteral("Install/setup.exe")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // The file has no execute bit and holds bytes that are not a script, so the real shell refuses
    // it.
    plain.write("MZ not runnable here");
    plain.close();
    shell::QtShell shell;
    FakeAlert alert;
    AutoInterface window(medium.Path(), shell, alert);
    window.show();

    window.SoftwareInstall();
    ASSERT_EQ(alert.shown.size(), 1u);
    EXPECT_TRUE(alert.shown[0].text.contains(QStringLiteral("not an executable program")))
        << alert.shown[0].text.toStdString();

    window.OpenDrivers();
    QPointer<UsbDriver> driver = window.DriverWindow();
    QTest::mouseClick(driver->Button(3), Qt::LeftButton);
    // Still one alert: the driver start succeeded, and its outcome has not been reported yet.
    EXPECT_EQ(alert.shown.size(), 1u);
    EXPECT_TRUE(driver == nullptr || !driver->isVisible());
    const QString marker = medium.Abs(QStringLiteral("started.txt"));
    // This waits for up to 10 s for the script to write its marker.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 10000);
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_TRUE(started.readAll().contains("USBDriver_win10.exe"));
    // Its end is told over the main window, the driver window being gone.
    QTRY_COMPARE_WITH_TIMEOUT(alert.shown.size(), size_t(2), 10000);
    EXPECT_EQ(alert.shown[1].icon, Alert::Icon::Information);
    EXPECT_EQ(alert.shown[1].text, QStringLiteral("USBDriver_win10.exe finished."));
    EXPECT_EQ(alert.shown[1].parent, &window);

    // Once the installer is removed, the next attempt must report that the file is missing.
    QFile::remove(medium.Abs(QStringLiteral("Install/setup.exe")));
    window.SoftwareInstall();
    ASSERT_EQ(alert.shown.size(), 3u);
    EXPECT_TRUE(alert.shown[2].text.contains(QStringLiteral("does not exist")));
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace airv::launcher
