#pragma once
// Which font families are installed, as the font database answers: each name
// is asked once a run.  Each answer runs fontconfig's substitution rules (about
// a millisecond), and the start asks for the same few names again and again:
// in the settings, for the theme's families, for every themed control's font.
// The fonts a run can use are settled before the first question (the
// program's own fonts are added first) and do not change while it runs.

#include <QString>

namespace yb::app {

/// QFontDatabase::hasFamily(family), remembered.
bool FamilyInstalled(const QString& family);

}  // namespace yb::app
