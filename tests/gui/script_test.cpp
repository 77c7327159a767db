// Book and theme scripts without a window: the parser, the trigger masks,
// "BEGODONCE", the AllowScripts switch, and every command as the calls it
// makes on a recording host; programs, files and addresses only for a click
// of the user, only inside the book's folder, only with allowed schemes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/script_host.h"
#include "app/script_parser.h"
#include "app/script_runner.h"
#include "app/script_safety.h"

namespace yb::app {
namespace {

namespace fs = std::filesystem;

// Writes every call as one line of text.
class RecordingHost : public ScriptHost {
  public:
    // Each host call appends one line here in call order; the fixture's Run clears it before every
    // script, so each case sees only its own calls.
    std::vector<std::string> calls;
    // The fixture sets this to the canonical book folder. A path that starts with it is shown as
    // "~" plus the rest, so expected rows stay short and do not depend on the temp directory.
    std::string root;  // removed from file paths so the table stays short

    // rfind(root, 0) == 0 tests for a prefix only. For example, with root "/tmp/y/book",
    // "/tmp/y/book/pic.png" becomes "~/pic.png". A path that does not start with root, such as
    // "RES:logo.png", is returned unchanged.
    std::string F(const std::string& file) const {
        return file.rfind(root, 0) == 0 ? "~" + file.substr(root.size()) : file;
    }
    void Add(std::string call) { calls.push_back(std::move(call)); }

    // The cell line and index come from the context, not from the script. Run fixes them at 2 and
    // 3, so "COPYTO(1)" records "CopyTo(2,3,1)".
    void CopyTo(const ScriptContext& c, int offset) override {
        Add("CopyTo(" + std::to_string(c.CellLine) + "," + std::to_string(c.CellIndex) + "," +
            std::to_string(offset) + ")");
    }
    // The command number indexes kScriptCommands to get the command's name, so this one override
    // records MAKESAME, MAKEDIFFERENT, PREVENTGUPING and PREVENTGUZHE apart.
    void ToneRule(const ScriptContext&, int command, int offset) override {
        Add("ToneRule(" + std::string(kScriptCommands[command].Name) + "," +
            std::to_string(offset) + ")");
    }
    // All four slots are always printed, joined by "|". Slots the script left out stay empty, so
    // BESTFIT with two arguments records "a|b||".
    void BestFit(const ScriptContext&, const std::array<std::string, 4>& p) override {
        Add("BestFit(" + p[0] + "|" + p[1] + "|" + p[2] + "|" + p[3] + ")");
    }
    // The form is printed exactly as the runner passes it. The tests expect it already trimmed and
    // upper-cased, so " newline " arrives as "NEWLINE".
    void SetInsertion(const ScriptContext&, const std::string& form, int unit, int most,
                      const std::string& prompt) override {
        Add("SetInsertion(" + form + "," + std::to_string(unit) + "," + std::to_string(most) + "," +
            prompt + ")");
    }
    void SetPoemScore(const ScriptContext&, int couplets) override {
        Add("SetPoemScore(" + std::to_string(couplets) + ")");
    }
    // One override serves both SETNEXTSCORE and APPENDNEXTSCORE; only the append flag picks the
    // label, and all four numbers follow.
    void SetNextScore(const ScriptContext&, bool append, const std::array<int, 4>& s) override {
        Add(std::string(append ? "AppendNextScore(" : "SetNextScore(") + std::to_string(s[0]) +
            "," + std::to_string(s[1]) + "," + std::to_string(s[2]) + "," + std::to_string(s[3]) +
            ")");
    }
    void PlayMedia(const std::string& file) override { Add("PlayMedia(" + F(file) + ")"); }
    void SetBackgroundMusic(int level, const std::string& file) override {
        Add("SetBackgroundMusic(" + std::to_string(level) + "," + F(file) + ")");
    }
    // The array is indexed by the MediaOp value, so its order must match the enum. The tests
    // expect MEDIAPLAY and MEDIAPAUSEPLAY both to arrive as PlayPause, and MEDIARESET as Rewind.
    void Media(MediaOp op) override {
        const char* names[] = {"PlayPause", "Pause", "Resume", "Rewind", "Stop"};
        Add(std::string("Media(") + names[static_cast<int>(op)] + ")");
    }
    void MediaMenuClear() override { Add("MediaMenuClear"); }
    void MediaMenuAdd(const std::string& file, const std::string& name) override {
        Add("MediaMenuAdd(" + F(file) + "," + name + ")");
    }
    void ShowImage(const std::string& file) override { Add("ShowImage(" + F(file) + ")"); }
    void SetPreview(int level, const std::string& file) override {
        Add("SetPreview(" + std::to_string(level) + "," + F(file) + ")");
    }
    void ReapplyMedia() override { Add("ReapplyMedia"); }
    // Commands that take no argument reach the host by number alone. The table name is recorded,
    // which is why such rows expect bare names like "NEXTPOEM".
    void Command(int command) override { Add(std::string(kScriptCommands[command].Name)); }
    void ShowMessage(const std::string& text) override { Add("ShowMessage(" + text + ")"); }
    void ShowMemoText(const std::string& text) override { Add("ShowMemoText(" + text + ")"); }
    void GoToPoem(const std::string& part, const std::string& chapter, const std::string& title,
                  int nth) override {
        Add("GoToPoem(" + part + "," + chapter + "," + title + "," + std::to_string(nth) + ")");
    }
    void SetScreenMode(int mode) override { Add("SetScreenMode(" + std::to_string(mode) + ")"); }
    void SetOnTop(bool on) override { Add(std::string("SetOnTop(") + (on ? "1" : "0") + ")"); }
    void SetTaskbar(bool on) override { Add(std::string("SetTaskbar(") + (on ? "1" : "0") + ")"); }
    // The switch arrives as a bool and is printed as 1 or 0. The script value 2 in
    // "SETSHOWSCORE(2)" is therefore expected as "SETSHOWSCORE(1)".
    void SetDisplaySwitch(int command, bool on) override {
        Add(std::string(kScriptCommands[command].Name) + "(" + (on ? "1" : "0") + ")");
    }
    void SetRhymeSystem(int system) override {
        Add("SetRhymeSystem(" + std::to_string(system) + ")");
    }
    // Names are indexed by ControlOp in the order Toggle, Show, Hide. The control name is printed
    // as received, and the tests expect it already upper-cased and trimmed.
    void SetControl(ControlOp op, const std::string& name) override {
        const char* names[] = {"Toggle", "Show", "Hide"};
        Add(std::string("SetControl(") + names[static_cast<int>(op)] + "," + name + ")");
    }
    // Names are indexed by ControlState in the order Visible, Down, Enabled. The state word is
    // passed on unchecked: "SETENABLED(a,b,x)" still records state "X".
    void CopyControlState(ControlState target, const std::string& name, const std::string& source,
                          const std::string& state) override {
        const char* names[] = {"Visible", "Down", "Enabled"};
        Add(std::string("CopyControlState(") + names[static_cast<int>(target)] + "," + name + "," +
            source + "," + state + ")");
    }
    // The TOC and search positions share this override, told apart by the command's table name.
    // The preview box instead has its own four-number call, SetPreviewRect.
    void SetWindowPosition(int command, int x, int y) override {
        Add(std::string(kScriptCommands[command].Name) + "(" + std::to_string(x) + "," +
            std::to_string(y) + ")");
    }
    void SetPreviewRect(int l, int t, int w, int h) override {
        Add("SetPreviewRect(" + std::to_string(l) + "," + std::to_string(t) + "," +
            std::to_string(w) + "," + std::to_string(h) + ")");
    }
    // The program is shortened through F, each argument follows after a comma, and the origin name
    // follows ";". Arguments that themselves contain blanks print unchanged, so "'b" and "c'" from
    // one command line show as "'b,c'".
    void ConfirmExecute(const std::string& program, const std::vector<std::string>& args,
                        const ScriptOrigin& origin) override {
        std::string call = "ConfirmExecute(" + F(program);
        for (const std::string& a : args) call += "," + a;
        Add(call + ";" + origin.Name + ")");
    }
    void ConfirmOpenFile(const std::string& file, const ScriptOrigin& origin) override {
        Add("ConfirmOpenFile(" + F(file) + ";" + origin.Name + ")");
    }
    void ConfirmOpenUrl(const std::string& url, const ScriptOrigin& origin) override {
        Add("ConfirmOpenUrl(" + url + ";" + origin.Name + ")");
    }
    // The reason is the runner's own text; the tests match it word for word after the command name
    // and ":".
    void Refused(const std::string& command, const std::string& why) override {
        Add("Refused(" + command + ":" + why + ")");
    }
};

// A book folder with music, a picture, a document, a program, a launcher,
// a link out of the folder and a file beside the folder.
class ScriptFixture : public ::testing::Test {
  protected:
    // The directory name includes the random seed and the test name, so runs and tests never share
    // a folder. remove_all then clears anything left by an earlier run.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("yunbi_script_test_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        book = root / "book";
        fs::create_directories(book / "music");
        auto write = [](const fs::path& p) { std::ofstream(p) << "x"; };
        write(book / "music" / "spring.mid");
        write(book / "pic.png");
        write(book / "notes.txt");
        write(book / "run.sh");
        write(book / "tool");
        // "tool" gets owner execute permission, so the executable bit marks it a program. "run.sh"
        // and "app.desktop" stay plain files, yet OPENFILE must still refuse them by their names.
        fs::permissions(book / "tool", fs::perms::owner_all);
        write(book / "app.desktop");
        write(root / "outside.txt");
        // Both links sit inside the book folder but point out of it. OPENFILE(passwd) and
        // OPENFILE(out.txt) are expected to be refused as leaving the folder, so the check must
        // follow links rather than compare names.
        fs::create_symlink("/etc/passwd", book / "passwd");
        fs::create_symlink(root / "outside.txt", book / "out.txt");
        // canonical resolves links in the temp path. The host receives resolved file paths, and
        // F's prefix test only matches when root is resolved the same way.
        host.root = fs::canonical(book).string();
    }
    // Removing root also removes the links without touching their targets, since remove_all does
    // not follow symlinks.
    void TearDown() override { fs::remove_all(root); }

    // user defaults to false, so calls that omit it act as if no user clicked. allow is the
    // AllowScripts switch and defaults to on.
    std::vector<std::string> Run(const std::string& script, int trigger, bool user = false,
                                 bool allow = true) {
        host.calls.clear();
        ScriptContext c;
        c.Trigger = trigger;
        c.User = user;
        c.CellLine = 2;
        c.CellIndex = 3;
        // The origin name "B" is what the confirm records print after ";". The folder is the
        // unresolved book path, whose resolved form F strips.
        c.Origin.Name = "B";
        c.Origin.Folder = book.string();
        ScriptRunner runner(host);
        // A new runner per call means no BEGODONCE grant carries over from an earlier script.
        runner.Run(script, c, allow);
        // The closing step is checked on its own below.
        if (!host.calls.empty() && host.calls.back() == "ReapplyMedia") host.calls.pop_back();
        return host.calls;
    }

    fs::path root, book;
    RecordingHost host;
};

using Calls = std::vector<std::string>;

// Each case parses one script and compares the whole command list: number, upper-cased name and
// argument strings.
TEST(ScriptParser, SplitsCommandsAndArguments) {
    struct Case {
        const char* script;
        std::vector<ScriptCommand> expected;
    };
    const Case cases[] = {
        {"nextpoem", {{scNextPoem, "NEXTPOEM", {}}}},
        {"  NextPoem ; PrevPoem;", {{scNextPoem, "NEXTPOEM", {}}, {scPrevPoem, "PREVPOEM", {}}}},
        // Quoted arguments: /R is a line break, a slash takes the next character.
        {"SHOWMESSAGE('a/Rb')", {{scShowMessage, "SHOWMESSAGE", {"a\r\nb"}}}},
        {"SHOWMESSAGE(\"x//y/\"z\", 'q')", {{scShowMessage, "SHOWMESSAGE", {"x/y\"z", "q"}}}},
        // Unquoted arguments run to "," or ")" as written, blanks before them skipped.
        {"GOTOPOEM( a b ,c,  d , 2nd)", {{scGotoPoem, "GOTOPOEM", {"a b ", "c", "d ", "2nd"}}}},
        {"SCREENMODE(2);HIDETOC",
         {{scScreenMode, "SCREENMODE", {"2"}}, {scHideToc, "HIDETOC", {}}}},
        // Text between the name and its "(" is ignored; unknown names are kept as 0.
        {"SHOWTOC junk (1); FOO(1)", {{scShowToc, "SHOWTOC", {"1"}}, {scNone, "FOO", {"1"}}}},
        // A script without a closing ";" or ")" still gives its last command.
        {"SETBGMUSIC(a.mid", {{scSetBgMusic, "SETBGMUSIC", {"a.mid"}}}},
        {"SHOWMESSAGE('open", {{scShowMessage, "SHOWMESSAGE", {"open"}}}},
        {"", {}},
        {";;  ;)(", {}},
        // Big5 text in arguments: a trail byte equal to "/" or "," never splits
        // (許 is A5 B3; 功 A5 5C, whose second byte is a backslash).
        {"SHOWMEMOTEXT(\"\xA5\x5C\xA5\xB3\")",
         {{scShowMemoText, "SHOWMEMOTEXT", {"\xA5\x5C\xA5\xB3"}}}},
    };
    // The script text is streamed as the failure message, so a failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(ParseScript(c.script), c.expected) << c.script;
}

TEST(ScriptParser, NumbersAndTable) {
    // Argument positions are 1-based. " -3 " is read with its blanks, while "abc", "", "7x" and
    // the missing ninth argument all give 0. A number must therefore fill the whole argument, and
    // 0 also stands for "absent".
    ScriptCommand c{scSetPreviewPosition, "X", {"12", " -3 ", "abc", "", "7x"}};
    EXPECT_EQ(ScriptNumber(c, 1), 12);
    EXPECT_EQ(ScriptNumber(c, 2), -3);
    EXPECT_EQ(ScriptNumber(c, 3), 0);
    EXPECT_EQ(ScriptNumber(c, 4), 0);
    EXPECT_EQ(ScriptNumber(c, 5), 0);
    EXPECT_EQ(ScriptNumber(c, 9), 0);
    // The table holds 85 entries and each Number equals its position. This is what lets the
    // recording host index kScriptCommands directly by command number.
    EXPECT_EQ(kScriptCommands.size(), 85u);
    for (std::size_t i = 0; i < kScriptCommands.size(); ++i)
        EXPECT_EQ(kScriptCommands[i].Number, static_cast<int>(i));
    EXPECT_EQ(FindScriptCommand("BEGODONCE"), scBeGodOnce);
    EXPECT_EQ(FindScriptCommand("EXPORTBBCODETOCLIPBOARD"), scExportBBCodeToClipboard);
    // The lookup is case-sensitive, which is why ParseScript upper-cases names before the lookup.
    EXPECT_EQ(FindScriptCommand("begodonce"), scNone);  // callers upper-case first
    // Each command carries a set of triggers it may run under. SETBGMUSIC is allowed for an
    // article but not while a score loads, and EXECUTE is not allowed for theme actions under this
    // check.
    EXPECT_TRUE(CommandAllowedUnder(scSetBgMusic, stArticle));
    EXPECT_FALSE(CommandAllowedUnder(scSetBgMusic, stScore));
    EXPECT_FALSE(CommandAllowedUnder(scExecute, stThemeAction));
}

TEST_F(ScriptFixture, TriggersGodOnceAndAllowScripts) {
    struct Case {
        const char* script;
        int trigger;
        bool allow;
        Calls expected;
    };
    // Every row runs with user set to true. Each row isolates one rule: trigger masks, the single
    // BEGODONCE grant, the AllowScripts switch, script-ending commands and error recovery.
    const Case cases[] = {
        // NEXTPOEM belongs to clicks and theme actions, not to an article being shown.
        {"NEXTPOEM", stThemeAction, true, {"NEXTPOEM"}},
        {"NEXTPOEM", stArticle, true, {}},
        // BEGODONCE grants the next command only, and only one with bit 12.
        {"BEGODONCE;SCREENMODE(1);SCREENMODE(2)", stArticle, true, {"SetScreenMode(1)"}},
        {"BEGODONCE;SCREENMODE(1)", stScore, true, {}},  // no grant while a score loads
        {"BEGODONCE;FOO;SCREENMODE(1)", stArticle, true, {}},
        // AllowScripts off: music stops playing, while the media menu and the preview work.
        {"PLAYMEDIA(music/spring.mid);SETBGMUSIC(music/spring.mid);"
         "MEDIAMENUADD(music/spring.mid,Spring);SETPREVIEW(pic.png)",
         stNote,
         false,
         {"MediaMenuAdd(~/music/spring.mid,Spring)", "SetPreview(7,~/pic.png)"}},
        {"SETBGMUSIC(music\\spring.mid)",
         stArticle,
         true,
         {"SetBackgroundMusic(4,~/music/spring.mid)"}},
        {"SETBGMUSIC()", stBook, true, {"SetBackgroundMusic(1,)"}},
        // SHOWOPTIONS and SHOWOPENBOOKMENU end the script.
        {"SHOWOPTIONS;NEXTPOEM", stClick, true, {"SHOWOPTIONS"}},
        {"SHOWOPENBOOKMENU;NEXTPOEM", stThemeAction, true, {"SHOWOPENBOOKMENU"}},
        // Unknown and refused commands do not stop the rest.
        {"FOO;BAR(1,2);NEXTPOEM", stClick, true, {"NEXTPOEM"}},
    };
    // With AllowScripts off the runner still records the allowed calls, so an empty vector means
    // the command was dropped, not that the run failed.
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.script, c.trigger, true, c.allow), c.expected) << c.script;
}

TEST_F(ScriptFixture, EveryCommandReachesTheHost) {
    struct Case {
        const char* script;
        int trigger;
        Calls expected;
    };
    // Each row's trigger is one under which all its commands are allowed, so the rows test
    // argument handling only. The levels in SetBackgroundMusic and SetPreview come from the
    // trigger: 4 for an article, 7 for a note, 1 for the book.
    const Case cases[] = {
        {"COPYTO(1)", stCell, {"CopyTo(2,3,1)"}},
        {"MAKESAME(-1);PREVENTGUPING(2);MAKEDIFFERENT(1);PREVENTGUZHE(-2)",
         stCell,
         {"ToneRule(MAKESAME,-1)", "ToneRule(PREVENTGUPING,2)", "ToneRule(MAKEDIFFERENT,1)",
          "ToneRule(PREVENTGUZHE,-2)"}},
        {"BESTFIT('＋－','－＋')", stScore, {"BestFit(＋－|－＋||)"}},
        {"SETINSERTION( newline ,2,0,Add)", stClick, {"SetInsertion(NEWLINE,2,0,Add)"}},
        {"SETPOEMSCORE(4)", stScore, {"SetPoemScore(4)"}},
        {"SETNEXTSCORE(1,2,3,4);APPENDNEXTSCORE(5,6,7,8)",
         stSection,
         {"SetNextScore(1,2,3,4)", "AppendNextScore(5,6,7,8)"}},
        {"PLAYMEDIA(music/spring.mid);MEDIAPLAY;MEDIAPAUSE;MEDIARESUME;MEDIARESET;"
         "MEDIAPAUSEPLAY;MEDIASTOP;MEDIAMENUCLEAR;MEDIAMENUSHOW",
         stClick,
         {"PlayMedia(~/music/spring.mid)", "Media(PlayPause)", "Media(Pause)", "Media(Resume)",
          "Media(Rewind)", "Media(PlayPause)", "Media(Stop)", "MediaMenuClear", "MEDIAMENUSHOW"}},
        {"SHOWIMAGE(pic.png);HIDEPREVIEW;SHOWPREVIEW;ZOOMPREVIEW",
         stThemeAction,
         {"ShowImage(~/pic.png)", "HIDEPREVIEW", "SHOWPREVIEW", "ZOOMPREVIEW"}},
        {"SHOWMESSAGE('a/Rb');SHOWMEMOTEXT(memo)",
         stClick,
         {"ShowMessage(a\r\nb)", "ShowMemoText(memo)"}},
        {"SHOWTHEMECOMMENT;SHOWBOOKFACTS;SHOWBOOKCOMMENT;SHOWAUTHORINFO;SHOWPOEMCOMMENT;"
         "SHOWTRANSLATION;SHOWTOC;HIDETOC;SHOWSEARCH;HIDESEARCH;SEARCHNEXT;SHOWDICTIONARY;"
         "SHOWHELPFILE;SHOWABOUT;HIDESELECTION;NEXTPOEM;PREVPOEM;FIRSTPOEM;LASTPOEM;"
         "GOTOEDITING;SHOWSCREENMENU;SHOWQUICKOPTIONS;STARTIME;STOPIME;SELECTRHYMESYSTEM;"
         "SHOWINSERTMENU;SHOWBOOKMARKMENU;SHOWEXAMPLEMENU;UPDATEACTIONS;EXPORTTOCLIPBOARD;"
         "EXPORTBBCODETOCLIPBOARD",
         stThemeAction,
         {"SHOWTHEMECOMMENT",
          "SHOWBOOKFACTS",
          "SHOWBOOKCOMMENT",
          "SHOWAUTHORINFO",
          "SHOWPOEMCOMMENT",
          "SHOWTRANSLATION",
          "SHOWTOC",
          "HIDETOC",
          "SHOWSEARCH",
          "HIDESEARCH",
          "SEARCHNEXT",
          "SHOWDICTIONARY",
          "SHOWHELPFILE",
          "SHOWABOUT",
          "HIDESELECTION",
          "NEXTPOEM",
          "PREVPOEM",
          "FIRSTPOEM",
          "LASTPOEM",
          "GOTOEDITING",
          "SHOWSCREENMENU",
          "SHOWQUICKOPTIONS",
          "STARTIME",
          "STOPIME",
          "SELECTRHYMESYSTEM",
          "SHOWINSERTMENU",
          "SHOWBOOKMARKMENU",
          "SHOWEXAMPLEMENU",
          "UPDATEACTIONS",
          "EXPORTTOCLIPBOARD",
          "EXPORTBBCODETOCLIPBOARD"}},
        {"GOTOPOEM(P,C,T,3rd);GOTOPOEM(P,C,T,x)",
         stClick,
         {"GoToPoem(P,C,T,3)", "GoToPoem(P,C,T,1)"}},
        {"SCREENMODE(3);SETONTOP(1);SETTASKBAR(0)",
         stThemeMode,
         {"SetScreenMode(3)", "SetOnTop(1)", "SetTaskbar(0)"}},
        {"SETGRIDLINEWIDTH(0);SETSCOREFIRST(1);SETSHOWSCORE(2)",
         stThemeMode,
         {"SETGRIDLINEWIDTH(0)", "SETSCOREFIRST(1)", "SETSHOWSCORE(1)"}},
        {"SETRHYMESYSTEM(4)", stBook, {"SetRhymeSystem(4)"}},
        {"TOGGLECONTROL( pic );SHOWCONTROL(a);HIDECONTROL(b)",
         stThemeAction,
         {"SetControl(Toggle,PIC)", "SetControl(Show,A)", "SetControl(Hide,B)"}},
        {"SETVISIBLE(a,b,enabled);SETDOWN(a,b,down);SETENABLED(a,b,x)",
         stThemeAction,
         {"CopyControlState(Visible,A,B,ENABLED)", "CopyControlState(Down,A,B,DOWN)",
          "CopyControlState(Enabled,A,B,X)"}},
        {"SETTOCPOSITION(10,20);SETSEARCHPOSITION(1,2);SETPREVIEWPOSITION(1,2,3,4)",
         stThemeAction,
         {"SETTOCPOSITION(10,20)", "SETSEARCHPOSITION(1,2)", "SetPreviewRect(1,2,3,4)"}},
    };
    // Every row runs as the user's click. Rows such as GOTOPOEM show the ordinal argument read by
    // its leading digits: "3rd" gives 3, and "x" falls back to 1.
    for (const Case& c : cases) EXPECT_EQ(Run(c.script, c.trigger, true), c.expected) << c.script;
    // COPYTO acts only for the user's own typing.
    EXPECT_EQ(Run("COPYTO(1)", stCell, false), Calls{});
}

// One runner and one context are reused across the loop, and the calls are cleared by hand.
// RunIndex bypasses the fixture's Run, so the ReapplyMedia step stays visible here.
TEST_F(ScriptFixture, ClosingStepAfterArticleAndThemeScripts) {
    ScriptRunner runner(host);
    ScriptContext c;
    for (int trigger : {stThemeMode, stBook, stPart, stArticle, stClick}) {
        host.calls.clear();
        c.Trigger = trigger;
        // Index 5 is past the end of the two-script list, so no command runs and only the closing
        // step can appear.
        runner.RunIndex({"", "NEXTPOEM"}, 5, c, true);  // no such script: only the closing step
        // This rule rests on the order of the trigger constants: theme mode, plus every trigger
        // from stArticle upward. Of the five tried, only stBook and stPart expect no closing step.
        const bool closes = trigger == stThemeMode || trigger >= stArticle;
        EXPECT_EQ(host.calls, closes ? Calls{"ReapplyMedia"} : Calls{}) << trigger;
    }
}

// A hostile book: programs, files out of the folder, script addresses.
TEST_F(ScriptFixture, ProgramsFilesAndAddressesOnlyForAClickInsideTheFolder) {
    // user sets the context's User flag. EXECUTE, OPENFILE and the address commands need it set,
    // and each row also picks the trigger that the rule under test depends on.
    struct Case {
        const char* script;
        int trigger;
        bool user;
        Calls expected;
    };
    // Rows expecting an empty list were dropped by the trigger mask or the missing grant, with no
    // Refused call. Rows expecting Refused passed those checks and failed a later one, and the
    // reason names which.
    const Case cases[] = {
        // Only after BEGODONCE, only for the user's click, and then only through the host's
        // confirmation, without a shell.
        {"EXECUTE(tool)", stThemeAction, true, {}},
        {"BEGODONCE;EXECUTE(\"tool -a 'b c'\")",
         stThemeAction,
         true,
         {"ConfirmExecute(~/tool,-a,'b,c';B)"}},
        {"BEGODONCE;EXECUTE('tool \"b c\"')", stClick, true, {"ConfirmExecute(~/tool,b c;B)"}},
        {"BEGODONCE;EXECUTE(tool)", stArticle, false, {"Refused(EXECUTE:not a click of the user)"}},
        {"BEGODONCE;EXECUTE(tool)", stBook, true, {"Refused(EXECUTE:not a click of the user)"}},
        {"BEGODONCE;EXECUTE(tool)",
         stThemeAction,
         false,
         {"Refused(EXECUTE:not a click of the user)"}},
        {"BEGODONCE;EXECUTE(/bin/sh)", stThemeAction, true, {"Refused(EXECUTE:absolute path)"}},
        {"BEGODONCE;EXECUTE('tool; rm -rf ~')",
         stThemeAction,
         true,
         {"Refused(EXECUTE:not a plain command line)"}},
        {"BEGODONCE;EXECUTE('tool `id`')",
         stThemeAction,
         true,
         {"Refused(EXECUTE:not a plain command line)"}},
        {"BEGODONCE;OPENFILE(notes.txt)", stClick, true, {"ConfirmOpenFile(~/notes.txt;B)"}},
        {"BEGODONCE;OPENFILE(../../etc/passwd)",
         stClick,
         true,
         {"Refused(OPENFILE:path leaves the folder)"}},
        {"BEGODONCE;OPENFILE(music/../../outside.txt)",
         stClick,
         true,
         {"Refused(OPENFILE:path leaves the folder)"}},
        {"BEGODONCE;OPENFILE(passwd)", stClick, true, {"Refused(OPENFILE:path leaves the folder)"}},
        {"BEGODONCE;OPENFILE(out.txt)",
         stClick,
         true,
         {"Refused(OPENFILE:path leaves the folder)"}},
        {"BEGODONCE;OPENFILE(/etc/passwd)", stClick, true, {"Refused(OPENFILE:absolute path)"}},
        {"BEGODONCE;OPENFILE(C:\\autoexec.bat)",
         stClick,
         true,
         {"Refused(OPENFILE:absolute path)"}},
        {"BEGODONCE;OPENFILE(run.sh)",
         stClick,
         true,
         {"Refused(OPENFILE:a program, not a document)"}},
        {"BEGODONCE;OPENFILE(tool)",
         stClick,
         true,
         {"Refused(OPENFILE:a program, not a document)"}},
        {"BEGODONCE;OPENFILE(app.desktop)",
         stClick,
         true,
         {"Refused(OPENFILE:a program, not a document)"}},
        {"BEGODONCE;OPENFILE(missing.txt)", stClick, true, {"Refused(OPENFILE:file not found)"}},
        // Media files obey the same folder rule.
        {"PLAYMEDIA(../outside.txt);SHOWIMAGE(/etc/passwd)",
         stClick,
         true,
         {"Refused(PLAYMEDIA:path leaves the folder)", "Refused(SHOWIMAGE:absolute path)"}},
        {"SHOWIMAGE(RES:logo.png)", stClick, true, {"ShowImage(RES:logo.png)"}},
        // Addresses: the user's click, allowed schemes, one prefix.
        {"HTTP(example.org/a?b=1)", stClick, true, {"ConfirmOpenUrl(http://example.org/a?b=1;B)"}},
        {"HTTP(https://example.org)",
         stThemeAction,
         true,
         {"ConfirmOpenUrl(https://example.org;B)"}},
        {"HTTP(HTTP://example.org:8080/x)",
         stThemeAction,
         true,
         {"ConfirmOpenUrl(HTTP://example.org:8080/x;B)"}},
        {"HTTP(example.org)", stArticle, true, {}},  // not allowed under an article at all
        {"HTTP(example.org)", stClick, false, {"Refused(HTTP:not a click of the user)"}},
        {"HTTP(javascript:alert(1))", stClick, true, {"Refused(HTTP:scheme not allowed)"}},
        {"HTTP(file:///etc/passwd)", stClick, true, {"Refused(HTTP:scheme not allowed)"}},
        {"HTTP(http://https://evil)", stClick, true, {"Refused(HTTP:bad port)"}},
        {"HTTP(http://user@evil.org)", stClick, true, {"Refused(HTTP:bad host)"}},
        {"HTTP('exa mple.org')", stClick, true, {"Refused(HTTP:blank or control character)"}},
        {"MAILTO(poet@example.org)", stClick, true, {"ConfirmOpenUrl(mailto:poet@example.org;B)"}},
        {"MAILTO(mailto:poet@example.org)",
         stClick,
         true,
         {"ConfirmOpenUrl(mailto:poet@example.org;B)"}},
        {"MAILTO(http://example.org)", stClick, true, {"Refused(MAILTO:scheme not allowed)"}},
        {"FTP(ftp.example.org/pub)",
         stClick,
         true,
         {"ConfirmOpenUrl(ftp://ftp.example.org/pub;B)"}},
        {"FTP(https://example.org)", stClick, true, {"Refused(FTP:scheme not allowed)"}},
    };
    // Every row runs with AllowScripts on, so each refusal comes from the folder, scheme and click
    // checks alone.
    for (const Case& c : cases) EXPECT_EQ(Run(c.script, c.trigger, c.user), c.expected) << c.script;
}

// SplitCommandLine fills the vector and returns whether the line is a plain command. Only double
// quotes group words, and runs of blanks separate them.
TEST(ScriptSafety, CommandLinesSplitWithoutAShell) {
    std::vector<std::string> words;
    // Leading, trailing and repeated blanks give no empty words; "\"a b\"" becomes one word
    // without its quotes.
    EXPECT_TRUE(SplitCommandLine("  prog  \"a b\"  c ", words));
    EXPECT_EQ(words, (std::vector<std::string>{"prog", "a b", "c"}));
    // The same vector is reused, and only the false result is checked for these lines. Empty or
    // blank lines, pipes, "&&", redirection, "$(", an unclosed quote and a line break are all
    // rejected.
    for (const char* bad : {"", "   ", "a | b", "a && b", "a > f", "$(x)", "\"open", "a\nb"})
        EXPECT_FALSE(SplitCommandLine(bad, words)) << bad;
}

}  // namespace
}  // namespace yb::app
