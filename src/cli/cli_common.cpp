/*
 * Holds helpers shared by yunbi-cli subcommands. They read and validate UTF-8 poem input and
 * command arguments into Big5, escape strings for JSON, and print error messages with their exit
 * status. They also load the character database and a score book, and pick the best-fitting score
 * for a poem. A typical add or check path is ReadPoemInput, then LoadEngine, then BestFit, with
 * Fail or UsageError reporting any step that fails. LoadEngine loads the character database and
 * clears cached tone masks before opening the score book, so a later fit sees that database.
 */
#include "cli/cli_common.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "books/packed_book.h"
#include "chars/char_database.h"
#include "scores/check_tone_mask.h"
#include "text/codepage.h"

namespace yb::cli {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const unsigned char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Clears its outputs first. It then rejects, in order: oversize input, a UTF-16 byte-order mark,
// NUL bytes, blank text, invalid UTF-8, characters missing from the character set, and text with
// no hanzi. Only full success fills big5, note and simplified.
bool ReadPoemInput(const std::string& name, std::string& big5, std::string& error,
                   TScriptChoice script, std::string* note, bool* simplified) {
    constexpr std::size_t kMaxInput = 1 << 20;  // a poem, not a library
    big5.clear();
    if (note != nullptr) note->clear();
    // Read in pieces up to one byte past the limit: a poem costs no megabyte of zeroed memory.
    std::string buffer;
    const std::string where = name == "-" ? std::string("標準輸入") : "「" + name + "」";
    auto read_all = [&](std::istream& in) {
        char piece[64 * 1024];
        // Reading stops one byte past the limit, so exactly 1 MiB is accepted while 1 MiB + 1 byte
        // is caught below. want never lets the buffer grow past kMaxInput + 1.
        while (buffer.size() <= kMaxInput && in) {
            const std::size_t want = std::min(sizeof piece, kMaxInput + 1 - buffer.size());
            in.read(piece, static_cast<std::streamsize>(want));
            buffer.append(piece, static_cast<std::size_t>(in.gcount()));
        }
        // End of input is normal; only a stream in the bad state counts as a read failure.
        return !in.bad();
    };
    if (name == "-") {
        if (!read_all(std::cin)) {
            error = "無法讀取標準輸入";
            return false;
        }
    } else {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec)) {
            error = where + "是資料夾，不是詩文檔";
            return false;
        }
        std::ifstream file(name, std::ios::binary);
        if (!file) {
            error = "無法開啟" + where;
            return false;
        }
        if (!read_all(file)) {
            error = "無法讀取" + where;
            return false;
        }
    }
    const std::size_t got = buffer.size();
    if (got > kMaxInput) {
        error = where + "超過 1 MiB";
        return false;
    }
    const std::string_view text(buffer);
    // FF FE and FE FF are the two UTF-16 byte-order marks.
    if (text.size() >= 2 &&
        ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
        error = where + "是 UTF-16 文字；請改用 UTF-8";
        return false;
    }
    if (text.find('\0') != std::string_view::npos) {
        error = where + "含有 NUL 位元組，不是 UTF-8 文字";
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = where + "是空的";
        return false;
    }
    const TInputText input = NormalizeInputText(text, script);
    if (!input.utf8_ok) {
        // bad_offset is zero-based, so one is added for a one-based byte count in the message.
        error = where + "不是 UTF-8 文字（第 " + std::to_string(input.bad_offset + 1) +
                " 個位元組起；Big5 或 GB 文字請先轉為 UTF-8）";
        return false;
    }
    if (!input.missing.empty()) {
        error = where + "：" + MissingCharsMessage(input.missing);
        return false;
    }
    bool any_hanzi = false;
    // Walks the Big5 text: a byte of 0x80 or more leads a two-byte character. A lead byte in
    // A4..F9 counts as hanzi. For example, 41 A4 40 steps 1 to the A4 and finds one.
    for (std::size_t i = 0; i + 1 < input.big5.size() && !any_hanzi;) {
        const auto b = static_cast<unsigned char>(input.big5[i]);
        if (b >= 0xA4 && b <= 0xF9) any_hanzi = true;
        i += b >= 0x80 ? 2 : 1;
    }
    if (!any_hanzi) {
        error = where + "沒有漢字";
        return false;
    }
    big5 = input.big5;
    if (note != nullptr) *note = NormalizationNote(input);
    if (simplified != nullptr) *simplified = input.simplified;
    return true;
}

// Does the same UTF-8 and missing-character checks as ReadPoemInput, but without the emptiness or
// hanzi checks, so an empty argument yields an empty big5.
bool NormalizeArgument(std::string_view utf8, std::string& big5, std::string& error,
                       TScriptChoice script) {
    const TInputText input = NormalizeInputText(utf8, script);
    if (!input.utf8_ok) {
        error = "參數「" + std::string(utf8) + "」不是 UTF-8 文字";
        return false;
    }
    if (!input.missing.empty()) {
        error = "參數「" + std::string(utf8) + "」：" + MissingCharsMessage(input.missing);
        return false;
    }
    big5 = input.big5;
    return true;
}

// The reader's parse-error text becomes a Chinese message. Line and column are taken from the last
// " (line " when both numbers parse. Any other message is converted to UTF-8 with control bytes
// below 0x20 dropped and each U+FFFD replaced by '?'.
std::string ReaderErrorText(std::string_view big5) {
    constexpr std::string_view kParseError = "Illegal file format.";
    if (big5.starts_with(kParseError)) {
        std::string out = "檔案格式不合";
        const std::size_t at = big5.rfind(" (line ");
        int line = 0, column = 0;
        if (at != std::string_view::npos &&
            std::sscanf(std::string(big5.substr(at)).c_str(), " (line %d, column %d)", &line,
                        &column) == 2) {
            out += "（第 " + std::to_string(line) + " 行第 " + std::to_string(column) + " 欄）";
        }
        return out;
    }
    std::string out;
    for (const char c : Big5ToUtf8(big5)) {
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    for (std::size_t at = out.find(bad); at != std::string::npos; at = out.find(bad, at)) {
        out.replace(at, bad.size(), "?");
    }
    return out;
}

// Equal strings match at once. The error_code form of equivalent returns false, rather than
// throwing, when either path does not exist.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

bool WriteOutputFile(const std::string& name, std::string_view bytes, std::string& error) {
    return WriteFileAtomically(name, bytes, error);
}

// %.*s with explicit lengths prints the string_views, which need not be NUL-terminated.
int Fail(std::string_view command, std::string_view message, int status) {
    std::fprintf(stderr, "yunbi-cli %.*s：%.*s\n", static_cast<int>(command.size()), command.data(),
                 static_cast<int>(message.size()), message.data());
    return status;
}

int UsageError(std::string_view command, std::string_view message) {
    std::fprintf(stderr, "yunbi-cli %.*s：%.*s（用法見 yunbi-cli %.*s --help）\n",
                 static_cast<int>(command.size()), command.data(), static_cast<int>(message.size()),
                 message.data(), static_cast<int>(command.size()), command.data());
    return kExitError;
}

bool LoadEngine(const std::string& path, fbook& score_book, std::string& error) {
    std::string message;
    if (!LoadCharDatabase(DataFolder() + "/YBCHAR.DAT", kEngineCharBlocks, true, message)) {
        error = "字庫 YBCHAR.DAT：" + message;
        return false;
    }
    InvalidateToneMasks();
    if (!OpenBook(score_book, path, message)) {
        error = "無法讀取譜書「" + path + "」：" + ReaderErrorText(message);
        return false;
    }
    return true;
}

// Without a title, every score is ranked by best fit. With a title, only scores matching it are
// ranked, by fewest wrong cells. Only the top result is requested, and an empty result yields an
// error naming the missing title when one was given.
bool BestFit(const fbook& score_book, const std::string& text, int system, const std::string* title,
             TScoreFit& fit, std::string& error, const TScoreOutlines* outlines) {
    const std::vector<TScoreFit> fits =
        title == nullptr
            ? RankScores(score_book, text, system, {}, TFitOrder::kBestFit, 1, outlines)
            : RankScores(score_book, text, system, *title, TFitOrder::kFewestWrong, 1, outlines);
    if (fits.empty()) {
        error = title == nullptr ? std::string("譜書中沒有譜")
                                 : "譜書中沒有名為「" + Big5ToUtf8(*title) + "」的譜";
        return false;
    }
    fit = fits.front();
    return true;
}

const char* StatusMark(TCellStatus status) {
    switch (status) {
        case TCellStatus::csWrongTone:
            return "聲";
        case TCellStatus::csNotRepeated:
            return "疊";
        case TCellStatus::csWrongFixed:
            return "定";
        case TCellStatus::csWrongRhyme:
            return "韻";
        case TCellStatus::csVague:
            return "疑";
        default:
            // Cells without a mark get a full-width space, so the mark row stays aligned under the
            // line's characters.
            return "　";
    }
}

}  // namespace yb::cli
