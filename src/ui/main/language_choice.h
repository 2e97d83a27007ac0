#pragma once
// The Language choice of the help panel: applied at once, to every open
// window, and kept in the settings file beside the number format.
#include <optional>

#include "ui/common/seams.h"
#include "ui/main/app_state.h"

class QWidget;

namespace airv::ui {

// `choice`: a string table language, or nothing for the desktop's. The
// settings file keeps `numberFormat` with it; a failed write is told once per
// run (on `parent`), and the language still holds until the program ends.
void ChooseProgramLanguage(AppState& state, MessageBox& messages, unsigned numberFormat,
                           std::optional<unsigned> choice, QWidget* parent);

}  // namespace airv::ui
