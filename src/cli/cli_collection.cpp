// yunbi-cli collection: poem collections (.pfd) -- create, list, show, add, delete, export.
// Texts are UTF-8 on the terminal; files are written in Big5 (GB for --format gb).

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "books/packed_book.h"
#include "chars/char_database.h"
#include "cli/cli_common.h"
#include "cli/command.h"
#include "collections/collection_export.h"
#include "collections/pfd_time.h"
#include "collections/poem_collection.h"
#include "collections/poem_export.h"
#include "rhyme/rhyme_system.h"
#include "scores/check.h"
#include "scores/engine_fit.h"
#include "scores/poem_build.h"
#include "scores/poem_heading.h"
#include "scores/poem_layout.h"
#include "scores/score_model.h"
#include "text/big5.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

// Each wrapper tags its message with the command name "collection". Usage always returns
// UsageError's kExitError; Fail returns whatever status cli::Fail uses when none is passed.
int Fail(const std::string& message) { return cli::Fail("collection", message); }
int Usage(const std::string& message) { return UsageError("collection", message); }

// Parsed command line. The has_score and has_entry flags tell a given value from the default, so
// "--score" with an empty title still counts as given. The value -1 in system and entry means none
// was chosen. positional keeps the non-option arguments in order: FILE first, then ENTRY, POEM or
// OUT.
struct Options {
    std::vector<std::string> positional;
    std::string book;
    std::string score;
    bool has_score = false;
    int system = -1;
    std::string title, author;
    std::string format;
    int entry = -1;
    bool has_entry = false;
    bool json = false;
    bool marks = false;
    bool force = false;
};

// Accepts an optional leading '-' and then digits only, at most 9 characters in all, so std::stoi
// cannot overflow. For example "-5" gives -5, while "-", "+3" and "12a" are rejected. On rejection
// value is left untouched.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    value = std::stoi(text);
    return true;
}

// Returns an empty string on success, otherwise the first error as UTF-8 text. Options may sit
// anywhere among the positionals, and a repeated option overrides the earlier one. The value
// lambda consumes the next argument by advancing i, so that argument is never parsed as an option
// itself.
std::string ParseOptions(const Arguments& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Holds the --entry text until ParseInt has checked it.
        std::string number;
        if (a == "--json") {
            o.json = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--marks") {
            o.marks = true;
        } else if (a == "--book") {
            if (!value(o.book)) return "--book 後面要有譜書檔名";
        } else if (a == "--score") {
            if (!value(o.score)) return "--score 後面要有譜名";
            o.has_score = true;
        } else if (a == "--title") {
            if (!value(o.title)) return "--title 後面要有題目";
        } else if (a == "--author") {
            if (!value(o.author)) return "--author 後面要有作者";
        } else if (a == "--format") {
            if (!value(o.format)) return "--format 要 text、gb、html 或 bbcode";
        } else if (a == "--entry") {
            if (!value(number) || !ParseInt(number, o.entry)) return "--entry 要一個數字";
            o.has_entry = true;
        } else if (a == "--system") {
            std::string name;
            if (!value(name)) return "--system 後面要有韻書的編號或名稱";
            // First tries RhymeSystemFromName. If that leaves system negative, it compares each
            // system's Big5 caption with the name converted to Big5, and the loop stops at the
            // first match.
            o.system = RhymeSystemFromName(name);
            for (int s = 0; s < kRhymeSystemCount && o.system < 0; ++s) {
                if (RhymeSystemCaption(s) == Utf8ToBig5(name)) o.system = s;
            }
            if (o.system < 0) return "沒有「" + name + "」這個韻書";
        } else if (a.size() > 1 && a[0] == '-') {
            return "沒有「" + a + "」這個選項";
        } else {
            o.positional.push_back(a);
        }
    }
    return {};
}

// Wraps OpenBook and replaces its raw reader error with a UTF-8 message that names the path.
bool OpenScoreBook(const std::string& path, fbook& book, std::string& error) {
    if (!OpenBook(book, path, error)) {
        error = "無法讀取譜書「" + path + "」：" + ReaderErrorText(error);
        return false;
    }
    return true;
}

// LastError is Big5; it is converted here for the UTF-8 terminal.
std::string PoemError(const TPoemCollection& pc) { return Big5ToUtf8(pc.LastError()); }

// Whether the file holds the entry: a collection its numbered entries (deleted ones are
// gone), a standalone file only entry 0.  False with the message in `error`.
bool HasEntry(const std::string& file, int entry, std::string& error) {
    TPoemCollection pc;
    tPoemFileRec rec;
    if (!pc.ListCollection(file, rec)) {
        error = PoemError(pc);
        return false;
    }
    // A non-collection file counts only entry 0. For a collection, the loop ORs in a match against
    // each listed entry. For example, entries 1 and 3 with entry 2 requested gives false.
    bool found = rec.kind != kPfdCollection && entry == 0;
    for (const auto& e : rec.entries)
        found = found || (rec.kind == kPfdCollection && e.entry == entry);
    // When the entry is missing and the file is damaged, the message reports the damage position
    // instead of the plain "no such entry" text.
    if (!found && rec.damaged_at >= 0) {
        error = Big5ToUtf8(DamagedFileMessage(Utf8ToBig5(file), rec.damaged_at));
    } else if (!found) {
        error = "「" + file + "」沒有第 " + std::to_string(entry) + " 篇作品" +
                (rec.kind == kPfdCollection ? "（yunbi-cli collection list 列出所有作品）"
                                            : "（獨立文件只有第 0 篇）");
    }
    return found;
}

// A damaged collection still lists and exports the poems that can be read;
// the damage is reported and the exit code is 1.
int WarnIfDamaged(const std::string& file, std::int64_t damaged_at) {
    // A negative damaged_at means the file read cleanly, and the exit code stays 0.
    if (damaged_at < 0) return 0;
    std::fprintf(stderr, "yunbi-cli collection: %s\n",
                 Big5ToUtf8(DamagedFileMessage(Utf8ToBig5(file), damaged_at)).c_str());
    return 1;
}

// The title is normalised to Big5 before the collection is created; --force is passed through to
// decide whether an existing file is replaced.
int RunCreate(const Options& o) {
    if (o.positional.size() != 1) return Usage("create 要一個 FILE");
    TPoemCollection pc;
    std::string title, error;
    if (!NormalizeArgument(o.title, title, error)) return Fail(error);
    if (!pc.CreateCollection(o.positional[0], title, o.force)) {
        error = PoemError(pc);
        // The --force hint is added only when the file exists and --force was not given, so other
        // failures are reported as they are.
        if (!o.force && std::filesystem::exists(o.positional[0])) error += "（--force 取代它）";
        return Fail(error);
    }
    return 0;
}

// The listing is printed before the damage check. A damaged collection therefore still shows its
// readable entries, and the exit code is 1.
int RunList(const Options& o) {
    if (o.positional.size() != 1) return Usage("list 要一個 FILE");
    TPoemCollection pc;
    tPoemFileRec rec;
    if (!pc.ListCollection(o.positional[0], rec)) return Fail(PoemError(pc));
    std::string out;
    if (o.json) {
        // The JSON is built by hand. kind is emitted as its number, every string goes through
        // JsonString, and modified uses the same minute-precision date as the text form.
        out = "{\"kind\":" + std::to_string(rec.kind) +
              ",\"title\":" + JsonString(Big5ToUtf8(PoemFileTitle(rec))) +
              ",\"author\":" + JsonString(Big5ToUtf8(rec.author)) +
              ",\"count\":" + std::to_string(rec.count) + ",\"entries\":[";
        for (std::size_t i = 0; i < rec.entries.size(); ++i) {
            const auto& e = rec.entries[i];
            if (i > 0) out += ",";
            out += "{\"entry\":" + std::to_string(e.entry) +
                   ",\"title\":" + JsonString(Big5ToUtf8(e.title)) +
                   ",\"author\":" + JsonString(Big5ToUtf8(e.author)) +
                   ",\"scoreid\":" + std::to_string(e.score_id) +
                   ",\"modified\":" + JsonString(FormatDateTimeMinutes(e.modified)) + "}";
        }
        out += "]}\n";
    } else {
        out = Big5ToUtf8(PoemFileTitle(rec));
        if (!rec.author.empty()) out += "（" + Big5ToUtf8(rec.author) + "）";
        out += "\n";
        for (const auto& e : rec.entries) {
            out += std::to_string(e.entry) + ". " + Big5ToUtf8(e.author) + " - " +
                   Big5ToUtf8(e.title) + "　" + FormatDateTimeMinutes(e.modified) + "\n";
        }
    }
    std::fputs(out.c_str(), stdout);
    return WarnIfDamaged(o.positional[0], rec.damaged_at);
}

// Loads one poem, with the score book when one was named.
bool LoadEntry(const Options& o, const std::string& file, int entry, fbook& book, bool& have_book,
               tEditPoem& edit, std::string& error) {
    // have_book is cleared first so the caller's flag is false on every failure path.
    have_book = false;
    if (!o.book.empty()) {
        if (!OpenScoreBook(o.book, book, error)) return false;
        have_book = true;
    }
    TPoemCollection pc;
    // Without --book the poem is loaded with a null score book.
    if (!pc.LoadPoem(file, entry, have_book ? &book : nullptr, edit)) {
        error = PoemError(pc);
        return false;
    }
    return true;
}

int RunShow(const Options& o) {
    int entry = 0;
    if (o.positional.size() != 2 || !ParseInt(o.positional[1], entry)) {
        return Usage("show 要 FILE 和 ENTRY（獨立文件為 0）");
    }
    fbook book;
    bool have_book = false;
    tEditPoem edit;
    std::string error;
    // The entry is checked first, so a missing entry gets the specific HasEntry message rather
    // than a load error.
    if (!HasEntry(o.positional[0], entry, error)) return Fail(error);
    if (!LoadEntry(o, o.positional[0], entry, book, have_book, edit, error)) return Fail(error);
    std::string out;
    // Plain mode prints the exported text. --marks prints the header, then each line's characters
    // with a row of marks under it, but only for lines holding a wrong or vague cell. Filler cells
    // are skipped and empty cells show kBlank, so each mark sits under its character.
    if (!o.marks) {
        out = Big5ToUtf8(PoemTextExport(edit, have_book ? &book : nullptr)) + "\n";
    } else {
        out = Big5ToUtf8(PoemTextHeader(edit)) + "\n\n";
        for (const tLine& line : edit.poem.lines) {
            std::string text, marks;
            bool marked = false;
            for (const tPoemChar& cell : line.cells) {
                if (cell.IsFiller()) continue;
                text += Big5ToUtf8(cell.IsEmpty() ? kBlank : cell.ch);
                marks += StatusMark(cell.status);
                marked =
                    marked || IsWrongStatus(cell.status) || cell.status == TCellStatus::csVague;
            }
            out += text + "\n";
            if (marked) out += marks + "\n";
        }
    }
    // Strips every CR so output lines end in LF only. The i-- re-examines the position after the
    // erase; at 0 the unsigned wrap and the ++ bring i back to 0.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') out.erase(i--, 1);
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

// The poem is read with script detection, and the title and author are normalised in the same
// script. The character database and score book are then loaded, and a heading is split off. The
// body is fitted to the best score, and a writing score is built from the fit. The poem and its
// metadata are saved, and the entry index is printed. The exit code is kExitFaults when the fit
// has any wrong, empty or left-over cells.
int RunAdd(const Options& o) {
    if (o.positional.size() != 2) return Usage("add 要 FILE 和詩文檔（或 -）");
    std::string text, error, title, author, score;
    bool simplified = false;
    if (!ReadPoemInput(o.positional[1], text, error, TScriptChoice::kDetect, nullptr,
                       &simplified)) {
        return Fail(error);
    }
    // The title and author are in the poem's script: simplified with a simplified poem.
    const TScriptChoice script = simplified ? TScriptChoice::kSimplified : TScriptChoice::kDetect;
    if (!NormalizeArgument(o.title, title, error, script) ||
        !NormalizeArgument(o.author, author, error, script) ||
        !NormalizeArgument(o.score, score, error)) {
        return Fail(error);
    }
    // Without --book the score book is score.pbz in DataFolder.
    const std::string book_path = o.book.empty() ? DataFolder() + "/score.pbz" : o.book;
    fbook book;
    if (!LoadEngine(book_path, book, error)) return Fail(error);
    // A heading before the poem gives the title, the author and the tune when the options
    // do not.
    const TPoemHeading heading = SplitPoemHeading(text, &book);
    if (title.empty()) title = heading.title;
    if (author.empty()) author = heading.author;
    // Tune priority: --score, then the heading's tune, then none. A null tune makes BestFit rank
    // every score by best fit rather than filter by title.
    const std::string* tune = o.has_score             ? &score
                              : !heading.tune.empty() ? &heading.tune
                                                      : nullptr;
    TScoreFit fit;
    // Only the body after the heading is fitted, so title and author lines never count as poem
    // cells.
    if (!BestFit(book, heading.body, o.system, tune, fit, error)) return Fail(error);
    tEditPoem edit;
    ResetEditPoem(edit);
    if (!BuildScoreForWriting(book, fit.part, fit.chapter, fit.article, 20, edit.score)) {
        return Fail("無法建立譜");
    }
    CopyPoem(edit.poem, fit.poem, 20);
    edit.score_part = fit.part;
    edit.score_chapter = fit.chapter;
    edit.score_article = fit.article;
    edit.rhyme_system = static_cast<std::uint8_t>(fit.system);
    edit.title = title;
    edit.author = author;
    // Only the book's file name, in Big5, is stored with the poem, not its directory.
    const auto slash = book_path.rfind('/');
    edit.score_book =
        Utf8ToBig5(slash == std::string::npos ? book_path : book_path.substr(slash + 1));
    // A new or replaced entry gets the current day as both its creation and modification time.
    edit.created = edit.modified = NowDays();
    TPoemCollection pc;
    // -1 asks SavePoem for a new entry. The number printed below is edit.file_index as SavePoem
    // leaves it.
    const int entry = o.has_entry ? o.entry : -1;
    if (!pc.SavePoem(o.positional[0], entry, edit)) return Fail(PoemError(pc));
    std::printf("%d\n", edit.file_index);
    return fit.wrong + fit.empty + fit.left_over > 0 ? kExitFaults : kExitOk;
}

// The entry is checked before deleting, so a missing entry gets the HasEntry message.
int RunDelete(const Options& o) {
    int entry = 0;
    if (o.positional.size() != 2 || !ParseInt(o.positional[1], entry)) {
        return Usage("delete 要 FILE 和 ENTRY（獨立文件為 0）");
    }
    std::string error;
    if (!HasEntry(o.positional[0], entry, error)) return Fail(error);
    TPoemCollection pc;
    if (!pc.DeleteEntry(o.positional[0], entry)) return Fail(PoemError(pc));
    return 0;
}

// Two guards come first: OUT may not be the collection itself, and an existing poem file is
// replaced only with --force. "-" means standard output and skips both guards. Without --entry,
// the whole collection is exported; with it, a single poem is exported in --format.
int RunExport(const Options& o) {
    if (o.positional.size() != 2) return Usage("export 要 FILE 和 OUT");
    const std::string& file = o.positional[0];
    const std::string& out = o.positional[1];
    std::string error;
    if (out != "-" && SameFile(file, out)) {
        return Fail("輸出檔「" + out + "」就是詩集本身");
    }
    if (out != "-" && !o.force && IsPoemFile(out)) {
        return Fail("輸出檔「" + out + "」是詩詞文件；--force 取代它");
    }
    if (!o.has_entry) {
        tStringBook strings;
        if (!ReadStringBook(file, strings, error)) return Fail(Big5ToUtf8(error));
        // The extension is upper-cased, so "a.pbx" and "A.PBX" both select XML. Any other name
        // gets the non-XML export.
        const bool xml = UpperCaseBig5(std::filesystem::path(out).extension().string()) == ".PBX";
        if (!ExportCollection(strings, out, xml, error)) return Fail(error);
        // The collection export is written first; damage only turns the exit code to 1.
        return WarnIfDamaged(file, strings.damaged_at);
    }
    fbook book;
    bool have_book = false;
    tEditPoem edit;
    if (!HasEntry(file, o.entry, error)) return Fail(error);
    if (!LoadEntry(o, file, o.entry, book, have_book, edit, error)) return Fail(error);
    const fbook* score_book = have_book ? &book : nullptr;
    // The format is validated only after the entry has loaded. A bad --format therefore surfaces
    // only when FILE and ENTRY are usable.
    const std::string format = o.format.empty() ? "text" : o.format;
    if (out == "-") {
        std::string text;
        if (format == "bbcode") {
            text = PoemBBCode(edit, score_book, TBBCodeTags{}, false);
        } else if (format == "html") {
            text = PoemHtmlPage(edit, score_book);
        } else if (format == "text" || format == "gb") {
            // On the terminal, "gb" prints the same text as "text". The text is converted to UTF-8
            // either way; GB applies only to files.
            text = PoemTextExport(edit, score_book);
        } else {
            return Usage("沒有「" + format + "」這個格式（text、gb、html、bbcode）");
        }
        std::fputs((Big5ToUtf8(text) + "\n").c_str(), stdout);
        return 0;
    }
    // For a file, bbcode is written directly as its Big5 bytes through WriteOutputFile. The other
    // formats go through ExportPoemToFile with the matching file kind.
    TPoemFileKind kind;
    if (format == "text") {
        kind = TPoemFileKind::kBig5Text;
    } else if (format == "gb") {
        kind = TPoemFileKind::kGbText;
    } else if (format == "html") {
        kind = TPoemFileKind::kHtml;
    } else if (format == "bbcode") {
        if (!WriteOutputFile(out, PoemBBCode(edit, score_book, TBBCodeTags{}, false), error)) {
            return Fail(error);
        }
        return 0;
    } else {
        return Usage("沒有「" + format + "」這個格式（text、gb、html、bbcode）");
    }
    if (!ExportPoemToFile(edit, score_book, out, kind, error)) return Fail(error);
    return 0;
}

// The first argument is the subcommand. The rest are parsed before dispatch, so an option error is
// reported even for an unknown subcommand.
int RunCollection(const Arguments& args) {
    if (args.empty()) return Usage("要 create、list、show、add、delete 或 export");
    const std::string sub = args[0];
    Options o;
    const std::string error = ParseOptions(Arguments(args.begin() + 1, args.end()), o);
    if (!error.empty()) return Usage(error);
    if (sub == "create") return RunCreate(o);
    if (sub == "list") return RunList(o);
    if (sub == "show") return RunShow(o);
    if (sub == "add") return RunAdd(o);
    if (sub == "delete") return RunDelete(o);
    if (sub == "export") return RunExport(o);
    return Usage("沒有「" + sub + "」這個子命令");
}

// A namespace-scope constant built at static initialisation from the command name, its summary,
// the help text and RunCollection.
const CommandRegistration kCollection(
    "collection", "poem collections (.pfd): create, list, show, add, delete, export",
    "Usage: yunbi-cli collection create FILE [--title TITLE] [--force]\n"
    "       yunbi-cli collection list FILE [--json]\n"
    "       yunbi-cli collection show FILE ENTRY [--marks] [--book SCOREBOOK]\n"
    "       yunbi-cli collection add FILE POEM|- [--book SCOREBOOK] [--score TITLE]\n"
    "                                [--system N|NAME] [--title T] [--author A] [--entry N]\n"
    "       yunbi-cli collection delete FILE ENTRY\n"
    "       yunbi-cli collection export FILE OUT [--entry N] [--format text|gb|html|bbcode]\n"
    "                                [--book SCOREBOOK] [--force]\n"
    "\n"
    "create   a new, empty collection; an existing FILE is kept unless --force (a read-only\n"
    "         one always)\n"
    "list     the collection's title and its poems with their entry numbers\n"
    "show     one poem as text (ENTRY 0 for a standalone poem file); --marks shows the marks\n"
    "         of wrong and doubtful cells under each line\n"
    "add      fits a poem (UTF-8 text, - for standard input) to its best score, as check does,\n"
    "         and stores it; prints its entry number.  A title, author or tune line before the\n"
    "         poem gives the title, author and tune unless --title, --author or --score do.\n"
    "         Titles and authors are normalised like the poem (simplified and variant forms\n"
    "         become Big5 standard forms).  --entry N replaces entry N.\n"
    "delete   removes one entry\n"
    "export   the whole collection as book XML (OUT ending in .pbx) or one HTML page; with\n"
    "         --entry one poem in --format (OUT - prints it).  OUT is never the collection\n"
    "         itself, nor another poem file unless --force.\n"
    "\n"
    "Options:\n"
    "  --book FILE        score book (default: score.pbz beside the program)\n"
    "  --score TITLE      add: only scores whose title or other name begins with TITLE\n"
    "  --system N|NAME    add: rhyme system (see yunbi-cli check --help)\n"
    "  --title T, --author A   create/add: the title and author\n"
    "  --entry N          add: the entry to replace; export: the poem to export\n"
    "  --format F         export --entry: text, gb, html or bbcode (default text)\n"
    "  --marks            show: marks of wrong and doubtful cells\n"
    "  --json             list: machine-readable output\n"
    "  --force            create/export: replace an existing file\n"
    "  --help             this text\n"
    "\n"
    "Exit codes: 0 success; 1 the added poem has faults (wrong, unfilled or extra cells), or\n"
    "list/export found the collection damaged (the readable poems are still given); 2 usage\n"
    "error, a missing entry, or a file that cannot be used.\n",
    RunCollection);

}  // namespace
}  // namespace yb::cli
