#include "text/xml_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "text/xml_scan.h"
#include "text/xml_text.h"

namespace yb {

namespace {

constexpr std::size_t kContextBytes = 20;
constexpr std::size_t kInitialLevels = 20;
constexpr std::string_view kErrorPrefix = "Illegal file format.";
// What the run between two tags leaves as a rule: a few line breaks.
constexpr std::string_view kLineBreaks = "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
// The end recorded for an attribute value that is a view of the source.
constexpr std::size_t kInSource = static_cast<std::size_t>(-1);

bool IsWs(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsBig5Lead(unsigned char c) { return c >= 0xA1 && c <= 0xF9; }
bool IsBig5Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// The bytes a name may hold besides Big5 characters: 1 may start it, 2 may only follow.
constexpr auto kNameBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = 1;
    for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = 1;
    table['_'] = table[':'] = 1;
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = 2;
    table['-'] = table['.'] = 2;
    return table;
}();

bool IsNameStartByte(unsigned char c) { return kNameBytes[c] == 1; }
bool IsNameByte(unsigned char c) { return kNameBytes[c] != 0; }
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Where the name that starts at `at` in data[0, size) ends, or npos when it runs to the end of
// the source; `at` must hold a byte that may start a name.  Most names are a few ASCII bytes
// ended by a byte that cannot go on with them: those are taken sixteen bytes at a time.
inline std::size_t NameEnd(const char* data, std::size_t size, std::size_t at) {
    while (size - at > 16) {
        const std::size_t length = AsciiNameBytes16(data + at);
        at += length;
        if (length == 16) continue;
        if (!IsBig5Lead(static_cast<unsigned char>(data[at]))) return at;
        break;  // a double-byte character, or a lead byte that may end the name
    }
    for (;;) {
        if (at >= size) return std::string_view::npos;
        const auto c = static_cast<unsigned char>(data[at]);
        if (IsNameByte(c)) {
            ++at;
        } else if (IsBig5Lead(c) && at + 1 < size &&
                   IsBig5Trail(static_cast<unsigned char>(data[at + 1]))) {
            at += 2;
        } else {
            return at;
        }
    }
}

// Whether a name may start at `at` (which may be the end of the source).
inline bool NameStartsAt(const char* data, std::size_t size, std::size_t at) {
    if (at >= size) return false;
    const auto c = static_cast<unsigned char>(data[at]);
    return IsNameStartByte(c) || (IsBig5Lead(c) && at + 1 < size &&
                                  IsBig5Trail(static_cast<unsigned char>(data[at + 1])));
}

// Closes the file when Parse leaves, whichever way.
struct FileCloser {
    std::FILE*& file;
    ~FileCloser() {
        if (file) std::fclose(file);
        file = nullptr;
    }
};

}  // namespace

tXML_Big5::tXML_Big5() = default;

tXML_Big5::~tXML_Big5() {
    if (file_) std::fclose(file_);
    FreeCopy();
}

void tXML_Big5::SetFileName(const std::string& name) {
    fileName_ = name;
    sourceText_.reset();
}

void tXML_Big5::SetSourceText(std::string text) {
    sourceText_ = text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text));
    fileName_.clear();
}

void tXML_Big5::SetIndentMode(int mode) { indentMode_ = std::clamp(mode, 0, 2); }

bool tXML_Big5::Parse() {
    if (parsing_) return false;  // a handler asked its own reader to start over
    version_.clear();
    encoding_.clear();
    standalone_ = true;
    docTypeName_.clear();
    hasError_ = false;
    errorMessage_.clear();
    errorLine_ = errorColumn_ = 0;
    errorOffset_ = -1;
    joined_.clear();
    released_ = releasedLines_ = releasedLineStart_ = 0;
    if (fileName_.empty() && !sourceText_) return false;

    parsing_ = true;
    window_ = {};
    mark_ = pos_ = 0;
    readingName_ = fileName_;
    readingText_ = sourceText_;
    depth_ = 0;
    levels_.assign(kInitialLevels, Level{});
    bool ok = true;
    {
        FileCloser closer{file_};
        try {
            if (!readingText_) {
                file_ = std::fopen(readingName_.c_str(), "rb");
                if (!file_) {
                    throw EXMLError("Cannot open file \"" + readingName_ + "\". " +
                                    std::strerror(errno));
                }
            }
            const std::size_t sourceBytes = Load();
            if (sink_) sink_->Start(sourceBytes);
            ReadProlog();
            ReadContent();
        } catch (const std::exception& e) {
            ok = false;
            hasError_ = true;
            errorMessage_ = e.what();
        } catch (...) {
            ok = false;
            hasError_ = true;
            errorMessage_ = "Unknown error.";
        }
        if (!ok) {
            // The place of the failure: the lines of the cleaned text up to it (those of a part
            // given back were counted then).
            const std::size_t at = std::min(pos_, window_.size());
            const std::size_t place = base_ + at;  // in the cleaned text
            errorOffset_ = SourceOffset(place);
            std::size_t lines = releasedLines_, lineStart = releasedLineStart_;
            for (std::size_t i = std::min(released_, at); i < at; ++i) {
                if (window_[i] == '\n') {
                    ++lines;
                    lineStart = base_ + i + 1;
                }
            }
            errorLine_ = static_cast<int>(std::min<std::size_t>(lines + 1, INT32_MAX));
            errorColumn_ = static_cast<int>(
                std::min<std::size_t>(place - std::min(place, lineStart) + 1, INT32_MAX));
        }
    }
    // Give the memory of a large document back.
    window_ = {};
    FreeCopy();
    std::vector<std::size_t>().swap(joined_);
    std::vector<tXmlAttributeView>().swap(attributeViews_);
    std::vector<std::size_t>().swap(attributeEnds_);
    std::string().swap(attributeText_);
    std::string().swap(text_);
    std::string().swap(decoded_);
    levels_.assign(1, Level{});
    readingText_.reset();
    depth_ = 0;
    parsing_ = false;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Source

// The source offset of a position in the cleaned text: the position and one more for every CR
// that a CR LF pair before it lost.
std::int64_t tXML_Big5::SourceOffset(std::size_t at) const {
    const auto joinedBefore =
        std::lower_bound(joined_.begin(), joined_.end(), at) - joined_.begin();
    return static_cast<std::int64_t>(at) + joinedBefore;
}

void tXML_Big5::Fail() {
    const std::size_t end = std::min(pos_, window_.size());
    // Near the end of what is read of a file, an item no handler has heard of yet is read again
    // with more of the file before it is called wrong.
    if (!sourceDone_ && !committed_ && window_.size() - end <= kNearEnd) throw NeedMore{};
    // The message shows the bytes after the fault: read them first.
    while (!sourceDone_ && window_.size() - std::min(pos_, window_.size()) < kContextBytes) {
        Refill();
    }
    const std::size_t at = std::min(pos_, window_.size());
    const std::size_t before = std::min(kContextBytes, at - std::min(at, mark_));
    std::string message(kErrorPrefix);
    message.append(window_.substr(at - before, before));
    message += "||";
    message.append(window_.substr(at, kContextBytes));
    throw EXMLError(message);
}

// ---------------------------------------------------------------------------------------------
// Grammar pieces

void tXML_Big5::SkipWs() {
    const char* data = window_.data();
    const std::size_t size = window_.size();
    std::size_t at = pos_;
    while (at < size && IsWs(static_cast<unsigned char>(data[at]))) ++at;
    pos_ = at;
}

void tXML_Big5::RequireWs() {
    if (AtEnd() || !IsWs(Peek())) Fail();
    SkipWs();
}

void tXML_Big5::Expect(std::string_view literal) {
    if (!LookingAt(literal)) Fail();
    pos_ += literal.size();
}

// A valid Big5 double-byte character (strict lead and trail ranges) starts at `at`.
bool tXML_Big5::IsBig5CharAt(std::size_t at) const {
    return at + 2 <= window_.size() && IsBig5Lead(static_cast<unsigned char>(window_[at])) &&
           IsBig5Trail(static_cast<unsigned char>(window_[at + 1]));
}

bool tXML_Big5::IsNameStartAt(std::size_t at) const {
    return at < window_.size() &&
           (IsNameStartByte(static_cast<unsigned char>(window_[at])) || IsBig5CharAt(at));
}

std::string_view tXML_Big5::ReadName() {
    const char* data = window_.data();
    const std::size_t size = window_.size();
    const std::size_t start = pos_;
    if (!NameStartsAt(data, size, start)) Fail();
    const std::size_t end = NameEnd(data, size, start);
    if (end == std::string_view::npos) {
        pos_ = size;
        Fail();  // a name may not run to the end of the source
    }
    pos_ = end;
    return window_.substr(start, end - start);
}

std::string_view tXML_Big5::ReadQuoted(bool& plain) {
    const unsigned char quote = Peek();
    if (quote != '"' && quote != '\'') Fail();
    const std::size_t start = pos_ + 1;
    const char* end = window_.data() + window_.size();
    const char* found = FindQuoteIn(window_.data() + start, end, static_cast<char>(quote), plain);
    if (found == end) {
        pos_ = window_.size();
        Fail();
    }
    pos_ = static_cast<std::size_t>(found - window_.data()) + 1;
    return window_.substr(start, pos_ - 1 - start);
}

// Index of the next occurrence of the terminator at or after the current position, stepping
// over double-byte characters (so a trail byte never starts it), or npos when the source ends
// first.  Quote characters have no meaning here: "<!-- don't -->" is a whole comment.
std::size_t tXML_Big5::FindTerminator(std::string_view terminator) const {
    return FindXmlTerminator(window_, pos_, terminator);
}

// The items of the content one after another.  An item that runs past what is read of a file
// is read again, from its start, once more of the file is there.
void tXML_Big5::ReadContent() {
    for (;;) {
        try {
            if (!ReadItem()) return;
        } catch (const NeedMore&) {
            Refill();
            pos_ = mark_;
        }
    }
}

// The pending text run and the markup that ends it.
bool tXML_Big5::ReadItem() {
    const char* data = window_.data();
    const std::size_t size = window_.size();
    // The pending text run: up to the next "<" (never a trail byte), checking every Big5
    // lead byte's trail.
    const std::size_t start = pos_;
    const tXmlRunScan run = ScanXmlRun(window_, start);
    if (run.BadLeadAt != std::string_view::npos) {
        pos_ = run.BadLeadAt;
        Fail();
    }
    const std::size_t i = run.End;
    const bool entities = run.HasEntities;
    if (i >= size) {
        pos_ = i;
        if (!sourceDone_) throw NeedMore{};
        if (depth_ > 0) throw EXMLError(std::string(kErrorPrefix) + "Open Tag.");
        if (!IsBlank(window_.substr(mark_, i - mark_))) {
            pos_ = mark_;
            Fail();
        }
        return false;
    }
    pos_ = i;
    if (i > mark_) {
        if (i == run.BlankEnd && start == mark_) {
            DeliverBlank(mark_, i, run.Breaks);
        } else {
            DeliverText(mark_, i, entities);
        }
        Discard();
    }
    if (i + 1 < size && (data[i + 1] == '!' || data[i + 1] == '?')) {
        if (LookingAt("<!--")) {
            ReadComment();
        } else if (LookingAt("<?")) {
            ReadInstruction();
        } else if (LookingAt("<![CDATA[")) {
            ReadCData();
        } else if (!ReadTag()) {
            return false;  // a handler answered xaStop
        }
    } else if (!ReadTag()) {
        return false;  // a handler answered xaStop
    }
    Discard();
    return true;
}

void tXML_Big5::DeliverText(std::size_t from, std::size_t to, bool entities) {
    const std::string_view raw = window_.substr(from, to - from);
    if (depth_ == 0) {
        if (!IsBlank(raw)) Fail();
        return;
    }
    if (Mode() == xaSkip) return;
    if (keepInnerSpaces_ && keepTrailingSpaces_ && indentMode_ == 1) {
        return DeliverRun(raw, !entities);  // the rules change nothing
    }
    char* room = TextRoom(raw.size());
    const std::size_t length = WriteXmlWhitespace(
        raw, {keepTrailingSpaces_, keepInnerSpaces_, indentMode_, keepLineBreaks_}, room);
    DeliverRun(std::string_view(room, length), !entities);
}

// A run of nothing but spaces and `breaks` line breaks: what the whitespace rules leave of it
// is known without reading it again.
void tXML_Big5::DeliverBlank(std::size_t from, std::size_t to, std::size_t breaks) {
    if (depth_ == 0 || Mode() == xaSkip) return;
    if (keepInnerSpaces_ && keepTrailingSpaces_ && indentMode_ == 1) {
        return DeliverRun(window_.substr(from, to - from), true);  // no "&" to decode
    }
    if (!keepLineBreaks_ || breaks == 0 ||
        levels_[static_cast<std::size_t>(depth_)].skipsLineBreakRuns) {
        return;
    }
    if (breaks <= kLineBreaks.size()) return DeliverRun(kLineBreaks.substr(0, breaks), true);
    char* room = TextRoom(breaks);
    std::memset(room, '\n', breaks);
    DeliverRun(std::string_view(room, breaks), true);
}

// Room for a text run of at most `bytes` bytes: where the receiver of events would keep it, or
// the reader's own buffer.
char* tXML_Big5::TextRoom(std::size_t bytes) {
    if (sink_) {
        if (char* room = sink_->TextRoom(bytes)) return room;
    }
    if (text_.size() < bytes) text_.resize(std::max(bytes, 2 * text_.size()));
    return text_.data();
}

// Hands a text run or CDATA section to OnText according to the current mode.
void tXML_Big5::DeliverRun(std::string_view text, bool raw) {
    const TXmlTagAction mode = Mode();
    if (mode == xaSkip) return;
    if (mode == xaNormal && !raw && text.find('&') != std::string_view::npos) {
        decoded_.clear();
        AppendDecodedXmlEntities(text, decoded_);
        text = decoded_;
    }
    if (text.empty()) return;
    if (mode != xaNormal) text = {};
    committed_ = true;
    if (sink_) {
        if (!sink_->Text(*this, text)) Fail();
    } else if (OnText) {
        if (!OnText(*this, std::string(text))) Fail();
    }
}

void tXML_Big5::ReadComment() {
    pos_ += 4;
    const std::size_t end = FindTerminator("-->");
    if (end == std::string_view::npos && !sourceDone_) throw NeedMore{};
    // An unterminated comment swallows the rest of the source.
    pos_ = end == std::string_view::npos ? window_.size() : end + 3;
}

void tXML_Big5::ReadInstruction() {
    pos_ += 2;
    SkipWs();
    std::string_view target;
    if (IsNameStartAt(pos_)) target = ReadName();
    SkipWs();
    const std::size_t end = FindTerminator("?>");
    if (end == std::string_view::npos) {
        pos_ = window_.size();
        Fail();
    }
    const std::string_view content = window_.substr(pos_, end - pos_);
    pos_ = end + 2;
    if (content.empty() || !OnInstruction || Mode() == xaSkip) return;
    committed_ = true;
    if (!OnInstruction(*this, std::string(target), std::string(content))) Fail();
}

void tXML_Big5::ReadCData() {
    pos_ += 9;
    const std::size_t end = FindTerminator("]]>");
    if (end == std::string_view::npos) {
        pos_ = window_.size();
        Fail();
    }
    const std::string_view content = window_.substr(pos_, end - pos_);
    pos_ = end + 3;
    if (depth_ == 0) {
        if (!IsBlank(content)) Fail();  // character data belongs inside the root
        return;
    }
    if (!content.empty()) DeliverRun(content, true);
}

bool tXML_Big5::ReadTag() {
    // The name and a ">" right after it, the most common tag, on local positions.
    const char* const data = window_.data();
    const std::size_t size = window_.size();
    std::size_t at = pos_ + 1;  // after "<"
    const bool isEnd = at < size && data[at] == '/';
    if (isEnd) ++at;
    if (!NameStartsAt(data, size, at)) {
        pos_ = at;
        Fail();
    }
    const std::size_t nameEnd = NameEnd(data, size, at);
    if (nameEnd == std::string_view::npos) {
        pos_ = size;
        Fail();  // a name may not run to the end of the source
    }
    const std::string_view name(data + at, nameEnd - at);
    at = nameEnd;
    while (at < size && IsWs(static_cast<unsigned char>(data[at]))) ++at;
    attributeViews_.clear();
    TXmlTagForm form = isEnd ? xtClose : xtOpen;
    if (at < size && data[at] == '>') {
        pos_ = at + 1;
    } else {
        pos_ = at;
        form = ReadAttributes(isEnd);
    }
    return ReportTag(name, isEnd, form);
}

// The attributes of a tag and its end, from the current position (after the name and the
// spaces after it) to after the ">".  Returns the form of the tag.
TXmlTagForm tXML_Big5::ReadAttributes(bool isEnd) {
    attributeEnds_.clear();
    attributeText_.clear();
    TXmlTagForm form = isEnd ? xtClose : xtOpen;
    const TXmlWhitespace rule{keepTrailingSpaces_, keepInnerSpaces_, indentMode_, keepLineBreaks_};
    for (;;) {
        if (AtEnd()) Fail();
        const auto c = static_cast<unsigned char>(window_[pos_]);
        if (c == '>') {
            ++pos_;
            break;
        }
        if (c == '/') {
            if (isEnd) Fail();
            form = xtEmpty;
            ++pos_;
            SkipWs();
            Expect(">");
            break;
        }
        const std::string_view attributeName = ReadName();
        SkipWs();
        if (AtEnd() || window_[pos_] != '=') Fail();
        ++pos_;
        SkipWs();
        bool plain = false;
        const std::string_view raw = ReadQuoted(plain);
        if (plain) {
            // Neither the whitespace rules nor the entities change it: a view of the source.
            SkipWs();
            attributeViews_.push_back({attributeName, raw});
            attributeEnds_.push_back(kInSource);
            continue;
        }
        if (raw.find('&') == std::string_view::npos) {
            AppendXmlWhitespace(raw, rule, attributeText_);
        } else {
            char* room = TextRoom(raw.size());
            const std::size_t length = WriteXmlWhitespace(raw, rule, room);
            AppendDecodedXmlEntities(std::string_view(room, length), attributeText_);
        }
        SkipWs();
        attributeViews_.push_back({attributeName, {}});
        attributeEnds_.push_back(attributeText_.size());
    }
    // The other values are views into attributeText_, which no longer grows.
    for (std::size_t i = 0, from = 0; i < attributeViews_.size(); ++i) {
        if (attributeEnds_[i] == kInSource) continue;
        attributeViews_[i].Value =
            std::string_view(attributeText_).substr(from, attributeEnds_[i] - from);
        from = attributeEnds_[i];
    }
    return form;
}

// Hands a tag read whole to the receiver and keeps the content mode it answers.  False when
// the answer is xaStop.
inline bool tXML_Big5::ReportTag(std::string_view name, bool isEnd, TXmlTagForm form) {
    const int parent = isEnd ? depth_ - 1 : depth_;
    if (parent < 0) Fail();  // an end tag outside the root
    TXmlTagAction mode = levels_[static_cast<std::size_t>(depth_)].mode;
    const TXmlTagAction parentMode = levels_[static_cast<std::size_t>(parent)].mode;
    skipLineBreakRuns_ = false;
    if ((sink_ || OnTag) && parentMode != xaSkip) {
        committed_ = true;
        TXmlTagAction answer;
        if (sink_) {
            answer = sink_->Tag(*this, name, attributeViews_, form);
        } else {
            tTagParameters attributes;
            attributes.reserve(attributeViews_.size());
            for (const tXmlAttributeView& a : attributeViews_) {
                attributes.push_back({std::string(a.Name), std::string(a.Value)});
            }
            answer = OnTag(*this, std::string(name), attributes, form);
        }
        switch (answer) {
            case xaStop:
                return false;
            case xaInherit:
                mode = parentMode;
                break;
            case xaNormal:
                mode = xaNormal;
                break;
            case xaHideText:
                mode = xaHideText;
                break;
            case xaSkip:
                mode = xaSkip;
                break;
            default:
                Fail();
        }
    }
    if (form == xtClose) {
        depth_ = parent;
    } else if (form == xtOpen) {
        depth_ = parent + 1;
        if (levels_.size() <= static_cast<std::size_t>(depth_)) {
            levels_.resize(std::max(levels_.size() * 2, static_cast<std::size_t>(depth_) + 1));
        }
        levels_[static_cast<std::size_t>(depth_)] = {mode, skipLineBreakRuns_};
    }
    return true;
}

}  // namespace yb
