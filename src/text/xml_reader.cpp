#include "text/xml_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "text/xml_text.h"

namespace yb {

namespace {

// Bytes read from the source at a time.  Consumed text is dropped from the window once this
// much of it has piled up, so memory holds about one chunk plus the item being read.
constexpr std::size_t kChunkSize = 16 * 1024;
constexpr std::size_t kContextBytes = 20;
constexpr std::size_t kInitialLevels = 20;
constexpr std::string_view kErrorPrefix = "Illegal file format.";

bool IsWs(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsBig5Lead(unsigned char c) { return c >= 0xA1 && c <= 0xF9; }
bool IsBig5Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }
bool IsNameStartByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
bool IsNameByte(unsigned char c) {
    return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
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
    droppedLines_ = droppedColumn_ = 0;
    droppedBytes_ = 0;
    joined_.clear();
    if (fileName_.empty() && !sourceText_) return false;

    parsing_ = true;
    window_.clear();
    mark_ = pos_ = 0;
    readingName_ = fileName_;
    readingText_ = sourceText_;
    sourceOffset_ = 0;
    sourceDone_ = false;
    depth_ = 0;
    modes_.assign(kInitialLevels, xaNormal);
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
            ReadDeclaration();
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
            // The place of the failure: the lines dropped so far, then the window up to it.
            errorLine_ = droppedLines_ + 1;
            errorColumn_ = droppedColumn_ + 1;
            const std::size_t at = std::min(pos_, window_.size());
            errorOffset_ = SourceOffset(at);
            for (std::size_t i = 0; i < at; ++i) {
                if (window_[i] == '\n') {
                    ++errorLine_;
                    errorColumn_ = 1;
                } else {
                    ++errorColumn_;
                }
            }
        }
    }
    // Give the memory of a large document back.
    std::string().swap(window_);
    std::string().swap(chunk_);
    std::vector<std::size_t>().swap(joined_);
    tTagParameters().swap(attributes_);
    modes_.assign(1, xaNormal);
    readingText_.reset();
    depth_ = 0;
    parsing_ = false;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Source window

// Appends the next chunk of the source to the window, with TAB turned into a space and CR LF
// or a lone CR into LF.  False when the source is exhausted.
bool tXML_Big5::Fill() {
    if (sourceDone_) return false;
    chunk_.clear();
    if (file_) {
        chunk_.resize(kChunkSize);
        const std::size_t got = std::fread(chunk_.data(), 1, kChunkSize, file_);
        if (got < kChunkSize) {
            if (std::ferror(file_)) {
                throw EXMLError("Cannot read file \"" + readingName_ + "\".");
            }
            sourceDone_ = true;
        }
        chunk_.resize(got);
        // Never split a CR LF pair between chunks.
        while (!chunk_.empty() && chunk_.back() == '\r' && !sourceDone_) {
            const int c = std::fgetc(file_);
            if (c == EOF) {
                sourceDone_ = true;
            } else {
                chunk_.push_back(static_cast<char>(c));
            }
        }
    } else {
        const std::string& source = *readingText_;
        std::size_t n = std::min(kChunkSize, source.size() - sourceOffset_);
        while (sourceOffset_ + n < source.size() && source[sourceOffset_ + n - 1] == '\r') ++n;
        chunk_.assign(source, sourceOffset_, n);
        sourceOffset_ += n;
        if (sourceOffset_ >= source.size()) sourceDone_ = true;
    }
    if (chunk_.empty()) return false;

    const std::size_t old = window_.size();
    window_.resize(old + chunk_.size());
    char* out = window_.data() + old;
    const char* in = chunk_.data();
    const char* end = in + chunk_.size();
    for (; in < end; ++in) {
        const char c = *in;
        if (c == '\t') {
            *out++ = ' ';
        } else if (c == '\r') {
            if (in + 1 < end && in[1] == '\n') {  // the LF follows and stands for both
                joined_.push_back(static_cast<std::size_t>(out - window_.data()));
                continue;
            }
            *out++ = '\n';
        } else {
            *out++ = c;
        }
    }
    window_.resize(static_cast<std::size_t>(out - window_.data()));
    return true;
}

// True when the window holds at least n bytes from the current position.
bool tXML_Big5::Ensure(std::size_t n) {
    while (window_.size() - pos_ < n) {
        if (!Fill()) return false;
    }
    return true;
}

bool tXML_Big5::AtEnd() { return !Ensure(1); }

unsigned char tXML_Big5::Peek() {
    return Ensure(1) ? static_cast<unsigned char>(window_[pos_]) : 0;
}

// Everything before the current position is consumed.
void tXML_Big5::Discard() {
    mark_ = pos_;
    if (mark_ >= kChunkSize) {
        for (std::size_t i = 0; i < mark_; ++i) {
            if (window_[i] == '\n') {
                ++droppedLines_;
                droppedColumn_ = 0;
            } else {
                ++droppedColumn_;
            }
        }
        const auto firstKept = std::lower_bound(joined_.begin(), joined_.end(), mark_);
        droppedBytes_ += static_cast<std::int64_t>(mark_) + (firstKept - joined_.begin());
        joined_.erase(joined_.begin(), firstKept);
        for (std::size_t& at : joined_) at -= mark_;
        window_.erase(0, mark_);
        pos_ -= mark_;
        mark_ = 0;
    }
}

// The source offset of a window position: the bytes before the window, the position, and one
// more for every CR that a CR LF pair before it lost.
std::int64_t tXML_Big5::SourceOffset(std::size_t at) const {
    const auto joinedBefore =
        std::lower_bound(joined_.begin(), joined_.end(), at) - joined_.begin();
    return droppedBytes_ + static_cast<std::int64_t>(at) + joinedBefore;
}

void tXML_Big5::Fail() {
    const std::size_t at = std::min(pos_, window_.size());
    const std::size_t before = std::min(kContextBytes, at - std::min(at, mark_));
    try {
        const std::size_t keep = pos_;
        pos_ = at;
        Ensure(kContextBytes);
        pos_ = keep;
    } catch (...) {
        // A read error while gathering context: show what is there.
    }
    std::string message(kErrorPrefix);
    message.append(window_, at - before, before);
    message += "||";
    message.append(window_, at, kContextBytes);
    throw EXMLError(message);
}

// ---------------------------------------------------------------------------------------------
// Grammar pieces

void tXML_Big5::SkipWs() {
    while (Ensure(1) && IsWs(static_cast<unsigned char>(window_[pos_]))) ++pos_;
}

void tXML_Big5::RequireWs() {
    if (AtEnd() || !IsWs(Peek())) Fail();
    SkipWs();
}

bool tXML_Big5::LookingAt(std::string_view literal) {
    return Ensure(literal.size()) && window_.compare(pos_, literal.size(), literal) == 0;
}

void tXML_Big5::Expect(std::string_view literal) {
    if (!LookingAt(literal)) Fail();
    pos_ += literal.size();
}

// A valid Big5 double-byte character (strict lead and trail ranges) starts at `at`.
bool tXML_Big5::IsBig5CharAt(std::size_t at) {
    while (window_.size() < at + 2) {
        if (!Fill()) return false;
    }
    return IsBig5Lead(static_cast<unsigned char>(window_[at])) &&
           IsBig5Trail(static_cast<unsigned char>(window_[at + 1]));
}

bool tXML_Big5::IsNameStartAt(std::size_t at) {
    while (window_.size() <= at) {
        if (!Fill()) return false;
    }
    return IsNameStartByte(static_cast<unsigned char>(window_[at])) || IsBig5CharAt(at);
}

std::string tXML_Big5::ReadName() {
    if (!IsNameStartAt(pos_)) Fail();
    const std::size_t start = pos_;
    for (;;) {
        if (!Ensure(1)) Fail();  // a name may not run to the end of the source
        const auto c = static_cast<unsigned char>(window_[pos_]);
        if (IsNameByte(c)) {
            ++pos_;
        } else if (IsBig5CharAt(pos_)) {
            pos_ += 2;
        } else {
            break;
        }
    }
    return window_.substr(start, pos_ - start);
}

std::string tXML_Big5::ReadQuoted() {
    const unsigned char quote = Peek();
    if (quote != '"' && quote != '\'') Fail();
    ++pos_;
    const std::size_t start = pos_;
    std::size_t from = pos_;
    for (;;) {
        const std::size_t found = window_.find(static_cast<char>(quote), from);
        if (found != std::string::npos) {
            pos_ = found + 1;
            return window_.substr(start, found - start);
        }
        from = window_.size();
        if (!Fill()) {
            pos_ = window_.size();
            Fail();
        }
    }
}

// Index of the next occurrence of the terminator at or after the current position, stepping
// over double-byte characters (so a trail byte never starts it), or npos when the source ends
// first.  Quote characters have no meaning here: "<!-- don't -->" is a whole comment.
// With dropScanned the text passed over is discarded as the search goes (for comments, whose
// text is not kept), so even an unterminated comment holds no more than a chunk in memory.
std::size_t tXML_Big5::FindTerminator(std::string_view terminator, bool dropScanned) {
    const char first = terminator[0];
    std::size_t i = pos_;
    for (;;) {
        if (dropScanned && i - mark_ >= kChunkSize) {
            pos_ = i;
            Discard();
            i = pos_;
        }
        while (window_.size() < i + terminator.size()) {
            if (!Fill()) return std::string::npos;
        }
        const auto c = static_cast<unsigned char>(window_[i]);
        if (c == static_cast<unsigned char>(first) &&
            window_.compare(i, terminator.size(), terminator) == 0) {
            return i;
        }
        i += IsBig5CharAt(i) ? 2 : 1;
    }
}

void tXML_Big5::ReadContent() {
    for (;;) {
        // The pending text run: up to the next "<", checking every Big5 lead byte's trail.
        std::size_t i = pos_;
        bool found = false;
        for (;;) {
            const char* data = window_.data();
            const std::size_t size = window_.size();
            while (i < size) {
                const auto c = static_cast<unsigned char>(data[i]);
                if (c == '<') {
                    found = true;
                    break;
                }
                if (IsBig5Lead(c)) {
                    if (i + 1 >= size) break;  // its trail is in the next chunk
                    if (!IsBig5Trail(static_cast<unsigned char>(data[i + 1]))) {
                        pos_ = i;
                        Fail();
                    }
                    i += 2;
                } else {
                    ++i;
                }
            }
            if (found || !Fill()) break;
        }
        if (!found) {
            pos_ = i;
            if (i < window_.size()) Fail();  // a lead byte at the very end
            if (depth_ > 0) throw EXMLError(std::string(kErrorPrefix) + "Open Tag.");
            if (!IsBlank(std::string_view(window_).substr(mark_, i - mark_))) {
                pos_ = mark_;
                Fail();
            }
            return;
        }
        pos_ = i;
        if (i > mark_) {
            DeliverText(mark_, i);
            Discard();
        }
        if (LookingAt("<!--")) {
            ReadComment();
        } else if (LookingAt("<?")) {
            ReadInstruction();
        } else if (LookingAt("<![CDATA[")) {
            ReadCData();
        } else if (!ReadTag()) {
            return;  // a handler answered xaStop
        }
        Discard();
    }
}

void tXML_Big5::DeliverText(std::size_t from, std::size_t to) {
    const std::string_view raw = std::string_view(window_).substr(from, to - from);
    if (depth_ == 0) {
        if (!IsBlank(raw)) Fail();
        return;
    }
    const TXmlTagAction mode = Mode();
    if (mode == xaSkip) return;
    std::string text = ApplyXmlWhitespace(
        raw, {keepTrailingSpaces_, keepInnerSpaces_, indentMode_, keepLineBreaks_});
    DeliverRun(std::move(text), false);
}

// Hands a text run or CDATA section to OnText according to the current mode.
void tXML_Big5::DeliverRun(std::string text, bool raw) {
    const TXmlTagAction mode = Mode();
    if (mode == xaSkip) return;
    if (mode == xaNormal && !raw) text = DecodeXmlEntities(text);
    if (text.empty() || !OnText) return;
    if (mode != xaNormal) text.clear();
    if (!OnText(*this, text)) Fail();
}

void tXML_Big5::ReadComment() {
    pos_ += 4;
    const std::size_t end = FindTerminator("-->", true);
    // An unterminated comment swallows the rest of the source.
    pos_ = end == std::string::npos ? window_.size() : end + 3;
}

void tXML_Big5::ReadInstruction() {
    pos_ += 2;
    SkipWs();
    std::string target;
    if (IsNameStartAt(pos_)) target = ReadName();
    SkipWs();
    const std::size_t end = FindTerminator("?>");
    if (end == std::string::npos) {
        pos_ = window_.size();
        Fail();
    }
    std::string content = window_.substr(pos_, end - pos_);
    pos_ = end + 2;
    if (content.empty() || !OnInstruction || Mode() == xaSkip) return;
    if (!OnInstruction(*this, target, content)) Fail();
}

void tXML_Big5::ReadCData() {
    pos_ += 9;
    const std::size_t end = FindTerminator("]]>");
    if (end == std::string::npos) {
        pos_ = window_.size();
        Fail();
    }
    std::string content = window_.substr(pos_, end - pos_);
    pos_ = end + 3;
    if (depth_ == 0) {
        if (!IsBlank(content)) Fail();  // character data belongs inside the root
        return;
    }
    if (!content.empty()) DeliverRun(std::move(content), true);
}

bool tXML_Big5::ReadTag() {
    ++pos_;  // "<"
    const bool isEnd = Peek() == '/';
    if (isEnd) ++pos_;
    const std::string name = ReadName();
    SkipWs();
    attributes_.clear();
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
        tNameValue attribute;
        attribute.Name = ReadName();
        SkipWs();
        Expect("=");
        SkipWs();
        attribute.Value = DecodeXmlEntities(ApplyXmlWhitespace(ReadQuoted(), rule));
        SkipWs();
        attributes_.push_back(std::move(attribute));
    }

    const int parent = isEnd ? depth_ - 1 : depth_;
    if (parent < 0) Fail();  // an end tag outside the root
    TXmlTagAction mode = modes_[static_cast<std::size_t>(depth_)];
    const TXmlTagAction parentMode = modes_[static_cast<std::size_t>(parent)];
    if (OnTag && parentMode != xaSkip) {
        switch (OnTag(*this, name, attributes_, form)) {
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
        if (modes_.size() <= static_cast<std::size_t>(depth_)) {
            modes_.resize(std::max(modes_.size() * 2, static_cast<std::size_t>(depth_) + 1));
        }
        modes_[static_cast<std::size_t>(depth_)] = mode;
    }
    return true;
}

}  // namespace yb
