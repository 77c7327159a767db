/*
 * Checks that turn script arguments into things the window may open: a regular file inside the
 * script's own folder, a document that is not a program, a command line free of shell characters,
 * and an address of the command's own scheme. Each check returns an empty result or false on
 * refusal, and stores a short reason when `why` is given; the runner hands that reason to the
 * host. ResolveScriptFile checks in two rounds: first the written path as text, then the canonical
 * paths on disk. The helpers fold only ASCII letters and leave Big5 bytes as they are.
 */
#include "app/script_safety.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/script_parser.h"
#include "text/big5.h"
#include "text/codepage.h"

namespace yb::app {

namespace fs = std::filesystem;

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Lets callers write `return Say(...), std::string();`, and skips the reason when `why` is null.
void Say(std::string* why, const char* reason) {
    if (why) *why = reason;
}

}  // namespace

std::string ResolveScriptFile(std::string_view argument, const std::string& folder,
                              std::string* why) {
    const std::string written(TrimBig5(argument));
    if (written.empty()) return Say(why, "no file named"), std::string();
    // A name starting with RES:, in any case, is returned as written, without any folder or
    // filesystem check.
    if (StartsWithNoCase(written, "RES:")) return written;
    // Backslashes become slashes before conversion, so `music\spring.mid` and `music/spring.mid`
    // resolve alike.
    const std::string relative = Big5ToUtf8(BackslashesToSlashesBig5(written));
    // A leading slash or any ':' counts as absolute and is refused before the filesystem is asked.
    if (relative.empty() || relative.front() == '/' || relative.find(':') != std::string::npos)
        return Say(why, "absolute path"), std::string();
    // Every path piece is tested, the last one too: `a/../b` and `..` are refused, while `a..b`
    // passes.
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0)
            return Say(why, "path leaves the folder"), std::string();
        start = end + 1;
    }
    if (folder.empty()) return Say(why, "no folder"), std::string();
    std::error_code error;
    // Both paths are made canonical, so the test below compares resolved pieces rather than
    // spellings; a missing folder or file fails here.
    const fs::path base = fs::canonical(fs::path(folder), error);
    if (error) return Say(why, "no folder"), std::string();
    const fs::path full = fs::canonical(base / fs::path(relative), error);
    if (error) return Say(why, "file not found"), std::string();
    // Symbolic links are followed by canonical(): what they lead to must
    // still lie inside the folder.
    auto b = base.begin(), f = full.begin();
    // The test compares piece by piece, not as a string prefix, so folder `/a/b` does not contain
    // `/a/bc/x`.
    for (; b != base.end(); ++b, ++f)
        if (f == full.end() || *b != *f) return Say(why, "path leaves the folder"), std::string();
    // The folder itself is not a file.
    if (f == full.end()) return Say(why, "not a file"), std::string();
    if (!fs::is_regular_file(full, error)) return Say(why, "not a file"), std::string();
    return full.string();
}

bool IsProgramFile(const std::string& path) {
    // A path is a program when its lower-cased ending is on this list, so `Song.SH` matches `.sh`,
    // or when any execute bit is set.
    static const std::array<std::string_view, 22> kProgramEndings = {
        ".desktop",  ".sh",  ".bash", ".exe", ".com",     ".bat", ".cmd", ".scr",
        ".pif",      ".msi", ".jar",  ".py",  ".pl",      ".rb",  ".run", ".bin",
        ".appimage", ".js",  ".vbs",  ".lnk", ".command", ".elf"};
    const std::string lower = Lower(path);
    for (std::string_view ending : kProgramEndings)
        if (lower.size() >= ending.size() &&
            lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    std::error_code error;
    const fs::perms p = fs::status(fs::path(path), error).permissions();
    if (error) return true;  // what cannot be inspected is not opened
    return (p & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
           fs::perms::none;
}

bool SplitCommandLine(std::string_view line, std::vector<std::string>& words) {
    // Words are split on spaces outside double quotes. The quotes are dropped and may sit inside a
    // word: `"my prog" -x` gives `my prog` and `-x`, and `a""b` gives `ab`.
    words.clear();
    static constexpr std::string_view kShell = ";|&$`<>";
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); i = NextCharPos(line, i)) {
        const char c = line[i];
        if (IsLeadByte(c)) {  // a Big5 character: both bytes belong to the word
            word.append(line.substr(i, NextCharPos(line, i) - i));
            inWord = true;
            continue;
        }
        // Any of ;|&$`<> or a byte below 0x20, tab included, refuses the line, even inside quotes.
        if (static_cast<unsigned char>(c) < 0x20 || kShell.find(c) != std::string_view::npos)
            return false;
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return false;
    if (inWord) words.push_back(word);
    // An empty first word, as in `"" x`, fails, so on true words[0] is never empty.
    return !words.empty() && !words.front().empty();
}

std::string ScriptUrl(int command, std::string_view text, std::string* why) {
    const std::string address(TrimBig5(text));
    if (address.empty()) return Say(why, "no address"), std::string();
    // Spaces, control bytes and DEL refuse the address; bytes from 0x80 up pass.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F) return Say(why, "blank or control character"), std::string();
    std::vector<std::string_view> allowed;
    std::string_view prefix;
    switch (command) {
        case scHttp:
            allowed = {"http", "https"};
            prefix = "http://";
            break;
        case scMailto:
            allowed = {"mailto"};
            prefix = "mailto:";
            break;
        case scFtp:
            allowed = {"ftp"};
            prefix = "ftp://";
            break;
        default:
            return Say(why, "not an address command"), std::string();
    }
    // A scheme is letters (then letters, digits, "+", "-", ".") before a ":"
    // that is not followed by a digit (that would be host:port).
    std::string scheme;
    std::size_t i = 0;
    if (!address.empty() && std::isalpha(static_cast<unsigned char>(address[0]))) {
        while (i < address.size() && (std::isalnum(static_cast<unsigned char>(address[i])) ||
                                      address[i] == '+' || address[i] == '-' || address[i] == '.'))
            ++i;
        if (i < address.size() && address[i] == ':' &&
            !(i + 1 < address.size() && std::isdigit(static_cast<unsigned char>(address[i + 1]))))
            scheme = Lower(address.substr(0, i));
    }
    std::string url;
    // The scheme is taken from the prefix so that the checks below apply: `a@b` under MAILTO
    // becomes `mailto:a@b`.
    if (scheme.empty()) {
        url = std::string(prefix) + address;
        scheme = Lower(prefix.substr(0, prefix.find(':')));
    } else if (std::find(allowed.begin(), allowed.end(), scheme) != allowed.end()) {
        url = address;
    } else {
        return Say(why, "scheme not allowed"), std::string();
    }
    // rest is the position just after the scheme's ':'.
    const std::size_t rest = scheme.size() + 1;
    if (scheme == "mailto") {
        // The recipient runs from after `mailto:` up to the first '?' or the end; it must contain
        // '@' and must not start with '/'.
        const std::string to = url.substr(rest, url.find('?') - std::min(url.find('?'), rest));
        if (to.empty() || to.find('@') == std::string::npos || to.front() == '/')
            return Say(why, "no mail address"), std::string();
        return url;
    }
    // http, https, ftp: "//", then a host made of letters, digits, "-", ".",
    // or Big5 characters, an optional numeric port, then a path.
    if (url.compare(rest, 2, "//") != 0) return Say(why, "no host"), std::string();
    std::size_t h = rest + 2;
    const std::size_t hostStart = h;
    while (h < url.size() && (std::isalnum(static_cast<unsigned char>(url[h])) || url[h] == '-' ||
                              url[h] == '.' || static_cast<unsigned char>(url[h]) >= 0x80))
        ++h;
    if (h == hostStart) return Say(why, "no host"), std::string();
    if (h < url.size() && url[h] == ':') {
        const std::size_t portStart = ++h;
        while (h < url.size() && std::isdigit(static_cast<unsigned char>(url[h]))) ++h;
        if (h == portStart) return Say(why, "bad port"), std::string();
    }
    // Only the end, '/', '?' or '#' may follow the host and port, so `user@host` fails at the '@'.
    if (h < url.size() && url[h] != '/' && url[h] != '?' && url[h] != '#')
        return Say(why, "bad host"), std::string();
    return url;
}

}  // namespace yb::app
