/*
 * Turns the script text of books and themes into a list of named commands with their arguments,
 * and says from the command table under which trigger each command may run. ParseScript walks the
 * text once: it reads a name, skips to ';' or '(', and collects the arguments separated by ','
 * until ')'. It steps by whole characters, so the second byte of a Big5 character is never
 * compared with a separator, quote or slash. ScriptText and ScriptNumber read the collected
 * arguments afterwards, and a missing argument gives empty text or 0.
 */
#include "app/script_parser.h"

#include <algorithm>
#include <charconv>

#include "text/big5.h"

namespace yb::app {

// Entry i must carry Number i, because callers index this array by command number. Bits 0 to 11 of
// the flags are the ScriptTrigger values, 0x1000 is kScriptAfterGodOnce and 0x2000 is
// kScriptNeedsAllow. For example, EXECUTE's 0x3000 sets no trigger bit, so EXECUTE can run only
// right after BEGODONCE and only with AllowScripts on.
const std::array<tScriptRec, kScriptCommandCount> kScriptCommands = {{
    {0, "", 0},
    {1, "COPYTO", 0x1400},
    {2, "PREVENTGUPING", 0x1420},
    {3, "MAKEDIFFERENT", 0x1420},
    {4, "MAKESAME", 0x1420},
    {5, "PREVENTGUZHE", 0x1420},
    {6, "BESTFIT", 0x1420},
    {7, "PLAYMEDIA", 0x39C0},
    {8, "SETBGMUSIC", 0x39DF},
    {9, "MEDIAPLAY", 0x39C0},
    {10, "MEDIAPAUSE", 0x39C0},
    {11, "MEDIASTOP", 0x39C0},
    {12, "MEDIARESET", 0x39C0},
    {13, "MEDIARESUME", 0x39C0},
    {14, "MEDIAPAUSEPLAY", 0x39C0},
    {15, "MEDIAMENUCLEAR", 0x39C0},
    {16, "MEDIAMENUADD", 0x19DC},
    {17, "MEDIAMENUSHOW", 0x3900},
    {18, "SHOWIMAGE", 0x39C0},
    {19, "SETPREVIEW", 0x1BDF},
    {20, "HIDEPREVIEW", 0x39C0},
    {21, "SHOWPREVIEW", 0x39C0},
    {22, "ZOOMPREVIEW", 0x39C0},
    {23, "SHOWMESSAGE", 0x3900},
    {24, "SHOWTHEMECOMMENT", 0x3900},
    {25, "SHOWBOOKFACTS", 0x3900},
    {26, "SHOWBOOKCOMMENT", 0x3900},
    {27, "SHOWAUTHORINFO", 0x391C},
    {28, "SHOWPOEMCOMMENT", 0x391C},
    {29, "SHOWTRANSLATION", 0x391C},
    {30, "SHOWTOC", 0x3903},
    {31, "HIDETOC", 0x3903},
    {32, "SHOWSEARCH", 0x3900},
    {33, "HIDESEARCH", 0x3900},
    {34, "SEARCHNEXT", 0x3100},
    {35, "SHOWOPTIONS", 0x3900},
    {36, "SHOWDICTIONARY", 0x3900},
    {37, "SHOWHELPFILE", 0x3900},
    {38, "SHOWABOUT", 0x3900},
    {39, "HIDESELECTION", 0x3900},
    {40, "NEXTPOEM", 0x3900},
    {41, "PREVPOEM", 0x3900},
    {42, "FIRSTPOEM", 0x3900},
    {43, "LASTPOEM", 0x3900},
    {44, "GOTOPOEM", 0x3800},
    {45, "GOTOEDITING", 0x3900},
    {46, "SCREENMODE", 0x1901},
    {47, "SHOWSCREENMENU", 0x3900},
    {48, "SETONTOP", 0x1901},
    {49, "SETTASKBAR", 0x1901},
    {50, "HTTP", 0x3900},
    {51, "MAILTO", 0x3900},
    {52, "FTP", 0x3900},
    {53, "EXECUTE", 0x3000},
    {54, "OPENFILE", 0x3000},
    {55, "SHOWQUICKOPTIONS", 0x3900},
    {56, "SETGRIDLINEWIDTH", 0x1101},
    {57, "SETSCOREFIRST", 0x1101},
    {58, "SETSHOWSCORE", 0x1101},
    {59, "STARTIME", 0x3900},
    {60, "STOPIME", 0x3900},
    {61, "SETRHYMESYSTEM", 0x391E},
    {62, "SELECTRHYMESYSTEM", 0x3900},
    {63, "SHOWINSERTMENU", 0x3900},
    {64, "SHOWBOOKMARKMENU", 0x3900},
    {65, "SHOWOPENBOOKMENU", 0x3100},
    {66, "SHOWEXAMPLEMENU", 0x3900},
    {67, "SETINSERTION", 0x1820},
    {68, "SETPOEMSCORE", 0x1020},
    {69, "SETNEXTSCORE", 0x1A00},
    {70, "APPENDNEXTSCORE", 0x1A00},
    {71, "UPDATEACTIONS", 0x1901},
    {72, "TOGGLECONTROL", 0x1101},
    {73, "SHOWCONTROL", 0x1101},
    {74, "HIDECONTROL", 0x1101},
    {75, "SETVISIBLE", 0x1101},
    {76, "SETDOWN", 0x1101},
    {77, "SETENABLED", 0x1101},
    {78, "SETTOCPOSITION", 0x1100},
    {79, "SETSEARCHPOSITION", 0x1100},
    {80, "SETPREVIEWPOSITION", 0x1100},
    {81, "EXPORTTOCLIPBOARD", 0x1900},
    {82, "EXPORTBBCODETOCLIPBOARD", 0x1900},
    {83, "SHOWMEMOTEXT", 0x1FDF},
    {84, "BEGODONCE", 0x1FDF},
}};

// The search skips entry 0, so nothing matches its empty name. Matching is exact, so the caller
// must upper-case the name first: "nextpoem" gives 0 and "NEXTPOEM" gives 40.
int FindScriptCommand(std::string_view upperName) {
    if (upperName.empty()) return scNone;
    for (const tScriptRec& r : kScriptCommands)
        if (r.Number != scNone && r.Name == upperName) return r.Number;
    return scNone;
}

// Numbers and triggers outside the table are rejected before the array is indexed. Then bit
// `trigger` of the flags is tested: SETBGMUSIC's 0x39DF has bit 4 set, so it is allowed under
// stArticle.
bool CommandAllowedUnder(int command, int trigger) {
    if (command <= scNone || command >= kScriptCommandCount) return false;
    if (trigger < 0 || trigger >= kScriptTriggerCount) return false;
    return (kScriptCommands[static_cast<std::size_t>(command)].Flags >> trigger) & 1;
}

namespace {

bool IsNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position after the character at `pos` (two bytes for a Big5 lead byte).
std::size_t Next(std::string_view text, std::size_t pos) {
    // The min keeps the result at most text.size(), so loops that test against the size stop even
    // when the last byte starts a two-byte character.
    return std::min(text.size(), NextCharPos(text, pos));
}

// Moves to the first of `stops` at or after `pos`, stepping by characters.
std::size_t SkipTo(std::string_view text, std::size_t pos, std::string_view stops) {
    // Returns text.size() when no stop follows, which callers treat as the end of the script.
    while (pos < text.size() && stops.find(text[pos]) == std::string_view::npos)
        pos = Next(text, pos);
    return pos;
}

// A quoted argument from the opening quote at `pos`; returns the position
// after the closing quote (or the end).
std::size_t ReadQuoted(std::string_view text, std::size_t pos, std::string& out) {
    // Either quote may open an argument, but only the same quote closes it, so 'say "hi"' keeps
    // its double quotes.
    const char quote = text[pos++];
    while (pos < text.size() && text[pos] != quote) {
        // '/R' or '/r' becomes CR LF, and any other '/x' gives x, so '//' gives a slash. A slash
        // that is the last byte of the text is kept as it is.
        if (text[pos] == '/' && pos + 1 < text.size()) {
            const char escaped = text[pos + 1];
            if (escaped == 'R' || escaped == 'r') {
                out += "\r\n";
                pos += 2;
                continue;
            }
            ++pos;  // the slash goes; the character after it is taken as it is
        }
        const std::size_t end = Next(text, pos);
        out.append(text.substr(pos, end - pos));
        pos = end;
    }
    // An unclosed quote takes the rest of the text; otherwise the closing quote is skipped.
    return pos < text.size() ? pos + 1 : pos;
}

}  // namespace

// Each pass reads one command. For example, `NEXTPOEM;SHOWMESSAGE("a/Rb", x)` gives NEXTPOEM with
// no arguments and SHOWMESSAGE with "a\r\nb" and "x".
std::vector<ScriptCommand> ParseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    std::size_t pos = 0;
    while (pos < text.size() && commands.size() < kMaxScriptCommands) {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && IsNameChar(text[pos])) ++pos;
        ScriptCommand command;
        command.Name = UpperCaseBig5(text.substr(start, pos - start));
        // Whatever stands between the name and its ";" or "(" is ignored.
        pos = SkipTo(text, pos, ";(");
        if (pos < text.size() && text[pos] == '(') {
            ++pos;
            while (pos < text.size()) {
                while (pos < text.size() && IsBlank(text[pos])) ++pos;
                std::string arg;
                // Text between a closing quote and the next ',' or ')' is dropped, so `("a" b, c)`
                // gives "a" and "c".
                if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
                    pos = ReadQuoted(text, pos, arg);
                    pos = SkipTo(text, pos, ",)");
                } else {
                    // An unquoted argument keeps its trailing blanks and any slashes as written;
                    // `()` gives one empty argument.
                    const std::size_t from = pos;
                    pos = SkipTo(text, pos, ",)");
                    arg.assign(text.substr(from, pos - from));
                }
                // Arguments past the limit are still read, so that the ')' is found, but they are
                // not stored.
                if (command.Args.size() < kMaxScriptArgs) command.Args.push_back(std::move(arg));
                if (pos >= text.size()) break;
                if (text[pos++] == ')') break;
            }
        } else if (pos < text.size()) {
            ++pos;  // the ";"
        }
        if (command.Name.empty()) continue;  // stray separators name no command
        // A command with an unknown name stays in the list with Number 0.
        command.Number = FindScriptCommand(command.Name);
        commands.push_back(std::move(command));
    }
    return commands;
}

// n is 1-based; 0, negative values and positions past the list give an empty string.
std::string ScriptText(const ScriptCommand& c, int n) {
    if (n < 1 || n > static_cast<int>(c.Args.size())) return std::string();
    return c.Args[static_cast<std::size_t>(n - 1)];
}

// Leading and trailing blanks are trimmed, one leading '+' is allowed, and the whole rest must be
// a decimal int. So " 12 " gives 12 and "-3" gives -3, while "12px", "0x10" and values outside the
// int range give 0.
int ScriptNumber(const ScriptCommand& c, int n) {
    const std::string text(TrimBig5(ScriptText(c, n)));
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return 0;
    return value;
}

}  // namespace yb::app
