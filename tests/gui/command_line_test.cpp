// The command line: switches, files, and the Linux spellings.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <set>

namespace yb::app {
namespace {

CommandLine Parse(std::vector<std::string> args) {
    // Only these paths exist for the parser. "/D" is among them, so it is read as a file, while
    // "/d" is not and stays a switch.
    static const std::set<std::string> files = {"/cwd/book.pbz", "/cwd/poems.pfd", "/D",
                                                "/cwd/other.pbx", "/abs/b.pbx"};
    // Relative names are resolved against "/cwd/". The second callback is true only for names
    // ending in ".pfd", and the table expects such a file in PoemFile; "poems.pfd" becomes
    // "/cwd/poems.pfd".
    return ParseCommandLine(
        args, "/cwd/", [](const std::string& f) { return files.count(f) > 0; },
        [](const std::string& f) { return f.size() > 4 && f.substr(f.size() - 4) == ".pfd"; });
}

TEST(CommandLine, Table) {
    struct Case {
        std::vector<std::string> args;
        bool dict, editor;
        std::string score, book, poem;
    };
    // A slash switch the parser does not know, like "/whatever", opens the editor. A book that
    // does not exist, like "missing.pbz", is ignored, and of two existing books the leftmost one
    // is kept.
    const Case cases[] = {
        {{}, false, false, "", "", ""},
        {{"/d"}, true, false, "", "", ""},
        {{"/D"}, false, false, "", "/D", ""},  // an existing file named "/D" is a book
        {{"/dict"}, true, false, "", "", ""},
        {{"/DICT"}, true, false, "", "", ""},
        {{"/E"}, false, true, "", "", ""},
        {{"/editor"}, false, true, "", "", ""},
        {{"/whatever"}, false, true, "", "", ""},
        {{"/S:ci.pbz"}, false, false, "ci.pbz", "", ""},
        {{"-d"}, true, false, "", "", ""},
        {{"--dict"}, true, false, "", "", ""},
        {{"-e"}, false, true, "", "", ""},
        {{"--editor"}, false, true, "", "", ""},
        {{"--score=x.pbz"}, false, false, "x.pbz", "", ""},
        {{"-s", "y.pbz"}, false, false, "y.pbz", "", ""},
        {{"book.pbz"}, false, false, "", "/cwd/book.pbz", ""},
        {{"poems.pfd", "book.pbz"}, false, false, "", "/cwd/book.pbz", "/cwd/poems.pfd"},
        {{"book.pbz", "other.pbx"}, false, false, "", "/cwd/book.pbz", ""},  // leftmost wins
        {{"/abs/b.pbx", "missing.pbz"}, false, false, "", "/abs/b.pbx", ""},
    };
    for (const Case& c : cases) {
        CommandLine line = Parse(c.args);
        // Cases are told apart by their first argument, or by "(none)" when the argument list is
        // empty.
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.Dictionary, c.dict) << label;
        EXPECT_EQ(line.Editor, c.editor) << label;
        EXPECT_EQ(line.ScoreBook, c.score) << label;
        EXPECT_EQ(line.BookFile, c.book) << label;
        EXPECT_EQ(line.PoemFile, c.poem) << label;
    }
}

TEST(CommandLine, HiddenScreenshotSwitches) {
    // The screenshot path and the config folder are resolved against the working folder, and the
    // config folder gains a trailing slash. The --screenshot-of value is kept as it was given.
    CommandLine line = Parse({"--screenshot=shot.png", "--screenshot-of=about", "--config=cfg"});
    EXPECT_EQ(line.Screenshot, "/cwd/shot.png");
    EXPECT_EQ(line.ScreenshotOf, "about");
    EXPECT_EQ(line.ConfigFolder, "/cwd/cfg/");
}

// Regression: --help and --version used to open the window instead of answering.
TEST(CommandLine, HelpAndVersionAnswerWithoutAWindow) {
    EXPECT_EQ(ImmediateAnswer({"--version"}, "1.2"), "yunbi 1.2\n");
    // The version answer is given even when it is not the first argument.
    EXPECT_EQ(ImmediateAnswer({"book.pbz", "-v"}, "1.2"), "yunbi 1.2\n");
    // Help wins over version when both are given, and -h gives the same text.
    const std::string help = ImmediateAnswer({"--help", "--version"}, "1.2");
    EXPECT_NE(help.find("Usage: yunbi"), std::string::npos) << help;
    EXPECT_NE(help.find("--config=DIR"), std::string::npos) << help;
    EXPECT_EQ(ImmediateAnswer({"-h"}, "1.2"), help);
    // An empty answer means there is nothing to print, so the window starts as usual.
    EXPECT_EQ(ImmediateAnswer({"book.pbz", "--editor"}, "1.2"), "");
    EXPECT_EQ(ImmediateAnswer({}, "1.2"), "");
}

}  // namespace
}  // namespace yb::app
