// yunbi-cli render: one article of a book drawn the way the poem grid shows it, into a PNG --
// for documentation, tests and people without a screen.
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/grid_layout.h"
#include "app/grid_renderer.h"
#include "books/packed_book.h"
#include "cli/cli_common.h"
#include "cli/command.h"
#include "cli/render_help.h"
#include "scores/poem_build.h"
#include "scores/score_names.h"
#include "text/codepage.h"
#include "text/files.h"
#include "theme/qt_text.h"

namespace yb::cli {
namespace {

// Both wrappers fix the command name to "render", so every message from Run carries the same
// prefix. Usage errors go through UsageError, which adds the pointer to --help and gives exit
// status 2.
int Fail(const std::string& message) { return cli::Fail("render", message); }
int Usage(const std::string& message) { return UsageError("render", message); }

// Accepts only plain decimal digits, at most six of them, so the result is at most 999999 and fits
// an int. A sign, a space or empty text gives false. `value` is reset to 0 first and may hold a
// partial number when false is returned. Example: "52" gives 5, then 5*10+2 = 52.
bool ParseNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Parses the options, opens the book and finds the article, then starts an offscreen Qt
// application. It builds the poem at the line length the grid geometry allows, lays it out, paints
// the header and the grid into an image, and writes the PNG whole. On success it prints the file
// name.
int Run(const Arguments& args) {
    std::string bookFile, png, title;
    int serial = 0;
    bool horizontal = false;
    // Defaults for when --size and --cell are not given; the checks after the loop hold them to
    // 100..8000 and 12..400.
    int width = 900, height = 620, cell = 52;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue =
            a == "--article" || a == "--title" || a == "--png" || a == "--size" || a == "--cell";
        // An option that takes a value and stands last is reported here, before args[i + 1] could
        // be read past the end.
        if (takesValue && i + 1 >= args.size()) return Usage(a + " 後面要有值");
        // `i` is advanced here, so the value is not seen again as the book name or as an option.
        const std::string v = takesValue ? args[++i] : std::string();
        if (a == "--article") {
            if (!ParseNumber(v, serial)) return Usage("--article 要一個不小於 0 的數字");
        } else if (a == "--title") {
            std::string error;
            // The title is normalised to Big5 the way a poem is, so it can be compared with the
            // book's Big5 titles.
            if (!NormalizeArgument(v, title, error)) return Fail(error);
        } else if (a == "--vertical") {
            // Vertical is the default; when both --vertical and --horizontal are given, the last
            // one wins.
            horizontal = false;
        } else if (a == "--horizontal") {
            horizontal = true;
        } else if (a == "--png") {
            png = v;
        } else if (a == "--size") {
            // "1200x800" sets width 1200 and height 800. Negative or out-of-range numbers pass
            // here and are rejected by the range check after the loop.
            if (std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2)
                return Usage("--size 要寫成 寬x高，不是「" + v + "」");
        } else if (a == "--cell") {
            if (!ParseNumber(v, cell)) return Usage("--cell 要一個數字");
        } else if (!a.empty() && a[0] != '-' && bookFile.empty()) {
            bookFile = a;
        } else {
            return Usage(a.size() > 1 && a[0] == '-' ? "沒有「" + a + "」這個選項"
                                                     : "多了一個參數「" + a + "」");
        }
    }
    // These checks run after the loop because options may come in any order.
    if (bookFile.empty()) return Usage("沒有 BOOK");
    if (png.empty()) return Usage("沒有 --png FILE");
    if (width < 100 || height < 100 || width > 8000 || height > 8000)
        return Usage("--size 的寬高要在 100 到 8000 之間");
    if (cell < 12 || cell > 400) return Usage("--cell 要在 12 到 400 之間");

    fbook book;
    std::string error;
    if (!OpenBook(book, bookFile, error)) {
        return Fail("無法開啟「" + bookFile + "」：" + ReaderErrorText(error));
    }
    std::optional<TArticlePos> found;
    // A --title wins over --article; the serial (0 unless given) is used only without a title.
    if (!title.empty()) {
        // Matched as check --score matches: title, tune title or another name.
        found = FindArticleByName(book, title, false);
        if (!found) return Fail("書中沒有題為「" + Big5ToUtf8(title) + "」的篇章");
    } else {
        found = FindArticleBySerial(book, serial);
        if (!found) return Fail("書中沒有序號 " + std::to_string(serial) + " 的篇章");
    }
    // Copied out of the optional so the later indexing reads plainly.
    const int part = found->part, chapter = found->chapter, article = found->article;

    // The renderer needs a GUI application for fonts; no screen is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before `app`, so these outlive the application object that receives argc by
    // reference.
    int argc = 1;
    char name[] = "yunbi-cli";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
    // An application that already exists is reused; `app` then stays empty and nothing is
    // destroyed at return.
    if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);

    // Paper, ink and a red manuscript box: the look of the built-in theme.
    const QColor paper(0xF4, 0xEC, 0xD8), ink(0x2A, 0x25, 0x22), red(0xB2, 0x2C, 0x22);
    app::GridStyle style;
    style.Grid.Horizontal = horizontal;
    style.Grid.Color = RgbColor(0xFB, 0xF6, 0xEA);
    style.Grid.BoxColor = RgbColor(0xD9, 0xA5, 0x9A);
    style.Grid.BoxLineWidth = 1;
    style.Grid.GridLineColor = RgbColor(0xE6, 0xD9, 0xC0);
    // Each cell has 3 px of spacing at left and top, and its inner square and text side are cell -
    // 6. With the default cell of 52 that is 46 px, and the font below gets 52*62/100 = 32 px.
    style.Grid.CellWidth = style.Grid.CellHeight = cell;
    style.Grid.SpacingLeft = style.Grid.SpacingTop = 3;
    style.Grid.InnerWidth = style.Grid.InnerHeight = cell - 6;
    style.Grid.PaddingLeft = style.Grid.PaddingTop = style.Grid.PaddingRight =
        style.Grid.PaddingBottom = 0;
    style.Grid.TextSide = cell - 6;
    style.Text = ink;
    style.LineGap = 0;
    QFont font(QStringList{"AR PL UKai TW", "AR PL UMing TW", "Noto Serif CJK TC", "serif"});
    font.setPixelSize(cell * 62 / 100);
    style.Font = font;

    // The header band holds the title row (y 18..66) and the red rule at y 74. With the default
    // 900x620 the grid area is 828x492 at (36, 92).
    const int margin = 36, header = 92;
    const QRect gridArea(margin, header, width - 2 * margin, height - header - margin);
    // ColumnWidth and RowHeight are copied into the style before painting. LineLength goes to
    // BuildPoem and to the layout, so lines break where the grid's columns or rows end.
    const app::GridGeometry geometry = app::ComputeGridGeometry(
        style.Grid, horizontal, style.LineGap, gridArea.width(), gridArea.height());
    style.ColumnWidth = geometry.ColumnWidth;
    style.RowHeight = geometry.RowHeight;
    tpoem poem;
    if (!BuildPoem(book, part, chapter, article, std::string(), true, false, false,
                   geometry.LineLength, poem))
        return Fail("無法排出這篇");
    app::GridLayoutOptions o;
    o.Horizontal = horizontal;
    o.LineLength = geometry.LineLength;
    o.FitLines = geometry.FitLines;
    const app::GridLayout layout = app::LayOutPoemGrid(poem, o);

    // RGB32 has no alpha, so the fill with the paper colour is the final background.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Title and author over the grid.
    const fpoem& a = book.Parts[part].Chapters[chapter].Articles[article];
    const fchapter& ch = book.Parts[part].Chapters[chapter];
    // The author comes from the article, else the chapter, else the part. Index 0 is never drawn,
    // nor any index outside book.Authors.
    const int authorIndex = a.Author ? a.Author : ch.Author ? ch.Author : book.Parts[part].Author;
    QFont titleFont = font;
    titleFont.setPixelSize(34);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(ink);
    // Title and author share one rectangle, the title aligned left and the author right.
    painter.drawText(QRect(margin, 18, width - 2 * margin, 48), Qt::AlignLeft | Qt::AlignVCenter,
                     QFromBig5(a.Title));
    QFont smallFont = font;
    smallFont.setPixelSize(20);
    painter.setFont(smallFont);
    painter.setPen(red);
    if (authorIndex > 0 && authorIndex < static_cast<int>(book.Authors.size()))
        painter.drawText(QRect(margin, 18, width - 2 * margin, 48),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QFromBig5(book.Authors[authorIndex].Name));
    painter.setPen(QPen(red, 2));
    painter.drawLine(margin, 74, width - margin, 74);
    // The grid itself, centred in its area.
    const int usedW =
        std::min(layout.Horizontal ? layout.Columns : app::VisibleColumns(style, gridArea.width()),
                 app::VisibleColumns(style, gridArea.width())) *
        style.ColumnWidth;
    const int rows = layout.Horizontal
                         ? std::min(layout.Rows, app::VisibleRows(style, gridArea.height()))
                         : app::VisibleRows(style, gridArea.height());
    const QSize size(usedW, rows * style.RowHeight);
    // The grid is centred across the area and kept at its top; integer division may leave one
    // pixel more on the right.
    painter.translate(gridArea.left() + (gridArea.width() - size.width()) / 2, gridArea.top());
    app::PaintPoemGrid(painter, layout, poem, &book, style, app::StartView(layout, style, size),
                       size);
    // The painter is ended before the image is encoded, so all drawing is in the image.
    painter.end();
    // Encoded in memory first, then put in place whole: a full disk leaves an
    // older picture of that name as it was.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return Fail("無法編碼圖片");
    if (!WriteFileAtomically(
            png, std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())),
            error)) {
        return Fail(error);
    }
    // Only the output name goes to standard output, so a caller can pick up where the picture
    // went.
    std::printf("%s\n", png.c_str());
    return 0;
}

const CommandRegistration kRender("render", kRenderSummary, kRenderHelp, Run);

}  // namespace
}  // namespace yb::cli
