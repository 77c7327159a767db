#pragma once
// The dictionary window's pages and the sections of its two articles on
// verse and ci, and which section explains each rule the checker names, so
// that a verdict can lead the writer to the explanation.
//
// Titles and names are Big5.

#include <string>
#include <string_view>
#include <vector>

#include "scores/poem.h"

namespace yb {

// The dictionary window's pages; the number is also the help context offset.
enum TDictionaryPage : int {
    dpNone = 0,
    dpVerse = 1,      // 詩: the article on regulated verse
    dpCi = 2,         // 詞: the article on ci
    dpRhymeBook = 3,  // every group of a rhyme system
    dpCharacter = 4,  // one character under every system
};
inline constexpr int kDictionaryPageCount = 4;

// The titles of a page's article sections, in order ("近體、古體" ...); empty
// for the pages without an article.
std::vector<std::string> SectionTitles(int page);

// The file that holds a section's text among the program's knowledge
// resources ("poem3.txt", "ci4.txt"); empty outside the article pages.
std::string SectionFileName(int page, int section);

// A section of an article page (both 1-based); page 0 for none.
struct TSectionRef {
    int Page = dpNone;
    int Section = 0;
    bool Found() const { return Page != dpNone; }
    friend bool operator==(const TSectionRef&, const TSectionRef&) = default;
};

// The section that explains a rule under a rhyme system: the regulated verse
// rules lead to the verse article, the rhyme and tone rules to the ci
// article when the system is one of ci (詞韻, 粵語詞韻).  None for crNone and
// the rules no section explains.
TSectionRef SectionForRule(TCellRule rule, int system);

// The same by the name a verdict shows ("失粘", "拗而能救" ..., and the
// "讀音存疑" of a doubtful reading).
TSectionRef SectionForRuleName(std::string_view name, int system);

// Every name SectionForRuleName knows, longest first, so that a text can be
// searched for them without a shorter name matching inside a longer one.
std::vector<std::string> LinkedRuleNames();

}  // namespace yb
