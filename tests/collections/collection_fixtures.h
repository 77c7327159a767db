#pragma once
// Helpers for the collection and export tests: temporary folders and small
// poems written in code (texts in UTF-8).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "../scores/poem_fixtures.h"
#include "scores/poem.h"
#include "text/codepage.h"
#include "text/files.h"

namespace yb::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("yunbi-poems-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string FileBytes(const std::filesystem::path& path) {
    std::string bytes, error;
    ReadWholeFile(path, bytes, error);
    return bytes;
}

// A cell of a poem being written.
inline tPoemChar Cell(std::string_view utf8, TSymbolCode symbol = 18,
                      TCellStatus status = TCellStatus::csCorrect) {
    tPoemChar cell;
    cell.symbol = symbol;
    cell.text_type = 2;
    cell.status = status;
    cell.ch = utf8.empty() ? std::string() : B5(utf8);
    return cell;
}

// A poem of one line per text (one cell per character) on score `score_id`.
inline tEditPoem MakePoem(const std::string& title, const std::vector<std::string>& lines,
                          std::uint32_t score_id = 0) {
    tEditPoem edit;
    edit.title = B5(title);
    edit.author = B5("作者");
    edit.poem.unique_id = score_id;
    edit.created = 45000.5;
    edit.modified = 45001.75;
    int paragraph = 0;
    for (const std::string& text : lines) {
        tLine line;
        line.paragraph = paragraph++;
        line.score_id = static_cast<std::int32_t>(score_id);
        const std::string big5 = B5(text);
        for (std::size_t i = 0; i + 1 < big5.size(); i += 2) {
            tPoemChar cell;
            cell.symbol = 18;
            cell.text_type = 2;
            cell.status = TCellStatus::csCorrect;
            cell.ch = big5.substr(i, 2);
            line.cells.push_back(cell);
        }
        edit.poem.lines.push_back(line);
    }
    return edit;
}

}  // namespace yb::test
