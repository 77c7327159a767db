#pragma once
// The colour name table as written in the source (UTF-8, values as 0xRRGGBB):
// Chinese colour names first, then the English ones.  colour.cpp turns it
// into Big5, trimmed and upper-cased, on first use.

#include <cstdint>
#include <span>

namespace yb::colour_names {

struct RawName {
    const char* name;
    std::uint32_t rrggbb;
};

std::span<const RawName> RawNames();

}  // namespace yb::colour_names
