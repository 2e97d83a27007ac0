/*
 * Builds the driver window centred over its owner, with the picture box and one button per driver
 * installer. Each button is shown only when its installer file is in the medium's driver folder. A
 * click runs StartInstaller for that index. When the driver picture is missing or does not load,
 * the box gets a plain background with a printed title instead.
 */
#include "launcher/usb_driver.h"

#include <QPushButton>

#include "launcher/button_style.h"
#include "launcher/installer_run.h"
#include "launcher/layout.h"
#include "launcher/picture_box.h"

namespace airv::launcher {

namespace ud = usbdriver;

namespace {

// One row per installer: its object name and caption, its place in twips, its font size in points,
// and whether it sits on the picture box or on the window.
struct DriverButton {
    const char* name;
    const char* caption;
    TwipRect twips;
    double points;
    bool onPicture;
};

// In installer order: winxp, win7, win8, win10, windows, mac.
const DriverButton kButtons[kDriverInstallers] = {
    {"winxp", "Windows XP", ud::kWinxp, 8.25, false},
    {"win7", "Windows 7", ud::kWin7, 8.25, false},
    {"win8", "Windows 8", ud::kWin8, 8.25, false},
    {"win10", "Windows 10", ud::kWin10, 8.25, true},
    {"BtnWindows", "Windows", ud::kBtnWindows, 12, false},
    {"BtnMac", "Mac", ud::kBtnMac, 12, false},
};

}  // namespace

UsbDriver::UsbDriver(const MediumPaths& paths, shell::Shell& shell, Alert& alert, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowStaysOnTopHint),
      paths_(paths),
      shell_(shell),
      alert_(alert) {
    setObjectName(QStringLiteral("USBDriver"));
    setWindowTitle(QStringLiteral("USB Driver"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(ud::kClient.Pixels().size());
    // Centred over the main window; the frames of both windows cancel out.
    if (owner != nullptr) {
        const QRect frame = owner->frameGeometry();
        // Example: an owner 600 pixels wide and a window 400 wide put the window's left edge 100
        // pixels right of the owner's frame.
        move(frame.left() + (owner->width() - width()) / 2,
             frame.top() + (owner->height() - height()) / 2);
    }

    image_ = new PictureBox(this);
    image_->setObjectName(QStringLiteral("Driverimg"));
    image_->setGeometry(ud::kDriverimg.Pixels());

    const QString style = ButtonStyle(QColor(100, 180, 180));
    for (int i = 0; i < kDriverInstallers; ++i) {
        const DriverButton& b = kButtons[i];
        auto* button = new QPushButton(QString::fromLatin1(b.caption),
                                       b.onPicture ? static_cast<QWidget*>(image_) : this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(b.twips.Pixels());
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(FontPixels(b.points));
        font.setBold(true);
        button->setFont(font);
        button->setStyleSheet(style);
        button->setVisible(FileExists(paths_.driverFolder + DriverInstallerName(i)));
        // raise keeps each button above the siblings created before it, such as the picture box.
        button->raise();
        // The index is captured by value, so each button starts its own installer.
        connect(button, &QPushButton::clicked, this, [this, i] { StartInstaller(i); });
        buttons_[i] = button;
    }

    image_->Clear();
    // The picture box is cleared first so the fallback title is printed on an empty box. The
    // fallback is also used when the file exists but cannot be read as an image.
    if (!FileExists(paths_.driverPicture) || !image_->PaintStretched(paths_.driverPicture)) {
        image_->SetBackground(QColor(100, 150, 180));
        image_->PrintCentred(QStringLiteral("Driver Install"), FontPixels(18));
    }
}

QPushButton* UsbDriver::Button(int index) const {
    // Any index outside 0 to kDriverInstallers - 1 gives nullptr.
    return index >= 0 && index < kDriverInstallers ? buttons_[index] : nullptr;
}

void UsbDriver::StartInstaller(int index) {
    const QString path = paths_.driverFolder + DriverInstallerName(index);
    QString error;
    // Its outcome is told over the main window: this one closes now.
    if (!RunInstaller(shell_, alert_, parentWidget(), path, error)) {
        // Told, and the window stays so that another installer can be tried.
        alert_.Show(this, Alert::Icon::Critical, CannotStartText(path, error), QString());
        return;
    }
    close();
}

}  // namespace airv::launcher
