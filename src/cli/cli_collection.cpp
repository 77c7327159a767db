// yunbi-cli collection create FILE [--title TITLE] [--force]
//   an existing FILE is kept unless --force (a read-only one always).
// yunbi-cli collection list FILE [--json]
// yunbi-cli collection show FILE ENTRY [--marks] [--book SCOREBOOK]
// yunbi-cli collection add FILE POEM|- [--book SCOREBOOK] [--score TITLE] [--system N|NAME]
//                          [--title T] [--author A] [--entry N]
// yunbi-cli collection delete FILE ENTRY
// yunbi-cli collection export FILE OUT [--entry N --format text|gb|html|bbcode] [--book B]
//   a whole collection as book XML (OUT ending in .pbx) or one HTML page; with
//   --entry one poem (OUT "-" prints BBCode or text to standard output).
//   OUT is never the collection itself, nor another poem file unless --force.
// Texts are UTF-8 on the terminal; files are written in Big5 (GB for --format gb).
// Exit 0 on success, 1 when an added poem has wrong cells or when list or
// export found the collection damaged (the readable poems are still given and
// the damage is reported by byte position), 2 on errors.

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
#include "scores/poem_layout.h"
#include "scores/score_model.h"
#include "text/big5.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

int Fail(const std::string& message) { return cli::Fail("collection", message); }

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

std::string ParseOptions(const Arguments& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string number;
        if (a == "--json") {
            o.json = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--marks") {
            o.marks = true;
        } else if (a == "--book") {
            if (!value(o.book)) return "--book needs a file";
        } else if (a == "--score") {
            if (!value(o.score)) return "--score needs a title";
            o.has_score = true;
        } else if (a == "--title") {
            if (!value(o.title)) return "--title needs a text";
        } else if (a == "--author") {
            if (!value(o.author)) return "--author needs a text";
        } else if (a == "--format") {
            if (!value(o.format)) return "--format needs text, gb, html or bbcode";
        } else if (a == "--entry") {
            if (!value(number) || !ParseInt(number, o.entry)) return "--entry needs a number";
            o.has_entry = true;
        } else if (a == "--system") {
            std::string name;
            if (!value(name)) return "--system needs a number or name";
            o.system = RhymeSystemFromName(name);
            for (int s = 0; s < kRhymeSystemCount && o.system < 0; ++s) {
                if (RhymeSystemCaption(s) == Utf8ToBig5(name)) o.system = s;
            }
            if (o.system < 0) return "unknown rhyme system '" + name + "'";
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else {
            o.positional.push_back(a);
        }
    }
    return {};
}

bool OpenScoreBook(const std::string& path, fbook& book, std::string& error) {
    if (!OpenBook(book, path, error)) {
        error = "cannot read score book '" + path + "': " + error;
        return false;
    }
    return true;
}

std::string PoemError(const TPoemCollection& pc) { return Big5ToUtf8(pc.LastError()); }

// A damaged collection still lists and exports the poems that can be read;
// the damage is reported and the exit code is 1.
int WarnIfDamaged(const std::string& file, std::int64_t damaged_at) {
    if (damaged_at < 0) return 0;
    std::fprintf(stderr, "yunbi-cli collection: %s\n",
                 Big5ToUtf8(DamagedFileMessage(Utf8ToBig5(file), damaged_at)).c_str());
    return 1;
}

int RunCreate(const Options& o) {
    if (o.positional.size() != 1) return Fail("create needs one FILE");
    TPoemCollection pc;
    if (!pc.CreateCollection(o.positional[0], Utf8ToBig5(o.title), o.force)) {
        std::string error = PoemError(pc);
        if (!o.force && std::filesystem::exists(o.positional[0])) error += " (--force replaces it)";
        return Fail(error);
    }
    return 0;
}

int RunList(const Options& o) {
    if (o.positional.size() != 1) return Fail("list needs one FILE");
    TPoemCollection pc;
    tPoemFileRec rec;
    if (!pc.ListCollection(o.positional[0], rec)) return Fail(PoemError(pc));
    std::string out;
    if (o.json) {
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
    have_book = false;
    if (!o.book.empty()) {
        if (!OpenScoreBook(o.book, book, error)) return false;
        have_book = true;
    }
    TPoemCollection pc;
    if (!pc.LoadPoem(file, entry, have_book ? &book : nullptr, edit)) {
        error = PoemError(pc);
        return false;
    }
    return true;
}

int RunShow(const Options& o) {
    int entry = 0;
    if (o.positional.size() != 2 || !ParseInt(o.positional[1], entry)) {
        return Fail("show needs FILE and ENTRY (0 for a standalone file)");
    }
    fbook book;
    bool have_book = false;
    tEditPoem edit;
    std::string error;
    if (!LoadEntry(o, o.positional[0], entry, book, have_book, edit, error)) return Fail(error);
    std::string out;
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
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') out.erase(i--, 1);
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

int RunAdd(const Options& o) {
    if (o.positional.size() != 2) return Fail("add needs FILE and a POEM file (or -)");
    std::string text, error;
    if (!ReadPoemInput(o.positional[1], text, error)) return Fail(error);
    const std::string book_path = o.book.empty() ? DataFolder() + "/score.pbz" : o.book;
    fbook book;
    if (!LoadEngine(book_path, book, error)) return Fail(error);
    TScoreFit fit;
    if (!BestFit(book, text, o.system, o.has_score ? &o.score : nullptr, fit, error)) {
        return Fail(error);
    }
    tEditPoem edit;
    ResetEditPoem(edit);
    if (!BuildScoreForWriting(book, fit.part, fit.chapter, fit.article, 20, edit.score)) {
        return Fail("the score cannot be built");
    }
    CopyPoem(edit.poem, fit.poem, 20);
    edit.score_part = fit.part;
    edit.score_chapter = fit.chapter;
    edit.score_article = fit.article;
    edit.rhyme_system = static_cast<std::uint8_t>(fit.system);
    edit.title = Utf8ToBig5(o.title);
    edit.author = Utf8ToBig5(o.author);
    const auto slash = book_path.rfind('/');
    edit.score_book =
        Utf8ToBig5(slash == std::string::npos ? book_path : book_path.substr(slash + 1));
    edit.created = edit.modified = NowDays();
    TPoemCollection pc;
    const int entry = o.has_entry ? o.entry : -1;
    if (!pc.SavePoem(o.positional[0], entry, edit)) return Fail(PoemError(pc));
    std::printf("%d\n", edit.file_index);
    return fit.wrong > 0 ? 1 : 0;
}

int RunDelete(const Options& o) {
    int entry = 0;
    if (o.positional.size() != 2 || !ParseInt(o.positional[1], entry)) {
        return Fail("delete needs FILE and ENTRY (0 for a standalone file)");
    }
    TPoemCollection pc;
    if (!pc.DeleteEntry(o.positional[0], entry)) return Fail(PoemError(pc));
    return 0;
}

int RunExport(const Options& o) {
    if (o.positional.size() != 2) return Fail("export needs FILE and OUT");
    const std::string& file = o.positional[0];
    const std::string& out = o.positional[1];
    std::string error;
    if (out != "-" && SameFile(file, out)) {
        return Fail("the output '" + out + "' is the collection itself");
    }
    if (out != "-" && !o.force && IsPoemFile(out)) {
        return Fail("the output '" + out + "' is a poem file; --force replaces it");
    }
    if (!o.has_entry) {
        tStringBook strings;
        if (!ReadStringBook(file, strings, error)) return Fail(Big5ToUtf8(error));
        const bool xml = UpperCaseBig5(std::filesystem::path(out).extension().string()) == ".PBX";
        if (!ExportCollection(strings, out, xml, error)) return Fail(error);
        return WarnIfDamaged(file, strings.damaged_at);
    }
    fbook book;
    bool have_book = false;
    tEditPoem edit;
    if (!LoadEntry(o, file, o.entry, book, have_book, edit, error)) return Fail(error);
    const fbook* score_book = have_book ? &book : nullptr;
    const std::string format = o.format.empty() ? "text" : o.format;
    if (out == "-") {
        std::string text;
        if (format == "bbcode") {
            text = PoemBBCode(edit, score_book, TBBCodeTags{}, false);
        } else if (format == "html") {
            text = PoemHtmlPage(edit, score_book);
        } else if (format == "text" || format == "gb") {
            text = PoemTextExport(edit, score_book);
        } else {
            return Fail("unknown format '" + format + "'");
        }
        std::fputs((Big5ToUtf8(text) + "\n").c_str(), stdout);
        return 0;
    }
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
        return Fail("unknown format '" + format + "'");
    }
    if (!ExportPoemToFile(edit, score_book, out, kind, error)) return Fail(error);
    return 0;
}

int RunCollection(const Arguments& args) {
    if (args.empty()) return Fail("use create, list, show, add, delete or export");
    const std::string sub = args[0];
    Options o;
    const std::string error = ParseOptions(Arguments(args.begin() + 1, args.end()), o);
    if (!error.empty()) return Fail(error);
    if (sub == "create") return RunCreate(o);
    if (sub == "list") return RunList(o);
    if (sub == "show") return RunShow(o);
    if (sub == "add") return RunAdd(o);
    if (sub == "delete") return RunDelete(o);
    if (sub == "export") return RunExport(o);
    return Fail("unknown sub-command '" + sub + "'");
}

const CommandRegistration kCollection(
    "collection", "poem collections (.pfd): create, list, show, add, delete, export",
    RunCollection);

}  // namespace
}  // namespace yb::cli
