#include "text/xml_tree.h"

#include <utility>

namespace yb {

namespace {

// Records are reserved in large steps rather than one by one.
constexpr std::size_t kRecordStep = 4000;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return text;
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
    reader_->OnTag = [this](tXML_Big5& sender, const std::string& name,
                            const tTagParameters& attributes,
                            TXmlTagForm form) { return HandleTag(sender, name, attributes, form); };
    reader_->OnText = [this](tXML_Big5& sender, const std::string& text) {
        return HandleText(sender, text);
    };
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
    open_.clear();
    hasError_ = false;
    errorMessage_.clear();
    errorLine_ = errorColumn_ = 0;
    errorOffset_ = -1;
    const unsigned generation = sourceGeneration_;
    parsing_ = true;
    const bool ok = reader_->Parse();
    parsing_ = false;
    open_.clear();
    if (ok) {
        BuildLinks();
        // A source set by a handler meanwhile is still to be read.
        parsed_ = generation == sourceGeneration_;
    } else {
        tDataRecords().swap(records_);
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

void tXML_Big5_Structure::Append(tDataRecord record) {
    if (records_.size() == records_.capacity()) {
        records_.reserve(records_.capacity() < kRecordStep ? kRecordStep : records_.capacity() * 2);
    }
    records_.push_back(std::move(record));
}

TXmlTagAction tXML_Big5_Structure::HandleTag(tXML_Big5& sender, const std::string& name,
                                             const tTagParameters& attributes, TXmlTagForm form) {
    const int depth = sender.Depth();
    if (form == xtClose) {
        // The tag must close the innermost open element, which is the last record at this level.
        if (depth < 1 || open_.size() < static_cast<std::size_t>(depth)) return xaFail;
        const OpenElement element = open_[static_cast<std::size_t>(depth) - 1];
        tDataRecord& record = records_[static_cast<std::size_t>(element.index)];
        if (record.Name != name || record.Kind != rkElement) return xaFail;
        const std::size_t content = static_cast<std::size_t>(element.index) + 1 +
                                    static_cast<std::size_t>(element.attributes);
        if (content == records_.size()) {
            record.Kind = rkEmptyElement;
        } else if (content + 1 == records_.size() && records_[content].Kind == rkText) {
            record.Kind = rkTextElement;
            record.Value = std::move(records_[content].Value);
            records_.pop_back();
        }
        open_.resize(static_cast<std::size_t>(depth) - 1);
    } else {
        // A second top-level element would be linked as a child of the first: refuse it.
        if (depth == 0 && !records_.empty()) return xaFail;
        if (open_.size() != static_cast<std::size_t>(depth)) return xaFail;
        const int index = Count();
        tDataRecord element;
        element.Level = depth + 1;
        element.Kind = form == xtOpen ? rkElement : rkEmptyElement;
        element.Name = name;
        element.Offset = sender.ItemOffset();
        Append(std::move(element));
        for (const tNameValue& attribute : attributes) {
            tDataRecord record;
            record.Level = depth + 2;
            record.Kind = rkAttribute;
            record.Name = attribute.Name;
            record.Value = attribute.Value;
            record.Offset = sender.ItemOffset();
            Append(std::move(record));
        }
        if (form == xtOpen) open_.push_back({index, static_cast<int>(attributes.size())});
    }
    return OnTag ? OnTag(sender, name, attributes, form) : xaInherit;
}

bool tXML_Big5_Structure::HandleText(tXML_Big5& sender, const std::string& text) {
    tDataRecord record;
    record.Level = sender.Depth() + 1;
    record.Kind = rkText;
    record.Value = text;
    record.Offset = sender.ItemOffset();
    Append(std::move(record));
    return true;
}

// Parent, NextSibling and ChildCount from the levels, in one pass with a stack of the open
// ancestors (no recursion, so deep documents cannot exhaust the call stack).
void tXML_Big5_Structure::BuildLinks() {
    struct Ancestor {
        int index;
        int lastChild;
    };
    std::vector<Ancestor> ancestors;
    for (int i = 0; i < Count(); ++i) {
        tDataRecord& record = records_[static_cast<std::size_t>(i)];
        while (!ancestors.empty() &&
               records_[static_cast<std::size_t>(ancestors.back().index)].Level >= record.Level) {
            ancestors.pop_back();
        }
        record.Parent = -1;
        record.NextSibling = -1;
        record.ChildCount = 0;
        if (!ancestors.empty()) {
            Ancestor& parent = ancestors.back();
            record.Parent = parent.index;
            ++records_[static_cast<std::size_t>(parent.index)].ChildCount;
            if (parent.lastChild >= 0) {
                records_[static_cast<std::size_t>(parent.lastChild)].NextSibling = i;
            }
            parent.lastChild = i;
        }
        ancestors.push_back({i, -1});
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
    std::string text = record.Value;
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
