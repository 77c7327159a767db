// The character hint: its text laid out, and its place beside the cell.
#include "app/hint_view.h"

#include <gtest/gtest.h>

namespace yb::app {
namespace {

// The hint never covers the character it describes and stays on the screen.
TEST(CharacterHint, SitsBesideTheCell) {
    const QRect screen(0, 0, 1366, 768);
    const QSize hint(300, 160);
    struct Case {
        const char* where;
        QRect cell;
        bool vertical;
    };
    const Case cases[] = {
        {"vertical, room on the left", QRect(800, 100, 50, 50), true},
        {"vertical, at the left edge", QRect(20, 100, 50, 50), true},
        {"vertical, near the bottom", QRect(800, 700, 50, 50), true},
        {"horizontal, room below", QRect(400, 100, 50, 50), false},
        {"horizontal, at the bottom", QRect(400, 700, 50, 50), false},
        {"horizontal, at the right edge", QRect(1330, 100, 30, 30), false},
    };
    for (const Case& c : cases) {
        const QRect place = HintPlace(c.cell, hint, screen, c.vertical);
        EXPECT_EQ(place.size(), hint) << c.where;
        EXPECT_FALSE(place.intersects(c.cell)) << c.where;
        EXPECT_TRUE(screen.contains(place)) << c.where;
    }
    // A vertical grid reads on to the left: the hint goes there first.
    EXPECT_LT(HintPlace(QRect(800, 100, 50, 50), hint, screen, true).right(), 800);
}

TEST(CharacterHint, CharacterLargeAndReadingsInRows) {
    HintLook look;
    look.Font.setPixelSize(18);
    look.CharacterPixels = 40;
    const QString html =
        HintHtml(QString::fromUtf8("月：\n入聲六月\n（國）yuè\n（粵）jyut6\n\n明月"), look);
    EXPECT_TRUE(html.contains("font-size:40px")) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8(">月</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8(">（國）</td><td>yuè</td>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8(">（粵）</td><td>jyut6</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8(">入聲六月</td>"))) << html.toStdString();
    EXPECT_LT(html.indexOf(QString::fromUtf8("入聲六月")),
              html.indexOf(QString::fromUtf8("（國）")));
    EXPECT_TRUE(html.contains(QString::fromUtf8(">明月</p>"))) << html.toStdString();
    EXPECT_TRUE(html.contains("font-size:18px")) << html.toStdString();
    EXPECT_EQ(HintBodyPixels(34), 17);
    EXPECT_EQ(HintBodyPixels(20), 15);  // never below a readable size
    EXPECT_EQ(HintBodyPixels(60), 30);
}

// A rule named before its colon becomes a link to its explanation; the same
// words elsewhere, or a name inside a longer one, stay text.
TEST(CharacterHint, RuleNamesBeforeAColonBecomeLinks) {
    const QStringList names = {QString::fromUtf8("首句用鄰韻"), QString::fromUtf8("出韻"),
                               QString::fromUtf8("孤平")};
    const QColor accent(0xb2, 0x2c, 0x22);
    struct Case {
        const char* html;
        const char* linked;
    } cases[] = {
        {"<p>出韻：全詩此韻押上平十灰</p>",
         "<p><a href='rule:出韻' style='color:#b22c22'>出韻</a>：全詩此韻押上平十灰</p>"},
        {"合律。首句用鄰韻：不算錯。",
         "合律。<a href='rule:首句用鄰韻' style='color:#b22c22'>首句用鄰韻</a>：不算錯。"},
        {"孤平：一。出韻：二。",
         "<a href='rule:孤平' style='color:#b22c22'>孤平</a>：一。"
         "<a href='rule:出韻' style='color:#b22c22'>出韻</a>：二。"},
        {"本句不出韻，也無孤平。", "本句不出韻，也無孤平。"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithRuleLinks(QString::fromUtf8(c.html), names, accent),
                  QString::fromUtf8(c.linked))
            << c.html;
    EXPECT_EQ(WithRuleLinks(QString::fromUtf8("出韻：一"), {}, accent),
              QString::fromUtf8("出韻：一"));
}

}  // namespace
}  // namespace yb::app
