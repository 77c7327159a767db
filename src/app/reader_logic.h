#pragma once
// The reading side's decisions as plain functions: where the navigation keys
// lead, which navigation actions are enabled, the information memo's text,
// the book statistics and the screen mode a theme allows.

#include <string>

#include "books/book.h"

namespace yb::app {

/// A position in a book.
struct BookPos {
    int Part = 0, Chapter = 0, Article = 0;
    bool operator==(const BookPos&) const = default;
};

/// The moves of the Alt keys.
enum class AltMove {
    PartStartOrPrevious,     ///< Alt+Page Up
    NextPart,                ///< Alt+Page Down
    ChapterStartOrPrevious,  ///< Alt+Up
    NextChapter,             ///< Alt+Down
};

/// Where a move leads from `from`; false when it leads nowhere (the ends of the book).
bool AltTarget(const fbook& book, BookPos from, AltMove move, BookPos& to);

/// Enabled states of first/previous (serial above 0) and next/last (below count − 1).
struct NavigationState {
    bool First = false, Previous = false, Next = false, Last = false;
};
NavigationState NavigationFor(int serial, int count);

/// Memo kinds.
enum MemoKind : int {
    mkNone = 0,
    mkPoemComment = 1,
    mkAuthorInfo = 2,
    mkTranslation = 3,
    mkBookComment = 4,
    mkTitleNote = 5,
    mkGivenText = 6,
    mkCharInfo = 7,
    mkThemeComment = 8,
};

/// The note indexes of the shown article.
struct ArticleNotes {
    int TitleNote = 0, Translation = 0, Comment = 0, AuthorInfo = 0, BookComment = 0;
    bool ThemeComment = false;
    int Of(int kind) const;
};
ArticleNotes NotesOf(const fbook& book, BookPos pos);

/// The memo kind for a newly shown article: the previous kind 1 to 3 stays
/// (even when the article lacks it, the memo then empty); otherwise the
/// comment, else the translation, else the author information.
int MemoKindForArticle(int previousKind, const ArticleNotes& notes);

/// Memo text: byte 7 becomes a line break, byte 8 goes together with a
/// directly following line break (CR, LF or CR LF).
std::string MemoText(const std::string& big5);

/// The book statistics message (Big5); `relativePath` is the file path
/// relative to the book folder.
std::string BookFactsText(const fbook& book, const std::string& relativePath);

/// The screen mode a theme allows for a requested mode (0 normal, 1 full
/// screen, 2 transparent, 3 transparent full screen); the theme's values are
/// 0 not allowed, 1 allowed, 2 forced.
int LimitScreenMode(int requested, int transparency, int fullScreen);
/// Enabled states of the four screen actions.
struct ScreenActions {
    bool Normal = false, Full = false, Transparent = false, TransparentFull = false;
};
ScreenActions ScreenActionsFor(int transparency, int fullScreen);

/// The caption of a part or chapter in its combo box: "%s （%d篇）" (Big5).
std::string CountedCaption(const std::string& title, int articles);

}  // namespace yb::app
