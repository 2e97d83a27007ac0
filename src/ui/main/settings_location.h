#pragma once
// Where the settings file lives: beside the program when it runs from its
// own folder (a medium, a build folder) and that folder is writable;
// otherwise in the user's configuration folder. A program installed for the
// whole machine never writes beside itself, even where it could (sudo).
#include <QString>
#include <filesystem>

namespace airv::ui {

// True for a program folder that belongs to an installation: a system
// folder (/usr/..., /bin, /sbin, /opt/...) or the bin/ of an install prefix
// (beside share/airvantis).
bool IsInstalledProgramFolder(const QString& programFolder);

// `forced` (the diagnostics' settings folder), when not empty, wins: tests and
// demos keep their own file.
std::filesystem::path SettingsFolder(const QString& programFolder, const QString& forced = {});

}  // namespace airv::ui
