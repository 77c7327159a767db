#pragma once
// Help: the program's HTML help, shown in its own viewer window. Help contexts
// (numbers windows give) map to sections of the help.

#include <QString>

namespace yb::windows {

/// The help file ("" means help does nothing). Defaults to the built-in help.
void SetHelpFile(const QString& file);
QString HelpFile();
/// The section of the help that a help context number shows ("" for the start).
QString HelpAnchor(int context);
/// Opens the help at a context; does nothing (and raises nothing) when the help
/// file is empty or missing.
void ShowHelp(int context);

}  // namespace yb::windows
