#pragma once
// Colour values of themes as Qt colours.

#include <QColor>

#include "theme/theme_model.h"

namespace yb::theme {

/// A colour value as a QColor: the default colour gives `fallback`, none gives
/// transparent, category references resolve through `categories` (when given).
QColor ToQColor(TColor value, QColor fallback = Qt::black,
                const ThemeDocument* categories = nullptr);

}  // namespace yb::theme
