/*
 * Tests the lookup from rule names to the knowledge pages and sections that explain them, the
 * section titles of each page, and the resource file behind each section. Names and titles are
 * Big5 strings: the tests convert UTF-8 literals into Big5 and titles back into UTF-8 to compare
 * them. A section reference is a page plus a 1-based section number, turned into a title by
 * TitleOf. The resource test reads the article files from the source tree, named by
 * SectionFileName, and checks them against those titles.
 */
#include "scores/knowledge_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "rhyme/rhyme_system.h"
#include "scores/check_rules.h"
#include "text/big5_literal.h"
#include "text/codepage.h"

namespace yb {
namespace {

// The lookup functions take Big5 bytes, so UTF-8 source literals are converted first.
std::string B5(const char* utf8) { return Big5Literal(utf8); }

// The title of the section a reference points at, UTF-8; "" for none.
std::string TitleOf(TSectionRef ref) {
    // Sections count from 1. An out-of-range number yields "?", so a bad reference fails the
    // comparison instead of indexing past the title list.
    if (!ref.Found()) return {};
    const auto titles = SectionTitles(ref.Page);
    if (ref.Section < 1 || ref.Section > static_cast<int>(titles.size())) return "?";
    return Big5ToUtf8(titles[static_cast<std::size_t>(ref.Section - 1)]);
}

// The same name can lead to different pages depending on the rhyme system: 出韻 goes to the verse
// page's 用韻 under Pingshui and to the ci page's 押韻方式 under Ciyun. Names that are not linked, and
// the empty name, give dpNone and no title.
TEST(KnowledgeSections, RuleNamesLeadToTheSectionThatExplainsThem) {
    struct Case {
        const char* name;
        int system;
        int page;
        const char* title;
    } cases[] = {
        {"失粘", rsPingShui, dpVerse, "粘對"},
        {"失對", rsPingShui, dpVerse, "粘對"},
        {"孤平", rsPingShui, dpVerse, "孤平和三平調"},
        {"三平尾", rsPingShui, dpVerse, "孤平和三平調"},
        {"拗而不救", rsPingShui, dpVerse, "拗救"},
        {"拗而能救", rsPingyin, dpVerse, "拗救"},
        {"特定格式", rsPingShui, dpVerse, "拗救"},
        {"出韻", rsPingShui, dpVerse, "用韻"},
        {"出韻", rsCiYun, dpCi, "押韻方式"},
        {"韻腳相持", rsCantoneseCi, dpCi, "押韻方式"},
        {"首句用鄰韻", rsPingShui, dpVerse, "用韻"},
        {"鄰部通押", rsCiYun, dpCi, "押韻方式"},
        {"疊韻不合", rsCiYun, dpCi, "押韻方式"},
        {"平仄不合", rsPingShui, dpVerse, "律句"},
        {"平仄不合", rsCiYun, dpCi, "四聲的運用"},
        {"讀音存疑", rsPingShui, dpVerse, "四聲"},
        {"只靠僻讀", rsCantonese9, dpVerse, "四聲"},
        {"與定字不合", rsPingShui, dpNone, ""},
        {"合律", rsPingShui, dpNone, ""},
        {"", rsPingShui, dpNone, ""},
    };
    for (const Case& c : cases) {
        const TSectionRef ref = SectionForRuleName(B5(c.name), c.system);
        EXPECT_EQ(ref.Page, c.page) << c.name << " " << c.system;
        EXPECT_EQ(TitleOf(ref), c.title) << c.name << " " << c.system;
    }
}

TEST(KnowledgeSections, EveryLinkedNameLeadsSomewhereAndLongerNamesComeFirst) {
    const auto names = LinkedRuleNames();
    ASSERT_FALSE(names.empty());
    // Each linked name must be found under at least one of the two systems tried.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(SectionForRuleName(names[i], rsPingShui).Found() ||
                    SectionForRuleName(names[i], rsCiYun).Found())
            << Big5ToUtf8(names[i]);
        // Byte lengths must never increase along the list, which puts longer names first.
        if (i > 0) {
            EXPECT_GE(names[i - 1].size(), names[i].size());
        }
    }
    // The rules that are faults of a regulated verse all have a section.
    for (TCellRule rule :
         {TCellRule::crLossOfAdhesion, TCellRule::crLossOfOpposition, TCellRule::crLonelyLevel,
          TCellRule::crThreeLevelTail, TCellRule::crUnrescued, TCellRule::crOutOfRhyme})
        EXPECT_NE(std::find(names.begin(), names.end(), CellRuleName(rule)), names.end())
            << Big5ToUtf8(CellRuleName(rule));
}

// The articles the window shows are the program's resource files; each begins
// with its section's title.
TEST(KnowledgeSections, ResourceFilesBeginWithTheirTitles) {
    // The verse page has eight sections and the ci page seven, each backed by one file.
    for (int page : {dpVerse, dpCi}) {
        const auto titles = SectionTitles(page);
        EXPECT_EQ(titles.size(), page == dpVerse ? 8u : 7u);
        for (int n = 1; n <= static_cast<int>(titles.size()); ++n) {
            const std::string file = SectionFileName(page, n);
            std::ifstream in(std::string(YUNBI_SOURCE_DIR) + "/resources/knowledge/" + file);
            ASSERT_TRUE(in) << file;
            std::string first;
            // The first line of each file, without its line break, must equal the section title in
            // UTF-8.
            std::getline(in, first);
            EXPECT_EQ(first, Big5ToUtf8(titles[static_cast<std::size_t>(n - 1)])) << file;
            // Reads everything after the title line; more than 300 bytes is required.
            std::string body((std::istreambuf_iterator<char>(in)), {});
            EXPECT_GT(body.size(), 300u) << file;
        }
    }
}

TEST(KnowledgeSections, NoFileOutsideTheArticles) {
    struct Case {
        int page, section;
        const char* file;
    } cases[] = {
        {dpVerse, 1, "poem1.txt"}, {dpVerse, 8, "poem8.txt"}, {dpCi, 7, "ci7.txt"},
        {dpVerse, 0, ""},          {dpVerse, 9, ""},          {dpCi, 8, ""},
        {dpRhymeBook, 1, ""},      {dpCharacter, 1, ""},      {dpNone, 1, ""},
    };
    // Sections 1 to 8 of the verse page and 1 to 7 of the ci page have files. Section 0, sections
    // past the end and the other pages give an empty name.
    for (const Case& c : cases)
        EXPECT_EQ(SectionFileName(c.page, c.section), c.file) << c.page << ":" << c.section;
    EXPECT_TRUE(SectionTitles(dpRhymeBook).empty());
}

}  // namespace
}  // namespace yb
