#pragma once
// Text coming in from outside (a file, the terminal, the clipboard, the keyboard) on its way
// to Big5.  Every entry point goes through NormalizeInputText, so a poem reads the same
// whether it is pasted into the window or given to the command line:
//
//   1. Simplified text becomes traditional, phrase by phrase (OpenCC "s2tw"), when the caller
//      asks for it or when the text is detectably simplified: it holds characters that Big5
//      lacks and more characters of the simplified script than of the traditional one.
//   2. Each character Big5 has is kept as it is (里 stays 里 in traditional text).
//   3. A character Big5 lacks is replaced by its Big5 standard form: first our own table of
//      variant and old forms (data/variants.tsv: 眞 -> 真, 却 -> 卻), then OpenCC's Taiwan
//      variant table (爲 -> 為, 着 -> 著, 羣 -> 群), then its simplified -> traditional table
//      (a stray 风 in traditional text -> 風), then its Japanese -> traditional one (顔 -> 顏,
//      as texts copied from some collections have it).
//   4. A character that still has no Big5 form is never dropped: it is listed with its place
//      in `missing`, and stands as "?" in the Big5 text.
//
// Example: NormalizeInputText("爲君風眞") gives big5 = Big5 of "為君風真", replaced = {爲 -> 為,
// 眞 -> 真}, nothing missing.

#include <string>
#include <string_view>
#include <vector>

namespace yb {

enum class TScriptChoice {
    kDetect,      // convert simplified text when it is detectably simplified
    kSimplified,  // the text is simplified: always convert phrase by phrase
};

// A character without a Big5 form: where it stands in the input (lines and characters
// counted from 1) and the character itself (UTF-8).
struct TMissingChar {
    int line = 0;
    int column = 0;
    std::string utf8;
};

struct TInputText {
    std::string big5;
    bool utf8_ok = true;         // false: the input is not UTF-8 (see bad_offset)
    std::size_t bad_offset = 0;  // byte offset of the first invalid sequence
    bool simplified = false;     // the text was converted from the simplified script
    std::vector<std::pair<std::string, std::string>> replaced;  // distinct form -> standard
                                                                // (UTF-8), in order of first use
    std::vector<TMissingChar> missing;
};

// Normalises UTF-8 input (see above).  Invalid UTF-8 is reported in `utf8_ok`/`bad_offset`;
// its bytes are then treated as missing characters.
TInputText NormalizeInputText(std::string_view utf8, TScriptChoice script = TScriptChoice::kDetect);

// True when the Unicode character has a Big5 (code page 950) form that reads back as itself.
bool HasBig5Form(char32_t c);

// A message (Traditional Chinese, UTF-8) naming every missing character by its place, e.g.
// "第2行第5字「𠀋」(U+2000B) 沒有 Big5 字形"; empty when nothing is missing.  At most `limit`
// characters are named, the rest counted.
std::string MissingCharsMessage(const std::vector<TMissingChar>& missing, std::size_t limit = 10);

// A note (Traditional Chinese, UTF-8) on what the normaliser changed: "已由簡體轉為繁體" and
// "異體字已改為標準字：爲→為、眞→真"; empty when nothing changed.
std::string NormalizationNote(const TInputText& text);

}  // namespace yb
