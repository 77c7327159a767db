#pragma once
// tXML_Big5: a small event-driven XML reader for Big5 documents (books and themes).
//
// It reads a file or an in-memory string, checks the grammar, normalises whitespace, decodes
// entities and reports text runs, tags and processing instructions to optional handlers.  It
// does not validate against a DTD, does not check that the encoding is Big5 and does not match
// end tags by name (the record tree in text/xml_tree.h does that).
//
// A string source is read whole (where it is, without a copy, when it holds no tabs and
// carriage returns); a file is read a block at a time into room that holds the item being
// read, so that a long document is never in memory whole.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace yb {

/// The error raised inside the reader for any failure; Parse() catches it and keeps its message.
class EXMLError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// One attribute of a tag.
struct tNameValue {
    std::string Name;
    std::string Value;
};

/// The attributes of a tag in document order; duplicates stay.
using tTagParameters = std::vector<tNameValue>;

/// The form of a tag reported to OnTag.
enum TXmlTagForm : std::uint8_t {
    xtOpen = 0,   ///< start tag <a>
    xtClose = 1,  ///< end tag </a>
    xtEmpty = 2,  ///< empty-element tag <a/>
};

/// The answer of OnTag.  The first three are content modes for the element the tag opens.
enum TXmlTagAction : std::uint8_t {
    xaNormal = 0,    ///< text inside is entity-decoded and passed to OnText
    xaHideText = 1,  ///< text inside is not decoded; OnText gets an empty string instead
    xaSkip = 2,      ///< nothing inside reaches any handler (its own end tag still does)
    xaStop = 3,      ///< end the parse at once, successfully
    xaInherit = 4,   ///< the element takes the mode of the enclosing level
    xaFail = 5,      ///< the parse fails at this position
};

class tXML_Big5;

/// An attribute as a receiver of events sees it: views valid only during the call.
struct tXmlAttributeView {
    std::string_view Name;
    std::string_view Value;
};

/// A receiver of the reader's tags and text runs without copies: every view it gets is valid
/// only during the call.  Set with SetEventSink, it takes the place of OnTag and OnText.
class tXmlEventSink {
  public:
    /// The parse starts over a source of this many bytes (after line breaks are cleaned); the
    /// names and texts reported are never longer in total.
    virtual void Start(std::size_t sourceBytes) = 0;
    /// As OnTag.
    virtual TXmlTagAction Tag(tXML_Big5& sender, std::string_view name,
                              std::span<const tXmlAttributeView> attributes, TXmlTagForm form) = 0;
    /// As OnText.
    virtual bool Text(tXML_Big5& sender, std::string_view text) = 0;
    /// Where the reader may write the next text run (at most `bytes` bytes) before it reports
    /// it, so that the receiver can keep it without a copy; valid until the next call.  The
    /// reader may also write there what it then does not report.  nullptr: the reader uses
    /// its own buffer.
    virtual char* TextRoom(std::size_t bytes) {
        (void)bytes;
        return nullptr;
    }

  protected:
    ~tXmlEventSink() = default;
};

/// A text run or CDATA section inside the root element.  False makes the parse fail.
using TXmlTextHandler = std::function<bool(tXML_Big5& sender, const std::string& text)>;
/// A tag; its answer steers the parse (see TXmlTagAction).
using TXmlTagHandler =
    std::function<TXmlTagAction(tXML_Big5& sender, const std::string& name,
                                const tTagParameters& attributes, TXmlTagForm form)>;
/// A processing instruction with non-empty content.  False makes the parse fail.
using TXmlInstructionHandler =
    std::function<bool(tXML_Big5& sender, const std::string& target, const std::string& content)>;

/// The event-driven Big5 XML reader.
class tXML_Big5 {
  public:
    tXML_Big5();
    ~tXML_Big5();
    tXML_Big5(const tXML_Big5&) = delete;
    tXML_Big5& operator=(const tXML_Big5&) = delete;

    /// The next Parse reads this file (opened read-only).  Clears the source string.
    void SetFileName(const std::string& name);
    /// The next Parse reads this string.  Clears the file name.
    void SetSourceText(std::string text);

    // Whitespace options (see ApplyXmlWhitespace in text/xml_text.h).  A bare reader keeps
    // everything: trailing spaces on, inner spaces on, indent mode 1, line breaks on.
    bool KeepTrailingSpaces() const { return keepTrailingSpaces_; }
    bool KeepInnerSpaces() const { return keepInnerSpaces_; }
    /// 0 strips all leading spaces, 1 keeps them, 2 strips the indentation common to all lines.
    int IndentMode() const { return indentMode_; }
    bool KeepLineBreaks() const { return keepLineBreaks_; }
    void SetKeepTrailingSpaces(bool on) { keepTrailingSpaces_ = on; }
    void SetKeepInnerSpaces(bool on) { keepInnerSpaces_ = on; }
    /// 0, 1 and 2 are taken as they are; any larger value is stored as 2 (and below 0 as 0).
    void SetIndentMode(int mode);
    void SetKeepLineBreaks(bool on) { keepLineBreaks_ = on; }

    // Handlers; an unset handler is skipped.  Without OnTag every element inherits its mode.
    TXmlTextHandler OnText;
    TXmlTagHandler OnTag;
    TXmlInstructionHandler OnInstruction;
    /// Tags and text runs go to this receiver instead of OnTag and OnText (nullptr: back to
    /// the handlers).  The reader does not own it.
    void SetEventSink(tXmlEventSink* sink) { sink_ = sink; }

    /// A file is read at most this many bytes at a time (0, the default: a quarter of a MiB at
    /// first, then as much as the room holds); any size reads the same document the same way.
    void SetReadBlock(std::size_t bytes) { readBlock_ = bytes; }

    /// Reads the whole source.  True when it was read to its end (or a handler answered
    /// xaStop).  On failure HasError() is set and ErrorMessage() holds the message.  With
    /// neither a file name nor a (non-empty) source string it returns false without an error.
    /// The file is closed at the end in every case.
    bool Parse();

    // Results of the XML declaration and DOCTYPE of the last parse.
    const std::string& Version() const { return version_; }
    const std::string& Encoding() const { return encoding_; }
    bool Standalone() const { return standalone_; }
    const std::string& DocTypeName() const { return docTypeName_; }
    bool HasError() const { return hasError_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    /// Where the last parse failed: line and column (in bytes of the cleaned text), both
    /// counted from 1; 0 without an error.
    int ErrorLine() const { return errorLine_; }
    int ErrorColumn() const { return errorColumn_; }
    /// Where the last parse failed as a byte offset into the source as read (before line breaks
    /// are cleaned), counted from 0; -1 without an error.
    std::int64_t ErrorOffset() const { return errorOffset_; }
    /// During a parse: the byte offset in the source of the item being reported (inside OnTag,
    /// the "<" of the tag).
    std::int64_t ItemOffset() const {
        return joined_.empty() ? static_cast<std::int64_t>(base_ + mark_)
                               : SourceOffset(base_ + mark_);
    }

    /// During a parse from the reader's own copy of a string that needed cleaning: gives back
    /// the memory of the source before the item being reported, in steps of at least a MiB, so
    /// that a long document does not stay whole in memory while what is made of it grows.  The
    /// reader never reads that part again; the place of a later error is still told right.  (A
    /// file holds no more than the item being read in any case.)
    void ReleaseReadSource();

    /// Number of elements open at the current point of the parse (0 outside the root).  Inside
    /// OnTag it is the depth before the tag takes effect.
    int Depth() const { return depth_; }

    /// For a receiver of events that would drop them, during its call for a start tag: the runs
    /// directly inside that element that would reach it as nothing but line breaks (runs of
    /// spaces and line breaks between tags, under rules that leave their breaks) are not
    /// reported at all.
    void SkipLineBreakRuns() { skipLineBreakRuns_ = true; }

  private:
    // Thrown inside the reader where an item runs past the part of a file read so far (before
    // any handler heard of it): the reader reads on and reads the item again.
    struct NeedMore {};
    // A fault found this near the end of the part of a file read so far may be the end itself
    // (the longest literal the reader looks for, "<![CDATA[", is shorter).
    static constexpr std::size_t kNearEnd = 16;

    // Source.
    std::size_t Load();  // the size to tell a receiver of events
    void ReadBlock();
    void Refill();
    char* CopyArea(std::size_t size);
    void FreeCopy();
    bool Ensure(std::size_t n) const { return window_.size() - pos_ >= n; }
    bool AtEnd() const { return pos_ >= window_.size(); }
    unsigned char Peek() const {
        return pos_ < window_.size() ? static_cast<unsigned char>(window_[pos_]) : 0;
    }
    void Discard() {
        mark_ = pos_;
        committed_ = false;
    }
    [[noreturn]] void Fail();
    std::int64_t SourceOffset(std::size_t at) const;

    // Grammar pieces.
    void SkipWs();
    void RequireWs();
    void Expect(std::string_view literal);
    bool LookingAt(std::string_view literal) const {
        return window_.size() - pos_ >= literal.size() &&
               window_.compare(pos_, literal.size(), literal) == 0;
    }
    bool IsBig5CharAt(std::size_t at) const;
    bool IsNameStartAt(std::size_t at) const;
    std::string_view ReadName();
    /// The quoted value at the current position; `plain` tells that it holds no space, line
    /// break or "&".
    std::string_view ReadQuoted(bool& plain);
    std::string_view ReadQuoted() {
        bool plain = false;
        return ReadQuoted(plain);
    }
    std::size_t FindTerminator(std::string_view terminator) const;
    void ReadProlog();
    void ReadDeclaration();
    void ReadDocType();
    void SkipInternalSubset();
    void ReadContent();
    bool ReadItem();  // false when a handler answered xaStop or the source ended
    void DeliverText(std::size_t from, std::size_t to, bool entities);
    void DeliverBlank(std::size_t from, std::size_t to, std::size_t breaks);
    void DeliverRun(std::string_view text, bool raw);
    char* TextRoom(std::size_t bytes);
    void ReadComment();
    void ReadInstruction();
    void ReadCData();
    bool ReadTag();  // false when a handler answered xaStop
    TXmlTagForm ReadAttributes(bool isEnd);
    // Part of ReadTag, the one caller, kept apart for reading.
    [[gnu::always_inline]] bool ReportTag(std::string_view name, bool isEnd, TXmlTagForm form);
    TXmlTagAction Mode() const { return levels_[static_cast<std::size_t>(depth_)].mode; }

    std::string fileName_;
    std::shared_ptr<const std::string> sourceText_;

    bool keepTrailingSpaces_ = true;
    bool keepInnerSpaces_ = true;
    int indentMode_ = 1;
    bool keepLineBreaks_ = true;

    std::string version_;
    std::string encoding_;
    bool standalone_ = true;
    std::string docTypeName_;
    bool hasError_ = false;
    std::string errorMessage_;
    int errorLine_ = 0, errorColumn_ = 0;
    std::int64_t errorOffset_ = -1;

    tXmlEventSink* sink_ = nullptr;

    // Parse state.
    // What the running parse reads: a new source set by a handler meanwhile waits for the next.
    std::FILE* file_ = nullptr;
    std::string readingName_;
    std::shared_ptr<const std::string> readingText_;
    // The reader's own copy of the source, when it needs one, of copySize_ bytes.
    char* copy_ = nullptr;
    std::size_t copySize_ = 0;
    std::size_t released_ = 0;           // the window before this is given back (whole pages)
    std::size_t releasedLines_ = 0;      // the line breaks in that part and in the part of a
                                         // file read and left behind
    std::size_t releasedLineStart_ = 0;  // where the line runs from that goes on past it (in
                                         // the cleaned text)
    std::string_view window_;            // the cleaned source: TAB as space, CR LF and CR as LF
    std::size_t base_ = 0;               // where the window starts in the cleaned text
    std::size_t mark_ = 0;               // start of the current item
    std::size_t pos_ = 0;                // current position
    std::vector<std::size_t> joined_;    // positions in the cleaned text of LFs that stand for
                                         // a CR LF pair
    // A file read a block at a time: whether it is read to its end, whether a handler heard of
    // the current item (it is then not read again), and a CR read last, whose meaning waits
    // for the next byte (it lies after the window in the copy).
    bool chunked_ = false;
    bool sourceDone_ = true;
    bool committed_ = false;
    bool pendingCr_ = false;
    std::size_t readBlock_ = 0;
    int depth_ = 0;
    // Per nesting level (levels_[0] outside the root, xaNormal): the content mode, and whether
    // the receiver asked for SkipLineBreakRuns there.
    struct Level {
        TXmlTagAction mode = xaNormal;
        bool skipsLineBreakRuns = false;
    };
    std::vector<Level> levels_;
    bool skipLineBreakRuns_ = false;  // asked during the current start tag
    std::vector<tXmlAttributeView> attributeViews_;
    std::vector<std::size_t> attributeEnds_;  // end of each attribute's value in attributeText_
    std::string attributeText_;               // the decoded values of the current tag
    std::string text_;     // room for a text run as the whitespace rules leave it
    std::string decoded_;  // the current text run, decoded
    bool parsing_ = false;
};

}  // namespace yb
