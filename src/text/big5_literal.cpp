#include "text/big5_literal.h"

#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "text/codepage.h"

namespace yb {

const std::string& Big5Literal(std::string_view utf8) {
    // Map nodes never move, so a returned reference stays valid while others are added.
    static std::map<std::string, std::string, std::less<>> cache;
    static std::shared_mutex mutex;
    {
        std::shared_lock<std::shared_mutex> read(mutex);
        auto it = cache.find(utf8);
        if (it != cache.end()) return it->second;
    }
    std::unique_lock<std::shared_mutex> write(mutex);
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(std::string(utf8), Utf8ToBig5(utf8)).first;
    return it->second;
}

}  // namespace yb
