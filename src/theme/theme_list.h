#pragma once
// The theme chooser's list: the built-in theme, the theme files of the themes
// folder, and the current theme when it lives elsewhere.

#include <string>
#include <vector>

#include "theme/theme_model.h"

namespace yb::theme {

/// Reads a theme file's summary; FileName is empty when it cannot be read.
tThemeFileInfo DescribeTheme(const std::string& file, const std::string& themeFolder);
/// The summary of the built-in theme from its document bytes.
tThemeFileInfo DescribeThemeBytes(const std::string& bytes, const std::string& fileName,
                                  const std::string& themeFolder, bool builtIn);

/// The folder a theme file's own folders and pictures are resolved against:
/// the theme folder for the themes inside it, else the file's own folder.
std::string ThemeFolderOf(const std::string& file, const std::string& themeFolder);

/// Entries: the built-in theme first (FileName ""), then every "*.ptx" file of
/// the folder in name order, then `current` (a path) when not yet listed.
/// Themes whose summary fails are left out.
std::vector<tThemeFileInfo> ListThemes(const std::string& themeFolder, const std::string& current,
                                       const std::string& builtInBytes);

}  // namespace yb::theme
