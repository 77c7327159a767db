// yb_databuilder: writes YBCHAR.DAT, YBWIDX.DAT and YBWORD.DAT from the
// project's tables (data/) and the installed Debian data packages.
//
//   yb_databuilder --pingshui data/pingshui.txt --frequency data/frequency.tsv
//                  --word-frequency data/word_frequency.tsv
//                  --rime /usr/share/rime-data --unihan /usr/share/unicode --out build/bin
//
// The output depends only on the inputs: the same inputs give the same bytes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "chars/readings.h"
#include "chars/word_scramble.h"
#include "inputs.h"
#include "text/codepage.h"
#include "text/files.h"

namespace yb::databuilder {
namespace {

// The most example words stored for one reading slot, and the word lengths in characters that are
// considered as examples.
constexpr int kWordsPerReading = 6;
constexpr std::size_t kMinWordChars = 2;
constexpr std::size_t kMaxWordChars = 4;

// One path per command-line option; ParseOptions requires all six.
struct Options {
    std::string pingshui, frequency, wordFrequency, rime, unihan, out;
};

// A position of the Big5 space; an empty big5 marks a position that did not convert to one
// character. mandarin and cantonese hold the ranked readings that the word slots are matched
// against.
struct CharInfo {
    std::string big5;
    char32_t codePoint = 0;
    bool hanzi = false;
    std::vector<TReadingCode> mandarin;
    std::vector<TReadingCode> cantonese;
};

[[noreturn]] void Fail(const std::string& message) {
    // Exits with status 1, so no output file is written after a failure.
    std::fprintf(stderr, "yb_databuilder: %s\n", message.c_str());
    std::exit(1);
}

std::vector<std::string> Utf8Chars(const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        // The sequence length comes from the lead byte; any other byte, including a stray
        // continuation byte, counts as one. For example "明月" gives two 3-byte strings.
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// Readings in order of weight (a line without a weight counts as 100%),
// file order within equal weights, duplicates and unparsed codes dropped.
template <typename Parse, typename TieBreak>
std::vector<TReadingCode> RankReadings(const std::vector<std::pair<std::string, double>>& codes,
                                       Parse parse, TieBreak tieBreak, std::size_t limit) {
    struct Item {
        TReadingCode code;
        double weight;
        int tie;
        std::size_t order;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const TReadingCode code = parse(codes[i].first);
        // A code that parse rejects (zero) is dropped.
        if (!code) continue;
        bool seen = false;
        for (auto& item : items) {
            if (item.code == code) {
                // A repeated code keeps its highest weight, but its tie value and place come from
                // its first occurrence.
                item.weight = std::max(item.weight, codes[i].second < 0 ? 100.0 : codes[i].second);
                seen = true;
            }
        }
        if (!seen)
            items.push_back(
                {code, codes[i].second < 0 ? 100.0 : codes[i].second, tieBreak(code), i});
    }
    // Sorts by weight, then by tie value, both descending; stable_sort keeps file order among
    // equal items. For example ("a", -1), ("b", 50), ("a", 30) gives a (100) then b (50).
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.tie > b.tie;
    });
    std::vector<TReadingCode> result;
    for (const auto& item : items) {
        if (result.size() == limit) break;
        result.push_back(item.code);
    }
    return result;
}

// The tone kinds a character has: bit 0 level, bit 1 rising or departing,
// bit 2 entering; from Pingshui sub-groups or Cantonese tones 1..9.
unsigned PingShuiKinds(const std::string& groups) {
    // For example "1,45" sets bits 0 and 1, giving 3. atoi turns non-numeric or empty parts into
    // 0, which adds nothing.
    unsigned kinds = 0;
    for (const auto& g : Split(groups, ',')) {
        const int n = std::atoi(g.c_str());
        kinds |= n <= 0 ? 0u : n <= 33 ? 1u : n <= 98 ? 2u : n <= 115 ? 4u : 0u;
    }
    return kinds;
}
unsigned CantoneseKind(TReadingCode code) {
    const int tone = ReadingTone(code);
    // Tones 1 and 4 give bit 0, tones 7 to 9 bit 2, tones 2, 3, 5 and 6 bit 1, anything else 0,
    // matching the bits of PingShuiKinds.
    return tone == 1 || tone == 4 ? 1u : tone >= 7 ? 4u : tone >= 2 ? 2u : 0u;
}

// Poems are read in the literary readings: a Cantonese reading whose tone
// agrees with the character's Pingshui tones goes before the colloquial
// changed tones (魚 jyu4 before jyu2), the order kept otherwise.
void LiteraryReadingsFirst(std::vector<TReadingCode>& readings, unsigned pingshuiKinds) {
    // With no known Pingshui tone kinds the ranked order is left as it is.
    if (pingshuiKinds == 0) return;
    std::stable_partition(readings.begin(), readings.end(), [&](TReadingCode code) {
        return (CantoneseKind(code) & pingshuiKinds) != 0;
    });
}

int FrequencyLevel(std::uint64_t count) {
    if (count == 0) return 0;
    // One plus the whole part of log2, capped at 15. For example 1 gives 1, 1000 gives 10 (log2 is
    // about 9.97), and anything from 16384 up gives 15; 0 stays 0.
    return std::min(15, static_cast<int>(std::floor(std::log2(static_cast<double>(count)))) + 1);
}

// The value of a text that is all decimal digits; -1 otherwise.
int WholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a", "" and values beyond int range give -1; from_chars
    // also rejects leading spaces and '+'.
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

bool Count(const std::string& text, std::uint64_t& count) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Parses into an unsigned 64-bit count, rejecting empty text, trailing characters, signs and
    // overflow.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

void Put32(std::string& out, std::uint32_t value) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    // Arguments are read as key-value pairs; a final key without a value is ignored, and a
    // repeated key keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--pingshui")
            o.pingshui = value;
        else if (key == "--frequency")
            o.frequency = value;
        else if (key == "--word-frequency")
            o.wordFrequency = value;
        else if (key == "--rime")
            o.rime = value;
        else if (key == "--unihan")
            o.unihan = value;
        else if (key == "--out")
            o.out = value;
        else
            Fail("unknown option " + key);
    }
    // Each of the six options is required.
    if (o.pingshui.empty() || o.frequency.empty() || o.wordFrequency.empty() || o.rime.empty() ||
        o.unihan.empty() || o.out.empty())
        Fail(
            "usage: yb_databuilder --pingshui FILE --frequency FILE --word-frequency FILE --rime "
            "DIR "
            "--unihan DIR --out DIR");
    return o;
}

// Readings of one character as (code, weight) pairs, indexed by character.
using CodesByChar = std::vector<std::vector<std::pair<std::string, double>>>;

// A candidate example word for one reading slot.
struct Candidate {
    // The word's count in the poetry word table, its essay weight, and its text in Big5, which are
    // the keys BuildWordFiles sorts by.
    std::uint64_t poetry;
    double weight;
    std::string big5;
};

// The build, one named step after the other (see Run).
class Builder {
  public:
    explicit Builder(const Options& o) : o_(o) {}

    // The steps depend on their order: MapBig5Space fills indexOfUtf8_, which GroupInputs and
    // every later lookup use; SetCharacter ranks the readings that CollectWords matches words
    // against; BuildWordFiles consumes the candidates. Any failure exits through Fail, so reaching
    // the end returns 0.
    int Run() {
        MapBig5Space();
        ReadInputs();
        GroupInputs();
        for (int i = 0; i < kFullSpaceSize; ++i) SetCharacter(i);
        SetPingShuiGroups();
        SetFrequencies();
        CollectWords();
        BuildWordFiles();
        WriteOutputs();
        return 0;
    }

  private:
    // The characters of the full Big5 space, through the code page converter.
    void MapBig5Space() {
        chars_.assign(kFullSpaceSize, CharInfo());
        for (int i = 0; i < kFullSpaceSize; ++i) {
            CharInfo& c = chars_[i];
            const std::string big5 = FullAt(i);
            const std::u16string wide = NarrowToWide(big5, kCodePageBig5);
            // Skips positions that do not map to exactly one UTF-16 unit, or that map to the
            // replacement character or '?'; their big5 stays empty.
            if (wide.size() != 1 || wide[0] == 0xFFFD || wide[0] == u'?') continue;
            c.big5 = big5;
            c.codePoint = wide[0];
            c.hanzi = IsHanzi(big5);
            // 十 兀 卅 also sit among the symbols (A2CC ...): the hanzi wins.
            auto [it, added] = indexOfUtf8_.emplace(Utf16ToUtf8(wide), i);
            // A character met again keeps its first index, except that a hanzi position replaces a
            // non-hanzi one.
            if (!added && c.hanzi && !chars_[it->second].hanzi) it->second = i;
        }
    }

    void ReadInputs() {
        std::string error;
        // The calls short-circuit, so error holds the message of the first file that failed.
        if (!ReadRimeDict(o_.rime + "/terra_pinyin.dict.yaml", terra_, error) ||
            !ReadRimeDict(o_.rime + "/jyut6ping3.chars.dict.yaml", jyutChars_, error) ||
            !ReadRimeDict(o_.rime + "/jyut6ping3.words.dict.yaml", jyutWords_, error) ||
            !ReadRimeDict(o_.rime + "/cangjie5.dict.yaml", cangjie_, error))
            Fail(error);
        if (!ReadTable(o_.rime + "/essay-cantonese.txt", essayRows_, error) ||
            !ReadTable(o_.pingshui, pingshuiRows_, error) ||
            !ReadTable(o_.frequency, frequencyRows_, error) ||
            !ReadTable(o_.wordFrequency, wordFrequencyRows_, error))
            Fail(error);
        // All requested Unihan fields from the three files go into the one map unihan_.
        if (!ReadUnihan(o_.unihan + "/Unihan_Readings.txt.bz2",
                        {"kMandarin", "kHanyuPinyin", "kCantonese"}, unihan_, error) ||
            !ReadUnihan(o_.unihan + "/Unihan_IRGSources.txt.bz2", {"kTotalStrokes", "kRSUnicode"},
                        unihan_, error) ||
            !ReadUnihan(o_.unihan + "/Unihan_DictionaryLikeData.txt.bz2", {"kCangjie"}, unihan_,
                        error))
            Fail(error);
    }

    std::string UnihanField(char32_t cp, const char* field) const {
        auto it = unihan_.find(cp);
        // Returns empty text when the code point or field is absent, which the callers treat as no
        // data.
        if (it == unihan_.end()) return std::string();
        auto f = it->second.find(field);
        return f == it->second.end() ? std::string() : f->second;
    }

    // Rime entries of single characters, grouped by character index.
    CodesByChar GroupByChar(const std::vector<RimeEntry>& entries) const {
        // One list per Big5 position, in file order. Only entries whose text is exactly one mapped
        // character match; words find no key and are left out. Weights stay as read, so -1 reaches
        // RankReadings.
        CodesByChar byChar(kFullSpaceSize);
        for (const auto& e : entries) {
            auto it = indexOfUtf8_.find(e.text);
            if (it != indexOfUtf8_.end()) byChar[it->second].emplace_back(e.code, e.weight);
        }
        return byChar;
    }

    void GroupInputs() {
        terraByChar_ = GroupByChar(terra_);
        jyutByChar_ = GroupByChar(jyutChars_);
        cangjieByChar_ = GroupByChar(cangjie_);
        // How many words use each (character, Cantonese reading): breaks ties
        // between readings of equal weight.
        for (const auto& w : jyutWords_) {
            const auto cs = Utf8Chars(w.text);
            const auto syllables = Split(w.code, ' ');
            // Words whose character count and syllable count differ cannot be aligned and are
            // skipped.
            if (cs.size() != syllables.size()) continue;
            for (std::size_t k = 0; k < cs.size(); ++k) {
                auto it = indexOfUtf8_.find(cs[k]);
                if (it != indexOfUtf8_.end())
                    ++jyutWordUse_[{it->second, ParseJyutping(syllables[k])}];
            }
        }
        // The Pingshui tone kinds of each character (Big5), for ordering readings.
        for (const auto& row : pingshuiRows_) {
            // Keyed by Big5 text so SetCantonese can look it up from CharInfo::big5; a repeated
            // row replaces the earlier kinds.
            auto it = indexOfUtf8_.find(row.key);
            if (it != indexOfUtf8_.end())
                pingshuiOf_[chars_[it->second].big5] = PingShuiKinds(row.value);
        }
    }

    // Readings, strokes, radicals and codes of character i.
    void SetCharacter(int i) {
        CharInfo& c = chars_[i];
        // Positions that did not map to a character get no database entry.
        if (c.big5.empty()) return;
        db_.SetUnicode(c.big5, static_cast<std::uint16_t>(c.codePoint));
        const std::string gb = Big5ToGb(c.big5);
        // A GB code is stored only when the conversion gives two bytes with a lead byte of 0x81 or
        // more, that is a double-byte GB character.
        if (gb.size() == 2 && static_cast<unsigned char>(gb[0]) >= 0x81)
            db_.SetGBCode(c.big5,
                          static_cast<std::uint16_t>(static_cast<unsigned char>(gb[0]) << 8 |
                                                     static_cast<unsigned char>(gb[1])));
        SetMandarin(i, c);
        SetCangjie(i, c);
        // Mandarin and Cangjie are set for every mapped character, symbols included; Cantonese,
        // strokes and radical only for hanzi.
        if (!c.hanzi) return;
        SetCantonese(i, c);
        // Takes the first value of kTotalStrokes, so "12 11" gives 12. Split always returns at
        // least one part, so [0] exists even for an absent field.
        const std::string strokes = Split(UnihanField(c.codePoint, "kTotalStrokes"), ' ')[0];
        if (!strokes.empty()) db_.SetStroke(c.big5, std::stoi(strokes));
        // From kRSUnicode "85.4" the radical is 85; an apostrophe, as in "85'.4", is removed
        // before conversion.
        std::string radical = Split(Split(UnihanField(c.codePoint, "kRSUnicode"), ' ')[0], '.')[0];
        radical.erase(std::remove(radical.begin(), radical.end(), '\''), radical.end());
        if (!radical.empty()) db_.SetRadical(c.big5, std::stoi(radical));
    }

    // Gives every reading the same tie value, so equal weights stay in file order.
    static int NoTie(TReadingCode) { return 0; }

    void SetMandarin(int i, CharInfo& c) {
        c.mandarin = RankReadings(terraByChar_[i], ParsePinyin, NoTie, kMandarinSlots);
        // Without terra_pinyin readings, falls back to Unihan: kMandarin values first, then every
        // comma-separated reading after the colon of each kHanyuPinyin group. All weigh -1 (100%),
        // so order is first appearance, repeats merged.
        if (c.mandarin.empty()) {
            std::vector<std::pair<std::string, double>> marked;
            for (const auto& s : Split(UnihanField(c.codePoint, "kMandarin"), ' '))
                if (!s.empty()) marked.emplace_back(s, -1);
            for (const auto& group : Split(UnihanField(c.codePoint, "kHanyuPinyin"), ' ')) {
                const auto colon = group.find(':');
                if (colon == std::string::npos) continue;
                for (const auto& s : Split(group.substr(colon + 1), ','))
                    marked.emplace_back(s, -1);
            }
            c.mandarin = RankReadings(marked, ParseMarkedPinyin, NoTie, kMandarinSlots);
        }
        if (!c.mandarin.empty()) {
            db_.SetMandarin(c.big5, c.mandarin);
            // The count printed at the end covers hanzi only.
            if (c.hanzi) ++withMandarin_;
        }
    }

    void SetCangjie(int i, const CharInfo& c) {
        std::uint32_t cangjieCode = 0;
        // The first pass skips codes beginning with 'x' and the second allows them; codes
        // beginning with 'z' are never used. Within a pass the first code CangjieCodeFromLetters
        // accepts wins. code[0] is valid because ReadRimeDict drops entries with an empty code.
        for (int pass = 0; pass < 2 && !cangjieCode; ++pass) {
            for (const auto& [code, weight] : cangjieByChar_[i]) {
                if (code[0] == 'z' || (pass == 0 && code[0] == 'x')) continue;
                cangjieCode = CangjieCodeFromLetters(code);
                if (cangjieCode) break;
            }
        }
        // Falls back to the Unihan kCangjie value when no Rime code was accepted.
        if (!cangjieCode)
            cangjieCode = CangjieCodeFromLetters(UnihanField(c.codePoint, "kCangjie"));
        if (cangjieCode) {
            db_.SetCangjie(c.big5, cangjieCode);
            if (c.hanzi) ++withCangjie_;
        }
    }

    void SetCantonese(int i, CharInfo& c) {
        // Ties between readings of equal weight go to the reading used by more Cantonese words of
        // this character.
        auto wordUse = [&](TReadingCode code) {
            auto it = jyutWordUse_.find({i, code});
            return it == jyutWordUse_.end() ? 0 : it->second;
        };
        // Ranking keeps every reading so the literary reordering below can bring forward one
        // ranked low; the cut to kCantoneseSlots happens only after it.
        constexpr std::size_t kAll = 64;
        c.cantonese = RankReadings(jyutByChar_[i], ParseJyutping, wordUse, kAll);
        if (c.cantonese.empty()) {
            std::vector<std::pair<std::string, double>> codes;
            for (const auto& s : Split(UnihanField(c.codePoint, "kCantonese"), ' '))
                if (!s.empty()) codes.emplace_back(s, -1);
            // The Unihan kCantonese fallback has no word counts, so its order is the field's
            // order.
            c.cantonese = RankReadings(codes, ParseJyutping, NoTie, kAll);
        }
        if (auto it = pingshuiOf_.find(c.big5); it != pingshuiOf_.end())
            LiteraryReadingsFirst(c.cantonese, it->second);
        if (c.cantonese.size() > kCantoneseSlots) c.cantonese.resize(kCantoneseSlots);
        if (!c.cantonese.empty()) {
            db_.SetCantonese(c.big5, c.cantonese);
            ++withCantonese_;
        }
    }

    // Pingshui groups from the project's table; a bad line stops the build and is named.
    void SetPingShuiGroups() {
        for (const auto& row : pingshuiRows_) {
            auto it = indexOfUtf8_.find(row.key);
            // Unlike the frequency table, every row here must name a Big5 hanzi, or the build
            // stops.
            if (it == indexOfUtf8_.end() || !chars_[it->second].hanzi)
                Fail(LineMessage(o_.pingshui, row.line, "not a Big5 hanzi: " + row.key));
            std::vector<int> groups;
            for (const auto& g : Split(row.value, ',')) {
                const int n = WholeNumber(g);
                // Each comma-separated part must be a whole number from 1 to 115; an empty value
                // gives one empty part and fails too.
                if (n < 1 || n > 115)
                    Fail(LineMessage(o_.pingshui, row.line, "bad sub-group for " + row.key));
                groups.push_back(n);
            }
            db_.SetPingShui(chars_[it->second].big5, groups);
            ++withPingShui_;
        }
    }

    void SetFrequencies() {
        for (const auto& row : frequencyRows_) {
            auto it = indexOfUtf8_.find(row.key);
            // Rows for characters that are not Big5 hanzi are skipped without an error.
            if (it == indexOfUtf8_.end() || !chars_[it->second].hanzi) continue;
            std::uint64_t count = 0;
            if (!Count(row.value, count))
                Fail(LineMessage(o_.frequency, row.line, "bad count for " + row.key));
            db_.SetFullFrequency(
                chars_[it->second].big5,
                static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFFFu)));
            db_.SetFrequency(chars_[it->second].big5, FrequencyLevel(count));
        }
    }

    // A word's characters as hanzi indexes and Big5 text; false when one is
    // not a Big5 hanzi.
    bool WordInBig5(const std::vector<std::string>& cs, std::vector<int>& indexes,
                    std::string& big5) const {
        // On false, indexes and big5 hold only the characters before the one that failed.
        indexes.clear();
        big5.clear();
        for (const auto& ch : cs) {
            auto it = indexOfUtf8_.find(ch);
            if (it == indexOfUtf8_.end() || !chars_[it->second].hanzi) return false;
            indexes.push_back(it->second);
            big5 += chars_[it->second].big5;
        }
        return true;
    }

    double EssayWeight(const std::string& word) const {
        auto e = essay_.find(word);
        return e == essay_.end() ? 0.0 : e->second;
    }

    std::uint64_t PoetryCount(const std::string& word) const {
        auto p = poetry_.find(word);
        return p == poetry_.end() ? std::uint64_t{0} : p->second;
    }

    std::vector<Candidate>& Slot(int index, int value) {
        // candidates_ is flat: each character index owns kIndexEntryValues consecutive slots, and
        // value picks one of them.
        return candidates_[static_cast<std::size_t>(index) * words::kIndexEntryValues +
                           static_cast<std::size_t>(value)];
    }

    void AddWords(const std::vector<RimeEntry>& entries, bool cantonese) {
        for (const auto& w : entries) {
            const auto cs = Utf8Chars(w.text);
            // Only words of 2 to 4 characters whose syllable count matches are used.
            if (cs.size() < kMinWordChars || cs.size() > kMaxWordChars) continue;
            const auto syllables = Split(w.code, ' ');
            if (syllables.size() != cs.size()) continue;
            std::vector<int> indexes;
            std::string big5;
            if (!WordInBig5(cs, indexes, big5)) continue;
            const double weight = EssayWeight(w.text);
            const std::uint64_t used = PoetryCount(w.text);
            for (std::size_t k = 0; k < cs.size(); ++k) {
                const TReadingCode code =
                    cantonese ? ParseJyutping(syllables[k]) : ParsePinyin(syllables[k]);
                const auto& slots =
                    cantonese ? chars_[indexes[k]].cantonese : chars_[indexes[k]].mandarin;
                for (std::size_t s = 0; s < slots.size(); ++s) {
                    // The word goes to the slot whose reading equals its syllable here. For
                    // example a character with Cantonese readings jyu4, jyu2 and the syllable jyu2
                    // gives value kCantoneseValue0 + 1.
                    if (slots[s] != code) continue;
                    const int value =
                        (cantonese ? words::kCantoneseValue0 : words::kMandarinValue0) +
                        static_cast<int>(s);
                    Slot(indexes[k], value).push_back({used, weight, big5});
                }
            }
        }
    }

    // Example word candidates per reading slot: 0..4 Cantonese, 5..8 Mandarin, as in the index
    // entry.
    void CollectWords() {
        for (const auto& row : essayRows_) {
            try {
                // A word listed more than once keeps its highest weight; the map entry starts at
                // 0, so weights below 0 count as 0. Values stod cannot parse are ignored.
                essay_[row.key] = std::max(essay_[row.key], std::stod(row.value));
            } catch (...) {
            }
        }
        // How often poets used a word: the first key of the example order, so a
        // reader sees 明月 and 春風 before the words of today's speech.
        for (const auto& row : wordFrequencyRows_) {
            try {
                // A later row for the same word replaces the earlier count; counts that cannot be
                // parsed are ignored.
                poetry_[row.key] = std::stoull(row.value);
            } catch (...) {
            }
        }
        candidates_.assign(static_cast<std::size_t>(kFullSpaceSize) * words::kIndexEntryValues, {});
        std::vector<RimeEntry> terraWords;
        for (const auto& e : terra_)
            if (Utf8Chars(e.text).size() >= kMinWordChars) terraWords.push_back(e);
        AddWords(jyutWords_, true);
        AddWords(terraWords, false);
        // terra_pinyin lists mainly the words whose readings need saying, so the
        // common vocabulary (the Cantonese word list) also serves Mandarin, for
        // characters with a single Mandarin reading, where the reading is certain.
        for (const auto& w : jyutWords_) {
            const auto cs = Utf8Chars(w.text);
            if (cs.size() < kMinWordChars || cs.size() > kMaxWordChars) continue;
            std::vector<int> indexes;
            std::string big5;
            if (!WordInBig5(cs, indexes, big5)) continue;
            const double weight = EssayWeight(w.text);
            const std::uint64_t used = PoetryCount(w.text);
            // With only one Mandarin reading, the word's character can only be read that way, so
            // no syllable check is needed; repeats of a word already added are removed when the
            // records are built.
            for (int index : indexes)
                if (chars_[index].mandarin.size() == 1)
                    Slot(index, words::kMandarinValue0).push_back({used, weight, big5});
        }
    }

    // The word index (one entry per slot) and the scrambled word records.
    void BuildWordFiles() {
        const std::string separator = Utf8ToBig5("、");
        index_.reserve(static_cast<std::size_t>(kFullSpaceSize) * words::kIndexEntryBytes);
        // candidates_ runs by character index and then slot, so index_ gets one 4-byte entry per
        // slot in that order; an empty slot gets EncodedNone.
        for (auto& list : candidates_) {
            if (list.empty()) {
                Put32(index_, words::EncodedNone());
                continue;
            }
            // The order is total (poetry count, essay weight, shorter Big5 text, then byte order),
            // so the same inputs always give the same choice of words.
            std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
                if (a.poetry != b.poetry) return a.poetry > b.poetry;
                if (a.weight != b.weight) return a.weight > b.weight;
                if (a.big5.size() != b.big5.size()) return a.big5.size() < b.big5.size();
                return a.big5 < b.big5;
            });
            std::string text;
            std::vector<std::string> taken;
            for (const auto& c : list) {
                if (static_cast<int>(taken.size()) == kWordsPerReading) break;
                // Keeps at most kWordsPerReading distinct words, joined by the separator.
                if (std::find(taken.begin(), taken.end(), c.big5) != taken.end()) continue;
                taken.push_back(c.big5);
                if (!text.empty()) text += separator;
                text += c.big5;
            }
            // The index entry holds the record's byte offset in records_ before it is written. The
            // record is a 4-byte length XORed with WordLengthMask, then each byte scrambled with
            // its position counted from 1.
            Put32(index_, words::EncodeOffset(static_cast<std::uint32_t>(records_.size())));
            Put32(records_, static_cast<std::uint32_t>(text.size()) ^ words::WordLengthMask);
            for (std::size_t k = 0; k < text.size(); ++k)
                records_ += static_cast<char>(words::ScrambleByte(
                    static_cast<std::uint8_t>(text[k]), static_cast<std::uint32_t>(k + 1)));
            ++recordCount_;
        }
    }

    void WriteOutputs() {
        std::string error;
        // The output folder is created first; any failed write stops the build with its message.
        if (!ForceFolder(o_.out)) Fail("cannot create " + o_.out);
        if (!WriteFileAtomically(o_.out + "/YBCHAR.DAT", db_.FileBytes(), error) ||
            !WriteFileAtomically(o_.out + "/YBWIDX.DAT", index_, error) ||
            !WriteFileAtomically(o_.out + "/YBWORD.DAT", records_, error))
            Fail(error);
        std::printf(
            "yb_databuilder: %d hanzi with Pingshui groups, %d with Mandarin, %d with Cantonese, "
            "%d with Cangjie; %d word records\n",
            withPingShui_, withMandarin_, withCantonese_, withCangjie_, recordCount_);
    }

    // A reference: the Options object must outlive the Builder, as in main.
    const Options& o_;
    std::vector<CharInfo> chars_;
    // UTF-8 text of a character to its index in chars_, filled by MapBig5Space.
    std::unordered_map<std::string, int> indexOfUtf8_;
    std::vector<RimeEntry> terra_, jyutChars_, jyutWords_, cangjie_;
    std::vector<TableRow> essayRows_, pingshuiRows_, frequencyRows_, wordFrequencyRows_;
    UnihanData unihan_;
    CodesByChar terraByChar_, jyutByChar_, cangjieByChar_;
    // (character index, Cantonese reading) to the number of Cantonese words using that reading of
    // that character.
    std::map<std::pair<int, TReadingCode>, int> jyutWordUse_;
    // Big5 text to the tone kind bits from PingShuiKinds.
    std::map<std::string, unsigned> pingshuiOf_;
    TCharDatabaseBuilder db_;
    int withPingShui_ = 0, withMandarin_ = 0, withCantonese_ = 0, withCangjie_ = 0;
    std::unordered_map<std::string, double> essay_;
    std::unordered_map<std::string, std::uint64_t> poetry_;
    // Example word candidates, kIndexEntryValues lists per Big5 position; index_ and records_ are
    // the bytes of YBWIDX.DAT and YBWORD.DAT.
    std::vector<std::vector<Candidate>> candidates_;
    std::string index_, records_;
    int recordCount_ = 0;
};

}  // namespace
}  // namespace yb::databuilder

int main(int argc, char** argv) {
    // Options lives until main returns, so the Builder's reference to it stays valid for the whole
    // run.
    const yb::databuilder::Options options = yb::databuilder::ParseOptions(argc, argv);
    return yb::databuilder::Builder(options).Run();
}
