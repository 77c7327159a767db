/*
 * Measures the line shape of a text and of a score as lists of line lengths, tells how far two
 * shapes differ, and renders a shape as a Big5 summary. TextShape and ScoreShape produce lists
 * that can be compared: ShapeDistance pairs them position by position, and ShapeText formats
 * either one for display. FitsWithinReason only defers to TScoreFit::WithinReason.
 */
#include "scores/fit_shape.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "text/big5_literal.h"

namespace yb {

namespace {

// Past this many lines the line lengths are not listed one by one.
constexpr std::size_t kListedLines = 12;

// Only cells a character is written into count: punctuation, click, locked and fixed cells, and
// cells the writer inserted, are left out.
bool IsCharacterCell(const tPoemChar& cell) {
    const std::uint32_t mask = SymbolMask(cell.symbol);
    return (mask & (sfPunct | sfClick | sfLocked | sfFixed | sfFixedPlain)) == 0 &&
           (cell.flags & cfInserted) == 0;
}

}  // namespace

// Example: 春眠不覺曉，處處聞啼鳥。 gives {5, 5}. ASCII spaces and letters neither count nor end a line, the
// full-width blank is skipped the same way, and a lone lead byte at the end stops the scan.
std::vector<int> TextShape(const std::string& text) {
    const std::string& normal = text;
    std::vector<int> shape;
    int run = 0;
    auto close = [&] {
        if (run > 0) shape.push_back(run);
        run = 0;
    };
    for (std::size_t i = 0; i < normal.size();) {
        const auto b = static_cast<unsigned char>(normal[i]);
        if (b < 0x80) {
            if (std::string_view("\r\n,.;:!?").find(static_cast<char>(b)) != std::string_view::npos)
                close();
            ++i;
            continue;
        }
        if (i + 1 >= normal.size()) break;
        if (b >= 0xA4 && b <= 0xF9) {
            ++run;
        } else if (normal.compare(i, 2, kBlank) != 0) {
            close();  // punctuation or another symbol ends a line
        }
        i += 2;
    }
    close();
    return shape;
}

std::vector<int> ScoreShape(const tpoem& poem) {
    std::vector<int> shape;
    int run = 0;
    for (const tLine& line : poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            // Locked and fixed cells neither lengthen nor end a run, so a character the score
            // gives does not split its line.
            if (cell.IsFiller() || (cell.flags & (cfInserted | cfInsertedLine)) != 0) continue;
            if ((SymbolMask(cell.symbol) & sfPunct) != 0) {
                if (run > 0) shape.push_back(run);
                run = 0;
            } else if (IsCharacterCell(cell)) {
                ++run;
            }
        }
    }
    if (run > 0) shape.push_back(run);
    return shape;
}

int ShapeDistance(const std::vector<int>& a, const std::vector<int>& b) {
    constexpr int kLineWeight = 5;  // a whole line more or less
    const std::size_t n = std::min(a.size(), b.size());
    // Lines are paired by position. Example: {5,5,5,5} against {7,7} gives 5·2 for the two
    // unpaired lines plus 2+2, so 14.
    int distance = kLineWeight * static_cast<int>(std::max(a.size(), b.size()) - n);
    for (std::size_t i = 0; i < n; ++i) distance += std::abs(a[i] - b[i]);
    return distance;
}

bool FitsWithinReason(const TScoreFit& fit) { return fit.WithinReason(); }

std::string ShapeText(const std::vector<int>& shape) {
    std::string out = std::to_string(shape.size()) + Big5Literal("句");
    if (shape.empty()) return out;
    // An empty shape has already returned "0句". A uniform shape names one length; a mixed one
    // lists at most kListedLines lengths, then an ellipsis.
    if (std::all_of(shape.begin(), shape.end(), [&](int n) { return n == shape[0]; })) {
        return out + Big5Literal("，每句") + std::to_string(shape[0]) + Big5Literal("字");
    }
    out += Big5Literal("，句長");
    for (std::size_t i = 0; i < shape.size() && i < kListedLines; ++i) {
        if (i > 0) out += Big5Literal("、");
        out += std::to_string(shape[i]);
    }
    if (shape.size() > kListedLines) out += Big5Literal("…");
    return out;
}

}  // namespace yb
