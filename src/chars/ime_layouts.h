#pragma once
// The two zhuyin keyboard layouts of the input method: which key types which
// initial, medial, rhyme and tone.  Used by the search and the code display.

#include <string>
#include <string_view>

#include "chars/input_method.h"

namespace yb {

struct TZhuyinLayout;

/// The layout of a zhuyin method (the standard one for any other method).
const TZhuyinLayout& ZhuyinLayoutOf(TImeMethod method);
/// The keys that type something on the layout.
bool IsZhuyinKey(const TZhuyinLayout& layout, char key);
bool IsZhuyinToneKey(const TZhuyinLayout& layout, char key);

/// A zhuyin code sorted into its parts.  `valid` is false when a part is typed
/// twice, a key is not on the layout or the medial and rhyme make no final.
struct TZhuyinCode {
    bool valid = false;
    int initial = 0;  // 1..21, 0 none
    int final_ = 0;   // 1..39, 0 none
    int tone = 1;     // 1..5 (no tone key: 1)
    bool toneTyped = false;
    std::string display;  // the symbols of the keys, Big5
};
TZhuyinCode ParseZhuyinKeys(const TZhuyinLayout& layout, std::string_view code);

}  // namespace yb
