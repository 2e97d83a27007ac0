#pragma once
// The launcher's buttons are flat faces in one colour per window.
#include <QColor>
#include <QString>

namespace airv::launcher {

inline QString ButtonStyle(const QColor& color) {
    return QStringLiteral(
               "QPushButton { background-color: %1; border: 1px solid #2f4f4f; "
               "border-radius: 2px; }"
               "QPushButton:pressed { background-color: %2; }")
        .arg(color.name(), color.darker(120).name());
}

}  // namespace airv::launcher
