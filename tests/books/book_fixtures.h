#pragma once
// Small helpers for the book tests: fixtures are written in UTF-8 and turned
// into Big5 here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "books/book.h"
#include "books/book_xml.h"
#include "text/codepage.h"

namespace yb::test {

inline std::string Big5(std::string_view utf8) { return Utf8ToBig5(utf8); }

// A whole book document around `body` (the children of <book>), in Big5.
inline std::string BookXml(std::string_view body) {
    return Big5(std::string("<?xml version=\"1.0\" encoding=\"big5\"?>\n<book>\n") +
                std::string(body) + "\n</book>\n");
}

// Loads a book from UTF-8 `body`; fails the test when the read fails.
inline fbook LoadBody(std::string_view body) {
    fbook book;
    std::string error;
    EXPECT_TRUE(LoadBookFromText(book, BookXml(body), error)) << error;
    ComputeArticleTotals(book);
    return book;
}

// The first article of the first chapter of the first part.
inline const fpoem& FirstArticle(const fbook& book) {
    static const fpoem none;
    if (book.Parts.empty() || book.Parts[0].Chapters.empty() ||
        book.Parts[0].Chapters[0].Articles.empty()) {
        ADD_FAILURE() << "the book has no article";
        return none;
    }
    return book.Parts[0].Chapters[0].Articles[0];
}

// A fresh, empty folder for one test.
inline std::filesystem::path TempFolder(std::string_view name) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("yunbi_books_" + std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace yb::test
