// Bookmark.dat from arbitrary bytes: looking a key up, loading through a
// real file (which converts the older layout) and saving a record into it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "books/bookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    yb::TBookmarkBlock block;
    (void)yb::FindBookmarkRecord(bytes, "BOOK.PBZ", block);

    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("fuzz_bookmarks_" + std::to_string(::getpid()) + ".dat");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    (void)yb::LoadBookmarksFrom(file, "book.pbz", block);
    yb::AddBookmark(block, 3, 0);
    yb::RemoveStaleBookmarks(block, 2);
    (void)yb::SaveBookmarksTo(file, "book.pbz", block);
    yb::TBookmarkBlock back;
    if (yb::LoadBookmarksFrom(file, "BOOK.pbz", back) && !(back == block)) __builtin_trap();
    return 0;
}
