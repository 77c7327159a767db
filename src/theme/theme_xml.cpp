#include "theme/theme_xml.h"

#include <cstdint>
#include <vector>

#include "text/big5.h"
#include "text/big5_literal.h"
#include "text/xml_tree.h"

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

}  // namespace

std::optional<std::string> XmlNode::Find(std::string_view name) const {
    for (const auto& [key, value] : Attributes)
        if (SameAscii(key, name)) return std::string(TrimBig5(value));
    if (const XmlNode* child = Child(name)) return std::string(TrimBig5(child->Text));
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
    if (bytes.size() > kMaxXmlBytes) {
        error = Big5Literal("畫面主題文件太大。");
        return false;
    }
    // The record tree keeps every space and line break, so texts such as
    // scripts arrive as written.
    tXML_Big5_Structure tree;
    tree.SetKeepTrailingSpaces(true);
    tree.SetKeepInnerSpaces(true);
    tree.SetIndentMode(1);
    tree.SetKeepLineBreaks(true);
    tree.SetSourceText(std::string(bytes));
    const bool parsed = tree.Parse();
    document.Encoding = tree.Reader().Encoding();
    document.DocType = tree.Reader().DocTypeName();
    if (!parsed) {
        error = Big5Literal("Xml文件格式錯誤：") + tree.ErrorMessage();
        return false;
    }
    const tDataRecords& records = tree.Records();
    if (records.empty()) {
        error = Big5Literal("Xml文件格式錯誤：沒有根元素。");
        return false;
    }
    // Records stand in document order, so a node's parent is complete in its
    // place by the time its children arrive; a parent's earlier children are
    // finished before a sibling is added, so the pointers kept stay valid.
    std::vector<XmlNode*> nodes(records.size(), nullptr);
    for (size_t i = 0; i < records.size(); ++i) {
        const tDataRecord& r = records[i];
        if (r.Level > kMaxXmlDepth) {
            error = Big5Literal("Xml文件格式錯誤：元素層次太深。");
            document = XmlDocument();
            return false;
        }
        XmlNode* parent = r.Parent >= 0 ? nodes[static_cast<size_t>(r.Parent)] : nullptr;
        switch (r.Kind) {
            case rkAttribute:
                if (parent)
                    parent->Attributes.emplace_back(std::string(r.Name), std::string(r.Value));
                break;
            case rkText:
                if (parent) parent->Text += r.Value;
                break;
            default: {
                XmlNode* node = &document.Root;
                if (parent) {
                    parent->Children.emplace_back();
                    node = &parent->Children.back();
                } else if (i != 0) {
                    break;  // a second top-level element is refused by the tree already
                }
                node->Tag = r.Name;
                if (r.Kind == rkTextElement) node->Text = r.Value;
                nodes[i] = node;
                break;
            }
        }
    }
    return true;
}

}  // namespace yb::theme
