/*
 * Fills one byte array per character-database block and then either writes them out as a file
 * image or copies them into the process-wide block table. The constructor makes a zero-filled
 * vector for each kind from 1 to kCharBlockCount and leaves index 0 empty and excluded. Each
 * setter turns a two-byte Big5 character into an index, either in the hanzi space or in the full
 * space, and writes that character's fixed-width little-endian slots. Omit clears a kind's
 * included flag, and both FileBytes and Install skip every block whose flag is clear.
 */
#include "chars/char_database_builder.h"

#include <string>

#include "chars/char_database_state.h"

namespace yb {
namespace {

// Writes the low `width` bytes of value, least significant first: value 0x1234 with width 2 at
// offset 6 puts 0x34 at byte 6 and 0x12 at byte 7. The caller must keep offset + width within the
// vector's size.
void PutLe(std::vector<std::uint8_t>& a, std::size_t offset, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) a[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

TCharDatabaseBuilder::TCharDatabaseBuilder()
    : payload_(kCharBlockCount + 1), included_(kCharBlockCount + 1, true) {
    // Slot 0 is never a real block: the loops start at kind 1, and Payload falls back to this
    // empty vector for any kind out of range.
    included_[0] = false;
    for (int kind = 1; kind <= kCharBlockCount; ++kind)
        payload_[kind].assign(CharBlockSize(kind), 0);
}

bool TCharDatabaseBuilder::SetPingShui(std::string_view ch, const std::vector<int>& subgroups) {
    const int index = HanziIndexOf(ch);
    if (index < 0) return false;
    // Each hanzi owns kPingShuiSlots consecutive bytes. Slots past the given list are written as
    // 0, so setting a character again with fewer subgroups clears the old ones, and each value is
    // truncated to one byte.
    for (int s = 0; s < kPingShuiSlots; ++s)
        payload_[cbPingShui][index * kPingShuiSlots + s] =
            s < static_cast<int>(subgroups.size()) ? static_cast<std::uint8_t>(subgroups[s]) : 0;
    return true;
}

bool TCharDatabaseBuilder::SetMandarin(std::string_view ch, const std::vector<TReadingCode>& r) {
    const int index = FullIndexOf(ch);
    if (index < 0) return false;
    // Mandarin is indexed in the full Big5 space, not the hanzi space. Each slot is two bytes, so
    // slot s of a character starts at byte (index * kMandarinSlots + s) * 2.
    for (int s = 0; s < kMandarinSlots; ++s)
        PutLe(payload_[cbPingYin], (index * kMandarinSlots + s) * 2,
              s < static_cast<int>(r.size()) ? r[s] : 0, 2);
    return true;
}

bool TCharDatabaseBuilder::SetCantonese(std::string_view ch, const std::vector<TReadingCode>& r) {
    const int index = HanziIndexOf(ch);
    if (index < 0) return false;
    // Same two-byte slot layout as Mandarin, but indexed in the hanzi space, which is where
    // ReadingsText reads Cantonese from.
    for (int s = 0; s < kCantoneseSlots; ++s)
        PutLe(payload_[cbCantonese], (index * kCantoneseSlots + s) * 2,
              s < static_cast<int>(r.size()) ? r[s] : 0, 2);
    return true;
}

bool TCharDatabaseBuilder::SetFrequency(std::string_view ch, int level) {
    const int index = HanziIndexOf(ch);
    if (index < 0) return false;
    payload_[cbFreQuency][index] = static_cast<std::uint8_t>(level);
    return true;
}

bool TCharDatabaseBuilder::SetFullFrequency(std::string_view ch, std::uint32_t count) {
    const int index = HanziIndexOf(ch);
    if (index < 0) return false;
    // Four bytes per hanzi, so the count for index i occupies bytes 4i to 4i+3, low byte first.
    PutLe(payload_[cbFullFreQuency], index * 4, count, 4);
    return true;
}

bool TCharDatabaseBuilder::SetStroke(std::string_view ch, int strokes) {
    const int index = HanziIndexOf(ch);
    if (index < 0) return false;
    payload_[cbStroke][index] = static_cast<std::uint8_t>(strokes);
    return true;
}

bool TCharDatabaseBuilder::SetRadical(std::string_view ch, int radical) {
    const int index = HanziIndexOf(ch);
    if (index < 0) return false;
    payload_[cbRadical][index] = static_cast<std::uint8_t>(radical);
    return true;
}

bool TCharDatabaseBuilder::SetUnicode(std::string_view ch, std::uint16_t unit) {
    const int index = FullIndexOf(ch);
    if (index < 0) return false;
    PutLe(payload_[cbUnicode], index * 2, unit, 2);
    return true;
}

bool TCharDatabaseBuilder::SetGBCode(std::string_view ch, std::uint16_t code) {
    const int index = FullIndexOf(ch);
    if (index < 0) return false;
    PutLe(payload_[cbGBCode], index * 2, code, 2);
    return true;
}

bool TCharDatabaseBuilder::SetCangjie(std::string_view ch, std::uint32_t code) {
    const int index = FullIndexOf(ch);
    if (index < 0) return false;
    PutLe(payload_[cbCangji], index * 4, code, 4);
    return true;
}

void TCharDatabaseBuilder::Omit(TCharBlock kind) {
    // A kind outside 1..kCharBlockCount is ignored without any report.
    if (kind >= 1 && kind <= kCharBlockCount) included_[kind] = false;
}

const std::vector<std::uint8_t>& TCharDatabaseBuilder::Payload(TCharBlock kind) const {
    return payload_[kind >= 1 && kind <= kCharBlockCount ? kind : 0];
}

// Each included block becomes a 2-byte kind, a 4-byte length and then its payload, all
// little-endian. A single included block of kind 1 holding 3 bytes gives 01 00 03 00 00 00, the
// three bytes, and then six zero bytes for the closing kind-0 header.
std::string TCharDatabaseBuilder::FileBytes() const {
    std::string out;
    auto put = [&out](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i));
    };
    for (int kind = 1; kind <= kCharBlockCount; ++kind) {
        if (!included_[kind]) continue;
        put(kind, 2);
        put(static_cast<std::uint32_t>(payload_[kind].size()), 4);
        out.append(payload_[kind].begin(), payload_[kind].end());
    }
    put(0, 2);
    put(0, 4);
    return out;
}

void TCharDatabaseBuilder::Install() const {
    // The reset runs before the copy, so an omitted block keeps whatever state the reset leaves
    // rather than any earlier contents.
    ResetCharDatabase();
    auto& blocks = chardb::Blocks();
    for (int kind = 1; kind <= kCharBlockCount; ++kind)
        if (included_[kind]) blocks[kind] = payload_[kind];
}

// Each letter fills a 6-bit field, with A..Z as 1..26 and the first letter in the lowest bits.
// "HQBU" gives 8 + (17 << 6) + (2 << 12) + (21 << 18) = 5514312. Five letters use at most 30 bits.
// An empty string, more than five characters or any non-letter yields 0.
std::uint32_t CangjieCodeFromLetters(std::string_view letters) {
    if (letters.empty() || letters.size() > 5) return 0;
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        char c = letters[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return 0;
        code |= static_cast<std::uint32_t>(c - 'A' + 1) << (6 * i);
    }
    return code;
}

}  // namespace yb
