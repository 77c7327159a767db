// yunbi-cli char TEXT [--json] [--no-words] [--pinyin-style N] [--cantonese-style N]
// For each character: its Pingshui groups, Mandarin and Cantonese readings
// with example words, Cangjie code, strokes and frequency level.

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

std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

// Splits a CR LF separated text into its lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

std::string CharJson(const std::string& ch, bool words) {
    std::vector<std::string> fields;
    fields.push_back("\"char\":" + JsonString(Big5ToUtf8(ch)));
    std::vector<std::string> groups;
    const int hanzi = HanziIndexOf(ch);
    const int full = FullIndexOf(ch);
    if (hanzi >= 0) {
        for (int g : TCharDatabase::PingShui(hanzi))
            if (g)
                groups.push_back("{\"subgroup\":" + std::to_string(g) +
                                 ",\"name\":" + JsonString(Big5ToUtf8(PingShuiGroupName(g))) + "}");
    }
    fields.push_back("\"pingshui\":" + JsonArray(groups));
    std::vector<std::string> mandarin, cantonese, mandarinWords, cantoneseWords;
    const std::string& colon = Big5Literal("：");
    auto wordsOf = [&](int kind, std::vector<std::string>& out) {
        const std::string text = WordReadings(ch, kind, true);
        for (const std::string& line : Lines(text)) {
            const auto at = line.find(colon);
            out.push_back(JsonString(
                at == std::string::npos ? "" : Big5ToUtf8(line.substr(at + colon.size()))));
        }
    };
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
        } else if ((a == "--pinyin-style" || a == "--cantonese-style") && i + 1 < args.size()) {
            const int value = std::atoi(args[++i].c_str());
            if (a == "--pinyin-style")
                SetPinyinStyle(value);
            else
                SetCantoneseStyle(value);
        } else if (!haveText) {
            text = a;
            haveText = true;
        } else {
            std::fprintf(stderr, "yunbi-cli char: unexpected argument '%s'\n", a.c_str());
            return 2;
        }
    }
    if (!haveText) {
        std::fprintf(stderr,
                     "usage: yunbi-cli char TEXT [--json] [--no-words] [--pinyin-style 0|1] "
                     "[--cantonese-style 0..7]\n");
        return 2;
    }
    const std::string folder = ExecutableFolder();
    std::string message;
    if (!LoadCharDatabase(folder + "/YBCHAR.DAT", kAllCharBlocks, true, message)) {
        std::fprintf(stderr, "yunbi-cli char: %s\n", message.c_str());
        return 1;
    }
    if (!message.empty()) std::fprintf(stderr, "yunbi-cli char: %s\n", message.c_str());
    SetWordDataFolder(folder);

    const std::string big5 = Utf8ToBig5(text);
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < big5.size();) {
        const bool wide = static_cast<unsigned char>(big5[i]) >= 0x80 && i + 1 < big5.size();
        if (wide) chars.push_back(big5.substr(i, 2));
        i += wide ? 2 : 1;
    }
    if (json) {
        std::vector<std::string> items;
        for (const std::string& ch : chars) items.push_back(CharJson(ch, words));
        std::printf("%s\n", JsonArray(items).c_str());
    } else {
        bool first = true;
        for (const std::string& ch : chars) {
            const std::string hint = CharHintText(ch, true, true, true, words, words);
            if (hint.empty()) continue;
            if (!first) std::printf("\n");
            first = false;
            for (const std::string& line : Lines(hint))
                std::printf("%s\n", Big5ToUtf8(line).c_str());
        }
    }
    CloseWordFiles();
    return 0;
}

const CommandRegistration registration(
    "char", "Pingshui groups, readings and example words of each character", RunChar);

}  // namespace
}  // namespace yb::cli
