#pragma once
// The file dialogs of books: they start in the user's own book folder and
// offer the bundled books beside it.

#include <QString>
#include <QStringList>

class QWidget;

namespace yb::app {

struct Folders;

/// The folders the book dialogs offer, the starting one first (the user's
/// books, then the book folder when it is another one), each once.
QStringList BookDialogFolders(const Folders& folders);

/// Asks for a book to open; "" when cancelled.
QString AskBookToOpen(QWidget* parent, const Folders& folders);
/// Asks where to save a packed book; "" when cancelled. A name without a
/// suffix gets ".pbz".
QString AskBookToSave(QWidget* parent, const Folders& folders);

}  // namespace yb::app
