#pragma once
// `USBDriver`, the "USB Driver" window: one button per driver installer found
// in the medium's driver folder. It stays above other windows and closes
// after starting an installer.
#include <QWidget>

#include "launcher/alert.h"
#include "launcher/medium.h"
#include "shell/shell.h"

class QPushButton;

namespace airv::launcher {

class PictureBox;

class UsbDriver : public QWidget {
    Q_OBJECT
  public:
    // `owner` is the main window it is centred over and closed with.
    UsbDriver(const MediumPaths& paths, shell::Shell& shell, Alert& alert, QWidget* owner);

    // Button of installer `index` (order of DriverInstallerName).
    QPushButton* Button(int index) const;
    PictureBox* Driverimg() const { return image_; }

    // Runs installer `index`; closes the window when it started.
    void StartInstaller(int index);

  private:
    const MediumPaths& paths_;
    shell::Shell& shell_;
    Alert& alert_;
    PictureBox* image_ = nullptr;
    QPushButton* buttons_[kDriverInstallers] = {};
};

}  // namespace airv::launcher
