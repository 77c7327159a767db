// Feeds arbitrary bytes to the Big5 XML reader, the record tree and its lookups, and checks that
// the tree stays consistent and that entity decoding never invents control bytes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "text/xml.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool HasControlBytes(const std::string& text) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    }
    return false;
}

void CheckTree(yb::tXML_Big5_Structure& tree) {
    const yb::tDataRecords& records = tree.GetRecords();
    const int count = static_cast<int>(records.size());
    for (int i = 0; i < count; ++i) {
        const yb::tDataRecord& r = records[static_cast<std::size_t>(i)];
        if (i == 0) {
            Check(r.Parent == -1 && r.NextSibling == -1 && r.Level == 1);
        } else {
            Check(r.Parent >= 0 && r.Parent < i);
            Check(r.Level == records[static_cast<std::size_t>(r.Parent)].Level + 1);
        }
        Check(r.NextSibling == -1 || (r.NextSibling > i && r.NextSibling < count));
        if (r.ChildCount > 0) Check(i + 1 < count && records[i + 1].Parent == i);
        Check(r.Kind <= yb::rkElement);
    }
    // The links made as the records came are those made again from the levels alone.
    const yb::tDataRecords made = records;
    tree.LinkRecords();
    for (int i = 0; i < count; ++i) {
        const yb::tDataRecord& a = made[static_cast<std::size_t>(i)];
        const yb::tDataRecord& b = records[static_cast<std::size_t>(i)];
        Check(a.Parent == b.Parent && a.NextSibling == b.NextSibling &&
              a.ChildCount == b.ChildCount);
    }
    const char* paths[] = {"a", "a>b", "book>info>title", "x&2>y&", " a&1 > b ", ">", "&", "a&99"};
    for (const char* path : paths) {
        const int found = tree.FindPath(0, path);
        Check(found >= -1 && found < count);
        (void)tree.GetRecordByPath(0, path);
        (void)tree.GetText(found);
    }
    for (int i = 0; i < count && i < 64; ++i) {
        (void)tree.GetText(i);
        (void)tree.CountChildren(i, records[static_cast<std::size_t>(i)].Name);
        (void)tree.FindChild(i, "a", 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const unsigned options = size > 0 ? data[size - 1] : 0;

    // The bare reader, with tag answers picked from the tag name.
    {
        yb::tXML_Big5 reader;
        reader.SetIndentMode(static_cast<int>(options % 4));
        reader.SetKeepInnerSpaces(options & 4);
        reader.SetKeepTrailingSpaces(options & 8);
        reader.SetKeepLineBreaks(options & 16);
        reader.OnText = [](yb::tXML_Big5&, const std::string& t) { return t.size() != 77; };
        reader.OnTag = [](yb::tXML_Big5&, const std::string& name, const yb::tTagParameters&,
                          yb::TXmlTagForm) {
            return static_cast<yb::TXmlTagAction>(name.size() % 6);
        };
        reader.OnInstruction = [](yb::tXML_Big5&, const std::string&, const std::string&) {
            return true;
        };
        reader.SetSourceText(text);
        const bool ok = reader.Parse();
        Check(ok != reader.HasError() || text.empty());  // no source: false, no error
    }

    // The same bytes from a file read a few bytes at a time: the same events and the same
    // failure, at the same place, as from memory.
    {
        static const std::string path =
            std::filesystem::temp_directory_path() / ("yb_fuzz_xml_" + std::to_string(::getpid()));
        const auto read = [&](bool fromFile) {
            yb::tXML_Big5 reader;
            std::string log;
            reader.OnText = [&](yb::tXML_Big5&, const std::string& t) {
                log += "[" + t + "]";
                return t.size() != 77;
            };
            reader.OnTag = [&](yb::tXML_Big5& sender, const std::string& name,
                               const yb::tTagParameters& attributes, yb::TXmlTagForm form) {
                log += std::to_string(sender.ItemOffset()) + "<" + name;
                for (const yb::tNameValue& a : attributes) log += " " + a.Name + "=" + a.Value;
                log += std::to_string(form) + ">";
                return static_cast<yb::TXmlTagAction>(name.size() % 6);
            };
            reader.OnInstruction = [&](yb::tXML_Big5&, const std::string& target,
                                       const std::string& content) {
                log += "?" + target + ":" + content;
                return true;
            };
            if (fromFile) {
                reader.SetFileName(path);
                reader.SetReadBlock(1 + options % 13);
            } else {
                reader.SetSourceText(text);
            }
            const bool ok = reader.Parse();
            return log + (ok ? "ok" : "failed") + reader.ErrorMessage() + "@" +
                   std::to_string(reader.ErrorOffset()) + ":" + std::to_string(reader.ErrorLine()) +
                   ":" + std::to_string(reader.ErrorColumn());
        };
        if (!text.empty() && std::ofstream(path, std::ios::binary | std::ios::trunc)
                                 .write(text.data(), static_cast<std::streamsize>(text.size()))) {
            Check(read(true) == read(false));
        }
    }

    // The tree, parsed twice (the second time answers from the parsed tree).
    {
        yb::tXML_Big5_Structure tree;
        if (options & 32) tree.SetIndentMode(0);
        tree.OnTag = [](yb::tXML_Big5&, const std::string& name, const yb::tTagParameters&,
                        yb::TXmlTagForm) {
            return name == "skip" ? yb::xaSkip : (name == "hide" ? yb::xaHideText : yb::xaInherit);
        };
        tree.SetSourceText(text);
        const bool ok = tree.Parse();
        Check(ok || tree.GetRecords().empty());
        if (ok) {
            Check(tree.Parse());
            CheckTree(tree);
        }
    }

    // A tree that leaves out the runs of nothing but line breaks inside elements whose name
    // starts with a letter before "n": none stands directly inside one.
    {
        yb::tXML_Big5_Structure tree;
        tree.SetIndentMode(static_cast<int>(options % 3));
        tree.SetKeepTrailingSpaces(options & 8);
        tree.SetKeepLineBreaks(!(options & 16));
        const auto drops = [](std::string_view name) { return !name.empty() && name[0] < 'n'; };
        tree.SetBlankRunRule(
            [](std::string_view, std::string_view name) { return !name.empty() && name[0] < 'n'; });
        tree.SetSourceText(text);
        if (tree.Parse()) {
            CheckTree(tree);
            const yb::tDataRecords& records = tree.Records();
            for (const yb::tDataRecord& r : records) {
                if (r.Kind != yb::rkText || r.Parent < 0) continue;
                bool dropping = true;  // the rule said yes for the parent and all above it
                for (int up = r.Parent; up >= 0;
                     up = records[static_cast<std::size_t>(up)].Parent) {
                    dropping = dropping && drops(records[static_cast<std::size_t>(up)].Name);
                }
                if (dropping) Check(r.Value.find_first_not_of('\n') != std::string_view::npos);
            }
        }
    }

    // The text rules on their own.
    (void)yb::ApplyXmlWhitespace(text, {bool(options & 1), bool(options & 2),
                                        static_cast<int>(options % 3), bool(options & 4)});
    try {
        const std::string decoded = yb::DecodeXmlEntities(text);
        if (!HasControlBytes(text)) Check(!HasControlBytes(decoded));
    } catch (const yb::EXMLError&) {
    }
    (void)yb::ParseFlag(text);
    return 0;
}
