#include "text/big5.h"

#include <gtest/gtest.h>

#include <string>

namespace yb {
namespace {

// Big5 characters whose trail byte is an ASCII letter: 乙 = A4 41 ('A'), 兀 = A4 61 ('a').
const std::string kYi = "\xA4\x41";
const std::string kWu = "\xA4\x61";
const std::string kZhong = "\xA4\xA4";  // 中

TEST(Big5Case, AsciiLettersOnly) {
    struct Case {
        std::string in, upper, lower;
    } cases[] = {
        {"", "", ""},
        {"abcXYZ09", "ABCXYZ09", "abcxyz09"},
        {kWu + "a", kWu + "A", kWu + "a"},  // trail byte 'a' untouched
        {kYi + "A", kYi + "A", kYi + "a"},  // trail byte 'A' untouched
        {"x" + kZhong + "y", "X" + kZhong + "Y", "x" + kZhong + "y"},
        {"a\xA4", "A\xA4", "a\xA4"},  // cut character at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpperCaseBig5(c.in), c.upper) << c.in;
        EXPECT_EQ(LowerCaseBig5(c.in), c.lower) << c.in;
    }
}

TEST(Big5Pos, FindsOnlyCharacterBoundaries) {
    struct Case {
        std::string pattern, text;
        bool caseSensitive;
        int start;
        int expected;
    } cases[] = {
        {"A", kYi, true, 1, -1},  // the only 'A' is a trail byte
        {"A", kYi + "A", true, 1, 3},
        {"a", kWu + "xA", false, 1, 4},  // trail 'a' is not a match even ignoring case
        {"b", "abcabc", true, 1, 2},
        {"b", "abcabc", true, 3, 5},
        {"b", "abcabc", true, 6, -1},
        {"b", "abcabc", true, 0, 2},  // start below 1 counts as 1
        {"B", "abc", true, 1, -1},
        {"B", "abc", false, 1, 2},
        {"", "abc", true, 1, -1},
        {"a", "", true, 1, -1},
        {kZhong, "x" + kZhong, true, 1, 2},
        {"abcd", "abc", true, 1, -1},              // pattern longer than the rest
        {"A\xA4", kYi + "\xA4\x40", true, 1, -1},  // trail + next lead is no match
        // Ignoring case, letters are still told from trail bytes by counting characters from
        // the first byte of the text, wherever the search starts.
        {"A", kWu, false, 2, -1},
        {"a", kWu, true, 2, 2},
        {"X", kZhong + kZhong + "x", false, 5, 5},
        {"X", kZhong + kWu + "x", false, 4, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PosBig5(c.pattern, c.text, c.caseSensitive, c.start), c.expected)
            << "pattern=" << c.pattern << " text=" << c.text << " start=" << c.start;
    }
}

TEST(Big5Count, NonOverlappingOccurrences) {
    EXPECT_EQ(CountBig5("aa", "aaaaa"), 2);
    EXPECT_EQ(CountBig5("A", kYi + "A" + kYi + "A"), 2);
    EXPECT_EQ(CountBig5("x", "XxX", false), 3);
    EXPECT_EQ(CountBig5("x", "abc"), 0);
    EXPECT_EQ(CountBig5("", "abc"), 0);
    EXPECT_EQ(CountBig5("a", "abab", true, 2), 1);
}

TEST(Big5MatchAt, ComparesBytesAtPosition) {
    EXPECT_TRUE(MatchAt("bc", "abcd", 2));
    EXPECT_FALSE(MatchAt("bc", "abcd", 3));
    EXPECT_TRUE(MatchAt("ab", "abcd", 0));  // below 1 counts as 1
    EXPECT_TRUE(MatchAt("ab", "abcd", -5));
    EXPECT_FALSE(MatchAt("cde", "abcd", 3));  // text too short
    EXPECT_FALSE(MatchAt("a", "abcd", 10));
}

TEST(Big5Split, PiecesBetweenSeparators) {
    struct Case {
        std::string text, sep;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a"}},
        {",a", ",", {"", "a"}},
        {",a,", ",", {"", "a"}},  // separator at both ends
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"a::b", "::", {"a", "b"}},
        {kYi + "A" + "b", "A", {kYi, "b"}},  // trail byte 'A' does not split
        {"aXbxc", "x", {"aXb", "c"}},        // case-sensitive
    };
    for (const Case& c : cases) {
        tStringRec rec = SplitBig5(c.text, c.sep);
        EXPECT_EQ(rec.items, c.pieces) << c.text;
        EXPECT_EQ(rec.count, static_cast<int>(c.pieces.size())) << c.text;
    }
}

TEST(Big5Helpers, StripTrailingDigits) {
    EXPECT_EQ(StripTrailingDigits("Button12"), "Button");
    EXPECT_EQ(StripTrailingDigits("7"), "7");  // fewer than two bytes
    EXPECT_EQ(StripTrailingDigits("42"), "");
    EXPECT_EQ(StripTrailingDigits("a1b"), "a1b");
    EXPECT_EQ(StripTrailingDigits(kZhong + "3"), kZhong);
}

TEST(Big5Helpers, RemoveLowControls) {
    std::string in = std::string("a\x00\x01\x13", 4) + "\x14\x1F b" + kZhong;
    EXPECT_EQ(RemoveLowControls(in), "a\x14\x1F b" + kZhong);
}

TEST(Big5Helpers, AppendWithSeparator) {
    std::string s;
    AppendWithSeparator(s, "; ", "one");
    EXPECT_EQ(s, "one");
    AppendWithSeparator(s, "; ", "two");
    EXPECT_EQ(s, "one; two");
}

TEST(Big5Helpers, StrToIntPrefix) {
    struct Case {
        const char* text;
        int def;
        int expected;
    } cases[] = {
        {"$1F", 0, 31}, {"-3", 7, 7},  {"123", 0, 123},      {"0", 9, 0},
        {"", 5, 5},     {"abc", 5, 5}, {" 12", 5, 5},        {"12x", 5, 5},
        {"$", 5, 5},    {"$G", 5, 5},  {"$ffffffff", 0, -1}, {"99999999999", 4, 4},  // out of range
    };
    for (const Case& c : cases) EXPECT_EQ(StrToIntPrefix(c.text, c.def), c.expected) << c.text;
}

TEST(Big5Helpers, TriStateAndNumbers) {
    EXPECT_TRUE(TriState(1, false));
    EXPECT_FALSE(TriState(2, true));
    EXPECT_TRUE(TriState(0, true));
    EXPECT_FALSE(TriState(0, false));
    EXPECT_TRUE(TriState(255, false));
    EXPECT_EQ(Sign(-7), -1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_EQ(Sign(3.5), 1);
    EXPECT_EQ(HiWord(0x12345678u), 0x1234);
}

TEST(Big5Helpers, BackslashesToSlashesSparesTrailBytes) {
    const std::string xu = "\xB3\x5C";  // 許 ends in the byte of a backslash
    EXPECT_EQ(BackslashesToSlashesBig5("sub\\" + xu + "\\a.jpg"), "sub/" + xu + "/a.jpg");
    EXPECT_EQ(BackslashesToSlashesBig5(xu), xu);
    EXPECT_EQ(BackslashesToSlashesBig5("\\\\"), "//");
}

TEST(Big5Stepping, CharactersAndCounts) {
    std::string text = "a" + kZhong + "b" + kYi;
    EXPECT_EQ(Big5CharCount(text), 4u);
    EXPECT_EQ(NextCharPos(text, 0), 1u);
    EXPECT_EQ(NextCharPos(text, 1), 3u);
    EXPECT_EQ(NextCharPos(text, 6), 6u);
    std::vector<std::string_view> expected = {"a", kZhong, "b", kYi};
    EXPECT_EQ(Big5Chars(text), expected);
    EXPECT_EQ(Big5CharCount("x\xA4"), 2u);  // cut character counts as one
    EXPECT_TRUE(IsLeadByte(0x80));
    EXPECT_TRUE(IsLeadByte(text[1]));
    EXPECT_FALSE(IsLeadByte('z'));
    EXPECT_EQ(TrimBig5("  \t" + kZhong + " \r\n"), kZhong);
}

}  // namespace
}  // namespace yb
