// The YBCHAR.DAT block loader and the queries over whatever it loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chars/char_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string message;
    // The top bit of the first byte chooses the allocate flag, so both loading modes are reached
    // from the same inputs.
    const bool allocate = size > 0 && (data[0] & 0x80);
    yb::LoadCharDatabaseFromMemory(bytes, yb::kAllCharBlocks, allocate, message);
    // Queries read every loaded array, whatever the file put there.
    const std::string_view sample = bytes.substr(0, 64);
    for (std::size_t i = 0; i + 1 < sample.size(); i += 2) {
        const std::string_view ch = sample.substr(i, 2);
        for (int kind = 0; kind < 3; ++kind) yb::ReadingsText(ch, kind);
        yb::CharHintText(ch, true, true, true, false, false);
    }
    yb::SortByFrequency(sample);
    yb::Big5ToUnicode(sample);
    yb::ToFullWidth(sample);
    yb::CangjieRadicalText(sample);
    // Every 97th index across the hanzi space, so the per-character arrays are read at spread-out
    // points.
    for (int i = 0; i < yb::kHanziSpaceSize; i += 97) {
        yb::CangjieCodeText(yb::TCharDatabase::Cangji(i));
        for (auto code : yb::TCharDatabase::PingYin(i)) yb::MandarinReadingText(code);
        for (auto code : yb::TCharDatabase::Cantonese(i)) yb::CantoneseReadingText(code);
    }
    // Clears the database so the next input starts from nothing loaded.
    yb::ResetCharDatabase();
    return 0;
}
