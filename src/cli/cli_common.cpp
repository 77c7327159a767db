#include "cli/cli_common.h"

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

bool ReadPoemInput(const std::string& name, std::string& big5, std::string& error) {
    constexpr std::size_t kMaxInput = 1 << 20;  // a poem, not a library
    big5.clear();
    std::vector<char> buffer(kMaxInput + 1);
    std::size_t got = 0;
    if (name == "-") {
        std::cin.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        got = static_cast<std::size_t>(std::cin.gcount());
        if (std::cin.bad()) {
            error = "cannot read standard input";
            return false;
        }
    } else {
        std::error_code ec;
        if (std::filesystem::is_directory(name, ec)) {
            error = "'" + name + "' is a folder, not a poem";
            return false;
        }
        std::ifstream file(name, std::ios::binary);
        if (!file) {
            error = "cannot open '" + name + "'";
            return false;
        }
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        got = static_cast<std::size_t>(file.gcount());
        if (file.bad()) {
            error = "cannot read '" + name + "'";
            return false;
        }
    }
    if (got > kMaxInput) {
        error = "the input is larger than 1 MiB";
        return false;
    }
    const std::string_view text(buffer.data(), got);
    if (text.size() >= 2 &&
        ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
        error = "the input is UTF-16; give the poem as UTF-8 text";
        return false;
    }
    if (text.find('\0') != std::string_view::npos) {
        error = "the input holds NUL bytes; give the poem as UTF-8 text";
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "the input is empty";
        return false;
    }
    big5 = Utf8ToBig5(text);
    bool any_hanzi = false;
    for (std::size_t i = 0; i + 1 < big5.size() && !any_hanzi;) {
        const auto b = static_cast<unsigned char>(big5[i]);
        if (b >= 0xA4 && b <= 0xF9) any_hanzi = true;
        i += b >= 0x80 ? 2 : 1;
    }
    if (!any_hanzi) {
        big5.clear();
        error = "the input holds no Chinese characters";
        return false;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

bool WriteOutputFile(const std::string& name, std::string_view bytes, std::string& error) {
    return WriteFileAtomically(name, bytes, error);
}

int Fail(std::string_view command, std::string_view message, int status) {
    std::fprintf(stderr, "yunbi-cli %.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
                 static_cast<int>(message.size()), message.data());
    return status;
}

bool LoadEngine(const std::string& path, fbook& score_book, std::string& error) {
    std::string message;
    if (!LoadCharDatabase(DataFolder() + "/YBCHAR.DAT", kEngineCharBlocks, true, message)) {
        error = "character database: " + message;
        return false;
    }
    InvalidateToneMasks();
    if (!OpenBook(score_book, path, message)) {
        error = "cannot read score book '" + path + "': " + message;
        return false;
    }
    return true;
}

bool BestFit(const fbook& score_book, const std::string& text, int system, const std::string* title,
             TScoreFit& fit, std::string& error) {
    const std::vector<TScoreFit> fits =
        title == nullptr
            ? RankScores(score_book, text, system, {}, TFitOrder::kBestFit, 1)
            : RankScores(score_book, text, system, Utf8ToBig5(*title), TFitOrder::kFewestWrong, 1);
    if (fits.empty()) {
        error = title == nullptr ? std::string("the score book holds no scores")
                                 : "no score titled '" + *title + "' in the score book";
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
            return "　";
    }
}

}  // namespace yb::cli
