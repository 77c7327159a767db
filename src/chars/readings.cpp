/*
 * Converts between reading codes, which pack an initial, a tone and a final through
 * MakeReadingCode and ReadingInitial, ReadingTone and ReadingFinal, and their text: display forms
 * for Mandarin (pinyin or zhuyin) and Cantonese (eight styles), plain numbered spellings, and
 * parsers for numbered pinyin, tone-marked pinyin and Jyutping. Every table is indexed by those
 * same initial and final numbers, so the parsers and the printers agree only while the row order
 * and the numbers written into PinyinFinal stay in step. The chosen pinyin and Cantonese styles
 * are file-wide globals, and changing either calls each registered listener. Zhuyin strings are
 * kept as UTF-8 and turned into Big5 once, on first use.
 */
#include "chars/readings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "text/big5_literal.h"

namespace yb {
namespace {

// ---- Mandarin tables --------------------------------------------------------

const char* const kPinyinInitials[kMandarinInitialCount] = {
    "",  "b", "p", "m",  "f",  "d",  "t", "n", "l", "g", "k", "h",
    "j", "q", "x", "zh", "ch", "sh", "r", "z", "c", "s", "y", "w"};
// UTF-8; converted to Big5 on first use.
const char* const kZhuyinInitialsUtf8[kMandarinInitialCount] = {
    "",   "ㄅ", "ㄆ", "ㄇ", "ㄈ", "ㄉ", "ㄊ", "ㄋ", "ㄌ", "ㄍ", "ㄎ", "ㄏ",
    "ㄐ", "ㄑ", "ㄒ", "ㄓ", "ㄔ", "ㄕ", "ㄖ", "ㄗ", "ㄘ", "ㄙ", "　", ""};

// pinyin is the spelling after ordinary initials; afterY and afterW are used after initials 22 (y)
// and 23 (w). A leading '=' is kept by MandarinReadingText and removed by PinyinSpelling, and a
// leading full-width blank in zhuyin is removed with RemoveLeadingBlank.
struct MandarinFinal {
    const char* pinyin;
    const char* zhuyin;  // UTF-8
    const char* afterY;
    const char* afterW;
};

// Row 0 is empty and rows 14 and 15 both spell "i": row 14 has no zhuyin and is the one
// PinyinFinal gives after zh, ch, sh, r, z, c and s, while row 15 is ㄧ.
const MandarinFinal kMandarinFinals[kMandarinFinalCount] = {
    {"", "", "", ""},
    {"a", "　ㄚ", "=a", "=a"},
    {"ai", "　ㄞ", "ai", "=ai"},
    {"an", "　ㄢ", "=an", "=an"},
    {"ang", "　ㄤ", "=ang", "=ang"},
    {"ao", "　ㄠ", "=ao", "ao"},
    {"e", "　ㄜ", "=e", "e"},
    {"e^", "ㄝ", "=e^", "e^"},
    {"ei", "　ㄟ", "ei", "=ei"},
    {"en", "　ㄣ", "en", "=en"},
    {"eng", "　ㄥ", "eng", "=eng"},
    {"ou", "　ㄡ", "=ou", "ou"},
    {"o", "　ㄛ", "=o", "=o"},
    {"er", "　ㄦ", "er", "er"},
    {"i", "", "i", "i"},
    {"i", "ㄧ", "i", "i"},
    {"ia", "ㄧㄚ", "a", "ia"},
    {"iai", "ㄧㄞ", "ai", "iai"},
    {"ian", "ㄧㄢ", "an", "ian"},
    {"iang", "ㄧㄤ", "ang", "iang"},
    {"iao", "ㄧㄠ", "ao", "iao"},
    {"ie", "ㄧㄝ", "e", "ie"},
    {"in", "ㄧㄣ", "in", "in"},
    {"ing", "ㄧㄥ", "ing", "ing"},
    {"iu", "ㄧㄡ", "ou", "iu"},
    {"io", "ㄧㄛ", "o", "io"},
    {"u", "ㄨ", "u", "u"},
    {"ua", "ㄨㄚ", "ua", "a"},
    {"uai", "ㄨㄞ", "uai", "ai"},
    {"uan", "ㄨㄢ", "uan", "an"},
    {"uang", "ㄨㄤ", "uang", "ang"},
    {"ui", "ㄨㄟ", "ui", "ei"},
    {"un", "ㄨㄣ", "un", "en"},
    {"ong", "ㄨㄥ", "=ong", "eng"},
    {"uo", "ㄨㄛ", "uo", "o"},
    {"v", "ㄩ", "v", "v"},
    {"van", "ㄩㄢ", "van", "van"},
    {"ve", "ㄩㄝ", "ve", "ve"},
    {"vn", "ㄩㄣ", "vn", "vn"},
    {"iong", "ㄩㄥ", "ong", "iong"},
};

// Indexed by tone 0 to 5; tone 5 prints nothing in pinyin display but ˙ in zhuyin.
const char* const kPinyinToneMarks[6] = {"", "-", "/", "V", "\\", ""};
const char* const kZhuyinToneMarksUtf8[6] = {"", "ˉ", "ˊ", "ˇ", "ˋ", "˙"};

// ---- Cantonese tables -------------------------------------------------------

const char* const kCantoneseInitials[2][kCantoneseInitialCount] = {
    {"",  "b", "p", "m",  "f",  "d",  "t", "n", "l", "g",
     "k", "h", "j", "gw", "kw", "ng", "w", "z", "c", "s"},
    {"",  "b", "p", "m",  "f",  "d",  "t", "n", "l",  "g",
     "k", "h", "y", "gw", "kw", "ng", "w", "j", "ch", "s"},
};

// Columns A (Jyutping), B (Yale), C, D.
const char* const kCantoneseFinals[kCantoneseFinalCount][4] = {
    {"", "", "", ""},
    {"aa", "a", "a", "a"},
    {"e", "e", "e", "e"},
    {"i", "i", "i", "i"},
    {"o", "o", "oh", "oh"},
    {"u", "u", "u", "u"},
    {"oe", "eu", "euh", "euh"},
    {"yu", "yu", "yu", "u"},
    {"aai", "aai", "uy", "y"},
    {"ai", "ai", "ai", "ai"},
    {"ei", "ei", "ay", "ay"},
    {"oi", "oi", "oi", "oi"},
    {"ui", "ui", "ui", "ui"},
    {"aau", "aau", "ao", "ao"},
    {"au", "au", "au", "au"},
    {"eu", "eiu", "eiu", "eu"},
    {"iu", "iu", "iu", "iu"},
    {"ou", "ou", "ou", "o"},
    {"eoi", "eui", "eui", "ui"},
    {"aam", "aam", "arm", "arm"},
    {"am", "am", "am", "am"},
    {"em", "em", "em", "em"},
    {"im", "im", "im", "im"},
    {"um", "um", "um", "oom"},
    {"m", "m", "m", "m"},
    {"aan", "aan", "arn", "arn"},
    {"an", "an", "an", "um"},
    {"en", "en", "en", "en"},
    {"in", "in", "in", "in"},
    {"on", "on", "on", "on"},
    {"un", "un", "oon", "oon"},
    {"eon", "eun", "eun", "une"},
    {"yun", "yun", "yun", "uen"},
    {"aang", "aang", "arng", "arng"},
    {"ang", "ang", "ang", "unk"},
    {"eng", "eng", "eng", "eng"},
    {"ing", "ing", "ing", "ing"},
    {"ong", "ong", "ong", "ong"},
    {"ung", "ung", "ung", "ung"},
    {"oeng", "eung", "eung", "eung"},
    {"ng", "ng", "ng", "ng"},
    {"aap", "aap", "arp", "arp"},
    {"ap", "ap", "up", "up"},
    {"ep", "ep", "ep", "ep"},
    {"ip", "ip", "ip", "ip"},
    {"up", "up", "oop", "up"},
    {"aat", "aat", "art", "art"},
    {"at", "at", "ut", "ut"},
    {"et", "et", "et", "et"},
    {"it", "it", "it", "it"},
    {"ot", "ot", "ot", "ot"},
    {"ut", "ut", "oot", "oot"},
    {"oet", "oet", "oet", "oet"},
    {"eot", "eut", "eut", "ut"},
    {"yut", "yut", "yut", "uet"},
    {"aak", "aak", "ark", "ark"},
    {"ak", "ak", "uk", "ug"},
    {"ek", "ek", "ek", "ek"},
    {"ik", "ik", "ik", "ig"},
    {"ok", "ok", "ok", "ok"},
    {"uk", "uk", "ook", "uk"},
    {"oek", "euk", "euk", "euk"},
};

// Picks the final column, the initial table, and whether entering tones 7 to 9 are shown as 1, 3
// and 6.
struct CantoneseStyleRow {
    int finals;    // column 0..3 = A..D
    int initials;  // 0 = A, 1 = B
    bool sixTones;
};
// Styles 0 to 3 keep nine tones and styles 4 to 7 use the same spellings with six; style 1, for
// example, takes final column B and initial table 1.
const CantoneseStyleRow kCantoneseStyles[8] = {
    {0, 0, false}, {1, 1, false}, {3, 1, false}, {2, 1, false},
    {0, 0, true},  {1, 1, true},  {3, 1, true},  {2, 1, true},
};

// g_pinyinStyle 0 shows pinyin and any other value zhuyin, so the default shows zhuyin; Cantonese
// style 1 uses column B finals with nine tones.
int g_pinyinStyle = 1;
int g_cantoneseStyle = 1;
// A function-local static, so the list exists on its first use whatever the order of static
// initialisation.
std::vector<ReadingStyleListener>& Listeners() {
    static std::vector<ReadingStyleListener> listeners;
    return listeners;
}
void NotifyStyleChange() {
    for (auto listener : Listeners()) listener();
}

// Big5 forms of the zhuyin tables, made once.
struct ZhuyinTables {
    std::string initials[kMandarinInitialCount];
    std::string finals[kMandarinFinalCount];
    std::string tones[6];
    std::string blank;
};
// The lambda runs once, on the first call; the language makes that initialisation of a local
// static happen only once even across threads.
const ZhuyinTables& Zhuyin() {
    static const ZhuyinTables tables = [] {
        ZhuyinTables t;
        for (int i = 0; i < kMandarinInitialCount; ++i)
            t.initials[i] = Big5Literal(kZhuyinInitialsUtf8[i]);
        for (int i = 0; i < kMandarinFinalCount; ++i)
            t.finals[i] = Big5Literal(kMandarinFinals[i].zhuyin);
        for (int i = 0; i < 6; ++i) t.tones[i] = Big5Literal(kZhuyinToneMarksUtf8[i]);
        t.blank = Big5Literal("　");
        return t;
    }();
    return tables;
}

void RemoveLeadingBlank(std::string& s, const std::string& blank) {
    // Removes a single blank and only at the start; compare with a count past the end of a shorter
    // string just yields unequal.
    if (s.compare(0, blank.size(), blank) == 0) s.erase(0, blank.size());
}

// Initial 22 with final 16 gives afterY "a", printed "ya"; initial 23 with final 27 gives afterW
// "a", printed "wa"; any other initial uses the pinyin column.
const char* PinyinFinalColumn(int initial, int final_) {
    const MandarinFinal& f = kMandarinFinals[final_];
    if (initial == 22) return f.afterY;
    if (initial == 23) return f.afterW;
    return f.pinyin;
}

// ---- Parsing ---------------------------------------------------------------

int FindPinyinInitial(std::string_view& s) {
    // The two-letter initials are tried first, so "zhang" takes zh (15) with "ang" left, instead
    // of z (19) with "hang".
    for (int i : {15, 16, 17}) {
        if (s.substr(0, 2) == kPinyinInitials[i]) {
            s.remove_prefix(2);
            return i;
        }
    }
    // Matches by first letter alone; a syllable starting with a vowel returns 0 and leaves the
    // string untouched.
    for (int i = 1; i < kMandarinInitialCount; ++i) {
        if (i >= 15 && i <= 17) continue;
        if (!s.empty() && s[0] == kPinyinInitials[i][0]) {
            s.remove_prefix(1);
            return i;
        }
    }
    return 0;
}

int PinyinFinal(int initial, std::string_view rest) {
    // After y the letter is part of the spelling: "u" and "v" both mean final 35 (ü), and "ong"
    // final 39.
    static const std::map<std::string_view, int> afterY = {
        {"a", 16},   {"ai", 17},  {"an", 18}, {"ang", 19}, {"ao", 20}, {"e", 21}, {"i", 15},
        {"in", 22},  {"ing", 23}, {"o", 25},  {"ong", 39}, {"ou", 24}, {"u", 35}, {"v", 35},
        {"uan", 36}, {"van", 36}, {"ue", 37}, {"ve", 37},  {"un", 38}, {"vn", 38}};
    static const std::map<std::string_view, int> afterW = {{"a", 27},   {"ai", 28}, {"an", 29},
                                                           {"ang", 30}, {"ei", 31}, {"en", 32},
                                                           {"eng", 33}, {"o", 34},  {"u", 26}};
    static const std::map<std::string_view, int> general = {
        {"a", 1},    {"ai", 2},   {"an", 3},    {"ang", 4},  {"ao", 5},    {"e", 6},    {"eh", 7},
        {"e^", 7},   {"ei", 8},   {"en", 9},    {"eng", 10}, {"ou", 11},   {"o", 12},   {"er", 13},
        {"i", 15},   {"ia", 16},  {"iai", 17},  {"ian", 18}, {"iang", 19}, {"iao", 20}, {"ie", 21},
        {"in", 22},  {"ing", 23}, {"iu", 24},   {"iou", 24}, {"io", 25},   {"u", 26},   {"ua", 27},
        {"uai", 28}, {"uan", 29}, {"uang", 30}, {"ui", 31},  {"uei", 31},  {"un", 32},  {"uen", 32},
        {"ong", 33}, {"uo", 34},  {"v", 35},    {"van", 36}, {"ve", 37},   {"ue", 37},  {"vn", 38},
        {"iong", 39}};
    const std::map<std::string_view, int>& table = initial == 22   ? afterY
                                                   : initial == 23 ? afterW
                                                                   : general;
    auto it = table.find(rest);
    if (it == table.end()) return 0;
    int f = it->second;
    const bool palatal = initial >= 12 && initial <= 14;  // j q x
    // After j, q and x a written u is ü: "ju" finds 26 and becomes 35, and "juan" and "jun" become
    // 36 and 38.
    if (palatal) {
        if (f == 26)
            f = 35;  // ju = jü
        else if (f == 29)
            f = 36;  // juan
        else if (f == 32)
            f = 38;  // jun
    }
    // "zhi" finds 15 and is moved to 14, the i row with no zhuyin.
    if (f == 15 && initial >= 15 && initial <= 21) f = 14;  // zhi chi shi ri zi ci si
    // With no initial, only finals below 14 are accepted: "ai" gives 2, but bare "i" or "u" give
    // 0, since those must be spelt with y or w.
    if (initial == 0 && f >= 14) return 0;                  // syllables without initial use y/w
    return f;
}

}  // namespace

// ---- Styles ----------------------------------------------------------------

void SetPinyinStyle(int style) {
    // Any value other than 0 or 1 is ignored and no listener is called.
    if (style < 0 || style > 1) return;
    g_pinyinStyle = style;
    NotifyStyleChange();
}
int PinyinStyle() { return g_pinyinStyle; }

void SetCantoneseStyle(int style) {
    // Any value outside 0 to 7 is ignored, which keeps g_cantoneseStyle a valid index into
    // kCantoneseStyles.
    if (style < 0 || style > 7) return;
    g_cantoneseStyle = style;
    NotifyStyleChange();
}
int CantoneseStyle() { return g_cantoneseStyle; }

void AddReadingStyleListener(ReadingStyleListener listener) {
    auto& list = Listeners();
    // An empty listener or one already in the list is not added, so each is called once per
    // change.
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

int CantoneseStyleFromListPosition(int position) {
    // Maps a position in a list to a style number with positions 0 and 1 swapped and 4 and 5
    // swapped; position 0 gives style 1, and anything out of range also gives 1.
    static const int map[8] = {1, 0, 2, 3, 5, 4, 6, 7};
    return position >= 0 && position < 8 ? map[position] : 1;
}

std::string MandarinReadingText(TReadingCode code) {
    const int initial = ReadingInitial(code);
    const int tone = ReadingTone(code);
    const int final_ = ReadingFinal(code);
    // An initial or final past the tables gives empty text instead of reading past them.
    if (initial >= kMandarinInitialCount || final_ >= kMandarinFinalCount) return std::string();
    if (g_pinyinStyle == 0) {
        std::string text =
            std::string(kPinyinInitials[initial]) + PinyinFinalColumn(initial, final_);
        // Pinyin is cut to 6 bytes before the tone mark and to 8 after it; a tone above 5 adds no
        // mark.
        if (text.size() > 6) text.resize(6);
        if (tone <= 5) text += kPinyinToneMarks[tone];
        if (text.size() > 8) text.resize(8);
        return text;
    }
    const ZhuyinTables& z = Zhuyin();
    std::string finalText = z.finals[final_];
    // The final's blank goes first; the second removal catches an initial that is itself a blank,
    // so initial 22 with final 16 gives blank plus ㄧㄚ, shown as ㄧㄚ, and initial 0 with final 2
    // gives ㄞ.
    RemoveLeadingBlank(finalText, z.blank);
    std::string text = z.initials[initial] + finalText;
    if (tone <= 5) text += z.tones[tone];
    RemoveLeadingBlank(text, z.blank);
    return text;
}

std::string CantoneseReadingText(TReadingCode code) {
    const int initial = ReadingInitial(code);
    const int tone = ReadingTone(code);
    const int final_ = ReadingFinal(code);
    if (initial >= kCantoneseInitialCount || final_ >= kCantoneseFinalCount) return std::string();
    const CantoneseStyleRow& style = kCantoneseStyles[g_cantoneseStyle];
    const std::string_view initialText = kCantoneseInitials[style.initials][initial];
    const std::string_view finalText = kCantoneseFinals[final_][style.finals];
    // Where the initial is spelt y, a final that starts with y carries it: Yale
    // writes 月 yut and 魚 yu, never yyut and yyu.
    std::string text =
        initialText == "y" && finalText.starts_with('y') ? std::string() : std::string(initialText);
    text += finalText;
    // The spelling is capped at 6 bytes and the tone digit may make it 7, the final cap.
    if (text.size() > 6) text.resize(6);
    int digit = tone;
    // ParseJyutping reads "sik1" as tone 7; style 0 prints "sik7", while six-tone style 4 prints
    // "sik1".
    if (style.sixTones) {
        if (tone == 7)
            digit = 1;
        else if (tone == 8)
            digit = 3;
        else if (tone == 9)
            digit = 6;
    }
    // A tone of 0, or above 9, adds no digit.
    if (digit >= 1 && digit <= 9) text += static_cast<char>('0' + digit);
    if (text.size() > 7) text.resize(7);
    return text;
}

// ---- Parsing ---------------------------------------------------------------

TReadingCode ParsePinyin(std::string_view syllable) {
    // Normalises before parsing: ü in UTF-8 and "u:" become 'v', ê becomes "e^", capitals are
    // lowered and every other byte is copied.
    std::string s;
    for (std::size_t i = 0; i < syllable.size(); ++i) {
        unsigned char c = syllable[i];
        if (c == 0xC3 && i + 1 < syllable.size() &&
            static_cast<unsigned char>(syllable[i + 1]) == 0xBC) {
            s += 'v';  // ü
            ++i;
        } else if (c == 'u' && i + 1 < syllable.size() && syllable[i + 1] == ':') {
            s += 'v';
            ++i;
        } else if (c == 0xC3 && i + 1 < syllable.size() &&
                   static_cast<unsigned char>(syllable[i + 1]) == 0xAA) {
            s += "e^";  // ê
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            s += static_cast<char>(c - 'A' + 'a');
        } else {
            s += static_cast<char>(c);
        }
    }
    // No trailing digit means tone 5, and 0 also means 5; 6 to 9 are rejected. "Lu:4" becomes
    // "lv4": tone 4, initial l (8), final "v" (35).
    int tone = 5;
    if (!s.empty() && s.back() >= '0' && s.back() <= '9') {
        tone = s.back() - '0';
        s.pop_back();
        if (tone == 0) tone = 5;
        if (tone > 5) return 0;
    }
    if (s.empty()) return 0;
    std::string_view rest = s;
    const int initial = FindPinyinInitial(rest);
    // An initial with nothing after it, as in "zh", is no syllable.
    if (rest.empty()) return 0;
    const int final_ = PinyinFinal(initial, rest);
    if (final_ == 0) return 0;
    return MakeReadingCode(initial, tone, final_);
}

// Turns marked vowels into plain letters plus one trailing tone digit and hands that to
// ParsePinyin. The last marked vowel sets the tone, no mark leaves 5, and ü or ê without a mark do
// not change it: "lǜ" becomes "lv4".
TReadingCode ParseMarkedPinyin(std::string_view syllable) {
    // Vowels with tone marks (UTF-8) and their plain letter and tone.
    static const struct {
        const char* marked;
        const char* plain;
        int tone;
    } kMarks[] = {
        {"ā", "a", 1}, {"á", "a", 2},  {"ǎ", "a", 3}, {"à", "a", 4}, {"ē", "e", 1}, {"é", "e", 2},
        {"ě", "e", 3}, {"è", "e", 4},  {"ī", "i", 1}, {"í", "i", 2}, {"ǐ", "i", 3}, {"ì", "i", 4},
        {"ō", "o", 1}, {"ó", "o", 2},  {"ǒ", "o", 3}, {"ò", "o", 4}, {"ū", "u", 1}, {"ú", "u", 2},
        {"ǔ", "u", 3}, {"ù", "u", 4},  {"ǖ", "v", 1}, {"ǘ", "v", 2}, {"ǚ", "v", 3}, {"ǜ", "v", 4},
        {"ü", "v", 0}, {"ê", "e^", 0},
    };
    std::string plain;
    int tone = 5;
    std::size_t i = 0;
    while (i < syllable.size()) {
        bool matched = false;
        for (const auto& m : kMarks) {
            const std::size_t n = std::strlen(m.marked);
            if (syllable.substr(i, n) == m.marked) {
                plain += m.plain;
                if (m.tone) tone = m.tone;
                i += n;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        const unsigned char c = syllable[i];
        if (c >= 0x80) return 0;  // a mark we do not know (m̄, ń ...)
        plain += static_cast<char>(c);
        ++i;
    }
    // A digit is added in every case, so ParsePinyin never falls back to its own default tone
    // here.
    plain += static_cast<char>('0' + tone);
    return ParsePinyin(plain);
}

TReadingCode ParseJyutping(std::string_view syllable) {
    // At least one letter and a tone digit 1 to 6 are needed; 7 to 9 are not accepted as input.
    if (syllable.size() < 2) return 0;
    const char last = syllable.back();
    if (last < '1' || last > '6') return 0;
    int tone = last - '0';
    const std::string_view body = syllable.substr(0, syllable.size() - 1);
    // Try the longest initial first, then shorter ones, then none.
    std::vector<int> candidates;
    // Each initial that prefixes the body is collected, then stable-sorted longest first so "gw",
    // "kw" and "ng" are tried before "g", "k" and "n"; no initial is tried last. For "m4", initial
    // m leaves nothing and no final matches, so no initial with final "m" (24) is found.
    for (int i = kCantoneseInitialCount - 1; i >= 1; --i) {
        const std::string_view name = kCantoneseInitials[0][i];
        if (body.substr(0, name.size()) == name) candidates.push_back(i);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](int a, int b) {
        return std::strlen(kCantoneseInitials[0][a]) > std::strlen(kCantoneseInitials[0][b]);
    });
    candidates.push_back(0);
    for (int initial : candidates) {
        std::string_view rest = body.substr(std::strlen(kCantoneseInitials[0][initial]));
        // The particles a1, la3, ga3 ... have a short "a" the tables lack: read it as "aa".
        if (rest == "a") rest = "aa";
        for (int f = 1; f < kCantoneseFinalCount; ++f) {
            if (rest == kCantoneseFinals[f][0]) {
                // For entering finals tones 1, 3 and 6 become 7, 8 and 9; "sik1" gives tone 7 and
                // other tones stay as typed.
                if (IsEnteringCantoneseFinal(f)) {
                    if (tone == 1)
                        tone = 7;
                    else if (tone == 3)
                        tone = 8;
                    else if (tone == 6)
                        tone = 9;
                }
                return MakeReadingCode(initial, tone, f);
            }
        }
    }
    return 0;
}

std::string PinyinSpelling(TReadingCode code) {
    const int initial = ReadingInitial(code);
    const int final_ = ReadingFinal(code);
    // Code 0 and values past the tables give an empty string.
    if (code == 0 || initial >= kMandarinInitialCount || final_ >= kMandarinFinalCount) return "";
    std::string text = std::string(kPinyinInitials[initial]) + PinyinFinalColumn(initial, final_);
    // Removes the '=' signs, so initial 22 with final 5 goes from "y=ao" to "yao", and the tone is
    // appended as a number, 5 included.
    text.erase(std::remove(text.begin(), text.end(), '='), text.end());
    return text + std::to_string(ReadingTone(code));
}

std::string JyutpingSpelling(TReadingCode code) {
    const int initial = ReadingInitial(code);
    const int final_ = ReadingFinal(code);
    if (code == 0 || initial >= kCantoneseInitialCount || final_ >= kCantoneseFinalCount) return "";
    // Always the Jyutping table and column whatever the style, with the stored tone, so an
    // entering tone comes out as 7 to 9, such as "sik7".
    return std::string(kCantoneseInitials[0][initial]) + kCantoneseFinals[final_][0] +
           std::to_string(ReadingTone(code));
}

std::string_view CantoneseInitialSpelling(int table, int initial) {
    // Indices outside the tables give an empty view instead of reading past them.
    if (table < 0 || table > 1 || initial < 0 || initial >= kCantoneseInitialCount) return "";
    return kCantoneseInitials[table][initial];
}

std::string_view CantoneseFinalSpelling(int column, int final_) {
    if (column < 0 || column > 3 || final_ < 0 || final_ >= kCantoneseFinalCount) return "";
    return kCantoneseFinals[final_][column];
}

std::string ZhuyinInitialText(int initial) {
    // Only 1 to 21 have zhuyin of their own; 0 and the spelling initials y and w give empty text.
    if (initial < 1 || initial > 21) return "";
    return Zhuyin().initials[initial];
}

std::string ZhuyinFinalText(int final_) {
    if (final_ < 1 || final_ >= kMandarinFinalCount) return "";
    std::string text = Zhuyin().finals[final_];
    RemoveLeadingBlank(text, Zhuyin().blank);
    return text;
}

std::string ZhuyinToneText(int tone) {
    // Tone 0 and anything above 5 give empty text.
    if (tone < 1 || tone > 5) return "";
    return Zhuyin().tones[tone];
}

}  // namespace yb
