// The record tree over the Big5 XML reader: records, links, path lookup, text and flags.

#include "text/xml_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yb {
namespace {

const std::string kDecl = "<?xml version=\"1.0\"?>";

// "kind:name=value/level/children" for each record, separated by spaces.
std::string Describe(tXML_Big5_Structure& tree) {
    std::string out;
    for (const tDataRecord& r : tree.GetRecords()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(r.Kind) + ":" + std::string(r.Name) + "=" + std::string(r.Value) +
               "/" + std::to_string(r.Level) + "/" + std::to_string(r.ChildCount);
    }
    return out;
}

std::string DescribeSource(const std::string& body) {
    tXML_Big5_Structure tree;
    tree.SetSourceText(kDecl + body);
    if (!tree.Parse()) return "error: " + tree.ErrorMessage();
    return Describe(tree);
}

TEST(XmlTree, RecordsAndKinds) {
    const struct {
        const char* name;
        std::string body;
        std::string records;
    } cases[] = {
        {"empty element with an attribute", "<a x=\"1\"/>", "0:a=/1/1 1:x=1/2/0"},
        {"start and end tag with nothing inside", "<a x=\"1\"></a>", "0:a=/1/1 1:x=1/2/0"},
        {"text element inside an element", "<a><b>t</b></a>", "4:a=/1/1 3:b=t/2/0"},
        {"text, comment, text", "<a>x<!-- c -->y</a>", "4:a=/1/2 2:=x/2/0 2:=y/2/0"},
        {"text element keeps its attributes", "<a k=\"v\">t</a>", "3:a=t/1/1 1:k=v/2/0"},
        {"CDATA is a text run", "<a><![CDATA[<b>]]></a>", "3:a=<b>/1/0"},
        {"indentation leaves LF runs", "<a>\n  <b>t</b>\n  <c/>\n</a>",
         "4:a=/1/5 2:=\n/2/0 3:b=t/2/0 2:=\n/2/0 0:c=/2/0 2:=\n/2/0"},
        {"indent of a text element is stripped", "<p>\n    one\n      two\n  </p>",
         "3:p=\none\n  two\n/1/0"},
        {"trailing spaces are stripped", "<p>a   \nb  </p>", "3:p=a\nb/1/0"},
        {"mixed content", "<a>x<b/>y</a>", "4:a=/1/3 2:=x/2/0 0:b=/2/0 2:=y/2/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeSource(c.body), c.records);
    }
}

TEST(XmlTree, Links) {
    tXML_Big5_Structure tree;
    tree.SetSourceText(kDecl + "<r a=\"1\"><b><c/></b><d>t</d></r>");
    const tDataRecords& r = tree.GetRecords();
    ASSERT_EQ(r.size(), 5u);
    const struct {
        int parent, next, children;
    } expected[] = {{-1, -1, 3}, {0, 2, 0}, {0, 4, 1}, {2, -1, 0}, {0, -1, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].Parent, expected[i].parent);
        EXPECT_EQ(r[i].NextSibling, expected[i].next);
        EXPECT_EQ(r[i].ChildCount, expected[i].children);
    }
}

// The links of records made as they came equal those of the same records linked again.
void ExpectSameLinks(const tDataRecords& made, const tDataRecords& again) {
    ASSERT_EQ(made.size(), again.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i].Parent, again[i].Parent);
        EXPECT_EQ(made[i].NextSibling, again[i].NextSibling);
        EXPECT_EQ(made[i].ChildCount, again[i].ChildCount);
    }
}

// The links are made as the records come; made again from the levels alone (LinkRecords) they
// must not change: attributes before a text that folds into its element, runs left out by the
// blank-run rule, mixed content, empty elements with attributes.
TEST(XmlTree, LinksAsTheyComeAgreeWithLinksFromTheLevels) {
    const char* const bodies[] = {
        "<r a=\"1\"><b><c/></b><d>t</d></r>",
        "<r a=\"1\" b=\"2\">text</r>",
        "<r a=\"1\">\n  <s x=\"y\">t</s>\n  <s x=\"z\"/>\n</r>",
        "<r>a<b/>c<d e=\"f\">g</d>h</r>",
        "<r><s a=\"1\"></s><s a=\"1\">\n</s><s>\n  <t/>\n</s></r>",
        "<r a=\"1\"><![CDATA[x]]></r>",
        "<r a=\"1\">x<!-- c -->y</r>",
    };
    for (const char* body : bodies) {
        for (const bool dropping : {false, true}) {
            SCOPED_TRACE(testing::Message() << body << (dropping ? " dropping" : ""));
            tXML_Big5_Structure tree;
            if (dropping) {
                tree.SetBlankRunRule([](std::string_view, std::string_view) { return true; });
            }
            tree.SetSourceText(kDecl + body);
            ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
            const tDataRecords made = tree.GetRecords();
            tree.LinkRecords();
            ExpectSameLinks(made, tree.Records());
        }
    }
}

// Drops the elements of one name as they close, or on the close of another name its last
// child (which its parent, closed by then, no longer holds open).
class Dropper : public tXmlTreeObserver {
  public:
    Dropper(tXML_Big5_Structure& tree, std::string_view name, std::string_view lastChildOf = {})
        : tree_(tree), name_(name), lastChildOf_(lastChildOf) {}
    bool ElementOpened(int) override { return true; }
    bool ElementClosed(int index) override {
        const std::string_view name = tree_.Records()[static_cast<std::size_t>(index)].Name;
        if (name == name_) tree_.DropElement(index);
        if (name == lastChildOf_ && tree_.Count() > index + 1) tree_.DropElement(tree_.Count() - 1);
        return true;
    }

  private:
    tXML_Big5_Structure& tree_;
    std::string_view name_, lastChildOf_;
};

TEST(XmlTree, LinksAsTheyComeStayRightWhenElementsAreDropped) {
    const struct {
        const char* body;
        const char* drops;
        const char* lastChildOf;
        const char* left;  // the records left, as Describe gives them
    } cases[] = {
        {"<r a=\"1\"><x/><x>t</x><y/><x b=\"2\"><z/></x>tail</r>", "x", "",
         "4:r=/1/3 1:a=1/2/0 0:y=/2/0 2:=tail/2/0"},
        {"<r>a<x/>b<x/></r>", "x", "", "4:r=/1/2 2:=a/2/0 2:=b/2/0"},
        {"<r><s><x/><x/></s><x/><s/></r>", "x", "", "4:r=/1/2 0:s=/2/0 0:s=/2/0"},
        {"<r><s><t/></s><s>u<t/></s></r>", "", "s", "4:r=/1/2 4:s=/2/0 4:s=/2/1 2:=u/3/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        tXML_Big5_Structure tree;
        Dropper dropper(tree, c.drops, c.lastChildOf);
        tree.SetObserver(&dropper);
        tree.SetSourceText(kDecl + c.body);
        ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
        const tDataRecords made = tree.Records();
        tree.LinkRecords();
        ExpectSameLinks(made, tree.Records());
        EXPECT_EQ(Describe(tree), c.left);
    }
}

// The runs left out by the blank-run rule, whether the reader never reports them (runs between
// tags) or the tree drops them when they come (an entity or CDATA that gives only line breaks),
// and the runs the rule keeps: those with more than line breaks, or inside an element the rule
// says no for.  Here the rule says yes for the elements whose name starts with "d".
TEST(XmlTree, BlankRunRuleLeavesOutRunsOfLineBreaksOnly) {
    const struct {
        const char* body;
        bool keepEverything;  // trailing spaces kept and indent mode 1: runs come as they are
        const char* records;
    } cases[] = {
        {"<d>\n  <e/>\n</d>", false, "4:d=/1/1 0:e=/2/0"},
        {"<d>&lf;<e/>&lf;&lf;</d>", false, "4:d=/1/1 0:e=/2/0"},
        {"<d><![CDATA[\n\n]]><e/></d>", false, "4:d=/1/1 0:e=/2/0"},
        {"<d> x \n<e/></d>", false, "4:d=/1/2 2:=x\n/2/0 0:e=/2/0"},
        {"<k>\n<e/>\n</k>", false, "4:k=/1/3 2:=\n/2/0 0:e=/2/0 2:=\n/2/0"},
        {"<d>\n  <k>\n  </k>\n</d>", false, "4:d=/1/1 3:k=\n/2/0"},
        {"<d>\n  <dd>\n  </dd>\n</d>", false, "4:d=/1/1 0:dd=/2/0"},
        {"<d>\n  <e/>\n</d>", true, "4:d=/1/2 2:=\n  /2/0 0:e=/2/0"},
        {"<d>\n\n<e/>\n</d>", true, "4:d=/1/1 0:e=/2/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        tXML_Big5_Structure tree;
        tree.SetBlankRunRule([](std::string_view, std::string_view name) {
            return !name.empty() && name[0] == 'd';
        });
        if (c.keepEverything) {
            tree.SetKeepTrailingSpaces(true);
            tree.SetIndentMode(1);
        }
        tree.SetSourceText(kDecl + c.body);
        ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
        EXPECT_EQ(Describe(tree), c.records);
    }
}

// An end tag must name its element exactly, whatever the length of the name and wherever the
// names differ.
TEST(XmlTree, EndTagNamesCompareEveryByte) {
    for (std::size_t length = 1; length <= 20; ++length) {
        const std::string name(length, 'n');
        EXPECT_TRUE(DescribeSource("<" + name + "></" + name + ">").find("error") ==
                    std::string::npos)
            << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = name;
            other[at] = 'm';
            EXPECT_EQ(DescribeSource("<" + name + "></" + other + ">").substr(0, 6), "error:")
                << length << " " << at;
        }
    }
}

TEST(XmlTree, StructuralErrors) {
    const struct {
        const char* name;
        std::string body;
        std::string message;
    } cases[] = {
        {"end tag with another name", "<a>t</b><!-- tail -->",
         "Illegal file format.</b>||<!-- tail -->"},
        {"crossed elements", "<a><b></a></b>", "Illegal file format.</a>||</b>"},
        {"second top-level element", "<a/><b/>", "Illegal file format.<b/>||"},
        {"open element", "<a><b/>", "Illegal file format.Open Tag."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tXML_Big5_Structure tree;
        tree.SetSourceText(kDecl + c.body);
        EXPECT_FALSE(tree.Parse());
        EXPECT_TRUE(tree.HasError());
        EXPECT_EQ(tree.ErrorMessage(), c.message);
        EXPECT_TRUE(tree.GetRecords().empty());
    }
}

TEST(XmlTree, OnlyASuccessfulParseCounts) {
    tXML_Big5_Structure tree;
    tree.SetSourceText(kDecl + "<a><b>");
    EXPECT_FALSE(tree.Parse());
    EXPECT_FALSE(tree.Parsed());
    // Asking again reads again and fails again instead of answering from an empty tree.
    EXPECT_FALSE(tree.Parse());
    EXPECT_EQ(tree.ErrorMessage(), "Illegal file format.Open Tag.");

    tree.SetSourceText(kDecl + "<a>1</a>");
    EXPECT_TRUE(tree.Parse());
    EXPECT_FALSE(tree.HasError());
    EXPECT_EQ(tree.GetText(0), "1");

    // Parsed once per source: a new source replaces the records.
    tree.SetSourceText(kDecl + "<z><y/></z>");
    EXPECT_EQ(tree.GetRecords().size(), 2u);
    EXPECT_EQ(tree.GetRecords()[0].Name, "z");

    // No source at all: false, no error.
    tXML_Big5_Structure none;
    EXPECT_FALSE(none.Parse());
    EXPECT_FALSE(none.HasError());
}

TEST(XmlTree, DocTypeAndEncodingParseOnDemand) {
    tXML_Big5_Structure tree;
    tree.SetSourceText("<?xml version=\"1.0\" encoding=\"big5\"?><!DOCTYPE book><book/>");
    EXPECT_EQ(tree.GetDocType(), "book");
    EXPECT_EQ(tree.GetEncoding(), "big5");
    EXPECT_TRUE(tree.Parsed());
}

class XmlTreeLookup : public testing::Test {
  protected:
    void SetUp() override {
        tree.SetSourceText(
            kDecl +
            "<book title=\"T\">\n"
            "  <info><title>X</title><p>a<!--c-->b<i>n</i>c</p></info>\n"
            "  <contents>\n"
            "    <part name=\"p1\"><chapter>c11</chapter></part>\n"
            "    <part name=\"p2\"><chapter>c21</chapter><chapter>c22</chapter></part>\n"
            "  </contents>\n"
            "</book>");
        ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
    }
    tXML_Big5_Structure tree;
};

TEST_F(XmlTreeLookup, FindPath) {
    const struct {
        const char* path;
        std::string value;  // "-" when nothing is found
    } cases[] = {
        {"info>title", "X"},
        {"  contents>part&2>chapter ", "c21"},
        {"contents>part&2>chapter&2", "c22"},
        {"contents>part&>chapter", "c11"},
        {"contents>part&2>name", "p2"},  // attributes are children
        {"title", "T"},                  // the attribute comes before any element
        {"contents>part&3>chapter", "-"},
        {"contents>part&0", "-"},
        {"contents>part&x", "-"},
        {"info>", "-"},
        {"Info", "-"},  // case-sensitive
        {"nothing>title", "-"},
        {"contents > part", "-"},  // steps are not trimmed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int index = tree.FindPath(0, c.path);
        if (c.value == "-") {
            EXPECT_EQ(index, -1);
            const tDataRecord none = tree.GetRecordByPath(0, c.path);
            EXPECT_EQ(none.Parent, -1);
            EXPECT_EQ(none.NextSibling, -1);
            EXPECT_EQ(none.Level, 0);
            EXPECT_EQ(none.Name, "");
        } else {
            ASSERT_GE(index, 0);
            EXPECT_EQ(tree.GetText(index), c.value);
            EXPECT_EQ(tree.GetRecordByPath(0, c.path).Value, c.value);
        }
    }
    EXPECT_EQ(tree.FindPath(0, ""), 0);
    EXPECT_EQ(tree.FindPath(-1, "info"), -1);
    EXPECT_EQ(tree.FindPath(tree.Count(), "info"), -1);
    const int contents = tree.FindPath(0, "contents");
    EXPECT_EQ(tree.FindPath(contents, "part&2>chapter&2"),
              tree.FindPath(0, "contents>part&2>chapter&2"));
}

TEST_F(XmlTreeLookup, FindChildCountChildrenGetText) {
    const int contents = tree.FindChild(0, "contents");
    ASSERT_GE(contents, 0);
    EXPECT_EQ(tree.CountChildren(contents, "part"), 2);
    EXPECT_EQ(tree.CountChildren(0, "title"), 1);
    EXPECT_EQ(tree.CountChildren(-5, "part"), 0);
    EXPECT_EQ(tree.FindChild(contents, "part", 2), tree.FindPath(0, "contents>part&2"));
    EXPECT_EQ(tree.FindChild(contents, "part", 3), -1);
    EXPECT_EQ(tree.FindChild(tree.Count(), "part"), -1);
    const int title = tree.FindChild(0, "title");
    EXPECT_EQ(tree.GetRecords()[title].Kind, rkAttribute);
    // A record without children has none to find.
    EXPECT_EQ(tree.FindChild(title, "title"), -1);

    // Text of an element: its own value and its direct text runs, nested elements left out.
    EXPECT_EQ(tree.GetText(tree.FindPath(0, "info>p")), "abc");
    EXPECT_EQ(tree.GetText(title), "T");
    EXPECT_EQ(tree.GetText(9999), "");
}

TEST(XmlTree, OwnerHandlersSeeRecordedTags) {
    tXML_Big5_Structure tree;
    int recordsSeen = -1;
    tree.OnTag = [&](tXML_Big5&, const std::string& name, const tTagParameters&, TXmlTagForm form) {
        if (name == "hide" && form == xtOpen) return xaHideText;
        if (name == "skip" && form == xtOpen) {
            recordsSeen = tree.Count();
            return xaSkip;
        }
        return xaInherit;
    };
    std::string instructions;
    tree.OnInstruction = [&](tXML_Big5&, const std::string& target, const std::string& content) {
        instructions += target + ":" + content;
        return true;
    };
    tree.SetSourceText(kDecl + "<r><hide>secret</hide><skip>x<y/></skip><?go now?></r>");
    ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
    EXPECT_EQ(Describe(tree), "4:r=/1/2 3:hide=/2/0 0:skip=/2/0");
    EXPECT_EQ(recordsSeen, 3);  // the tree recorded <skip> before asking
    EXPECT_EQ(instructions, "go:now");
}

TEST(XmlTree, HandlersMayQueryTheTreeWhileItIsRead) {
    tXML_Big5_Structure tree;
    std::vector<std::size_t> seen;
    tree.OnTag = [&](tXML_Big5&, const std::string& name, const tTagParameters&, TXmlTagForm) {
        EXPECT_FALSE(tree.Parse());  // no parse inside a parse
        seen.push_back(tree.GetRecords().size());
        if (name == "c") tree.SetSourceText(kDecl + "<new/>");
        return xaInherit;
    };
    tree.SetSourceText(kDecl + "<a><b/><c/></a>");
    EXPECT_TRUE(tree.Parse()) << tree.ErrorMessage();
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 3}));
    EXPECT_EQ(tree.Count(), 3);
    EXPECT_FALSE(tree.Parsed());  // the source set meanwhile is still to be read
    EXPECT_EQ(tree.GetRecords()[0].Name, "new");
}

TEST(XmlTree, DeepAndWideDocuments) {
    const int depth = 100000;
    std::string deep = kDecl;
    for (int i = 0; i < depth; ++i) deep += "<a>";
    deep += "t";
    for (int i = 0; i < depth; ++i) deep += "</a>";
    tXML_Big5_Structure tree;
    tree.SetSourceText(deep);
    ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
    ASSERT_EQ(tree.Count(), depth);
    EXPECT_EQ(tree.GetRecords().back().Level, depth);
    EXPECT_EQ(tree.GetRecords().back().Value, "t");
    EXPECT_EQ(tree.GetRecords().back().Parent, depth - 2);

    std::string wide = kDecl + "<a";
    for (int i = 0; i < 20000; ++i)
        wide += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    wide += "/>";
    tree.SetSourceText(wide);
    ASSERT_TRUE(tree.Parse()) << tree.ErrorMessage();
    EXPECT_EQ(tree.GetRecords()[0].ChildCount, 20000);
    EXPECT_EQ(tree.GetText(tree.FindChild(0, "k19999")), "19999");
}

TEST(XmlFlag, Readings) {
    const struct {
        std::string text;
        TXmlFlag flag;
    } cases[] = {
        {"", xfUnset},        {"   ", xfUnset},      {"-", xfNegative},     {" -1", xfNegative},
        {"0", xfFalse},       {"\xAB\x44", xfFalse}, {"\xA7\x5F", xfFalse}, {"\xA4\xA3", xfFalse},
        {" False ", xfFalse}, {"NO", xfFalse},       {"no", xfFalse},       {"1", xfTrue},
        {"yes", xfTrue},      {"00", xfTrue},        {"nope", xfTrue},      {"\xAC\x4F", xfTrue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFlag(c.text), c.flag);
    }
}

}  // namespace
}  // namespace yb
