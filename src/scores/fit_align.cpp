#include "scores/fit_align.h"

#include <string>
#include <vector>

namespace yb {

namespace {

bool IsPhraseCell(const tPoemChar& cell) {
    const std::uint32_t mask = SymbolMask(cell.symbol);
    return (mask & (sfPunct | sfClick | sfLocked | sfFixed | sfFixedPlain)) == 0 &&
           (cell.flags & cfInserted) == 0;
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

}  // namespace

bool FillByPhrase(tpoem& poem, std::string_view text, int& left_over) {
    if (text.find('<') != std::string_view::npos) return false;
    std::vector<std::vector<tPoemChar*>> lines(1);
    for (tLine& line : poem.lines) {
        for (tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & sfPadding) != 0) return false;
            if ((mask & sfPunct) != 0) {
                if (!lines.back().empty()) lines.emplace_back();
            } else if (IsPhraseCell(cell)) {
                lines.back().push_back(&cell);
            }
        }
    }
    if (lines.back().empty()) lines.pop_back();
    const std::vector<std::vector<std::string>> phrases = TextPhrases(text);
    if (phrases.size() != lines.size() || lines.size() < 2) return false;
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
