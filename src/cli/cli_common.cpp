#include "cli/cli_common.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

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
    std::vector<char> buffer(kMaxInput + 1);
    std::size_t got = 0;
    if (name == "-") {
        std::cin.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        got = static_cast<std::size_t>(std::cin.gcount());
    } else {
        std::ifstream file(name, std::ios::binary);
        if (!file) {
            error = "cannot open '" + name + "'";
            return false;
        }
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        got = static_cast<std::size_t>(file.gcount());
    }
    if (got > kMaxInput) {
        error = "the input is larger than 1 MiB";
        return false;
    }
    big5 = Utf8ToBig5(std::string_view(buffer.data(), got));
    return true;
}

}  // namespace yb::cli
