#pragma once
// The seven rhyme systems: how a character's readings in the character
// database become pairs of tone class and rhyme group, which of the nine
// canonical tone slots each class covers, how groups are named, and which
// characters share a class and group.
//
// Every operation takes the system as an argument.  The current system of the
// program is held here as plain state (CurrentRhymeSystem); the checking engine
// switches it together with its own tables.
//
// All text is Big5.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace yb {

// A rhyme system; the stored and scripted value is the byte 0..6.
enum TRhymeSystem : std::uint8_t {
    rsPingShui = 0,     // 平水韻, PingShui block, 4 classes
    rsCiYun = 1,        // 詞韻, PingShui block, 3 classes
    rsPingyin = 2,      // 現代漢語, PingYin block, 4 classes
    rsPingyin18 = 3,    // 中華新韻, PingYin block, 2 classes
    rsCantonese9 = 4,   // 粵語九聲, Cantonese block, 9 classes
    rsCantoneseCi = 5,  // 粵語詞韻, Cantonese block, 3 classes
    rsCantonese4 = 6,   // 粵語四聲, Cantonese block, 4 classes
};
inline constexpr int kRhymeSystemCount = 7;

// The menu lists the systems in this order.
inline constexpr std::array<TRhymeSystem, kRhymeSystemCount> kRhymeSystemMenuOrder = {
    rsPingShui, rsCiYun, rsPingyin, rsPingyin18, rsCantonese9, rsCantonese4, rsCantoneseCi};

// The nine canonical tone slots.  In every 32-bit tone mask slot n is bit 8 + n.
enum TToneSlot : std::uint8_t {
    tsYinPing = 0,    // 陰平
    tsYangPing = 1,   // 陽平
    tsYinShang = 2,   // 陰上
    tsYangShang = 3,  // 陽上
    tsYinQu = 4,      // 陰去
    tsYangQu = 5,     // 陽去
    tsYinRu = 6,      // 陰入
    tsZhongRu = 7,    // 中入
    tsYangRu = 8,     // 陽入
};
inline constexpr int kToneSlotCount = 9;

// A set of tone slots: bit n stands for slot n.
using TToneSlots = std::uint16_t;
constexpr TToneSlots ToneSlotBit(TToneSlot slot) { return static_cast<TToneSlots>(1u << slot); }
// The slots as bits 8..16 of a tone mask, and back.
constexpr std::uint32_t ToneSlotsToMask(TToneSlots set) {
    return static_cast<std::uint32_t>(set & 0x1FF) << 8;
}
constexpr TToneSlots MaskToToneSlots(std::uint32_t mask) {
    return static_cast<TToneSlots>((mask >> 8) & 0x1FF);
}
inline constexpr TToneSlots kLevelSlots = 0x003;      // 陰平 陽平
inline constexpr TToneSlots kRisingSlots = 0x00C;     // 陰上 陽上
inline constexpr TToneSlots kDepartingSlots = 0x030;  // 陰去 陽去
inline constexpr TToneSlots kEnteringSlots = 0x1C0;   // 陰入 中入 陽入

// Display name of a slot ("陰平" .. "陽入"); empty outside 0..8.
std::string ToneSlotName(int slot);

// One classification: tone class (1-based, 0 none) and rhyme group (0 none).
// In the systems that keep entering rhymes apart (0, 1, 4, 5, 6) the group of
// an entering class is negative.
struct TToneRhyme {
    std::int16_t Tone = 0;
    std::int16_t Group = 0;
    friend bool operator==(const TToneRhyme&, const TToneRhyme&) = default;
};

// Up to five pairs, packed at the front; the rest are (0, 0).
inline constexpr int kMaxToneRhymes = 5;
using TToneRhymes = std::array<TToneRhyme, kMaxToneRhymes>;

// True for 0..6.
bool IsRhymeSystem(int system);

// Caption of a system ("平水韻" ...); empty for other values.
std::string RhymeSystemCaption(int system);

// Number of tone classes of a system; 0 for other values.
int ToneClassCount(int system);

// Number of rhyme groups of a class; 0 for a class the system does not have.
int GroupCount(int system, int toneClass);

// The slots a class covers; empty for a class the system does not have
// (including the neutral-tone class 5 of 現代漢語).
TToneSlots ClassSlots(int system, int toneClass);

// True when the class covers an entering slot (its groups are negative).
bool IsEnteringClass(int system, int toneClass);

// Display name of a class ("平", "仄", "陰平", "平聲" ...); empty when none.
std::string ToneClassName(int system, int toneClass);

// The (class, group) pairs of the first character of `ch` under a system,
// duplicates removed, packed at the front.  A neutral-tone Mandarin reading
// gives class 5 under 現代漢語 and no pair under 中華新韻 (no class there
// covers it).
TToneRhymes ClassifyChar(int system, std::string_view ch);

// Display text of a group: the Pingshui or Ci group name, or the class name,
// group name and the list of its finals in the current reading style.  Uses
// |group|; empty for a class or group the system does not have.
std::string RhymeGroupName(int system, int toneClass, int group);

// Every hanzi having a reading of the class and group, most frequent first.
// With checkSign, an entering class needs group <= 0 and any other class
// group >= 0.  Empty for a class or group the system does not have.
std::string RhymingChars(int system, int toneClass, int group, bool checkSign);

// Rebuilds the finals lists shown by RhymeGroupName from the current Mandarin
// and Cantonese display styles.  Runs by itself after every style change.
void RebuildRhymeMemberLists();

// The program's current rhyme system (start value rsPingShui).  The setter
// ignores values outside 0..6.
TRhymeSystem CurrentRhymeSystem();
void SetCurrentRhymeSystem(int system);

// A system from its number ("0".."6") or key name (pingshui, ciyun, mandarin,
// xinyun, cantonese9, cantoneseci, cantonese4; ASCII, any case); -1 if none.
int RhymeSystemFromName(std::string_view name);
// The key name of a system ("pingshui" ...); empty for other values.
std::string_view RhymeSystemKey(int system);

}  // namespace yb
