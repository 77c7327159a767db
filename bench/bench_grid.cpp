// The poem grid and the search window on big inputs: laying out and painting
// one screen of a long article, one keystroke into a long ci as the writing
// grid sees it, and listing the hits of a search over a book of tens of
// thousands of articles.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <memory>

#include "app/grid_layout.h"
#include "app/grid_renderer.h"
#include "books/book.h"
#include "chars/char_database.h"
#include "scores/check.h"
#include "scores/poem_editor.h"
#include "text/codepage.h"
#include "windows/search_window.h"

namespace {

// Returns one QApplication, built on the first call and kept for the whole run. Qt requires argc
// and argv to stay valid for the application's lifetime, so they are static.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_grid";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        // Set before the QApplication is constructed, because the platform plugin is chosen during
        // construction; with "offscreen" no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// Builds `lines` lines of `length` identical cells, each marked correct, with each line's
// paragraph set to its own index. For example, LongPoem(2000, 16) gives 32000 cells.
yb::tpoem LongPoem(int lines, int length) {
    yb::tpoem poem;
    for (int l = 0; l < lines; ++l) {
        yb::tLine line;
        line.paragraph = l;
        for (int c = 0; c < length; ++c) {
            yb::tPoemChar ch;
            ch.ch = "\xA4\xEB";  // 月
            ch.text_type = 0;
            ch.status = yb::TCellStatus::csCorrect;
            line.cells.push_back(ch);
        }
        poem.lines.push_back(line);
    }
    return poem;
}

// range(0) chooses the orientation: 0 is vertical, anything else horizontal. Each iteration lays
// out all 2000 lines again and paints the view StartView picks for a 1280×800 image, so layout of
// the whole poem is part of the measured cost.
void BM_LayOutAndPaintOneScreen(benchmark::State& state) {
    App();
    const bool horizontal = state.range(0) != 0;
    yb::fbook book;
    yb::ResetBook(book, false);
    // The poem, book and image are made once, outside the loop, so only layout and painting are
    // timed.
    const yb::tpoem poem = LongPoem(2000, 16);
    yb::app::GridStyle style;
    style.Grid.Horizontal = horizontal;
    style.Grid.CellWidth = style.Grid.CellHeight = 44;
    style.Grid.BoxLineWidth = 1;
    style.ColumnWidth = style.RowHeight = 45;
    style.Font.setPixelSize(28);
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        yb::app::GridLayoutOptions o;
        o.Horizontal = horizontal;
        o.LineLength = 16;
        o.FitLines = 28;
        const yb::app::GridLayout layout = yb::app::LayOutPoemGrid(poem, o);
        // The painter is made inside the loop and ends with the iteration, so each paint is
        // finished before the next layout starts.
        QPainter painter(&image);
        yb::app::PaintPoemGrid(painter, layout, poem, &book, style,
                               yb::app::StartView(layout, style, image.size()), image.size());
        // Keeps the layout result alive so the layout work cannot be optimised away.
        benchmark::DoNotOptimize(layout.Refs.data());
    }
}
BENCHMARK(BM_LayOutAndPaintOneScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A ci score of 13 lines of 16 cells (208 cells, rhymes and repeat rhymes).
yb::fbook LongCiScoreBook() {
    yb::fbook book;
    yb::ResetBook(book, true);
    book.ScoreBook = true;
    const std::string line = yb::Utf8ToBig5("┬｜┬－－｜●，┬－┬｜－－◎。");
    std::string score;
    // Thirteen copies of the same score line, each followed by the two bytes "\x01\x11".
    for (int i = 0; i < 13; ++i) score += line + "\x01\x11";
    yb::fpoem ci;
    ci.TextType = 2;
    ci.UniqueId = static_cast<std::int32_t>((1u << 29) | 1u);
    ci.ScoreOptions = 0x1601;
    ci.Text = score;
    // One part, one chapter and one article, so the article is at index 0, 0, 0, which is where
    // NewFromScore looks in BM_KeystrokeWithGridLayout.
    book.Parts.resize(1);
    book.Parts[0].Chapters.resize(1);
    book.Parts[0].Chapters[0].Articles = {ci};
    return book;
}

// One keystroke as the writing grid takes it: the character into the caret
// cell, the whole-poem check and undo step, then the grid laid out again and
// the look of every visible cell worked out (what the paint needs), without
// drawing.  Has to stay well under 5 ms.
void BM_KeystrokeWithGridLayout(benchmark::State& state) {
    // The GridStyle font below is a Qt font object, so the application is created first.
    App();
    std::string message;
    // The character database is needed by the check. Without it the benchmark is skipped rather
    // than timing an empty check.
    if (!yb::LoadCharDatabase(std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT", yb::kEngineCharBlocks,
                              true, message)) {
        state.SkipWithError("YBCHAR.DAT not found");
        return;
    }
    yb::InvalidateToneMasks();
    const yb::fbook book = LongCiScoreBook();
    yb::TPoemEditor editor;
    const int lineLength = 10;
    if (!editor.NewFromScore(book, 0, 0, 0, lineLength, yb::rsCiYun)) {
        state.SkipWithError("no score");
        return;
    }
    // The 39-character text is 78 bytes in Big5, so six copies (468 bytes, 234 characters) are
    // pasted. That is more than the score's 208 cells.
    std::string text;
    while (text.size() < 400)
        text += yb::Utf8ToBig5(
            "大江東去浪淘盡千古風流人物故壘西邊人道是三國周郎赤壁亂石穿空驚濤拍岸捲起千堆雪");
    editor.Paste(text);
    yb::app::GridStyle style;
    style.Grid.CellWidth = style.Grid.CellHeight = 44;
    style.ColumnWidth = style.RowHeight = 45;
    style.Font.setPixelSize(28);
    const QSize size(640, 540);
    // `i++ & 1` alternates 0, 1, 0, 1, so every keystroke puts a different character into the cell
    // than the one already there.
    const std::string chars[2] = {yb::Utf8ToBig5("風"), yb::Utf8ToBig5("月")};
    int i = 0;
    int visible = 0;
    for (auto _ : state) {
        // The caret goes back to the same place before every keystroke, so each iteration edits
        // the same cell.
        editor.PlaceCaret({10, 3});
        editor.TypeChar(chars[i++ & 1]);
        yb::app::GridLayoutOptions o;
        o.LineLength = lineLength;
        o.FitLines = 14;
        o.Writing = true;
        const yb::app::GridLayout layout = yb::app::LayOutPoemGrid(editor.Poem(), o);
        const yb::app::GridView view = yb::app::StartView(layout, style, size);
        // Reset on each iteration so the counter reports the visible cells of one keystroke, not a
        // running total.
        visible = 0;
        for (int row = 0; row < layout.Rows; ++row)
            for (int column = 0; column < layout.Columns; ++column) {
                // Cells whose rectangle falls outside the 640×540 area are skipped, so CellLook
                // runs only for cells that would actually be painted.
                if (!yb::app::CellRect(layout, style, view, size, column, row)
                         .intersects(QRect(QPoint(0, 0), size)))
                    continue;
                benchmark::DoNotOptimize(
                    yb::app::CellLook(layout, editor.Poem(), &book, style, column, row, false));
                ++visible;
            }
    }
    state.counters["cells"] = visible;
}
BENCHMARK(BM_KeystrokeWithGridLayout)->Unit(benchmark::kMicrosecond);

// range(0) is the article count, split into chapters of 100. Integer division rounds down: 20000
// gives 200 chapters, and any count under 100 gives an empty book.
void BM_SearchWindowResults(benchmark::State& state) {
    App();
    yb::fbook book;
    yb::ResetBook(book, false);
    book.Authors.push_back({0, "\xA7\xF5\xA5\xD5"});  // 李白
    const int articles = static_cast<int>(state.range(0));
    book.Parts.resize(1);
    book.Parts[0].Chapters.resize(static_cast<size_t>(articles / 100));
    int serial = 0;
    for (auto& chapter : book.Parts[0].Chapters) {
        chapter.Articles.resize(100);
        for (auto& a : chapter.Articles) {
            // Serial numbers run on across chapters, so every article's serial is different.
            a.Serial = serial++;
            a.Author = 1;
            a.Title = "\xC0\x52\xA9\x5D\xAB\xE4";                         // 靜夜思
            a.Text = "\xA7\xC9\xAB\x65\xA9\xFA\xA4\xEB\xA5\xFA\xA1\x41";  // 床前明月光，
        }
    }
    yb::windows::TSearchForm form;
    form.ShowForBook(&book);
    form.SetQuery(QString::fromUtf8("明月"));
    // Resized before the loop, so every grab draws the same number of rows.
    form.resize(720, 460);
    for (auto _ : state) {
        form.RunSearch();
        // grab() forces the viewport to paint, so the drawing of the visible result rows is
        // included in each timed iteration.
        form.Grid()->viewport()->grab();  // the visible rows are drawn
        benchmark::DoNotOptimize(form.Results().Hits.size());
    }
    // Reports the hit count from the last run.
    state.counters["hits"] = static_cast<double>(form.Results().Hits.size());
}
BENCHMARK(BM_SearchWindowResults)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
