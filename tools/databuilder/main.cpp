// yb_databuilder: writes YBCHAR.DAT, YBWIDX.DAT and YBWORD.DAT from the
// project's tables (data/) and the installed Debian data packages.
//
//   yb_databuilder --pingshui data/pingshui.txt --frequency data/frequency.tsv
//                  --word-frequency data/word_frequency.tsv
//                  --rime /usr/share/rime-data --unihan /usr/share/unicode --out build/bin
//
// The output depends only on the inputs: the same inputs give the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "inputs.h"
#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "chars/readings.h"
#include "chars/word_scramble.h"
#include "text/codepage.h"
#include "text/files.h"

namespace yb::databuilder {
namespace {

constexpr int kWordsPerReading = 6;
constexpr std::size_t kMinWordChars = 2;
constexpr std::size_t kMaxWordChars = 4;

struct Options {
    std::string pingshui, frequency, wordFrequency, rime, unihan, out;
};

struct CharInfo {
    std::string big5;
    char32_t codePoint = 0;
    bool hanzi = false;
    std::vector<TReadingCode> mandarin;
    std::vector<TReadingCode> cantonese;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "yb_databuilder: %s\n", message.c_str());
    std::exit(1);
}

std::vector<std::string> Utf8Chars(const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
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
        if (!code) continue;
        bool seen = false;
        for (auto& item : items) {
            if (item.code == code) {
                item.weight = std::max(item.weight, codes[i].second < 0 ? 100.0 : codes[i].second);
                seen = true;
            }
        }
        if (!seen)
            items.push_back(
                {code, codes[i].second < 0 ? 100.0 : codes[i].second, tieBreak(code), i});
    }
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
    unsigned kinds = 0;
    for (const auto& g : Split(groups, ',')) {
        const int n = std::atoi(g.c_str());
        kinds |= n <= 0 ? 0u : n <= 33 ? 1u : n <= 98 ? 2u : n <= 115 ? 4u : 0u;
    }
    return kinds;
}
unsigned CantoneseKind(TReadingCode code) {
    const int tone = ReadingTone(code);
    return tone == 1 || tone == 4 ? 1u : tone >= 7 ? 4u : tone >= 2 ? 2u : 0u;
}

// Poems are read in the literary readings: a Cantonese reading whose tone
// agrees with the character's Pingshui tones goes before the colloquial
// changed tones (魚 jyu4 before jyu2), the order kept otherwise.
void LiteraryReadingsFirst(std::vector<TReadingCode>& readings, unsigned pingshuiKinds) {
    if (pingshuiKinds == 0) return;
    std::stable_partition(readings.begin(), readings.end(), [&](TReadingCode code) {
        return (CantoneseKind(code) & pingshuiKinds) != 0;
    });
}

int FrequencyLevel(std::uint64_t count) {
    if (count == 0) return 0;
    return std::min(15, static_cast<int>(std::floor(std::log2(static_cast<double>(count)))) + 1);
}

void Put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

Options ParseOptions(int argc, char** argv) {
    Options o;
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
    if (o.pingshui.empty() || o.frequency.empty() || o.wordFrequency.empty() || o.rime.empty() ||
        o.unihan.empty() || o.out.empty())
        Fail(
            "usage: yb_databuilder --pingshui FILE --frequency FILE --word-frequency FILE --rime "
            "DIR "
            "--unihan DIR --out DIR");
    return o;
}

int Run(const Options& o) {
    std::string error;
    // ---- The characters of the full Big5 space, through the code page converter.
    std::vector<CharInfo> chars(kFullSpaceSize);
    std::unordered_map<std::string, int> indexOfUtf8;
    for (int i = 0; i < kFullSpaceSize; ++i) {
        CharInfo& c = chars[i];
        const std::string big5 = FullAt(i);
        const std::u16string wide = NarrowToWide(big5, kCodePageBig5);
        if (wide.size() != 1 || wide[0] == 0xFFFD || wide[0] == u'?') continue;
        c.big5 = big5;
        c.codePoint = wide[0];
        c.hanzi = IsHanzi(big5);
        // 十 兀 卅 also sit among the symbols (A2CC ...): the hanzi wins.
        auto [it, added] = indexOfUtf8.emplace(Utf16ToUtf8(wide), i);
        if (!added && c.hanzi && !chars[it->second].hanzi) it->second = i;
    }

    // ---- Inputs.
    std::vector<RimeEntry> terra, jyutChars, jyutWords, cangjie;
    if (!ReadRimeDict(o.rime + "/terra_pinyin.dict.yaml", terra, error) ||
        !ReadRimeDict(o.rime + "/jyut6ping3.chars.dict.yaml", jyutChars, error) ||
        !ReadRimeDict(o.rime + "/jyut6ping3.words.dict.yaml", jyutWords, error) ||
        !ReadRimeDict(o.rime + "/cangjie5.dict.yaml", cangjie, error))
        Fail(error);
    std::vector<std::pair<std::string, std::string>> essayRows, pingshuiRows, frequencyRows,
        wordFrequencyRows;
    if (!ReadTable(o.rime + "/essay-cantonese.txt", essayRows, error) ||
        !ReadTable(o.pingshui, pingshuiRows, error) ||
        !ReadTable(o.frequency, frequencyRows, error) ||
        !ReadTable(o.wordFrequency, wordFrequencyRows, error))
        Fail(error);
    UnihanData unihan;
    if (!ReadUnihan(o.unihan + "/Unihan_Readings.txt.bz2",
                    {"kMandarin", "kHanyuPinyin", "kCantonese"}, unihan, error) ||
        !ReadUnihan(o.unihan + "/Unihan_IRGSources.txt.bz2", {"kTotalStrokes", "kRSUnicode"},
                    unihan, error) ||
        !ReadUnihan(o.unihan + "/Unihan_DictionaryLikeData.txt.bz2", {"kCangjie"}, unihan, error))
        Fail(error);

    auto unihanField = [&](char32_t cp, const char* field) -> std::string {
        auto it = unihan.find(cp);
        if (it == unihan.end()) return std::string();
        auto f = it->second.find(field);
        return f == it->second.end() ? std::string() : f->second;
    };

    // Rime entries of single characters, grouped by character index.
    auto groupByChar = [&](const std::vector<RimeEntry>& entries) {
        std::vector<std::vector<std::pair<std::string, double>>> byChar(kFullSpaceSize);
        for (const auto& e : entries) {
            auto it = indexOfUtf8.find(e.text);
            if (it != indexOfUtf8.end()) byChar[it->second].emplace_back(e.code, e.weight);
        }
        return byChar;
    };
    const auto terraByChar = groupByChar(terra);
    const auto jyutByChar = groupByChar(jyutChars);
    const auto cangjieByChar = groupByChar(cangjie);

    // How many words use each (character, Cantonese reading): breaks ties
    // between readings of equal weight.
    std::map<std::pair<int, TReadingCode>, int> jyutWordUse;
    for (const auto& w : jyutWords) {
        const auto cs = Utf8Chars(w.text);
        const auto syllables = Split(w.code, ' ');
        if (cs.size() != syllables.size()) continue;
        for (std::size_t k = 0; k < cs.size(); ++k) {
            auto it = indexOfUtf8.find(cs[k]);
            if (it != indexOfUtf8.end()) ++jyutWordUse[{it->second, ParseJyutping(syllables[k])}];
        }
    }

    // The Pingshui tone kinds of each character (Big5), for ordering readings.
    std::map<std::string, unsigned> pingshuiOf;
    for (const auto& [ch, value] : pingshuiRows) {
        auto it = indexOfUtf8.find(ch);
        if (it != indexOfUtf8.end()) pingshuiOf[chars[it->second].big5] = PingShuiKinds(value);
    }

    TCharDatabaseBuilder db;
    int withPingShui = 0, withMandarin = 0, withCantonese = 0, withCangjie = 0;

    // ---- Readings, strokes, radicals, codes.
    for (int i = 0; i < kFullSpaceSize; ++i) {
        CharInfo& c = chars[i];
        if (c.big5.empty()) continue;
        db.SetUnicode(c.big5, static_cast<std::uint16_t>(c.codePoint));
        const std::string gb = Big5ToGb(c.big5);
        if (gb.size() == 2 && static_cast<unsigned char>(gb[0]) >= 0x81)
            db.SetGBCode(c.big5, static_cast<std::uint16_t>(static_cast<unsigned char>(gb[0]) << 8 |
                                                            static_cast<unsigned char>(gb[1])));

        auto noTie = [](TReadingCode) { return 0; };
        c.mandarin = RankReadings(terraByChar[i], ParsePinyin, noTie, kMandarinSlots);
        if (c.mandarin.empty()) {
            std::vector<std::pair<std::string, double>> marked;
            for (const auto& s : Split(unihanField(c.codePoint, "kMandarin"), ' '))
                if (!s.empty()) marked.emplace_back(s, -1);
            for (const auto& group : Split(unihanField(c.codePoint, "kHanyuPinyin"), ' ')) {
                const auto colon = group.find(':');
                if (colon == std::string::npos) continue;
                for (const auto& s : Split(group.substr(colon + 1), ','))
                    marked.emplace_back(s, -1);
            }
            c.mandarin = RankReadings(marked, ParseMarkedPinyin, noTie, kMandarinSlots);
        }
        if (!c.mandarin.empty()) {
            db.SetMandarin(c.big5, c.mandarin);
            if (c.hanzi) ++withMandarin;
        }

        std::uint32_t cangjieCode = 0;
        for (int pass = 0; pass < 2 && !cangjieCode; ++pass) {
            for (const auto& [code, weight] : cangjieByChar[i]) {
                if (code[0] == 'z' || (pass == 0 && code[0] == 'x')) continue;
                cangjieCode = CangjieCodeFromLetters(code);
                if (cangjieCode) break;
            }
        }
        if (!cangjieCode)
            cangjieCode = CangjieCodeFromLetters(unihanField(c.codePoint, "kCangjie"));
        if (cangjieCode) {
            db.SetCangjie(c.big5, cangjieCode);
            if (c.hanzi) ++withCangjie;
        }

        if (!c.hanzi) continue;
        auto wordUse = [&](TReadingCode code) {
            auto it = jyutWordUse.find({i, code});
            return it == jyutWordUse.end() ? 0 : it->second;
        };
        constexpr std::size_t kAll = 64;
        c.cantonese = RankReadings(jyutByChar[i], ParseJyutping, wordUse, kAll);
        if (c.cantonese.empty()) {
            std::vector<std::pair<std::string, double>> codes;
            for (const auto& s : Split(unihanField(c.codePoint, "kCantonese"), ' '))
                if (!s.empty()) codes.emplace_back(s, -1);
            c.cantonese = RankReadings(codes, ParseJyutping, noTie, kAll);
        }
        if (auto it = pingshuiOf.find(c.big5); it != pingshuiOf.end())
            LiteraryReadingsFirst(c.cantonese, it->second);
        if (c.cantonese.size() > kCantoneseSlots) c.cantonese.resize(kCantoneseSlots);
        if (!c.cantonese.empty()) {
            db.SetCantonese(c.big5, c.cantonese);
            ++withCantonese;
        }
        const std::string strokes = Split(unihanField(c.codePoint, "kTotalStrokes"), ' ')[0];
        if (!strokes.empty()) db.SetStroke(c.big5, std::stoi(strokes));
        std::string radical = Split(Split(unihanField(c.codePoint, "kRSUnicode"), ' ')[0], '.')[0];
        radical.erase(std::remove(radical.begin(), radical.end(), '\''), radical.end());
        if (!radical.empty()) db.SetRadical(c.big5, std::stoi(radical));
    }

    // ---- Pingshui groups and frequencies from the project's tables.
    for (const auto& [ch, value] : pingshuiRows) {
        auto it = indexOfUtf8.find(ch);
        if (it == indexOfUtf8.end() || !chars[it->second].hanzi)
            Fail("pingshui table: not a Big5 hanzi: " + ch);
        std::vector<int> groups;
        for (const auto& g : Split(value, ',')) {
            const int n = std::stoi(g);
            if (n < 1 || n > 115) Fail("pingshui table: bad sub-group for " + ch);
            groups.push_back(n);
        }
        db.SetPingShui(chars[it->second].big5, groups);
        ++withPingShui;
    }
    for (const auto& [ch, value] : frequencyRows) {
        auto it = indexOfUtf8.find(ch);
        if (it == indexOfUtf8.end() || !chars[it->second].hanzi) continue;
        const std::uint64_t count = std::stoull(value);
        db.SetFullFrequency(
            chars[it->second].big5,
            static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFFFu)));
        db.SetFrequency(chars[it->second].big5, FrequencyLevel(count));
    }

    // ---- Example words per reading slot.
    std::unordered_map<std::string, double> essay;
    for (const auto& [word, weight] : essayRows) {
        try {
            essay[word] = std::max(essay[word], std::stod(weight));
        } catch (...) {
        }
    }
    // How often poets used a word: the first key of the example order, so a
    // reader sees 明月 and 春風 before the words of today's speech.
    std::unordered_map<std::string, std::uint64_t> poetry;
    for (const auto& [word, count] : wordFrequencyRows) {
        try {
            poetry[word] = std::stoull(count);
        } catch (...) {
        }
    }
    auto poetryCount = [&](const std::string& word) {
        auto p = poetry.find(word);
        return p == poetry.end() ? std::uint64_t{0} : p->second;
    };
    struct Candidate {
        std::uint64_t poetry;
        double weight;
        std::string big5;
    };
    // Slot number: 0..4 Cantonese, 5..8 Mandarin, as in the index entry.
    std::vector<std::vector<Candidate>> candidates(static_cast<std::size_t>(kFullSpaceSize) *
                                                   words::kIndexEntryValues);
    // A word's characters as hanzi indexes and Big5 text; false when one is
    // not a Big5 hanzi.
    auto wordInBig5 = [&](const std::vector<std::string>& cs, std::vector<int>& indexes,
                          std::string& big5) {
        indexes.clear();
        big5.clear();
        for (const auto& ch : cs) {
            auto it = indexOfUtf8.find(ch);
            if (it == indexOfUtf8.end() || !chars[it->second].hanzi) return false;
            indexes.push_back(it->second);
            big5 += chars[it->second].big5;
        }
        return true;
    };
    auto essayWeight = [&](const std::string& word) {
        auto e = essay.find(word);
        return e == essay.end() ? 0.0 : e->second;
    };
    auto addWords = [&](const std::vector<RimeEntry>& entries, bool cantonese) {
        for (const auto& w : entries) {
            const auto cs = Utf8Chars(w.text);
            if (cs.size() < kMinWordChars || cs.size() > kMaxWordChars) continue;
            const auto syllables = Split(w.code, ' ');
            if (syllables.size() != cs.size()) continue;
            std::vector<int> indexes;
            std::string big5;
            if (!wordInBig5(cs, indexes, big5)) continue;
            const double weight = essayWeight(w.text);
            const std::uint64_t used = poetryCount(w.text);
            for (std::size_t k = 0; k < cs.size(); ++k) {
                const TReadingCode code =
                    cantonese ? ParseJyutping(syllables[k]) : ParsePinyin(syllables[k]);
                const auto& slots =
                    cantonese ? chars[indexes[k]].cantonese : chars[indexes[k]].mandarin;
                for (std::size_t s = 0; s < slots.size(); ++s) {
                    if (slots[s] != code) continue;
                    const int value =
                        (cantonese ? words::kCantoneseValue0 : words::kMandarinValue0) +
                        static_cast<int>(s);
                    candidates[static_cast<std::size_t>(indexes[k]) * words::kIndexEntryValues +
                               value]
                        .push_back({used, weight, big5});
                }
            }
        }
    };
    std::vector<RimeEntry> terraWords;
    for (const auto& e : terra)
        if (Utf8Chars(e.text).size() >= kMinWordChars) terraWords.push_back(e);
    addWords(jyutWords, true);
    addWords(terraWords, false);
    // terra_pinyin lists mainly the words whose readings need saying, so the
    // common vocabulary (the Cantonese word list) also serves Mandarin, for
    // characters with a single Mandarin reading, where the reading is certain.
    for (const auto& w : jyutWords) {
        const auto cs = Utf8Chars(w.text);
        if (cs.size() < kMinWordChars || cs.size() > kMaxWordChars) continue;
        std::vector<int> indexes;
        std::string big5;
        if (!wordInBig5(cs, indexes, big5)) continue;
        const double weight = essayWeight(w.text);
        const std::uint64_t used = poetryCount(w.text);
        for (int index : indexes)
            if (chars[index].mandarin.size() == 1)
                candidates[static_cast<std::size_t>(index) * words::kIndexEntryValues +
                           words::kMandarinValue0]
                    .push_back({used, weight, big5});
    }

    const std::string separator = Utf8ToBig5("、");
    std::string index, records;
    index.reserve(static_cast<std::size_t>(kFullSpaceSize) * words::kIndexEntryBytes);
    int recordCount = 0;
    for (std::size_t slot = 0; slot < candidates.size(); ++slot) {
        auto& list = candidates[slot];
        if (list.empty()) {
            Put32(index, words::EncodedNone());
            continue;
        }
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
            if (std::find(taken.begin(), taken.end(), c.big5) != taken.end()) continue;
            taken.push_back(c.big5);
            if (!text.empty()) text += separator;
            text += c.big5;
        }
        Put32(index, words::EncodeOffset(static_cast<std::uint32_t>(records.size())));
        Put32(records, static_cast<std::uint32_t>(text.size()) ^ words::WordLengthMask);
        for (std::size_t k = 0; k < text.size(); ++k)
            records += static_cast<char>(words::ScrambleByte(static_cast<std::uint8_t>(text[k]),
                                                             static_cast<std::uint32_t>(k + 1)));
        ++recordCount;
    }

    if (!ForceFolder(o.out)) Fail("cannot create " + o.out);
    if (!WriteFileAtomically(o.out + "/YBCHAR.DAT", db.FileBytes(), error) ||
        !WriteFileAtomically(o.out + "/YBWIDX.DAT", index, error) ||
        !WriteFileAtomically(o.out + "/YBWORD.DAT", records, error))
        Fail(error);
    std::printf(
        "yb_databuilder: %d hanzi with Pingshui groups, %d with Mandarin, %d with Cantonese, "
        "%d with Cangjie; %d word records\n",
        withPingShui, withMandarin, withCantonese, withCangjie, recordCount);
    return 0;
}

}  // namespace
}  // namespace yb::databuilder

int main(int argc, char** argv) {
    return yb::databuilder::Run(yb::databuilder::ParseOptions(argc, argv));
}
