#include "rhyme/rhyme_tables.h"

#include <array>

#include "chars/char_database.h"

namespace yb::rhyme {
namespace {

// Rhyme families of each Pingshui section in standard order.  A family number
// is skipped where the section has no group of that family (level 10, rising
// 10 and 26, departing 26), so that the same number means the same family in
// every section.  A negative entry marks a group split into two sub-groups.
constexpr int kSplit = -1;
struct Section {
    int tone;
    int families[40];  // family numbers, kSplit after a split group's first half, 0 ends
};
// clang-format off
constexpr Section kSections[] = {
    // 上平 東冬江支微魚虞齊佳灰真文元寒刪, 下平 先簫肴豪歌麻陽庚青蒸尤侵覃鹽咸
    {1, {1,  2,  3,  4,  5,  6,  7,  8,  9,  kSplit, 11, kSplit, 12, 13, 14, kSplit, 15, 16,
         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
    // 上聲 董腫講紙尾語麌薺蟹賄軫吻阮旱潸銑篠巧皓哿馬養梗迥有寢感琰豏
    {2, {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, kSplit, 12, 13, 14, kSplit, 15, 16, 17,
         18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31}},
    // 去聲 送宋絳寘未御遇霽泰卦隊震問願翰諫霰嘯效號箇禡漾敬徑宥沁勘豔陷
    {3, {1,  2,  3,  4,  5,  6,  7,  8,  9,  kSplit, 10, kSplit, 11, kSplit, 12, 13, 14,
         kSplit, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31}},
    // 入聲 屋沃覺質物月曷黠屑藥陌錫職緝合葉洽
    {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
};
// clang-format on

struct PingShuiTables {
    std::array<int, 116> code{};          // sub-group -> Pingshui code
    std::array<int, 4 * 31 + 1> first{};  // code -> first sub-group
};

PingShuiTables BuildPingShui() {
    PingShuiTables t;
    int subgroup = 0;
    auto add = [&](int tone, int family) {
        ++subgroup;
        const int code = (tone - 1) * 31 + family;
        t.code[subgroup] = code;
        if (t.first[code] == 0) t.first[code] = subgroup;
    };
    for (const Section& s : kSections) {
        int last = 0;
        for (int f : s.families) {
            if (f == 0) break;
            if (f == kSplit) {
                add(s.tone, last);
                continue;
            }
            add(s.tone, f);
            last = f;
        }
    }
    return t;
}

const PingShuiTables& PingShui() {
    static const PingShuiTables tables = BuildPingShui();
    return tables;
}

// Ci code of each sub-group 1..115 (index 0 unused).
constexpr std::array<std::uint8_t, 116> kCiCode = [] {
    std::array<std::uint8_t, 116> t{};
    const std::uint8_t groups[33][9] = {
        {1, 2},                                // 1 平聲：東,冬
        {3, 25},                               // 2 平聲：江,陽
        {4, 5, 8, 11},                         // 3 平聲：支,微,齊,灰
        {6, 7},                                // 4 平聲：魚,虞
        {9, 12},                               // 5 平聲：佳,灰
        {13, 14, 15},                          // 6 平聲：真,文,元
        {16, 17, 18, 19},                      // 7 平聲：元,寒,刪,先
        {20, 21, 22},                          // 8 平聲：簫,肴,豪
        {23},                                  // 9 平聲：歌
        {10, 24},                              // 10 平聲：佳,麻
        {26, 27, 28},                          // 11 平聲：庚,青,蒸
        {29},                                  // 12 平聲：尤
        {30},                                  // 13 平聲：侵
        {31, 32, 33},                          // 14 平聲：覃,鹽,咸
        {34, 35, 65, 66},                      // 15 仄聲：董,腫,送,宋
        {36, 57, 67, 91},                      // 16 仄聲：講,養,絳,漾
        {37, 38, 41, 43, 68, 69, 72, 73, 77},  // 17 仄聲：紙,尾,薺,賄,寘,未,霽,泰,隊
        {39, 40, 70, 71},                      // 18 仄聲：語,麌,御,遇
        {42, 44, 74, 75, 78},                  // 19 仄聲：蟹,賄,泰,卦,隊
        {45, 46, 47, 79, 80, 81},              // 20 仄聲：軫,吻,阮,震,問,願
        {48, 49, 50, 51, 82, 83, 84, 85},      // 21 仄聲：阮,旱,潸,銑,願,翰,諫,霰
        {52, 53, 54, 86, 87, 88},              // 22 仄聲：篠,巧,皓,嘯,效,號
        {55, 89},                              // 23 仄聲：哿,箇
        {56, 76, 90},                          // 24 仄聲：馬,卦,禡
        {58, 59, 92, 93},                      // 25 仄聲：梗,迥,敬,徑
        {60, 94},                              // 26 仄聲：有,宥
        {61, 95},                              // 27 仄聲：寢,沁
        {62, 63, 64, 96, 97, 98},              // 28 仄聲：感,琰,豏,勘,豔,陷
        {99, 100},                             // 29 入聲：屋,沃
        {101, 108},                            // 30 入聲：覺,藥
        {102, 109, 110, 111, 112},             // 31 入聲：質,陌,錫,職,緝
        {103, 104, 105, 106, 107, 114},        // 32 入聲：物,月,曷,黠,屑,葉
        {113, 115},                            // 33 入聲：合,洽
    };
    for (int code = 1; code <= 33; ++code) {
        for (std::uint8_t s : groups[code - 1]) {
            if (s != 0) t[s] = static_cast<std::uint8_t>(code);
        }
    }
    return t;
}();

// Mandarin final -> group, 現代漢語 and 中華新韻.
// clang-format off
constexpr std::array<std::uint8_t, 40> kMandarinGroups[2] = {
    {
        0,
        1,  9,  14, 16, 13, 3,  0,  8,  15, 17,  // 1 a .. 10 eng (7 e^ none)
        12, 2,  6,  5,  7,  1,  0,  20, 16, 13,  // 11 ou .. 20 iao (17 iai none)
        4,  21, 22, 19, 2,  10, 1,  9,  14, 16,  // 21 ie .. 30 uang
        8,  21, 18, 2,  11, 20, 4,  15, 18,      // 31 ui .. 39 iong
    },
    {
        0,
        1,  9,  14, 16, 13, 3,  0,  8,  15, 17,
        12, 2,  6,  5,  7,  1,  0,  14, 16, 13,
        4,  15, 17, 12, 2,  10, 1,  9,  14, 16,
        8,  15, 18, 2,  11, 14, 4,  15, 18,
    },
};
// clang-format on

// Cantonese final -> table group.  粵語九聲 and 粵語四聲 share the first.
// clang-format off
constexpr std::array<std::uint8_t, 62> kCantoneseGroups[2] = {
    {
        0,
        32, 9,  7,  31, 11, 31, 10, 13, 12, 8,   // 1 aa .. 10 ei
        14, 15, 29, 28, 0,  27, 30, 16, 26, 25,  // 11 oi .. 20 am (15 eu none)
        0,  24, 0,  33, 18, 17, 0,  23, 19, 20,  // 21 em .. 30 un (21, 23, 27 none)
        21, 22, 5,  4,  6,  6,  3,  1,  2,  33,  // 31 eon .. 40 ng
        48, 47, 0,  42, 0,  44, 43, 0,  41, 36,  // 41 aap .. 50 ot (43, 45, 48 none)
        49, 0,  50, 40, 46, 45, 39, 38, 35, 34,  // 51 ut .. 60 uk (52 none)
        37,                                      // 61 oek
    },
    {
        0,
        16, 5,  4,  15, 6,  15, 6,  7,  7,  5,
        7,  8,  14, 14, 0,  13, 14, 8,  12, 12,
        0,  11, 0,  6,  9,  9,  0,  11, 9,  10,
        10, 11, 2,  2,  3,  3,  1,  1,  1,  6,
        21, 21, 0,  20, 0,  21, 21, 0,  20, 17,
        22, 0,  22, 20, 21, 21, 19, 19, 17, 17,
        18,
    },
};
// clang-format on

// Cantonese tone 1..9 -> class, per Cantonese system (4, 5, 6).
constexpr std::uint8_t kCantoneseClass[3][10] = {
    {0, 1, 3, 5, 2, 4, 6, 7, 8, 9},
    {0, 1, 2, 2, 1, 2, 2, 3, 3, 3},
    {0, 1, 2, 3, 1, 2, 3, 4, 4, 4},
};

}  // namespace

int PingShuiCode(int subgroup) {
    if (subgroup < 1 || subgroup > 115) return 0;
    return PingShui().code[subgroup];
}

int SubgroupOfPingShuiCode(int code) {
    if (code < 1 || code > 4 * 31) return 0;
    return PingShui().first[code];
}

int CiCode(int subgroup) {
    if (subgroup < 1 || subgroup > 115) return 0;
    return kCiCode[subgroup];
}

int MandarinGroup(int system, int final_) {
    if ((system != rsPingyin && system != rsPingyin18) || final_ < 0 || final_ >= 40) return 0;
    return kMandarinGroups[system == rsPingyin ? 0 : 1][final_];
}

int CantoneseGroup(int system, int final_) {
    if (final_ < 0 || final_ >= 62) return 0;
    if (system == rsCantonese9 || system == rsCantonese4) return kCantoneseGroups[0][final_];
    if (system == rsCantoneseCi) return kCantoneseGroups[1][final_];
    return 0;
}

int CantoneseEnteringOffset(int system) { return system == rsCantoneseCi ? 17 : 34; }

TToneRhyme ReadingPair(int system, int slotValue) {
    auto pair = [](int tone, int group) {
        return TToneRhyme{static_cast<std::int16_t>(tone), static_cast<std::int16_t>(group)};
    };
    switch (system) {
        case rsPingShui: {
            const int code = PingShuiCode(slotValue);
            if (code == 0) return {};
            const int tone = (code - 1) / 31 + 1;
            const int family = code - 31 * (tone - 1);
            return pair(tone, tone == 4 ? -family : family);
        }
        case rsCiYun: {
            const int code = CiCode(slotValue);
            if (code == 0) return {};
            if (code <= 14) return pair(1, code);
            if (code <= 28) return pair(2, code - 14);
            return pair(3, -(code - 28));
        }
        case rsPingyin:
        case rsPingyin18: {
            const auto reading = static_cast<TReadingCode>(slotValue);
            const int group = MandarinGroup(system, ReadingFinal(reading));
            const int tone = ReadingTone(reading);
            if (group == 0 || tone > 5) return {};
            if (system == rsPingyin) return pair(tone, group);
            // The neutral tone has no slot in 中華新韻, so it takes no class there.
            if (tone == 5) return {};
            return pair(tone <= 2 ? 1 : 2, group);
        }
        case rsCantonese9:
        case rsCantoneseCi:
        case rsCantonese4: {
            const auto reading = static_cast<TReadingCode>(slotValue);
            const int group = CantoneseGroup(system, ReadingFinal(reading));
            const int tone = ReadingTone(reading);
            if (group == 0 || tone < 1 || tone > 9) return {};
            const int toneClass = kCantoneseClass[system - rsCantonese9][tone];
            const int offset = CantoneseEnteringOffset(system);
            const bool enteringClass = tone >= 7;
            // A reading whose tone and final disagree about the entering tone
            // rhymes with nothing.
            if (enteringClass != (group >= offset)) return {};
            return pair(toneClass, enteringClass ? offset - 1 - group : group);
        }
        default:
            return {};
    }
}

}  // namespace yb::rhyme
