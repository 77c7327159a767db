// Looking a typed code up in the character database, for each scheme.
#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chars/ime_layouts.h"
#include "chars/input_method.h"
#include "chars/readings.h"

namespace yb {
namespace {

// Five 6-bit letter fields, as packed by CangjieCodeFromLetters.
constexpr int kCangjieLength = 5;

// One reading wanted: tone 0 means any tone; initials lists the initials that
// count (more than one for a zhuyin syllable typed without an initial).
struct ReadingQuery {
    std::vector<int> initials;
    int final_ = 0;
    int tone = 0;
    // A zero code is an empty slot and never matches. Tone 0 accepts any tone. The initial must
    // appear in the list.
    bool Matches(TReadingCode code) const {
        if (code == 0 || ReadingFinal(code) != final_) return false;
        if (tone && ReadingTone(code) != tone) return false;
        return std::find(initials.begin(), initials.end(), ReadingInitial(code)) != initials.end();
    }
};

// Spaces and tabs are removed and letters lowered, so "A B" becomes "ab".
std::string Lower(std::string_view code) {
    std::string s;
    for (char c : code) {
        if (c == ' ' || c == '\t') continue;
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Every hanzi in Big5 order; stops with kImeTooMany past `limit` matches.
// The found characters are ranked by use: the occurrence count, then the
// frequency level, then Big5 order.
TImeSearch Scan(int limit, const std::function<bool(int hanziIndex, int fullIndex)>& matches) {
    TImeSearch result;
    struct Found {
        std::uint32_t count;
        std::uint8_t level;
        int index;
    };
    std::vector<Found> found;
    for (int lead = 0xA4; lead <= 0xF9; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char ch[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (!IsHanzi(std::string_view(ch, 2))) continue;
            const int hanzi = BlockIndex(lead, trail);
            if (!matches(hanzi, FullBlockIndex(lead, trail))) continue;
            if (static_cast<int>(found.size()) >= limit) {
                result.status = kImeTooMany;
                return result;
            }
            found.push_back(
                {TCharDatabase::FullFreQuency(hanzi), TCharDatabase::FreQuency(hanzi), hanzi});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.count != b.count) return a.count > b.count;
        return a.level > b.level;
    });
    for (const Found& f : found) result.candidates.push_back(HanziAt(f.index));
    result.status = static_cast<int>(result.candidates.size());
    return result;
}

// ---- Cangjie ----------------------------------------------------------------

struct CangjiePattern {
    // mask holds the bits of fields that must match, and value holds what those bits must equal.
    std::uint32_t mask = 0, value = 0;
};

// Expands the "*" runs of a code into fixed patterns over the five letter
// fields; "?" is a field that may hold anything.
void ExpandCangjie(const std::string& code, std::size_t pos, int field, int starsLeft,
                   CangjiePattern pattern, std::vector<CangjiePattern>& out) {
    if (field > kCangjieLength) return;
    if (pos == code.size()) {
        for (int f = field; f < kCangjieLength; ++f) pattern.mask |= 63u << (6 * f);
        out.push_back(pattern);
        return;
    }
    const char c = code[pos];
    if (c == '*') {
        int others = 0;
        for (std::size_t i = pos + 1; i < code.size(); ++i) others += code[i] != '*';
        const int room = kCangjieLength - field - others;
        // Beyond the third "*", a run is empty.
        const int longest = starsLeft > 0 ? room : 0;
        for (int run = 0; run <= longest; ++run)
            ExpandCangjie(code, pos + 1, field + run, starsLeft - 1, pattern, out);
        return;
    }
    // A letter or "?" with no field left abandons that branch.
    if (field >= kCangjieLength) return;
    if (c != '?') {
        pattern.mask |= 63u << (6 * field);
        pattern.value |= static_cast<std::uint32_t>(c - 'a' + 1) << (6 * field);
    }
    ExpandCangjie(code, pos + 1, field + 1, starsLeft, pattern, out);
}

TImeSearch FindCangjie(std::string code, int limit) {
    TImeSearch none;
    if (code == "*") {  // "*" alone: the symbols of the "*" key
        // The status is set to the number of entries taken from the quick table.
        TImeSearch quick{0, QuickTableEntry('*')};
        quick.status = static_cast<int>(quick.candidates.size());
        return quick;
    }
    if (code.empty() || code.size() > kCangjieLength) return none;
    int letters = 0, stars = 0, questions = 0;
    for (char c : code) {
        if (c >= 'a' && c <= 'z')
            ++letters;
        else if (c == '*')
            ++stars;
        else if (c == '?')
            ++questions;
        else
            return none;
    }
    // A code with a star, or with more than three "?", needs at least two letters. Otherwise it is
    // reported as too many without scanning.
    if ((stars && letters < 2) || (questions > 3 && letters < 2)) return {kImeTooMany, {}};
    // Runs of consecutive stars collapse to one, so "a**b" expands like "a*b".
    code.erase(
        std::unique(code.begin(), code.end(), [](char a, char b) { return a == '*' && b == '*'; }),
        code.end());
    std::vector<CangjiePattern> patterns;
    ExpandCangjie(code, 0, 0, 3, {}, patterns);
    return Scan(limit, [&](int, int full) {
        // Only the 30 bits of the five fields are compared. A value of 0 means the character has
        // no Cangjie code.
        const std::uint32_t value = TCharDatabase::Cangji(full) & 0x3FFFFFFF;
        if (value == 0) return false;
        for (const CangjiePattern& p : patterns)
            if ((value & p.mask) == p.value) return true;
        return false;
    });
}

// ---- Mandarin ---------------------------------------------------------------

// The syllables the pinyin tables can spell (without tone), made once.
const std::set<std::string>& PinyinSyllables() {
    // Every initial and final pair is spelt with tone 1. The tone digit is dropped, and a spelling
    // is kept only if it parses back to the same code. The set serves only the prefix test for
    // incomplete input.
    static const std::set<std::string> syllables = [] {
        std::set<std::string> s;
        for (int i = 0; i < kMandarinInitialCount; ++i) {
            for (int f = 1; f < kMandarinFinalCount; ++f) {
                const TReadingCode code = MakeReadingCode(i, 1, f);
                std::string text = PinyinSpelling(code);
                if (text.empty()) continue;
                text.pop_back();  // the tone digit
                if (ParsePinyin(text + "1") == code) s.insert(text);
            }
        }
        return s;
    }();
    return syllables;
}

TImeSearch ScanMandarin(const std::vector<ReadingQuery>& queries, int limit) {
    return Scan(limit, [&](int, int full) {
        for (TReadingCode reading : TCharDatabase::PingYin(full))
            for (const ReadingQuery& q : queries)
                if (q.Matches(reading)) return true;
        return false;
    });
}

TImeSearch FindPinyin(std::string code, int limit) {
    int tone = 0;
    if (!code.empty() &&
        (std::isdigit(static_cast<unsigned char>(code.back())) || code.back() == '*')) {
        // Digits 1..5 give that tone, 0 gives tone 5, 6..9 reject the code, and "*" removes the
        // character but leaves tone 0, meaning any tone.
        if (code.back() >= '1' && code.back() <= '5') tone = code.back() - '0';
        if (code.back() == '0') tone = 5;
        if (code.back() > '5') return {};
        code.pop_back();  // "*": any tone
    }
    if (code.empty()) return {};
    for (char c : code)
        if (c < 'a' || c > 'z') return {};
    // The spelling as typed, and with "u" read as "ü" (lu -> lü, nue -> nüe).
    std::vector<std::string> spellings{code};
    // Only the first "u" is tried as "v", and not when it is the first letter.
    if (const auto u = code.find('u'); u != std::string::npos && u > 0) {
        std::string v = code;
        v[u] = 'v';
        spellings.push_back(v);
    }
    std::vector<ReadingQuery> queries;
    for (const std::string& s : spellings) {
        // "1" is appended only so the spelling parses. The query takes its initial and final from
        // the result and keeps the typed tone separately.
        const TReadingCode reading = ParsePinyin(s + "1");
        if (reading) queries.push_back({{ReadingInitial(reading)}, ReadingFinal(reading), tone});
    }
    TImeSearch result;
    if (!queries.empty()) result = ScanMandarin(queries, limit);
    // Only with no matches and no tone typed: any known syllable that strictly extends the code
    // makes it incomplete. For example, "zh" parses to nothing but begins longer syllables.
    if (result.status == 0 && tone == 0) {
        const auto& all = PinyinSyllables();
        auto it = all.lower_bound(code);
        while (it != all.end() && it->compare(0, code.size(), code) == 0) {
            if (it->size() > code.size()) return {kImeIncomplete, {}};
            ++it;
        }
    }
    return result;
}

TImeSearch FindZhuyin(TImeMethod method, std::string_view code, int limit) {
    const TZhuyinCode z = ParseZhuyinKeys(ZhuyinLayoutOf(method), code);
    // Bad keys, or a code with neither an initial nor a final, find nothing.
    if (!z.valid || (z.initial == 0 && z.final_ == 0)) return {};
    ReadingQuery q;
    // z.tone defaults to 1, so a code with no tone key searches tone 1 only, never any tone.
    q.tone = z.tone;
    q.final_ = z.final_;
    if (z.initial) {
        q.initials = {z.initial};
        // For initials 15..21 typed alone, final 14 is used, the final that no key types in either
        // layout.
        if (z.final_ == 0 && z.initial >= 15 && z.initial <= 21) q.final_ = 14;  // ㄓ ㄗ ...
    } else {
        q.initials = {0, 22, 23};  // ㄧ ㄨ ㄩ syllables are spelt with y and w
    }
    // A lone initial outside 15..21 has no final and finds nothing.
    if (q.final_ == 0) return {};
    return ScanMandarin({q}, limit);
}

// ---- Cantonese --------------------------------------------------------------

struct Alias {
    const char* typed;
    const char* spelling;
    // When several finals share the target spelling, true selects the highest-numbered one instead
    // of the lowest.
    bool last = false;  // the last final with that spelling, not the first
};

const Alias kYaleInitialAliases[] = {{"z", "j"},  {"zh", "j"}, {"v", "w"},
                                     {"dz", "j"}, {"c", "ch"}, {"ts", "ch"}};
const Alias kLshkInitialAliases[] = {{"dz", "z"}, {"zh", "z"}, {"v", "w"},
                                     {"ch", "c"}, {"ts", "c"}, {"y", "j"}};
const Alias kYaleFinalAliases[] = {
    {"aa", "a"},      {"ar", "a"},    {"ig", "ik"},     {"arm", "aam"}, {"arn", "aan"},
    {"arng", "aang"}, {"arp", "aap"}, {"art", "aat"},   {"ark", "aak"}, {"um", "an"},
    {"unk", "ang"},   {"up", "ap"},   {"ut", "at"},     {"uk", "ak"},   {"oh", "o"},
    {"uy", "aai"},    {"ao", "aau"},  {"ay", "ei"},     {"eoi", "eui"}, {"er", "eu"},
    {"euh", "eu"},    {"oe", "eu"},   {"oeng", "eung"}, {"oek", "euk"}, {"eon", "eun"},
    {"eot", "eut"},   {"oo", "u"},    {"ooi", "ui"},    {"oon", "un"},  {"oot", "ut"},
    {"ue", "yu"},     {"uen", "yun"}, {"uet", "yut"},   {"ook", "uk"},  {"or", "o"},
    {"ey", "ei"}};
const Alias kLshkFinalAliases[] = {
    {"a", "aa"},      {"ar", "aa"},   {"ig", "ik"},     {"arm", "aam"}, {"arn", "aan"},
    {"arng", "aang"}, {"arp", "aap"}, {"art", "aat"},   {"ark", "aak"}, {"um", "an"},
    {"unk", "ang"},   {"up", "ap"},   {"ut", "at"},     {"uk", "ak"},   {"oh", "o"},
    {"uy", "aai"},    {"ao", "aau"},  {"ay", "ei"},     {"eui", "eoi"}, {"er", "oe"},
    {"euh", "oe"},    {"eu", "oe"},   {"eung", "oeng"}, {"euk", "oek"}, {"eun", "eon"},
    {"eut", "eot"},   {"oo", "u"},    {"ooi", "ui"},    {"oon", "un"},  {"oot", "ut"},
    {"ue", "yu"},     {"uen", "yun"}, {"uet", "yut"},   {"ook", "uk"},  {"or", "o"},
    {"ey", "ei"}};
const Alias kLaojiFinalAliases[] = {
    {"aa", "a"},         {"ar", "a"},       {"ik", "ig"},   {"aam", "arm"},
    {"aan", "arn"},      {"aang", "arng"},  {"aap", "arp"}, {"aat", "art"},
    {"aak", "ark"},      {"an", "um"},      {"ang", "unk"}, {"ap", "up"},
    {"at", "ut"},        {"ak", "ug"},      {"ou", "o"},    {"uy", "y"},
    {"aai", "y"},        {"aau", "ao"},     {"ei", "ay"},   {"eoi", "ui", true},
    {"eui", "ui", true}, {"er", "euh"},     {"eu", "euh"},  {"oeng", "eung"},
    {"oek", "euk"},      {"eun", "une"},    {"eon", "une"}, {"eot", "ut", true},
    {"eut", "ut", true}, {"oo", "u"},       {"ooi", "ui"},  {"un", "oon"},
    {"yu", "u", true},   {"ue", "u", true}, {"yun", "uen"}, {"yut", "uet"},
    {"ook", "uk"},       {"or", "oh"},      {"ey", "ay"},   {"oe", "euh"}};

struct CantoneseScheme {
    // The indexes select which spelling table CantoneseInitialSpelling and CantoneseFinalSpelling
    // read for this scheme.
    int initials;  // initial table 0 (A) or 1 (B)
    int finals;    // final column 0..3
    const Alias* initialAliases;
    std::size_t initialAliasCount;
    const Alias* finalAliases;
    std::size_t finalAliasCount;
};

template <std::size_t N, std::size_t M>
CantoneseScheme MakeScheme(int initials, int finals, const Alias (&ia)[N], const Alias (&fa)[M]) {
    return {initials, finals, ia, N, fa, M};
}

// LSHK uses table 0 and column 0, and Yale uses table 1 and column 1. Every other method, the
// Laoji one included, gets table 1 and column 3 with the Yale initial aliases.
CantoneseScheme SchemeOf(TImeMethod method) {
    switch (method) {
        case TImeMethod::kCantoneseLshk:
            return MakeScheme(0, 0, kLshkInitialAliases, kLshkFinalAliases);
        case TImeMethod::kCantoneseYale:
            return MakeScheme(1, 1, kYaleInitialAliases, kYaleFinalAliases);
        default:
            return MakeScheme(1, 3, kYaleInitialAliases, kLaojiFinalAliases);
    }
}

// Returns 0 when no final in this scheme's column has the spelling. The caller's add then drops
// it.
int FinalWithSpelling(const CantoneseScheme& scheme, std::string_view spelling, bool last) {
    int found = 0;
    for (int f = 1; f < kCantoneseFinalCount; ++f) {
        if (CantoneseFinalSpelling(scheme.finals, f) != spelling) continue;
        found = f;
        if (!last) break;
    }
    return found;
}

// The tone a typed digit means for a final; 0 when the digit does not fit.
int CantoneseTone(int final_, int digit) {
    if (!IsEnteringCantoneseFinal(final_)) return digit <= 6 ? digit : 0;
    switch (digit) {
        case 1:
            return 7;
        case 3:
            return 8;
        case 6:
            return 9;
        case 7:
        case 8:
        case 9:
            return digit;
        default:
            return 0;
    }
}

// True only for a strict prefix: ("ng", "n") is true, ("n", "n") is false.
bool BeginsButIsNot(std::string_view whole, std::string_view part) {
    return whole.size() > part.size() && whole.compare(0, part.size(), part) == 0;
}

TImeSearch FindCantonese(TImeMethod method, std::string code, int limit) {
    const CantoneseScheme scheme = SchemeOf(method);
    int digit = 0;
    // A trailing digit 1..9 is taken as the tone. A 0 stays in the code and fails the letter check
    // below.
    if (!code.empty() && code.back() >= '1' && code.back() <= '9') {
        digit = code.back() - '0';
        code.pop_back();
    }
    if (code.empty()) return {};
    for (char c : code)
        if (c < 'a' || c > 'z') return {};
    // Every way to read the start of the code as an initial.
    std::vector<std::pair<int, std::size_t>> initials{{0, 0}};
    bool initialBegun = false;
    for (int i = 1; i < kCantoneseInitialCount; ++i) {
        const std::string_view s = CantoneseInitialSpelling(scheme.initials, i);
        if (code.compare(0, s.size(), s) == 0) initials.push_back({i, s.size()});
        initialBegun = initialBegun || BeginsButIsNot(s, code);
    }
    for (std::size_t a = 0; a < scheme.initialAliasCount; ++a) {
        const Alias& alias = scheme.initialAliases[a];
        const std::string_view typed = alias.typed;
        initialBegun = initialBegun || BeginsButIsNot(typed, code);
        if (code.compare(0, typed.size(), typed) != 0) continue;
        for (int i = 1; i < kCantoneseInitialCount; ++i)
            if (CantoneseInitialSpelling(scheme.initials, i) == alias.spelling)
                initials.push_back({i, typed.size()});
    }
    std::vector<ReadingQuery> queries;
    bool incomplete = false;
    // Finals that resolve to 0 are dropped, and so are digits that give no tone for the final.
    auto add = [&](int initial, int final_) {
        if (final_ == 0) return;
        const int tone = digit ? CantoneseTone(final_, digit) : 0;
        if (digit && tone == 0) return;
        queries.push_back({{initial}, final_, tone});
    };
    for (const auto& [initial, length] : initials) {
        const std::string_view rest = std::string_view(code).substr(length);
        // An empty rest, or a rest that is a strict prefix of any final or final alias, means more
        // letters could still form a syllable.
        if (rest.empty()) incomplete = true;
        for (int f = 1; f < kCantoneseFinalCount; ++f) {
            const std::string_view s = CantoneseFinalSpelling(scheme.finals, f);
            if (rest == s) add(initial, f);
            incomplete = incomplete || BeginsButIsNot(s, rest);
        }
        for (std::size_t a = 0; a < scheme.finalAliasCount; ++a) {
            const Alias& alias = scheme.finalAliases[a];
            if (rest == alias.typed)
                add(initial, FinalWithSpelling(scheme, alias.spelling, alias.last));
            incomplete = incomplete || BeginsButIsNot(alias.typed, rest);
        }
    }
    TImeSearch result;
    if (!queries.empty()) {
        result = Scan(limit, [&](int hanzi, int) {
            for (TReadingCode reading : TCharDatabase::Cantonese(hanzi))
                for (const ReadingQuery& q : queries)
                    if (q.Matches(reading)) return true;
            return false;
        });
    }
    // Incomplete is reported only when nothing matched and no tone digit was typed.
    if (result.status == 0 && digit == 0 && (incomplete || initialBegun))
        result.status = kImeIncomplete;
    return result;
}

}  // namespace

TImeSearch FindCandidates(TImeMethod method, std::string_view code, int limit) {
    const std::string lower = Lower(code);
    // An empty code after stripping, or a limit below 1, gives an empty result without searching.
    if (lower.empty() || limit < 1) return {};
    switch (method) {
        case TImeMethod::kCangjie:
            return FindCangjie(lower, limit);
        case TImeMethod::kCantoneseLshk:
        case TImeMethod::kCantoneseYale:
        case TImeMethod::kCantoneseLaoji:
            return FindCantonese(method, lower, limit);
        case TImeMethod::kPinyin:
            return FindPinyin(lower, limit);
        case TImeMethod::kZhuyinStandard:
        case TImeMethod::kZhuyinEten:
            // Layout keys are punctuation and digits as well: no lower-casing
            // beyond letters, which the layouts type in lower case anyway.
            return FindZhuyin(method, lower, limit);
        default:
            return {};
    }
}

}  // namespace yb
