// Theme documents: loading, errors, placements, anchors, scaling and actions.
#include <gtest/gtest.h>

#include <QFile>

#include "text/codepage.h"
#include "theme/placement.h"
#include "theme/theme_list.h"
#include "theme/theme_model.h"

namespace yb::theme {
namespace {

// Builds a whole theme document around body and turns it into Big5 bytes, as a theme file on disk
// holds them. The encoding declaration and the doctype can be replaced so that the refusal tests
// can break exactly one of them.
std::string Doc(const std::string& body, const std::string& encoding = "big5",
                const std::string& doctype = "韻筆界面主題") {
    return Utf8ToBig5("<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<!DOCTYPE " +
                      doctype + ">\n<theme>" + body + "</theme>");
}

// The label, memo and grid names given here decide how the reader treats the controls it meets. In
// ReadsHeaderColoursAndControls the listed label LB_TITLE ends up with Created false, while the
// unlisted LB_EXTRA is kept and takes an action. The unlisted memo "unknown" is left out of
// Controls altogether.
ThemeReadOptions Options() {
    ThemeReadOptions o;
    o.ThemeFolder = "/t/";
    o.FileName = "/t/x.ptx";
    o.Labels = {"LB_TITLE"};
    o.Memos = {"ME_MEMO"};
    o.Grids = {"SG_POEM"};
    return o;
}

// A utf-8 declaration and a foreign doctype both give the same Big5 "not a theme" message. Broken
// XML instead gives a message containing the parser's text, and a non-numeric attribute gives one
// naming the bad integer.
TEST(Theme, RefusesOtherFormats) {
    ThemeDocument t;
    std::string error;
    const std::string notTheme = Utf8ToBig5("這不是韻筆使用的畫面主題格式。");
    EXPECT_FALSE(ReadTheme(Doc("", "utf-8"), Options(), t, error));
    EXPECT_EQ(error, notTheme);
    EXPECT_FALSE(ReadTheme(Doc("", "big5", "other"), Options(), t, error));
    EXPECT_EQ(error, notTheme);
    // The <info> and <oops> elements are never closed, so the parse itself fails.
    EXPECT_FALSE(ReadTheme(Doc("<info><oops></theme>"), Options(), t, error));
    EXPECT_NE(error.find("Illegal file format."), std::string::npos);
    EXPECT_FALSE(ReadTheme(Doc("<info screenwidth='wide'/>"), Options(), t, error));
    EXPECT_NE(error.find("not a valid integer"), std::string::npos);
}

// Only the presence of a message is checked here, not its wording.
TEST(Theme, ZeroDesignSizeIsRefusedWithAMessage) {
    ThemeDocument t;
    std::string error;
    EXPECT_FALSE(ReadTheme(Doc("<info screenwidth='0'/>"), Options(), t, error));
    EXPECT_FALSE(error.empty());
}

// A control listed in Fixed but absent from the document makes ReadTheme fail and set error to the
// empty string. Starting error at "x" proves the empty value is written, not merely left alone.
TEST(Theme, UnconfiguredFixedControlFailsWithEmptyMessage) {
    ThemeReadOptions o = Options();
    o.Fixed = {"SG_POEM"};
    ThemeDocument t;
    std::string error = "x";
    EXPECT_FALSE(ReadTheme(Doc("<mainwindow/>"), o, t, error));
    EXPECT_EQ(error, "");
    // With the same options, a grid named "poem" satisfies the Fixed entry SG_POEM, so names in
    // the document gain their type prefix and are upper-cased.
    EXPECT_TRUE(ReadTheme(Doc("<mainwindow><stringgrid name='poem'/></mainwindow>"), o, t, error));
}

TEST(Theme, ReadsHeaderColoursAndControls) {
    // The body covers each case tested below: a three-item colour list with an empty middle item,
    // a panel with anchors, an image nested in that panel, an image with an empty file name, a
    // label with separate reader and editor placements, a memo missing from Options, and a grid
    // with padding.
    const std::string body =
        "<info title='墨' author='me' scale='0' allowmove='1'><screenwidth>800</screenwidth></info>"
        "<colors><錯誤>紅色,,#00ff00</錯誤></colors>"
        "<hintwindow transparency='30'/>"
        "<background color='白' filename='bg.png'/>"
        "<mainwindow>"
        " <panel name='side'><filename>p.png</filename>"
        "  <reader left='10' top='20' anchors='3'/>"
        "  <image name='btn'><filename split='4'>b.svg</filename>"
        "   <reader parent='side' left='5' top='6' action='next poem.'/></image>"
        " </panel>"
        " <image name='none'><filename></filename></image>"
        " <label name='title'><reader left='1' visible='0'/><editor top='9'/>"
        "  <font name='標題' size='20'/></label>"
        " <label name='extra' caption='字'><reader action='script: Run x'/></label>"
        " <memo name='memo' transparent='1'/><memo name='unknown'/>"
        " <stringgrid name='poem' padding_left='5' spacing_top='2'><font size='30'/></stringgrid>"
        "</mainwindow>";
    ThemeDocument t;
    std::string error;
    // The stream operator prints the reader's message only when the assertion fails.
    ASSERT_TRUE(ReadTheme(Doc(body), Options(), t, error)) << error;
    const tThemeHeader& h = t.Header;
    EXPECT_EQ(h.Title, Utf8ToBig5("墨"));
    EXPECT_EQ(h.ScreenWidth, 800);
    EXPECT_TRUE(h.AllowMove);
    // The colour name 白 resolves to white, 0xFFFFFF.
    EXPECT_EQ(h.BackgroundColor, 0xFFFFFFu);
    // A relative background file name is joined to ThemeFolder "/t/".
    EXPECT_EQ(h.BackgroundFile, "/t/bg.png");
    EXPECT_EQ(t.HintTransparency, 30);
    // Category row 2 is the 錯誤 entry, and colours are kept with red in the low byte. So 紅 gives
    // 0x0000FF, while #00ff00 stays 0x00FF00.
    EXPECT_EQ(t.Categories[2][0], 0x0000FFu);                     // 紅 with its trailing 色
    EXPECT_EQ(t.Categories[2][1], SystemColor(kSysColorWindow));  // empty item keeps default
    EXPECT_EQ(t.Categories[2][2], 0x00FF00u);

    // Controls keep document order. The image whose filename element is empty and the unknown memo
    // are both missing from this list.
    std::vector<std::string> names;
    for (const ThemeControl& c : t.Controls) names.push_back(c.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"PN_SIDE", "IM_BTN", "LB_TITLE", "LB_EXTRA",
                                               "ME_MEMO", "SG_POEM"}));
    // Index 1 is "btn", the image nested inside panel "side".
    const ThemeControl& button = t.Controls[1];
    EXPECT_EQ(button.Parent, "PN_SIDE");
    EXPECT_EQ(button.Reader.Parent, "PN_SIDE");
    // The button names no anchors of its own and receives anchors 3 from its panel, which
    // ParseAnchors turns into right and bottom.
    EXPECT_EQ(button.Reader.Anchors, kAnchorRight | kAnchorBottom);  // copied from the panel
    // The trailing dot of "next poem." is dropped before the AC_ name is formed.
    EXPECT_EQ(button.Reader.Action, "AC_NEXT_POEM");
    EXPECT_EQ(button.Pictures[0].Split, 4);
    EXPECT_EQ(button.Pictures[0].Path, "/t/b.svg");
    // The reader placement says visible 0 and left 1, while the editor placement gives only top 9.
    // The editor takes Left 1 from the reader but becomes visible again.
    const ThemeControl& title = t.Controls[2];
    EXPECT_FALSE(title.Created);
    EXPECT_FALSE(title.Reader.Visible);
    EXPECT_TRUE(title.Editor.Visible);  // writing mode starts visible again
    EXPECT_EQ(title.Editor.Left, 1);
    EXPECT_EQ(title.Editor.Top, 9);
    EXPECT_EQ(title.Reader.Action, "");  // only created labels take actions
    EXPECT_EQ(t.Controls[3].Reader.Script, "Run x");
    EXPECT_EQ(t.Controls[3].Caption, Utf8ToBig5("字"));
    // TextSide comes from the font size 30. InnerWidth adds padding_left 5 and a further 3, giving
    // 38, and CellHeight adds 3 + 3 and spacing_top 2, also giving 38. HasSpacing is true where a
    // spacing attribute is given.
    const GridSettings& g = t.Controls[5].Grid;
    EXPECT_EQ(g.TextSide, 30);
    EXPECT_EQ(g.InnerWidth, 30 + 5 + 3);
    EXPECT_EQ(g.CellHeight, 30 + 3 + 3 + 2);
    EXPECT_TRUE(g.HasSpacing);
}

// With BuiltIn set, paths resolve against the "RES:" prefix instead of ThemeFolder.
TEST(Theme, BuiltInPathsComeFromResources) {
    ThemeReadOptions o = Options();
    o.BuiltIn = true;
    ThemeDocument t;
    std::string error;
    ASSERT_TRUE(ReadTheme(Doc("<background filename='paper.svg'/>"), o, t, error));
    EXPECT_EQ(t.Header.BasePath, "RES:");
    EXPECT_EQ(t.Header.BackgroundFile, "RES:paper.svg");
}

TEST(Theme, Actions) {
    struct Case {
        const char* value;
        bool script;
        const char* text;
    };
    // Each row gives the raw action text, whether it must come back as a script, and the expected
    // text.
    const Case cases[] = {
        {"next poem", false, "AC_NEXT_POEM"},
        {"next  poem", false, "AC_NEXTPOEM"},  // two blanks vanish together
        {"Show-Translation...", false, "AC_SHOW_TRANSLATION"},
        {"script: Goto 3", true, "Goto 3"},
        {" Script :x", true, "x"},
        {"script run", false, "AC_SCRIPT_RUN"},
    };
    for (const Case& c : cases) {
        // Plain actions are upper-cased, with blanks and hyphens turned into underscores and
        // trailing dots dropped, behind an "AC_" prefix. A "script" prefix followed by a colon, in
        // any case and with blanks around it, yields the remainder as script text. Without the
        // colon, "script run" is an ordinary action.
        ActionRef ref = ResolveActionText(c.value);
        EXPECT_EQ(ref.IsScript, c.script) << c.value;
        EXPECT_EQ(ref.Text, c.text) << c.value;
    }
}

TEST(Theme, AnchorsAndFlags) {
    // lt is the default set that ParseAnchors receives.
    const uint8_t lt = kAnchorLeft | kAnchorTop;
    // A digit replaces the default: "1" gives top and right, and "3" gives right and bottom. Words
    // such as "top, right" or "Bottom" add their sides to the default instead.
    EXPECT_EQ(ParseAnchors("1", lt), kAnchorTop | kAnchorRight);
    EXPECT_EQ(ParseAnchors("3", lt), kAnchorRight | kAnchorBottom);
    EXPECT_EQ(ParseAnchors("top, right", lt), lt | kAnchorRight);
    EXPECT_EQ(ParseAnchors("Bottom", lt), lt | kAnchorBottom);
    // "no" and the Big5 否 both read as false, even against a true default.
    EXPECT_FALSE(ParseFlag("no", true));
    EXPECT_FALSE(ParseFlag(Utf8ToBig5("否"), true));
    // "-1" counts as true.
    EXPECT_TRUE(ParseFlag("-1", false));
    // An empty value returns the default it was given.
    EXPECT_TRUE(ParseFlag("", true));
}

// The design size defaults to 1024 × 768, so 1280 × 1024 gives ScaleX 1280/1024 = 1.25 and ScaleY
// 1024/768 ≈ 1.333. The factor is the smaller of the two.
TEST(Theme, ScaleFactors) {
    tThemeHeader h;
    ComputeScale(1280, 1024, h);
    EXPECT_DOUBLE_EQ(h.ScaleX, 1.25);
    EXPECT_NEAR(h.ScaleY, 1.3333333, 1e-6);
    EXPECT_DOUBLE_EQ(h.ScaleFactor, 1.25);
    // Scale 0 keeps the factor at 1.0.
    h.Scale = 0;
    ComputeScale(1280, 1024, h);
    EXPECT_DOUBLE_EQ(h.ScaleFactor, 1.0);
    // With Scale 50 and a width of 2048, ScaleX comes out at 1.5 rather than 2, and the factor at
    // 1.0.
    h.Scale = 50;
    ComputeScale(2048, 768, h);
    EXPECT_DOUBLE_EQ(h.ScaleX, 1.5);
    EXPECT_DOUBLE_EQ(h.ScaleFactor, 1.0);
}

TEST(Placement, TopLevelPanelsAndAnchors) {
    tThemeHeader h;
    ComputeScale(1280, 1024, h);  // 1.25 x 1.333, factor 1.25
    TControlPlacement p;
    p.Left = 100;
    p.Top = 60;
    p.Width = 40;
    p.Height = 20;
    // Left 100 × 1.25 = 125 and top 60 × 1.333 = 80. Width and height use the factor: 40 × 1.25 =
    // 50 and 20 × 1.25 = 25.
    EXPECT_EQ(PlaceControl(p, h, h.ScaleFactor, nullptr, false, 1280, 1004),
              (PlacedRect{125, 80, 50, 25}));
    // Right and bottom anchors keep the scaled distance to the client edges.
    p.Anchors = kAnchorRight | kAnchorBottom;
    // The right edge (100 + 40) × 1.25 = 175 keeps its distance to the scaled design width 1024 ×
    // 1.25 = 1280. It is then moved to the 1200-wide client, and the width 50 is subtracted.
    PlacedRect r = PlaceControl(p, h, h.ScaleFactor, nullptr, false, 1200, 900);
    EXPECT_EQ(r.Left, 175 + 1200 - 50 - 1280);
    // The bottom edge (60 + 20) × 1.333 ≈ 107 keeps its distance to the scaled design height 768 ×
    // 1.333 = 1024 within the 900-high client.
    EXPECT_EQ(r.Top, 107 + 900 - 25 - 1024);
    // Inside a panel the offsets scale only when the panel resizes.
    PlacedRect panel{10, 20, 0, 0};
    p.Anchors = kAnchorLeft | kAnchorTop;
    // The panel does not resize and the factor is 1.0, so the offsets are simply added: 10 + 100
    // and 20 + 60, at unscaled size.
    EXPECT_EQ(PlaceControl(p, h, 1.0, &panel, false, 0, 0), (PlacedRect{110, 80, 40, 20}));
    // When the panel resizes, both offsets use the factor 1.25, not ScaleY: 10 + 100 × 1.25 = 135
    // and 20 + 60 × 1.25 = 95.
    EXPECT_EQ(PlaceControl(p, h, h.ScaleFactor, &panel, true, 0, 0), (PlacedRect{135, 95, 50, 25}));
}

// Numbers near 2^31 in a theme once overflowed the placement arithmetic: they
// are clamped when read, and placing never wraps around to the other side.
TEST(Placement, HugeThemeNumbersStayInRange) {
    // Every number here lies at or near the int32 extremes, on both signs, and a design width of 1
    // is below the minimum.
    const std::string body =
        "<info screenwidth='1' screenheight='2147483647' scale='2147483647'/>"
        "<mainwindow><label name='title'>"
        "<reader left='2147483600' top='-2147483600' width='2147483647' anchors='3'/>"
        "</label><stringgrid name='poem'/></mainwindow>";
    ThemeDocument t;
    std::string error;
    ThemeReadOptions o = Options();
    // The monitor size is handed to the reader in the options.
    o.MonitorWidth = 1920;
    o.MonitorHeight = 1080;
    ASSERT_TRUE(ReadTheme(Doc(body), o, t, error)) << error;
    const tThemeHeader& h = t.Header;
    // A width of 1 is raised to kMinDesignSize, the height is cut to kThemeNumberLimit, and scale
    // is capped at 1000.
    EXPECT_EQ(h.ScreenWidth, kMinDesignSize);
    EXPECT_EQ(h.ScreenHeight, kThemeNumberLimit);
    EXPECT_EQ(h.Scale, 1000);
    const TControlPlacement& p = t.Controls[0].Reader;
    // Left and top are clamped symmetrically around zero.
    EXPECT_EQ(p.Left, kThemeNumberLimit);
    EXPECT_EQ(p.Top, -kThemeNumberLimit);

    // After placing, every coordinate stays within ±16777215.
    const PlacedRect placed = PlaceControl(p, h, h.ScaleFactor, nullptr, false, 1920, 1080);
    for (const int32_t v : {placed.Left, placed.Top, placed.Width, placed.Height}) {
        EXPECT_LE(std::abs(v), 16777215) << v;
    }

    // Even unclamped numbers (a placement made in code) do not wrap around.
    tThemeHeader plain;
    ComputeScale(1280, 1024, plain);
    TControlPlacement raw;
    // These values are set directly on the placement and never pass through the reader's clamp.
    raw.Left = INT32_MAX - 10;
    raw.Top = INT32_MIN + 10;
    raw.Width = INT32_MAX;
    raw.Height = 10;
    raw.Anchors = kAnchorRight | kAnchorBottom;
    const PlacedRect r = PlaceControl(raw, plain, plain.ScaleFactor, nullptr, false, 1280, 1024);
    EXPECT_GE(r.Left, 0);  // far right stays right of the origin
    EXPECT_LE(r.Left, 16777215);
    EXPECT_EQ(r.Top, -16777215);
    EXPECT_EQ(r.Width, 16777215);
    // Even a panel origin near INT32_MAX plus a huge left offset saturates at 16777215.
    const PlacedRect panel{INT32_MAX - 5, 0, 0, 0};
    EXPECT_EQ(PlaceControl(raw, plain, 1.0, &panel, false, 0, 0).Left, 16777215);
}

TEST(Theme, SummaryForTheChooser) {
    ThemeReadOptions o = Options();
    o.SummaryOnly = true;
    ThemeDocument t;
    std::string error;
    // SummaryOnly reads the header, which is all DescribeHeader needs.
    ASSERT_TRUE(ReadTheme(Doc("<info author='A' comment='C' screenwidth='1280'/>"), o, t, error));
    tThemeFileInfo info = DescribeHeader(t.Header, "/t/Ink.ptx", true);
    // The caption is the file name, two blanks, then the design size in brackets. The height is
    // 768 by default because only screenwidth is given.
    EXPECT_EQ(info.Caption, "Ink.ptx  (1280X768)");
    // The author line carries a Big5 label, followed by CRLF and the comment.
    EXPECT_EQ(info.Description, Utf8ToBig5("作者：A\r\nC"));
    EXPECT_EQ(info.FileName, "/t/Ink.ptx");  // real case kept
    // With false as the third argument, FileName is left empty.
    EXPECT_EQ(DescribeHeader(t.Header, "x", false).FileName, "");
}

TEST(Theme, ListForTheChooser) {
    const std::string folder = std::string(YUNBI_SOURCE_DIR) + "/Themes/";
    QFile builtIn(QString(YUNBI_SOURCE_DIR) + "/resources/DefaultTheme.xml");
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    const QByteArray bytes = builtIn.readAll();
    // ListThemes takes the themes folder, the current theme path and the built-in theme's XML
    // text.
    auto list =
        ListThemes(folder, "/nowhere/gone.ptx", std::string(bytes.constData(), bytes.size()));
    // The built-in theme comes first, with an empty FileName, and the current theme file does not
    // exist.
    ASSERT_EQ(list.size(), 2u);  // built-in, night; the missing current theme is left out
    EXPECT_EQ(list[0].FileName, "");
    EXPECT_EQ(list[0].Caption, Utf8ToBig5("文房  (1024X768)"));
    EXPECT_EQ(list[1].FileName, folder + "night.ptx");
    // The background resolves inside the theme's own folder, named after the file.
    EXPECT_EQ(list[1].BackgroundFile, folder + "night/night.svg");
}

}  // namespace
}  // namespace yb::theme
