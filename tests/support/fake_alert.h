#pragma once
// Records the launcher's messages instead of showing a box.
#include <QString>
#include <vector>

#include "launcher/alert.h"

namespace airv::testing {

class FakeAlert : public launcher::Alert {
  public:
    void Show(QWidget* parent, Icon icon, const QString& text, const QString& details) override {
        shown.push_back({parent, icon, text, details});
    }
    struct Shown {
        QWidget* parent;
        Icon icon;
        QString text;
        QString details;
    };
    std::vector<Shown> shown;
};

}  // namespace airv::testing
