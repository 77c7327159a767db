/*
 * Holds an INI file as lines, so that saving keeps comments, blank lines and unknown lines. Parse
 * sorts lines into a preamble and named sections: key lines keep their trimmed key and value, and
 * every other line keeps its raw text. Section and key lookups compare names with SameTextBig5,
 * and the first match wins. Writes change a value in place or insert a new line, and Serialize
 * writes everything back with CRLF endings. LoadIniFile reads a whole file up to kMaxBytes, and
 * SaveIniFile writes it atomically.
 */
#include "app/ini_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "text/big5.h"
#include "text/files.h"

namespace yb::app {

void IniFile::Parse(std::string_view bytes) {
    preamble_.clear();
    sections_.clear();
    // Input over kMaxBytes leaves an empty file.
    if (bytes.size() > kMaxBytes) return;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<Line>* target = &preamble_;
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A final line without '\n' is still read; a trailing '\n' adds no empty line.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view trimmed = TrimBig5(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            size_t close = trimmed.find(']');
            if (close != std::string_view::npos) {
                // Text after ']' is dropped: "[ Ime ] ;x" opens section "Ime". A '[' line without
                // ']' falls through to the key/raw cases.
                sections_.push_back({std::string(TrimBig5(trimmed.substr(1, close - 1))), {}});
                target = &sections_.back().lines;
                continue;
            }
        }
        size_t eq = trimmed.find('=');
        // A key line does not start with ';' and has '=' after at least one character: "a = b"
        // gives key "a" and value "b", while "=x" stays raw.
        if (!trimmed.empty() && trimmed.front() != ';' && eq != std::string_view::npos && eq > 0) {
            std::string key(TrimBig5(trimmed.substr(0, eq)));
            if (!key.empty()) {
                target->push_back({key, std::string(TrimBig5(trimmed.substr(eq + 1))), {}});
                continue;
            }
        }
        // Lines before any section header go to the preamble.
        target->push_back({{}, {}, std::string(line)});
    }
}

// Key lines are rebuilt as "key=value" without the spaces they had. Every line, including the
// last, ends in CRLF.
std::string IniFile::Serialize() const {
    std::string out;
    auto put = [&out](const std::vector<Line>& lines) {
        for (const Line& line : lines) {
            if (line.key.empty()) {
                out += line.raw;
            } else {
                out += line.key;
                out += '=';
                out += line.value;
            }
            out += "\r\n";
        }
    };
    put(preamble_);
    for (const Section& section : sections_) {
        out += '[';
        out += section.name;
        out += "]\r\n";
        put(section.lines);
    }
    return out;
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
    for (const Section& s : sections_)
        if (SameTextBig5(s.name, section)) return &s;
    return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view section) {
    for (Section& s : sections_)
        if (SameTextBig5(s.name, section)) return &s;
    return nullptr;
}

const IniFile::Line* IniFile::Find(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    for (const Line& line : s->lines)
        if (!line.key.empty() && SameTextBig5(line.key, key)) return &line;
    return nullptr;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
    return Find(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    const Line* line = Find(section, key);
    if (!line) return std::string(def);
    std::string_view value = line->value;
    // One pair of matching quotes is removed: 'abc' gives abc, while "a' and a single quote
    // character stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    const Line* line = Find(section, key);
    if (!line) return def;
    std::string_view text = line->value;
    if (text.empty()) return def;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // At most 10 digits, so even "FFFFFFFFFF" fits in int64 without overflow.
    if (text.empty() || text.size() > 10) return def;
    int64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return def;
        value = value * base + digit;
    }
    if (negative) value = -value;
    // Hexadecimal values may use all 32 bits (colours such as $80000008).
    if (base == 16 && value >= 0 && value <= 0xFFFFFFFFLL) return static_cast<int32_t>(value);
    // A decimal value outside int32, such as 3000000000, returns the default.
    if (value < INT32_MIN || value > INT32_MAX) return def;
    return static_cast<int32_t>(value);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any nonzero integer is true; text that does not parse gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = FindSection(section);
    if (!s) {
        // A missing section is added at the end under the given spelling.
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    for (Line& line : s->lines) {
        if (!line.key.empty() && SameTextBig5(line.key, key)) {
            // The first matching key keeps its spelling and gets the new value.
            line.value = std::string(value);
            return;
        }
    }
    // New keys go after the last key of the section, before trailing blank lines.
    size_t at = s->lines.size();
    while (at > 0 && s->lines[at - 1].key.empty() && TrimBig5(s->lines[at - 1].raw).empty()) --at;
    // Lines [a=1, blank, blank] put the new key at index 1. A trailing comment is not blank, so a
    // new key goes after it.
    s->lines.insert(s->lines.begin() + at, Line{std::string(key), std::string(value), {}});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = FindSection(section);
    if (!s) return;
    // Removes every line with that key, duplicates included.
    std::erase_if(s->lines, [&](const Line& line) {
        return !line.key.empty() && SameTextBig5(line.key, key);
    });
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) names.push_back(s.name);
    return names;
}

bool LoadIniFile(const std::string& path, IniFile& ini) {
    // Clearing first means any failure leaves an empty file.
    ini.Parse({});
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // The size is checked before the buffer is allocated.
    if (size < 0 || static_cast<uint64_t>(size) > IniFile::kMaxBytes) return false;
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) return false;
    ini.Parse(bytes);
    return true;
}

bool WriteBytesAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    // The shared writer flushes to disk before the rename, checks every write
    // and clears what killed saves left behind.
    std::string message;
    const bool ok = WriteFileAtomically(path, bytes, message);
    // The message is copied even on success.
    if (error) *error = message;
    return ok;
}

bool SaveIniFile(const std::string& path, const IniFile& ini, std::string* error) {
    return WriteBytesAtomically(path, ini.Serialize(), error);
}

}  // namespace yb::app
