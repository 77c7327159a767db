/*
 * Turns a theme colour value into a QColor, following category references up to four levels deep
 * through the theme's category table.
 */
#include "theme/colour_qt.h"

namespace yb::theme {

QColor ToQColor(TColor value, QColor fallback, const ThemeDocument* theme) {
    for (int depth = 0; depth < 4 && IsCategoryReference(value); ++depth) {
        if (!theme) return fallback;
        value = theme->Categories[ReferenceCategory(value)][ReferenceSlot(value)];
    }
    // A reference still unresolved after four hops gives the fallback, as does the default value.
    if (value == kColorDefault || IsCategoryReference(value)) return fallback;
    if (value == kColorNone) return Qt::transparent;
    TColor rgb = ColorToRgb(value);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

}  // namespace yb::theme
