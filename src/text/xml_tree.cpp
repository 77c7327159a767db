#include "text/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "text/xml_scan.h"

namespace yb {

namespace {

// Records are reserved from the size of the source: a book holds about one per 35 bytes, and
// the room reserved beyond what is used is never touched.
constexpr std::size_t kSourceBytesPerRecord = 16;
// Beyond this many the records grow as they come (a huge source reserves no gigabytes).
constexpr std::size_t kMostRecordsReserved = std::size_t{1} << 22;
// The smallest further block of the text store.
constexpr std::size_t kTextBlock = 64 * 1024;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return text;
}

// Names are short: two overlapping word loads from each beat the call of memcmp.
bool SameName(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    const auto same = [&](auto word) {
        decltype(word) p, q, r, t;
        std::memcpy(&p, x, sizeof p);
        std::memcpy(&q, y, sizeof q);
        std::memcpy(&r, x + n - sizeof r, sizeof r);
        std::memcpy(&t, y + n - sizeof t, sizeof t);
        return ((p ^ q) | (r ^ t)) == 0;
    };
    if (n >= 8) return n > 16 ? std::memcmp(x, y, n) == 0 : same(std::uint64_t{});
    if (n >= 4) return same(std::uint32_t{});
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

// A step's "&n": empty means 1; anything but a plain decimal number finds nothing (0).
int StepNumber(std::string_view digits) {
    if (digits.empty()) return 1;
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        if (n > 0x7FFFFFFF) return 0;
    }
    return static_cast<int>(n);
}

}  // namespace

tXML_Big5_Structure::tXML_Big5_Structure() : reader_(std::make_unique<tXML_Big5>()) {
    reader_->SetKeepTrailingSpaces(false);
    reader_->SetKeepInnerSpaces(true);
    reader_->SetIndentMode(2);
    reader_->SetKeepLineBreaks(true);
    reader_->SetEventSink(this);
    reader_->OnInstruction = [this](tXML_Big5& sender, const std::string& target,
                                    const std::string& content) {
        return OnInstruction ? OnInstruction(sender, target, content) : true;
    };
}

tXML_Big5_Structure::~tXML_Big5_Structure() = default;

void tXML_Big5_Structure::SetFileName(const std::string& name) {
    reader_->SetFileName(name);
    parsed_ = false;
    ++sourceGeneration_;
}

void tXML_Big5_Structure::SetSourceText(std::string text) {
    reader_->SetSourceText(std::move(text));
    parsed_ = false;
    ++sourceGeneration_;
}

bool tXML_Big5_Structure::Parse() {
    if (parsed_) return true;
    if (parsing_) return false;
    records_.clear();
    ReleaseText();
    open_.clear();
    hasError_ = false;
    errorMessage_.clear();
    errorLine_ = errorColumn_ = 0;
    errorOffset_ = -1;
    const unsigned generation = sourceGeneration_;
    parsing_ = true;
    linking_ = true;
    const bool ok = reader_->Parse();
    const bool linked = linking_;
    parsing_ = linking_ = false;
    open_.clear();
    if (ok) {
        if (!linked) BuildLinks(0);
        // A source set by a handler meanwhile is still to be read.
        parsed_ = generation == sourceGeneration_;
    } else {
        tDataRecords().swap(records_);
        ReleaseText();
        hasError_ = reader_->HasError();
        errorMessage_ = reader_->ErrorMessage();
        errorLine_ = reader_->ErrorLine();
        errorColumn_ = reader_->ErrorColumn();
        errorOffset_ = reader_->ErrorOffset();
    }
    return ok;
}

std::string tXML_Big5_Structure::GetDocType() {
    Parse();
    return reader_->DocTypeName();
}

std::string tXML_Big5_Structure::GetEncoding() {
    Parse();
    return reader_->Encoding();
}

const tDataRecords& tXML_Big5_Structure::GetRecords() {
    if (!parsing_) Parse();
    return records_;
}

void tXML_Big5_Structure::ReleaseText() {
    text_.clear();
    textFree_ = nullptr;
    textLeft_ = 0;
}

void tXML_Big5_Structure::Start(std::size_t sourceBytes) {
    records_.reserve(std::min(sourceBytes / kSourceBytesPerRecord + 16, kMostRecordsReserved));
    ReleaseText();
    text_.push_back(std::make_unique_for_overwrite<char[]>(sourceBytes + 1));
    textFree_ = text_.back().get();
    textLeft_ = sourceBytes + 1;
}

void tXML_Big5_Structure::AddTextBlock(std::size_t bytes) {
    textLeft_ = std::max(bytes, kTextBlock);
    text_.push_back(std::make_unique_for_overwrite<char[]>(textLeft_));
    textFree_ = text_.back().get();
}

TXmlTagAction tXML_Big5_Structure::Tag(tXML_Big5& sender, std::string_view name,
                                       std::span<const tXmlAttributeView> attributes,
                                       TXmlTagForm form) {
    const int depth = sender.Depth();
    if (form == xtClose) {
        // The tag must close the innermost open element, which is the last record at this level.
        if (depth < 1 || open_.size() < static_cast<std::size_t>(depth)) return xaFail;
        const OpenElement element = open_[static_cast<std::size_t>(depth) - 1];
        tDataRecord& record = records_[static_cast<std::size_t>(element.index)];
        if (!SameName(record.Name, name) || record.Kind != rkElement) return xaFail;
        const std::size_t content = static_cast<std::size_t>(element.index) + 1 +
                                    static_cast<std::size_t>(element.attributes);
        if (content == records_.size()) {
            record.Kind = rkEmptyElement;
        } else if (content + 1 == records_.size() && records_[content].Kind == rkText) {
            record.Kind = rkTextElement;
            record.Value = records_[content].Value;
            records_.pop_back();
            if (linking_) {  // the run was its last child
                --record.ChildCount;
                if (element.attributes > 0) records_[content - 1].NextSibling = -1;
            }
        }
        if (open_.size() == static_cast<std::size_t>(depth)) {
            open_.pop_back();
        } else {
            open_.resize(static_cast<std::size_t>(depth) - 1);
        }
        if (observer_ && !observer_->ElementClosed(element.index)) return xaStop;
    } else {
        // A second top-level element would be linked as a child of the first: refuse it.
        if (depth == 0 && !records_.empty()) return xaFail;
        if (open_.size() != static_cast<std::size_t>(depth)) return xaFail;
        const int index = Count();
        const std::int64_t offset = sender.ItemOffset();
        const auto attributeCount = static_cast<int>(attributes.size());
        {
            tDataRecord& element = records_.emplace_back();
            element.Level = depth + 1;
            element.Kind = form == xtOpen ? rkElement : rkEmptyElement;
            element.Name = Store(name);
            element.Offset = offset;
            if (linking_) {
                element.ChildCount = attributeCount;
                if (!open_.empty()) element.Parent = Link(open_.back(), index);
            }
        }
        for (int i = 0; i < attributeCount; ++i) {
            const tXmlAttributeView& attribute = attributes[static_cast<std::size_t>(i)];
            tDataRecord& record = records_.emplace_back();
            record.Level = depth + 2;
            record.Kind = rkAttribute;
            record.Name = Store(attribute.Name);
            record.Value = Store(attribute.Value);
            record.Offset = offset;
            if (linking_) {
                record.Parent = index;
                if (i + 1 < attributeCount) record.NextSibling = index + 2 + i;
            }
        }
        if (form == xtOpen) {
            const bool parentDrops = open_.empty() || open_.back().dropsBlankRuns;
            const std::string_view parent =
                open_.empty() ? std::string_view()
                              : records_[static_cast<std::size_t>(open_.back().index)].Name;
            const bool drops = blankRunRule_ && parentDrops && blankRunRule_(parent, name);
            if (drops) sender.SkipLineBreakRuns();  // those Text would drop
            open_.push_back(
                {index, attributeCount, attributeCount > 0 ? index + attributeCount : -1, drops});
        }
        if (observer_ && (!observer_->ElementOpened(index) ||
                          (form == xtEmpty && !observer_->ElementClosed(index)))) {
            return xaStop;
        }
    }
    return OnTag ? AskOwner(sender, name, attributes, form) : xaInherit;
}

// The owner's handler hears of the tag with copies of its name and attributes (kept out of
// Tag, which every tag passes through).
TXmlTagAction tXML_Big5_Structure::AskOwner(tXML_Big5& sender, std::string_view name,
                                            std::span<const tXmlAttributeView> attributes,
                                            TXmlTagForm form) {
    tTagParameters parameters;
    parameters.reserve(attributes.size());
    for (const tXmlAttributeView& a : attributes) {
        parameters.push_back({std::string(a.Name), std::string(a.Value)});
    }
    return OnTag(sender, std::string(name), parameters, form);
}

bool tXML_Big5_Structure::Text(tXML_Big5& sender, std::string_view text) {
    if (!open_.empty() && open_.back().dropsBlankRuns &&
        text.find_first_not_of('\n') == std::string_view::npos) {
        return true;
    }
    const int index = Count();
    tDataRecord& record = records_.emplace_back();
    record.Level = sender.Depth() + 1;
    record.Kind = rkText;
    record.Value = Store(text);
    record.Offset = sender.ItemOffset();
    if (linking_ && !open_.empty()) record.Parent = Link(open_.back(), index);
    return true;
}

// Makes the record at `index`, the last, the last child of the open element `parent` and
// returns the parent's index.
int tXML_Big5_Structure::Link(OpenElement& parent, int index) {
    ++records_[static_cast<std::size_t>(parent.index)].ChildCount;
    if (parent.lastChild >= 0)
        records_[static_cast<std::size_t>(parent.lastChild)].NextSibling = index;
    parent.previousChild = parent.lastChild;
    parent.canUnlink = true;
    parent.lastChild = index;
    return parent.index;
}

// Parent, NextSibling and ChildCount from the levels, in one pass with a stack of the open
// ancestors (no recursion, so deep documents cannot exhaust the call stack).  From a record
// other than the first, that record keeps its own Parent and NextSibling.
void tXML_Big5_Structure::BuildLinks(int from) {
    ancestors_.clear();
    for (int i = from; i < Count(); ++i) {
        tDataRecord& record = records_[static_cast<std::size_t>(i)];
        while (!ancestors_.empty() &&
               records_[static_cast<std::size_t>(ancestors_.back().index)].Level >= record.Level) {
            ancestors_.pop_back();
        }
        record.ChildCount = 0;
        if (i > from || from == 0) {
            record.Parent = -1;
            record.NextSibling = -1;
        }
        if (!ancestors_.empty()) {
            Ancestor& parent = ancestors_.back();
            record.Parent = parent.index;
            ++records_[static_cast<std::size_t>(parent.index)].ChildCount;
            if (parent.lastChild >= 0) {
                records_[static_cast<std::size_t>(parent.lastChild)].NextSibling = i;
            }
            parent.lastChild = i;
        }
        ancestors_.push_back({i, -1});
    }
}

void tXML_Big5_Structure::LinkElement(int index) {
    if (Valid(index) && !linking_) BuildLinks(index);
}

void tXML_Big5_Structure::DropElement(int index) {
    if (!Valid(index)) return;
    // Everything the element and its content stored lies from its name on, at the end of the
    // store, unless the store took a further block meanwhile.
    char* const from = const_cast<char*>(records_[static_cast<std::size_t>(index)].Name.data());
    // The element was the last child linked to its parent, the innermost open element: the
    // parent goes back to the child before it.  Otherwise the links so far no longer hold and
    // are made again at the end.
    OpenElement* parent = open_.empty() ? nullptr : &open_.back();
    if (linking_ && parent && parent->canUnlink && parent->lastChild == index &&
        records_[static_cast<std::size_t>(index)].Parent == parent->index) {
        --records_[static_cast<std::size_t>(parent->index)].ChildCount;
        if (parent->previousChild >= 0) {
            records_[static_cast<std::size_t>(parent->previousChild)].NextSibling = -1;
        }
        parent->lastChild = parent->previousChild;
        parent->canUnlink = false;
    } else {
        linking_ = false;
    }
    records_.resize(static_cast<std::size_t>(index));
    const std::less_equal<const char*> before;
    if (from && !text_.empty() && before(text_.back().get(), from) && before(from, textFree_)) {
        textLeft_ += static_cast<std::size_t>(textFree_ - from);
        textFree_ = from;
    }
}

int tXML_Big5_Structure::FindChild(int index, std::string_view name, int n) const {
    if (!Valid(index) || n < 1 || records_[static_cast<std::size_t>(index)].ChildCount == 0) {
        return -1;
    }
    for (int child = index + 1; Valid(child);
         child = records_[static_cast<std::size_t>(child)].NextSibling) {
        if (records_[static_cast<std::size_t>(child)].Name == name && --n == 0) return child;
    }
    return -1;
}

int tXML_Big5_Structure::FindPath(int index, std::string_view path) const {
    if (!Valid(index)) return -1;
    path = TrimBlanks(path);
    while (!path.empty()) {
        const std::size_t end = path.find('>');
        const std::string_view step = path.substr(0, end);
        path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
        const std::size_t amp = step.find('&');
        const std::string_view name = step.substr(0, amp);
        const int n = amp == std::string_view::npos ? 1 : StepNumber(step.substr(amp + 1));
        if (name.empty()) return -1;
        index = FindChild(index, name, n);
        if (index < 0) return -1;
        if (end != std::string_view::npos && path.empty()) return -1;  // a trailing ">"
    }
    return index;
}

tDataRecord tXML_Big5_Structure::GetRecordByPath(int index, std::string_view path) const {
    const int found = FindPath(index, path);
    return found < 0 ? tDataRecord{} : records_[static_cast<std::size_t>(found)];
}

std::string tXML_Big5_Structure::GetText(int index) const {
    if (!Valid(index)) return {};
    const tDataRecord& record = records_[static_cast<std::size_t>(index)];
    std::string text(record.Value);
    if (record.ChildCount == 0) return text;
    for (int child = index + 1; Valid(child);
         child = records_[static_cast<std::size_t>(child)].NextSibling) {
        const tDataRecord& c = records_[static_cast<std::size_t>(child)];
        if (c.Kind == rkText) text += c.Value;
    }
    return text;
}

int tXML_Big5_Structure::CountChildren(int index, std::string_view name) const {
    if (!Valid(index) || records_[static_cast<std::size_t>(index)].ChildCount == 0) return 0;
    int count = 0;
    for (int child = index + 1; Valid(child);
         child = records_[static_cast<std::size_t>(child)].NextSibling) {
        if (records_[static_cast<std::size_t>(child)].Name == name) ++count;
    }
    return count;
}

TXmlFlag ParseFlag(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty()) return xfUnset;
    if (text.front() == '-') return xfNegative;
    // "0", and 非 否 不 in Big5.
    if (text == "0" || text == "\xAB\x44" || text == "\xA7\x5F" || text == "\xA4\xA3") {
        return xfFalse;
    }
    if (text.size() <= 5) {
        std::string lower(text);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (lower == "false" || lower == "no") return xfFalse;
    }
    return xfTrue;
}

}  // namespace yb
