#pragma once
// An element tree for theme documents (Big5 XML), built from the record tree of
// text/xml_tree.h: elements, attributes and text, spaces and line breaks kept;
// comments, processing instructions and the DOCTYPE's internal subset are
// skipped. Nesting deeper than kMaxXmlDepth and documents larger than
// kMaxXmlBytes are refused with a message.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yb::theme {

struct XmlNode {
    std::string Tag;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::string Text;  ///< the element's own character data, entities decoded
    std::vector<XmlNode> Children;

    /// The value of a setting written as an attribute or as a child element of
    /// that name (names compared without ASCII case), trimmed.
    std::optional<std::string> Find(std::string_view name) const;
    /// The first child element of that name.
    const XmlNode* Child(std::string_view name) const;
};

struct XmlDocument {
    std::string Encoding;  ///< from the XML declaration, as written
    std::string DocType;   ///< the DOCTYPE name, as written
    XmlNode Root;
};

inline constexpr size_t kMaxXmlBytes = 16 * 1024 * 1024;
inline constexpr int kMaxXmlDepth = 200;

/// Parses the document; false with a message (the error prefix, the problem and
/// up to 20 bytes on each side of where it was found) on failure.
bool ParseXml(std::string_view bytes, XmlDocument& document, std::string& error);

}  // namespace yb::theme
