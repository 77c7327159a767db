#pragma once
// The scramble of a packed book's strings: each string XORed from its first byte with a
// 256-byte key made from the two key bytes of the file's header.  Scrambling and
// unscrambling are the same operation.  Internal to books/packed_book.cpp.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace yb::packed_detail {

class Scrambler {
  public:
    Scrambler(std::uint8_t key1, std::uint8_t key2) {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            keys_[i] = static_cast<std::uint8_t>(key1 ^ static_cast<std::uint8_t>(key2 + i + 1));
        }
    }
    std::string Apply(std::string_view text) const {
        std::string out(text);
        ApplyInPlace(out);
        return out;
    }
    // The key repeats every 256 bytes, so whole blocks XOR with one table, eight bytes at a
    // time (most strings are shorter than a block).
    void ApplyInPlace(std::string& text) const {
        char* bytes = text.data();
        const std::size_t size = text.size();
        for (std::size_t i = 0; i < size; i += keys_.size()) {
            const std::size_t block = std::min(keys_.size(), size - i);
            std::size_t j = 0;
            for (; j + 8 <= block; j += 8) {
                std::uint64_t word, key;
                std::memcpy(&word, bytes + i + j, 8);
                std::memcpy(&key, keys_.data() + j, 8);
                word ^= key;
                std::memcpy(bytes + i + j, &word, 8);
            }
            for (; j < block; ++j) bytes[i + j] = static_cast<char>(bytes[i + j] ^ keys_[j]);
        }
    }

  private:
    std::array<std::uint8_t, 256> keys_{};
};

}  // namespace yb::packed_detail
