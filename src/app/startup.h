#pragma once
// From process start to the first shown window, and what is saved at exit.

#include <string>

namespace yb::app {

/// The folder for the settings and Bookmark.dat: the program's folder when it
/// is writable (a portable install), else the user's configuration folder.
std::string ChooseSettingsFolder(const std::string& appFolder, const std::string& configFolder,
                                 bool appFolderWritable);

/// The INI file of a program: its name with ".ini", in the settings folder.
std::string IniFileName(const std::string& settingsFolder, const std::string& programPath);

/// Loads the resources carried in the program (pictures, built-in theme, help).
void InitResources();

/// Runs the program; returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace yb::app
