#include "books/book_xml.h"

#include "books/book_xml_reader.h"

namespace yb {

void SetBookMessageSink(BookMessageSink sink) { Sink() = std::move(sink); }

namespace {

bool ReadWithSource(fbook& book, bool headerOnly, const std::filesystem::path* path,
                    std::string_view text, std::string& error) {
    tXML_Big5_PoemStructure reader(book, headerOnly);
    if (path) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(*path, ec)) {
            ResetBook(book, headerOnly);
            error = "cannot open " + path->string();
            return false;
        }
        reader.Tree().SetFileName(path->string());
    } else {
        reader.Tree().SetSourceText(std::string(text));
    }
    return reader.Read(error);
}

void FillHeader(const fbook& book, BookHeaderInfo& info) {
    info = BookHeaderInfo();
    info.Title = book.Title;
    if (book.Author > 0 && static_cast<std::size_t>(book.Author) < book.Authors.size()) {
        info.Author = book.Authors[static_cast<std::size_t>(book.Author)].Name;
    }
    info.ScoreBook = book.ScoreBook;
}

}  // namespace

bool LoadBook(fbook& book, const std::filesystem::path& path, std::string& error) {
    return ReadWithSource(book, false, &path, {}, error);
}

bool LoadBookFromText(fbook& book, std::string_view xml, std::string& error) {
    return ReadWithSource(book, false, nullptr, xml, error);
}

bool ReadBookHeader(const std::filesystem::path& path, BookHeaderInfo& info, std::string& error) {
    fbook scratch;
    bool ok = ReadWithSource(scratch, true, &path, {}, error);
    FillHeader(scratch, info);
    return ok;
}

bool ReadBookHeaderFromText(std::string_view xml, BookHeaderInfo& info, std::string& error) {
    fbook scratch;
    bool ok = ReadWithSource(scratch, true, nullptr, xml, error);
    FillHeader(scratch, info);
    return ok;
}

}  // namespace yb
