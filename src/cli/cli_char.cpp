// yunbi-cli char: each character's Pingshui groups, Mandarin and Cantonese readings with
// example words, Cangjie code, strokes and frequency level.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chars/char_database.h"
#include "chars/word_data.h"
#include "cli/cli_common.h"
#include "cli/command.h"
#include "text/big5_literal.h"
#include "text/codepage.h"

namespace yb::cli {
namespace {

// Joins values that are already JSON-encoded, such as JsonString results or objects, with commas
// inside brackets; nothing is quoted here, and an empty vector gives "[]".
std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

// Splits a CR LF separated text into its lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop runs while start <= size, so text ending in CR LF yields a trailing empty line and
    // empty text yields one empty line; e.g. "a\r\nb" gives "a","b" but "a\r\n" gives "a","".
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        // Skip both bytes of the CR LF separator.
        start = end + 2;
    }
    return lines;
}

// Builds one JSON object for the two-byte Big5 character ch. hanzi and full are indexes into two
// tables of the database, negative when ch is absent there; each field falls back to an empty
// array, "" or 0 when its index is missing.
std::string CharJson(const std::string& ch, bool words) {
    std::vector<std::string> fields;
    fields.push_back("\"char\":" + JsonString(Big5ToUtf8(ch)));
    std::vector<std::string> groups;
    const int hanzi = HanziIndexOf(ch);
    const int full = FullIndexOf(ch);
    if (hanzi >= 0) {
        // Zero entries in the Pingshui list are skipped, so only nonzero subgroup numbers reach
        // the array.
        for (int g : TCharDatabase::PingShui(hanzi))
            if (g)
                groups.push_back("{\"subgroup\":" + std::to_string(g) +
                                 ",\"name\":" + JsonString(Big5ToUtf8(PingShuiGroupName(g))) + "}");
    }
    fields.push_back("\"pingshui\":" + JsonArray(groups));
    std::vector<std::string> mandarin, cantonese, mandarinWords, cantoneseWords;
    // The Big5 full-width colon; each word line keeps only the text after its first colon.
    const std::string& colon = Big5Literal("：");
    // A line without the colon still pushes an empty string, so a words array has one entry for
    // each line WordReadings returns.
    auto wordsOf = [&](int kind, std::vector<std::string>& out) {
        const std::string text = WordReadings(ch, kind, true);
        for (const std::string& line : Lines(text)) {
            const auto at = line.find(colon);
            out.push_back(JsonString(
                at == std::string::npos ? "" : Big5ToUtf8(line.substr(at + colon.size()))));
        }
    };
    // Readings need both indexes: Mandarin comes from the full table and Cantonese from the hanzi
    // table. Example words are looked up only for a kind that has at least one reading.
    if (full >= 0 && hanzi >= 0) {
        for (TReadingCode r : TCharDatabase::PingYin(full))
            if (r) mandarin.push_back(JsonString(Big5ToUtf8(MandarinReadingText(r))));
        for (TReadingCode r : TCharDatabase::Cantonese(hanzi))
            if (r) cantonese.push_back(JsonString(Big5ToUtf8(CantoneseReadingText(r))));
        if (words && !mandarin.empty()) wordsOf(rkMandarin, mandarinWords);
        if (words && !cantonese.empty()) wordsOf(rkCantonese, cantoneseWords);
    }
    fields.push_back("\"mandarin\":" + JsonArray(mandarin));
    fields.push_back("\"cantonese\":" + JsonArray(cantonese));
    // With --no-words the two word keys are left out, not written as empty arrays.
    if (words) {
        fields.push_back("\"mandarin_words\":" + JsonArray(mandarinWords));
        fields.push_back("\"cantonese_words\":" + JsonArray(cantoneseWords));
    }
    fields.push_back("\"cangjie\":" +
                     JsonString(full >= 0 ? CangjieCodeText(TCharDatabase::Cangji(full)) : ""));
    fields.push_back("\"strokes\":" +
                     std::to_string(hanzi >= 0 ? TCharDatabase::Stroke(hanzi) : 0));
    fields.push_back("\"frequency\":" +
                     std::to_string(hanzi >= 0 ? TCharDatabase::FreQuency(hanzi) : 0));
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    return out + "}";
}

// Accepts one or two decimal digits, no sign, with a result no larger than max; e.g. "07" with max
// 7 gives 7 and true, "8" with max 7 gives false, "123" fails on length. value may be written even
// when false is returned.
bool ParseStyle(const std::string& text, int max, int& value) {
    if (text.empty() || text.size() > 2) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

// Options may come in any order; the first argument that is not an option is the text to look up,
// and a second one is a usage error. A lone "-" counts as text because the option test needs at
// least two bytes.
int RunChar(const Arguments& args) {
    std::string text;
    bool json = false;
    bool words = true;
    bool haveText = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--no-words") {
            words = false;
        } else if (a == "--pinyin-style" || a == "--cantonese-style") {
            const bool pinyin = a == "--pinyin-style";
            int value = 0;
            // ++i consumes the value so the loop does not read it again as text; a missing value
            // is a usage error too. The style is set at once, before the database is loaded.
            if (i + 1 >= args.size() || !ParseStyle(args[++i], pinyin ? 1 : 7, value)) {
                return UsageError("char", a + (pinyin ? " 要 0 或 1" : " 要 0 到 7"));
            }
            if (pinyin)
                SetPinyinStyle(value);
            else
                SetCantoneseStyle(value);
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("char", "沒有「" + a + "」這個選項");
        } else if (!haveText) {
            text = a;
            haveText = true;
        } else {
            return UsageError("char", "多了一個參數「" + a + "」（要查的字請連寫成一個參數）");
        }
    }
    if (!haveText) return UsageError("char", "沒有要查的字");
    std::string big5, error;
    // NormalizeArgument turns the argument into Big5 in big5, or fills error and fails.
    if (!NormalizeArgument(text, big5, error)) return Fail("char", error);
    const std::string folder = DataFolder();
    std::string message;
    if (!LoadCharDatabase(folder + "/YBCHAR.DAT", kAllCharBlocks, true, message)) {
        return Fail("char", "字庫 YBCHAR.DAT：" + message);
    }
    // A non-empty message after a successful load is reported through Fail, but its return value
    // is dropped, so the lookup goes on and can still exit 0.
    if (!message.empty()) Fail("char", message);
    SetWordDataFolder(folder);

    std::vector<std::string> chars;
    // A byte >= 0x80 followed by another byte starts a two-byte Big5 character; single-byte
    // characters are dropped, and a lead byte at the very end is skipped alone.
    for (std::size_t i = 0; i < big5.size();) {
        const bool wide = static_cast<unsigned char>(big5[i]) >= 0x80 && i + 1 < big5.size();
        if (wide) chars.push_back(big5.substr(i, 2));
        i += wide ? 2 : 1;
    }
    // JSON mode prints every two-byte character, including those below 0xA4 that text mode skips,
    // as one array on one line.
    if (json) {
        std::vector<std::string> items;
        for (const std::string& ch : chars) items.push_back(CharJson(ch, words));
        std::printf("%s\n", JsonArray(items).c_str());
    } else {
        bool first = true;
        for (const std::string& ch : chars) {
            if (static_cast<unsigned char>(ch[0]) < 0xA4) continue;  // punctuation and symbols
            // The words flag fills both example-word arguments; an empty hint means the character
            // is not in the database.
            const std::string hint = CharHintText(ch, true, true, true, words, words);
            // A blank line separates characters; none goes before the first one printed.
            if (!first) std::printf("\n");
            first = false;
            if (hint.empty()) {
                std::printf("%s：字庫中沒有這個字\n", Big5ToUtf8(ch).c_str());
                continue;
            }
            for (const std::string& line : Lines(hint))
                std::printf("%s\n", Big5ToUtf8(line).c_str());
        }
    }
    // Reached only on the success path; the early returns above do not call CloseWordFiles.
    CloseWordFiles();
    return 0;
}

// A static registration that ties the command name, summary and help text to RunChar.
const CommandRegistration registration(
    "char", "Pingshui groups, readings and example words of each character",
    "Usage: yunbi-cli char [OPTIONS] TEXT\n"
    "For each character of TEXT: its Pingshui rhyme groups, Mandarin and Cantonese readings\n"
    "with example words, Cangjie code, strokes and frequency level.  Simplified and variant\n"
    "forms are looked up under their Big5 standard forms (风 -> 風, 爲 -> 為).\n"
    "\n"
    "Options:\n"
    "  --json                 machine-readable output\n"
    "  --no-words             leave out the example words\n"
    "  --pinyin-style 0|1     how Mandarin readings are spelled\n"
    "  --cantonese-style 0..7 how Cantonese readings are spelled\n"
    "  --help                 this text\n"
    "\n"
    "Exit codes: 0 success; 2 usage error, a character without a Big5 form, or no character\n"
    "database.\n",
    RunChar);

}  // namespace
}  // namespace yb::cli
