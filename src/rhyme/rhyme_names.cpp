// Names of rhyme systems, tone classes and rhyme groups, and the finals lists
// the group names of the reading-based systems end with.

#include <array>
#include <cstdlib>
#include <vector>

#include "chars/char_database.h"
#include "chars/readings.h"
#include "rhyme/rhyme_system.h"
#include "rhyme/rhyme_tables.h"
#include "text/big5_literal.h"

namespace yb {
namespace {

// Texts are kept in UTF-8 here and converted to Big5 once.
constexpr const char* kSystemCaptions[kRhymeSystemCount] = {
    "平水韻", "詞韻", "現代漢語", "中華新韻", "粵語九聲", "粵語詞韻", "粵語四聲"};

constexpr const char* kSlotNames[kToneSlotCount] = {"陰平", "陽平", "陰上", "陽上", "陰去",
                                                    "陽去", "陰入", "中入", "陽入"};

// One row per system, in enum order, where entry c names class c + 1. Rows shorter than nine leave
// null pointers, which the Texts constructor skips, so those names stay empty strings.
constexpr const char* kClassNames[kRhymeSystemCount][9] = {
    {"平", "上", "去", "入"},
    {"平", "仄", "入"},
    {"陰平", "陽平", "上聲", "去聲"},
    {"平聲", "仄聲"},
    {"陰平", "陽平", "陰上", "陽上", "陰去", "陽去", "陰入", "中入", "陽入"},
    {"平聲", "仄聲", "入聲"},
    {"平聲", "上聲", "去聲", "入聲"},
};

// Indexed by Ci code minus one: 14 level, 14 oblique and 5 entering names, matching the group
// counts 14, 14 and 5 of 詞韻. RhymeGroupName therefore uses g + (toneClass - 1) * 14 - 1. For
// example, class 3 group 2 gives 29, which is "入聲：覺,藥".
constexpr const char* kCiGroupNames[33] = {
    "平聲：東,冬",
    "平聲：江,陽",
    "平聲：支,微,齊,灰",
    "平聲：魚,虞",
    "平聲：佳,灰",
    "平聲：真,文,元",
    "平聲：元,寒,刪,先",
    "平聲：簫,肴,豪",
    "平聲：歌",
    "平聲：佳,麻",
    "平聲：庚,青,蒸",
    "平聲：尤",
    "平聲：侵",
    "平聲：覃,鹽,咸",
    "仄聲：董,腫,送,宋",
    "仄聲：講,養,絳,漾",
    "仄聲：紙,尾,薺,賄,寘,未,霽,泰,隊",
    "仄聲：語,麌,御,遇",
    "仄聲：蟹,賄,泰,卦,隊",
    "仄聲：軫,吻,阮,震,問,願",
    "仄聲：阮,旱,潸,銑,願,翰,諫,霰",
    "仄聲：篠,巧,皓,嘯,效,號",
    "仄聲：哿,箇",
    "仄聲：馬,卦,禡",
    "仄聲：梗,迥,敬,徑",
    "仄聲：有,宥",
    "仄聲：寢,沁",
    "仄聲：感,琰,豏,勘,豔,陷",
    "入聲：屋,沃",
    "入聲：覺,藥",
    "入聲：質,陌,錫,職,緝",
    "入聲：物,月,曷,黠,屑,葉",
    "入聲：合,洽",
};

// Group characters of 現代漢語 (22) and 中華新韻 (the first 18).
constexpr const char* kMandarinGroupChars = "麻波歌皆支兒齊微開姑魚侯豪寒痕唐庚東秋先侵青";

// Name characters of the 粵語四聲 groups, one string per class 平 上 去 入.
constexpr const char* kCantoneseGroupChars[4] = {
    "東陽江庚盲青支微耶魚姑齊佳開灰吹文刪寒官詢元先鹽侵咸簫尤肴豪歌麻吳",
    "董養講梗猛迥紙尾野語古薺蟹海賄取吻潸旱管荀阮銑琰寢豏篠有巧好哿馬午",
    "送漾絳贈孟徑寘未夜御故霽泰亥悔翠問諫翰貫信願霰豔沁陷嘯宥效號箇禡誤",
    "屋覺割藥職錫月屑葉質發陌策緝甲括出",
};

// Indexed by group number. Index 0 is empty, and the entries up to 35 cover the largest group
// count, 33.
constexpr const char* kNumerals[36] = {
    "",     "一",   "二",   "三",   "四",   "五",   "六",   "七",   "八",   "九",   "十",   "十一",
    "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三",
    "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十", "卅一", "卅二", "卅三", "卅四", "卅五"};

// The fixed texts in Big5.
struct Texts {
    std::array<std::string, kRhymeSystemCount> captions;
    std::array<std::string, kToneSlotCount> slots;
    std::array<std::array<std::string, 9>, kRhymeSystemCount> classes;
    std::array<std::string, 33> ciGroups;
    std::string mandarinGroupChars;
    std::array<std::string, 4> cantoneseGroupChars;
    std::array<std::string, 36> numerals;
    std::string fullColon, rhymeColon, di, bu, emptyRime, blank, comma, zhuyinTone1;

    Texts() {
        for (int i = 0; i < kRhymeSystemCount; ++i) captions[i] = Big5Literal(kSystemCaptions[i]);
        for (int i = 0; i < kToneSlotCount; ++i) slots[i] = Big5Literal(kSlotNames[i]);
        for (int s = 0; s < kRhymeSystemCount; ++s) {
            for (int c = 0; c < 9; ++c) {
                if (kClassNames[s][c] != nullptr) classes[s][c] = Big5Literal(kClassNames[s][c]);
            }
        }
        for (int i = 0; i < 33; ++i) ciGroups[i] = Big5Literal(kCiGroupNames[i]);
        mandarinGroupChars = Big5Literal(kMandarinGroupChars);
        for (int i = 0; i < 4; ++i) cantoneseGroupChars[i] = Big5Literal(kCantoneseGroupChars[i]);
        for (int i = 0; i < 36; ++i) numerals[i] = Big5Literal(kNumerals[i]);
        fullColon = Big5Literal("：");
        rhymeColon = Big5Literal("韻：");
        di = Big5Literal("第");
        bu = Big5Literal("部：");
        emptyRime = "(" + Big5Literal("零韻母") + ")";
        blank = Big5Literal("　");
        comma = ",";
        zhuyinTone1 = Big5Literal("ˉ");
    }
};

// A function-local static, so the Big5 conversion runs once, on first use.
const Texts& T() {
    static const Texts texts;
    return texts;
}

// The finals lists of the groups, in the current reading styles.  Index 0 of
// every list is unused; the Cantonese lists put the entering groups after the
// others, as the final-to-group tables do.
struct MemberLists {
    // The array sizes leave room for every group number the final-to-group tables hold, with index
    // 0 unused.
    std::array<std::string, 23> mandarin;     // 現代漢語
    std::array<std::string, 19> mandarin18;   // 中華新韻
    std::array<std::string, 51> cantonese;    // 粵語九聲 and 粵語四聲
    std::array<std::string, 23> cantoneseCi;  // 粵語詞韻
};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One final alone in the current Mandarin style.
std::string MandarinFinalText(int final_) {
    // Formats a reading with initial 0 and tone 1 so that only the final is shown. It then removes
    // a trailing tone-1 mark ("-" in pinyin style 0, the zhuyin mark otherwise) and a leading
    // full-width blank, if either is present.
    std::string text = MandarinReadingText(MakeReadingCode(0, 1, final_));
    const std::string mark = PinyinStyle() == 0 ? std::string("-") : T().zhuyinTone1;
    if (EndsWith(text, mark)) text.resize(text.size() - mark.size());
    if (text.compare(0, T().blank.size(), T().blank) == 0) text.erase(0, T().blank.size());
    return text;
}

// One final alone in the current Cantonese style.
std::string CantoneseFinalText(int final_) {
    std::string text = CantoneseReadingText(MakeReadingCode(0, 1, final_));
    // Drops a trailing '1', the tone digit of the tone-1 reading built above.
    if (!text.empty() && text.back() == '1') text.pop_back();
    return text;
}

void Append(std::string& list, const std::string& item) {
    if (!list.empty()) list += T().comma;
    list += item;
}

// Appends each final to the list of the group it maps to in each system. Finals that map to group
// 0 are left out, so a list runs in final-number order. Cantonese entering groups land at the high
// indices the tables give them, for example 34 and up in 粵語九聲.
MemberLists BuildMemberLists() {
    MemberLists m;
    for (int f = 1; f < kMandarinFinalCount; ++f) {
        std::string item = MandarinFinalText(f);
        // Only final 14 gets the empty-rime label.
        if (f == 14) item += T().emptyRime;  // the empty rime after zh ch sh r z c s
        if (int g = rhyme::MandarinGroup(rsPingyin, f)) Append(m.mandarin[g], item);
        if (int g = rhyme::MandarinGroup(rsPingyin18, f)) Append(m.mandarin18[g], item);
    }
    for (int f = 1; f < kCantoneseFinalCount; ++f) {
        const std::string item = CantoneseFinalText(f);
        if (int g = rhyme::CantoneseGroup(rsCantonese9, f)) Append(m.cantonese[g], item);
        if (int g = rhyme::CantoneseGroup(rsCantoneseCi, f)) Append(m.cantoneseCi[g], item);
    }
    return m;
}

// The lambda runs once: it registers the rebuild listener and then builds the lists.
// RebuildRhymeMemberLists later overwrites this same static, so callers always see the lists of
// the latest styles.
MemberLists& Lists() {
    static MemberLists lists = [] {
        AddReadingStyleListener(&RebuildRhymeMemberLists);
        return BuildMemberLists();
    }();
    return lists;
}

// The n-th two-byte character of a Big5 string of two-byte characters.
std::string NthChar(const std::string& s, int n) {
    // n is 1-based, so n = 3 takes bytes 4 and 5. Past the end of the string the result is empty,
    // which leaves that part of a name blank.
    const std::size_t at = static_cast<std::size_t>(n - 1) * 2;
    return at + 2 <= s.size() ? s.substr(at, 2) : std::string();
}

}  // namespace

std::string ToneSlotName(int slot) {
    return slot >= 0 && slot < kToneSlotCount ? T().slots[slot] : std::string();
}

std::string RhymeSystemCaption(int system) {
    return IsRhymeSystem(system) ? T().captions[system] : std::string();
}

std::string ToneClassName(int system, int toneClass) {
    // The bound on toneClass also rejects any value that is not a system, because ToneClassCount
    // returns 0 for it. That check keeps both array indices in range.
    if (toneClass < 1 || toneClass > ToneClassCount(system)) return {};
    return T().classes[system][toneClass - 1];
}

void RebuildRhymeMemberLists() { Lists() = BuildMemberLists(); }

// |group| is used, so the negative groups of entering classes name the same way as positive ones.
// The GroupCount check ensures system and toneClass are valid before the tables are indexed.
std::string RhymeGroupName(int system, int toneClass, int group) {
    const int g = std::abs(group);
    if (g == 0 || g > GroupCount(system, toneClass)) return {};
    const Texts& t = T();
    const std::string& className = t.classes[system][toneClass - 1];
    const bool entering = IsEnteringClass(system, toneClass);
    switch (system) {
        case rsPingShui:
            // The class and group are recombined into a Pingshui code, (toneClass - 1) * 31 + g,
            // and named after its first sub-group. For example, class 2 group 4 gives code 35.
            return PingShuiGroupName(rhyme::SubgroupOfPingShuiCode((toneClass - 1) * 31 + g));
        case rsCiYun:
            return t.ciGroups[g + (toneClass - 1) * 14 - 1];
        case rsPingyin:
            return className + NthChar(t.mandarinGroupChars, g) + t.rhymeColon +
                   Lists().mandarin[g];
        case rsPingyin18:
            return className + NthChar(t.mandarinGroupChars, g) + t.rhymeColon +
                   Lists().mandarin18[g];
        case rsCantonese9:
            // Entering groups sit at table groups 34 and up. A pair group of -g therefore reads
            // list 33 + g, so g = 1 reads list 34.
            return className + t.fullColon + Lists().cantonese[entering ? 33 + g : g];
        case rsCantoneseCi:
            // The 粵語詞韻 entering lists start at 17, matching its entering offset, so g = 1 reads
            // list 17.
            return className + t.di + t.numerals[g] + t.bu +
                   Lists().cantoneseCi[entering ? 16 + g : g];
        case rsCantonese4:
            // The group is named by the class name, its numeral, and the g-th character of that
            // class's name string.
            return className + t.numerals[g] + NthChar(t.cantoneseGroupChars[toneClass - 1], g) +
                   t.fullColon + Lists().cantonese[entering ? 33 + g : g];
        default:
            return {};
    }
}

}  // namespace yb
