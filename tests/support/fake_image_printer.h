#pragma once
// An image printer that keeps what it was asked to print; it can fail or
// throw to exercise the error paths.
#include <QImage>
#include <QToolBar>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "ui/common/printer.h"

namespace airv::testing {

class FakeImagePrinter final : public ui::ImagePrinter {
  public:
    enum class Mode { Prints, Fails, Throws };
    bool PrintImage(QWidget*, const QImage& image) override {
        // What the user would see while it prints: is the toolbar hidden?
        if (watchedToolbar != nullptr) toolbarHiddenWhilePrinting = watchedToolbar->isHidden();
        if (mode == Mode::Throws) throw std::runtime_error("printer went away");
        if (mode == Mode::Fails) return false;
        printed.push_back(image.copy());
        return true;
    }
    Mode mode = Mode::Prints;
    std::vector<QImage> printed;
    QToolBar* watchedToolbar = nullptr;
    bool toolbarHiddenWhilePrinting = false;
};

}  // namespace airv::testing
