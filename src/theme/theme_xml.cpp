#include "theme/theme_xml.h"

#include <cstdint>

#include "theme/big5_text.h"

namespace yb::theme {

namespace {

bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
        if (x != y) return false;
        if (x >= 0x80) {  // Big5 pair: trail byte compared exactly
            if (++i >= a.size() || a[i] != b[i]) return false;
        }
    }
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    bool Run(XmlDocument& doc, std::string& error) {
        bool ok = Document(doc);
        if (!ok) error = error_;
        return ok;
    }

  private:
    bool Fail(const char* what) {
        size_t from = pos_ > 20 ? pos_ - 20 : 0;
        size_t to = std::min(s_.size(), pos_ + 20);
        error_ = Utf8ToBig5Text("Xml文件格式錯誤：");
        error_ += what;
        error_ += " Illegal file format. \"";
        error_ += std::string(s_.substr(from, to - from));
        error_ += "\"";
        return false;
    }
    bool At(std::string_view token) const { return s_.substr(pos_, token.size()) == token; }
    void SkipSpace() {
        while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
    }
    bool SkipPast(std::string_view token) {
        size_t at = s_.find(token, pos_);
        if (at == std::string_view::npos) return false;
        pos_ = at + token.size();
        return true;
    }
    std::string Name() {
        size_t start = pos_;
        while (pos_ < s_.size() && IsNameChar(s_[pos_])) {
            if (static_cast<unsigned char>(s_[pos_]) >= 0x80 && pos_ + 1 < s_.size()) ++pos_;
            ++pos_;
        }
        return std::string(s_.substr(start, pos_ - start));
    }

    // Entities: the five named ones and numeric references.
    bool Decode(std::string_view raw, std::string& out) {
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < raw.size()) {
                out += c;
                out += raw[++i];
                continue;
            }
            if (c != '&') {
                out += c;
                continue;
            }
            size_t end = raw.find(';', i);
            if (end == std::string_view::npos || end - i > 12) return Fail("bad entity");
            std::string_view name = raw.substr(i + 1, end - i - 1);
            i = end;
            if (name == "lt")
                out += '<';
            else if (name == "gt")
                out += '>';
            else if (name == "amp")
                out += '&';
            else if (name == "quot")
                out += '"';
            else if (name == "apos")
                out += '\'';
            else if (!name.empty() && name[0] == '#') {
                uint32_t code = 0;
                bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
                std::string_view digits = name.substr(hex ? 2 : 1);
                if (digits.empty()) return Fail("bad character reference");
                for (char d : digits) {
                    int v = d >= '0' && d <= '9'          ? d - '0'
                            : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                            : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                          : -1;
                    if (v < 0) return Fail("bad character reference");
                    code = code * (hex ? 16 : 10) + v;
                    if (code > 0x10FFFF) return Fail("bad character reference");
                }
                if (code == 0) return Fail("bad character reference");
                std::string utf8;
                if (code < 0x80) {
                    utf8 += static_cast<char>(code);
                } else if (code < 0x800) {
                    utf8 += static_cast<char>(0xC0 | (code >> 6));
                    utf8 += static_cast<char>(0x80 | (code & 0x3F));
                } else if (code < 0x10000) {
                    utf8 += static_cast<char>(0xE0 | (code >> 12));
                    utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    utf8 += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    utf8 += static_cast<char>(0xF0 | (code >> 18));
                    utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                    utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    utf8 += static_cast<char>(0x80 | (code & 0x3F));
                }
                out += code < 0x80 ? utf8 : Utf8ToBig5Text(utf8);
            } else {
                return Fail("unknown entity");
            }
        }
        return true;
    }

    bool Prolog(XmlDocument& doc) {
        for (;;) {
            SkipSpace();
            if (At("<?xml")) {
                size_t end = s_.find("?>", pos_);
                if (end == std::string_view::npos) return Fail("unterminated declaration");
                std::string_view decl = s_.substr(pos_, end - pos_);
                size_t enc = decl.find("encoding");
                if (enc != std::string_view::npos) {
                    size_t q = decl.find_first_of("\"'", enc);
                    if (q != std::string_view::npos) {
                        size_t q2 = decl.find(decl[q], q + 1);
                        if (q2 != std::string_view::npos)
                            doc.Encoding = std::string(decl.substr(q + 1, q2 - q - 1));
                    }
                }
                pos_ = end + 2;
            } else if (At("<?")) {
                if (!SkipPast("?>")) return Fail("unterminated processing instruction");
            } else if (At("<!--")) {
                if (!SkipPast("-->")) return Fail("unterminated comment");
            } else if (At("<!DOCTYPE")) {
                pos_ += 9;
                SkipSpace();
                doc.DocType = Name();
                // Skip an external id and an internal subset.
                while (pos_ < s_.size() && s_[pos_] != '>' && s_[pos_] != '[') ++pos_;
                if (pos_ < s_.size() && s_[pos_] == '[') {
                    if (!SkipPast("]")) return Fail("unterminated DOCTYPE");
                }
                if (!SkipPast(">")) return Fail("unterminated DOCTYPE");
            } else {
                return true;
            }
        }
    }

    bool Document(XmlDocument& doc) {
        if (s_.size() > kMaxXmlBytes) return Fail("document too large");
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        if (!Prolog(doc)) return false;
        if (!At("<")) return Fail("no root element");
        if (!Element(doc.Root, 0)) return false;
        for (;;) {
            SkipSpace();
            if (pos_ >= s_.size()) return true;
            if (At("<!--")) {
                if (!SkipPast("-->")) return Fail("unterminated comment");
            } else if (At("<?")) {
                if (!SkipPast("?>")) return Fail("unterminated processing instruction");
            } else {
                return Fail("text after the root element");
            }
        }
    }

    bool Element(XmlNode& node, int depth) {
        if (depth > kMaxXmlDepth) return Fail("nesting too deep");
        ++pos_;  // '<'
        node.Tag = Name();
        if (node.Tag.empty()) return Fail("element without a name");
        for (;;) {
            SkipSpace();
            if (pos_ >= s_.size()) return Fail("unterminated tag");
            if (At("/>")) {
                pos_ += 2;
                return true;
            }
            if (s_[pos_] == '>') {
                ++pos_;
                break;
            }
            std::string name = Name();
            if (name.empty()) return Fail("bad attribute");
            SkipSpace();
            if (!At("=")) return Fail("attribute without a value");
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\''))
                return Fail("attribute value without quotes");
            char quote = s_[pos_++];
            size_t end = s_.find(quote, pos_);
            if (end == std::string_view::npos) return Fail("unterminated attribute value");
            std::string value;
            if (!Decode(s_.substr(pos_, end - pos_), value)) return false;
            pos_ = end + 1;
            node.Attributes.emplace_back(std::move(name), std::move(value));
        }
        // Content.
        for (;;) {
            if (pos_ >= s_.size()) return Fail("unterminated element");
            if (At("</")) {
                pos_ += 2;
                std::string name = Name();
                if (name != node.Tag) return Fail("mismatched end tag");
                SkipSpace();
                if (!At(">")) return Fail("bad end tag");
                ++pos_;
                return true;
            }
            if (At("<!--")) {
                if (!SkipPast("-->")) return Fail("unterminated comment");
            } else if (At("<![CDATA[")) {
                pos_ += 9;
                size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos) return Fail("unterminated CDATA");
                node.Text += s_.substr(pos_, end - pos_);
                pos_ = end + 3;
            } else if (At("<?")) {
                if (!SkipPast("?>")) return Fail("unterminated processing instruction");
            } else if (At("<")) {
                node.Children.emplace_back();
                if (!Element(node.Children.back(), depth + 1)) return false;
            } else {
                size_t end = s_.find('<', pos_);
                if (end == std::string_view::npos) end = s_.size();
                std::string text;
                if (!Decode(s_.substr(pos_, end - pos_), text)) return false;
                node.Text += text;
                pos_ = end;
            }
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::optional<std::string> XmlNode::Find(std::string_view name) const {
    for (const auto& [key, value] : Attributes)
        if (SameAscii(key, name)) return Trim(value);
    if (const XmlNode* child = Child(name)) return Trim(child->Text);
    return std::nullopt;
}

const XmlNode* XmlNode::Child(std::string_view name) const {
    for (const XmlNode& child : Children)
        if (SameAscii(child.Tag, name)) return &child;
    return nullptr;
}

bool ParseXml(std::string_view bytes, XmlDocument& document, std::string& error) {
    document = XmlDocument();
    error.clear();
    Parser parser(bytes);
    return parser.Run(document, error);
}

}  // namespace yb::theme
