#pragma once
// The process-wide arrays behind TCharDatabase (index = block kind; an empty
// vector is an absent block).  Internal to this folder.

#include <array>
#include <cstdint>
#include <vector>

#include "chars/char_database.h"

namespace yb::chardb {

std::array<std::vector<std::uint8_t>, kCharBlockCount + 1>& Blocks();

}  // namespace yb::chardb
