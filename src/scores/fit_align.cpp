#include "scores/fit_align.h"

#include <string>
#include <vector>

#include "chars/char_database.h"

namespace yb {

namespace {

bool IsPhraseCell(const tPoemChar& cell) {
    const std::uint32_t mask = SymbolMask(cell.symbol);
    return (mask & (sfPunct | sfClick | sfLocked | sfFixed | sfFixedPlain)) == 0 &&
           (cell.flags & cfInserted) == 0;
}

// A character the score gives (a refrain such as 舉棹): locked, and read as a
// symbol by the paste, but part of its line.
bool IsGivenChar(const tPoemChar& cell) {
    const std::uint32_t mask = SymbolMask(cell.symbol);
    return (mask & (sfLocked | sfFixed | sfFixedPlain)) != 0 && (cell.flags & cfInserted) == 0 &&
           IsHanzi(cell.glyph);
}

// The text's phrases: runs of hanzi (two bytes each) between punctuation,
// other symbols and line breaks.
std::vector<std::vector<std::string>> TextPhrases(std::string_view text) {
    std::vector<std::vector<std::string>> phrases(1);
    auto close = [&] {
        if (!phrases.back().empty()) phrases.emplace_back();
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b != ' ' && b != '\t') close();
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;
        if (b >= 0xA4 && b <= 0xF9) {
            phrases.back().emplace_back(text.substr(i, 2));
        } else if (text.substr(i, 2) != kBlank) {
            close();
        }
        i += 2;
    }
    if (phrases.back().empty()) phrases.pop_back();
    return phrases;
}

// Number of the score's lines: runs of character cells between punctuation
// cells.
int ScoreLineCount(const tpoem& poem) {
    int count = 0;
    bool open = false;
    for (const tLine& line : poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller() || IsGivenChar(cell)) continue;
            if ((SymbolMask(cell.symbol) & sfPunct) != 0) {
                open = false;
            } else if (IsPhraseCell(cell) && !open) {
                open = true;
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

bool TextSingsScoreTwice(const tpoem& poem, std::string_view text) {
    const int lines = ScoreLineCount(poem);
    return lines >= 2 && TextPhrases(text).size() == 2 * static_cast<std::size_t>(lines);
}

bool FillByPhrase(tpoem& poem, std::string_view text, int& left_over) {
    if (text.find('<') != std::string_view::npos) return false;
    std::vector<std::vector<tPoemChar*>> lines(1);
    // The characters each line gives (a refrain such as 舉棹, 年少).
    std::vector<std::vector<std::string>> given(1);
    for (tLine& line : poem.lines) {
        for (tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & sfPadding) != 0) return false;
            if (IsGivenChar(cell)) {
                given.back().push_back(cell.glyph);
            } else if ((mask & sfPunct) != 0) {
                if (!lines.back().empty()) {
                    lines.emplace_back();
                    given.emplace_back();
                }
            } else if (IsPhraseCell(cell)) {
                lines.back().push_back(&cell);
            }
        }
    }
    if (lines.back().empty()) {
        lines.pop_back();
        given.pop_back();
    }
    std::vector<std::vector<std::string>> phrases = TextPhrases(text);
    if (phrases.size() != lines.size() || lines.size() < 2) return false;
    // A phrase that writes out its line's given characters, in order, has
    // them taken out: they fill no cell of the writer's.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string>& phrase = phrases[i];
        std::size_t from = 0;
        for (const std::string& g : given[i]) {
            for (std::size_t k = from; k < phrase.size(); ++k) {
                if (phrase[k] != g) continue;
                phrase.erase(phrase.begin() + static_cast<std::ptrdiff_t>(k));
                from = k;
                break;
            }
        }
    }
    // Only a text that does not fill the score exactly: one that does but is
    // punctuated otherwise is left to the plain paste.
    std::size_t cells = 0;
    std::size_t hanzi = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cells += lines[i].size();
        hanzi += phrases[i].size();
    }
    if (cells == hanzi) return false;

    left_over = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t k = 0; k < lines[i].size(); ++k) {
            tPoemChar& cell = *lines[i][k];
            const std::string ch = k < phrases[i].size() ? phrases[i][k] : kBlank;
            if (cell.ch != ch) cell.redraw = 1;
            cell.ch = ch;
            cell.status = ch == kBlank ? TCellStatus::csEmpty : TCellStatus::csCorrect;
        }
        if (phrases[i].size() > lines[i].size()) {
            left_over += static_cast<int>(phrases[i].size() - lines[i].size());
        }
    }
    return true;
}

std::vector<int> PhraseLengths(std::string_view text) {
    std::vector<int> lengths;
    for (const std::vector<std::string>& phrase : TextPhrases(text))
        lengths.push_back(static_cast<int>(phrase.size()));
    return lengths;
}

}  // namespace yb
