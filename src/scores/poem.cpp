/*
 * Helpers for the poem grid: cell lookup with bounds checks, decoding of a score's unique id into
 * kind, mode and count, choice of a rhyme system the score kind allows, tune titles, Big5
 * classification, cell counting, and merging of font-style bit sets. ApplyScoreKind joins the kind
 * decoding to AllowedSystemsOfKind and DefaultSystemOfKind. It is the step that writes
 * poem.allowed_systems from the id.
 */
#include "scores/poem.h"

#include "books/book.h"
#include "text/big5_literal.h"
#include "text/codepage.h"

namespace yb {

const tPoemChar* CellAt(const tpoemText& lines, TCellPos pos) {
    if (pos.line < 0 || pos.line >= static_cast<int>(lines.size())) return nullptr;
    const tchars& cells = lines[static_cast<std::size_t>(pos.line)].cells;
    if (pos.cell < 0 || pos.cell >= static_cast<int>(cells.size())) return nullptr;
    return &cells[static_cast<std::size_t>(pos.cell)];
}

tPoemChar* CellAt(tpoemText& lines, TCellPos pos) {
    // Reuses the bounds checks of the const overload and casts the result back.
    return const_cast<tPoemChar*>(CellAt(static_cast<const tpoemText&>(lines), pos));
}

void ResetPoem(tpoem& poem) { poem = tpoem{}; }

void ResetEditPoem(tEditPoem& edit) { edit = tEditPoem{}; }

// Kind is bits 29–31, mode bits 22–28, count bits 11–21. Example: 0x40000000 has kind 2, mode 0
// and count 0.
int ScoreKind(std::uint32_t unique_id) { return static_cast<int>(unique_id >> 29); }
int ScoreMode(std::uint32_t unique_id) { return static_cast<int>((unique_id >> 22) & 0x7F); }
int ScoreCount(std::uint32_t unique_id) { return static_cast<int>((unique_id >> 11) & 0x7FF); }

// Each mask is a bit set over rhyme systems: 0x0C allows systems 2 and 3, and 0x10 allows only
// system 4.
std::uint8_t AllowedSystemsOfKind(int kind) {
    switch (kind) {
        case 2:
            return 0x0C;  // 現代漢語, 中華新韻
        case 3:
            return 0x10;  // 粵語九聲
        default:
            return 0x7F;  // shi, ci, other and the unassigned kinds: all seven
    }
}

std::uint8_t DefaultSystemOfKind(int kind) {
    switch (kind) {
        case 1:
            return 1;
        case 2:
            return 3;
        case 3:
            return 4;
        default:
            return 0;
    }
}

std::uint8_t ApplyScoreKind(tpoem& poem, std::uint8_t wanted) {
    const int kind = ScoreKind(poem.unique_id);
    poem.allowed_systems = AllowedSystemsOfKind(kind);
    // A wanted value of 8 or more is never taken. Each kind's default lies inside its own mask, so
    // the result is always allowed. Example: kind 2 with wanted 5 finds 0x0C & 0x20 zero and
    // returns 3.
    if (wanted < 8 && (poem.allowed_systems & (1u << wanted)) != 0) return wanted;
    return DefaultSystemOfKind(kind);
}

std::string QuModeName(int mode) {
    static const char* const kNames[12] = {"黃鐘", "正宮", "仙呂", "南呂", "中呂", "大石",
                                           "小石", "般涉", "商角", "商角", "商調", "雙調"};
    // Negative modes also give an empty name.
    if (mode < 0 || mode > 11) return {};
    return Big5Literal(kNames[mode]);
}

namespace {

// Byte offset of the first occurrence of an ASCII byte, stepping over Big5
// characters so that a trail byte is never taken for it.
std::size_t FindAscii(const std::string& text, char c) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A byte of 0x80 or more is taken as a lead byte and skipped together with its trail byte.
        if (b >= 0x80) {
            i += 2;
            continue;
        }
        if (text[i] == c) return i;
        ++i;
    }
    return std::string::npos;
}

}  // namespace

std::string TuneTitle(std::uint32_t unique_id, const std::string& title, bool keep_whole) {
    std::string result = title;
    // The title is cut at the first ASCII '(' and then at the first ','. Kind 1 keeps it bare,
    // kind 2 prefixes the mode name and a full-width dot when the mode has a name, and other kinds
    // give an empty title unless keep_whole is set.
    if (!keep_whole) {
        const std::size_t paren = FindAscii(result, '(');
        if (paren != std::string::npos) result.resize(paren);
        const std::size_t comma = FindAscii(result, ',');
        if (comma != std::string::npos) result.resize(comma);
    }
    switch (ScoreKind(unique_id)) {
        case 1:
            return result;
        case 2: {
            const std::string mode = QuModeName(ScoreMode(unique_id));
            return mode.empty() ? result : mode + Big5Literal("．") + result;
        }
        default:
            return keep_whole ? result : std::string();
    }
}

bool IsBig5Hanzi(const std::string& ch) {
    if (ch.size() < 2) return false;
    // Only the first two bytes are examined. Hanzi take lead bytes 0xA4–0xF9 and symbols
    // 0xA1–0xA3, each with the two Big5 trail ranges.
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    return lead >= 0xA4 && lead <= 0xF9 &&
           ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

bool IsBig5Symbol(const std::string& ch) {
    if (ch.size() < 2) return false;
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    return lead >= 0xA1 && lead <= 0xA3 &&
           ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

TPoemCounts CountCells(const tpoemText& lines) {
    TPoemCounts counts;
    for (const tLine& line : lines) {
        for (const tPoemChar& cell : line.cells) {
            // Branch order matters: a score cell that is not punctuation counts as a score cell
            // whatever it holds, before emptiness is tested. Filled punctuation and other
            // non-hanzi characters fall to symbols, and hanzi of other text types to other_filled.
            if (!cell.IsFiller() && cell.text_type == ttScore &&
                (SymbolMask(cell.symbol) & sfPunct) == 0) {
                ++counts.score_cells;
            } else if (cell.IsFiller() || cell.IsEmpty()) {
                ++counts.empty;
            } else if (IsBig5Hanzi(cell.ch)) {
                if (cell.text_type == ttPoem || cell.text_type == ttTextPoem)
                    ++counts.hanzi;
                else
                    ++counts.other_filled;
            } else {
                ++counts.symbols;
            }
        }
    }
    return counts;
}

std::uint32_t MergeFontStyles(std::uint32_t base, std::uint32_t overlay) {
    static constexpr std::uint32_t kGroups[] = {
        0x3,    0xC,     0x30,    0xC0, 0x700, (1u << 11) | (1u << 12) | (1u << 13),
        0xC000, 0x60000, 0x180000};
    std::uint32_t result = base;
    for (std::uint32_t group : kGroups) {
        // A group is replaced as a whole when the overlay sets any of its bits: base 0x1 with
        // overlay 0x2 gives 0x2 in group 0x3. Overlay bits that belong to no group are dropped,
        // except kRhymeBit, which is added without clearing the base's.
        if ((overlay & group) != 0) result = (result & ~group) | (overlay & group);
    }
    return result | (overlay & kRhymeBit);
}

}  // namespace yb
