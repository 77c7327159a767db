// Region texts and outline tracing.
#include "theme/region.h"

#include <gtest/gtest.h>

namespace yb::theme {
namespace {

// Builds a row-major mask where '#' is opaque and any other character is clear; the width comes
// from the first row, so every row must be as long as the first.
OpacityMask Mask(const std::vector<std::string>& rows) {
    OpacityMask m;
    m.Height = static_cast<int>(rows.size());
    m.Width = static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row) m.Opaque.push_back(c == '#');
    return m;
}

// Fails the calling test if tracing reports an error, then returns the outlines in their text
// form.
std::string Trace(const OpacityMask& m) {
    std::vector<TracedOutline> outlines;
    std::string error;
    EXPECT_TRUE(TraceOutlines(m, outlines, error)) << error;
    return OutlinesToText(outlines);
}

TEST(Region, Shapes) {
    const QRect draw(0, 0, 20, 20);
    struct Case {
        const char* text;
        QRegion expected;
    };
    // Rectangles give corner pairs, not sizes: "R2,2,8,8" is QRegion(2,2,6,6). Thus "*" of 0..4
    // and 2..6 leaves 2..4 square, and "#" of 0..4 and 2..6 wide keeps only the 0..2 and 4..6
    // strips.
    const Case cases[] = {
        {"R0,0,10,10", QRegion(0, 0, 10, 10)},
        {"R0,0,10,10-R2,2,8,8", QRegion(0, 0, 10, 10) - QRegion(2, 2, 6, 6)},
        {"F", QRegion(draw)},
        {"N", QRegion()},
        {"r0 0 4 4 * r2;2;6;6", QRegion(2, 2, 2, 2)},
        {"R0,0,4,4#R2,0,6,4", QRegion(0, 0, 2, 4) + QRegion(4, 0, 2, 4)},
        {"R0,0,x,4 R1,1,2,2", QRegion(1, 1, 1, 1)},  // unreadable shape dropped
        {"-R0,0,x R1,1,3,3", QRegion()},             // its operator applies to the next
        {"P4:0,0;4,0;4,4;0,4;", QRegion(0, 0, 4, 4)},
        {"P99999:0,0", QRegion()},  // too many points: refused
        {"", QRegion()},
        {"garbage", QRegion()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildRegion(c.text, draw, 1.0, 1.0, {}), c.expected) << c.text;
}

TEST(Region, FactorsAndOrigin) {
    // Width 10 times 2 gives 20, height 10 times 0.5 gives 5, and the origin shifts the corner to
    // (5,7).
    EXPECT_EQ(BuildRegion("R0,0,10,10", {}, 2.0, 0.5, QPoint(5, 7)), QRegion(5, 7, 20, 5));
    QRegion ellipse = BuildRegion("E0,0,10,10", {}, 1.0, 1.0, {});
    EXPECT_TRUE(ellipse.contains(QPoint(5, 5)));
    EXPECT_FALSE(ellipse.contains(QPoint(0, 0)));
    QRegion rounded = BuildRegion("S0,0,20,20,8,8", {}, 1.0, 1.0, {});
    EXPECT_TRUE(rounded.contains(QPoint(10, 0)));
    EXPECT_FALSE(rounded.contains(QPoint(0, 0)));
}

TEST(Region, TracedTexts) {
    // A closed polygon repeats its first point, hence five points for four corners.
    EXPECT_EQ(Trace(Mask({"####"})), "+P5:0,0;4,0;4,1;0,1;0,0;");
    OpacityMask dot = Mask({"....", "....", "....", "....", "....", "...#"});
    // A lone pixel at (3,5) comes out as a rectangle from corner (3,5) to (4,6).
    EXPECT_EQ(Trace(dot), "+R3,5;4,6;");
    std::string ring = Trace(Mask({"###", "#.#", "###"}));
    ASSERT_EQ(ring.front(), '+');
    EXPECT_NE(ring.find("-R1,1;2,2;"), std::string::npos) << ring;
    EXPECT_EQ(Trace(Mask({"...."})), "");
}

TEST(Region, AutoMatchesTheTracedTextAndThePixels) {
    OpacityMask m = Mask({".##..", "####.", ".#.#.", "..##."});
    // "auto" traces the mask passed last instead of reading shapes from text.
    QRegion traced = BuildRegion("auto", QRect(0, 0, 5, 4), 1.0, 1.0, QPoint(3, 4), &m);
    std::vector<TracedOutline> outlines;
    std::string error;
    ASSERT_TRUE(TraceOutlines(m, outlines, error));
    QRegion fromText = BuildRegion(OutlinesToText(outlines), {}, 1.0, 1.0, QPoint(3, 4));
    EXPECT_EQ(traced, fromText);
    // Each mask pixel (x,y) lands at (x+3,y+4) because of the origin.
    for (int y = 0; y < m.Height; ++y)
        for (int x = 0; x < m.Width; ++x)
            EXPECT_EQ(traced.contains(QPoint(x + 3, y + 4)), m.Opaque[y * m.Width + x] != 0)
                << x << "," << y;
}

}  // namespace
}  // namespace yb::theme
