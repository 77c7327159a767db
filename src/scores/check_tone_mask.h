#pragma once
// Tone masks of characters under the current reading source, and the
// engine's current rhyme system.
//
// A mask holds the tone slots of all the character's readings (bits 8..16,
// see rhyme_system.h), bit 0x8 for a symbol character, 0x10 for an opening
// bracket that must not end a line and 0x80000 for "、".

#include <cstdint>
#include <string_view>

namespace yb {

// Reading sources of the rhyme systems.
enum TReadingSource : int {
    rdPingShui = 0,   // systems 0, 1 and any value above 6
    rdPingYin = 1,    // systems 2, 3
    rdCantonese = 2,  // systems 4, 5, 6
};
TReadingSource ReadingSourceOf(int system);

inline constexpr std::uint32_t kMaskSymbol = 0x8;
inline constexpr std::uint32_t kMaskAvoidEnd = 0x10;
inline constexpr std::uint32_t kMaskNoBreak = 0x80000;

// The mask of the first character of `ch` (0 outside the Big5 table).
std::uint32_t CharToneMask(std::string_view ch);

// Sets the current system (CurrentRhymeSystem) and rebuilds the mask table
// when the reading source changes.
void SetRhymeSystem(int system);

// The source the table was last built for (-1 before the first build).
int ToneMaskSource();
// Forgets the table so that the next use rebuilds it (after the character
// database was replaced).
void InvalidateToneMasks();

}  // namespace yb
