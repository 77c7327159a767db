/*
 * Holds, for each system, its tone classes (slots covered and number of groups) and turns a
 * character into (class, group) pairs. It reads the raw slot values from one of three
 * character-database blocks and passes each through rhyme::ReadingPair. RhymingChars runs the same
 * path for every Big5 code in the scanned range to collect a group's members, so lookup and
 * listing agree. The file also keeps the current system as plain global state and maps systems to
 * and from their key names.
 */
#include "rhyme/rhyme_system.h"

#include <cctype>
#include <cstdlib>

#include "chars/char_database.h"
#include "rhyme/rhyme_tables.h"

namespace yb {
namespace {

// A class's covered tone slots and its group count. A zero entry marks a class the system does not
// have.
struct ClassInfo {
    TToneSlots slots;
    int groups;
};

// Classes 1..9 of each system; a zero entry ends the list.
constexpr ClassInfo kClasses[kRhymeSystemCount][9] = {
    {{kLevelSlots, 31}, {kRisingSlots, 31}, {kDepartingSlots, 31}, {kEnteringSlots, 17}},
    {{kLevelSlots, 14}, {kRisingSlots | kDepartingSlots, 14}, {kEnteringSlots, 5}},
    {{ToneSlotBit(tsYinPing), 22},
     {ToneSlotBit(tsYangPing), 22},
     {kRisingSlots, 22},
     {kDepartingSlots, 22}},
    {{kLevelSlots, 18}, {kRisingSlots | kDepartingSlots, 18}},
    {{ToneSlotBit(tsYinPing), 33},
     {ToneSlotBit(tsYangPing), 33},
     {ToneSlotBit(tsYinShang), 33},
     {ToneSlotBit(tsYangShang), 33},
     {ToneSlotBit(tsYinQu), 33},
     {ToneSlotBit(tsYangQu), 33},
     {ToneSlotBit(tsYinRu), 17},
     {ToneSlotBit(tsZhongRu), 17},
     {ToneSlotBit(tsYangRu), 17}},
    {{kLevelSlots, 16}, {kRisingSlots | kDepartingSlots, 16}, {kEnteringSlots, 6}},
    {{kLevelSlots, 33}, {kRisingSlots, 33}, {kDepartingSlots, 33}, {kEnteringSlots, 17}},
};
// The number of nonzero rows in kClasses for each system. Every lookup bounds toneClass by this
// count before indexing.
constexpr int kClassCounts[kRhymeSystemCount] = {4, 3, 4, 2, 9, 3, 4};

constexpr std::string_view kSystemKeys[kRhymeSystemCount] = {
    "pingshui", "ciyun", "mandarin", "xinyun", "cantonese9", "cantoneseci", "cantonese4"};

TRhymeSystem g_currentSystem = rsPingShui;

bool ReadsPingShui(int system) { return system == rsPingShui || system == rsCiYun; }
bool ReadsMandarin(int system) { return system == rsPingyin || system == rsPingyin18; }

// The raw slot values of a character for a system's reading block; false when
// the character lies outside that block's space.
bool SlotValues(int system, std::string_view ch, std::array<int, kMaxToneRhymes>& values) {
    // Zeroed first, so slots beyond the block's own count stay 0. Both callers treat 0 as no
    // reading.
    values.fill(0);
    // 平水韻 and 詞韻 read the same PingShui block and both Mandarin systems read the PingYin block;
    // only the Mandarin block is indexed by FullIndexOf.
    if (ReadsPingShui(system)) {
        const int index = HanziIndexOf(ch);
        if (index < 0) return false;
        const auto slots = TCharDatabase::PingShui(index);
        for (int i = 0; i < kPingShuiSlots; ++i) values[i] = slots[i];
    } else if (ReadsMandarin(system)) {
        const int index = FullIndexOf(ch);
        if (index < 0) return false;
        const auto slots = TCharDatabase::PingYin(index);
        for (int i = 0; i < kMandarinSlots; ++i) values[i] = slots[i];
    } else {
        const int index = HanziIndexOf(ch);
        if (index < 0) return false;
        const auto slots = TCharDatabase::Cantonese(index);
        for (int i = 0; i < kCantoneseSlots; ++i) values[i] = slots[i];
    }
    return true;
}

}  // namespace

bool IsRhymeSystem(int system) { return system >= 0 && system < kRhymeSystemCount; }

int ToneClassCount(int system) { return IsRhymeSystem(system) ? kClassCounts[system] : 0; }

int GroupCount(int system, int toneClass) {
    if (toneClass < 1 || toneClass > ToneClassCount(system)) return 0;
    return kClasses[system][toneClass - 1].groups;
}

TToneSlots ClassSlots(int system, int toneClass) {
    if (toneClass < 1 || toneClass > ToneClassCount(system)) return 0;
    return kClasses[system][toneClass - 1].slots;
}

// For example, 詞韻 class 3 covers the entering slots and is true. Its class 2 covers rising and
// departing slots only, so it is false.
bool IsEnteringClass(int system, int toneClass) {
    return (ClassSlots(system, toneClass) & kEnteringSlots) != 0;
}

TToneRhymes ClassifyChar(int system, std::string_view ch) {
    TToneRhymes pairs{};
    std::array<int, kMaxToneRhymes> values;
    if (!IsRhymeSystem(system) || !SlotValues(system, ch, values)) return pairs;
    for (int i = 0; i < kMaxToneRhymes; ++i) pairs[i] = rhyme::ReadingPair(system, values[i]);
    // A pair equal to an earlier one is dropped; the rest move to the front.
    for (int i = kMaxToneRhymes - 1; i > 0; --i) {
        for (int j = 0; j < i; ++j) {
            if (pairs[j] == pairs[i]) {
                pairs[i].Group = 0;
                break;
            }
        }
    }
    TToneRhymes packed{};
    int n = 0;
    for (const TToneRhyme& p : pairs) {
        if (p.Group != 0) packed[n++] = p;
    }
    return packed;
}

std::string RhymingChars(int system, int toneClass, int group, bool checkSign) {
    if (toneClass < 1 || toneClass > ToneClassCount(system) || group == 0) return {};
    const bool entering = IsEnteringClass(system, toneClass);
    // With checkSign, an entering class accepts only negative groups and other classes only
    // positive ones. For example, (entering class, +2) returns empty.
    if (checkSign && (entering ? group > 0 : group < 0)) return {};
    const int wanted = std::abs(group);
    if (wanted > GroupCount(system, toneClass)) return {};

    std::string found;
    std::array<int, kMaxToneRhymes> values;
    // Tries every two-byte code with lead 0xA4..0xF9 and trail 0x40..0xFE. Codes that SlotValues
    // rejects are skipped, and the break appends each character at most once, even when several of
    // its readings match.
    for (int lead = 0xA4; lead <= 0xF9; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char ch[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string_view view(ch, 2);
            if (!SlotValues(system, view, values)) continue;
            for (int value : values) {
                if (value == 0) continue;
                const TToneRhyme p = rhyme::ReadingPair(system, value);
                // The sign is compared through abs, so after the checks above a match needs only
                // the class and the group's size.
                if (p.Tone == toneClass && p.Group != 0 && std::abs(p.Group) == wanted) {
                    found.append(view);
                    break;
                }
            }
        }
    }
    return SortByFrequency(found);
}

TRhymeSystem CurrentRhymeSystem() { return g_currentSystem; }

void SetCurrentRhymeSystem(int system) {
    if (IsRhymeSystem(system)) g_currentSystem = static_cast<TRhymeSystem>(system);
}

int RhymeSystemFromName(std::string_view name) {
    // A single digit "0".."6" is taken as the system number directly, before any key name is
    // tried.
    if (name.size() == 1 && name[0] >= '0' && name[0] < '0' + kRhymeSystemCount) {
        return name[0] - '0';
    }
    for (int s = 0; s < kRhymeSystemCount; ++s) {
        const std::string_view key = kSystemKeys[s];
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            // Each byte of name is lowercased before comparing with the lowercase keys, so
            // "PingShui" matches "pingshui".
            same = std::tolower(static_cast<unsigned char>(name[i])) == key[i];
        }
        if (same) return s;
    }
    return -1;
}

std::string_view RhymeSystemKey(int system) {
    return IsRhymeSystem(system) ? kSystemKeys[system] : std::string_view();
}

}  // namespace yb
