// The wide byte scans of the Big5 XML reader give the answers of a walk over the characters
// one by one, wherever a tricky byte falls against the sixteen-byte blocks they read.

#include "text/xml_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "text/xml.h"

namespace yb {
namespace {

bool IsLead(unsigned char c) { return c >= 0xA1 && c <= 0xF9; }
bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// The plain walk: blanks first, then character by character up to "<".
tXmlRunScan Walk(std::string_view s, std::size_t from) {
    tXmlRunScan run;
    std::size_t i = from;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n')) run.Breaks += s[i++] == '\n';
    run.BlankEnd = i;
    bool entities = false;
    while (i < s.size() && s[i] != '<') {
        const auto c = static_cast<unsigned char>(s[i]);
        entities |= c == '&';
        if (!IsLead(c)) {
            ++i;
        } else if (i + 1 < s.size() && IsTrail(static_cast<unsigned char>(s[i + 1]))) {
            i += 2;
        } else {
            return run.Finish(s.size(), i, entities);
        }
    }
    return run.Finish(i, std::string_view::npos, entities);
}

// Fragments that test the fast paths: lone lead bytes, lead bytes before "<" or at the very
// end, stretches of lead bytes of either parity (each is also a trail), entities.
const char* const kFragments[] = {
    "\xA4",                   // a lone lead byte at the end
    "\xA4<",                  // a lead byte before the tag
    "\xA4\xA4<",              // a whole character before the tag
    "\xA4\xA4\xA4<",          // an odd stretch: the last lead byte has no trail
    "\xA4\xA4\xA4\xA4\n",     // an even stretch before a line break
    "\xA4\xA4\xA4\n",         // an odd stretch before a line break
    "\xA1\x43\n",             // a full stop, then a line break
    "\xA4\x40\xA4",           // a character with a low trail, then a lone lead
    "\xF9\xFE\xF9\x7F",       // the highest lead with its trail, then one with 0x7F
    "\xFA\x20\x80\xFF",       // bytes above the lead range stand alone
    "&amp;\xA4\xA4&lt;",      // entities among characters
    "<\xA4",                  // a lone lead byte after the end of the run
    "  \n \n\xA4\xA4<",       // blanks, then text
    "  \n  \n    <",          // a blank run
    "\xA4\xA4\xA4\xA4\xA4 ",  // an odd stretch of five before a space
};

TEST(XmlScan, RunsAgreeWithTheCharacterWalkAtEveryOffset) {
    for (const char* fragment : kFragments) {
        for (std::size_t before = 0; before < 40; ++before) {
            for (const char* padding : {"a", "\xA4\xA4", " "}) {
                std::string source;
                while (source.size() < before) source += padding;
                source += fragment;
                for (const std::string& tail :
                     {std::string(), std::string("<b>"), std::string(40, 'x') + "<"}) {
                    const std::string s = source + tail;
                    SCOPED_TRACE(testing::PrintToString(s));
                    const tXmlRunScan expected = Walk(s, 0);
                    const tXmlRunScan got = ScanXmlRun(s, 0);
                    EXPECT_EQ(got.BlankEnd, expected.BlankEnd);
                    EXPECT_EQ(got.Breaks, expected.Breaks);
                    EXPECT_EQ(got.BadLeadAt, expected.BadLeadAt);
                    EXPECT_EQ(got.End, expected.End);
                    if (expected.BadLeadAt == std::string_view::npos) {
                        EXPECT_EQ(got.HasEntities, expected.HasEntities);
                    }
                }
            }
        }
    }
}

TEST(XmlScan, CdataEndIsNeverTheTrailOfACharacter) {
    // "]" (0x5D) is a trail byte: after an odd stretch of lead bytes it belongs to a character.
    const struct {
        std::string text;
        std::size_t expected;
    } cases[] = {
        {"]]>", 0},
        {"\xA4]]>", std::string_view::npos},  // \xA4] is a character; "]>" ends nothing
        {"\xA4\xA4]]>", 2},                   // a whole character, then the end
        {"\xA4\xA4\xA4]]>]]>", 6},            // the odd stretch swallows the first "]"
        {"\xA4]]]>", 2},
        {"\xA4]", std::string_view::npos},
        {std::string(33, '\xA4') + "]]>]]>", 36},
        {std::string(34, '\xA4') + "]]>", 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(FindXmlTerminator(c.text, 0, "]]>"), c.expected);
    }
    // "-" cannot be a trail byte: the first "-->" ends a comment wherever it stands.
    EXPECT_EQ(FindXmlTerminator("\xA4-->", 0, "-->"), 1u);
}

// Every byte value at every place of a text longer than the four blocks read at a time: only
// CR and TAB call for cleaning.
TEST(XmlScan, CarriageReturnsAndTabsFoundAtEveryPlace) {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        for (std::size_t at = 0; at < 71; ++at) {
            std::string text(71, 'x');
            text[at] = byte;
            EXPECT_EQ(HasCarriageReturnOrTab(text), byte == '\r' || byte == '\t')
                << value << " at " << at;
        }
    }
    EXPECT_FALSE(HasCarriageReturnOrTab(""));
}

#if defined(__SSE2__)
// The range test of the wide scans, for every byte against every range they use.
TEST(XmlScan, ByteRangesHoldForEveryByte) {
    const std::pair<unsigned char, unsigned char> ranges[] = {
        {0x40, 0x7E}, {0xA1, 0xFE}, {0xA1, 0xF9}, {'a', 'z'}, {'0', '9'}, {'-', '.'}, {0, 0xFE}};
    for (const auto& [low, high] : ranges) {
        for (int value = 0; value < 256; value += 16) {
            alignas(16) unsigned char bytes[16];
            for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(value + i);
            const __m128i in =
                BytesInRange(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)), low, high);
            const int mask = _mm_movemask_epi8(in);
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ((mask >> i) & 1, bytes[i] >= low && bytes[i] <= high ? 1 : 0)
                    << int(bytes[i]) << " in " << int(low) << ".." << int(high);
            }
        }
    }
}

// The name bytes taken sixteen at a time are the ASCII bytes a name may hold, for every byte.
TEST(XmlScan, NameBytesForEveryByte) {
    for (int value = 0; value < 256; ++value) {
        const auto c = static_cast<char>(value);
        const bool nameByte = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' ||
                              c == '.';
        std::string block = "ab" + std::string(1, c) + std::string(13, '>');
        const std::size_t expected = nameByte ? 3 : 2;
        EXPECT_EQ(AsciiNameBytes16(block.data()), expected) << value;
        block = std::string(15, 'n') + c;
        EXPECT_EQ(AsciiNameBytes16(block.data()), nameByte ? 16u : 15u) << value;
    }
}
#endif

TEST(XmlScan, ShortCopiesAtEverySize) {
    std::string from;
    for (int i = 0; i < 80; ++i) from.push_back(static_cast<char>('!' + i));
    for (std::size_t size = 0; size <= from.size(); ++size) {
        std::string out(from.size() + 2, '.');
        CopyShort(out.data() + 1, from.data(), size);
        EXPECT_EQ(out, "." + from.substr(0, size) + std::string(from.size() + 1 - size, '.'))
            << size;
    }
}

// Long texts: lines beyond those noted for the common indentation, and line lengths around
// the sizes of the short copies.
TEST(XmlWhitespace, ManyLinesOfEveryLength) {
    for (std::size_t lines : {1u, 63u, 64u, 65u, 130u}) {
        for (std::size_t length : {1u, 3u, 4u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 40u}) {
            std::string text = "\n";
            std::string tree = "\n", flat;
            for (std::size_t i = 0; i < lines; ++i) {
                const std::string content(length, static_cast<char>('a' + i % 26));
                const std::size_t indent = 4 + 2 * (i % 3);
                text += std::string(indent, ' ') + content + "  \n";
                tree += std::string(indent - 4, ' ') + content + "\n";
                flat += content + "\n";
            }
            text += "    ";
            SCOPED_TRACE(testing::Message() << lines << " lines of " << length);
            EXPECT_EQ(ApplyXmlWhitespace(text, {false, true, 2, true}), tree);
            EXPECT_EQ(ApplyXmlWhitespace(text, {false, true, 0, true}), "\n" + flat);
        }
    }
}

// The rules as written, a line at a time and a byte at a time: what the wide copies must give.
std::string ApplyByLines(std::string_view text, const TXmlWhitespace& o) {
    if (o.keepInnerSpaces && o.keepTrailingSpaces && o.indentMode == 1) return std::string(text);
    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t lf = text.find('\n', from);
        lines.push_back(text.substr(from, lf == std::string_view::npos ? lf : lf - from));
        if (lf == std::string_view::npos) break;
        from = lf + 1;
    }
    std::size_t common = std::string_view::npos;
    for (std::string_view line : lines) {
        const std::size_t lead = line.find_first_not_of(' ');
        if (lead != std::string_view::npos) common = std::min(common, lead);
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            const std::size_t last = line.find_last_not_of(' ') + 1;
            if (o.indentMode == 1) out.append(first, ' ');
            if (o.indentMode == 2) out.append(first - common, ' ');
            for (char c : line.substr(first, last - first)) {
                if (!o.keepInnerSpaces && c == ' ' && !out.empty() && out.back() == ' ') continue;
                out.push_back(c);
            }
            if (o.keepTrailingSpaces) out.append(line.size() - last, ' ');
        }
        if (i + 1 == lines.size()) break;
        if (o.keepLineBreaks) {
            out.push_back('\n');
        } else if (out.size() >= 2 && out.back() != ' ') {
            out.push_back(' ');
        }
    }
    if (out.size() > 1 && out.back() == ' ') out.pop_back();
    return out;
}

// Lines whose breaks, spaces and characters fall on either side of the sixteen-byte blocks the
// copies read, under every set of options.
TEST(XmlWhitespace, WideCopiesAgreeWithTheLineRules) {
    const std::string lines[] = {
        "",
        " ",
        std::string(15, ' '),
        std::string(16, ' '),
        std::string(17, ' '),
        "x",
        " x ",
        std::string(15, 'x'),
        std::string(16, 'x') + " ",
        std::string(17, 'x') + std::string(16, ' '),
        "   \xA4\x40\xA4\x40 \xA4\x40    ",
        std::string(12, ' ') + std::string(24, '\xA4') + std::string(3, ' '),
        "a" + std::string(20, ' ') + "b",
        std::string(31, 'y') + " ",
        std::string(33, 'z'),
    };
    const std::size_t count = std::size(lines);
    for (int set = 0; set < 24; ++set) {
        const TXmlWhitespace options{(set & 1) != 0, (set & 2) != 0, (set >> 2) % 3, set < 12};
        for (std::size_t a = 0; a < count; ++a) {
            for (std::size_t b = 0; b < count; ++b) {
                for (const char* tail : {"", "\n", "\n  ", "\n\n"}) {
                    const std::string text = lines[a] + "\n" + lines[b] + tail;
                    SCOPED_TRACE(testing::Message()
                                 << "options " << set << " text " << testing::PrintToString(text));
                    EXPECT_EQ(ApplyXmlWhitespace(text, options), ApplyByLines(text, options));
                    EXPECT_EQ(ApplyXmlWhitespace(lines[a], options),
                              ApplyByLines(lines[a], options));
                }
            }
        }
    }
}

// A tag name is read sixteen bytes at a time only while more than sixteen bytes follow: the same
// name, or the same failure at the same place, must come out when the source ends right after
// the tag.  Names of every length around the block, with Big5 characters and lead bytes where a
// block ends.
TEST(XmlScan, NamesReadTheSameWithOrWithoutBytesAfterThem) {
    const std::string names[] = {
        "a",
        "n",
        "title",
        std::string(15, 'x'),
        std::string(16, 'x'),
        std::string(17, 'x'),
        std::string(31, 'y') + "z",
        "a-b.c_d:e9",
        "A" + std::string(14, 'q') + "\xA4\x40",
        "A" + std::string(15, 'q') + "\xA4\x40",
        "\xA4\x40\xA4\x41",
        "x\xA4\x40x",
        std::string(15, 'x') + "\xA4",
        std::string(16, 'x') + "\xA4",
        "x\x80",
        "x\xFA",
        "x\xA4\x3E",
        "x@",
    };
    for (const std::string& name : names) {
        for (const std::string& end : {std::string("/>"), std::string(" b='1'/>"),
                                       std::string("\n/>"), "></" + name + ">"}) {
            const std::string tag = "<" + name + end;
            std::string shortLog, shortError;
            for (std::size_t padding : {0u, 1u, 15u, 16u, 17u, 40u}) {
                tXML_Big5 reader;
                std::string log;
                reader.OnTag = [&](tXML_Big5&, const std::string& n, const tTagParameters& a,
                                   TXmlTagForm form) {
                    log += n + "|" + std::to_string(a.size()) + "|" + std::to_string(form) + ";";
                    return xaInherit;
                };
                reader.SetSourceText("<?xml version=\"1.0\"?>" + tag + std::string(padding, ' '));
                const bool ok = reader.Parse();
                const std::string error = std::to_string(ok) + " " +
                                          std::to_string(reader.ErrorOffset()) + " " +
                                          reader.ErrorMessage().substr(0, 20);
                SCOPED_TRACE(testing::PrintToString(tag) + " padded by " + std::to_string(padding));
                if (padding == 0) {
                    shortLog = log;
                    shortError = error;
                } else {
                    EXPECT_EQ(log, shortLog);
                    EXPECT_EQ(error, shortError);
                }
            }
        }
    }
}

// An attribute value holding a space, a line break or "&" anywhere goes through the whitespace
// rules and the entities; any other is taken as it stands.
TEST(XmlScan, AttributeValuesMeetTheRulesWhereverTheirSpacesFall) {
    for (std::size_t length : {1u, 15u, 16u, 17u, 40u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char* special : {" ", "  ", "\n", "&amp;", "&lt;x"}) {
                std::string value(length, 'v');
                value.replace(at, 1, special);
                tXML_Big5_Structure tree;
                tree.SetSourceText("<?xml version=\"1.0\"?><a k=\"" + value + "\" j='" + value +
                                   "'/>");
                ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
                const std::string expected =
                    DecodeXmlEntities(ApplyXmlWhitespace(value, {false, true, 2, true}));
                SCOPED_TRACE(testing::PrintToString(value));
                EXPECT_EQ(tree.GetRecordByPath(0, "k").Value, expected);
                EXPECT_EQ(tree.GetRecordByPath(0, "j").Value, expected);
            }
        }
    }
}

// Through the reader: the offset of a bad lead byte and the text of a run, wherever it falls.
TEST(XmlScan, ReaderNamesTheBadLeadByteAtEveryOffset) {
    for (std::size_t before = 0; before < 40; ++before) {
        const std::string head = "<?xml version=\"1.0\"?><a>" + std::string(before, 'x');
        const struct {
            std::string text;
            std::size_t badAt;
        } cases[] = {{"\xA4<b/>", 0}, {"\xA4\xA4\xA4\n", 2}, {"\xA4\xA4\xA4\xA4\xA4 ", 4}};
        for (const auto& c : cases) {
            tXML_Big5 reader;
            reader.SetSourceText(head + c.text + "</a>");
            EXPECT_FALSE(reader.Parse());
            EXPECT_EQ(reader.ErrorOffset(), static_cast<std::int64_t>(head.size() + c.badAt))
                << before << " " << testing::PrintToString(c.text);
        }
        tXML_Big5_Structure tree;
        const std::string text = std::string(before, 'x') + "\xA4\xA4 &amp; \xA4\xA4";
        tree.SetSourceText("<?xml version=\"1.0\"?><a>" + text + "</a>");
        ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
        EXPECT_EQ(tree.GetText(0), std::string(before, 'x') + "\xA4\xA4 & \xA4\xA4");
    }
}

}  // namespace
}  // namespace yb
