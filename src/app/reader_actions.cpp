// The reading side of the poem window: the grid, the memo, the navigation
// keys, bookmarks, book statistics, the contents and search windows.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "app/dictionary_launch.h"
#include "app/grid_hint.h"
#include "app/main_window.h"
#include "app/script_host_window.h"
#include "app/start_trace.h"
#include "app/writing_controller.h"
#include "books/bookmarks.h"
#include "books/packed_book.h"
#include "chars/char_database.h"
#include "scores/check_tone_mask.h"
#include "scores/poem_build.h"
#include "theme/qt_text.h"
#include "windows/contents_window.h"
#include "windows/preview_window.h"
#include "windows/search_window.h"

namespace yb::app {

// Runs at most once per process, guarded by the static flag. Only the first call returns true,
// whether or not the load worked, and it fills `failure` with the file and any message when
// loading fails. Later calls return false and leave `failure` untouched. `appFolder` is joined to
// the file name as is, so it must end with a separator.
bool EnsureCharDatabase(const std::string& appFolder, std::string& failure) {
    static bool tried = false;
    if (tried) return false;
    tried = true;
    const std::string file = appFolder + "YBCHAR.DAT";
    std::string message;
    if (!LoadCharDatabase(file, kAllCharBlocks, true, message))
        failure = file + (message.empty() ? std::string() : ": " + message);
    return true;
}

// Needs the theme to have provided an SG_POEM control, and the cast is not checked.
// UpdateReaderActions checks for that name before it calls here.
TPoemGrid* TPoemForm::PoemGrid() const { return static_cast<TPoemGrid*>(fixed_.at("SG_POEM")); }

BookPos TPoemForm::Position() const {
    // An empty BookPos stands for "no article shown", both for -1 and for an index past the end.
    if (article_ < 0 || article_ >= ArticleCount()) return {};
    const ArticleRef& r = articles_[static_cast<size_t>(article_)];
    return {r.part, r.chapter, r.article};
}

// Linear search for the exact part, chapter and article triple. When nothing matches it returns
// false and the shown article stays as it was.
bool TPoemForm::GoTo(int part, int chapter, int article) {
    for (size_t i = 0; i < articles_.size(); ++i) {
        const ArticleRef& a = articles_[i];
        if (a.part == part && a.chapter == chapter && a.article == article) {
            ShowArticle(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void TPoemForm::GoToSerial(int serial) {
    int part = 0, chapter = 0, article = 0;
    // A serial that matches no article does nothing.
    if (FindArticleBySerial(book_, serial, part, chapter, article)) GoTo(part, chapter, article);
}

void TPoemForm::LoadCharDatabaseOnce() {
    std::string failure;
    StartMark("character data");
    // Only the first call goes on to report a failure, invalidate the cached tone masks and apply
    // the engine settings again, so both take up the newly loaded data.
    if (!EnsureCharDatabase(settings_.Dirs.App, failure)) return;  // loaded before
    StartMark("character data loaded");
    if (!failure.empty())
        Message(QFromUtf8("無法讀取字庫，讀音及韻部提示不可用。\n") +
                QString::fromStdString(failure));
    InvalidateToneMasks();
    ApplyEngineSettings(settings_.Options, true);
}

void TPoemForm::ShowArticleInGrid() {
    // Leaving the grid alone here keeps a poem in progress from being replaced by the book's
    // article.
    if (mode_ == kModeWriting) return;  // the grid holds the poem being written
    TPoemGrid* grid = PoemGrid();
    if (article_ < 0 || article_ >= ArticleCount()) {
        // No article clears the grid, with an empty poem and no book.
        grid->SetPoem(tpoem(), nullptr);
        return;
    }
    LoadCharDatabaseOnce();
    const ArticleRef& r = articles_[static_cast<size_t>(article_)];
    tpoem poem;
    // The poem is laid out for the grid's current line length, raised to at least 1. A failed
    // build shows an empty poem rather than whatever was partly built.
    if (!BuildPoem(book_, r.part, r.chapter, r.article, std::string(),
                   settings_.Options.ShowHidable, false, false, std::max(1, grid->LineLength()),
                   poem))
        poem = tpoem();
    // shownPoem_ is what the hint provider and cell clicks read, so it must always match what the
    // grid shows.
    shownPoem_ = poem;
    grid->SetRowSelect(RowSelectFor(settings_.Options.AlwaysRowSelect, poem, false));
    grid->SetNoteStyles(settings_.Options.UseNoteFont, settings_.Options.UseHighlightFont,
                        settings_.Options.ShowVagueChar);
    grid->SetPoem(shownPoem_, &book_);
}

void TPoemForm::ShowArticleInfo() {
    const ArticleNotes notes = NotesOf(book_, Position());
    // Note index 0, or any index outside the book's notes, counts as no note and gives empty text.
    auto noteText = [this](int i) {
        return i > 0 && i < static_cast<int>(book_.Notes.size()) ? book_.Notes[i].Text
                                                                 : std::string();
    };
    // Title label: the title note, and what a click shows.
    QString hint = Text(MemoText(noteText(notes.TitleNote)));
    // The title note's text comes first, so the click prompt gets a leading newline only when
    // there is a title note. When the article has only a comment, the prompt stands alone.
    if (notes.Comment && !notes.TitleNote) hint += QFromUtf8("點擊查看本篇介紹");
    if (notes.Comment && notes.TitleNote) hint += QFromUtf8("\n點擊查看本篇介紹及題目注釋");
    if (QWidget* title = fixed_["LB_TITLE"]) {
        title->setToolTip(hint);
        // The pointing cursor appears only when a click would show something.
        title->setCursor(notes.Comment || notes.TitleNote ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
    }
    if (QWidget* author = fixed_["LB_AUTHOR"]) {
        author->setToolTip(notes.AuthorInfo ? QFromUtf8("點擊查看作者簡介") : QString());
        author->setCursor(notes.AuthorInfo ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // MemoKindForArticle chooses from the previously shown kind and the new article's notes which
    // memo to show.
    ShowInfo(MemoKindForArticle(memoKind_, notes));
}

void TPoemForm::ShowInfo(int kind, const std::string& given) {
    std::string text;
    // Relies on the note kinds from mkPoemComment to mkTitleNote being contiguous, so each can be
    // looked up through Of(kind).
    if (kind >= mkPoemComment && kind <= mkTitleNote) {
        const int note = NotesOf(book_, Position()).Of(kind);
        if (note > 0 && note < static_cast<int>(book_.Notes.size())) text = book_.Notes[note].Text;
    } else if (kind == mkThemeComment) {
        text = theme_.Header.Comment;
    } else if (kind == mkGivenText || kind == mkCharInfo) {
        // `given` is used only by these two kinds, and every other kind shows an empty memo.
        text = given;
    }
    const QString shown = Text(MemoText(text)).replace("\r\n", "\n");
    auto* memo = static_cast<QTextEdit*>(fixed_["ME_MEMO"]);
    // The memo is rewritten only when its text changes, so showing the same text again keeps the
    // reader's scroll position.
    if (memo->toPlainText() != shown) {
        memo->setPlainText(shown);
        // The CJK faces' own line height is too tight to read comfortably.
        QTextCursor cursor(memo->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        // 140 percent proportional line height is merged into every block of the document.
        spacing.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(spacing);
        memo->moveCursor(QTextCursor::Start);
    }
    // Empty text is recorded as mkNone, so no checkable memo action stays checked for it.
    memoKind_ = text.empty() ? mkNone : kind;
    UpdateReaderActions();
    // Scripts run after the action states are updated, so they see the new memo kind.
    RunNoteScript(kind);
}

void TPoemForm::AltMoveTo(AltMove move) {
    BookPos to;
    // Does nothing when no article is shown or AltTarget finds no target, for example moving to
    // the next part from the last part.
    if (article_ >= 0 && AltTarget(book_, Position(), move, to))
        GoTo(to.Part, to.Chapter, to.Article);
}

std::string TPoemForm::RelativeBookPath() const {
    return RelativeTo(bookPath_, settings_.Dirs.Books);
}

windows::TTocForm* TPoemForm::Contents() {
    if (!toc_) {
        // Made lazily on first use and owned by this form as its Qt parent.
        toc_ = new windows::TTocForm(this);
        toc_->OnTocSelect = [this](int mode, const fbook* book, int entry,
                                   int tocIndex) -> std::uint8_t {
            // Handles only mode 0 entries from this form's own book; anything else, or an index
            // out of range, is ignored. Every path returns 0.
            if (mode != 0 || book != &book_ || tocIndex < 0 ||
                tocIndex >= static_cast<int>(book_.Tocs.size()))
                return 0;
            const auto& entries = book_.Tocs[static_cast<size_t>(tocIndex)].Entries;
            if (entry < 0 || entry >= static_cast<int>(entries.size())) return 0;
            const TTocEntry& e = entries[static_cast<size_t>(entry)];
            // Entries with a negative part are skipped, and a negative chapter or article is
            // treated as 0, for example (2, -1, -1) goes to (2, 0, 0).
            if (e.Part >= 0) GoTo(e.Part, std::max(0, e.Chapter), std::max(0, e.Article));
            return 0;
        };
    }
    return toc_;
}

windows::TSearchForm* TPoemForm::SearchWindow() {
    if (!search_) {
        search_ = new windows::TSearchForm(this);
        // A position that no longer exists is ignored, because GoTo's false result is dropped.
        search_->OnOpen = [this](int part, int chapter, int article) {
            GoTo(part, chapter, article);
        };
    }
    return search_;
}

void TPoemForm::RebuildBookMenus() { UpdateReaderActions(); }

void TPoemForm::ToggleOption(bool TOptions::*field) {
    // Only flips the member and refreshes action states; any redraw a switch needs is left to the
    // caller, as the Ctrl+J row does.
    settings_.Options.*field = !(settings_.Options.*field);
    UpdateReaderActions();
}

void TPoemForm::ConnectReaderActions() {
    setAcceptDrops(true);
    ConnectReaderLabelsAndGrid();
    // One row per action: its name, caption, key, whether it shows a state,
    // and what it does. Actions no theme names are made here, so their keys work.
    using Run = void (*)(TPoemForm&);
    struct ReaderAction {
        const char* Name;
        const char* Caption;
        QKeyCombination Key;
        bool Checkable;
        Run Do;
    };
    using enum Qt::Key;
    // A default QKeyCombination holds Qt::Key_unknown, which the loop below reads as "no shortcut
    // of our own".
    const QKeyCombination none;
    const auto shift = [](Qt::Key key) { return QKeyCombination(Qt::SHIFT, key); };
    const auto alt = [](Qt::Key key) { return QKeyCombination(Qt::ALT, key); };
    const auto ctrl = [](Qt::Key key) { return QKeyCombination(Qt::CTRL, key); };
    const ReaderAction table[] = {
        {"AC_SHOW_TRANSLATION", "翻譯", shift(Key_F5), true,
         [](TPoemForm& w) { w.ShowInfo(mkTranslation); }},
        {"AC_SHOW_POEM_COMMENT", "本篇說明", shift(Key_F6), true,
         [](TPoemForm& w) { w.ShowInfo(mkPoemComment); }},
        {"AC_SHOW_TITLE_NOTE", "題目注釋", none, true,
         [](TPoemForm& w) { w.ShowInfo(mkTitleNote); }},
        {"AC_SHOW_POEM_COMMENT_TITLE_NOTE", "本篇介紹", none, false,
         [](TPoemForm& w) { w.ShowCommentOrTitleNote(); }},
        {"AC_SHOW_AUTHOR_INFO", "作者簡介", shift(Key_F7), true,
         [](TPoemForm& w) { w.ShowInfo(mkAuthorInfo); }},
        {"AC_SHOW_BOOK_COMMENT", "本書簡介", shift(Key_F8), true,
         [](TPoemForm& w) { w.ShowInfo(mkBookComment); }},
        {"AC_SHOW_THEME_COMMENT", "畫面主題說明", shift(Key_F10), true,
         [](TPoemForm& w) { w.ShowInfo(mkThemeComment); }},
        {"AC_BOOK_FACTS", "本書資料", shift(Key_F9), false,
         [](TPoemForm& w) { w.ShowBookFacts(); }},
        {"AC_TOGGLE_HORIZONTAL", "橫排顯示", none, true,
         [](TPoemForm& w) { w.ToggleHorizontal(); }},
        {"AC_TOGGLE_SHOW_GRIDLINE", "顯示格線", none, true,
         [](TPoemForm& w) { w.ToggleGridLine(); }},
        {"AC_TOGGLE_SHOW_PINGSHUI", "顯示平水韻", none, true,
         [](TPoemForm& w) { w.ToggleOption(&TOptions::ShowSoundPS); }},
        {"AC_TOGGLE_SHOW_PINGYIN", "顯示普通話讀音", none, true,
         [](TPoemForm& w) { w.ToggleOption(&TOptions::ShowSoundPY); }},
        {"AC_TOGGLE_SHOW_CANTONESE", "顯示粵語讀音", none, true,
         [](TPoemForm& w) { w.ToggleOption(&TOptions::ShowSoundCT); }},
        {"AC_TOGGLE_SHOW_PINGYIN_DETAIL", "普通話讀音詳情", none, true,
         [](TPoemForm& w) { w.ToggleOption(&TOptions::ShowPingyinDetail); }},
        {"AC_TOGGLE_SHOW_CANTONESE_DETAIL", "粵語讀音詳情", none, true,
         [](TPoemForm& w) { w.ToggleOption(&TOptions::ShowCantoneseDetail); }},
        {"AC_TOGGLE_SHOW_NOTES", "顯示注釋", none, true,
         [](TPoemForm& w) { w.ToggleOption(&TOptions::ShowNote); }},
        {"AC_TOGGLE_AUTO_SHOW_NOTES", "單擊顯示注釋", none, true,
         [](TPoemForm& w) { w.ToggleOption(&TOptions::AutoShowNote); }},
        {"AC_TOGGLE_HIDABLE", "顯示可隱藏部分", ctrl(Key_J), true,
         [](TPoemForm& w) {
             w.ToggleOption(&TOptions::ShowHidable);
             // ShowHidable changes which text BuildPoem includes, so the grid must be rebuilt and
             // not just repainted.
             w.ShowArticleInGrid();
         }},
        // The Alt keys move by part, chapter and article.
        {"AC_ALT_PART_PREVIOUS", "本部開頭／上一部", alt(Key_PageUp), false,
         [](TPoemForm& w) { w.AltMoveTo(AltMove::PartStartOrPrevious); }},
        {"AC_ALT_PART_NEXT", "下一部", alt(Key_PageDown), false,
         [](TPoemForm& w) { w.AltMoveTo(AltMove::NextPart); }},
        {"AC_ALT_CHAPTER_PREVIOUS", "本章開頭／上一章", alt(Key_Up), false,
         [](TPoemForm& w) { w.AltMoveTo(AltMove::ChapterStartOrPrevious); }},
        {"AC_ALT_CHAPTER_NEXT", "下一章", alt(Key_Down), false,
         [](TPoemForm& w) { w.AltMoveTo(AltMove::NextChapter); }},
        {"AC_ALT_FIRST", "首篇", alt(Key_Home), false, [](TPoemForm& w) { w.ShowArticle(0); }},
        {"AC_ALT_LAST", "末篇", alt(Key_End), false,
         [](TPoemForm& w) { w.ShowArticle(w.ArticleCount() - 1); }},
        {"AC_ALT_PREVIOUS", "上一篇", alt(Key_Left), false,
         [](TPoemForm& w) {
             // The guard keeps the index from going below 0, and the next row keeps it below
             // ArticleCount().
             if (w.article_ > 0) w.ShowArticle(w.article_ - 1);
         }},
        {"AC_ALT_NEXT", "下一篇", alt(Key_Right), false,
         [](TPoemForm& w) {
             if (w.article_ + 1 < w.ArticleCount()) w.ShowArticle(w.article_ + 1);
         }},
        {"AC_TABLE_OF_CONTENTS", "目錄", QKeyCombination(Key_F2), false,
         [](TPoemForm& w) { w.ToggleContentsWindow(); }},
        {"AC_SEARCH", "搜尋", ctrl(Key_F), false, [](TPoemForm& w) { w.ShowSearchWindow(); }},
        {"AC_SEARCH_NEXT", "搜尋下一個", QKeyCombination(Key_F3), false,
         [](TPoemForm& w) { w.SearchNext(); }},
        {"AC_ADD_BOOKMARK", "加入書籤", ctrl(Key_D), false,
         [](TPoemForm& w) { w.AddBookmarkHere(); }},
        {"AC_BOOKMARK_MENU", "書籤", QKeyCombination(Key_F5), false,
         [](TPoemForm& w) { w.ShowBookmarkMenu(); }},
        {"AC_OPEN_BOOK_MENU", "最近打開的書", ctrl(Key_B), false,
         [](TPoemForm& w) { w.ShowRecentBookMenu(); }},
        {"AC_SAVE_BOOK", "另存為壓縮書籍", none, false, [](TPoemForm& w) { w.SaveBookAs(); }},
        {"AC_COPY", "複製", ctrl(Key_C), false, [](TPoemForm& w) { w.CopyFromControl(); }},
        {"AC_HIDE_SELECTION", "隱藏選擇", none, false,
         [](TPoemForm& w) {
             // Moves keyboard focus from the grid to the form itself.
             w.PoemGrid()->clearFocus();
             w.setFocus();
         }},
    };
    for (const ReaderAction& row : table) {
        // An action a theme already made is reused, and only missing ones are created and added to
        // the form so their shortcuts work while it is active.
        QAction* action = FindAction(row.Name);
        if (!action) {  // keys of our own that no theme names
            action = new QAction(this);
            action->setObjectName(row.Name);
            addAction(action);
            actions_.push_back(action);
        }
        // Caption and tooltip are set even on theme actions, replacing the theme's text.
        action->setText(QFromUtf8(row.Caption));
        action->setToolTip(QFromUtf8(row.Caption));
        action->setCheckable(row.Checkable);
        // Rows without a key leave any shortcut the theme gave untouched.
        if (row.Key.key() != Qt::Key_unknown) action->setShortcut(QKeySequence(row.Key));
        // Everything is enabled here only until UpdateReaderActions below sets the real states.
        action->setEnabled(true);
        // The row's function pointer is captured by value, since the table is a local array.
        connect(action, &QAction::triggered, this, [this, run = row.Do] { run(*this); });
    }
    UpdateReaderActions();
}

void TPoemForm::ConnectReaderLabelsAndGrid() {
    // The book, title and author labels show their notes when clicked.
    auto onClick = [this](const char* label, std::function<void()> show) {
        // Only ShadowLabel controls get the click. A missing label, or one of another class, is
        // silently left unconnected.
        if (auto* l = qobject_cast<theme::ShadowLabel*>(fixed_[label]))
            connect(l, &theme::ShadowLabel::clicked, this, [this, show] {
                // Clicks are ignored right after a window drag, outside reading mode and when no
                // article is shown.
                if (!justDragged_ && mode_ == kModeReading && article_ >= 0) show();
            });
    };
    onClick("LB_BOOK", [this] {
        if (NotesOf(book_, Position()).BookComment) ShowInfo(mkBookComment);
    });
    onClick("LB_TITLE", [this] {
        // The title click goes through the action, so the action's enabled state decides whether
        // anything shows.
        if (QAction* a = FindAction("AC_SHOW_POEM_COMMENT_TITLE_NOTE"); a && a->isEnabled())
            a->trigger();
    });
    onClick("LB_AUTHOR", [this] {
        if (NotesOf(book_, Position()).AuthorInfo) ShowInfo(mkAuthorInfo);
    });
    TPoemGrid* grid = PoemGrid();
    // A press outside the characters drags the window.
    connect(grid, &TPoemGrid::emptyPressed, this, [this](QPoint global) { DragPress(global); });
    grid->installEventFilter(this);
    // The poem's layout depends on line length, so a length change rebuilds the article.
    connect(grid, &TPoemGrid::lineLengthChanged, this, [this] {
        if (article_ >= 0) ShowArticleInGrid();
    });
    grid->SetHintProvider([this](int line, int cell) {
        const TOptions& o = settings_.Options;
        HintSwitches s{o.ShowSoundPS, o.ShowSoundPY, o.ShowSoundCT, o.ShowPingyinDetail,
                       o.ShowCantoneseDetail};
        // In writing mode the writing controller supplies hints, when there is one; otherwise
        // hints come from the shown article.
        if (mode_ == kModeWriting && writing_) return writing_->CellHint(line, cell);
        return PoemHintText(&book_, shownPoem_, line, cell, false, o.ShowNote, true, false, s);
    });
    connect(grid, &TPoemGrid::cellClicked, this, [this](int line, int cell, bool twice) {
        if (mode_ == kModeWriting) return;
        const TOptions& o = settings_.Options;
        // With AutoShowNote on, a single click matches; with it off, only a double click does. For
        // example, AutoShowNote off and a single click gives false.
        const bool matches = o.AutoShowNote ? !twice : twice;
        HintSwitches s{o.ShowSoundPS, o.ShowSoundPY, o.ShowSoundCT, o.ShowPingyinDetail,
                       o.ShowCantoneseDetail};
        const std::string text =
            PoemHintText(&book_, shownPoem_, line, cell, matches, matches, twice, false, s);
        // Only non-empty hint text reaches the memo, but cell scripts run either way.
        if (!text.empty()) ShowInfo(mkCharInfo, text);
        RunCellScripts(line, cell, matches, twice);
    });
}

void TPoemForm::UpdateReaderActions() {
    // Nothing is updated until the theme has built the poem grid, since later lines use
    // PoemGrid().
    if (fixed_.find("SG_POEM") == fixed_.end()) return;
    // The book actions speak of score books in writing mode.
    const bool writing = mode_ == kModeWriting;
    if (QAction* a = FindAction("AC_OPEN_BOOK_DIALOG"))
        a->setText(writing ? QFromUtf8("打開新譜書 (&O) ...") : QFromUtf8("打開新書 (&O) ..."));
    if (QAction* a = FindAction("AC_OPEN_BOOK_MENU"))
        a->setText(writing ? QFromUtf8("打開新譜書 (&L) ...") : QFromUtf8("打開新書 (&L) ..."));
    // Article-bound actions need reading mode and a shown article.
    const bool reading = mode_ == kModeReading && article_ >= 0;
    const ArticleNotes n = NotesOf(book_, Position());
    auto set = [this](const char* name, bool enabled, bool checked = false) {
        if (QAction* a = FindAction(name)) {
            a->setEnabled(enabled);
            // Check state is set only on checkable actions, so plain ones ignore `checked`.
            if (a->isCheckable()) a->setChecked(checked);
        }
    };
    set("AC_SHOW_TRANSLATION", reading && n.Translation, memoKind_ == mkTranslation);
    set("AC_SHOW_POEM_COMMENT", reading && n.Comment, memoKind_ == mkPoemComment);
    set("AC_SHOW_TITLE_NOTE", reading && n.TitleNote, memoKind_ == mkTitleNote);
    set("AC_SHOW_POEM_COMMENT_TITLE_NOTE", reading && (n.Comment || n.TitleNote));
    set("AC_SHOW_AUTHOR_INFO", reading && n.AuthorInfo, memoKind_ == mkAuthorInfo);
    set("AC_SHOW_BOOK_COMMENT", n.BookComment != 0, memoKind_ == mkBookComment);
    set("AC_SHOW_THEME_COMMENT", !theme_.Header.Comment.empty(), memoKind_ == mkThemeComment);
    set("AC_BOOK_FACTS", !articles_.empty());
    set("AC_SAVE_BOOK", !articles_.empty() && !book_.Packed);
    set("AC_ADD_BOOKMARK", reading);
    set("AC_BOOKMARK_MENU", reading);
    set("AC_TABLE_OF_CONTENTS", !articles_.empty());
    set("AC_SEARCH", !articles_.empty());
    set("AC_SEARCH_NEXT", !articles_.empty());
    const TOptions& o = settings_.Options;
    set("AC_TOGGLE_HORIZONTAL", true, PoemGrid()->Horizontal());
    set("AC_TOGGLE_SHOW_GRIDLINE", true, PoemGrid()->Style().LineGap > 0);
    set("AC_TOGGLE_SHOW_PINGSHUI", IsBlockLoaded(cbPingShui), o.ShowSoundPS);
    set("AC_TOGGLE_SHOW_PINGYIN", IsBlockLoaded(cbPingYin), o.ShowSoundPY);
    set("AC_TOGGLE_SHOW_CANTONESE", IsBlockLoaded(cbCantonese), o.ShowSoundCT);
    set("AC_TOGGLE_SHOW_PINGYIN_DETAIL", o.ShowSoundPY, o.ShowPingyinDetail);
    set("AC_TOGGLE_SHOW_CANTONESE_DETAIL", o.ShowSoundCT, o.ShowCantoneseDetail);
    set("AC_TOGGLE_SHOW_NOTES", true, o.ShowNote);
    set("AC_TOGGLE_AUTO_SHOW_NOTES", true, o.AutoShowNote);
    set("AC_TOGGLE_HIDABLE", true, o.ShowHidable);
    const BookPos p = Position();
    BookPos to;
    set("AC_ALT_PART_PREVIOUS", reading && AltTarget(book_, p, AltMove::PartStartOrPrevious, to));
    set("AC_ALT_PART_NEXT", reading && AltTarget(book_, p, AltMove::NextPart, to));
    set("AC_ALT_CHAPTER_PREVIOUS",
        reading && AltTarget(book_, p, AltMove::ChapterStartOrPrevious, to));
    set("AC_ALT_CHAPTER_NEXT", reading && AltTarget(book_, p, AltMove::NextChapter, to));
    const NavigationState nav = NavigationFor(article_, ArticleCount());
    set("AC_ALT_FIRST", reading && nav.First);
    set("AC_ALT_PREVIOUS", reading && nav.Previous);
    set("AC_ALT_NEXT", reading && nav.Next);
    set("AC_ALT_LAST", reading && nav.Last);
    // The contents window follows the position only while it is visible and SynchronizeTOC is on.
    if (toc_ && toc_->isVisible() && settings_.Options.SynchronizeTOC)
        toc_->SetTocPosition(0, p.Part, p.Chapter, p.Article);
}

void TPoemForm::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL drag is accepted here, and the drop decides whether it can be used.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TPoemForm::dropEvent(QDropEvent* event) {
    QStringList files;
    // A URL that is not a local file gives an empty string, which OpenDroppedFiles refuses.
    for (const QUrl& url : event->mimeData()->urls()) files << url.toLocalFile();
    if (OpenDroppedFiles(files)) event->acceptProposedAction();
}

bool TPoemForm::OpenDroppedFiles(const QStringList& files) {
    // Exactly one file per drop; several, or none, only show a message.
    if (files.size() != 1) {
        Message(QFromUtf8("每次只能拖放一個檔案。"));
        return false;
    }
    if (files.first().isEmpty()) return false;
    // A picture becomes the current preview; its header says so, not its name.
    if (windows::IsPreviewPicture(files.first())) {
        scriptHost_->SetCurrentPreview(files.first().toStdString());
        return true;
    }
    // Books open in reading mode, so any other mode is left first.
    if (mode_ != kModeReading) SetMode(kModeReading);
    QString error;
    // On failure the error filled in by OpenBookFile is shown and the drop is refused.
    if (!OpenBookFile(files.first().toStdString(), &error)) {
        Message(error);
        return false;
    }
    return true;
}

}  // namespace yb::app
