#pragma once
// `AutoInterface`, the launcher's main window "Install Interface": the board
// and product pictures (or the "Welcome" banner) and five buttons, each shown
// only when what it starts or opens is on the medium.
#include <QPointer>
#include <QWidget>

#include "launcher/alert.h"
#include "launcher/medium.h"
#include "launcher/usb_driver.h"
#include "shell/shell.h"

class QPushButton;

namespace airv::launcher {

class PictureBox;

class AutoInterface : public QWidget {
    Q_OBJECT
  public:
    AutoInterface(const QString& appFolder, shell::Shell& shell, Alert& alert,
                  QWidget* parent = nullptr);
    ~AutoInterface() override;

    const MediumPaths& Paths() const { return paths_; }
    PictureBox* BoardPicture() const { return board_; }
    PictureBox* ProductPicture() const { return product_; }
    // The driver window while it is open, else null.
    UsbDriver* DriverWindow() const { return driver_; }

    // The buttons' operations.
    void SoftwareInstall();
    void OpenDrivers();
    void OpenProtocol();
    void OpenUserManual();
    void Exit();

  signals:
    // "Exit" or the window's close: the program ends.
    void exitRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPushButton* AddButton(const char* name, const QString& caption, const QRect& geometry);
    void DrawWelcome();
    void OpenDocument(const QString& path);

    shell::Shell& shell_;
    Alert& alert_;
    MediumPaths paths_;
    PictureBox* board_ = nullptr;
    PictureBox* product_ = nullptr;
    QPointer<UsbDriver> driver_;
};

}  // namespace airv::launcher
