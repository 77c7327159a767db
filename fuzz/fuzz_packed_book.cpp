// Packed books from arbitrary bytes: full and header-only reads, and the
// walkers over the article texts that a damaged file may carry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "books/article_text.h"
#include "books/book.h"
#include "books/book_search.h"
#include "books/packed_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    yb::fbook book;
    std::string error;
    (void)yb::ReadPackedBookData(book, bytes, true, error);
    if (yb::ReadPackedBookData(book, bytes, false, error)) {
        for (const yb::fpart& part : book.Parts)
            for (const yb::fchapter& chapter : part.Chapters)
                for (const yb::fpoem& poem : chapter.Articles) {
                    (void)yb::ArticlePlainText(poem.Text, true);
                    (void)yb::FinishText(poem.Text, {0, 1});
                }
        (void)yb::SearchBook(book, yb::SearchField::All, "a");
        for (const yb::TTOC& toc : book.Tocs) (void)yb::BuildTocTree(toc);
    }
    // The unit walker straight over the bytes.
    yb::TextUnitWalker walker(bytes);
    for (yb::TextUnit unit; walker.Next(unit);) {
        if (unit.offset + unit.length > bytes.size()) __builtin_trap();
    }
    return 0;
}
