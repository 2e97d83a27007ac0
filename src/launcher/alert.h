#pragma once
// The one message the launcher shows: a program on the medium that could not
// be started. Tests substitute a recording fake.
#include <QString>

class QWidget;

namespace airv::launcher {

class Alert {
  public:
    virtual ~Alert() = default;
    virtual void Show(QWidget* parent, const QString& text) = 0;
};

// A modal critical message box.
class QtAlert final : public Alert {
  public:
    void Show(QWidget* parent, const QString& text) override;
};

}  // namespace airv::launcher
