#pragma once
// Records the launcher's messages instead of showing a box.
#include <QString>
#include <vector>

#include "launcher/alert.h"

namespace airv::testing {

class FakeAlert : public launcher::Alert {
  public:
    void Show(QWidget* parent, const QString& text) override { shown.push_back({parent, text}); }
    struct Shown {
        QWidget* parent;
        QString text;
    };
    std::vector<Shown> shown;
};

}  // namespace airv::testing
