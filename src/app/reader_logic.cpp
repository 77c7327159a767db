/*
 * Reading-view decisions as plain functions over the book data and numbers, with no widgets
 * involved. They cover where the Alt keys lead, which navigation and screen actions are enabled,
 * which notes an article has and what the memo shows, the book statistics text, and the window
 * geometry for a screen mode. The screen mode should be passed through LimitScreenMode before it
 * reaches PlanWindow. WindowDrag is the only stateful piece: Press must come before Move and
 * Release.
 */
#include "app/reader_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "scores/poem.h"
#include "text/big5_literal.h"

namespace yb::app {

namespace {

int ChapterCount(const fbook& b, int part) {
    // An out-of-range part counts as having no chapters, so the searches below simply pass over
    // it.
    return part >= 0 && part < static_cast<int>(b.Parts.size())
               ? static_cast<int>(b.Parts[static_cast<size_t>(part)].Chapters.size())
               : 0;
}

}  // namespace

bool AltTarget(const fbook& book, BookPos from, AltMove move, BookPos& to) {
    const int parts = static_cast<int>(book.Parts.size());
    // Only the part is checked; the chapter and article are used as given.
    if (from.Part < 0 || from.Part >= parts) return false;
    switch (move) {
        case AltMove::PartStartOrPrevious:
            // Inside a part the move first goes to the part's start; only from that start does it
            // reach the previous part.
            if (from.Chapter > 0 || from.Article > 0) {
                to = {from.Part, 0, 0};
                return true;
            }
            if (from.Part == 0) return false;
            to = {from.Part - 1, 0, 0};
            return true;
        case AltMove::NextPart:
            if (from.Part + 1 >= parts) return false;
            to = {from.Part + 1, 0, 0};
            return true;
        case AltMove::ChapterStartOrPrevious:
            if (from.Article > 0) {
                to = {from.Part, from.Chapter, 0};
                return true;
            }
            if (from.Chapter > 0) {
                to = {from.Part, from.Chapter - 1, 0};
                return true;
            }
            // The first chapter of a part steps back into the previous part's last chapter.
            for (int p = from.Part - 1; p >= 0; --p)
                if (ChapterCount(book, p) > 0) {
                    to = {p, ChapterCount(book, p) - 1, 0};
                    return true;
                }
            return false;
        case AltMove::NextChapter:
            if (from.Chapter + 1 < ChapterCount(book, from.Part)) {
                to = {from.Part, from.Chapter + 1, 0};
                return true;
            }
            // Past the last chapter of a part, the first later part that has chapters is used.
            for (int p = from.Part + 1; p < parts; ++p)
                if (ChapterCount(book, p) > 0) {
                    to = {p, 0, 0};
                    return true;
                }
            return false;
    }
    return false;
}

NavigationState NavigationFor(int serial, int count) {
    NavigationState s;
    // serial is a 0-based position among count articles: count 5, serial 4 enables First and
    // Previous only; count 1 enables nothing.
    s.First = s.Previous = count > 0 && serial > 0;
    s.Next = s.Last = count > 0 && serial < count - 1;
    return s;
}

int ArticleNotes::Of(int kind) const {
    switch (kind) {
        case mkPoemComment:
            return Comment;
        case mkAuthorInfo:
            return AuthorInfo;
        case mkTranslation:
            return Translation;
        case mkBookComment:
            return BookComment;
        case mkTitleNote:
            return TitleNote;
        case mkThemeComment:
            // ThemeComment is a flag, not a note index, so only 1 or 0 is reported; kinds without
            // a field (none, given text, character info) give 0.
            return ThemeComment ? 1 : 0;
        default:
            return 0;
    }
}

ArticleNotes NotesOf(const fbook& book, BookPos pos) {
    ArticleNotes n;
    const int notes = static_cast<int>(book.Notes.size());
    // Note 0 means "no note", so 0 and indexes outside the note table both come out as 0.
    auto valid = [notes](int i) { return i > 0 && i < notes ? i : 0; };
    // The book comment is filled before the position is checked, so it is set even for an invalid
    // position.
    n.BookComment = valid(book.Description);
    if (pos.Part < 0 || pos.Part >= static_cast<int>(book.Parts.size())) return n;
    const fpart& part = book.Parts[static_cast<size_t>(pos.Part)];
    if (pos.Chapter < 0 || pos.Chapter >= static_cast<int>(part.Chapters.size())) return n;
    const fchapter& chapter = part.Chapters[static_cast<size_t>(pos.Chapter)];
    if (pos.Article < 0 || pos.Article >= static_cast<int>(chapter.Articles.size())) return n;
    const fpoem& a = chapter.Articles[static_cast<size_t>(pos.Article)];
    n.TitleNote = valid(a.TitleNote);
    n.Translation = valid(a.Translation);
    n.Comment = valid(a.Description);
    // The first non-zero author of article, chapter and part wins; article 0, chapter 5, part 3
    // gives 5.
    const int author = a.Author ? a.Author : chapter.Author ? chapter.Author : part.Author;
    if (author > 0 && author < static_cast<int>(book.Authors.size()))
        n.AuthorInfo = valid(book.Authors[static_cast<size_t>(author)].Info);
    return n;
}

int MemoKindForArticle(int previousKind, const ArticleNotes& n) {
    // Kinds 1 to 3 stay while the reader pages on; other kinds (book comment, title note, ...)
    // give way to the article's own notes.
    if (previousKind >= mkPoemComment && previousKind <= mkTranslation) return previousKind;
    if (n.Comment) return mkPoemComment;
    if (n.Translation) return mkTranslation;
    if (n.AuthorInfo) return mkAuthorInfo;
    return mkNone;
}

std::string MemoText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        // A byte of 0x80 or above opens a two-byte character and is copied with its trail byte, so
        // the trail is never tested as 7 or 8. A lead byte at the very end falls through and is
        // copied alone.
        if (ch >= 0x80 && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
        } else if (ch == 7) {
            out += "\r\n";
        } else if (ch == 8) {
            // "a\x08\r\nb" becomes "ab"; a lone CR or LF after byte 8 is dropped as well.
            if (i + 1 < s.size() && s[i + 1] == '\r') ++i;
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string BookFactsText(const fbook& book, const std::string& relativePath) {
    std::string out = Big5Literal("《") + book.Title + Big5Literal("》 (") + relativePath + ")";
    if (book.ScoreBook) out += Big5Literal("  (可作譜書寫作)");
    // A first line shorter than 40 bytes is padded with spaces to 40, so 30 bytes get 10 spaces.
    if (out.size() < 80 && out.size() < 40) out.append(40 - out.size(), ' ');
    if (book.Author > 0 && book.Author < static_cast<int>(book.Authors.size()))
        out += "\r\n" + Big5Literal("編者：") + book.Authors[static_cast<size_t>(book.Author)].Name;
    int poems = 0, scores = 0, texts = 0, others = 0;
    for (const fpart& p : book.Parts)
        for (const fchapter& c : p.Chapters)
            for (const fpoem& a : c.Articles) {
                // Text poems count as poems; any type other than poem, text poem, score or text is
                // counted among the others.
                if (a.TextType == ttPoem || a.TextType == ttTextPoem)
                    ++poems;
                else if (a.TextType == ttScore)
                    ++scores;
                else if (a.TextType == ttText)
                    ++texts;
                else
                    ++others;
            }
    if (poems + scores + texts + others > 0) {
        out += "\r\n\r\n" + Big5Literal("本書共有：");
        auto line = [&out](const char* format, int n) {
            // Zero counts get no line; the format is converted to Big5 before being filled in, and
            // snprintf keeps each line within 64 bytes.
            if (n == 0) return;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, Big5Literal(format).c_str(), n);
            out += "\r\n";
            out += buffer;
        };
        line("　　詩 %d 首", poems);
        line("　　譜 %d 種", scores);
        line("　　文 %d 篇", texts);
        line("　　其他資料 %d 篇", others);
    }
    // The book's description follows only when it is a valid note with text.
    if (book.Description > 0 && book.Description < static_cast<int>(book.Notes.size()) &&
        !book.Notes[static_cast<size_t>(book.Description)].Text.empty())
        out += "\r\n\r\n" + book.Notes[static_cast<size_t>(book.Description)].Text;
    return out;
}

int LimitScreenMode(int mode, int transparency, int fullScreen) {
    // Mode bit 0 is full screen and bit 1 is transparency. A theme value of 0 clears the matching
    // bit and 2 sets it. Requested 3 with transparency 0 and full screen 2 gives 1.
    if (mode < 0 || mode > 3) mode = 0;
    if (transparency == 0) mode = mode == 2 ? 0 : mode == 3 ? 1 : mode;
    if (transparency == 2) mode = mode == 0 ? 2 : mode == 1 ? 3 : mode;
    if (fullScreen == 0) mode = mode == 3 ? 2 : mode == 1 ? 0 : mode;
    if (fullScreen == 2) mode = mode == 2 ? 3 : mode == 0 ? 1 : mode;
    return mode;
}

ScreenActions ScreenActionsFor(int transparency, int fullScreen) {
    ScreenActions a;
    // An action is enabled unless the theme forbids one of its two aspects or forces the other
    // state; transparency 2 and full screen 1 enable only Transparent and TransparentFull.
    a.Normal = transparency != 2 && fullScreen != 2;
    a.Full = transparency != 2 && fullScreen != 0;
    a.Transparent = transparency != 0 && fullScreen != 2;
    a.TransparentFull = transparency != 0 && fullScreen != 0;
    return a;
}

WindowPlan PlanWindow(int mode, int scale, ScreenRect monitor, ScreenRect workArea, int designWidth,
                      int designHeight, int themeScreenWidth, int themeScreenHeight,
                      bool themeAllowsOnTop) {
    WindowPlan plan;
    plan.Transparent = mode == 2 || mode == 3;
    plan.OnTopAllowed = plan.Transparent && themeAllowsOnTop;
    // Full-screen modes take the whole monitor whatever the scale.
    if (mode == 1 || mode == 3) {
        plan.Frameless = plan.FullScreen = plan.UseArea = true;
        plan.Area = monitor;
        return plan;
    }
    plan.Frameless = mode == 2;
    if (scale == 100) {
        if (mode == 2) {
            plan.UseArea = true;
            plan.Area = workArea;
        } else {
            plan.Maximized = true;
        }
        return plan;
    }
    auto fit = [scale](int design, int screen, int theme) {
        // A theme screen size of 0 means no scaling: the design size is kept. Design 800 on a
        // 1920-wide monitor with a 1280-wide theme screen at scale 50: ratio 1.5, factor 1.25,
        // width 1000. Scale 0 always keeps the design size, and the result is at least 1.
        const double ratio = theme > 0 ? static_cast<double>(screen) / theme : 1.0;
        const double factor = (ratio - 1.0) * scale / 100.0 + 1.0;
        return std::max(1, static_cast<int>(std::lround(design * factor)));
    };
    plan.Width = fit(designWidth, monitor.Width, themeScreenWidth);
    plan.Height = fit(designHeight, monitor.Height, themeScreenHeight);
    return plan;
}

void WindowDrag::Press(int x, int y, int windowLeft, int windowTop) {
    // Resets following_ so each drag must pass the threshold again.
    tracking_ = true;
    following_ = false;
    pressX_ = x;
    pressY_ = y;
    left_ = windowLeft;
    top_ = windowTop;
}

bool WindowDrag::Move(int x, int y, int& left, int& top) {
    if (!tracking_) return false;
    // The distance is |dx| + |dy|: pressed at (100, 100), (103, 101) gives 4 and stays put, while
    // (103, 102) gives 5 and moves the window by (3, 2). Once following, every move counts.
    if (!following_ && std::abs(x - pressX_) + std::abs(y - pressY_) <= 4) return false;
    following_ = true;
    left = left_ + x - pressX_;
    top = top_ + y - pressY_;
    return true;
}

bool WindowDrag::Release() {
    // Read before the reset; a press without any real move returns false, so the caller can treat
    // it as a click.
    const bool moved = following_;
    tracking_ = following_ = false;
    return moved;
}

ContextMenuParts ContextMenuPartsFor(MenuPlace place) {
    ContextMenuParts parts;
    // Window gets screen, files and about/exit; Grid gets files and copy; Label and Edit get copy
    // only.
    parts.Screen = parts.AboutExit = place == MenuPlace::Window;
    parts.Files = place == MenuPlace::Window || place == MenuPlace::Grid;
    parts.Copy = place != MenuPlace::Window;
    return parts;
}

std::string CountedCaption(const std::string& title, int articles) {
    return title + " " + Big5Literal("（") + std::to_string(articles) + Big5Literal("篇）");
}

std::string BookErrorMessage(const std::string& path, const std::string& detail) {
    std::string text = "無法讀取文件或文件格式有誤。\n";
    // When the detail already names the file, the path is not repeated; an empty path is found in
    // any detail and always takes this branch.
    if (detail.find(path) != std::string::npos) return text + detail;
    text += path;
    if (!detail.empty()) text += "\n" + detail;
    return text;
}

std::vector<BookmarkItem> BookmarkItems(const fbook& book) {
    std::vector<BookmarkItem> items;
    // Entry 0 is skipped: ShowArticle keeps the current article's serial there. Serials that no
    // longer resolve to an article are dropped.
    for (int i = 1; i < TBookmarkBlock::kEntries; ++i) {
        const int serial = book.Bookmarks.Entries[static_cast<size_t>(i)].Article;
        int part = 0, chapter = 0, article = 0;
        if (serial >= 0 && FindArticleBySerial(book, serial, part, chapter, article))
            items.push_back({i, serial});
    }
    return items;
}

ScreenRect DesignStage(int clientWidth, int clientHeight, int designWidth, int designHeight) {
    ScreenRect stage{0, 0, clientWidth, clientHeight};
    if (designWidth <= 0 || designHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return stage;
    // The aspect ratios are compared by cross-multiplying in 64 bits, which avoids both division
    // and int overflow.
    const long long wide = static_cast<long long>(clientWidth) * designHeight;
    const long long tall = static_cast<long long>(clientHeight) * designWidth;
    if (wide > tall) {
        // Rounded to nearest: client 1920×1080 with design 800×600 gives wide 1152000 > tall
        // 864000, width (864000 + 300) / 600 = 1440, left 240.
        stage.Width = static_cast<int>((tall + designHeight / 2) / designHeight);
        stage.Left = (clientWidth - stage.Width) / 2;
    } else if (tall > wide) {
        stage.Height = static_cast<int>((wide + designWidth / 2) / designWidth);
        stage.Top = (clientHeight - stage.Height) / 2;
    }
    return stage;
}

char MenuAccelerator(int n) {
    static const char keys[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // n = 9 gives '0' and n = 10 gives 'A'; negative or 36 and above gives 0.
    return n >= 0 && n < 36 ? keys[n] : 0;
}

}  // namespace yb::app
