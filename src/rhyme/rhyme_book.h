#pragma once
// The rhyme book as the dictionary window shows it: every group of a rhyme
// system with its characters, and one character looked up under all seven
// systems.
//
// All text is Big5.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yb {

// One group of one system, as a list shows it.
struct TSoundEntry {
    std::int16_t ToneClass = 0;
    std::int16_t Group = 0;  // negative for the groups of an entering class
    std::uint8_t System = 0;
    std::string Name;
};
using tSoundList = std::vector<TSoundEntry>;

// Every group of a system, class by class and group by group, named as the
// rhyme tables name it ("上平一東" ...); groups without a name are left out.
// Empty for a value that is not a system.
tSoundList RhymeBookGroups(int system);

// The characters of an entry's group, most frequent first.
std::string SoundEntryChars(const TSoundEntry& entry);

// The groups a character belongs to under each of the seven systems, in the
// order of the rhyme system menu, each named after its system
// ("平水韻：上平一東").  Empty for anything but a hanzi.
tSoundList CharacterGroups(std::string_view ch);

// A character's readings, one line for each kind it has ("國語：fēng",
// "粵語：fung1", in the current display styles), joined by CR LF; empty when
// it has none.
std::string CharacterReadings(std::string_view ch);

// The character a query field asks about: the first hanzi of the typed or
// pasted text (UTF-8), simplified and variant forms taken to their Big5
// standard form ("风" asks about 風).  Empty when the text holds no hanzi.
std::string QueryCharacter(std::string_view utf8);

}  // namespace yb
