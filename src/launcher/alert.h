#pragma once
// The messages the launcher shows: a program on the medium that could not be
// started, and how an installer it ran ended. Tests substitute a recording
// fake.
#include <QString>

class QWidget;

namespace airv::launcher {

class Alert {
  public:
    enum class Icon { Information, Critical };
    virtual ~Alert() = default;
    // A modal box over `parent`; `details` (may be empty) can be unfolded.
    virtual void Show(QWidget* parent, Icon icon, const QString& text, const QString& details) = 0;
};

// A QMessageBox.
class QtAlert final : public Alert {
  public:
    void Show(QWidget* parent, Icon icon, const QString& text, const QString& details) override;
};

}  // namespace airv::launcher
