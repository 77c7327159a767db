#pragma once
// The names a score goes by: its title, its tune title (the title without the form label,
// "採桑子" of "採桑子(正體,和凝)") and its other names, kept in its title note as
// "又名：醜奴兒、羅敷媚".  One matching rule serves `check --score`, `render --title`,
// `book cat --title` and the tune a poem's heading names.

#include <optional>
#include <string>
#include <vector>

#include "books/book.h"

namespace yb {

// The other names of an article (Big5), from a title note that begins with "又名".
std::vector<std::string> ScoreAliases(const fbook& book, const fpoem& article);

enum class TNameMatch {
    kNone,
    kAlias,  // one of its other names equals or starts with the name
    kTitle,  // its title or tune title equals or starts with the name
};

// How `name` (Big5, not empty) names an article.
TNameMatch MatchArticleName(const fbook& book, const fpoem& article, const std::string& name);

// The first article in book order that `name` names by its title, or when none does, the
// first it names by another name.  With `scores_only`, only scores are looked at.
std::optional<TArticlePos> FindArticleByName(const fbook& book, const std::string& name,
                                             bool scores_only);

// Whether `name` (Big5) is exactly the tune title or another name of a score in the book.
bool IsTuneName(const fbook& book, const std::string& name);

}  // namespace yb
