/*
 * Reads book XML into an fbook. Every entry point goes through ReadWithSource, which runs a
 * tXML_Big5_PoemStructure over either a file or text held in memory. A header read of a file first
 * parses only the first 64 KiB, and reads the whole file when that is not enough. The flag forms
 * copy a failed result's message out. The header forms read into a scratch book and copy its
 * title, author name and score-book flag.
 */
#include "books/book_xml.h"

#include <fstream>

#include "books/book_xml_reader.h"

namespace yb {

// The reader passes each message to Sink() only when a sink is set, so an empty function drops
// them.
void SetBookMessageSink(BookMessageSink sink) { Sink() = std::move(sink); }

namespace {

// Bytes of a file a header-only read tries first: the header of a book comes early.
constexpr std::size_t kHeaderProbe = 64 * 1024;

// Text is the source only when path is null; otherwise the file at path is read.
tReadResult ReadWithSource(fbook& book, bool headerOnly, const std::filesystem::path* path,
                           std::string_view text) {
    if (path && headerOnly) {
        // The start of the file is enough when the read ends with <info> inside it (or the
        // file is no longer); anything else is read again from the whole file.
        std::string probe(kHeaderProbe, '\0');
        std::ifstream in(*path, std::ios::binary);
        in.read(probe.data(), static_cast<std::streamsize>(probe.size()));
        // gcount is how many bytes arrived, so a file shorter than the probe leaves probe exactly
        // that long.
        probe.resize(static_cast<std::size_t>(in.gcount()));
        std::error_code ec;
        if (in.gcount() > 0 && std::filesystem::is_regular_file(*path, ec)) {
            // The file ended inside the probe, so this read saw the whole document and its result
            // stands even when <info> never closed.
            const bool whole = probe.size() < kHeaderProbe && in.eof();
            tXML_Big5_PoemStructure reader(book, headerOnly);
            reader.Tree().SetSourceText(std::move(probe));
            tReadResult result = reader.Read();
            if (reader.StoppedAfterInfo() || whole) return result;
        }
    }
    // Reached for a text source, a full read, or a probe that stopped before the end of <info>. A
    // new reader is made here, and Read resets the book first.
    tXML_Big5_PoemStructure reader(book, headerOnly);
    if (path) {
        std::error_code ec;
        // A missing or non-regular path gives kCannotOpen with offset -1 instead of a parse error.
        if (!std::filesystem::is_regular_file(*path, ec)) {
            ResetBook(book, headerOnly);
            return {TReadStatus::kCannotOpen, "cannot open " + path->string(), -1};
        }
        reader.SetFileName(path->string());
    } else {
        reader.SetSourceText(text);
    }
    return reader.Read();
}

bool Flagged(const tReadResult& result, std::string& error) {
    // On success the caller's error string is left as it was.
    if (!result) error = result.Message;
    return result.Ok();
}

void FillHeader(const fbook& book, BookHeaderInfo& info) {
    info = BookHeaderInfo();
    info.Title = book.Title;
    // Author 0 or an out-of-range index leaves the author name empty.
    if (book.Author > 0 && static_cast<std::size_t>(book.Author) < book.Authors.size()) {
        info.Author = book.Authors[static_cast<std::size_t>(book.Author)].Name;
    }
    info.ScoreBook = book.ScoreBook;
}

}  // namespace

tReadResult LoadBook(fbook& book, const std::filesystem::path& path) {
    return ReadWithSource(book, false, &path, {});
}

tReadResult LoadBookFromText(fbook& book, std::string_view xml) {
    return ReadWithSource(book, false, nullptr, xml);
}

bool LoadBook(fbook& book, const std::filesystem::path& path, std::string& error) {
    return Flagged(LoadBook(book, path), error);
}

bool LoadBookFromText(fbook& book, std::string_view xml, std::string& error) {
    return Flagged(LoadBookFromText(book, xml), error);
}

bool ReadBookHeader(const std::filesystem::path& path, BookHeaderInfo& info, std::string& error) {
    fbook scratch;
    bool ok = Flagged(ReadWithSource(scratch, true, &path, {}), error);
    // info is filled from the scratch book even when ok is false.
    FillHeader(scratch, info);
    return ok;
}

bool ReadBookHeaderFromText(std::string_view xml, BookHeaderInfo& info, std::string& error) {
    fbook scratch;
    bool ok = Flagged(ReadWithSource(scratch, true, nullptr, xml), error);
    FillHeader(scratch, info);
    return ok;
}

}  // namespace yb
