/*
 * Builds the launcher's main window from one medium folder and wires its buttons to the shell and
 * the alert box. The constructor makes a fixed-size dialog centred on the primary screen, a board
 * picture filling it, a small product picture drawn on the board, and five buttons parented to the
 * board. It shows a button only if its file, or a file in the driver folder, exists at that
 * moment. Clicks run the installer or open documents through Shell, and failures are told through
 * Alert or standard error. The driver window is held by a QPointer, and both Exit and the close
 * event close it before emitting exitRequested.
 */
#include "launcher/auto_interface.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <cstdio>

#include "launcher/button_style.h"
#include "launcher/installer_run.h"
#include "launcher/layout.h"
#include "launcher/picture_box.h"
#include "launcher/usb_driver.h"

namespace airv::launcher {

namespace ai = autointerface;

// exec runs the box's own event loop, so the caller waits here until the user dismisses it.
void QtAlert::Show(QWidget* parent, Icon icon, const QString& text, const QString& details) {
    QMessageBox box(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    QStringLiteral("Install Interface"), text, QMessageBox::Ok, parent);
    box.setDetailedText(details);
    box.exec();
}

AutoInterface::AutoInterface(const QString& appFolder, shell::Shell& shell, Alert& alert,
                             QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell),
      alert_(alert),
      paths_(appFolder) {
    setObjectName(QStringLiteral("AutoInterface"));
    // The faces the windows were laid out with, by metric-compatible fonts.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    setWindowTitle(QStringLiteral("Install Interface"));
    // kClient is 7620 by 6375 twips, which Px rounds to 508 by 425 pixels.
    setFixedSize(ai::kClient.Pixels().size());
    // primaryScreen can be null; the window then keeps its default position. On a 1920 by 1080
    // screen at the origin it lands at (706, 327).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }

    board_ = new PictureBox(this);
    board_->setObjectName(QStringLiteral("BoardPicture"));
    board_->setGeometry(ai::kBoardPicture.Pixels());
    // The product picture is a child of the board, so its 49 by 49 pixel rectangle is placed
    // relative to the board and painted over it.
    product_ = new PictureBox(board_);
    product_->setObjectName(QStringLiteral("ProductPicture"));
    product_->setGeometry(ai::kProductPicture.Pixels());

    // AddButton parents each button to board_, so the board must be created first.
    QPushButton* install = AddButton("SoftwareInstall", QStringLiteral("Software Install"),
                                     ai::kSoftwareInstall.Pixels());
    QPushButton* drivers = AddButton("Drivers", QStringLiteral("Drivers"), ai::kDrivers.Pixels());
    QPushButton* protocol =
        AddButton("Protocol", QStringLiteral("Protocol"), ai::kProtocol.Pixels());
    QPushButton* manual = AddButton("UserManual", QStringLiteral("Help"), ai::kUserManual.Pixels());
    QPushButton* exitButton = AddButton("Exitbtn", QStringLiteral("Exit"), ai::kExitbtn.Pixels());
    connect(install, &QPushButton::clicked, this, &AutoInterface::SoftwareInstall);
    connect(drivers, &QPushButton::clicked, this, &AutoInterface::OpenDrivers);
    connect(protocol, &QPushButton::clicked, this, &AutoInterface::OpenProtocol);
    connect(manual, &QPushButton::clicked, this, &AutoInterface::OpenUserManual);
    connect(exitButton, &QPushButton::clicked, this, &AutoInterface::Exit);

    // What is not on the medium is not offered (velquist installed in
    // /usr/bin, away from any medium, offers only "Exit").
    install->setVisible(FileExists(paths_.installer));
    protocol->setVisible(FileExists(paths_.protocol));
    manual->setVisible(FileExists(paths_.manual));
    drivers->setVisible(FolderHasFiles(paths_.driverFolder));

    const bool hasProduct = FileExists(paths_.productPicture);
    const bool hasBoard = FileExists(paths_.boardPicture);
    board_->Clear();
    // The board is cleared first, and the Welcome banner replaces the picture when the file is
    // missing or fails to paint.
    if (!hasBoard || !board_->PaintStretched(paths_.boardPicture)) DrawWelcome();
    if (hasProduct) {
        product_->Clear();
        product_->PaintStretched(paths_.productPicture);
    } else {
        // Without its file the product picture is hidden rather than left as an empty box.
        product_->hide();
    }
}

AutoInterface::~AutoInterface() = default;

QPushButton* AutoInterface::AddButton(const char* name, const QString& caption,
                                      const QRect& geometry) {
    auto* button = new QPushButton(caption, board_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    QFont font(QStringLiteral("MS Sans Serif"));
    // FontPixels(8.25) is 8.25 × 20 / 15 + 0.5 = 11.5, truncated to 11 pixels.
    font.setPixelSize(FontPixels(8.25));
    button->setFont(font);
    button->setStyleSheet(ButtonStyle(QColor(100, 200, 200)));
    return button;
}

void AutoInterface::DrawWelcome() {
    board_->SetBackground(QColor(100, 250, 200));
    // FontPixels(36) gives 48 pixels.
    board_->PrintCentred(QStringLiteral("Welcome"), FontPixels(36));
}

// RunInstaller returns false only when nothing started; a started installer reports its ending
// later through its own callback.
void AutoInterface::SoftwareInstall() {
    QString error;
    // A missing or unrunnable installer is told, and the launcher stays; one
    // that runs is told when it has ended, with its outcome.
    if (!RunInstaller(shell_, alert_, this, paths_.installer, error))
        alert_.Show(this, Alert::Icon::Critical, CannotStartText(paths_.installer, error),
                    QString());
}

// Only one driver window exists: an open one is closed and deleted before the new one is made. The
// QPointer reads null if Qt already destroyed it.
void AutoInterface::OpenDrivers() {
    if (driver_) {
        driver_->close();
        delete driver_;
    }
    driver_ = new UsbDriver(paths_, shell_, alert_, this);
    driver_->show();
}

// A document that cannot be opened is reported only on standard error, with no box.
void AutoInterface::OpenDocument(const QString& path) {
    QString error;
    if (!shell_.OpenDocument(path, error))
        std::fprintf(stderr, "velquist: cannot open \"%s\": %s\n", qPrintable(path),
                     qPrintable(error));
}

// MediumPaths on the already-trimmed appFolder yields the same path as paths_.protocol.
void AutoInterface::OpenProtocol() {
    OpenDocument(MediumPaths(paths_.appFolder).protocol);
}

void AutoInterface::OpenUserManual() {
    OpenDocument(MediumPaths(paths_.appFolder).manual);
}

void AutoInterface::Exit() {
    // This window is not closed here; main quits the application on exitRequested.
    if (driver_) driver_->close();
    emit exitRequested();
}

void AutoInterface::closeEvent(QCloseEvent* event) {
    if (driver_) driver_->close();
    // The event is accepted so the window closes, then the same exit path as the Exit button
    // follows.
    event->accept();
    emit exitRequested();
}

}  // namespace airv::launcher
