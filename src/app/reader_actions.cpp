// The reading side of the poem window: the grid, the memo, the navigation
// keys, bookmarks, book statistics, the contents and search windows.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "app/grid_hint.h"
#include "app/main_window.h"
#include "app/writing_controller.h"
#include "books/bookmarks.h"
#include "books/packed_book.h"
#include "chars/char_database.h"
#include "scores/poem_build.h"
#include "theme/big5_text.h"
#include "windows/contents_window.h"
#include "windows/search_window.h"

namespace yb::app {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The character database serves the hints; it is read once, on first need.
void EnsureCharDatabase(const std::string& appFolder) {
    static bool tried = false;
    if (tried) return;
    tried = true;
    std::string message;
    LoadCharDatabase(appFolder + "YBCHAR.DAT", kAllCharBlocks, true, message);
}

const char kAccelerators[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

TPoemGrid* TPoemForm::PoemGrid() const { return static_cast<TPoemGrid*>(fixed_.at("SG_POEM")); }

BookPos TPoemForm::Position() const {
    if (article_ < 0 || article_ >= ArticleCount()) return {};
    const ArticleRef& r = articles_[static_cast<size_t>(article_)];
    return {r.part, r.chapter, r.article};
}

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
    if (FindArticleBySerial(book_, serial, part, chapter, article)) GoTo(part, chapter, article);
}

void TPoemForm::ShowArticleInGrid() {
    if (mode_ == kModeWriting) return;  // the grid holds the poem being written
    TPoemGrid* grid = PoemGrid();
    if (article_ < 0 || article_ >= ArticleCount()) {
        grid->SetPoem(tpoem(), nullptr);
        return;
    }
    EnsureCharDatabase(settings_.Dirs.App);
    const ArticleRef& r = articles_[static_cast<size_t>(article_)];
    tpoem poem;
    if (!BuildPoem(book_, r.part, r.chapter, r.article, std::string(),
                   settings_.Options.ShowHidable, false, false, std::max(1, grid->LineLength()),
                   poem))
        poem = tpoem();
    shownPoem_ = poem;
    grid->SetRowSelect(RowSelectFor(settings_.Options.AlwaysRowSelect, poem, false));
    grid->SetNoteStyles(settings_.Options.UseNoteFont, settings_.Options.UseHighlightFont,
                        settings_.Options.ShowVagueChar);
    grid->SetPoem(shownPoem_, &book_);
}

void TPoemForm::ShowArticleInfo() {
    const ArticleNotes notes = NotesOf(book_, Position());
    auto noteText = [this](int i) {
        return i > 0 && i < static_cast<int>(book_.Notes.size()) ? book_.Notes[i].Text
                                                                 : std::string();
    };
    // Title label: the title note, and what a click shows.
    QString hint = Text(MemoText(noteText(notes.TitleNote)));
    if (notes.Comment && !notes.TitleNote) hint += U("點擊查看本篇介紹");
    if (notes.Comment && notes.TitleNote) hint += U("\n點擊查看本篇介紹及題目注釋");
    if (QWidget* title = fixed_["LB_TITLE"]) {
        title->setToolTip(hint);
        title->setCursor(notes.Comment || notes.TitleNote ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
    }
    if (QWidget* author = fixed_["LB_AUTHOR"]) {
        author->setToolTip(notes.AuthorInfo ? U("點擊查看作者簡介") : QString());
        author->setCursor(notes.AuthorInfo ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    ShowInfo(MemoKindForArticle(memoKind_, notes));
}

void TPoemForm::ShowInfo(int kind, const std::string& given) {
    std::string text;
    if (kind >= mkPoemComment && kind <= mkTitleNote) {
        const int note = NotesOf(book_, Position()).Of(kind);
        if (note > 0 && note < static_cast<int>(book_.Notes.size())) text = book_.Notes[note].Text;
    } else if (kind == mkThemeComment) {
        text = theme_.Header.Comment;
    } else if (kind == mkGivenText || kind == mkCharInfo) {
        text = given;
    }
    const QString shown = Text(MemoText(text)).replace("\r\n", "\n");
    auto* memo = static_cast<QTextEdit*>(fixed_["ME_MEMO"]);
    if (memo->toPlainText() != shown) {
        memo->setPlainText(shown);
        // The CJK faces' own line height is too tight to read comfortably.
        QTextCursor cursor(memo->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        spacing.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(spacing);
        memo->moveCursor(QTextCursor::Start);
    }
    memoKind_ = text.empty() ? mkNone : kind;
    UpdateReaderActions();
}

void TPoemForm::AltMoveTo(AltMove move) {
    BookPos to;
    if (article_ >= 0 && AltTarget(book_, Position(), move, to))
        GoTo(to.Part, to.Chapter, to.Article);
}

std::string TPoemForm::RelativeBookPath() const {
    return RelativeTo(bookPath_, settings_.Dirs.Books);
}

windows::TTocForm* TPoemForm::Contents() {
    if (!toc_) {
        toc_ = new windows::TTocForm(this);
        toc_->OnTocSelect = [this](int mode, const fbook* book, int entry,
                                   int tocIndex) -> std::uint8_t {
            if (mode != 0 || book != &book_ || tocIndex < 0 ||
                tocIndex >= static_cast<int>(book_.Tocs.size()))
                return 0;
            const auto& entries = book_.Tocs[static_cast<size_t>(tocIndex)].Entries;
            if (entry < 0 || entry >= static_cast<int>(entries.size())) return 0;
            const TTocEntry& e = entries[static_cast<size_t>(entry)];
            if (e.Part >= 0) GoTo(e.Part, std::max(0, e.Chapter), std::max(0, e.Article));
            return 0;
        };
    }
    return toc_;
}

windows::TSearchForm* TPoemForm::SearchWindow() {
    if (!search_) {
        search_ = new windows::TSearchForm(this);
        search_->OnOpen = [this](int part, int chapter, int article) {
            GoTo(part, chapter, article);
        };
    }
    return search_;
}

void TPoemForm::RebuildBookMenus() { UpdateReaderActions(); }

void TPoemForm::ConnectReaderActions() {
    setAcceptDrops(true);
    // The book, title and author labels show their notes when clicked.
    auto onClick = [this](const char* label, std::function<void()> show) {
        if (auto* l = qobject_cast<theme::ShadowLabel*>(fixed_[label]))
            connect(l, &theme::ShadowLabel::clicked, this, [this, show] {
                if (!justDragged_ && mode_ == kModeReading && article_ >= 0) show();
            });
    };
    onClick("LB_BOOK", [this] {
        if (NotesOf(book_, Position()).BookComment) ShowInfo(mkBookComment);
    });
    onClick("LB_TITLE", [this] {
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
    connect(grid, &TPoemGrid::lineLengthChanged, this, [this] {
        if (article_ >= 0) ShowArticleInGrid();
    });
    grid->SetHintProvider([this](int line, int cell) {
        const TOptions& o = settings_.Options;
        HintSwitches s{o.ShowSoundPS, o.ShowSoundPY, o.ShowSoundCT, o.ShowPingyinDetail,
                       o.ShowCantoneseDetail};
        if (mode_ == kModeWriting && writing_) return writing_->CellHint(line, cell);
        return PoemHintText(&book_, shownPoem_, line, cell, false, o.ShowNote, true, false, s);
    });
    connect(grid, &TPoemGrid::cellClicked, this, [this](int line, int cell, bool twice) {
        if (mode_ == kModeWriting) return;
        const TOptions& o = settings_.Options;
        const bool matches = o.AutoShowNote ? !twice : twice;
        HintSwitches s{o.ShowSoundPS, o.ShowSoundPY, o.ShowSoundCT, o.ShowPingyinDetail,
                       o.ShowCantoneseDetail};
        const std::string text =
            PoemHintText(&book_, shownPoem_, line, cell, matches, matches, twice, false, s);
        if (!text.empty()) ShowInfo(mkCharInfo, text);
    });

    auto offer = [this](const char* name, const QString& text, QKeySequence key,
                        std::function<void()> run, bool checkable = false) {
        QAction* action = FindAction(name);
        if (!action) {  // keys of our own that no theme names
            action = new QAction(this);
            action->setObjectName(name);
            addAction(action);
            actions_.push_back(action);
        }
        action->setText(text);
        action->setToolTip(text);
        action->setCheckable(checkable);
        if (!key.isEmpty()) action->setShortcut(key);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    offer(
        "AC_SHOW_TRANSLATION", U("翻譯"), QKeySequence(Qt::SHIFT | Qt::Key_F5),
        [this] { ShowInfo(mkTranslation); }, true);
    offer(
        "AC_SHOW_POEM_COMMENT", U("本篇說明"), QKeySequence(Qt::SHIFT | Qt::Key_F6),
        [this] { ShowInfo(mkPoemComment); }, true);
    offer(
        "AC_SHOW_TITLE_NOTE", U("題目注釋"), {}, [this] { ShowInfo(mkTitleNote); }, true);
    offer("AC_SHOW_POEM_COMMENT_TITLE_NOTE", U("本篇介紹"), {}, [this] {
        const ArticleNotes n = NotesOf(book_, Position());
        if (n.Comment && memoKind_ != mkPoemComment)
            ShowInfo(mkPoemComment);
        else if (n.TitleNote)
            ShowInfo(mkTitleNote);
    });
    offer(
        "AC_SHOW_AUTHOR_INFO", U("作者簡介"), QKeySequence(Qt::SHIFT | Qt::Key_F7),
        [this] { ShowInfo(mkAuthorInfo); }, true);
    offer(
        "AC_SHOW_BOOK_COMMENT", U("本書簡介"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
        [this] { ShowInfo(mkBookComment); }, true);
    offer(
        "AC_SHOW_THEME_COMMENT", U("畫面主題說明"), QKeySequence(Qt::SHIFT | Qt::Key_F10),
        [this] { ShowInfo(mkThemeComment); }, true);
    offer("AC_BOOK_FACTS", U("本書資料"), QKeySequence(Qt::SHIFT | Qt::Key_F9), [this] {
        Message(Text(BookFactsText(book_, RelativeBookPath())).replace("\r\n", "\n"));
    });
    offer(
        "AC_TOGGLE_HORIZONTAL", U("橫排顯示"), {},
        [this] {
            PoemGrid()->SetHorizontal(!PoemGrid()->Horizontal());
            ShowArticleInGrid();
            UpdateReaderActions();
        },
        true);
    offer(
        "AC_TOGGLE_SHOW_GRIDLINE", U("顯示格線"), {},
        [this] {
            const theme::tExControlInfo* info = registry_.Find("SG_POEM");
            (void)info;
            const bool noGap = PoemGrid()->Style().LineGap == 0;
            settings_.Options.SysGridLine = noGap ? 1 : 2;
            int themeWidth = 1;
            for (const theme::ThemeControl& c : theme_.Controls)
                if (c.Name == "SG_POEM") themeWidth = c.Grid.GridLineWidth;
            PoemGrid()->SetLineGap(LineGapFor(settings_.Options.SysGridLine, themeWidth));
            ShowArticleInGrid();
            UpdateReaderActions();
        },
        true);
    auto toggle = [this, offer](const char* name, const char* text, bool TOptions::*field) {
        offer(
            name, U(text), {},
            [this, field] {
                settings_.Options.*field = !(settings_.Options.*field);
                UpdateReaderActions();
            },
            true);
    };
    toggle("AC_TOGGLE_SHOW_PINGSHUI", "顯示平水韻", &TOptions::ShowSoundPS);
    toggle("AC_TOGGLE_SHOW_PINGYIN", "顯示普通話讀音", &TOptions::ShowSoundPY);
    toggle("AC_TOGGLE_SHOW_CANTONESE", "顯示粵語讀音", &TOptions::ShowSoundCT);
    toggle("AC_TOGGLE_SHOW_PINGYIN_DETAIL", "普通話讀音詳情", &TOptions::ShowPingyinDetail);
    toggle("AC_TOGGLE_SHOW_CANTONESE_DETAIL", "粵語讀音詳情", &TOptions::ShowCantoneseDetail);
    toggle("AC_TOGGLE_SHOW_NOTES", "顯示注釋", &TOptions::ShowNote);
    toggle("AC_TOGGLE_AUTO_SHOW_NOTES", "單擊顯示注釋", &TOptions::AutoShowNote);
    offer(
        "AC_TOGGLE_HIDABLE", U("顯示可隱藏部分"), QKeySequence(Qt::CTRL | Qt::Key_J),
        [this] {
            settings_.Options.ShowHidable = !settings_.Options.ShowHidable;
            ShowArticleInGrid();
            UpdateReaderActions();
        },
        true);

    // The Alt keys move by part, chapter and article.
    offer("AC_ALT_PART_PREVIOUS", U("本部開頭／上一部"), QKeySequence(Qt::ALT | Qt::Key_PageUp),
          [this] { AltMoveTo(AltMove::PartStartOrPrevious); });
    offer("AC_ALT_PART_NEXT", U("下一部"), QKeySequence(Qt::ALT | Qt::Key_PageDown),
          [this] { AltMoveTo(AltMove::NextPart); });
    offer("AC_ALT_CHAPTER_PREVIOUS", U("本章開頭／上一章"), QKeySequence(Qt::ALT | Qt::Key_Up),
          [this] { AltMoveTo(AltMove::ChapterStartOrPrevious); });
    offer("AC_ALT_CHAPTER_NEXT", U("下一章"), QKeySequence(Qt::ALT | Qt::Key_Down),
          [this] { AltMoveTo(AltMove::NextChapter); });
    offer("AC_ALT_FIRST", U("首篇"), QKeySequence(Qt::ALT | Qt::Key_Home),
          [this] { ShowArticle(0); });
    offer("AC_ALT_LAST", U("末篇"), QKeySequence(Qt::ALT | Qt::Key_End),
          [this] { ShowArticle(ArticleCount() - 1); });
    offer("AC_ALT_PREVIOUS", U("上一篇"), QKeySequence(Qt::ALT | Qt::Key_Left), [this] {
        if (article_ > 0) ShowArticle(article_ - 1);
    });
    offer("AC_ALT_NEXT", U("下一篇"), QKeySequence(Qt::ALT | Qt::Key_Right), [this] {
        if (article_ + 1 < ArticleCount()) ShowArticle(article_ + 1);
    });

    offer("AC_TABLE_OF_CONTENTS", U("目錄"), QKeySequence(Qt::Key_F2), [this] {
        windows::TTocForm* toc = Contents();
        if (toc->isVisible()) {
            toc->hide();
            return;
        }
        toc->SetTocSource(0, &book_, true, -1);
        const BookPos p = Position();
        toc->SetTocPosition(0, p.Part, p.Chapter, p.Article);
        toc->show();
        toc->raise();
        toc->activateWindow();
    });
    offer("AC_SEARCH", U("搜尋"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        windows::TSearchForm* s = SearchWindow();
        s->ShowForBook(&book_);
        s->show();
        s->raise();
        s->activateWindow();
    });
    offer("AC_SEARCH_NEXT", U("搜尋下一個"), QKeySequence(Qt::Key_F3), [this] {
        windows::TSearchForm* s = SearchWindow();
        int part = 0, chapter = 0, article = 0;
        if (s->Book() == &book_ && s->NextResult(part, chapter, article)) {
            GoTo(part, chapter, article);
            return;
        }
        s->ShowForBook(&book_);
        s->show();
    });
    offer("AC_ADD_BOOKMARK", U("加入書籤"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        if (article_ < 0) return;
        AddBookmark(book_.Bookmarks,
                    book_.Parts[Position().Part]
                        .Chapters[Position().Chapter]
                        .Articles[Position().Article]
                        .Serial,
                    0);
        StoreState();
        UpdateReaderActions();
    });
    offer("AC_BOOKMARK_MENU", U("書籤"), QKeySequence(Qt::Key_F5), [this] {
        QMenu menu(this);
        QMenu* remove = new QMenu(U("刪除書籤"), &menu);
        int shown = 0;
        for (int i = 1; i <= 24 && i < TBookmarkBlock::kEntries; ++i) {
            const int serial = book_.Bookmarks.Entries[static_cast<size_t>(i)].Article;
            if (serial < 0) continue;
            const QString caption = QString("(&%1) ").arg(QChar(kAccelerators[shown % 36])) +
                                    Text(FormatTitle(book_, serial, 0));
            menu.addAction(caption, this, [this, serial] { GoToSerial(serial); });
            remove->addAction(caption, this, [this, i] {
                DeleteBookmark(book_.Bookmarks, i);
                StoreState();
            });
            ++shown;
        }
        if (shown) menu.addMenu(remove);
        if (QAction* add = FindAction("AC_ADD_BOOKMARK")) menu.addAction(add);
        menu.exec(QCursor::pos());
    });
    offer("AC_OPEN_BOOK_MENU", U("最近打開的書"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] {
        QMenu menu(this);
        const auto& recent = settings_.RecentBooks;
        int item = 0;
        for (size_t i = 1; i < recent.size() && item < 36; ++i) {
            const tBookInfo& b = recent[i];
            if (b.FileName.empty()) continue;
            QString caption = QString("(&%1) ").arg(QChar(kAccelerators[item++]));
            if (!b.Packed) caption += "<PBX> ";
            caption += Text(b.Title.empty() ? b.FileName : b.Title);
            if (!b.Extra.empty()) caption += " --- " + Text(b.Extra);
            const std::string file = b.FileName;
            menu.addAction(caption, this, [this, file] {
                QString error;
                if (!OpenBookFile(file, &error)) Message(error);
            });
        }
        menu.addSeparator();
        if (QAction* open = FindAction("AC_OPEN_BOOK_DIALOG")) menu.addAction(open);
        menu.exec(QCursor::pos());
    });
    offer("AC_SAVE_BOOK", U("另存為壓縮書籍"), {}, [this] {
        QString file = QFileDialog::getSaveFileName(this, U("儲存書籍"),
                                                    QString::fromStdString(settings_.Dirs.Books),
                                                    U("書籍文件 (*.pbz);;所有文件 (*)"));
        if (file.isEmpty()) return;
        if (QFileInfo(file).suffix().isEmpty()) file += ".pbz";
        std::string error;
        if (WritePackedBook(book_, file.toStdString(), error)) {
            RegisterRecentBook(settings_.RecentBooks, file.toStdString(), book_.Title, false, false,
                               true, book_.ScoreBook, "");
            Message(U("書籍儲存成功。"));
        } else {
            Message(U("書籍儲存失敗，請清空及保證磁碟可讀寫後再試。"));
        }
    });
    offer("AC_COPY", U("複製"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        // The control the context menu opened over, else the one with the focus.
        QWidget* target = menuControl_ ? menuControl_.data() : QApplication::focusWidget();
        QClipboard* clipboard = QApplication::clipboard();
        if (target == PoemGrid()) {
            clipboard->setText(PoemGrid()->SelectedText());
        } else if (auto* memo = qobject_cast<QTextEdit*>(target)) {
            if (memo->textCursor().hasSelection())
                memo->copy();
            else
                clipboard->setText(memo->toPlainText());
        } else if (auto* label = qobject_cast<theme::ShadowLabel*>(target)) {
            clipboard->setText(label->Text());
        } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
            clipboard->setText(combo->currentText());
        }
    });
    offer("AC_HIDE_SELECTION", U("隱藏選擇"), {}, [this] {
        PoemGrid()->clearFocus();
        setFocus();
    });
    UpdateReaderActions();
}

void TPoemForm::UpdateReaderActions() {
    if (fixed_.find("SG_POEM") == fixed_.end()) return;
    // The book actions speak of score books in writing mode.
    const bool writing = mode_ == kModeWriting;
    if (QAction* a = FindAction("AC_OPEN_BOOK_DIALOG"))
        a->setText(writing ? U("打開新譜書 (&O) ...") : U("打開新書 (&O) ..."));
    if (QAction* a = FindAction("AC_OPEN_BOOK_MENU"))
        a->setText(writing ? U("打開新譜書 (&L) ...") : U("打開新書 (&L) ..."));
    const bool reading = mode_ == kModeReading && article_ >= 0;
    const ArticleNotes n = NotesOf(book_, Position());
    auto set = [this](const char* name, bool enabled, bool checked = false) {
        if (QAction* a = FindAction(name)) {
            a->setEnabled(enabled);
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
    if (toc_ && toc_->isVisible()) toc_->SetTocPosition(0, p.Part, p.Chapter, p.Article);
}

void TPoemForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TPoemForm::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) files << url.toLocalFile();
    if (OpenDroppedFiles(files)) event->acceptProposedAction();
}

bool TPoemForm::OpenDroppedFiles(const QStringList& files) {
    if (files.size() != 1) {
        Message(U("每次只能拖放一個檔案。"));
        return false;
    }
    if (files.first().isEmpty()) return false;
    if (mode_ != kModeReading) SetMode(kModeReading);
    QString error;
    if (!OpenBookFile(files.first().toStdString(), &error)) {
        Message(error);
        return false;
    }
    return true;
}

}  // namespace yb::app
