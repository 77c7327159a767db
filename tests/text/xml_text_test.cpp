// Whitespace normalisation and entity decoding of the Big5 XML reader.

#include "text/xml_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/xml_reader.h"

namespace yb {
namespace {

// One whitespace case: the raw text, the reader options it is normalised with, and the text
// expected back; the name labels the case in failure output.
struct WhitespaceCase {
    const char* name;
    std::string text;
    // The case names tie the third value to the indent mode: 0 strips all indent, 1 keeps it, 2
    // strips only the indent shared by non-blank lines.
    TXmlWhitespace options;
    std::string expected;
};

// With the first value true the text comes back unchanged, as the first case shows, whatever the
// other three values hold.
constexpr TXmlWhitespace kBare{true, true, 1, true};
// Options of a tree reader: indent mode 2, with the other values giving the defaults the tree
// cases expect.
constexpr TXmlWhitespace kTree{false, true, 2, true};

TEST(XmlWhitespace, Rules) {
    const WhitespaceCase cases[] = {
        {"bare reader keeps everything", "  a  \n    b  ", kBare, "  a  \n    b  "},
        {"mode 2 strips the common indent", "  a\n    b\n", kTree, "a\n  b\n"},
        {"mode 0 strips all indent", "  a\n    b\n", {false, true, 0, true}, "a\nb\n"},
        {"mode 1 keeps the indent", "  a\n    b\n", {false, true, 1, true}, "  a\n    b\n"},
        {"blank lines do not count for the indent", "\n    a\n\n      b", kTree, "\na\n\n  b"},
        {"indentation between elements becomes LF", "\n    ", kTree, "\n"},
        {"one LF per line break", "\n  \n  ", kTree, "\n\n"},
        {"trailing spaces go", "a  \nb   ", kTree, "a\nb"},
        {"inner spaces stay", "a   b", kTree, "a   b"},
        {"inner spaces collapse", "a   b  c", {false, false, 2, true}, "a b c"},
        {"line break becomes a space",
         "\xA4\xA4\n\xA4\xE5",
         {false, true, 2, false},
         "\xA4\xA4 \xA4\xE5"},
        {"no space before a leading break", "\n\xA4\xA4", {false, true, 2, false}, "\xA4\xA4"},
        {"broken lines do not double spaces", "ab \n cd", {false, false, 0, false}, "ab cd"},
        {"empty stays empty", "", kTree, ""},
        {"only spaces", "    ", kTree, ""},
    };
    for (const WhitespaceCase& c : cases) {
        // Labels any failing expectation with the case name, so one loop can report several cases
        // apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyXmlWhitespace(c.text, c.options), c.expected);
    }
}

// Numeric references above 0xFF are written as two bytes, high then low, and only when they form a
// valid Big5 pair; for example 42048 is 0xA440, which gives the bytes A4 40.
TEST(XmlEntities, Decoding) {
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {"plain text", "plain text"},
        {"a &amp; b", "a & b"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"x&nbsp;y", "x y"},
        {"x&lf;y&cr;z&tab;", "x\ny\rz\t"},
        {"&amp;lt;", "&lt;"},              // one pass only
        {"a&unknown;b", "ab"},             // unknown names vanish
        {"R&D and more", "R&D and more"},  // no ";" after "&": unchanged
        {"&amp; &;", "&amp; &;"},          // empty name: the whole value unchanged
        {"&#;x", "&#;x"},                  // no digits
        {"&#x;x", "&#x;x"},
        {"&#x41;&#66;", "AB"},
        {"&#42048;", "\xA4\x40"},  // Big5 code A440, not a Unicode code point
        {"&#xA4A4;&#xa4e5;", "\xA4\xA4\xA4\xE5"},
        {"&#9;&#10;&#13;", "\t\n\r"},
        {"a&#0;b&#1;c&#x1F;d", "abcd"},     // control bytes are dropped
        {"a&#x2014;b", "ab"},               // would give 20 14
        {"a&#x10000;b&#x4E2D00;c", "abc"},  // above 0xFFFF
        {"a&#169;b", "ab"},                 // a lone lead byte would eat the next byte
        {"a&#xA43C;b", "ab"},               // 3C cannot be a trail byte
        {"&#x4142;", "AB"},
        {"\xA4\xA4&amp;\xA4\xE5", "\xA4\xA4&\xA4\xE5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DecodeXmlEntities(c.value), c.expected);
    }
}

// The message quotes the text between "&#" and ";", keeping a leading "x" or "X", so upper-case X,
// signs, bad digits and values that overflow all fail the same way.
TEST(XmlEntities, MalformedNumberThrowsConversionError) {
    const struct {
        std::string value;
        std::string message;
    } cases[] = {
        {"&#12a;", "'12a' is not a valid integer value"},
        {"&#x4G;", "'x4G' is not a valid integer value"},
        {"&#X41;", "'X41' is not a valid integer value"},
        {"&#99999999999;", "'99999999999' is not a valid integer value"},
        {"&#-5;", "'-5' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            DecodeXmlEntities(c.value);
            // Reached only when no exception is thrown; the failure is recorded and the loop goes
            // on with the next case.
            ADD_FAILURE() << "no error";
        } catch (const EXMLError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace yb
