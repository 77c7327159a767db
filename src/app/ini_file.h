#pragma once
// The settings file: a Windows-style INI document kept as Big5 bytes.
//
// Sections and keys keep their order and their spelling; look-ups ignore the
// case of ASCII letters (never of Big5 trail bytes). Writing a document that
// was read changes only the keys that were written or deleted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yb::app {

class IniFile {
  public:
    /// Largest file the reader accepts; anything longer is refused.
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    /// Replaces the contents with the parsed bytes. Never fails: lines that are
    /// neither a section header nor "key=value" are kept as they are.
    void Parse(std::string_view bytes);
    /// The document with CR LF line ends.
    std::string Serialize() const;

    bool HasKey(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }
    /// The trimmed value (one pair of surrounding quotes removed) or `def`.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    /// Decimal, or hexadecimal after "$" or "0x"; anything else gives `def`.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    /// Any non-zero integer is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);

    std::vector<std::string> SectionNames() const;

  private:
    struct Line {
        std::string key;  // empty for comments and blank lines
        std::string value;
        std::string raw;  // the line as read, for lines that are not key=value
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    const Line* Find(std::string_view section, std::string_view key) const;
    Section* FindSection(std::string_view section);
    const Section* FindSection(std::string_view section) const;

    std::vector<Line> preamble_;
    std::vector<Section> sections_;
};

/// Reads the file; false (and an empty document) when it is missing, unreadable
/// or larger than IniFile::kMaxBytes.
bool LoadIniFile(const std::string& path, IniFile& ini);
/// Writes through a temporary file renamed into place; a failed write leaves the
/// old file as it was and, when `error` is given, puts there a message naming
/// the file and the reason.
bool SaveIniFile(const std::string& path, const IniFile& ini, std::string* error = nullptr);

/// Writes `bytes` to `path` the safe way (text/files.h WriteFileAtomically).
bool WriteBytesAtomically(const std::string& path, std::string_view bytes,
                          std::string* error = nullptr);

}  // namespace yb::app
