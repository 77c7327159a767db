#pragma once
// Builds a character database in code: the data builder uses it to write
// YBCHAR.DAT, and tests use it to install a small synthetic database.
//
//   yb::TCharDatabaseBuilder b;
//   b.SetPingShui(big5("東"), {1});
//   b.SetMandarin(big5("東"), {yb::ParsePinyin("dong1")});
//   b.Install();                 // now ReadingsText etc. see it
//
// Every block starts zero-filled and present; Omit() leaves one out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chars/char_database.h"

namespace yb {

class TCharDatabaseBuilder {
  public:
    TCharDatabaseBuilder();

    // Each setter takes a Big5 character (two bytes) and returns false, doing
    // nothing, when it is outside the block's index space.  Extra slots
    // beyond the block's count are dropped.
    bool SetPingShui(std::string_view ch, const std::vector<int>& subgroups);
    bool SetMandarin(std::string_view ch, const std::vector<TReadingCode>& readings);
    bool SetCantonese(std::string_view ch, const std::vector<TReadingCode>& readings);
    bool SetFrequency(std::string_view ch, int level);
    bool SetFullFrequency(std::string_view ch, std::uint32_t count);
    bool SetStroke(std::string_view ch, int strokes);
    bool SetRadical(std::string_view ch, int radical);
    bool SetUnicode(std::string_view ch, std::uint16_t unit);
    bool SetGBCode(std::string_view ch, std::uint16_t code);
    bool SetCangjie(std::string_view ch, std::uint32_t code);

    // Leave a block out of the file (and out of Install).
    void Omit(TCharBlock kind);

    // The raw payload of a block (for the tool's statistics and tests).
    const std::vector<std::uint8_t>& Payload(TCharBlock kind) const;

    // The bytes of a YBCHAR.DAT holding the included blocks in kind order,
    // ended by a kind-0 header.
    std::string FileBytes() const;
    // Replaces the process-wide database by this one (included blocks only).
    void Install() const;

  private:
    std::vector<std::vector<std::uint8_t>> payload_;  // index = kind
    std::vector<bool> included_;
};

// Packs "HQBU" (letters A..Z, either case, at most five) into a Cangjie code;
// 0 for anything else.
std::uint32_t CangjieCodeFromLetters(std::string_view letters);

}  // namespace yb
