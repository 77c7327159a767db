// yunbi-cli check: poems (UTF-8 text) filled into their best-fitting scores and checked, one
// verdict per file, every marked cell named by its rule; yunbi-cli fit: the ten
// best-fitting scores of one poem.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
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
#include "scores/poem_heading.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

// Settings shared by check and fit. system -1 means no rhyme system was asked for and is passed on
// as is; has_score tells whether score holds a --score title.
struct Options {
    std::string book;
    int system = -1;
    std::string score;  // Big5
    bool has_score = false;
    bool json = false;
    TScriptChoice script = TScriptChoice::kDetect;
    bool strict = false;  // a rhyme across neighbouring 部 (詞韻) is a fault
    std::vector<std::string> inputs;
};

// Returns an empty string on success, else the error.
std::string ParseOptions(const Arguments& args, bool allow_score, bool many_inputs, Options& o) {
    // Counts "-" arguments so that standard input is read at most once.
    int stdin_count = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and advances the outer i past it; false
        // when no argument is left.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--simplified") {
            o.script = TScriptChoice::kSimplified;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--book") {
            if (!value(o.book)) return "--book 後面要有譜書檔名";
        } else if (a == "--system") {
            std::string name;
            if (!value(name)) return "--system 後面要有韻書的編號或名稱";
            // RhymeSystemFromName is tried first; if it gives no system, each caption is compared
            // in Big5 with the converted name.
            o.system = RhymeSystemFromName(name);
            for (int s = 0; s < kRhymeSystemCount && o.system < 0; ++s) {
                if (RhymeSystemCaption(s) == Utf8ToBig5(name)) o.system = s;  // "平水韻" ...
            }
            if (o.system < 0) return "沒有「" + name + "」這個韻書";
        } else if (a == "--score" && allow_score) {
            std::string name, error;
            if (!value(name)) return "--score 後面要有譜名";
            if (!NormalizeArgument(name, o.score, error)) return error;
            o.has_score = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return "沒有「" + a + "」這個選項";
        } else {
            // "-" is stored as an input like a file name; a second one is rejected.
            if (a == "-" && ++stdin_count > 1) return "標準輸入（-）只能讀一次";
            o.inputs.push_back(a);
        }
    }
    if (o.inputs.empty()) return "沒有輸入檔（標準輸入用 -）";
    // fit passes many_inputs false, so it takes exactly one input.
    if (!many_inputs && o.inputs.size() > 1) return "只能給一個輸入檔";
    // With no --book, the score book is score.pbz in the data folder.
    if (o.book.empty()) o.book = DataFolder() + "/score.pbz";
    return {};
}

// The score book, loaded once and kept to the end of the process: freeing its thousands of
// scores would cost about as much as checking a poem.  It stays reachable from here, so leak
// checkers count it as memory in use.
fbook* ScoreBook() {
    // A function-local static pointer that is never deleted. C++ initialises it once, on the first
    // call.
    static fbook* const book = new fbook;
    return book;
}

// The character database and the score book, ready for checks; null after an error, reported.
const fbook* Prepare(const char* command, const Options& o) {
    std::string error;
    // LoadEngine fills the shared book; on failure the error is reported here and the caller only
    // sees null.
    if (!LoadEngine(o.book, *ScoreBook(), error)) {
        Fail(command, error);
        return nullptr;
    }
    return ScoreBook();
}

// What the grid shows for an empty cell, as UTF-8.
std::string GlyphText(const tPoemChar& cell) {
    // The order of choices: a two-byte glyph is Big5 text; a single nonzero byte is mapped through
    // the symbol font if that gives anything; next comes the symbol's own glyph when it looks like
    // a two-byte Big5 character; last, a full-width space.
    if (cell.glyph.size() == 2) return Big5ToUtf8(cell.glyph);
    if (cell.glyph.size() == 1 && cell.glyph[0] != 0) {
        const std::string symbol = SymbolFontCharToUtf8(static_cast<unsigned char>(cell.glyph[0]));
        if (!symbol.empty()) return symbol;
    }
    const std::string& own = SymbolGlyph(cell.symbol);
    if (own.size() == 2 && static_cast<unsigned char>(own[0]) >= 0x80) return Big5ToUtf8(own);
    return "　";
}

// A filled cell shows its character, an empty one its glyph.
std::string CellText(const tPoemChar& cell) {
    if (!cell.IsEmpty()) return Big5ToUtf8(cell.ch);
    return GlyphText(cell);
}

std::string ScoreTitle(const fbook& book, const TScoreFit& fit) {
    // ArticleAt may return null for the fit's part, chapter and article path; the title is then
    // empty.
    const fpoem* a = ArticleAt(book, fit.part, fit.chapter, fit.article);
    return a != nullptr ? Big5ToUtf8(a->Title) : std::string();
}

// Every kind of fault counts: wrong cells, cells right only by a rare reading, cells left
// unfilled and characters left over.
int Faults(const TScoreFit& fit) { return fit.wrong + fit.rare + fit.empty + fit.left_over; }

// Counts non-filler cells by status. A status outside the array is left out of the per-status
// counts but still counted in cells. The filler status gets no key, and the remaining keys are
// named by CellStatusName.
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
    out += ",\"mismatches\":" + std::to_string(fit.mismatches);
    out += ",\"faults\":" + std::to_string(Faults(fit)) + "}";
    return out;
}

// Identifies a score both by its part, chapter and article path and by its unique id.
std::string ScoreJson(const fbook& book, const TScoreFit& fit) {
    return "{\"title\":" + JsonString(ScoreTitle(book, fit)) +
           ",\"part\":" + std::to_string(fit.part) + ",\"chapter\":" + std::to_string(fit.chapter) +
           ",\"article\":" + std::to_string(fit.article) +
           ",\"uniqueid\":" + std::to_string(fit.unique_id) + "}";
}

// What was found about one input besides its fit.
struct Verdict {
    // The input's name exactly as given, "-" for standard input.
    std::string file;  // as given on the command line
    TPoemHeading heading;
    std::string note;  // what the normaliser changed (UTF-8)
};

// Writes one JSON line for each file. The line and cell numbers are zero-based indexes into lines
// and cells, so skipped filler cells still take up numbers. The rule fields appear only for cells
// judged by a rule.
void PrintCheckJson(const fbook& book, const TScoreFit& fit, const Verdict& v) {
    std::string out = "{\"file\":" + JsonString(v.file) +
                      ",\"heading\":{\"title\":" + JsonString(Big5ToUtf8(v.heading.title)) +
                      ",\"author\":" + JsonString(Big5ToUtf8(v.heading.author)) +
                      ",\"tune\":" + JsonString(Big5ToUtf8(v.heading.tune)) +
                      "},\"normalized\":" + JsonString(v.note);
    out += ",\"score\":" + ScoreJson(book, fit);
    out += ",\"system\":" + std::to_string(fit.system);
    out += ",\"system_name\":" + JsonString(Big5ToUtf8(RhymeSystemCaption(fit.system)));
    out += ",\"rhymes\":[";
    // Each rhyme is written as a [Tone, Group] pair.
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
    // sentence counts lines (句) split by punctuation cells, not by tLine, and k is the 1-based
    // position within it. A punctuation mark ends a line only when characters were seen since the
    // last one, so two marks in a row do not skip a number. E.g. cells A B , C D with a rule on D
    // give "第2句第2字".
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
            // Punctuation cells never reach this point, so they never get a note.
            if (cells[c].rule == TCellRule::crNone) continue;
            out += "第" + std::to_string(sentence) + "句第" + std::to_string(k) + "字　" +
                   Big5ToUtf8(CellRuleText(poem, static_cast<int>(l), static_cast<int>(c))) + "\n";
        }
    }
    // A blank line follows the notes only when there are notes.
    return out.empty() ? out : out + "\n";
}

void PrintCheckText(const fbook& book, const TScoreFit& fit, const Verdict& v) {
    std::string out;
    if (!v.heading.title.empty()) {
        out += "題：" + Big5ToUtf8(v.heading.title);
        if (!v.heading.author.empty()) out += "　作者：" + Big5ToUtf8(v.heading.author);
        out += "\n";
    }
    out +=
        "譜：" + ScoreTitle(book, fit) + "（" + Big5ToUtf8(RhymeSystemCaption(fit.system)) + "）\n";
    if (!v.note.empty()) out += "註：" + v.note + "\n";
    out += "\n";
    for (const tLine& line : fit.poem.lines) {
        std::string text;
        std::string marks;
        bool marked = false;
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            text += CellText(cell);
            marks += StatusMark(cell.status);
            // The marks row is printed only when some cell's status is csWrongTone or later in the
            // enum, so this depends on the enum's order.
            marked = marked || cell.status >= TCellStatus::csWrongTone;
        }
        out += text + "\n";
        if (marked) out += marks + "\n";
    }
    out += "\n" + RuleNotes(fit.poem);
    // "全部合律" only when no fault of any kind; the wrong count only when it is above zero. A poem
    // whose only faults are rare readings or unfilled cells gets neither line, only the counts
    // below.
    if (Faults(fit) == 0) {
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

// An input that could not be checked: the message, and with --json its own line, so that
// every file given has its line.
int InputError(const Options& o, const std::string& input, const std::string& error) {
    // In JSON mode the file still gets its own line. It is flushed before Fail runs, and Fail's
    // return value is the status passed back.
    if (o.json) {
        std::fputs(
            ("{\"file\":" + JsonString(input) + ",\"error\":" + JsonString(error) + "}\n").c_str(),
            stdout);
        std::fflush(stdout);
    }
    return Fail("check", error);
}

// Shape numbers joined into a JSON array.
std::string ShapeJson(const std::vector<int>& shape) {
    std::string out = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(shape[i]);
    }
    return out + "]";
}

// No score takes the text within reason: say so, with the closest scores
// and how their shape differs from the text's.  Exit 1.
int PrintNoFit(const fbook& book, const TScoreOutlines& outlines, const std::string& text,
               int system, bool json, const std::string& file, const std::string& note) {
    // The text's shape and the three scores closest to it, both in JSON and in text mode. The
    // result is kExitFaults either way.
    const std::vector<int> shape = TextShape(text);
    const std::vector<TScoreFit> fits = ClosestScores(book, text, system, 3, &outlines);
    std::string out;
    if (json) {
        out = "{\"file\":" + JsonString(file) + ",\"normalized\":" + JsonString(note) +
              ",\"fits\":false,\"text_shape\":" + ShapeJson(shape) + ",\"closest\":[";
        for (std::size_t i = 0; i < fits.size(); ++i) {
            out += (i > 0 ? "," : "") + std::string("{\"score\":") + ScoreJson(book, fits[i]) +
                   ",\"shape\":" + ShapeJson(ScoreShape(fits[i].poem)) +
                   ",\"empty_character_cells\":" + std::to_string(fits[i].empty) +
                   ",\"left_over\":" + std::to_string(fits[i].left_over) + "}";
        }
        out += "]}\n";
    } else {
        if (!note.empty()) out += "註：" + note + "\n";
        out += "沒有相合的格律：本詩" + Big5ToUtf8(ShapeText(shape)) + "。\n最接近的譜：\n";
        for (const TScoreFit& fit : fits) {
            out +=
                "　" + ScoreTitle(book, fit) + "：" + Big5ToUtf8(ShapeText(ScoreShape(fit.poem)));
            if (fit.empty > 0) out += "，未填之字 " + std::to_string(fit.empty);
            if (fit.left_over > 0) out += "，多出之字 " + std::to_string(fit.left_over);
            out += "\n";
        }
    }
    std::fputs(out.c_str(), stdout);
    return kExitFaults;
}

// Checks one input; the exit status it earns.
int CheckOne(const fbook& book, const TScoreOutlines& outlines, const Options& o,
             const std::string& input, bool many) {
    std::string text, error;
    Verdict v;
    v.file = input;
    if (!ReadPoemInput(input, text, error, o.script, &v.note)) return InputError(o, input, error);
    // The heading holds title, author and tune; only body is fitted to a score.
    v.heading = SplitPoemHeading(text, &book);
    // A tune named in the heading picks the tune, unless --score names one.
    const std::string* title = o.has_score               ? &o.score
                               : !v.heading.tune.empty() ? &v.heading.tune
                                                         : nullptr;
    // Without a title, the best fit is the verdict only when it is within reason.
    std::optional<TScoreFit> fit;
    // With a title, BestFit must succeed or the input fails. Without one, BestFitWithinReason can
    // succeed yet leave fit empty, which leads to the no-fit report; its false result is reported
    // as an empty score book.
    if (title != nullptr) {
        fit.emplace();
        if (!BestFit(book, v.heading.body, o.system, title, *fit, error, &outlines))
            return InputError(o, input, error);
    } else if (!BestFitWithinReason(book, v.heading.body, o.system, fit, &outlines)) {
        return InputError(o, input, "譜書中沒有譜");
    }
    // Headers and blank separators appear only in text mode with several inputs; JSON stays one
    // object per line.
    if (many && !o.json) std::printf("== %s ==\n", input.c_str());
    int status = kExitOk;
    if (!fit) {
        status = PrintNoFit(book, outlines, v.heading.body, o.system, o.json, input, v.note);
    } else {
        SetRhymeSystem(fit->system);  // the rule texts name groups of the fit's system
        if (o.json) {
            PrintCheckJson(book, *fit, v);
        } else {
            PrintCheckText(book, *fit, v);
        }
        // Any fault of any kind makes this input's status kExitFaults.
        status = Faults(*fit) > 0 ? kExitFaults : kExitOk;
    }
    if (many && !o.json) std::printf("\n");
    // Each verdict is flushed before the next input is read.
    std::fflush(stdout);
    return status;
}

// Options are checked before the book is loaded, so usage errors cost no loading. The strict
// setting is set before any fit.
int RunCheck(const Arguments& args) {
    Options o;
    const std::string error = ParseOptions(args, true, true, o);
    if (!error.empty()) return UsageError("check", error);
    const fbook* const loaded = Prepare("check", o);
    if (loaded == nullptr) return kExitError;
    const fbook& book = *loaded;
    SetStrictRhymeCheck(o.strict);
    // One engine for all inputs, the score book's outlines read once; the worst verdict is
    // the exit status.
    const TScoreOutlines outlines(book);
    int status = kExitOk;
    for (const std::string& input : o.inputs) {
        // std::max keeps the highest status seen; with the codes in the help text (0, 1, 2), an
        // unusable input outranks faults and every input is still checked.
        status = std::max(status, CheckOne(book, outlines, o, input, o.inputs.size() > 1));
    }
    return status;
}

// The input is read before the book is loaded, so an unreadable file fails without that cost; no
// note pointer is passed, so normaliser changes are not reported.
int RunFit(const Arguments& args) {
    Options o;
    const std::string error = ParseOptions(args, false, false, o);
    if (!error.empty()) return UsageError("fit", error);
    std::string read, read_error;
    if (!ReadPoemInput(o.inputs[0], read, read_error, o.script)) return Fail("fit", read_error);
    const fbook* const loaded = Prepare("fit", o);
    if (loaded == nullptr) return kExitError;
    const fbook& book = *loaded;
    SetStrictRhymeCheck(o.strict);
    const std::string text = SplitPoemHeading(read, &book).body;

    // Up to ten fits in best-fit order; the empty braces pass no title filter.
    const std::vector<TScoreFit> fits =
        RankScores(book, text, o.system, {}, TFitOrder::kBestFit, 10);
    if (fits.empty()) return Fail("fit", "譜書中沒有譜");
    // Text lines are numbered from 1 and end with the score's part.chapter.article path; JSON mode
    // gives one array with counts for each fit.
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
    // The exit status is 0 even when every listed fit has faults.
    return 0;
}

// Static registrations that tie each command name, summary and help text to its handler.
const CommandRegistration kCheck(
    "check", "check poems (UTF-8 text) against their best-fitting scores",
    "Usage: yunbi-cli check [OPTIONS] FILE...\n"
    "Fills each poem into the score it fits best and checks every character; one verdict per\n"
    "file, in the order given.  FILE - reads standard input (once).  A title, author or tune\n"
    "line before the poem (登高, 《登高》 杜甫, 水調歌頭·明月幾時有) is reported, not checked;\n"
    "a tune name there picks the tune.  Simplified text and variant forms (爲, 眞) are turned\n"
    "into the Big5 standard forms; a character without a Big5 form is an error.\n"
    "\n"
    "Options:\n"
    "  --book FILE        score book (default: score.pbz beside the program)\n"
    "  --score TITLE      only scores whose title, tune title or other name (又名) begins\n"
    "                     with TITLE; the one with the fewest wrong cells is used\n"
    "  --system N|NAME    rhyme system 0..6 or pingshui, ciyun, mandarin, xinyun, cantonese9,\n"
    "                     cantoneseci, cantonese4 (or 平水韻 ...); default: the score's own\n"
    "  --simplified       the text is simplified Chinese: convert it phrase by phrase even\n"
    "                     when that cannot be detected\n"
    "  --strict           under 詞韻, a rhyme across neighbouring 部 (鄰部通押) is a fault\n"
    "  --json             one JSON object per file (JSON Lines); a file that cannot be\n"
    "                     checked gets {\"file\":...,\"error\":...}\n"
    "  --help             this text\n"
    "\n"
    "Every fault counts: wrong cells (each named by its rule: 平仄不合, 失粘, 失對, 孤平,\n"
    "三平尾, 拗而不救, 出韻 ...), cells right only by a rare reading, cells left unfilled and\n"
    "characters left over.  A poem no score takes within reason gets 沒有相合的格律 with the\n"
    "closest scores.\n"
    "Exit codes: 0 every poem keeps its score; 1 some poem has faults; 2 usage error or an\n"
    "input that cannot be used (the other files are still checked).\n",
    RunCheck);
// fit shares ParseOptions with check but rejects --score and takes a single input.
const CommandRegistration kFit(
    "fit", "the ten scores a poem fits best",
    "Usage: yunbi-cli fit [OPTIONS] FILE|-\n"
    "Lists the ten scores the poem fits best, with their counts.  A heading line before the\n"
    "poem is left out, as in check.\n"
    "\n"
    "Options:\n"
    "  --book FILE        score book (default: score.pbz beside the program)\n"
    "  --system N|NAME    rhyme system (see check --help)\n"
    "  --simplified       the text is simplified Chinese\n"
    "  --strict           under 詞韻, a rhyme across neighbouring 部 is a fault\n"
    "  --json             machine-readable output\n"
    "  --help             this text\n"
    "\n"
    "Exit codes: 0 success; 2 usage error or unusable input.\n",
    RunFit);

}  // namespace
}  // namespace yb::cli
