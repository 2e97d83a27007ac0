/*
 * Applies a language choice at once, using the desktop language when none is chosen, then writes
 * it to the settings file with the given number format. A failed write is reported only the first
 * time in a run, through the flag in AppState that the number format dialog also sets.
 */
#include "ui/main/language_choice.h"

#include "session/qt_text.h"
#include "settings/settings.h"
#include "ui/common/ui_language.h"

namespace airv::ui {

void ChooseProgramLanguage(AppState& state, MessageBox& messages, unsigned numberFormat,
                           std::optional<unsigned> choice, QWidget* parent) {
    state.languageChoice = choice;
    ApplyLanguage(choice.value_or(state.desktopLanguage));
    if (!settings::WriteSettings(state.settingsFolder, {choice, numberFormat}) &&
        !state.settingsWriteFailureTold) {
        state.settingsWriteFailureTold = true;
        const std::filesystem::path file = state.settingsFolder / settings::kSettingsFileName;
        // Told in the language just chosen.
        messages.Show(
            parent,
            session::QText(texts::Str::StrLanguageNotSaved, QString::fromStdString(file.string())),
            session::QText(texts::Str::StrProgramTitle), MessageBox::Icon::Information);
    }
}

}  // namespace airv::ui
