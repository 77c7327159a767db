#pragma once
// The bundled character database, loaded afresh with the blocks the checking
// engine reads (YBCHAR.DAT is built into the application folder), and the
// tone masks made again from it.

#include <string>

#include "chars/char_database.h"
#include "scores/check_tone_mask.h"

namespace yb {

inline bool LoadBundledEngineChars(std::string& message) {
    ResetCharDatabase();
    const bool loaded = LoadCharDatabase(std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT",
                                         kEngineCharBlocks, true, message);
    InvalidateToneMasks();
    return loaded;
}

}  // namespace yb
