// yunbi-cli check [--book FILE] [--system N|NAME] [--score TITLE] [--strict] [--json] FILE|-
//   fills a poem (UTF-8 text) into the best-fitting score and checks it;
//   exit 0 when no cell is wrong, 1 when some are (or no score takes the poem
//   within reason), 2 on bad input.  --strict counts a rhyme across
//   neighbouring 部 under 詞韻 (鄰部通押) as a fault.
// yunbi-cli fit [--book FILE] [--system N|NAME] [--json] FILE|-
//   the ten best-fitting scores with their counts.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "books/packed_book.h"
#include "chars/char_database.h"
#include "cli/cli_common.h"
#include "cli/command.h"
#include "rhyme/rhyme_system.h"
#include "rhyme/score_symbol.h"
#include "rhyme/symbol_glyph.h"
#include "scores/cell_explain.h"
#include "scores/check.h"
#include "scores/check_rules.h"
#include "scores/check_tone_mask.h"
#include "scores/engine_fit.h"
#include "scores/fit_shape.h"
#include "scores/poem_build.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

struct Options {
    std::string book;
    int system = -1;
    std::string score;  // UTF-8
    bool has_score = false;
    bool json = false;
    bool strict = false;  // a rhyme across neighbouring 部 (詞韻) is a fault
    std::string input;
};

// Returns an empty string on success, else the error.
std::string ParseOptions(const Arguments& args, bool allow_score, Options& o) {
    bool have_input = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--book") {
            if (!value(o.book)) return "--book needs a file";
        } else if (a == "--system") {
            std::string name;
            if (!value(name)) return "--system needs a number or name";
            o.system = RhymeSystemFromName(name);
            for (int s = 0; s < kRhymeSystemCount && o.system < 0; ++s) {
                if (RhymeSystemCaption(s) == Utf8ToBig5(name)) o.system = s;  // "平水韻" ...
            }
            if (o.system < 0) return "unknown rhyme system '" + name + "'";
        } else if (a == "--score" && allow_score) {
            if (!value(o.score)) return "--score needs a title";
            o.has_score = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else if (!have_input) {
            o.input = a;
            have_input = true;
        } else {
            return "more than one input file";
        }
    }
    if (!have_input) return "no input file (use - for standard input)";
    if (o.book.empty()) o.book = ExecutableFolder() + "/score.pbz";
    return {};
}

bool Prepare(const char* command, const Options& o, fbook& book) {
    std::string error;
    if (!LoadEngine(o.book, book, error)) {
        Fail(command, error);
        return false;
    }
    return true;
}

// What the grid shows for an empty cell, as UTF-8.
std::string GlyphText(const tPoemChar& cell) {
    if (cell.glyph.size() == 2) return Big5ToUtf8(cell.glyph);
    if (cell.glyph.size() == 1 && cell.glyph[0] != 0) {
        const std::string symbol = SymbolFontCharToUtf8(static_cast<unsigned char>(cell.glyph[0]));
        if (!symbol.empty()) return symbol;
    }
    const std::string& own = SymbolGlyph(cell.symbol);
    if (own.size() == 2 && static_cast<unsigned char>(own[0]) >= 0x80) return Big5ToUtf8(own);
    return "　";
}

std::string CellText(const tPoemChar& cell) {
    if (!cell.IsEmpty()) return Big5ToUtf8(cell.ch);
    return GlyphText(cell);
}

std::string ScoreTitle(const fbook& book, const TScoreFit& fit) {
    const fpoem* a = ArticleAt(book, fit.part, fit.chapter, fit.article);
    return a != nullptr ? Big5ToUtf8(a->Title) : std::string();
}

std::string CountsJson(const TScoreFit& fit) {
    int by_status[kCellStatusCount] = {};
    int cells = 0;
    for (const tLine& line : fit.poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            ++cells;
            const auto status = static_cast<std::size_t>(cell.status);
            if (status < std::size(by_status)) ++by_status[status];
        }
    }
    std::string out = "{\"cells\":" + std::to_string(cells);
    for (int s = 0; s < kCellStatusCount; ++s) {
        const auto status = static_cast<TCellStatus>(s);
        if (status == TCellStatus::csFiller) continue;
        out += ",\"" + std::string(CellStatusName(status)) + "\":" + std::to_string(by_status[s]);
    }
    out += ",\"wrong\":" + std::to_string(fit.wrong);
    out += ",\"empty_character_cells\":" + std::to_string(fit.empty);
    out += ",\"left_over\":" + std::to_string(fit.left_over);
    out += ",\"inserted\":" + std::string(fit.inserted ? "true" : "false");
    out += ",\"doubled\":" + std::string(fit.doubled ? "true" : "false");
    out += ",\"exact\":" + std::string(fit.Exact() ? "true" : "false");
    out += ",\"rare_readings\":" + std::to_string(fit.rare);
    out += ",\"mismatches\":" + std::to_string(fit.mismatches) + "}";
    return out;
}

std::string ScoreJson(const fbook& book, const TScoreFit& fit) {
    return "{\"title\":" + JsonString(ScoreTitle(book, fit)) +
           ",\"part\":" + std::to_string(fit.part) + ",\"chapter\":" + std::to_string(fit.chapter) +
           ",\"article\":" + std::to_string(fit.article) +
           ",\"uniqueid\":" + std::to_string(fit.unique_id) + "}";
}

void PrintCheckJson(const fbook& book, const TScoreFit& fit) {
    std::string out = "{\"score\":" + ScoreJson(book, fit);
    out += ",\"system\":" + std::to_string(fit.system);
    out += ",\"system_name\":" + JsonString(Big5ToUtf8(RhymeSystemCaption(fit.system)));
    out += ",\"rhymes\":[";
    for (std::size_t n = 0; n < fit.poem.Rhymes.size(); ++n) {
        if (n > 0) out += ",";
        out += "[" + std::to_string(fit.poem.Rhymes[n].Tone) + "," +
               std::to_string(fit.poem.Rhymes[n].Group) + "]";
    }
    out += "],\"cells\":[";
    bool first = true;
    for (std::size_t l = 0; l < fit.poem.lines.size(); ++l) {
        const tchars& cells = fit.poem.lines[l].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const tPoemChar& cell = cells[c];
            if (cell.IsFiller()) continue;
            if (!first) out += ",";
            first = false;
            out += "{\"line\":" + std::to_string(l) + ",\"cell\":" + std::to_string(c) +
                   ",\"char\":" + JsonString(cell.IsEmpty() ? std::string() : Big5ToUtf8(cell.ch)) +
                   ",\"glyph\":" + JsonString(GlyphText(cell)) +
                   ",\"symbol\":" + std::to_string(cell.symbol) +
                   ",\"status\":" + std::to_string(static_cast<int>(cell.status)) +
                   ",\"status_name\":" + JsonString(CellStatusName(cell.status));
            if (cell.rule != TCellRule::crNone) {
                out += ",\"rule\":" + JsonString(CellRuleKey(cell.rule)) +
                       ",\"rule_name\":" + JsonString(Big5ToUtf8(CellRuleName(cell.rule))) +
                       ",\"rule_text\":" +
                       JsonString(Big5ToUtf8(
                           CellRuleText(fit.poem, static_cast<int>(l), static_cast<int>(c))));
            }
            out += "}";
        }
    }
    out += "],\"counts\":" + CountsJson(fit) + "}\n";
    std::fputs(out.c_str(), stdout);
}

// One line for each cell judged by a named rule: which line (句) of the poem
// and which character of it, and why.
std::string RuleNotes(const tpoem& poem) {
    std::string out;
    int sentence = 1;
    int k = 0;
    for (std::size_t l = 0; l < poem.lines.size(); ++l) {
        const tchars& cells = poem.lines[l].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].IsFiller()) continue;
            if ((SymbolMask(cells[c].symbol) & sfPunct) != 0) {
                if (k > 0) ++sentence;
                k = 0;
                continue;
            }
            ++k;
            if (cells[c].rule == TCellRule::crNone) continue;
            out += "第" + std::to_string(sentence) + "句第" + std::to_string(k) + "字　" +
                   Big5ToUtf8(CellRuleText(poem, static_cast<int>(l), static_cast<int>(c))) + "\n";
        }
    }
    return out.empty() ? out : out + "\n";
}

void PrintCheckText(const fbook& book, const TScoreFit& fit) {
    std::string out = "譜：" + ScoreTitle(book, fit) + "（" +
                      Big5ToUtf8(RhymeSystemCaption(fit.system)) + "）\n\n";
    for (const tLine& line : fit.poem.lines) {
        std::string text;
        std::string marks;
        bool marked = false;
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            text += CellText(cell);
            marks += StatusMark(cell.status);
            marked = marked || cell.status >= TCellStatus::csWrongTone;
        }
        out += text + "\n";
        if (marked) out += marks + "\n";
    }
    out += "\n" + RuleNotes(fit.poem);
    if (fit.wrong == 0 && fit.rare == 0) {
        out += "全部合律。\n";
    } else if (fit.wrong > 0) {
        out += "不合之處：" + std::to_string(fit.wrong) + "\n";
    }
    if (fit.rare > 0) out += "只靠僻讀才合之字：" + std::to_string(fit.rare) + "\n";
    if (fit.empty > 0) out += "未填之字：" + std::to_string(fit.empty) + "\n";
    if (fit.left_over > 0) out += "多出之字：" + std::to_string(fit.left_over) + "\n";
    out += "說明：聲＝平仄不合　韻＝不押韻　疊＝未疊韻　定＝與譜所定之字不合　疑＝多音存疑\n";
    std::fputs(out.c_str(), stdout);
}

std::string ShapeJson(const std::vector<int>& shape) {
    std::string out = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(shape[i]);
    }
    return out + "]";
}

// No score takes the text within reason: say so, with the closest scores
// and how their shape differs from the text's.  Exit 1.
int PrintNoFit(const fbook& book, const std::string& text, int system, bool json) {
    std::vector<TScoreFit> fits = RankScores(book, text, system, {}, TFitOrder::kBestFit, 0);
    const std::vector<int> shape = TextShape(text);
    std::vector<std::pair<int, std::size_t>> by_shape;
    for (std::size_t i = 0; i < fits.size(); ++i) {
        by_shape.emplace_back(ShapeDistance(shape, ScoreShape(fits[i].poem)), i);
    }
    std::stable_sort(by_shape.begin(), by_shape.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<TScoreFit> closest;
    for (std::size_t k = 0; k < by_shape.size() && k < 3; ++k) {
        closest.push_back(std::move(fits[by_shape[k].second]));
    }
    fits = std::move(closest);
    std::string out;
    if (json) {
        out = "{\"fits\":false,\"text_shape\":" + ShapeJson(shape) + ",\"closest\":[";
        for (std::size_t i = 0; i < fits.size(); ++i) {
            out += (i > 0 ? "," : "") + std::string("{\"score\":") + ScoreJson(book, fits[i]) +
                   ",\"shape\":" + ShapeJson(ScoreShape(fits[i].poem)) +
                   ",\"empty_character_cells\":" + std::to_string(fits[i].empty) +
                   ",\"left_over\":" + std::to_string(fits[i].left_over) + "}";
        }
        out += "]}\n";
    } else {
        out = "沒有相合的格律：本詩" + Big5ToUtf8(ShapeText(shape)) + "。\n最接近的譜：\n";
        for (const TScoreFit& fit : fits) {
            out +=
                "　" + ScoreTitle(book, fit) + "：" + Big5ToUtf8(ShapeText(ScoreShape(fit.poem)));
            if (fit.empty > 0) out += "，未填之字 " + std::to_string(fit.empty);
            if (fit.left_over > 0) out += "，多出之字 " + std::to_string(fit.left_over);
            out += "\n";
        }
    }
    std::fputs(out.c_str(), stdout);
    return 1;
}

int RunCheck(const Arguments& args) {
    Options o;
    const std::string error = ParseOptions(args, true, o);
    if (!error.empty()) return Fail("check", error);
    std::string text;
    std::string read_error;
    if (!ReadPoemInput(o.input, text, read_error)) return Fail("check", read_error);
    fbook book;
    if (!Prepare("check", o, book)) return 2;
    SetStrictRhymeCheck(o.strict);

    TScoreFit fit;
    std::string fit_error;
    if (!BestFit(book, text, o.system, o.has_score ? &o.score : nullptr, fit, fit_error)) {
        return Fail("check", fit_error);
    }
    if (!o.has_score && !FitsWithinReason(fit)) return PrintNoFit(book, text, o.system, o.json);
    SetRhymeSystem(fit.system);  // the rule texts name groups of the fit's system
    if (o.json) {
        PrintCheckJson(book, fit);
    } else {
        PrintCheckText(book, fit);
    }
    return fit.wrong > 0 || fit.rare > 0 ? 1 : 0;
}

int RunFit(const Arguments& args) {
    Options o;
    const std::string error = ParseOptions(args, false, o);
    if (!error.empty()) return Fail("fit", error);
    std::string text;
    std::string read_error;
    if (!ReadPoemInput(o.input, text, read_error)) return Fail("fit", read_error);
    fbook book;
    if (!Prepare("fit", o, book)) return 2;
    SetStrictRhymeCheck(o.strict);

    const std::vector<TScoreFit> fits =
        RankScores(book, text, o.system, {}, TFitOrder::kBestFit, 10);
    if (fits.empty()) return Fail("fit", "the score book holds no scores");
    std::string out = o.json ? "[" : "";
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const TScoreFit& fit = fits[i];
        if (o.json) {
            if (i > 0) out += ",";
            out += "{\"score\":" + ScoreJson(book, fit) +
                   ",\"system\":" + std::to_string(fit.system) + ",\"counts\":" + CountsJson(fit) +
                   "}";
        } else {
            out += std::to_string(i + 1) + ". " + ScoreTitle(book, fit) + "（" +
                   Big5ToUtf8(RhymeSystemCaption(fit.system)) + "）" +
                   (fit.Exact() ? "　恰好填滿" : "") + "　不合 " + std::to_string(fit.wrong) +
                   "　存疑 " + std::to_string(fit.vague) + "　未填 " + std::to_string(fit.empty) +
                   "　多出 " + std::to_string(fit.left_over) + "　[" + std::to_string(fit.part) +
                   "." + std::to_string(fit.chapter) + "." + std::to_string(fit.article) + "]\n";
        }
    }
    if (o.json) out += "]\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

const CommandRegistration kCheck("check",
                                 "check a poem (UTF-8 text) against the best-fitting score",
                                 RunCheck);
const CommandRegistration kFit("fit", "the ten scores a poem fits best", RunFit);

}  // namespace
}  // namespace yb::cli
