// Book XML from arbitrary bytes: the full read (markup, notes, styles,
// tables of contents) and the header-only read, then the search and the
// packed writer over whatever model came out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "books/book.h"
#include "books/book_search.h"
#include "books/book_xml.h"
#include "books/packed_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    yb::fbook book;
    std::string error;
    if (yb::LoadBookFromText(book, text, error)) {
        yb::ComputeArticleTotals(book);
        (void)yb::SearchBook(book, yb::SearchField::All, "a \xA4\x40");
        for (const yb::TTOC& toc : book.Tocs) (void)yb::BuildTocTree(toc);
        std::string packed = yb::WritePackedBookData(book, book.Base, 7);
        yb::fbook back;
        if (!yb::ReadPackedBookData(back, packed, false, error)) __builtin_trap();
        if (back.Parts != book.Parts) __builtin_trap();
    }
    yb::BookHeaderInfo info;
    (void)yb::ReadBookHeaderFromText(text, info, error);
    return 0;
}
