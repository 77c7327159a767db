// Poems and arguments as users give them: arbitrary bytes through the input normaliser and the
// heading splitter, with the promises they make checked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scores/poem_heading.h"
#include "text/input_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;  // a poem, not a library; OpenCC's time grows with the text
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const yb::TScriptChoice script :
         {yb::TScriptChoice::kDetect, yb::TScriptChoice::kSimplified}) {
        const yb::TInputText input = yb::NormalizeInputText(text, script);
        // Nothing vanishes: every character without a Big5 form is listed and stands as "?".
        std::size_t marks = 0;
        for (std::size_t i = 0; i < input.big5.size(); ++i) {
            const auto b = static_cast<unsigned char>(input.big5[i]);
            if (b >= 0x80) {
                ++i;
            } else if (b == '?') {
                ++marks;
            }
        }
        if (marks < input.missing.size()) __builtin_trap();
        if (!input.utf8_ok && input.bad_offset >= size) __builtin_trap();
        (void)yb::MissingCharsMessage(input.missing);
        (void)yb::NormalizationNote(input);
        const yb::TPoemHeading heading = yb::SplitPoemHeading(input.big5, nullptr);
        if (heading.body.size() > input.big5.size()) __builtin_trap();
    }
    return 0;
}
