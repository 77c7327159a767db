/*
 * Maps the checker's rules onto the sections of the verse and ci articles in the dictionary
 * window, and names the files that hold those sections. The section numbers below are 1-based
 * positions in kVerseTitles and kCiTitles, so SectionTitles, SectionFileName and SectionForRule
 * stay in agreement only while the arrays and the numbers change together. SectionForRuleName and
 * LinkedRuleNames reach rules through CellRuleName, with the doubtful-reading verdict added as one
 * extra name.
 */
#include "scores/knowledge_sections.h"

#include <algorithm>
#include <iterator>

#include "rhyme/rhyme_system.h"
#include "scores/check_rules.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

constexpr const char* kVerseTitles[] = {"近體、古體", "用韻",         "四聲", "律句",
                                        "粘對",       "孤平和三平調", "拗救", "對仗"};
constexpr const char* kCiTitles[] = {"詞的特點",   "選擇詞調", "詞的章法", "押韻方式",
                                     "四聲的運用", "詞的對仗", "詞的用典"};

// Verse sections by number.
enum : int {
    // Each value is the 1-based index of its title in kVerseTitles: kRegularLines = 4 is 律句,
    // kRescue = 7 is 拗救.
    kKinds = 1,
    kRhyming = 2,
    kFourTones = 3,
    kRegularLines = 4,
    kAdhesion = 5,
    kLonelyLevel = 6,
    kRescue = 7,
};
// Ci sections by number.
enum : int { kCiRhyming = 4, kCiTones = 5 };

// A doubtful reading is no rule of its own; its verdict begins with this.
constexpr const char* kDoubtfulReading = "讀音存疑";

// Only these two systems send tone and rhyme rules to the ci article; every other system leads
// them to the verse article.
bool IsCiSystem(int system) { return system == rsCiYun || system == rsCantoneseCi; }

}  // namespace

std::vector<std::string> SectionTitles(int page) {
    std::vector<std::string> titles;
    if (page == dpVerse)
        for (const char* t : kVerseTitles) titles.push_back(Big5Literal(t));
    if (page == dpCi)
        for (const char* t : kCiTitles) titles.push_back(Big5Literal(t));
    return titles;
}

std::string SectionFileName(int page, int section) {
    const int count = page == dpVerse ? static_cast<int>(std::size(kVerseTitles))
                      : page == dpCi  ? static_cast<int>(std::size(kCiTitles))
                                      : 0;
    // The count comes from the title arrays, so a file exists only for a titled section: page dpCi
    // with section 4 gives "ci4.txt", while section 8 gives an empty name.
    if (section < 1 || section > count) return {};
    return (page == dpVerse ? "poem" : "ci") + std::to_string(section) + ".txt";
}

TSectionRef SectionForRule(TCellRule rule, int system) {
    const bool ci = IsCiSystem(system);
    // Tone, out-of-rhyme and tied-rhyme rules depend on the system. Adhesion, lonely-level, rescue
    // and neighbour-rhyme rules always lead to verse; neighbour-bu and repetition rules always
    // lead to ci.
    switch (rule) {
        case TCellRule::crTone:
            return ci ? TSectionRef{dpCi, kCiTones} : TSectionRef{dpVerse, kRegularLines};
        case TCellRule::crLossOfAdhesion:
        case TCellRule::crLossOfOpposition:
            return {dpVerse, kAdhesion};
        case TCellRule::crLonelyLevel:
        case TCellRule::crThreeLevelTail:
            return {dpVerse, kLonelyLevel};
        case TCellRule::crUnrescued:
        case TCellRule::crRescued:
        case TCellRule::crSpecialForm:
            return {dpVerse, kRescue};
        case TCellRule::crOutOfRhyme:
        case TCellRule::crTiedRhyme:
            return ci ? TSectionRef{dpCi, kCiRhyming} : TSectionRef{dpVerse, kRhyming};
        case TCellRule::crNeighbourRhyme:
            return {dpVerse, kRhyming};
        case TCellRule::crNeighbourBu:
        case TCellRule::crNotRepeated:
            return {dpCi, kCiRhyming};
        case TCellRule::crRareReading:
            return {dpVerse, kFourTones};
        // crNone, crWrongFixed and crWordReading end here, with page dpNone.
        default:
            return {};
    }
}

TSectionRef SectionForRuleName(std::string_view name, int system) {
    if (name.empty()) return {};
    // This is tested before the rule loop because the doubtful-reading verdict has no TCellRule of
    // its own.
    if (name == Big5Literal(kDoubtfulReading)) return {dpVerse, kFourTones};
    // The loop starts at 1 to skip crNone, and the first rule whose name matches wins.
    for (int r = 1; r < kCellRuleCount; ++r) {
        const auto rule = static_cast<TCellRule>(r);
        if (CellRuleName(rule) == name) return SectionForRule(rule, system);
    }
    return {};
}

std::vector<std::string> LinkedRuleNames() {
    std::vector<std::string> names;
    for (int r = 1; r < kCellRuleCount; ++r) {
        const auto rule = static_cast<TCellRule>(r);
        // Each rule is asked under one verse system and one ci system, so a rule explained in
        // either article is listed.
        if (SectionForRule(rule, rsPingShui).Found() || SectionForRule(rule, rsCiYun).Found())
            names.push_back(CellRuleName(rule));
    }
    names.push_back(Big5Literal(kDoubtfulReading));
    // The sort is stable on byte length, so names of equal length keep rule order, and the
    // doubtful reading comes last among its length.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    return names;
}

}  // namespace yb
