/*
 * Sounds the system beep through Qt, behind the beeper seam.
 */
#include "ui/common/qt_beeper.h"

#include <QApplication>

namespace airv::ui {

void QtBeeper::Beep() {
    QApplication::beep();
}

}  // namespace airv::ui
