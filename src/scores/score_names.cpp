#include "scores/score_names.h"

#include "scores/poem.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

bool IsScoreArticle(const fpoem& article) {
    return article.TextType == ttScore && article.UniqueId != 0;
}

std::string TuneOf(const fpoem& article) {
    return TuneTitle(static_cast<std::uint32_t>(article.UniqueId), article.Title, false);
}

}  // namespace

std::vector<std::string> ScoreAliases(const fbook& book, const fpoem& article) {
    std::vector<std::string> names;
    const int note = article.TitleNote;
    if (note <= 0 || static_cast<std::size_t>(note) >= book.Notes.size()) return names;
    const std::string& text = book.Notes[static_cast<std::size_t>(note)].Text;
    const std::string& head = Big5Literal("又名");
    if (!text.starts_with(head)) return names;
    const std::string& colon = Big5Literal("：");
    const std::string& comma = Big5Literal("、");
    std::size_t i = head.size();
    if (text.compare(i, colon.size(), colon) == 0) i += colon.size();
    std::string name;
    // Names are separated by "、"; the list ends at a line break or a sentence mark.
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (text[i] == '\r' || text[i] == '\n') break;
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;
        const std::string ch = text.substr(i, 2);
        i += 2;
        if (ch == comma) {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else if (IsBig5Hanzi(ch)) {
            name += ch;
        } else {
            break;
        }
    }
    if (!name.empty()) names.push_back(name);
    return names;
}

TNameMatch MatchArticleName(const fbook& book, const fpoem& article, const std::string& name) {
    if (name.empty()) return TNameMatch::kNone;
    const std::string tune = TuneOf(article);
    if (article.Title.starts_with(name) || (!tune.empty() && tune.starts_with(name))) {
        return TNameMatch::kTitle;
    }
    for (const std::string& alias : ScoreAliases(book, article)) {
        if (alias.starts_with(name)) return TNameMatch::kAlias;
    }
    return TNameMatch::kNone;
}

std::optional<TArticlePos> FindArticleByName(const fbook& book, const std::string& name,
                                             bool scores_only) {
    std::optional<TArticlePos> by_title, by_alias;
    ForEachArticle(book, [&](const fpoem& article, const TArticlePos& pos) {
        if (by_title || (scores_only && !IsScoreArticle(article))) return;
        const TNameMatch match = MatchArticleName(book, article, name);
        if (match == TNameMatch::kTitle) by_title = pos;
        if (match == TNameMatch::kAlias && !by_alias) by_alias = pos;
    });
    return by_title ? by_title : by_alias;
}

bool IsTuneName(const fbook& book, const std::string& name) {
    if (name.empty()) return false;
    bool found = false;
    ForEachArticle(book, [&](const fpoem& article, const TArticlePos&) {
        if (found || !IsScoreArticle(article)) return;
        if (TuneOf(article) == name) found = true;
        for (const std::string& alias : ScoreAliases(book, article)) {
            if (alias == name) found = true;
        }
    });
    return found;
}

}  // namespace yb
