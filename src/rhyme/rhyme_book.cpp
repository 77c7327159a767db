/*
 * Builds what the rhyme-book window lists from the rhyme-system layer: every named group of one
 * system, the groups one character falls into under each system, its readings, and the hanzi a
 * query text asks about. Group entries keep the system, class and signed group, so SoundEntryChars
 * can pass them straight back to RhymingChars with the sign check on.
 */
#include "rhyme/rhyme_book.h"

#include <utility>

#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "text/big5_literal.h"
#include "text/input_text.h"

namespace yb {

tSoundList RhymeBookGroups(int system) {
    tSoundList list;
    if (!IsRhymeSystem(system)) return list;
    for (int toneClass = 1; toneClass <= ToneClassCount(system); ++toneClass) {
        const bool entering = IsEnteringClass(system, toneClass);
        for (int group = 1; group <= GroupCount(system, toneClass); ++group) {
            std::string name = RhymeGroupName(system, toneClass, group);
            if (name.empty()) continue;
            // Groups of an entering class are stored negative, so the entry passes the sign check
            // in SoundEntryChars. For example, 平水韻 class 4 group 3 is stored as -3.
            list.push_back({static_cast<std::int16_t>(toneClass),
                            static_cast<std::int16_t>(entering ? -group : group),
                            static_cast<std::uint8_t>(system), std::move(name)});
        }
    }
    return list;
}

std::string SoundEntryChars(const TSoundEntry& entry) {
    return RhymingChars(entry.System, entry.ToneClass, entry.Group, true);
}

tSoundList CharacterGroups(std::string_view ch) {
    tSoundList list;
    if (!IsHanzi(ch)) return list;
    const std::string colon = Big5Literal("：");
    for (const TRhymeSystem system : kRhymeSystemMenuOrder) {
        // Only the first two bytes, one Big5 character, are classified, so a longer string asks
        // about its first character alone.
        for (const TToneRhyme& pair : ClassifyChar(system, ch.substr(0, 2))) {
            if (pair.Tone == 0 || pair.Group == 0) continue;
            const std::string name = RhymeGroupName(system, pair.Tone, pair.Group);
            if (name.empty()) continue;
            list.push_back({pair.Tone, pair.Group, static_cast<std::uint8_t>(system),
                            RhymeSystemCaption(system) + colon + name});
        }
    }
    return list;
}

std::string CharacterReadings(std::string_view ch) {
    std::string out;
    const std::pair<int, const char*> kinds[] = {{rkMandarin, "國語："}, {rkCantonese, "粵語："}};
    for (const auto& [kind, label] : kinds) {
        const std::string readings = ReadingsText(ch, kind);
        if (readings.empty()) continue;
        if (!out.empty()) out += "\r\n";
        out += Big5Literal(label) + readings;
    }
    return out;
}

std::string QueryCharacter(std::string_view utf8) {
    const std::string big5 = NormalizeInputText(utf8).big5;
    // The bound i + 1 < size keeps two bytes available. ASCII bytes advance by one and lead bytes
    // by two, so the scan stays on Big5 character boundaries. A double-byte character that is not
    // a hanzi, such as punctuation, is passed over. A lone lead byte at the end is never read.
    for (std::size_t i = 0; i + 1 < big5.size();) {
        if (static_cast<unsigned char>(big5[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::string ch = big5.substr(i, 2);
        if (IsHanzi(ch)) return ch;
        i += 2;
    }
    return {};
}

}  // namespace yb
