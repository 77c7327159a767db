// The poem grid and the checking engine on outside bytes: the bytes as an
// article's encoded text (built, laid out, re-laid out), and as a text pasted
// into a small score that is then checked.

#include <cstddef>
#include <cstdint>
#include <string>

#include "books/book.h"
#include "score_book_fixture.h"
#include "scores/check.h"
#include "scores/poem_build.h"
#include "scores/poem_layout.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "text/codepage.h"

namespace {

yb::fbook MakeBook() {
    yb::fuzz::InstallCharacters({{"東", 1}, {"江", 3}});
    yb::fpoem article;
    article.TextType = 0;
    return yb::fuzz::OneChapterBook(
        {yb::fuzz::ScoreArticle(
             1, yb::Utf8ToBig5("○｜，＠◎？＊") + "\x01\x22" + yb::Utf8ToBig5("○｜") + "\x01\x24",
             0x1641),
         article});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static yb::fbook book = MakeBook();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    book.Parts[0].Chapters[0].Articles[1].Text = bytes;
    yb::tpoem poem;
    yb::BuildPoem(book, 0, 0, 1, {}, false, false, true, 9, poem);
    yb::TCellPos cursor{0, 0};
    yb::LayoutLines(poem.lines, poem.lines, 4, cursor);
    yb::CheckPoem(poem);

    yb::tpoem score;
    yb::BuildScoreForWriting(book, 0, 0, 0, 5, score);
    yb::tpoem filled = score;
    yb::PasteWithDoubleTune(filled, bytes);
    yb::CheckPoem(filled);
    yb::TCellPos at{0, 3};
    yb::SetRepeatCount(filled, score, at, static_cast<int>(size % 3), static_cast<int>(size % 4),
                       1);
    yb::MismatchCount(filled.lines.empty() ? yb::tchars{} : filled.lines[0].cells, bytes);
    return 0;
}
