#pragma once
// Readers for the builder's inputs: Rime dictionaries, Unihan files (plain
// or bzip2), the project's own tables and the essay word weights.  All
// UTF-8; a missing file is an error the builder reports.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace yb::databuilder {

// One body line of a Rime *.dict.yaml: text, code, weight in percent (-1
// when the line has none).
struct RimeEntry {
    std::string text;
    std::string code;
    double weight = -1;
};

// Reads a whole file, decompressing it when the name ends in ".bz2".
bool ReadInputFile(const std::string& path, std::string& bytes, std::string& error);

// Body lines of a Rime dictionary (after the "..." line), in file order.
bool ReadRimeDict(const std::string& path, std::vector<RimeEntry>& entries, std::string& error);

// Unihan fields: code point -> field name -> value, for the named fields.
using UnihanData = std::unordered_map<char32_t, std::map<std::string, std::string>>;
bool ReadUnihan(const std::string& path, const std::vector<std::string>& fields, UnihanData& data,
                std::string& error);

// One row of a table, with the line (from 1) it stands on for messages.
struct TableRow {
    std::string key;
    std::string value;
    int line = 0;
};

// A tab-separated two-column table with '#' comments: key -> value.
bool ReadTable(const std::string& path, std::vector<TableRow>& rows, std::string& error);

// "file:line: what" -- how every message about a line of an input names it.
std::string LineMessage(const std::string& path, int line, const std::string& what);

// Splits on one separator character, keeping empty fields.
std::vector<std::string> Split(const std::string& text, char separator);

}  // namespace yb::databuilder
