/*
 * Builds and caches one process-wide table of character masks, indexed by Big5 lead and trail
 * byte, for the reading source of the current rhyme system. Rows A1..A3 get symbol, bracket and
 * "、" bits. Hanzi rows A4..F9 get the tone slots of every reading from the source's database
 * block. The table's `source` field decides when to rebuild: CharToneMask rebuilds lazily on a
 * mismatch, SetRhymeSystem rebuilds at once, and InvalidateToneMasks sets -1 so the next use
 * rebuilds.
 */
#include "scores/check_tone_mask.h"

#include <array>
#include <string>

#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

// Lead bytes 0xA1..0xF9 inclusive.
constexpr int kLeads = 0xF9 - 0xA1 + 1;  // 89
constexpr int kTableSize = kLeads * kTrailSlots;

struct MaskTable {
    std::array<std::uint32_t, kTableSize> masks{};
    // -1 matches no TReadingSource, so the first use always builds.
    int source = -1;
};

MaskTable& Table() {
    static MaskTable table;
    return table;
}

// Big5 trail bytes; 0x7F..0xA0 have no character.
bool ValidTrail(int trail) {
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

// Each class sets both of its slots, e.g. level 0x300 is 陰平 and 陽平, matching the Cantonese slot
// order below.
std::uint32_t PingShuiSlots(int subgroup) {
    switch (PingShuiTone(subgroup)) {
        case 1:
            return 0x300;
        case 2:
            return 0xC00;
        case 3:
            return 0x3000;
        case 4:
            return 0x4000 | 0x10000;  // 陰入 and 陽入; 中入 stays clear
        default:
            return 0;
    }
}

// Mandarin splits only the level tone: tone 2 gives 陽平 alone (0x200), and tone 3 gives both 上
// slots.
std::uint32_t MandarinSlots(int tone) {
    switch (tone) {
        case 1:
            return 0x100;
        case 2:
            return 0x200;
        case 3:
            return 0xC00;
        case 4:
            return 0x3000;
        default:
            return 0;
    }
}

std::uint32_t CantoneseSlots(int tone) {
    // Tones 1..9: 陰平 陰上 陰去 陽平 陽上 陽去 陰入 中入 陽入.
    static constexpr int kSlot[10] = {-1, 0, 2, 4, 1, 3, 5, 6, 7, 8};
    // Rejecting other tones keeps kSlot's index in range; e.g. tone 4 (陽平) is slot 1, giving 1 <<
    // 9 = 0x200.
    if (tone < 1 || tone > 9) return 0;
    return 1u << (8 + kSlot[tone]);
}

void Build(MaskTable& table, TReadingSource source) {
    // Clearing first keeps a previous source's bits out of the rebuilt table.
    table.masks.fill(0);
    for (int lead = 0xA1; lead <= 0xA3; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (ValidTrail(trail)) {
                table.masks[static_cast<std::size_t>(FullBlockIndex(
                    static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)))] =
                    kMaskSymbol;
            }
        }
    }
    const std::string brackets = Big5Literal("（｛〔【《〈「『﹙﹛﹝‘“〝‵");
    // Each Big5 bracket is two bytes; one the table cannot index is skipped.
    for (std::size_t i = 0; i + 1 < brackets.size(); i += 2) {
        const int index = FullIndexOf(std::string_view(brackets).substr(i, 2));
        if (index >= 0) table.masks[static_cast<std::size_t>(index)] |= kMaskAvoidEnd;
    }
    const int comma = FullIndexOf(Big5Literal("、"));
    if (comma >= 0) table.masks[static_cast<std::size_t>(comma)] |= kMaskNoBreak;

    const int block = source == rdPingShui  ? cbPingShui
                      : source == rdPingYin ? cbPingYin
                                            : cbCantonese;
    // With the block unloaded, hanzi masks stay 0 and only the symbol rows carry bits.
    if (IsBlockLoaded(block)) {
        for (int lead = 0xA4; lead <= 0xF9; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (!ValidTrail(trail)) continue;
                const auto l = static_cast<std::uint8_t>(lead);
                const auto t = static_cast<std::uint8_t>(trail);
                std::uint32_t slots = 0;
                if (source == rdPingShui) {
                    for (std::uint8_t s : TCharDatabase::PingShui(BlockIndex(l, t)))
                        slots |= PingShuiSlots(s);
                } else if (source == rdPingYin) {
                    for (TReadingCode r : TCharDatabase::PingYin(FullBlockIndex(l, t))) {
                        if (r != 0) slots |= MandarinSlots(ReadingTone(r));
                    }
                } else {
                    for (TReadingCode r : TCharDatabase::Cantonese(BlockIndex(l, t))) {
                        if (r != 0) slots |= CantoneseSlots(ReadingTone(r));
                    }
                }
                // Readings are OR'd, so a character with several readings gets the union of their
                // slots.
                table.masks[static_cast<std::size_t>(FullBlockIndex(l, t))] |= slots;
            }
        }
    }
    // Recorded last, after all masks are in place.
    table.source = source;
}

MaskTable& ReadyTable() {
    // The current system may have been switched without SetRhymeSystem.
    MaskTable& table = Table();
    const TReadingSource source = ReadingSourceOf(CurrentRhymeSystem());
    if (table.source != source) Build(table, source);
    return table;
}

}  // namespace

TReadingSource ReadingSourceOf(int system) {
    // Any system outside 2..6, negatives included, falls back to 平水韻 readings.
    if (system == 2 || system == 3) return rdPingYin;
    if (system >= 4 && system <= 6) return rdCantonese;
    return rdPingShui;
}

std::uint32_t CharToneMask(std::string_view ch) {
    if (ch.size() < 2) return 0;
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    // Range check keeps the table index in bounds; a single-byte or non-Big5 character gets 0.
    if (lead < 0xA1 || lead > 0xF9 || trail < 0x40 || trail > 0xFE) return 0;
    return ReadyTable().masks[static_cast<std::size_t>(FullBlockIndex(lead, trail))];
}

void SetRhymeSystem(int system) {
    SetCurrentRhymeSystem(system);
    const TReadingSource source = ReadingSourceOf(system);
    MaskTable& table = Table();
    if (table.source != source) Build(table, source);
}

int ToneMaskSource() { return Table().source; }

void InvalidateToneMasks() { Table().source = -1; }

}  // namespace yb
