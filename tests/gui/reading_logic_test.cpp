// The reading side's decisions: navigation targets and states, the memo, the
// character hint, book statistics and the screen modes a theme allows.
#include <gtest/gtest.h>

#include "app/grid_hint.h"
#include "app/reader_logic.h"
#include "scores/poem.h"
#include "text/codepage.h"

namespace yb::app {
namespace {

// Two parts: part 0 with chapters of 2 and 1 articles, part 1 with one chapter of 3.
fbook StubBook() {
    // ResetBook first gives a book in its empty state; the parts and chapters are then set by
    // hand.
    fbook b;
    ResetBook(b, false);
    auto chapter = [](int n) {
        fchapter c;
        c.Articles.resize(static_cast<size_t>(n));
        return c;
    };
    b.Parts.resize(2);
    b.Parts[0].Chapters = {chapter(2), chapter(1)};
    b.Parts[1].Chapters = {chapter(3)};
    return b;
}

TEST(ReaderNavigation, AltKeysMoveByPartAndChapter) {
    const fbook b = StubBook();
    struct Case {
        BookPos from;
        AltMove move;
        bool ok;
        BookPos to;
    } cases[] = {
        {{1, 0, 2}, AltMove::PartStartOrPrevious, true, {1, 0, 0}},
        {{1, 0, 0}, AltMove::PartStartOrPrevious, true, {0, 0, 0}},
        {{0, 0, 0}, AltMove::PartStartOrPrevious, false, {}},
        {{0, 1, 0}, AltMove::NextPart, true, {1, 0, 0}},
        {{1, 0, 1}, AltMove::NextPart, false, {}},
        {{0, 0, 1}, AltMove::ChapterStartOrPrevious, true, {0, 0, 0}},
        {{0, 1, 0}, AltMove::ChapterStartOrPrevious, true, {0, 0, 0}},
        {{1, 0, 0}, AltMove::ChapterStartOrPrevious, true, {0, 1, 0}},
        {{0, 0, 1}, AltMove::NextChapter, true, {0, 1, 0}},
        {{0, 1, 0}, AltMove::NextChapter, true, {1, 0, 0}},
        {{1, 0, 0}, AltMove::NextChapter, false, {}},
        {{5, 0, 0}, AltMove::NextChapter, false, {}},
    };
    // The backward moves go to the start of the current part or chapter, or to the start of the
    // previous one when already there; chapter moves cross part borders, so {1,0,0} steps back to
    // {0,1,0}, and a part outside the book, as in {5,0,0}, has no target.
    for (const Case& c : cases) {
        BookPos to;
        EXPECT_EQ(AltTarget(b, c.from, c.move, to), c.ok)
            << c.from.Part << "/" << c.from.Chapter << "/" << c.from.Article;
        // to is compared only when a target exists.
        if (c.ok) EXPECT_EQ(to, c.to);
    }
}

TEST(ReaderNavigation, EndsOfTheBookDisableTheirActions) {
    // NavigationFor takes the current index and the count: index 0 of 6 turns off First and
    // Previous, index 5 turns off Next and Last, and a count of 0 turns off both directions.
    NavigationState first = NavigationFor(0, 6);
    EXPECT_FALSE(first.First);
    EXPECT_FALSE(first.Previous);
    EXPECT_TRUE(first.Next);
    NavigationState last = NavigationFor(5, 6);
    EXPECT_TRUE(last.Previous);
    EXPECT_FALSE(last.Next);
    EXPECT_FALSE(last.Last);
    NavigationState empty = NavigationFor(0, 0);
    EXPECT_FALSE(empty.Next);
    EXPECT_FALSE(empty.Previous);
}

TEST(ReaderMemo, ControlBytesOfNotes) {
    // In note text byte 7 becomes CR LF, and byte 8 is dropped together with a CR LF or LF that
    // follows it.
    EXPECT_EQ(MemoText("a\x07"
                       "b"),
              "a\r\nb");
    EXPECT_EQ(MemoText("a\x08\r\nb"), "ab");
    EXPECT_EQ(MemoText("a\x08\nb"), "ab");
    EXPECT_EQ(MemoText("a\x08"
                       "b"),
              "ab");
    // A trail byte equal to 7 or 8 cannot occur in Big5, but a 0x5C one must survive.
    EXPECT_EQ(MemoText("\xA5\x5C"), "\xA5\x5C");
}

TEST(ReaderMemo, KindKeptBetweenArticles) {
    ArticleNotes none;
    ArticleNotes withComment;
    withComment.Comment = 3;
    ArticleNotes withTranslation;
    withTranslation.Translation = 4;
    ArticleNotes authorOnly;
    authorOnly.AuthorInfo = 5;
    EXPECT_EQ(MemoKindForArticle(mkTranslation, none), mkTranslation);  // stays, shown empty
    // When the kept kind has nothing to show, the kind the article does have is chosen: comment,
    // translation or author information; with no notes at all mkNone stays.
    EXPECT_EQ(MemoKindForArticle(mkNone, withComment), mkPoemComment);
    EXPECT_EQ(MemoKindForArticle(mkCharInfo, withTranslation), mkTranslation);
    EXPECT_EQ(MemoKindForArticle(mkBookComment, authorOnly), mkAuthorInfo);
    EXPECT_EQ(MemoKindForArticle(mkNone, none), mkNone);
}

TEST(ReaderScreenMode, ThemeLimitsTheRequestedMode) {
    // requested mode by row; columns: (transparency, full screen).
    struct Case {
        int transparency, full;
        int expected[4];
    } cases[] = {
        {1, 1, {0, 1, 2, 3}}, {0, 1, {0, 1, 0, 1}}, {2, 1, {2, 3, 2, 3}}, {1, 0, {0, 0, 2, 2}},
        {1, 2, {1, 1, 3, 3}}, {0, 0, {0, 0, 0, 0}}, {2, 2, {3, 3, 3, 3}},
    };
    // The table shows the requested mode as two bits, full screen in bit 0 and transparency in bit
    // 1, and each theme value as 0 clearing its bit, 1 keeping the request and 2 setting the bit:
    // mode 2 with transparency 0 becomes 0, mode 0 with full 2 becomes 1.
    for (const Case& c : cases)
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(LimitScreenMode(mode, c.transparency, c.full), c.expected[mode])
                << "mode " << mode << " transparency " << c.transparency << " full " << c.full;
}

TEST(ReaderScreenMode, ForcedTransparencyNeverOffersTheNormalWindow) {
    // With transparency forced only transparent modes are offered, and with full screen forced the
    // normal window is not.
    EXPECT_FALSE(ScreenActionsFor(2, 1).Normal);
    EXPECT_FALSE(ScreenActionsFor(2, 1).Full);
    EXPECT_TRUE(ScreenActionsFor(2, 1).TransparentFull);
    EXPECT_FALSE(ScreenActionsFor(1, 2).Normal);
    EXPECT_FALSE(ScreenActionsFor(0, 1).Transparent);
    EXPECT_TRUE(ScreenActionsFor(1, 1).Normal);
}

TEST(ReaderScreenMode, WindowForEachMode) {
    const ScreenRect monitor{0, 0, 1920, 1080}, work{0, 0, 1920, 1040};
    // At 100 % the normal window is maximised and the transparent one takes the work area.
    WindowPlan p = PlanWindow(0, 100, monitor, work, 1024, 768, 1024, 768, true);
    EXPECT_TRUE(p.Maximized);
    EXPECT_FALSE(p.Frameless || p.Transparent || p.OnTopAllowed);
    p = PlanWindow(2, 100, monitor, work, 1024, 768, 1024, 768, true);
    EXPECT_TRUE(p.Frameless && p.Transparent && p.UseArea && p.OnTopAllowed);
    // The transparent window takes the work area height, 1040, not the monitor's 1080.
    EXPECT_EQ(p.Area.Height, 1040);
    // Full screen covers the monitor, with or without transparency.
    for (int mode : {1, 3}) {
        p = PlanWindow(mode, 50, monitor, work, 1024, 768, 1024, 768, true);
        EXPECT_TRUE(p.FullScreen && p.Frameless && p.UseArea) << mode;
        EXPECT_EQ(p.Area.Width, 1920) << mode;
        EXPECT_EQ(p.Transparent, mode == 3);
    }
    // Other scales size a restored window: 1024 × ((1920 ÷ 1024 − 1) × 0.5 + 1) = 1472.
    p = PlanWindow(0, 50, monitor, work, 1024, 768, 1024, 768, true);
    EXPECT_FALSE(p.Maximized || p.Frameless);
    // 1920 ÷ 1024 = 1.875; less 1 is 0.875, halved is 0.4375, plus 1 is 1.4375, and 1024 × 1.4375
    // = 1472.
    EXPECT_EQ(p.Width, 1472);
    // 1080 ÷ 768 = 1.40625; less 1, halved and plus 1 gives 1.203125, and 768 × 1.203125 = 924.
    EXPECT_EQ(p.Height, 924);  // 768 × ((1080 ÷ 768 − 1) × 0.5 + 1)
    p = PlanWindow(2, 0, monitor, work, 800, 600, 1024, 768, false);
    EXPECT_TRUE(p.Frameless && p.Transparent);
    EXPECT_FALSE(p.OnTopAllowed);  // the theme does not allow it
    EXPECT_EQ(p.Width, 800);       // scale 0 keeps the design size
}

TEST(ReaderScreenMode, WindowFollowsADragOnlyPastFourPixels) {
    WindowDrag drag;
    int left = 0, top = 0;
    EXPECT_FALSE(drag.Move(50, 50, left, top));  // no press, no drag
    // A press at 100,100 with the window at 10,20; a move of 2,2 is still a click, 3,2 starts the
    // drag, and the window then follows the offset: 10 + 3 = 13, 20 + 2 = 22.
    drag.Press(100, 100, 10, 20);
    EXPECT_FALSE(drag.Move(102, 102, left, top));  // 4 pixels: still a click
    EXPECT_TRUE(drag.Move(103, 102, left, top));
    EXPECT_EQ(left, 13);
    EXPECT_EQ(top, 22);
    EXPECT_TRUE(drag.Move(101, 101, left, top));  // once following, every move counts
    EXPECT_EQ(left, 11);
    EXPECT_TRUE(drag.Release());
    EXPECT_FALSE(drag.Tracking());
    drag.Press(0, 0, 0, 0);
    // Release reports whether a drag took place.
    EXPECT_FALSE(drag.Release());  // a click moves nothing
}

TEST(ReaderContextMenu, PartsDependOnTheControlUnderTheMouse) {
    struct Case {
        MenuPlace place;
        bool screen, files, aboutExit, copy;
    } cases[] = {
        {MenuPlace::Window, true, true, true, false},
        {MenuPlace::Label, false, false, false, true},
        {MenuPlace::Edit, false, false, false, true},
        {MenuPlace::Grid, false, true, false, true},
    };
    for (const Case& c : cases) {
        // The window gets screen, file and about/exit parts without copy; labels and edits get
        // copy only; the grid adds file parts to copy.
        const ContextMenuParts p = ContextMenuPartsFor(c.place);
        SCOPED_TRACE(static_cast<int>(c.place));
        EXPECT_EQ(p.Screen, c.screen);
        EXPECT_EQ(p.Files, c.files);
        EXPECT_EQ(p.AboutExit, c.aboutExit);
        EXPECT_EQ(p.Copy, c.copy);
    }
}

TEST(ReaderFacts, CountsArticlesByKind) {
    fbook b = StubBook();
    b.Title = "T";
    b.Parts[1].Chapters[0].Articles[0].TextType = ttScore;
    b.Parts[1].Chapters[0].Articles[1].TextType = ttText;
    b.Parts[1].Chapters[0].Articles[2].TextType = ttTextPoem;
    // Of the six articles one is a score and one plain text; the three untouched ones and the
    // ttTextPoem article make the 4 poems.
    const std::string text = BookFactsText(b, "Books/t.pbz");
    EXPECT_NE(text.find(Utf8ToBig5("《T》 (Books/t.pbz)")), std::string::npos);
    EXPECT_NE(text.find(Utf8ToBig5("　　詩 4 首")), std::string::npos);
    EXPECT_NE(text.find(Utf8ToBig5("　　譜 1 種")), std::string::npos);
    EXPECT_NE(text.find(Utf8ToBig5("　　文 1 篇")), std::string::npos);
    // Sections with nothing to count are left out of the text.
    EXPECT_EQ(text.find(Utf8ToBig5("其他資料")), std::string::npos);
    EXPECT_EQ(text.find(Utf8ToBig5("可作譜書寫作")), std::string::npos);
}

TEST(GridHint, TranslationLineByParagraph) {
    // Paragraphs split at CR LF or a lone CR; inside one, byte 7 becomes CR LF and byte 8 is
    // dropped, and an index past the last paragraph gives empty text.
    const std::string t = "one\r\ntwo\rthree\x07more\x08";
    EXPECT_EQ(TranslationLine(t, 0), "one");
    EXPECT_EQ(TranslationLine(t, 1), "two");
    EXPECT_EQ(TranslationLine(t, 2), "three\r\nmore");
    EXPECT_EQ(TranslationLine(t, 3), "");
}

TEST(GridHint, NoteAndTranslationFollowTheReadings) {
    fbook b;
    ResetBook(b, false);
    // note 1 and translation 2 pick the first and second entries of Notes, and paragraph 1 picks
    // the line "second" of that translation.
    b.Notes.push_back({0, "NOTE"});
    b.Notes.push_back({0, "first\r\nsecond"});
    tpoem p;
    p.translation = 2;
    tLine line;
    line.paragraph = 1;
    tPoemChar c;
    c.ch = "\xA4\xEB";
    c.status = TCellStatus::csCorrect;
    c.text_type = 1;  // plain text: no readings
    c.note = 1;
    line.cells = {c, tPoemChar()};
    p.lines = {line};
    HintSwitches s;
    // The first flag adds the translation line and the next two the note; when both show, a blank
    // line separates them.
    EXPECT_EQ(PoemHintText(&b, p, 0, 0, true, true, true, false, s), "NOTE\r\n\r\nsecond");
    EXPECT_EQ(PoemHintText(&b, p, 0, 0, false, true, true, false, s), "NOTE");
    EXPECT_EQ(PoemHintText(&b, p, 0, 0, true, false, false, false, s), "second");
    // Fillers and positions outside the poem have no hint.
    EXPECT_EQ(PoemHintText(&b, p, 0, 1, true, true, true, false, s), "");
    EXPECT_EQ(PoemHintText(&b, p, 3, 0, true, true, true, false, s), "");
    // A note index outside the book is ignored.
    p.lines[0].cells[0].note = 99;
    EXPECT_EQ(PoemHintText(&b, p, 0, 0, false, true, true, false, s), "");
}

TEST(GridHint, WindowWidthGrowsWithTheText) {
    // No text width gives 300; the width grows with the text but never passes the 1000 given.
    EXPECT_EQ(HintWindowWidth(1000, 0), 300);
    EXPECT_GT(HintWindowWidth(1000, 400), HintWindowWidth(1000, 40));
    EXPECT_LE(HintWindowWidth(1000, 1000000), 1000);
}

// Regression: the bookmark menus showed 24 of 63 entries, and entries that
// lead to no article as blank items.
TEST(ReaderBookmarks, EveryEntryThatLeadsToAnArticle) {
    fbook b;
    ResetBook(b, false);
    b.Parts.resize(1);
    b.Parts[0].Chapters.resize(1);
    auto& articles = b.Parts[0].Chapters[0].Articles;
    articles.resize(80);
    for (int i = 0; i < 80; ++i) articles[static_cast<size_t>(i)].Serial = i;
    // Totals must be computed before BookmarkItems, which drops entries pointing past the book's
    // articles.
    ComputeArticleTotals(b);
    // Entry i points at article i + 10, so entry 1 gives serial 11 and entry 63 gives 73; entry 0
    // stays unset, and dropping entries 5 and 6 leaves 61 items, so items[4] is entry 7.
    for (int i = 1; i < TBookmarkBlock::kEntries; ++i)
        b.Bookmarks.Entries[static_cast<size_t>(i)].Article = i + 10;
    b.Bookmarks.Entries[5].Article = 500;  // stale: the book has fewer articles now
    b.Bookmarks.Entries[6].Article = -1;   // unused
    const std::vector<BookmarkItem> items = BookmarkItems(b);
    ASSERT_EQ(items.size(), 61u);
    EXPECT_EQ(items.front().Entry, 1);
    EXPECT_EQ(items.front().Serial, 11);
    EXPECT_EQ(items[4].Entry, 7);
    EXPECT_EQ(items.back().Entry, 63);
    EXPECT_EQ(items.back().Serial, 73);
    // Accelerators run '1' to '9', then '0', then letters up to 'Z' at index 35; index 36 and
    // beyond get none.
    EXPECT_EQ(MenuAccelerator(0), '1');
    EXPECT_EQ(MenuAccelerator(9), '0');
    EXPECT_EQ(MenuAccelerator(35), 'Z');
    EXPECT_EQ(MenuAccelerator(36), 0);
}

TEST(ReaderMessages, BookErrorsNameTheFileOnce) {
    const std::string reason = "無法讀取文件或文件格式有誤。\n";
    // Without a detail the path follows the reason; a detail that already names the file takes the
    // path's place, so it appears once.
    EXPECT_EQ(BookErrorMessage("/b/x.pbz", ""), reason + "/b/x.pbz");
    EXPECT_EQ(BookErrorMessage("/b/x.pbx", "XML error at line 3, column 7"),
              reason + "/b/x.pbx\nXML error at line 3, column 7");
    EXPECT_EQ(BookErrorMessage("/b/x.pbz", "cannot open /b/x.pbz"),
              reason + "cannot open /b/x.pbz");
}

// Regression: at 1920 × 1080 a 1024 × 768 design left a 450 px gap between the
// left panel and the grid; the design is now laid out centred at its own
// proportions.
TEST(ReaderLayout, DesignStageKeepsTheDesignsProportions) {
    struct Case {
        int width, height;
        ScreenRect stage;
    };
    // The 1024 × 768 design is fitted at 4:3 and centred: 1920 × 1060 gives height 1060 and width
    // 1413, left (1920 − 1413) ÷ 2 = 253; 800 × 768 gives 800 × 600, top (768 − 600) ÷ 2 = 84.
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},      // the design size
        {1920, 1060, {253, 0, 1413, 1060}},  // full HD less a panel: side margins
        {1366, 768, {171, 0, 1024, 768}},
        {800, 768, {0, 84, 800, 600}},  // taller than the design: top and bottom
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ScreenRect s = DesignStage(c.width, c.height, 1024, 768);
        EXPECT_EQ(s.Left, c.stage.Left) << c.width << "x" << c.height;
        EXPECT_EQ(s.Top, c.stage.Top) << c.width << "x" << c.height;
        EXPECT_EQ(s.Width, c.stage.Width) << c.width << "x" << c.height;
        EXPECT_EQ(s.Height, c.stage.Height) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace yb::app
