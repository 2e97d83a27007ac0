#pragma once
// Where the settings file lives: beside the program when that folder is
// writable, otherwise in the user's configuration folder.
#include <QString>
#include <filesystem>

namespace airv::ui {

// `forced` (the diagnostics' settings folder), when not empty, wins: tests and
// demos keep their own file.
std::filesystem::path SettingsFolder(const QString& programFolder, const QString& forced = {});

}  // namespace airv::ui
