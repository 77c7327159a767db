/*
 * Loads the builder's input files into memory and parses them line by line. ReadInputFile reads
 * the raw bytes and, for names ending in ".bz2", inflates them with libbzip2. Each reader calls it
 * first, then walks the text with ForEachLine, which strips line ends and numbers lines from 1.
 * ReadRimeDict, ReadUnihan and ReadTable split lines on tabs with Split and add what they accept
 * to the caller's containers, silently skipping lines they do not recognise. A failure comes back
 * as false with a message in error, prefixed with the path or built by LineMessage for one line.
 */
#include "inputs.h"

#include <bzlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace yb::databuilder {
namespace {

// The size check comes first so the compare never starts before the beginning of a string shorter
// than the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Decompress(const std::string& compressed, std::string& out, std::string& error) {
    bz_stream stream{};
    // Passing 0, 0 selects no trace output and the normal (not low-memory) decompression mode.
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
        error = "bzip2 initialisation failed";
        return false;
    }
    stream.next_in = const_cast<char*>(compressed.data());
    stream.avail_in = static_cast<unsigned>(compressed.size());
    // Output is drained in 64 KiB chunks and appended to out; each call to BZ2_bzDecompress fills
    // at most this buffer.
    char buffer[1 << 16];
    int rc = BZ_OK;
    while (rc == BZ_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        rc = BZ2_bzDecompress(&stream);
        // Appends only the bytes this call produced; avail_out counts what is still unused in the
        // buffer.
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Input is used up and the buffer was not filled, yet the end marker has not been seen:
        // the data stopped early. Breaking here leaves rc at BZ_OK, which the check below reports
        // as damaged.
        if (rc == BZ_OK && stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    BZ2_bzDecompressEnd(&stream);
    // Only a complete stream ending in BZ_STREAM_END counts as success; any libbzip2 error code
    // also lands here.
    if (rc != BZ_STREAM_END) {
        error = "bzip2 data is damaged";
        return false;
    }
    return true;
}

// Calls `line` for every line (without the line end).
template <typename F>
void ForEachLine(const std::string& text, F line) {
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        // Drops one '\r' so CRLF files give the same lines as LF files.
        if (stop > start && text[stop - 1] == '\r') --stop;
        line(std::string(text, start, stop - start), ++number);
        // A final '\n' ends the loop without an extra empty line, and empty text calls nothing.
        // For example "a\r\n\nb" gives "a" (1), "" (2) and "b" (3).
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // Every separator yields a field, so "a,,b" gives three parts, a trailing separator gives
        // a trailing empty part, and "" gives one empty part.
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

bool ReadInputFile(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    // bytes holds the raw file content even if decompression below fails.
    bytes = content.str();
    if (EndsWith(path, ".bz2")) {
        std::string plain;
        if (!Decompress(bytes, plain, error)) {
            error = path + ": " + error;
            return false;
        }
        // Swaps the plain text in so bytes ends up holding the decompressed data without another
        // copy.
        bytes.swap(plain);
    }
    return true;
}

bool ReadRimeDict(const std::string& path, std::vector<RimeEntry>& entries, std::string& error) {
    std::string text;
    if (!ReadInputFile(path, text, error)) return false;
    bool body = false;
    // Lines up to and including the first line that is exactly "..." form the header and are
    // skipped.
    ForEachLine(text, [&](const std::string& line, int) {
        if (!body) {
            body = line == "...";
            return;
        }
        if (line.empty() || line[0] == '#') return;
        const auto fields = Split(line, '\t');
        // Needs at least text and code; a line with an empty text or code field is dropped, so
        // every entry has a non-empty code.
        if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) return;
        RimeEntry entry{fields[0], fields[1], -1};
        if (fields.size() >= 3 && !fields[2].empty()) {
            try {
                // std::stod reads the leading number and ignores the rest, so a weight "5%" gives
                // 5; a field with no leading number throws and keeps -1.
                entry.weight = std::stod(fields[2]);
            } catch (...) {
                entry.weight = -1;
            }
        }
        entries.push_back(std::move(entry));
    });
    // With no "..." line every line was header, so nothing was added to entries.
    if (!body) {
        error = path + ": no \"...\" line before the entries";
        return false;
    }
    return true;
}

bool ReadUnihan(const std::string& path, const std::vector<std::string>& fields, UnihanData& data,
                std::string& error) {
    std::string text;
    if (!ReadInputFile(path, text, error)) return false;
    bool ok = true;
    ForEachLine(text, [&](const std::string& line, int number) {
        // Once a bad code point has been found, later lines are skipped, so the file's first error
        // is the one reported. Lines not starting with "U+" (comments, blanks) are ignored.
        if (!ok || line.size() < 3 || line[0] != 'U' || line[1] != '+') return;
        const auto parts = Split(line, '\t');
        if (parts.size() < 3) return;
        bool wanted = false;
        for (const auto& f : fields) wanted = wanted || parts[1] == f;
        if (!wanted) return;
        // Strips the "U+" prefix: "U+4E00" gives "4E00", parsed below as hexadecimal 0x4E00.
        const std::string hex = parts[0].substr(2);
        char* end = nullptr;
        const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
        // Rejects an empty number, trailing non-hex text and values beyond the Unicode range.
        // Entries stored from earlier lines stay in data.
        if (hex.empty() || *end != '\0' || cp > 0x10FFFF) {
            error = LineMessage(path, number, "bad code point " + parts[0]);
            ok = false;
            return;
        }
        // A later line for the same code point and field replaces the earlier value; only the
        // third tab field is kept.
        data[static_cast<char32_t>(cp)][parts[1]] = parts[2];
    });
    return ok;
}

bool ReadTable(const std::string& path, std::vector<TableRow>& rows, std::string& error) {
    std::string text;
    if (!ReadInputFile(path, text, error)) return false;
    ForEachLine(text, [&](const std::string& line, int number) {
        if (line.empty() || line[0] == '#') return;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) return;
        // Splits at the first tab only, so any further tabs stay in the value; lines without a tab
        // are skipped. Rows are appended to what rows already holds.
        rows.push_back({line.substr(0, tab), line.substr(tab + 1), number});
    });
    return true;
}

std::string LineMessage(const std::string& path, int line, const std::string& what) {
    // For example ("data/pingshui.txt", 12, "bad sub-group for 東") gives "data/pingshui.txt:12:
    // bad sub-group for 東".
    return path + ":" + std::to_string(line) + ": " + what;
}

}  // namespace yb::databuilder
