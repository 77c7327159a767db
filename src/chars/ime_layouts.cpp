// The standard (大千) and ETen (倚天) zhuyin keyboard layouts.
#include "chars/ime_layouts.h"

#include <string>

#include "chars/readings.h"

namespace yb {

// Every array is indexed from 1, and entry 0 is empty. tones[1] and finals[14] are empty in both
// layouts: no key types them, and FindZhuyin supplies final 14 itself.
struct TZhuyinLayout {
    const char* initials[22];  // 1..21
    const char* tones[6];      // 1..5; "" for the tone typed by no key
    const char* finals[40];    // 1..39: a rhyme key, a medial key, or medial + rhyme
    const char* medials;       // the keys of ㄧ, ㄨ and ㄩ
};

namespace {

const TZhuyinLayout kStandard = {
    {"",  "1", "q", "a", "z", "2", "w", "s", "x", "e", "d",
     "c", "r", "f", "v", "5", "t", "g", "b", "y", "h", "n"},
    {"", "", "6", "3", "4", "7"},
    {"",   "8",  "9",  "0",  ";",  "l",  "k",  ",",  "o",  "p",  "/",  ".",  "i", "-",
     "",   "u",  "u8", "u9", "u0", "u;", "ul", "u,", "up", "u/", "u.", "ui", "j", "j8",
     "j9", "j0", "j;", "jo", "jp", "j/", "ji", "m",  "m0", "m,", "mp", "m/"},
    "ujm",
};

const TZhuyinLayout kEten = {
    {"",  "b", "p", "m", "f", "d", "t", "n", "l", "v", "k",
     "h", "g", "7", "c", ",", ".", "/", "j", ";", "'", "s"},
    {"", "", "2", "3", "4", "1"},
    {"",   "a",  "i",  "8",  "0",  "z",  "r",  "w",  "q",  "9",  "-",  "y",  "o", "=",
     "",   "e",  "ea", "ei", "e8", "e0", "ez", "ew", "e9", "e-", "ey", "eo", "x", "xa",
     "xi", "x8", "x0", "xq", "x9", "x-", "xo", "u",  "u8", "uw", "u9", "u-"},
    "exu",
};

int FindInitial(const TZhuyinLayout& layout, char key) {
    for (int i = 1; i <= 21; ++i)
        if (layout.initials[i][0] == key && key) return i;
    return 0;
}

int FindTone(const TZhuyinLayout& layout, char key) {
    for (int t = 1; t <= 5; ++t)
        if (layout.tones[t][0] == key && key) return t;
    return 0;
}

int FindFinal(const TZhuyinLayout& layout, std::string_view keys) {
    // An empty key string returns 0 before the loop, so final 14, which has no keys, can never be
    // matched here.
    if (keys.empty()) return 0;
    for (int f = 1; f <= 39; ++f)
        if (keys == layout.finals[f]) return f;
    return 0;
}

bool IsMedialKey(const TZhuyinLayout& layout, char key) {
    return key && std::string_view(layout.medials).find(key) != std::string_view::npos;
}

// A key that types a final on its own (not a medial).
int RhymeFinal(const TZhuyinLayout& layout, char key) {
    // Each medial key is also a one-key final on its own (standard "u", "j" and "m" are finals 15,
    // 26 and 35), so medials are excluded here to keep them in their own class.
    if (IsMedialKey(layout, key)) return 0;
    return FindFinal(layout, std::string_view(&key, 1));
}

}  // namespace

const TZhuyinLayout& ZhuyinLayoutOf(TImeMethod method) {
    return method == TImeMethod::kZhuyinEten ? kEten : kStandard;
}

bool IsZhuyinToneKey(const TZhuyinLayout& layout, char key) { return FindTone(layout, key) > 0; }

bool IsZhuyinKey(const TZhuyinLayout& layout, char key) {
    return FindInitial(layout, key) || FindTone(layout, key) || IsMedialKey(layout, key) ||
           RhymeFinal(layout, key);
}

// Each key is tried as initial, tone, medial and rhyme key, in that order. A part typed twice
// clears ok, but the later key still wins. The medial and rhyme are then looked up as one final in
// medial-then-rhyme order whatever order they were typed in. On the standard layout both "ul" and
// "lu" give final 20.
TZhuyinCode ParseZhuyinKeys(const TZhuyinLayout& layout, std::string_view code) {
    TZhuyinCode z;
    char medial = 0, rhyme = 0;
    bool ok = true;
    for (char key : code) {
        if (const int i = FindInitial(layout, key)) {
            ok = ok && z.initial == 0;
            z.initial = i;
        } else if (const int t = FindTone(layout, key)) {
            ok = ok && !z.toneTyped;
            z.tone = t;
            z.toneTyped = true;
        } else if (IsMedialKey(layout, key)) {
            ok = ok && medial == 0;
            medial = key;
        } else if (RhymeFinal(layout, key)) {
            ok = ok && rhyme == 0;
            rhyme = key;
        } else {
            ok = false;
        }
    }
    std::string finalKeys;
    if (medial) finalKeys += medial;
    if (rhyme) finalKeys += rhyme;
    z.final_ = FindFinal(layout, finalKeys);
    // Keys that name a medial or rhyme but form no final make the code invalid. Having no final
    // keys at all is allowed.
    z.valid = ok && (finalKeys.empty() || z.final_ > 0);
    // The symbols in their written order: initial, medial, rhyme, tone.
    if (z.initial) z.display += ZhuyinInitialText(z.initial);
    if (medial) z.display += ZhuyinFinalText(FindFinal(layout, std::string_view(&medial, 1)));
    if (rhyme) z.display += ZhuyinFinalText(RhymeFinal(layout, rhyme));
    if (z.toneTyped) z.display += ZhuyinToneText(z.tone);
    return z;
}

}  // namespace yb
