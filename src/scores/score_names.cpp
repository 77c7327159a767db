/*
 * Matches names against a book's articles: the title, the tune title given by TuneTitle, and the
 * other names listed in the article's title note. AnyAlias parses that note and passes each name
 * to a callback that can stop the scan; ScoreAliases collects them all, MatchArticleName and
 * FindArticleByName match by prefix, and IsTuneName needs an exact match.
 */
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

namespace {

// Calls `fn` with each other name of an article (see ScoreAliases) until it returns true;
// returns whether it did.  One buffer holds the name being read.
template <typename Fn>
bool AnyAlias(const fbook& book, const fpoem& article, Fn&& fn) {
    const int note = article.TitleNote;
    // Note 0, negative numbers and indexes past the notes give no names.
    if (note <= 0 || static_cast<std::size_t>(note) >= book.Notes.size()) return false;
    const std::string& text = book.Notes[static_cast<std::size_t>(note)].Text;
    static const std::string& head = Big5Literal("又名");
    if (!text.starts_with(head)) return false;
    static const std::string& colon = Big5Literal("：");
    static const std::string& comma = Big5Literal("、");
    std::size_t i = head.size();
    // The colon after the marker is optional.
    if (text.compare(i, colon.size(), colon) == 0) i += colon.size();
    std::string name;
    // Names are separated by "、"; the list ends at a line break or a sentence mark.
    while (i < text.size()) {
        // ASCII bytes other than CR and LF are skipped; a lone final lead byte, or a two-byte
        // character that is neither the separator nor a hanzi, ends the list.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (text[i] == '\r' || text[i] == '\n') break;
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;
        const std::string_view ch = std::string_view(text).substr(i, 2);
        i += 2;
        if (ch == comma) {
            // Empty names between adjacent separators are not passed, and fn returning true stops
            // the scan at once.
            if (!name.empty() && fn(std::string_view(name))) return true;
            name.clear();
        } else if (IsBig5Hanzi(std::string(ch))) {
            name += ch;
        } else {
            break;
        }
    }
    return !name.empty() && fn(std::string_view(name));
}

}  // namespace

std::vector<std::string> ScoreAliases(const fbook& book, const fpoem& article) {
    std::vector<std::string> names;
    // The callback always returns false, so every name is collected in note order.
    AnyAlias(book, article, [&](std::string_view name) {
        names.emplace_back(name);
        return false;
    });
    return names;
}

TNameMatch MatchArticleName(const fbook& book, const fpoem& article, const std::string& name) {
    if (name.empty()) return TNameMatch::kNone;
    const std::string tune = TuneOf(article);
    // A title match wins over an alias match.
    if (article.Title.starts_with(name) || (!tune.empty() && tune.starts_with(name))) {
        return TNameMatch::kTitle;
    }
    const bool by_alias =
        AnyAlias(book, article, [&](std::string_view alias) { return alias.starts_with(name); });
    return by_alias ? TNameMatch::kAlias : TNameMatch::kNone;
}

std::optional<TArticlePos> FindArticleByName(const fbook& book, const std::string& name,
                                             bool scores_only) {
    std::optional<TArticlePos> by_title, by_alias;
    ForEachArticle(book, [&](const fpoem& article, const TArticlePos& pos) {
        // Once a title match is found the remaining articles are skipped; the first alias match is
        // kept, but a later title match still wins.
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
        // A tune title of a ci is its title cut short; only a qu's is more than that.
        const int kind = ScoreKind(static_cast<std::uint32_t>(article.UniqueId));
        // Kind 2 needs only its tune title to equal the name, and kind 1 also needs the title to
        // begin with it; otherwise only an exact alias matches.
        if ((kind == 2 || (kind == 1 && article.Title.starts_with(name))) &&
            TuneOf(article) == name) {
            found = true;
            return;
        }
        found = AnyAlias(book, article, [&](std::string_view alias) { return alias == name; });
    });
    return found;
}

}  // namespace yb
