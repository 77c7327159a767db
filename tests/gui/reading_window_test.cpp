// Reading in the poem window offscreen: a small book written for the test,
// navigation, the memo, a damaged file, the grid layouts, the contents and
// search windows; writes screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include "app/book_dialog.h"
#include "app/grid_hint.h"
#include "app/ini_file.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "books/bookmarks.h"
#include "books/packed_book.h"
#include "scores/poem.h"
#include "text/codepage.h"
#include "window_fixture.h"
#include "windows/contents_window.h"
#include "windows/search_window.h"

namespace yb::app {
namespace {

// Two parts; the first with two chapters. Every article has four lines of
// five characters; the second article has a translation.
fbook StubBook() {
    fbook b;
    ResetBook(b, false);
    b.Title = Utf8ToBig5("試讀");
    auto note = [&b](const char* utf8) {
        b.Notes.push_back({0, Utf8ToBig5(utf8)});
        return static_cast<int>(b.Notes.size() - 1);
    };
    b.Authors.push_back({note("詩人小傳"), Utf8ToBig5("李白")});
    const char* titles[] = {"靜夜思", "月下獨酌", "春曉", "登鸛雀樓", "相思"};
    int serial = 0;
    b.Parts.resize(2);
    b.Parts[0].Title = Utf8ToBig5("五言絕句");
    b.Parts[1].Title = Utf8ToBig5("五言律詩");
    b.Parts[0].Chapters.resize(2);
    b.Parts[1].Chapters.resize(1);
    int t = 0;
    for (auto& part : b.Parts)
        for (auto& chapter : part.Chapters) {
            chapter.Title = Utf8ToBig5("卷");
            for (int k = 0; k < (t == 0 ? 2 : 1) + (t == 2 ? 1 : 0); ++k) {
                fpoem a;
                a.Serial = serial++;
                a.Author = 1;
                a.Title = Utf8ToBig5(titles[a.Serial % 5]);
                const std::string br = "\x01\x11";  // line break
                a.Text = Utf8ToBig5("床前明月光") + br + Utf8ToBig5("疑是地上霜") + br +
                         Utf8ToBig5("舉頭望明月") + br + Utf8ToBig5("低頭思故鄉");
                chapter.Articles.push_back(a);
            }
            ++t;
        }
    b.Parts[0].Chapters[0].Articles[1].Translation = note("床前月光\r\n好像霜\r\n抬頭\r\n低頭");
    TTOC toc;
    toc.Name = Utf8ToBig5("按體裁");
    toc.Entries.push_back({note("五言絕句"), -1, -1, -1, 1});
    toc.Entries.push_back({note("靜夜思"), 0, 0, 0, 2});
    toc.Entries.push_back({note("月下獨酌"), 0, 0, 1, 2});
    toc.Entries.push_back({note("五言律詩"), -1, -1, -1, 1});
    toc.Entries.push_back({note("相思"), 1, 0, 0, 2});
    b.Tocs.push_back(toc);
    TTOC scores = toc;
    scores.Name = Utf8ToBig5("選譜");
    scores.Options = 2;
    b.Tocs.push_back(scores);
    ComputeArticleTotals(b);
    return b;
}

class ReadingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = TestSettings(dir_);
        settings_.Dirs.Books = dir_.path().toStdString() + "/";
        settings_.Options.SaveBookPosiotion = false;
        window_ = std::make_unique<TPoemForm>(settings_, CommandLine{});
        window_->SetMessageSink([this](const QString& text) { messages_ << text; });
        window_->resize(1280, 780);
        QString error;
        ASSERT_TRUE(window_->ApplyTheme("DEFAULTTHEME", &error)) << error.toStdString();
        book_ = dir_.path().toStdString() + "/stub.pbz";
        std::string writeError;
        ASSERT_TRUE(WritePackedBook(StubBook(), book_, writeError)) << writeError;
        window_->show();
        ASSERT_TRUE(window_->OpenBookFile(book_, &error)) << error.toStdString();
    }

    void Trigger(const char* name) {
        QAction* a = window_->FindAction(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    bool Enabled(const char* name) {
        QAction* a = window_->FindAction(name);
        return a && a->isEnabled();
    }
    void Save(const QString& name, const QImage& image) { SaveScreenshot(name, image); }

    QTemporaryDir dir_;
    Settings settings_;
    std::unique_ptr<TPoemForm> window_;
    std::string book_;
    QStringList messages_;
};

TEST_F(ReadingWindowTest, ActionsAtTheEndsOfTheBook) {
    EXPECT_EQ(window_->ArticleIndex(), 0);
    EXPECT_FALSE(Enabled("AC_PREVIOUS_POEM"));
    EXPECT_FALSE(Enabled("AC_ALT_PART_PREVIOUS"));
    EXPECT_TRUE(Enabled("AC_NEXT_POEM"));
    Trigger("AC_LAST_POEM");
    EXPECT_EQ(window_->ArticleIndex(), window_->ArticleCount() - 1);
    EXPECT_FALSE(Enabled("AC_NEXT_POEM"));
    EXPECT_FALSE(Enabled("AC_ALT_PART_NEXT"));
    EXPECT_TRUE(Enabled("AC_PREVIOUS_POEM"));
}

TEST_F(ReadingWindowTest, AltKeysMoveByPartAndChapter) {
    Trigger("AC_ALT_PART_NEXT");
    EXPECT_EQ(window_->Position(), (BookPos{1, 0, 0}));
    Trigger("AC_ALT_CHAPTER_PREVIOUS");
    EXPECT_EQ(window_->Position(), (BookPos{0, 1, 0}));
    Trigger("AC_ALT_PART_PREVIOUS");
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 0}));
    Trigger("AC_ALT_NEXT");
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 1}));
}

TEST_F(ReadingWindowTest, DamagedFileKeepsTheOldBook) {
    const std::string bad = dir_.path().toStdString() + "/bad.pbz";
    QFile f(QString::fromStdString(bad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<book><part><chapter><poem>");
    f.close();
    window_->GoTo(0, 0, 1);
    QString error;
    EXPECT_FALSE(window_->OpenBookFile(bad, &error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("無法讀取文件或文件格式有誤。\n")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromStdString(bad))) << error.toStdString();
    EXPECT_EQ(window_->Book().Title, Utf8ToBig5("試讀"));
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 1}));
}

TEST_F(ReadingWindowTest, ChoosingTheSamePartAgainStaysPut) {
    window_->GoTo(0, 0, 1);
    auto* part = static_cast<QComboBox*>(window_->Control("CB_PART"));
    ASSERT_NE(part, nullptr);
    emit part->activated(0);
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 1}));
    emit part->activated(1);
    EXPECT_EQ(window_->Position(), (BookPos{1, 0, 0}));
}

TEST_F(ReadingWindowTest, GridShowsThePoemInBothLayouts) {
    TPoemGrid* grid = window_->PoemGrid();
    ASSERT_FALSE(grid->Horizontal());
    const GridLayout& v = grid->Layout();
    EXPECT_EQ(v.UsedLines, 4);
    // The first line is the rightmost column and starts at the top.
    EXPECT_EQ(RefLine(v.At(v.Columns - 1, 0)), 0);
    EXPECT_EQ(RefKind(v.At(v.Columns - 1, 0)), kRowText);
    Trigger("AC_TOGGLE_HORIZONTAL");
    ASSERT_TRUE(grid->Horizontal());
    const GridLayout& h = grid->Layout();
    EXPECT_EQ(RefLine(h.At(0, 0)), 0);
    EXPECT_EQ(RefLine(h.At(0, 3)), 3);
    EXPECT_EQ(grid->Poem().lines[0].cells[0].ch, Utf8ToBig5("床"));
    Save("reading_grid_horizontal_window.png", window_->grab().toImage());
}

TEST_F(ReadingWindowTest, MemoKindsAndClicks) {
    auto* memo = static_cast<QTextEdit*>(window_->Control("ME_MEMO"));
    ASSERT_NE(memo, nullptr);
    // The first article has no comment nor translation: the biography shows.
    EXPECT_EQ(window_->MemoKind(), mkAuthorInfo);
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("詩人小傳"));
    EXPECT_FALSE(Enabled("AC_SHOW_TRANSLATION"));
    window_->GoTo(0, 0, 1);
    ASSERT_TRUE(Enabled("AC_SHOW_TRANSLATION"));
    Trigger("AC_SHOW_TRANSLATION");
    EXPECT_EQ(window_->MemoKind(), mkTranslation);
    // The translation kind stays for the next article, which has none.
    window_->GoTo(0, 1, 0);
    EXPECT_EQ(memo->toPlainText(), QString());
    // A click on a character of the second line shows that line's translation.
    window_->GoTo(0, 0, 1);
    emit window_->PoemGrid()->cellClicked(1, 0, false);
    EXPECT_EQ(window_->MemoKind(), mkCharInfo);
    EXPECT_TRUE(memo->toPlainText().contains(QString::fromUtf8("好像霜")));
    // A click on the author label brings the biography back.
    QWidget* author = window_->Control("LB_AUTHOR");
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->toolTip(), QString::fromUtf8("點擊查看作者簡介"));
    QTest::mouseClick(author, Qt::LeftButton, {}, author->rect().center());
    EXPECT_EQ(window_->MemoKind(), mkAuthorInfo);
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("詩人小傳"));
    // The caption names the program and the book.
    EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("韻筆 : 試讀"));
}

TEST_F(ReadingWindowTest, ContentsWindowFollowsLevelsAndModes) {
    Trigger("AC_TABLE_OF_CONTENTS");
    windows::TTocForm* toc = window_->Contents();
    ASSERT_TRUE(toc->isVisible());
    // Only the table shown when reading is offered.
    EXPECT_EQ(toc->TocList()->count(), 1);
    windows::TocTreeModel* model = toc->Model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(),
              QString::fromUtf8("五言絕句"));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2);
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 1);
    // The current article is selected.
    EXPECT_EQ(model->EntryOf(toc->Tree()->currentIndex()), 1);
    // The caption search finds the next caption holding the text, wrapping.
    toc->SearchBox()->setText(QString::fromUtf8("五言"));
    ASSERT_TRUE(toc->FindNext());
    EXPECT_EQ(model->EntryOf(toc->Tree()->currentIndex()), 0);
    ASSERT_TRUE(toc->FindNext());
    EXPECT_EQ(model->EntryOf(toc->Tree()->currentIndex()), 3);
    ASSERT_TRUE(toc->FindNext());
    EXPECT_EQ(model->EntryOf(toc->Tree()->currentIndex()), 0);
    // Choosing an article goes to it.
    emit toc->Tree()->clicked(model->index(0, 0, model->index(1, 0)));
    EXPECT_EQ(window_->Position(), (BookPos{1, 0, 0}));
    toc->Tree()->expandAll();
    Save("reading_contents.png", toc->grab().toImage());
    // The score-choosing mode offers only the other table.
    toc->SetTocSource(1, &window_->Book(), true, -1);
    EXPECT_EQ(toc->TocList()->count(), 1);
    EXPECT_EQ(toc->CurrentToc(), 1);
    // Enter on a heading only expands it in mode 1; it does not close the window.
    EXPECT_FALSE(windows::EnterClosesWithOk(1, -1));
    EXPECT_TRUE(windows::EnterClosesWithOk(1, 0));
    EXPECT_FALSE(windows::EnterClosesWithOk(0, 0));
}

TEST_F(ReadingWindowTest, SearchWindowListsHitsAndOpensThem) {
    Trigger("AC_SEARCH");
    windows::TSearchForm* search = window_->SearchWindow();
    ASSERT_TRUE(search->isVisible());
    search->SetQuery(QString::fromUtf8("明月 李白"));
    search->RunSearch();
    EXPECT_EQ(search->Results().Hits.size(), 5u);
    EXPECT_EQ(search->MessageLine()->text(), QString::fromUtf8("共找到 5 篇符合的作品。"));
    QAbstractItemModel* model = search->Grid()->model();
    EXPECT_EQ(model->data(model->index(0, windows::scAuthor)).toString(),
              QString::fromUtf8("李白"));
    EXPECT_EQ(model->data(model->index(0, windows::scTitle)).toString(),
              QString::fromUtf8("靜夜思"));
    EXPECT_TRUE(model->data(model->index(0, windows::scExcerpt))
                    .toString()
                    .contains(QString::fromUtf8("明月")));
    Save("reading_search.png", search->grab().toImage());
    // F3 walks the hits.
    Trigger("AC_SEARCH_NEXT");
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 0}));
    Trigger("AC_SEARCH_NEXT");
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 1}));
    // A word found nowhere gives no hit and says so.
    search->SetQuery(QString::fromUtf8("明月 杜甫"));
    search->RunSearch();
    EXPECT_TRUE(search->Results().Hits.empty());
    EXPECT_EQ(search->MessageLine()->text(), QString::fromUtf8("對不起，沒有找到符合的作品。"));
}

TEST_F(ReadingWindowTest, SearchAfterOpeningAnotherBookLooksInTheNewOne) {
    const std::string ts300 = std::string(YUNBI_APP_DIR) + "/TS300.PBZ";
    if (!QFile::exists(QString::fromStdString(ts300))) GTEST_SKIP() << "TS300.PBZ not built";
    Trigger("AC_SEARCH");
    windows::TSearchForm* search = window_->SearchWindow();
    search->SetQuery(QString::fromUtf8("明月"));
    search->RunSearch();
    const std::size_t inFirstBook = search->Results().Hits.size();
    QString error;
    ASSERT_TRUE(window_->OpenBookFile(ts300, &error)) << error.toStdString();
    EXPECT_TRUE(search->Results().Hits.empty());  // no hits of the book that was left
    search->SetQuery(QString::fromUtf8("明月"));
    search->RunSearch();
    const std::size_t expected =
        SearchBook(window_->Book(), search->Fields(), Utf8ToBig5("明月")).Hits.size();
    EXPECT_EQ(search->Results().Hits.size(), expected);
    EXPECT_NE(expected, inFirstBook);
}

TEST_F(ReadingWindowTest, DroppingTwoFilesOnlyWarns) {
    EXPECT_FALSE(window_->OpenDroppedFiles({"/a.pbz", "/b.pbz"}));
    EXPECT_EQ(messages_.value(0), QString::fromUtf8("每次只能拖放一個檔案。"));
    EXPECT_EQ(window_->Book().Title, Utf8ToBig5("試讀"));
}

TEST_F(ReadingWindowTest, BundledBookInBothLayoutsWithContentsAndSearch) {
    const std::string ts300 = std::string(YUNBI_APP_DIR) + "/TS300.PBZ";
    if (!QFile::exists(QString::fromStdString(ts300))) GTEST_SKIP() << "TS300.PBZ not built";
    QString error;
    ASSERT_TRUE(window_->OpenBookFile(ts300, &error)) << error.toStdString();
    windows::TSearchForm* search = window_->SearchWindow();
    search->ShowForBook(&window_->Book());
    search->SetQuery(QString::fromUtf8("靜夜思"));
    search->RunSearch();
    ASSERT_FALSE(search->Results().Hits.empty());
    const tPoemSearchRecord& hit = search->Results().Hits.front();
    window_->GoTo(hit.Part, hit.Chapter, hit.Article);
    EXPECT_EQ(window_->PoemGrid()->Poem().lines.at(0).cells.at(0).ch, Utf8ToBig5("床"));
    // The hint of 床 names it and its readings from the character database.
    const std::string hint = PoemHintText(&window_->Book(), window_->PoemGrid()->Poem(), 0, 0,
                                          false, false, true, false, HintSwitches{});
    EXPECT_EQ(hint.rfind(Utf8ToBig5("床"), 0), 0u) << hint;
    EXPECT_GT(hint.size(), 6u);
    Save("reading_window_vertical.png", window_->grab().toImage());
    Trigger("AC_TOGGLE_HORIZONTAL");
    Save("reading_window_horizontal.png", window_->grab().toImage());
    Trigger("AC_TOGGLE_HORIZONTAL");
    search->SetQuery(QString::fromUtf8("明月"));
    search->RunSearch();
    EXPECT_GT(search->Results().Hits.size(), 5u);
    search->resize(760, 480);
    Save("reading_search_ts300.png", search->grab().toImage());
    Trigger("AC_TABLE_OF_CONTENTS");
    window_->Contents()->resize(360, 600);
    Save("reading_contents_ts300.png", window_->Contents()->grab().toImage());
}

// Writes a second book for the tests that switch books; `tables` keeps that
// many of the stub book's tables of contents.
std::string WriteOtherBook(const QTemporaryDir& dir, const char* name, size_t tables) {
    fbook other = StubBook();
    other.Title = Utf8ToBig5("另一本");
    other.Tocs.resize(tables);
    for (auto& part : other.Parts)
        for (auto& chapter : part.Chapters)
            for (auto& article : chapter.Articles) article.Title = Utf8ToBig5("無題");
    const std::string path = dir.path().toStdString() + "/" + name;
    std::string error;
    EXPECT_TRUE(WritePackedBook(other, path, error)) << error;
    return path;
}

// Regression: the contents window kept the old book's table index and nodes
// and read past the new book's tables.
TEST_F(ReadingWindowTest, ContentsWindowForgetsTheBookThatWasClosed) {
    Trigger("AC_TABLE_OF_CONTENTS");
    windows::TTocForm* toc = window_->Contents();
    ASSERT_EQ(toc->CurrentToc(), 0);
    QString error;
    ASSERT_TRUE(window_->OpenBookFile(WriteOtherBook(dir_, "bare.pbz", 0), &error));
    EXPECT_EQ(toc->CurrentToc(), -1);
    EXPECT_EQ(toc->Model()->rowCount(), 0);
    EXPECT_EQ(toc->TocList()->count(), 0);
    Trigger("AC_ALT_NEXT");  // the window follows the position without a table
    EXPECT_EQ(window_->ArticleIndex(), 1);
    ASSERT_TRUE(window_->OpenBookFile(book_, &error));
    EXPECT_EQ(toc->CurrentToc(), 0);
    EXPECT_EQ(toc->Model()->rowCount(), 2);
}

// Enter in the filter and OK go to the node found, as a double click does.
TEST_F(ReadingWindowTest, ContentsFilterEnterAndOkGoToTheArticle) {
    Trigger("AC_TABLE_OF_CONTENTS");
    windows::TTocForm* toc = window_->Contents();
    auto type = [toc](const char* utf8) {  // as an input method commits the text
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(toc->SearchBox(), &commit);
    };
    type("相思");
    QTest::keyClick(toc->SearchBox(), Qt::Key_Return);
    EXPECT_EQ(window_->Position(), (BookPos{1, 0, 0}));
    toc->SearchBox()->clear();
    type("月下");
    QPushButton* ok = nullptr;
    for (QPushButton* b : toc->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8("確定")) ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 1}));
    EXPECT_FALSE(toc->isVisible());
}

// Regression: the search window compared the book by address, so after another
// book opened it kept the old query and F3 jumped to unrelated articles.
TEST_F(ReadingWindowTest, SearchWindowStartsAfreshWithAnotherBook) {
    Trigger("AC_SEARCH");
    windows::TSearchForm* search = window_->SearchWindow();
    search->SetQuery(QString::fromUtf8("明月"));
    search->RunSearch();
    ASSERT_EQ(search->Results().Hits.size(), 5u);
    QString error;
    ASSERT_TRUE(window_->OpenBookFile(WriteOtherBook(dir_, "other.pbz", 1), &error));
    EXPECT_TRUE(search->Results().Hits.empty());
    EXPECT_EQ(search->QueryBox()->text(), QString());
    window_->ShowArticle(2);
    Trigger("AC_SEARCH_NEXT");  // no hits in this book: the window opens instead
    EXPECT_EQ(window_->ArticleIndex(), 2);
    EXPECT_TRUE(search->isVisible());
}

// Regression: with "resume last position" off, bookmarks were neither loaded
// nor saved, and stale entries showed as blank menu items.
TEST_F(ReadingWindowTest, BookmarksAreKeptWithoutResumingThePosition) {
    SetBookmarkFile(dir_.path().toStdString() + "/Bookmark.dat");
    ASSERT_FALSE(settings_.Options.SaveBookPosiotion);
    window_->ShowArticle(3);
    Trigger("AC_ADD_BOOKMARK");
    window_->ShowArticle(1);
    Trigger("AC_ADD_BOOKMARK");
    QString error;
    ASSERT_TRUE(window_->OpenBookFile(WriteOtherBook(dir_, "other.pbz", 1), &error));
    ASSERT_TRUE(window_->OpenBookFile(book_, &error));
    EXPECT_EQ(window_->ArticleIndex(), 0);  // the position is not resumed
    const std::vector<BookmarkItem> items = BookmarkItems(window_->Book());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Serial, 1);
    EXPECT_EQ(items[1].Serial, 3);
    QMenu menu;
    window_->FillBookmarkMenu(menu);
    QStringList captions;
    for (QAction* a : menu.actions()) captions << a->text();
    ASSERT_EQ(captions.size(), 4) << captions.join('|').toStdString();  // two, delete, add
    EXPECT_TRUE(captions[0].startsWith("(&1) ")) << captions[0].toStdString();
    EXPECT_TRUE(captions[0].contains(QString::fromUtf8("月下獨酌"))) << captions[0].toStdString();
    EXPECT_TRUE(captions[1].contains(QString::fromUtf8("登鸛雀樓"))) << captions[1].toStdString();
    SetBookmarkFile({});
}

// Settings that were saved but never used: the search goes to its first hit,
// the contents tree opens fully, and it follows the poem only when asked to.
TEST_F(ReadingWindowTest, SearchAndContentsFollowTheirSettings) {
    settings_.Options.SearchAutoGoto = true;
    window_->ShowArticle(3);
    Trigger("AC_SEARCH");
    windows::TSearchForm* search = window_->SearchWindow();
    search->SetQuery(QString::fromUtf8("明月"));
    search->RunSearch();
    EXPECT_EQ(window_->Position(), (BookPos{0, 0, 0}));
    window_->ShowArticle(0);
    settings_.Options.TreeviewAutoExpand = true;
    settings_.Options.SynchronizeTOC = false;
    Trigger("AC_TABLE_OF_CONTENTS");
    windows::TTocForm* toc = window_->Contents();
    windows::TocTreeModel* model = toc->Model();
    EXPECT_TRUE(toc->Tree()->isExpanded(model->index(0, 0)));
    EXPECT_TRUE(toc->Tree()->isExpanded(model->index(1, 0)));
    EXPECT_EQ(model->EntryOf(toc->Tree()->currentIndex()), 1);
    Trigger("AC_ALT_NEXT");
    EXPECT_EQ(model->EntryOf(toc->Tree()->currentIndex()), 1);  // left where it was
    settings_.Options.SynchronizeTOC = true;
    Trigger("AC_ALT_PART_NEXT");
    EXPECT_EQ(model->EntryOf(toc->Tree()->currentIndex()), 4);
}

// Regression: a failed book named no file; the message now says which and why.
TEST_F(ReadingWindowTest, BookErrorsNameTheFile) {
    const std::string missing = dir_.path().toStdString() + "/missing.pbz";
    QString error;
    EXPECT_FALSE(window_->OpenBookFile(missing, &error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("無法讀取文件或文件格式有誤。")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromStdString(missing))) << error.toStdString();
}

// The user's own background colour replaces the theme's.
TEST_F(ReadingWindowTest, OwnBackgroundColourReplacesTheThemes) {
    settings_.Options.BackgroundType = 2;
    settings_.Options.Backgroundcolor = 0x00336699;  // blue 33, green 66, red 99
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("DEFAULTTHEME", &error));
    const QImage shot = window_->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, shot.height() - 3).name(), QString("#996633"));
}

// The side windows wear the theme: the night theme's contents and search
// windows are dark, not the paper of the built-in look.
TEST_F(ReadingWindowTest, SideWindowsFollowTheTheme) {
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("night.ptx", &error)) << error.toStdString();
    Trigger("AC_TABLE_OF_CONTENTS");
    EXPECT_TRUE(window_->Contents()->styleSheet().contains("#1f1c1a"));
    window_->Contents()->Tree()->expandAll();
    Save("reading_contents_night.png", window_->Contents()->grab().toImage());
    Trigger("AC_SEARCH");
    EXPECT_TRUE(window_->SearchWindow()->styleSheet().contains("#1f1c1a"));
}

// Regression: every start after the first failed to open the book. The first
// start found the book beside the program (no "Books" folder) and saved
// "BookCase=" and "RecentBook1=TS300.PBZ"; the next start looked for it in
// "Books". Ten starts, each with a normal exit, land on the poem left.
TEST(Restart, EveryStartLandsOnThePoemLeft) {
    InitResources();
    QTemporaryDir app;
    const std::string folder = app.path().toStdString() + "/";
    std::string writeError;
    ASSERT_TRUE(WritePackedBook(StubBook(), folder + "TS300.PBZ", writeError)) << writeError;
    // The character data beside the program, as in an installed copy.
    QFile::link(QString(YUNBI_APP_DIR) + "/YBCHAR.DAT",
                QString::fromStdString(folder) + "YBCHAR.DAT");
    const std::string iniPath = folder + "yunbi.ini";
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE(start);
        Settings settings;
        IniFile ini;
        LoadStartSettings(folder, folder, iniPath, ini, settings);
        settings.Dirs.Themes = std::string(YUNBI_SOURCE_DIR) + "/Themes/";
        settings.Options.HintMsgFirst = false;
        QStringList messages;
        {
            TPoemForm window(settings, CommandLine{});
            window.SetMessageSink([&messages](const QString& text) { messages << text; });
            window.ApplyThemeFromSettings(&ini);
            window.show();
            window.FirstActivation();
            // Nothing to say about the book (the hints' data may be missing in a bare build).
            EXPECT_EQ(messages.filter("TS300"), QStringList());
            EXPECT_EQ(messages.filter(QString::fromUtf8("無法讀取文件")), QStringList());
            EXPECT_EQ(window.Book().Title, Utf8ToBig5("試讀"));
            EXPECT_EQ(window.ArticleIndex(), start == 1 ? 0 : 3);
            window.ShowArticle(3);
            window.close();
        }
        ASSERT_TRUE(SaveExitSettings(iniPath, settings));
    }
    SetBookmarkFile({});
}

// An installed copy: the bundled book lies in the read-only data folder, the
// user's own in the XDG data folder's "Books". Both are listed, the book
// dialogs start with the user's, the bookmarks go to the user's folder, and
// the bundled book is kept relative to the data folder.
TEST(Restart, UserBooksBesideTheBundledOnes) {
    InitResources();
    QTemporaryDir data, user;
    const std::string dataFolder = data.path().toStdString() + "/";
    const std::string userFolder = user.path().toStdString() + "/";
    std::string writeError;
    ASSERT_TRUE(WritePackedBook(StubBook(), dataFolder + "TS300.PBZ", writeError)) << writeError;
    QFile::link(QString(YUNBI_APP_DIR) + "/YBCHAR.DAT",
                QString::fromStdString(dataFolder) + "YBCHAR.DAT");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(userFolder + "Books")));
    ASSERT_TRUE(WritePackedBook(StubBook(), userFolder + "Books/mine.pbz", writeError));
    const std::string iniPath = userFolder + "yunbi.ini";
    Settings settings;
    IniFile ini;
    LoadStartSettings(dataFolder, userFolder, iniPath, ini, settings, {}, userFolder);
    settings.Dirs.Themes = std::string(YUNBI_SOURCE_DIR) + "/Themes/";
    settings.Options.HintMsgFirst = false;
    EXPECT_EQ(settings.Dirs.Books, dataFolder);
    EXPECT_EQ(settings.Dirs.UserBooks, userFolder + "Books/");
    EXPECT_EQ(settings.Dirs.Poems, userFolder + "Poems/");
    EXPECT_EQ(BookDialogFolders(settings.Dirs),
              (QStringList{QString::fromStdString(userFolder + "Books"),
                           QString::fromStdString(dataFolder).chopped(1)}));
    {
        TPoemForm window(settings, CommandLine{});
        window.SetMessageSink([](const QString&) {});
        window.ApplyThemeFromSettings(&ini);
        window.show();
        window.FirstActivation();
        std::vector<std::string> listed;
        for (const tBookInfo& book : settings.RecentBooks) listed.push_back(book.FileName);
        EXPECT_EQ(listed, (std::vector<std::string>{dataFolder + "TS300.PBZ",
                                                    userFolder + "Books/mine.pbz"}));
        window.ShowArticle(2);
        window.close();
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(userFolder + "Bookmark.dat")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dataFolder + "Bookmark.dat")));
    ASSERT_TRUE(SaveExitSettings(iniPath, settings));
    IniFile saved;
    LoadIniFile(iniPath, saved);
    EXPECT_EQ(saved.ReadString("RecentBook", "RecentBook1", ""), "TS300.PBZ");
    EXPECT_FALSE(saved.HasKey("Main", "PoemBase"));
    SetBookmarkFile({});
}

// Without any book the message names the file looked for, and there is
// nothing to move through.
TEST(Restart, NoBookNamesTheFileAndDisablesTheMoves) {
    QTemporaryDir scratch;
    Settings settings = TestSettings(scratch);
    settings.Dirs.Books = scratch.path().toStdString() + "/";
    TPoemForm window(settings, CommandLine{});
    QStringList messages;
    window.SetMessageSink([&messages](const QString& text) { messages << text; });
    QString error;
    ASSERT_TRUE(window.ApplyTheme("DEFAULTTHEME", &error));
    window.show();
    window.FirstActivation();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(settings.Dirs.Books + "TS300.PBZ")))
        << messages[0].toStdString();
    for (const char* name : {"AC_FIRST_POEM", "AC_PREVIOUS_POEM", "AC_NEXT_POEM", "AC_LAST_POEM",
                             "AC_TABLE_OF_CONTENTS", "AC_ALT_NEXT"}) {
        QAction* action = window.FindAction(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
}

}  // namespace
}  // namespace yb::app
