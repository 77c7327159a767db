#pragma once
// What the score-checking fuzz targets share: a character table of a few
// characters installed in place of YBCHAR.DAT, and a one-chapter score book
// built from score texts written in code.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "books/book.h"
#include "chars/char_database_builder.h"
#include "scores/check_tone_mask.h"
#include "text/codepage.h"

namespace yb::fuzz {

// Installs Pingshui groups for the given characters (UTF-8) and starts under 平水韻.
inline void InstallCharacters(std::initializer_list<std::pair<const char*, int>> groups) {
    TCharDatabaseBuilder builder;
    for (const auto& [utf8, group] : groups) builder.SetPingShui(Utf8ToBig5(utf8), {group});
    builder.Install();
    InvalidateToneMasks();
    SetRhymeSystem(0);
}

// A score article: text type score, unique id `id` among scores.
inline fpoem ScoreArticle(std::uint32_t id, std::string text, std::int32_t options) {
    fpoem score;
    score.TextType = 2;
    score.UniqueId = static_cast<std::int32_t>((1u << 29) | id);
    score.ScoreOptions = options;
    score.Text = std::move(text);
    return score;
}

// A book of one part and one chapter holding `articles`.
inline fbook OneChapterBook(std::vector<fpoem> articles) {
    fbook book;
    ResetBook(book, true);
    fpart part;
    fchapter chapter;
    chapter.Articles = std::move(articles);
    part.Chapters.push_back(std::move(chapter));
    book.Parts.push_back(std::move(part));
    return book;
}

}  // namespace yb::fuzz
