/*
 * Reads and writes the packed book format: a signature, a version, two key bytes, a table of
 * section offsets, and a header of scrambled strings and fields, followed by sections of parts,
 * authors, scripts, notes, styles and tables of contents. PackedReader is a template over the byte
 * source: ByteReader reads memory, while FileByteReader takes a file descriptor, a size and a
 * name. ReadPacked decodes into a scratch book and moves it to the caller only on success.
 * PackedWriter writes into a ByteWriter, leaves the offset table zeroed, and patches the recorded
 * offsets in at the end. Each string in both directions passes through a Scrambler keyed by the
 * two header bytes. OpenBook picks packed reading or LoadBook by the file's signature.
 */
#include "books/packed_book.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "books/book_xml.h"
#include "books/packed_scrambler.h"
#include "text/big5.h"
#include "text/file_byte_reader.h"
#include "text/files.h"
#include "text/stream.h"

namespace yb {

namespace {

using packed_detail::Scrambler;

// Smallest size of each record on disk, used to refuse counts that the rest
// of the file cannot hold before anything is allocated.
constexpr std::size_t kMinPart = 4 + 4 + 4 + 4 + 1 + 4;
// Minimum sizes count an empty string as 4 bytes. For example, a part is end offset 4, title 4,
// author 4, script 4, text type 1 and chapter count 4, totalling 21. An article is title 4, four
// int32 fields 16, the six indices 24, text type 1 and text 4, totalling 49.
constexpr std::size_t kMinChapter = kMinPart;
constexpr std::size_t kMinArticle = 4 + 4 + 4 + 4 + 4 + 6 * 4 + 1 + 4;
constexpr std::size_t kMinAuthor = 8;
constexpr std::size_t kMinScript = 4;
constexpr std::size_t kMinNote = 8;
// A style is name 4, font 4, flags 1, four colours 16, font style 4, size 4, alignment 4 and text
// type 1, totalling 38. A contents entry is five int32 fields, totalling 20.
constexpr std::size_t kMinStyle = 4 + 4 + 1 + 16 + 4 + 4 + 4 + 1;
constexpr std::size_t kMinToc = 4 + 4 + 4 + 4;
constexpr std::size_t kMinTocEntry = 20;
// The table always has 12 slots. The writer fills slots 0 to 7, and the reader seeks by slots 1 to
// 6.
constexpr std::size_t kSectionTableEntries = 12;
// Bytes loaded first by a header-only read; the header of an ordinary book
// fits easily.
constexpr std::size_t kHeaderProbe = 64 * 1024;

template <typename In>
class PackedReader {
  public:
    template <typename... Source>
    explicit PackedReader(Source&&... source)
        : in_(std::forward<Source>(source)...), scrambler_(0, 0) {}

    void Read(fbook& book, bool headerOnly) {
        if (in_.ReadUInt32() != kPackedBookSignature) throw StreamError("not a packed book");
        in_.ReadUInt32();  // version, not checked
        std::uint8_t key1 = in_.ReadByte();
        std::uint8_t key2 = in_.ReadByte();
        scrambler_ = Scrambler(key1, key2);
        std::uint32_t table[kSectionTableEntries];
        for (auto& entry : table) entry = in_.ReadUInt32();

        book.Title = String();
        std::string authorName = String();
        String();  // description text (the notes section has it)
        String();  // copyright text
        book.Base = String();
        book.Password = String();
        book.Reserved = in_.ReadByte();
        book.ScoreBook = in_.ReadByte() != 0;
        book.AutoToc = in_.ReadByte();
        book.TextType = in_.ReadByte();
        book.ArticleTotal = in_.ReadInt32();
        book.Tag = in_.ReadInt32();
        book.Author = in_.ReadInt32();
        book.Description = in_.ReadInt32();
        book.Copyright = in_.ReadInt32();
        book.Script = in_.ReadInt32();
        in_.ReadInt32();  // reserved

        // A header-only read skips every section. It builds author 0 empty and author 1 with the
        // header's name, and points Author at 1. ReadBookInfo relies on Authors[1].
        if (headerOnly) {
            book.Authors.assign(1, tAuthor());
            book.Authors.push_back(tAuthor{0, std::move(authorName)});
            book.Author = 1;
            book.Description = book.Copyright = book.Script = 0;
            return;
        }

        Seek(table[1], "parts");
        // Count checks each record count against the bytes left before resize allocates anything.
        book.Parts.resize(Count(kMinPart, "part"));
        for (fpart& part : book.Parts) ReadPart(part);
        Seek(table[2], "authors");
        book.Authors.resize(Count(kMinAuthor, "author"));
        for (tAuthor& author : book.Authors) {
            author.Info = in_.ReadInt32();
            author.Name = String();
        }
        Seek(table[3], "scripts");
        book.Scripts.resize(Count(kMinScript, "script"));
        for (std::string& script : book.Scripts) script = String();
        Seek(table[4], "notes");
        book.Notes.resize(Count(kMinNote, "note"));
        for (tScriptStr& note : book.Notes) {
            note.Script = in_.ReadInt32();
            note.Text = String();
        }
        Seek(table[5], "styles");
        book.Styles.resize(Count(kMinStyle, "style"));
        for (tCharStyle& style : book.Styles) ReadStyle(style);
        Seek(table[6], "tables of contents");
        book.Tocs.resize(Count(kMinToc, "table of contents"));
        for (TTOC& toc : book.Tocs) {
            // The table of contents stores its entry count before its name and options, as the
            // writer does. The end offset is skipped.
            in_.ReadInt32();  // end offset
            std::size_t entries = Count(kMinTocEntry, "contents entry");
            toc.Name = String();
            toc.Options = in_.ReadInt32();
            toc.Entries.resize(entries);
            for (TTocEntry& e : toc.Entries) {
                e.Text = in_.ReadInt32();
                e.Part = in_.ReadInt32();
                e.Chapter = in_.ReadInt32();
                e.Article = in_.ReadInt32();
                e.Level = in_.ReadInt32();
            }
        }
        Repair(book);
    }

  private:
    // Each string is copied once, into its place, and unscrambled there.
    std::string String() {
        // The view's bytes are copied once into the string and unscrambled there.
        std::string text(in_.ReadLStringView());
        scrambler_.ApplyInPlace(text);
        return text;
    }

    void Seek(std::uint32_t offset, const char* section) {
        // Offsets below 4 (inside the signature) or past the end of the input throw. An offset
        // equal to the size is accepted.
        if (offset < 4 || offset > in_.Size()) {
            throw StreamError(std::string("bad offset of the section ") + section);
        }
        in_.Seek(offset);
    }

    // A count that the rest of the file can hold at `minSize` bytes a record.
    std::size_t Count(std::size_t minSize, const char* what) {
        // The count may not exceed Remaining() / minSize. For example, with 1000 bytes left and
        // articles of at least 49 bytes, up to 20 pass and 21 throws.
        std::int32_t count = in_.ReadInt32();
        if (count < 0 || static_cast<std::size_t>(count) > in_.Remaining() / minSize) {
            throw StreamError(std::string("bad ") + what + " count " + std::to_string(count));
        }
        return static_cast<std::size_t>(count);
    }

    void ReadPart(fpart& part) {
        in_.ReadInt32();  // end offset
        part.Title = String();
        part.Author = in_.ReadInt32();
        part.Script = in_.ReadInt32();
        part.TextType = in_.ReadByte();
        part.Chapters.resize(Count(kMinChapter, "chapter"));
        for (fchapter& chapter : part.Chapters) {
            in_.ReadInt32();  // end offset
            chapter.Title = String();
            chapter.Author = in_.ReadInt32();
            chapter.Script = in_.ReadInt32();
            chapter.TextType = in_.ReadByte();
            chapter.Articles.resize(Count(kMinArticle, "article"));
            for (fpoem& a : chapter.Articles) {
                a.Title = String();
                a.Serial = in_.ReadInt32();
                a.UniqueId = in_.ReadInt32();
                // Only the low 14 bits are kept. A title format outside 0 to kTitleFormatCount-1
                // becomes 0.
                a.ScoreOptions = static_cast<std::uint16_t>(in_.ReadUInt32() & 0x3FFF);
                std::int32_t format = in_.ReadInt32();
                a.TitleFormat = format >= 0 && format < kTitleFormatCount
                                    ? static_cast<std::uint8_t>(format)
                                    : 0;
                a.Author = in_.ReadInt32();
                a.Script = in_.ReadInt32();
                a.Style = in_.ReadInt32();
                a.TitleNote = in_.ReadInt32();
                a.Translation = in_.ReadInt32();
                a.Description = in_.ReadInt32();
                a.TextType = in_.ReadByte();
                a.Text = String();
            }
        }
    }

    void ReadStyle(tCharStyle& s) {
        s.Name = String();
        s.Font = String();
        s.Flags = in_.ReadByte();
        s.Color = in_.ReadInt32();
        s.Background = in_.ReadInt32();
        s.HighlightColor = in_.ReadInt32();
        s.HighlightBackground = in_.ReadInt32();
        s.FontStyle = in_.ReadUInt32();
        s.Size = in_.ReadInt32();
        // Only the low byte of the stored alignment is kept.
        s.Alignment = static_cast<std::uint8_t>(in_.ReadInt32() & 0xFF);
        s.TextType = in_.ReadByte();
    }

    // Makes every table index point into its table (a bad index becomes 0)
    // and gives every table its reserved entries.
    static void Repair(fbook& book) {
        // Each empty table gets a default entry first, so index 0 is always in range when the
        // fixes below fall back to it.
        if (book.Authors.empty()) book.Authors.emplace_back();
        if (book.Scripts.empty()) book.Scripts.emplace_back();
        if (book.Notes.empty()) book.Notes.emplace_back();
        // Missing built-in styles are rebuilt after the stored ones.
        for (std::size_t i = book.Styles.size(); i < kBuiltInStyleCount; ++i) {
            book.Styles.push_back(MakeBuiltInStyle(static_cast<int>(i), false));
        }
        auto fix = [](std::int32_t& index, std::size_t size) {
            if (index < 0 || static_cast<std::size_t>(index) >= size) index = 0;
        };
        // The sizes are taken after the tables have been extended, so indices are checked against
        // the final tables.
        const std::size_t authors = book.Authors.size(), scripts = book.Scripts.size(),
                          notes = book.Notes.size(), styles = book.Styles.size();
        fix(book.Author, authors);
        fix(book.Description, notes);
        fix(book.Copyright, notes);
        fix(book.Script, scripts);
        for (tAuthor& a : book.Authors) fix(a.Info, notes);
        for (tScriptStr& n : book.Notes) fix(n.Script, scripts);
        for (fpart& part : book.Parts) {
            fix(part.Author, authors);
            fix(part.Script, scripts);
            for (fchapter& chapter : part.Chapters) {
                fix(chapter.Author, authors);
                fix(chapter.Script, scripts);
                for (fpoem& a : chapter.Articles) {
                    fix(a.Author, authors);
                    fix(a.Script, scripts);
                    fix(a.Style, styles);
                    fix(a.TitleNote, notes);
                    fix(a.Translation, notes);
                    fix(a.Description, notes);
                }
            }
        }
        for (TTOC& toc : book.Tocs) {
            for (TTocEntry& e : toc.Entries) {
                fix(e.Text, notes);
                // A level below 1 becomes 1. An entry with Part below 0 keeps its fields as
                // stored.
                if (e.Level < 1) e.Level = 1;
                if (e.Part < 0) continue;  // a heading or a special kind
                bool valid = static_cast<std::size_t>(e.Part) < book.Parts.size() &&
                             e.Chapter >= 0 &&
                             static_cast<std::size_t>(e.Chapter) <
                                 book.Parts[static_cast<std::size_t>(e.Part)].Chapters.size() &&
                             e.Article >= 0 &&
                             static_cast<std::size_t>(e.Article) <
                                 book.Parts[static_cast<std::size_t>(e.Part)]
                                     .Chapters[static_cast<std::size_t>(e.Chapter)]
                                     .Articles.size();
                // A part, chapter or article position that does not exist in the book turns the
                // entry into the Part -1 kind instead of being removed.
                if (!valid) e.Part = e.Chapter = e.Article = -1;
            }
        }
        // Totals are recomputed from the repaired parts and chapters instead of trusting the
        // stored ArticleTotal.
        ComputeArticleTotals(book);
    }

    In in_;
    Scrambler scrambler_;
};

class PackedWriter {
  public:
    // Only the first key byte varies; the second is always kPackedKeyByte2.
    PackedWriter(std::uint8_t key1) : scrambler_(key1, kPackedKeyByte2), key1_(key1) {}

    std::string Write(const fbook& book, std::string_view base) {
        out_.WriteUInt32(kPackedBookSignature);
        out_.WriteUInt32(kPackedBookVersion);
        out_.WriteByte(key1_);
        out_.WriteByte(kPackedKeyByte2);
        const std::size_t table = out_.Size();
        std::int32_t entries[kSectionTableEntries] = {};
        // Zero bytes reserve the offset table; the loop near the end patches in the recorded
        // offsets.
        out_.WriteRepeated(0, kSectionTableEntries * 4);

        // Index 0 or an out-of-range index writes an empty string, so the header never reads
        // outside the notes.
        auto note = [&book](std::int32_t index) -> std::string_view {
            if (index > 0 && static_cast<std::size_t>(index) < book.Notes.size()) {
                return book.Notes[static_cast<std::size_t>(index)].Text;
            }
            return {};
        };
        String(book.Title);
        // The author name is written only for an index above 0 that lies inside Authors; otherwise
        // it is empty.
        String(book.Author > 0 && static_cast<std::size_t>(book.Author) < book.Authors.size()
                   ? std::string_view(book.Authors[static_cast<std::size_t>(book.Author)].Name)
                   : std::string_view());
        String(note(book.Description));
        String(note(book.Copyright));
        String(base);
        String(book.Password);
        out_.WriteByte(book.Reserved);
        out_.WriteByte(book.ScoreBook ? 1 : 0);
        out_.WriteByte(book.AutoToc);
        out_.WriteByte(book.TextType);
        // The total is counted from the articles themselves rather than taken from
        // book.ArticleTotal.
        std::int32_t total = 0;
        for (const fpart& part : book.Parts) {
            for (const fchapter& chapter : part.Chapters) {
                total += static_cast<std::int32_t>(chapter.Articles.size());
            }
        }
        out_.WriteInt32(total);
        out_.WriteInt32(book.Tag);
        out_.WriteInt32(book.Author);
        out_.WriteInt32(book.Description);
        out_.WriteInt32(book.Copyright);
        out_.WriteInt32(book.Script);
        // Slot 0 records where the reserved int32 lies.
        entries[0] = Offset();
        out_.WriteInt32(0);

        entries[1] = Offset();
        Count(book.Parts.size());
        for (const fpart& part : book.Parts) WritePart(part);
        entries[2] = Offset();
        Count(book.Authors.size());
        for (const tAuthor& a : book.Authors) {
            out_.WriteInt32(a.Info);
            String(a.Name);
        }
        entries[3] = Offset();
        Count(book.Scripts.size());
        for (const std::string& s : book.Scripts) String(s);
        entries[4] = Offset();
        Count(book.Notes.size());
        for (const tScriptStr& n : book.Notes) {
            out_.WriteInt32(n.Script);
            String(n.Text);
        }
        entries[5] = Offset();
        Count(book.Styles.size());
        for (const tCharStyle& s : book.Styles) WriteStyle(s);
        entries[6] = Offset();
        Count(book.Tocs.size());
        for (const TTOC& toc : book.Tocs) {
            // Each table of contents record starts with a placeholder that EndRecord patches with
            // the offset just past the record.
            std::size_t end = BeginRecord();
            Count(toc.Entries.size());
            String(toc.Name);
            out_.WriteInt32(toc.Options);
            for (const TTocEntry& e : toc.Entries) {
                out_.WriteInt32(e.Text);
                out_.WriteInt32(e.Part);
                out_.WriteInt32(e.Chapter);
                out_.WriteInt32(e.Article);
                out_.WriteInt32(e.Level);
            }
            EndRecord(end);
        }
        // Slot 7 marks the end of the data. Slots 8 to 11 stay 0.
        entries[7] = Offset();
        for (std::size_t i = 0; i < kSectionTableEntries; ++i) {
            out_.PatchInt32(table + 4 * i, entries[i]);
        }
        return out_.Take();
    }

  private:
    std::int32_t Offset() const { return static_cast<std::int32_t>(out_.Size()); }
    void Count(std::size_t n) { out_.WriteInt32(static_cast<std::int32_t>(n)); }
    // Scrambles first, then writes the result with its length prefix, which String in the reader
    // undoes.
    void String(std::string_view s) { out_.WriteLString(scrambler_.Apply(s)); }
    std::size_t BeginRecord() {
        std::size_t at = out_.Size();
        out_.WriteInt32(0);
        return at;
    }
    void EndRecord(std::size_t at) { out_.PatchInt32(at, Offset()); }

    // Parts and chapters carry end offsets; articles do not.
    void WritePart(const fpart& part) {
        std::size_t partEnd = BeginRecord();
        String(part.Title);
        out_.WriteInt32(part.Author);
        out_.WriteInt32(part.Script);
        out_.WriteByte(part.TextType);
        Count(part.Chapters.size());
        for (const fchapter& chapter : part.Chapters) {
            std::size_t chapterEnd = BeginRecord();
            String(chapter.Title);
            out_.WriteInt32(chapter.Author);
            out_.WriteInt32(chapter.Script);
            out_.WriteByte(chapter.TextType);
            Count(chapter.Articles.size());
            for (const fpoem& a : chapter.Articles) {
                String(a.Title);
                out_.WriteInt32(a.Serial);
                out_.WriteInt32(a.UniqueId);
                out_.WriteUInt32(a.ScoreOptions);
                out_.WriteInt32(a.TitleFormat);
                out_.WriteInt32(a.Author);
                out_.WriteInt32(a.Script);
                out_.WriteInt32(a.Style);
                out_.WriteInt32(a.TitleNote);
                out_.WriteInt32(a.Translation);
                out_.WriteInt32(a.Description);
                out_.WriteByte(a.TextType);
                String(a.Text);
            }
            EndRecord(chapterEnd);
        }
        EndRecord(partEnd);
    }

    void WriteStyle(const tCharStyle& s) {
        String(s.Name);
        String(s.Font);
        out_.WriteByte(s.Flags);
        out_.WriteInt32(s.Color);
        out_.WriteInt32(s.Background);
        out_.WriteInt32(s.HighlightColor);
        out_.WriteInt32(s.HighlightBackground);
        out_.WriteUInt32(s.FontStyle);
        out_.WriteInt32(s.Size);
        out_.WriteInt32(s.Alignment);
        out_.WriteByte(s.TextType);
    }

    ByteWriter out_;
    Scrambler scrambler_;
    std::uint8_t key1_;
};

std::uint8_t RandomKey() {
    // Seeded once from the steady clock. The range 1 to 255 never yields 0, which
    // WritePackedBookData treats as a request for a random key.
    static std::mt19937 generator(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 255)(generator));
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent, so "." is used and relative paths still resolve.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

bool IsPackedBookData(std::string_view bytes) {
    // The signature is the four bytes 00 77 25 06; shorter data is never packed.
    return bytes.size() > 3 && bytes.substr(0, 4) == std::string_view("\x00\x77\x25\x06", 4);
}

bool IsPackedBook(const std::filesystem::path& path) {
    // A plain read of four bytes: a stream's set-up costs more than the read.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened, or that holds fewer than four bytes, is not packed.
    if (!file) return false;
    char head[4];
    const bool read = std::fread(head, 1, 4, file) == 4;
    std::fclose(file);
    return read && IsPackedBookData(std::string_view(head, 4));
}

namespace {

template <typename In, typename... Source>
bool ReadPacked(fbook& book, bool headerOnly, std::string& error, Source&&... source) {
    fbook scratch;
    // A FileReadError keeps its own message, while any other exception is reported as a damaged
    // book. `book` is replaced only when the whole read succeeds.
    ResetBook(scratch, headerOnly);
    scratch.Packed = 1;
    try {
        PackedReader<In>(std::forward<Source>(source)...).Read(scratch, headerOnly);
    } catch (const FileReadError& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        error = std::string("damaged packed book: ") + e.what();
        return false;
    }
    book = std::move(scratch);
    return true;
}

// The whole book read through a window of the file.
bool ReadPackedFile(fbook& book, const std::filesystem::path& path, bool headerOnly,
                    std::string& error) {
    std::uintmax_t size = 0;
    const int fd = OpenFileForReading(path, size, error);
    if (fd < 0) return false;
    char head[4];
    // The signature is checked with pread at offset 0 before any reader is built, and this path
    // closes the descriptor itself when the check fails.
    const bool signed4 =
        size >= 4 && ::pread(fd, head, 4, 0) == 4 && IsPackedBookData(std::string_view(head, 4));
    if (!signed4) {
        ::close(fd);
        error = "not a packed book (wrong signature)";
        return false;
    }
    return ReadPacked<FileByteReader>(book, headerOnly, error, fd, static_cast<std::size_t>(size),
                                      path.string());
}

}  // namespace

bool ReadPackedBookData(fbook& book, std::string_view bytes, bool headerOnly, std::string& error) {
    if (!IsPackedBookData(bytes)) {
        error = "not a packed book (wrong signature)";
        return false;
    }
    return ReadPacked<ByteReader>(book, headerOnly, error, bytes);
}

bool ReadPackedBook(fbook& book, const std::filesystem::path& path, bool headerOnly,
                    std::string& error) {
    std::string bytes;
    // A header-only read first tries up to 64 KiB in memory. If the file was shorter than the
    // probe, all of it was read and the error stands; otherwise the file reader runs, still
    // header-only.
    if (headerOnly) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot open " + path.string();
            return false;
        }
        bytes.resize(kHeaderProbe);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (ReadPackedBookData(book, bytes, true, error)) return true;
        // Only a header longer than the probe is worth a second try.
        if (bytes.size() < kHeaderProbe) return false;
    }
    return ReadPackedFile(book, path, headerOnly, error);
}

std::string WritePackedBookData(const fbook& book, std::string_view base, std::uint8_t key1) {
    // A key of 0 means a random key is chosen.
    if (key1 == 0) key1 = RandomKey();
    return PackedWriter(key1).Write(book, base);
}

bool WritePackedBook(const fbook& book, const std::filesystem::path& path, std::string& error) {
    std::string base = book.Base;
    if (!base.empty()) {
        std::filesystem::path basePath(base);
        // An absolute Base is rewritten relative to the target's folder via proximate, and left
        // absolute if that fails. A relative Base is written as it is.
        if (basePath.is_absolute()) {
            std::error_code ec;
            std::filesystem::path relative = std::filesystem::proximate(
                basePath, std::filesystem::absolute(FolderOf(path), ec), ec);
            if (!ec) base = relative.generic_string();
        }
    }
    std::string bytes;
    try {
        bytes = WritePackedBookData(book, base);
    } catch (const std::exception& e) {
        error = std::string("cannot pack the book: ") + e.what();
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

bool OpenBook(fbook& book, const std::filesystem::path& path, std::string& error) {
    fbook scratch;
    // The reader is chosen by the file's four-byte signature. Either path fills `scratch`, so
    // `book` changes only on success.
    bool ok = IsPackedBook(path) ? ReadPackedBook(scratch, path, false, error)
                                 : LoadBook(scratch, path, error);
    if (!ok) return false;
    scratch.FileName = path.string();
    // Books made on Windows write their folders with a backslash; step by
    // character so that a Big5 trail byte of the same value is left alone.
    for (std::size_t i = 0; i < scratch.Base.size(); i = NextCharPos(scratch.Base, i)) {
        if (scratch.Base[i] == '\\') scratch.Base[i] = '/';
    }
    // A relative Base is resolved against the book file's folder and normalised.
    if (!scratch.Base.empty() && std::filesystem::path(scratch.Base).is_relative()) {
        scratch.Base = (FolderOf(path) / scratch.Base).lexically_normal().string();
    }
    ComputeArticleTotals(scratch);
    book = std::move(scratch);
    return true;
}

bool ReadBookInfo(const std::filesystem::path& path, BookHeaderInfo& info, std::string& error) {
    info = BookHeaderInfo();
    if (!IsPackedBook(path)) return ReadBookHeader(path, info, error);
    fbook scratch;
    if (!ReadPackedBook(scratch, path, true, error)) return false;
    info.Title = scratch.Title;
    // A header-only read always builds Authors[1], so this index exists. StripTrailingDigits is
    // applied to the name.
    info.Author = StripTrailingDigits(scratch.Authors[1].Name);
    info.ScoreBook = scratch.ScoreBook;
    info.Packed = true;
    return true;
}

bool PackBookFile(const std::filesystem::path& source, const std::filesystem::path& target,
                  std::string& error) {
    fbook book;
    if (!OpenBook(book, source, error)) {
        // A generic message is supplied only when OpenBook failed without one.
        if (error.empty()) error = "cannot read the book " + source.string();
        return false;
    }
    // Base was resolved against the source; store it relative to the target.
    return WritePackedBook(book, target, error);
}

}  // namespace yb
