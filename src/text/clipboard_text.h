#pragma once
// What a paste turns into: the choice between the clipboard's Unicode and 8-bit texts and their
// conversion into the code page of the user's input locale.  The GUI fetches the clipboard
// contents and hands them here, so the rules stay testable without a screen.

#include <cstdint>
#include <optional>
#include <string>

namespace yb {

/// Windows-style locale numbers the program meets.
inline constexpr std::uint32_t kLocaleChineseTaiwan = 1028;
inline constexpr std::uint32_t kLocaleChinesePrc = 2052;

/// The default 8-bit code page of a locale number: 950 for the Chinese locales of Taiwan, Hong
/// Kong and Macau, 936 for the PRC and Singapore, and the usual code pages of the other common
/// locales.  An unknown locale gives 950, the program's own code page.  Never fails.
int CodePageOfLocale(std::uint32_t locale);

/// The clipboard's text as the GUI found it.
struct tClipboardContent {
    std::optional<std::u16string> unicodeText;  ///< Unicode text, when offered
    std::optional<std::string> ansiText;        ///< 8-bit text, when offered
    std::optional<std::uint32_t> locale;        ///< locale entry that came with the 8-bit text
};

/// The pasted text in the code page of `targetLocale`:
///  * Unicode text is encoded into the target code page.  With `convert` and target 950 the
///    text is also mapped to traditional characters and encoded; the longer result wins (the
///    one that lost fewer characters).  With `convert` and target 936 it is first mapped to
///    simplified characters.
///  * Otherwise 8-bit text is taken to be in the code page of its locale entry (950 when it
///    has none) and converted when that differs from the target, with script mapping when
///    `convert` is set.
///  * Otherwise the result is empty.
std::string ClipboardTextForLocale(const tClipboardContent& content, std::uint32_t targetLocale,
                                   bool convert);

}  // namespace yb
