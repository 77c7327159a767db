#pragma once
// Code page and script (simplified/traditional) conversion.
//
// This is the one place where text changes code page or script.  Core text is Big5 (code page
// 950, the CP950 variant of Big5); the GUI, clipboard and terminal boundaries convert through
// Big5ToUtf8 / Utf8ToBig5.  GB text is code page 936 (GBK).  Wide text is UTF-16.
//
// Code page numbers understood: 950 (Big5/CP950), 936 (GBK/CP936), 54936 (GB18030),
// 65001 (UTF-8), 1200 (UTF-16LE bytes), 20127 (ASCII), 28591 (Latin-1), 932, 949 and the
// Windows code pages 874 and 1250..1258.  0 (the "system" code page) and any other number mean
// 950, the program's own code page.
//
// Unconvertible input: a byte sequence that is not valid in the source code page decodes to
// U+FFFD (one per bad character: a lead byte and its trail byte together), so do the Big5
// user-defined codes that have no Unicode mapping; a character the target code page lacks
// becomes "?" (the default character); a lone UTF-16 surrogate counts as U+FFFD.  Nothing is
// silently dropped.
//
// Script mapping keeps the length: a simplified or traditional mapping turns each character
// into exactly one character (UTF-16 units stay paired), as the editor's input conversion and
// the GB export expect.  The tables come from OpenCC's character dictionaries.  The
// phrase-aware OpenCC conversions (which may change the length) are offered separately.
//
// All functions are thread-safe; converters are created once, lazily, for the whole process.

#include <string>
#include <string_view>

namespace yb {

inline constexpr int kCodePageBig5 = 950;
inline constexpr int kCodePageGb = 936;
inline constexpr int kCodePageUtf8 = 65001;

/// Decodes the byte string in `codePage` into UTF-16 (invalid sequences become U+FFFD).
std::u16string NarrowToWide(std::string_view text, int codePage);
/// Encodes UTF-16 into `codePage`; characters the code page lacks (and lone surrogates) become
/// "?" (in UTF-8: U+FFFD for a lone surrogate).
std::string WideToNarrow(std::u16string_view text, int codePage);

/// Length-keeping simplified -> traditional mapping (each character to one character).
std::u16string WideToTraditional(std::u16string_view text);
/// Length-keeping traditional -> simplified mapping.
std::u16string WideToSimplified(std::u16string_view text);

/// GB (936) simplified text -> traditional Big5.
std::string GbToBig5(std::string_view text);
/// Big5 -> simplified GB (936) text.
std::string Big5ToGb(std::string_view text);

/// Converts between code pages.  With `mapScript` set, 936 -> 950 is GbToBig5 and 950 -> 936 is
/// Big5ToGb; otherwise the text is only re-encoded (no script mapping).
std::string ConvertCodePage(std::string_view text, int sourceCodePage, int targetCodePage,
                            bool mapScript = false);

/// Big5 (CP950) -> UTF-8.  Invalid bytes become U+FFFD.
std::string Big5ToUtf8(std::string_view big5);
/// UTF-8 -> Big5 (CP950).  Characters Big5 lacks become "?"; invalid UTF-8 bytes become "?".
std::string Utf8ToBig5(std::string_view utf8);
/// UTF-8 -> Big5 with simplified characters first mapped to traditional ones (length-keeping),
/// so simplified input that Big5 lacks still arrives as its traditional form.
std::string Utf8ToTraditionalBig5(std::string_view utf8);

/// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);

/// UTF-8 <-> UTF-16 (invalid input becomes U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);

/// Phrase-aware OpenCC conversion of UTF-8 text, simplified -> traditional ("s2t").  The length
/// may change.  Returns the input unchanged when OpenCC's data cannot be loaded.
std::string SimplifiedToTraditionalPhrases(std::string_view utf8);
/// Phrase-aware OpenCC conversion of UTF-8 text, traditional -> simplified ("t2s").
std::string TraditionalToSimplifiedPhrases(std::string_view utf8);
/// Phrase-aware simplified -> traditional in the Taiwan standard forms that Big5 follows
/// (OpenCC "s2tw": 为 -> 為, 着 -> 著, 万里 -> 萬里 but 里面 -> 裡面).
std::string SimplifiedToTaiwanPhrases(std::string_view utf8);

/// One character's mappings (the character itself when there is none, or when the mapping
/// would leave its Unicode plane): simplified -> Taiwan traditional ("s2tw"), traditional ->
/// simplified ("t2s"), and a traditional variant -> its Taiwan standard form ("t2tw": 爲 -> 為).
char32_t TaiwanTraditionalChar(char32_t c);
char32_t SimplifiedChar(char32_t c);
char32_t TaiwanStandardChar(char32_t c);
/// A Japanese form -> the traditional one ("jp2t": 顔 -> 顏, 隠 -> 隱); the character itself
/// when there is none.
char32_t TraditionalOfJapaneseChar(char32_t c);

}  // namespace yb
