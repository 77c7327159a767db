#pragma once
// From process start to the first shown window, and what is saved at exit.

#include <functional>
#include <string>

namespace yb::app {

class IniFile;
struct Settings;

/// The INI file of a program: its name with ".ini", in the settings folder.
std::string IniFileName(const std::string& settingsFolder, const std::string& programPath);

/// The settings at start: the INI file at `iniPath` (the defaults without
/// one) read into `ini` and `settings`, for a program whose data lies in
/// `appFolder`, keeping its settings in `settingsFolder` and Bookmark.dat, the
/// user's own books ("Books") and poems ("Poems") in `userDataFolder` (without
/// one: Bookmark.dat beside the settings, books and poems in the data folder).
/// The book folder falls back to the data folder when it has no "Books" folder.
void LoadStartSettings(const std::string& appFolder, const std::string& settingsFolder,
                       const std::string& iniPath, IniFile& ini, Settings& settings,
                       const std::function<bool(const std::string&)>& installed = {},
                       const std::string& userDataFolder = {});
/// At exit: the settings written over what the INI file holds now (other
/// copies or hands may have written to it); false when it cannot be written.
bool SaveExitSettings(const std::string& iniPath, const Settings& settings);

/// The application's names and Qt's own translations (Traditional Chinese),
/// installed on the running QApplication.
void SetUpApplication();

/// Loads the resources carried in the program (pictures, built-in theme, help).
void InitResources();

/// Runs the program; returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace yb::app
