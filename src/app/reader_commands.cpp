// What the reading side's actions do beyond showing a note: the contents and
// search windows, bookmarks and recent books, saving a packed copy, copying.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QTextEdit>
#include <QTreeView>

#include "app/book_dialog.h"
#include "app/main_window.h"
#include "books/bookmarks.h"
#include "books/packed_book.h"
#include "scores/poem_build.h"
#include "theme/colour_qt.h"
#include "theme/qt_text.h"
#include "windows/contents_window.h"
#include "windows/dialog_style.h"
#include "windows/search_window.h"

namespace yb::app {

namespace {

// "(&1) " for the first items of a menu, nothing after the 36th.
QString AcceleratorPrefix(int n) {
    const char key = MenuAccelerator(n);
    return key ? QString("(&%1) ").arg(QChar(key)) : QString("     ");
}

// The side windows in the theme's colours: its background around lists on
// its paper, in its ink and selection.
windows::SideWindowColours SideColoursOf(const theme::ThemeDocument& theme) {
    windows::SideWindowColours c;
    auto slot = [&theme](int n, QColor fallback) {
        return theme::ToQColor(MakeCategoryReference(0, n), fallback, &theme);
    };
    c.Ink = slot(0, c.Ink);
    c.Paper = slot(1, c.Paper);
    c.SelectedInk = slot(2, c.SelectedInk);
    c.Selection = slot(3, c.Selection);
    c.Window = theme::ToQColor(theme.Header.BackgroundColor, c.Window, &theme);
    c.Line = QColor((c.Ink.red() + c.Paper.red()) / 2, (c.Ink.green() + c.Paper.green()) / 2,
                    (c.Ink.blue() + c.Paper.blue()) / 2);
    return c;
}

}  // namespace

void TPoemForm::ShowCommentOrTitleNote() {
    const ArticleNotes n = NotesOf(book_, Position());
    if (n.Comment && memoKind_ != mkPoemComment)
        ShowInfo(mkPoemComment);
    else if (n.TitleNote)
        ShowInfo(mkTitleNote);
}

void TPoemForm::ShowBookFacts() {
    Message(Text(BookFactsText(book_, RelativeBookPath())).replace("\r\n", "\n"));
}

void TPoemForm::ToggleHorizontal() {
    PoemGrid()->SetHorizontal(!PoemGrid()->Horizontal());
    ShowArticleInGrid();
    UpdateReaderActions();
}

void TPoemForm::ToggleGridLine() {
    const bool noGap = PoemGrid()->Style().LineGap == 0;
    settings_.Options.SysGridLine = noGap ? 1 : 2;
    int themeWidth = 1;
    for (const theme::ThemeControl& c : theme_.Controls)
        if (c.Name == "SG_POEM") themeWidth = c.Grid.GridLineWidth;
    PoemGrid()->SetLineGap(LineGapFor(settings_.Options.SysGridLine, themeWidth));
    ShowArticleInGrid();
    UpdateReaderActions();
}

void TPoemForm::ToggleContentsWindow() {
    windows::TTocForm* toc = Contents();
    if (toc->isVisible()) {
        toc->hide();
        return;
    }
    toc->setStyleSheet(windows::SideWindowStyle(SideColoursOf(theme_)));
    toc->SetTocSource(0, &book_, true, -1);
    if (settings_.Options.TreeviewAutoExpand) toc->Tree()->expandAll();
    const BookPos p = Position();
    toc->SetTocPosition(0, p.Part, p.Chapter, p.Article);
    toc->show();
    toc->raise();
    toc->activateWindow();
}

void TPoemForm::ShowSearchWindow() {
    windows::TSearchForm* s = SearchWindow();
    s->JumpToFirst = settings_.Options.SearchAutoGoto;
    s->setStyleSheet(windows::SideWindowStyle(SideColoursOf(theme_)));
    s->ShowForBook(&book_);
    s->show();
    s->raise();
    s->activateWindow();
}

void TPoemForm::SearchNext() {
    windows::TSearchForm* s = SearchWindow();
    int part = 0, chapter = 0, article = 0;
    if (s->Book() == &book_ && s->NextResult(part, chapter, article)) {
        GoTo(part, chapter, article);
        return;
    }
    ShowSearchWindow();
}

void TPoemForm::AddBookmarkHere() {
    if (article_ < 0) return;
    const BookPos p = Position();
    AddBookmark(book_.Bookmarks, book_.Parts[p.Part].Chapters[p.Chapter].Articles[p.Article].Serial,
                0);
    StoreState();
    UpdateReaderActions();
}

void TPoemForm::FillBookmarkMenu(QMenu& menu) {
    QMenu* remove = new QMenu(QFromUtf8("刪除書籤"), &menu);
    int shown = 0;
    for (const BookmarkItem& item : BookmarkItems(book_)) {
        const QString caption =
            AcceleratorPrefix(shown++) + Text(FormatTitle(book_, item.Serial, 0));
        menu.addAction(caption, this, [this, serial = item.Serial] { GoToSerial(serial); });
        remove->addAction(caption, this, [this, entry = item.Entry] {
            DeleteBookmark(book_.Bookmarks, entry);
            StoreState();
        });
    }
    if (shown) menu.addMenu(remove);
    if (QAction* add = FindAction("AC_ADD_BOOKMARK")) menu.addAction(add);
}

void TPoemForm::ShowBookmarkMenu() {
    QMenu menu(this);
    FillBookmarkMenu(menu);
    menu.exec(QCursor::pos());
}

void TPoemForm::ShowRecentBookMenu() {
    QMenu menu(this);
    const auto& recent = settings_.RecentBooks;
    int item = 0;
    for (size_t i = 1; i < recent.size(); ++i) {
        const tBookInfo& b = recent[i];
        if (b.FileName.empty()) continue;
        QString caption = AcceleratorPrefix(item++);
        if (!b.Packed) caption += "<PBX> ";
        caption += b.Title.empty() ? QString::fromStdString(b.FileName) : Text(b.Title);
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
}

void TPoemForm::SaveBookAs() {
    QString file = AskBookToSave(this, settings_.Dirs);
    if (file.isEmpty()) return;
    std::string error;
    if (WritePackedBook(book_, file.toStdString(), error)) {
        RegisterRecentBook(settings_.RecentBooks, file.toStdString(), book_.Title, false, false,
                           true, book_.ScoreBook, "");
        Message(QFromUtf8("書籍儲存成功。"));
    } else {
        Message(QFromUtf8("書籍儲存失敗，請清空及保證磁碟可讀寫後再試。\n") + file);
    }
}

void TPoemForm::CopyFromControl() {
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
}

}  // namespace yb::app
