#pragma once
// Helpers for the poem grid and engine tests: small books and a small
// character database written in code, texts in UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "books/book.h"
#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "scores/check.h"
#include "scores/poem.h"
#include "scores/poem_layout.h"
#include "text/codepage.h"

namespace yb::test {

inline std::string B5(std::string_view utf8) { return Utf8ToBig5(utf8); }
inline std::string U8(std::string_view big5) { return Big5ToUtf8(big5); }

// Encodes a UTF-8 fixture text: "\n" is a line break, "{" "}" enclose a
// rhyme mark, "[" opens an optional passage (on by default when followed by
// "+"), "]" closes it, "^" opens a padding (e) group and "~" closes it.
inline std::string Enc(std::string_view utf8) {
    std::string out;
    std::string run;
    auto flush = [&] {
        out += B5(run);
        run.clear();
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const char* code = nullptr;
        switch (c) {
            case '\n':
                code = "\x01\x11";
                break;
            case '{':
                code = "\x01\x25";
                break;
            case '}':
                code = "\x01\x26";
                break;
            case ']':
                code = "\x01\x24";
                break;
            case '^':
                code = "\x01\x1A";
                break;
            case '~':
                code = "\x01\x1C";
                break;
            case '[':
                if (i + 1 < utf8.size() && utf8[i + 1] == '+') {
                    ++i;
                    code = "\x01\x23";
                } else {
                    code = "\x01\x22";
                }
                break;
            default:
                run += c;
                continue;
        }
        flush();
        out.append(code, 2);
    }
    flush();
    return out;
}

struct ArticleSpec {
    std::string title;  // UTF-8
    std::uint32_t unique_id = 0;
    std::uint8_t text_type = 2;
    std::string text;  // UTF-8 with the markers of Enc
    std::uint16_t options = 0x1601;
};

// One part, one chapter, the articles in order.
inline fbook MakeBook(const std::vector<ArticleSpec>& articles, std::string author = {}) {
    fbook book;
    ResetBook(book, true);
    book.Title = B5("測試書");
    book.ScoreBook = true;
    if (!author.empty()) book.Authors.push_back({0, B5(author)});
    fpart part;
    part.Title = B5("卷一");
    fchapter chapter;
    chapter.Title = B5("章一");
    int serial = 0;
    for (const ArticleSpec& article : articles) {
        fpoem a;
        a.Serial = serial++;
        a.Title = B5(article.title);
        a.UniqueId = static_cast<std::int32_t>(article.unique_id);
        a.TextType = article.text_type;
        a.ScoreOptions = article.options;
        a.Text = Enc(article.text);
        chapter.Articles.push_back(std::move(a));
    }
    part.Chapters.push_back(std::move(chapter));
    book.Parts.push_back(std::move(part));
    return book;
}

// Unique ids: kind 0 regulated, kind 1 ci.
constexpr std::uint32_t ShiId(int count, int n) {
    return (0u << 29) | (0u << 22) | (static_cast<std::uint32_t>(count) << 11) |
           static_cast<std::uint32_t>(n);
}
constexpr std::uint32_t CiId(int n) { return (1u << 29) | static_cast<std::uint32_t>(n); }

// A small database: level 東 同 風 紅 (一東), 江 (三江), 窗 (三江), 看 (寒 and
// 翰), 天 (一先), 日 (質, entering), 急 (緝, entering), 去 (御, departing),
// 好 (皓 and 號), 山 (刪).  Mandarin and Cantonese readings for a few.
inline void InstallSmallDatabase() {
    TCharDatabaseBuilder b;
    b.SetPingShui(B5("東"), {1});
    b.SetPingShui(B5("同"), {1});
    b.SetPingShui(B5("風"), {1});
    b.SetPingShui(B5("紅"), {1});
    b.SetPingShui(B5("江"), {3});
    b.SetPingShui(B5("窗"), {3});
    b.SetPingShui(B5("看"), {17, 83});
    b.SetPingShui(B5("天"), {19});
    b.SetPingShui(B5("日"), {102});
    b.SetPingShui(B5("急"), {112});
    b.SetPingShui(B5("去"), {70});
    b.SetPingShui(B5("好"), {54, 88});
    b.SetPingShui(B5("山"), {18});
    b.SetFrequency(B5("東"), 15);
    b.SetFrequency(B5("風"), 14);
    // Mandarin: 東 dong1 (final ong 33), 天 tian1 (ian 18), 日 ri4 (i 14).
    b.SetMandarin(B5("東"), {MakeReadingCode(5, 1, 33)});
    b.SetMandarin(B5("天"), {MakeReadingCode(6, 1, 18)});
    b.SetMandarin(B5("日"), {MakeReadingCode(18, 4, 14)});
    // Cantonese: 東 dung1 (ung 38), 日 jat9 (at 47).
    b.SetCantonese(B5("東"), {MakeReadingCode(5, 1, 38)});
    b.SetCantonese(B5("日"), {MakeReadingCode(12, 9, 47)});
    b.Install();
    InvalidateToneMasks();
    SetRhymeSystem(0);
}

// The characters of a grid line, fillers as "_"; an empty score cell shows its
// symbol, any other empty cell "　".
inline std::string LineText(const tLine& line) {
    std::string out;
    for (const tPoemChar& cell : line.cells) {
        if (cell.IsFiller()) {
            out += "_";
        } else if (!cell.IsEmpty()) {
            out += U8(cell.ch);
        } else if (cell.glyph.size() == 2) {
            out += U8(cell.glyph);
        } else if (cell.text_type == 2) {
            out += U8(SymbolGlyph(cell.symbol));
        } else {
            out += "　";
        }
    }
    return out;
}

inline std::vector<std::string> GridText(const tpoemText& lines) {
    std::vector<std::string> out;
    for (const tLine& line : lines) out.push_back(LineText(line));
    return out;
}

// The lines laid out one per logical line (a grid whose lines happen to be
// equally long is otherwise taken for one laid out to that width).
inline std::vector<std::string> UnwrappedText(const tpoemText& lines) {
    tpoemText out;
    LayoutLines(out, lines, kLayoutUnwrapped);
    return GridText(out);
}

// The statuses of the non-filler cells of a grid, as digits.
inline std::string Statuses(const tpoemText& lines) {
    std::string out;
    for (const tLine& line : lines) {
        for (const tPoemChar& cell : line.cells) {
            if (!cell.IsFiller()) out += static_cast<char>('0' + static_cast<int>(cell.status));
        }
    }
    return out;
}

// Puts the characters of `utf8` (one per cell, "　" leaves a cell empty) into
// the cells the writer can type into, in order.
inline void FillCells(tpoem& poem, std::string_view utf8) {
    const std::string text = B5(utf8);
    std::size_t i = 0;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        for (std::size_t c = 0; c < poem.lines[l].cells.size() && i + 1 < text.size(); ++c) {
            const tPoemChar& cell = poem.lines[l].cells[c];
            if (cell.IsFiller() || (SymbolMask(cell.symbol) & sfLocked) != 0) continue;
            SetCellChar(poem, static_cast<int>(l), static_cast<int>(c), text.substr(i, 2), false,
                        false);
            i += 2;
        }
    }
}

}  // namespace yb::test
