#pragma once
// Constants shared by the word-data reader and the tool that writes
// YBWIDX.DAT and YBWORD.DAT, with the scrambling both sides apply.

#include <cstdint>

namespace yb::words {

constexpr std::uint32_t WordOffsetBias = 0x3A91C5E7u;
constexpr std::uint32_t WordOffsetMask = 0x5C2D6B19u;
constexpr std::uint32_t WordLengthMask = 0x1F6E4D3Bu;
constexpr std::uint8_t WordByteAddend = 0x5Du;

// Index layout: one entry per full-space slot, nine 32-bit values
// (Cantonese slots 1..5, then Mandarin slots 1..4).
constexpr int kIndexEntryValues = 9;
constexpr int kIndexEntryBytes = 36;
constexpr int kCantoneseValue0 = 0;
constexpr int kMandarinValue0 = 5;

// Reading markers inside a record: marker byte + four hex digits.
constexpr char kCantoneseMarker = 0x01;
constexpr char kMandarinMarker = 0x02;

// Index value for "no record".
constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

// Record offset -> index value, and back (a negative result means none).
constexpr std::uint32_t EncodeOffset(std::uint32_t offset) {
    return (offset ^ WordOffsetMask) + WordOffsetBias;
}
constexpr std::int32_t DecodeOffset(std::uint32_t value) {
    return static_cast<std::int32_t>((value - WordOffsetBias) ^ WordOffsetMask);
}
// The "no record" value decodes negative.
constexpr std::uint32_t EncodedNone() { return EncodeOffset(kNoRecord); }

// Byte k (1-based) of a record body is stored XOR (k + WordByteAddend).
constexpr std::uint8_t ScrambleByte(std::uint8_t b, std::uint32_t k) {
    return static_cast<std::uint8_t>(b ^ static_cast<std::uint8_t>(k + WordByteAddend));
}

}  // namespace yb::words
