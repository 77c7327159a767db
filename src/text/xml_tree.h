#pragma once
// tXML_Big5_Structure: turns the events of a tXML_Big5 into a flat, indexed record tree with
// one tDataRecord per element, attribute and text run, and finds records by name paths.
//
// Records stand in document order (pre-order): an element, its attributes in tag order, then its
// content.  Index 0 is the root element.  Record indexes stay valid until the next parse.
//
// Names and values are views into one store of text the tree owns (the decoded texts end to end,
// never longer than the source): they stay valid, as do copies of records, until the next parse
// or the end of the tree.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/xml_reader.h"
#include "text/xml_scan.h"

namespace yb {

/// The kind of a record.
enum TXmlRecordKind : std::uint8_t {
    rkEmptyElement = 0,  ///< element with no element or text children (it may have attributes)
    rkAttribute = 1,     ///< attribute of the preceding element
    rkText = 2,          ///< text run or CDATA section
    rkTextElement = 3,   ///< element whose only content was one text run, now held in Value
    rkElement = 4,       ///< element with element children or several text runs (or still open)
};

/// One record of the tree.  The default record (what a failed path lookup gives) has
/// Parent and NextSibling -1 and everything else zero or empty.
struct tDataRecord {
    std::int32_t ChildCount = 0;    ///< direct children (attributes and text runs included)
    std::int32_t Level = 0;         ///< 1 for the root; children have their parent's level + 1
    std::int32_t Parent = -1;       ///< index of the parent record, -1 for the root
    std::int32_t NextSibling = -1;  ///< next record with the same parent, -1 for the last
    TXmlRecordKind Kind = rkEmptyElement;
    std::string_view Name;   ///< element or attribute name; empty for text
    std::string_view Value;  ///< attribute value, text, or the text of an rkTextElement
    /// Byte offset in the source of the element's tag (for an attribute, of its element's tag;
    /// for text, of the run); -1 in the default record.
    std::int64_t Offset = -1;
};

/// The records of a tree; every entry is valid (size() is the record count).
using tDataRecords = std::vector<tDataRecord>;

/// Says of an element that opens inside one for which it said yes (the root's parent counts as
/// such) whether the runs of nothing but line breaks directly inside it are left out of the tree,
/// because no reader of the tree reads them.  `parent` is the name of the enclosing element
/// (empty for the root).  Such an element with no other content then stands as rkEmptyElement.
using TXmlBlankRunRule = bool (*)(std::string_view parent, std::string_view name);

/// Told of the elements as the tree records them, in document order, so that an owner can read
/// a large document piece by piece (see tXML_Big5_Structure::SetObserver).
class tXmlTreeObserver {
  public:
    /// The element at `index` has its start tag and attributes recorded.  False ends the parse
    /// at once, successfully (as xaStop does).
    virtual bool ElementOpened(int index) = 0;
    /// The element at `index` is closed: its records, the last of the tree, are final (an
    /// empty-element tag is opened and closed at once).  False ends the parse as above.
    virtual bool ElementClosed(int index) = 0;

  protected:
    ~tXmlTreeObserver() = default;
};

/// The record tree over a tXML_Big5 that it owns.
///
/// The reader is set up with trailing spaces off, inner spaces on, indent mode 2 and line
/// breaks on, so indented documents leave "\n" text runs between elements; readers of the tree
/// trim what they take.  The tree parses at most once per source.
class tXML_Big5_Structure : private tXmlEventSink {
  public:
    tXML_Big5_Structure();
    ~tXML_Big5_Structure();
    tXML_Big5_Structure(const tXML_Big5_Structure&) = delete;
    tXML_Big5_Structure& operator=(const tXML_Big5_Structure&) = delete;

    /// Give the reader its source and mark the tree as not parsed.
    void SetFileName(const std::string& name);
    void SetSourceText(std::string text);

    // Whitespace options, passed through to the reader.
    void SetIndentMode(int mode) { reader_->SetIndentMode(mode); }
    void SetKeepInnerSpaces(bool on) { reader_->SetKeepInnerSpaces(on); }
    void SetKeepLineBreaks(bool on) { reader_->SetKeepLineBreaks(on); }
    void SetKeepTrailingSpaces(bool on) { reader_->SetKeepTrailingSpaces(on); }

    /// Optional handlers of an owner: OnTag is called after the tree has recorded the tag and
    /// its answer goes to the reader (without it the tree answers xaInherit); OnInstruction is
    /// forwarded as it is.
    TXmlTagHandler OnTag;
    TXmlInstructionHandler OnInstruction;
    /// Without a rule (the default) every run is kept.
    void SetBlankRunRule(TXmlBlankRunRule rule) { blankRunRule_ = rule; }
    /// Told of every element before OnTag is (nullptr: nobody).  The tree does not own it.
    void SetObserver(tXmlTreeObserver* observer) { observer_ = observer; }

    // For an observer during the parse.
    /// Links the records so far (ChildCount, Parent, NextSibling), as the end of a parse does;
    /// open elements count the children they have so far.
    void LinkRecords() { BuildLinks(0); }
    /// Links the records below the closed element at `index`, the last element of the tree
    /// (its own Parent and NextSibling stay as they are).  Nothing to do while the records are
    /// linked as they come.
    void LinkElement(int index);
    /// Removes the closed element at `index`, the last element of the tree, with everything
    /// below it, and gives back the room of their text.  Its parent no longer counts it.
    void DropElement(int index);

    /// Does nothing and returns true when the tree is already parsed.  Otherwise clears the
    /// tree, reads the source and links the records.  On failure the tree is empty, the tree is
    /// still not parsed (the next call tries again) and HasError()/ErrorMessage() tell why.
    /// Called from a handler during the parse it returns false and changes nothing.
    /// The tree rejects an end tag that does not close the innermost open element and a second
    /// top-level element.
    bool Parse();
    bool Parsed() const { return parsed_; }
    bool HasError() const { return hasError_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    /// Line and column of the failure (from 1); 0 without an error.
    int ErrorLine() const { return errorLine_; }
    int ErrorColumn() const { return errorColumn_; }
    /// Byte offset in the source of the failure (from 0); -1 without an error.
    std::int64_t ErrorOffset() const { return errorOffset_; }

    /// Parse, then the DOCTYPE name / the encoding of the XML declaration.
    std::string GetDocType();
    std::string GetEncoding();
    /// Parse, then the records (shared, not copied).  From a handler during the parse: the
    /// records so far.
    const tDataRecords& GetRecords();
    /// The records as they stand (no parse).
    const tDataRecords& Records() const { return records_; }
    int Count() const { return static_cast<int>(records_.size()); }

    /// The n-th (from 1) direct child of record `index` named exactly `name` (attributes are
    /// children too and come first), or -1.
    int FindChild(int index, std::string_view name, int n = 1) const;
    /// Follows a path of steps separated by ">" from record `index`; a step is a name or
    /// "name&n" (the n-th child of that name).  The path is trimmed of surrounding spaces.
    /// -1 as soon as a step finds nothing.  An empty path gives `index` itself.
    int FindPath(int index, std::string_view path) const;
    /// A copy of the record at the path, or the default record.
    tDataRecord GetRecordByPath(int index, std::string_view path) const;
    /// The record's Value followed by the Value of each direct rkText child; "" outside the tree.
    std::string GetText(int index) const;
    /// Number of direct children (attributes included) named `name`; 0 for an invalid index.
    int CountChildren(int index, std::string_view name) const;

    /// The reader, for its declaration results and options (its handlers belong to the tree).
    tXML_Big5& Reader() { return *reader_; }

  private:
    struct Ancestor {
        int index;
        int lastChild;
    };
    struct OpenElement {
        int index;
        int attributes;
        int lastChild;  // the last record linked below it, -1 for none
        bool dropsBlankRuns;
        // The child linked before lastChild, while dropping lastChild can still go back to it.
        int previousChild = -1;
        bool canUnlink = false;
    };
    void Start(std::size_t sourceBytes) override;
    TXmlTagAction Tag(tXML_Big5& sender, std::string_view name,
                      std::span<const tXmlAttributeView> attributes, TXmlTagForm form) override;
    bool Text(tXML_Big5& sender, std::string_view text) override;
    [[gnu::noinline]] TXmlTagAction AskOwner(tXML_Big5& sender, std::string_view name,
                                             std::span<const tXmlAttributeView> attributes,
                                             TXmlTagForm form);
    char* TextRoom(std::size_t bytes) override { return Room(bytes); }
    // Room for `bytes` more bytes at textFree_.
    char* Room(std::size_t bytes) {
        if (bytes > textLeft_) AddTextBlock(bytes);
        return textFree_;
    }
    void AddTextBlock(std::size_t bytes);
    // Keeps `text` in the store.
    std::string_view Store(std::string_view text) {
        if (text.empty()) return {};
        // A run the reader wrote into the room it was given is already in place.
        if (text.data() != textFree_) CopyShort(Room(text.size()), text.data(), text.size());
        const std::string_view stored(textFree_, text.size());
        textFree_ += text.size();
        textLeft_ -= text.size();
        return stored;
    }
    int Link(OpenElement& parent, int index);
    void BuildLinks(int from);
    void ReleaseText();
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    std::unique_ptr<tXML_Big5> reader_;
    tDataRecords records_;
    // The text store: one block as large as the source, and further blocks only should it fill.
    std::vector<std::unique_ptr<char[]>> text_;
    char* textFree_ = nullptr;
    std::size_t textLeft_ = 0;
    std::vector<OpenElement> open_;
    std::vector<Ancestor> ancestors_;  // BuildLinks' stack, kept for its room
    TXmlBlankRunRule blankRunRule_ = nullptr;
    tXmlTreeObserver* observer_ = nullptr;
    bool parsed_ = false;
    bool parsing_ = false;
    // The records are linked as they come, and again once at the end should a dropped element
    // leave links that cannot be mended.
    bool linking_ = false;
    unsigned sourceGeneration_ = 0;  // counts SetFileName/SetSourceText calls
    bool hasError_ = false;
    std::string errorMessage_;
    int errorLine_ = 0, errorColumn_ = 0;
    std::int64_t errorOffset_ = -1;
};

/// The shared reading of yes/no values.
enum TXmlFlag : std::uint8_t {
    xfUnset = 0,     ///< empty after trimming
    xfTrue = 1,      ///< anything not listed below
    xfFalse = 2,     ///< "0", "非", "否", "不", or (any case) "false" or "no"
    xfNegative = 3,  ///< starts with "-"
};

/// Reads a yes/no value: trims spaces, then see TXmlFlag.
TXmlFlag ParseFlag(std::string_view text);

}  // namespace yb
