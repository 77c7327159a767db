#pragma once
// A small picture of the main window as a theme dresses it, for the theme
// chooser: the theme's own snapshot when it names one, else its background and
// pictures at their reading-mode places with a poem in its text areas.

#include <QImage>
#include <QSize>
#include <string>

#include "theme/theme_model.h"

namespace yb::theme {

/// The preview of a listed theme, fitted into `size` (its proportions kept).
/// `builtInBytes` is the built-in theme's document (used when the entry has
/// no file). A theme that cannot be read gives a null image.
QImage ThemePreview(const tThemeFileInfo& theme, const std::string& builtInBytes,
                    const std::string& themeFolder, QSize size);

}  // namespace yb::theme
