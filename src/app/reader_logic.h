#pragma once
// The reading side's decisions as plain functions: where the navigation keys
// lead, which navigation actions are enabled, the information memo's text,
// the book statistics and the screen mode a theme allows.

#include <string>
#include <vector>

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

/// A rectangle in screen pixels.
struct ScreenRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

/// How the main window shows in a screen mode.
struct WindowPlan {
    bool Frameless = false;     ///< no border or caption
    bool FullScreen = false;    ///< covers `Area`, the whole monitor
    bool Maximized = false;     ///< a sizeable window, maximised
    bool Transparent = false;   ///< only the controls belong to the window
    bool OnTopAllowed = false;  ///< staying on top may be chosen
    ScreenRect Area;            ///< the monitor (full screen) or the work area (transparent, 100 %)
    bool UseArea = false;       ///< the window takes `Area`
    int Width = 0, Height = 0;  ///< client size of a restored window; 0 when `UseArea` or maximised
};

/// Where a theme's design is laid out in a client area: the largest rectangle
/// of the design's proportions, centred. A screen wider (or taller) than the
/// design gets even margins of background instead of a gap inside the page,
/// since sizes scale by the smaller factor and positions by each axis's own.
ScreenRect DesignStage(int clientWidth, int clientHeight, int designWidth, int designHeight);

/// The window for a (limited) screen mode: modes 1 and 3 cover the monitor
/// without a border; at a theme scale of 100 % mode 0 is a maximised window and
/// mode 2 a borderless one over the work area; otherwise the window is
/// restored, borderless in mode 2, and its client size is the design size
/// times ((monitor ÷ theme screen − 1) × scale ÷ 100 + 1) per axis.
WindowPlan PlanWindow(int mode, int scale, ScreenRect monitor, ScreenRect workArea, int designWidth,
                      int designHeight, int themeScreenWidth, int themeScreenHeight,
                      bool themeAllowsOnTop);

/// Dragging the window by its background: a left press starts tracking, and
/// the window follows once the mouse has moved more than 4 pixels (both axes
/// summed).  Positions are global screen pixels.
class WindowDrag {
  public:
    void Press(int x, int y, int windowLeft, int windowTop);
    /// The window's position for the mouse at (x, y); false while it stays put.
    bool Move(int x, int y, int& left, int& top);
    /// Ends the drag; true when the window was moved.
    bool Release();
    bool Tracking() const { return tracking_; }

  private:
    bool tracking_ = false, following_ = false;
    int pressX_ = 0, pressY_ = 0, left_ = 0, top_ = 0;
};

/// What the context menu opens over.
enum class MenuPlace { Window, Label, Edit, Grid };
/// The parts of the window's context menu shown over a place: the screen
/// submenu only outside labels, edits and grids; opening and saving books
/// only outside labels and edits; about and exit only outside labels, edits
/// and grids; copying only over labels, edits and grids.
struct ContextMenuParts {
    bool Screen = false, Files = false, AboutExit = false, Copy = false;
};
ContextMenuParts ContextMenuPartsFor(MenuPlace place);

/// The message (UTF-8) for a book that cannot be opened: the reason for the
/// reader, the file, and what the book reader found (`detail`, UTF-8) when it
/// says anything.
std::string BookErrorMessage(const std::string& path, const std::string& detail);

/// A bookmark the bookmark menus list: its entry (1..63) and article serial.
struct BookmarkItem {
    int Entry = 0;
    int Serial = -1;
};
/// Every bookmark of the book that leads to an article, in entry order;
/// entries without an article (unused, or stale after the book changed) are
/// left out.
std::vector<BookmarkItem> BookmarkItems(const fbook& book);
/// The accelerator of a menu's n-th item: 1..9, 0, then A..Z; none (0) after
/// the 36th.
char MenuAccelerator(int n);

/// The caption of a part or chapter in its combo box: "%s （%d篇）" (Big5).
std::string CountedCaption(const std::string& title, int articles);

}  // namespace yb::app
