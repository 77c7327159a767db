// The prolog of a document: the XML declaration (with its encoding) and the
// document type, whose internal subset is skipped.
#include <cstring>
#include <string>

#include "text/xml_reader.h"
#include "text/xml_text.h"

namespace yb {

// The declaration, then the document type if there is one.  Either is read again from its start
// when it runs past what is read of a file.
void tXML_Big5::ReadProlog() {
    bool declared = false;
    for (;;) {
        try {
            pos_ = mark_;
            if (!declared) {
                version_.clear();
                encoding_.clear();
                standalone_ = true;
                ReadDeclaration();
                declared = true;
            }
            // Enough of the source to tell "<!DOCTYPE" from the root.
            if (!sourceDone_ && window_.size() - pos_ < kNearEnd) throw NeedMore{};
            if (LookingAt("<!")) ReadDocType();
            return;
        } catch (const NeedMore&) {
            Refill();
        }
    }
}

void tXML_Big5::ReadDeclaration() {
    if (!Ensure(1)) Fail();  // an empty source
    SkipWs();
    Expect("<?xml");
    RequireWs();
    Expect("version");
    SkipWs();
    Expect("=");
    SkipWs();
    std::size_t valueAt = pos_;
    version_ = ReadQuoted();
    if (version_ != "1.0") {
        pos_ = valueAt;
        Fail();
    }
    SkipWs();
    while (!LookingAt("?")) {
        const std::size_t nameAt = pos_;
        const std::string name(ReadName());
        SkipWs();
        Expect("=");
        SkipWs();
        valueAt = pos_;
        std::string value(ReadQuoted());
        if (name == "encoding") {
            encoding_ = std::move(value);
        } else if (name == "standalone") {
            if (value != "yes" && value != "no") {
                pos_ = valueAt;
                Fail();
            }
            standalone_ = value == "yes";
        } else {
            pos_ = nameAt;
            Fail();
        }
        SkipWs();
    }
    Expect("?>");
    SkipWs();
    if (!LookingAt("<")) Fail();
    Discard();
}

void tXML_Big5::ReadDocType() {
    Expect("<!DOCTYPE");
    RequireWs();
    docTypeName_ = ReadName();
    SkipWs();
    if (!LookingAt(">") && !LookingAt("[")) {
        const std::string keyword(ReadName());
        RequireWs();
        ReadQuoted();
        if (keyword == "PUBLIC") {
            RequireWs();
            ReadQuoted();
        }
        SkipWs();
    }
    if (!LookingAt(">")) {
        Expect("[");
        SkipInternalSubset();
    }
    SkipWs();
    Expect(">");
    SkipWs();
    if (!LookingAt("<")) Fail();
    Discard();
}

// Skips the internal subset up to its closing "]".  Here quoted runs are units (a ">" or "]"
// inside a literal does not count), as are comments and nested angle-bracket groups.
void tXML_Big5::SkipInternalSubset() {
    int angles = 0;
    for (;;) {
        if (AtEnd()) Fail();
        const auto c = static_cast<unsigned char>(window_[pos_]);
        if (c == '"' || c == '\'') {
            ReadQuoted();
        } else if (c == '<' && LookingAt("<!--")) {
            pos_ += 4;
            const std::size_t end = FindTerminator("-->");
            if (end == std::string::npos) {
                pos_ = window_.size();
                Fail();
            }
            pos_ = end + 3;
        } else if (c == '<') {
            ++angles;
            ++pos_;
        } else if (c == '>') {
            if (angles > 0) --angles;
            ++pos_;
        } else if (c == ']' && angles == 0) {
            ++pos_;
            return;
        } else {
            pos_ += IsBig5CharAt(pos_) ? 2 : 1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Content

}  // namespace yb
