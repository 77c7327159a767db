// Text helpers over arbitrary bytes: colour texts from themes and books, code page conversion of
// pasted and imported text, the Big5 helpers, and the binary readers that file formats build on.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "text/big5.h"
#include "text/codepage.h"
#include "text/colour.h"
#include "text/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)yb::ColorFromTextWithReferences(text);
    (void)yb::ColorFromText(text);

    std::string utf8 = yb::Big5ToUtf8(text);
    (void)yb::Utf8ToBig5(utf8);
    (void)yb::Utf8ToBig5(text);
    (void)yb::GbToBig5(text);
    (void)yb::Big5ToGb(text);
    std::u16string wide = yb::NarrowToWide(text, 65001);
    if (yb::WideToTraditional(wide).size() != wide.size()) __builtin_trap();

    std::string_view pattern = text.substr(0, size < 3 ? size : 3);
    (void)yb::PosBig5(pattern, text, false, 2);
    (void)yb::CountBig5(pattern, text, true, 1);
    yb::tStringRec pieces = yb::SplitBig5(text, pattern.substr(0, 1));
    if (pieces.count != static_cast<std::int32_t>(pieces.items.size())) __builtin_trap();
    (void)yb::StrToIntPrefix(text, 0);
    if (yb::UpperCaseBig5(text).size() != size) __builtin_trap();

    // Length-prefixed strings and numbers until the data runs out.
    yb::ByteReader reader(text);
    try {
        while (!reader.AtEnd()) {
            switch (reader.ReadByte() % 4) {
                case 0:
                    (void)reader.ReadLString();
                    break;
                case 1:
                    (void)reader.ReadInt32();
                    break;
                case 2:
                    (void)reader.ReadInt64();
                    break;
                default:
                    (void)reader.ReadWord();
                    break;
            }
        }
    } catch (const yb::StreamError&) {
    }
    std::istringstream in{std::string(text), std::ios::binary};
    try {
        for (;;) (void)yb::ReadLString(in);
    } catch (const yb::StreamError&) {
    }
    return 0;
}
