// Settings in the INI file: round trips, defaults, tri-states, folders, recent books.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <string>

#include "../text/kill_rounds.h"
#include "app/ini_file.h"
#include "app/options.h"
#include "chars/char_database.h"
#include "scores/check_rules.h"
#include "text/codepage.h"

namespace yb::app {
namespace {

Settings FreshSettings() {
    Settings s;
    s.Dirs.App = "/opt/yunbi/";
    s.Dirs.Settings = "/opt/yunbi/";
    return s;
}

TEST(IniFile, KeepsUnknownLinesAndOrderAndIgnoresCase) {
    IniFile ini;
    ini.Parse("; comment\r\n[Main]\r\nTheme = a.ptx \r\nodd line\r\n[Other]\nX=\"quoted\"\n");
    EXPECT_EQ(ini.ReadString("MAIN", "theme", "?"), "a.ptx");
    EXPECT_EQ(ini.ReadString("other", "x", "?"), "quoted");
    ini.WriteInteger("Main", "Left", -3);
    EXPECT_EQ(
        ini.Serialize(),
        "; comment\r\n[Main]\r\nTheme=a.ptx\r\nodd line\r\nLeft=-3\r\n[Other]\r\nX=\"quoted\"\r\n");
}

TEST(IniFile, IntegersAndBooleans) {
    IniFile ini;
    ini.Parse("[S]\na=12\nb=$FF\nc=0x80000008\nd=abc\ne=-1\nf=0\ng=99999999999\n");
    EXPECT_EQ(ini.ReadInteger("S", "a", 0), 12);
    EXPECT_EQ(ini.ReadInteger("S", "b", 0), 255);
    EXPECT_EQ(static_cast<uint32_t>(ini.ReadInteger("S", "c", 0)), 0x80000008u);
    EXPECT_EQ(ini.ReadInteger("S", "d", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "g", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "e", false));
    EXPECT_FALSE(ini.ReadBool("S", "f", true));
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
}

TEST(IniFile, AbsentFileGivesEmptyDocumentAndSaveReplacesAtomically) {
    QTemporaryDir dir;
    std::string path = dir.filePath("yunbi.ini").toStdString();
    IniFile ini;
    EXPECT_FALSE(LoadIniFile(path, ini));
    ini.WriteString("Main", "Theme", "x");
    ASSERT_TRUE(SaveIniFile(path, ini));
    IniFile again;
    ASSERT_TRUE(LoadIniFile(path, again));
    EXPECT_EQ(again.ReadString("Main", "Theme", ""), "x");
    // A folder in the way of the file: the save fails and nothing is left behind.
    EXPECT_FALSE(SaveIniFile(dir.path().toStdString(), ini));
}

// A disk that fills up while the settings are written (simulated by a file
// size limit): the save reports the file by name and the old settings stay.
TEST(IniFile, FullDiskKeepsTheOldSettings) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("yunbi.ini").toStdString();
    IniFile ini;
    ini.WriteString("Main", "Theme", "old");
    ASSERT_TRUE(SaveIniFile(path, ini));
    for (int i = 0; i < 200; ++i) ini.WriteString("RecentBook", "Book" + std::to_string(i), "x");

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = SaveIniFile(path, ini, &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("yunbi.ini"), std::string::npos) << error;
    IniFile again;
    ASSERT_TRUE(LoadIniFile(path, again));
    EXPECT_EQ(again.ReadString("Main", "Theme", ""), "old");
    EXPECT_EQ(again.ReadString("RecentBook", "Book0", ""), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"yunbi.ini"});
}

// Settings savers killed at a thousand random points: the file always reads as
// one whole version -- the last reported saved or the one cut off -- and the
// next save clears whatever temporary file the killed one left.
[[noreturn]] void SaveSettingsForever(const std::string& path, int from, int fd) {
    for (int n = from;; ++n) {
        IniFile ini;
        ini.WriteInteger("Main", "Version", n);
        // The file's length changes with the version, so a torn write shows.
        for (int i = 0; i < n % 40; ++i)
            ini.WriteInteger("RecentBook", "RecentBook" + std::to_string(i + 1), n);
        test::Report(fd, {0, 0, n, 0});
        if (!SaveIniFile(path, ini)) _exit(4);
        test::Report(fd, {1, 0, n, 0});
    }
}

TEST(IniFile, AThousandKilledSavesLeaveOneWholeVersion) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("yunbi.ini").toStdString();
    std::mt19937 rng(3);
    int saved = 0, next = 1;
    for (int round = 0, rounds = test::KillRounds(); round < rounds; ++round) {
        bool stopped = false;
        const auto reports = test::RunAndKill([&](int fd) { SaveSettingsForever(path, next, fd); },
                                              3000, rng, round % 4 == 0, stopped);
        ASSERT_FALSE(stopped) << "round " << round;
        int cut = -1;
        for (const test::KillReport& r : reports) {
            next = std::max(next, r.id + 1);
            if (r.done) saved = r.id;
            cut = r.done ? -1 : r.id;
        }
        IniFile ini;
        const bool read = LoadIniFile(path, ini);
        const int version = read ? ini.ReadInteger("Main", "Version", -2) : 0;
        if (version != saved) {
            ASSERT_EQ(version, cut) << "round " << round;
            saved = cut;
        }
        for (int i = 0; i < 40; ++i) {
            const int want = i < version % 40 ? version : -1;
            ASSERT_EQ(ini.ReadInteger("RecentBook", "RecentBook" + std::to_string(i + 1), -1), want)
                << "round " << round << ": a torn file";
        }
        ASSERT_TRUE(SaveIniFile(path, ini));
        ASSERT_EQ(std::vector<std::string>{}, test::LeftTemporaries(path)) << "round " << round;
    }
}

TEST(Settings, AbsentFileGivesDefaults) {
    IniFile ini;
    Settings s = FreshSettings();
    s.Options.ShowNote = false;  // overwritten by the defaults
    LoadSettings(ini, "", s);
    EXPECT_TRUE(s.Options.ShowNote);
    EXPECT_EQ(s.Options.Theme, "DEFAULTTHEME");
    EXPECT_EQ(s.Options.Left, kNoPosition);
    EXPECT_EQ(s.Dirs.Books, "/opt/yunbi/Books/");
    EXPECT_EQ(s.Dirs.Themes, "/opt/yunbi/Themes/");
    EXPECT_TRUE(s.RecentBooks.empty());
    EXPECT_EQ(s.BBCode.Tags[4], "[color=#000000]");
}

TEST(Settings, RoundTripKeepsEveryChangedValue) {
    Settings s = FreshSettings();
    IniFile empty;
    LoadSettings(empty, "", s);
    TOptions& o = s.Options;
    o.ShowSoundPY = false;
    o.AllowScripts = false;
    o.SearchAutoGoto = true;
    o.RhymeSystem = 4;
    o.AllFormFont = "AR PL UMing TW";
    o.Theme = "/opt/yunbi/Themes/ink.ptx";
    o.Left = 20;
    o.Top = 30;
    o.ScreenMode = 1;
    o.StayOntop = true;
    o.AdjustFontSize = -2;
    o.UseIME = true;
    s.Ime.InputMethod = 3;
    s.BBCode.Tags[0] = "[b]";
    s.Dirs.Books = "/data/books/";
    s.RecentBooks = {{1, 0, "/data/books/TS300.PBZ", "", ""}, {0, 0, "/else/x.pbx", "", ""}};
    IniFile ini;
    SaveSettings(ini, "", s);

    Settings back = FreshSettings();
    LoadSettings(ini, "", back);
    EXPECT_FALSE(back.Options.ShowSoundPY);
    EXPECT_FALSE(back.Options.AllowScripts);
    EXPECT_TRUE(back.Options.SearchAutoGoto);
    EXPECT_EQ(back.Options.RhymeSystem, 4);
    EXPECT_EQ(back.Options.AllFormFont, "AR PL UMing TW");
    EXPECT_EQ(back.Options.Theme, "ink.ptx");
    EXPECT_EQ(back.Options.Left, 20);
    EXPECT_EQ(back.Options.ScreenMode, 1);
    EXPECT_TRUE(back.Options.StayOntop);
    EXPECT_EQ(back.Options.AdjustFontSize, -2);
    EXPECT_TRUE(back.Options.UseIME);
    EXPECT_EQ(back.Ime.InputMethod, 3);
    EXPECT_EQ(back.BBCode.Tags[0], "[b]");
    EXPECT_EQ(back.Dirs.Books, "/data/books/");
    ASSERT_EQ(back.RecentBooks.size(), 2u);
    EXPECT_EQ(back.RecentBooks[0].FileName, "/data/books/TS300.PBZ");
    // Relative to the book folder inside it, absolute elsewhere.
    EXPECT_EQ(ini.ReadString("RecentBook", "RecentBook1", ""), "TS300.PBZ");
    EXPECT_EQ(ini.ReadString("RecentBook", "RecentBook2", ""), "/else/x.pbx");
    // Window position lives in the theme's own section.
    EXPECT_EQ(ini.ReadInteger("ink.ptx", "Left", 0), 20);
}

TEST(Settings, DefaultsAreDeletedWhereMarked) {
    Settings s = FreshSettings();
    IniFile ini;
    ini.Parse("[Main]\nBookCase=Books\nSynchronizeTOC=0\n[DEFAULTTHEME]\nTaskbar=0\n");
    LoadSettings(ini, "", s);
    EXPECT_FALSE(s.Options.SynchronizeTOC);
    EXPECT_FALSE(s.Options.Taskbar);
    s.Options.SynchronizeTOC = true;
    s.Options.Taskbar = true;
    SaveSettings(ini, "", s);
    EXPECT_FALSE(ini.HasKey("Main", "BookCase"));        // folder equal to the default
    EXPECT_FALSE(ini.HasKey("Main", "SynchronizeTOC"));  // "d" key at its default
    EXPECT_FALSE(ini.HasKey("DEFAULTTHEME", "Taskbar"));
    EXPECT_TRUE(ini.HasKey("Main", "ShowNote"));          // plain keys are always written
    EXPECT_EQ(ini.ReadString("Main", "Theme", "?"), "");  // built-in theme written empty
}

TEST(Settings, TriStates) {
    struct Case {
        const char* stored;  // nullptr: key absent
        Tri read;
        const char* written;  // nullptr: key deleted
    };
    const Case cases[] = {
        {nullptr, 0, nullptr}, {"", 0, nullptr}, {"1", 1, "1"}, {"0", 2, "0"}, {"-1", 3, "-1"}};
    for (const Case& c : cases) {
        IniFile ini;
        if (c.stored) ini.WriteString("Main", "InputConversion", c.stored);
        Settings s = FreshSettings();
        LoadSettings(ini, "", s);
        EXPECT_EQ(s.Options.InputConversion, c.read) << (c.stored ? c.stored : "absent");
        IniFile out;
        SaveSettings(out, "", s);
        if (c.written)
            EXPECT_EQ(out.ReadString("Main", "InputConversion", "?"), c.written);
        else
            EXPECT_FALSE(out.HasKey("Main", "InputConversion"));
    }
    EXPECT_TRUE(TriIsOn(3));
}

TEST(Settings, ThemeSectionIsResetBeforeReading) {
    IniFile ini;
    ini.Parse("[a.ptx]\nLeft=5\n[b.ptx]\nScreenMode=2\n");
    Settings s = FreshSettings();
    LoadSettings(ini, "a.ptx", s);
    EXPECT_EQ(s.Options.Left, 5);
    LoadSettings(ini, "b.ptx", s);
    EXPECT_EQ(s.Options.Left, kNoPosition);
    EXPECT_EQ(s.Options.ScreenMode, 2);
}

TEST(Settings, OutOfRangeCodesKeepTheirDefaults) {
    IniFile ini;
    ini.Parse("[Main]\nRhymeSystem=99\n[DEFAULTTHEME]\nScreenMode=-4\nBackgroundType=7\n");
    Settings s = FreshSettings();
    LoadSettings(ini, "", s);
    EXPECT_EQ(s.Options.RhymeSystem, 0);
    EXPECT_EQ(s.Options.ScreenMode, 0);
    EXPECT_EQ(s.Options.BackgroundType, 0);
}

TEST(Settings, FoldersResolve) {
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {{"", "/base/"},
                          {"\\", "/base/"},
                          {"Books", "/base/Books/"},
                          {"sub\\dir", "/base/sub/dir/"},
                          {"/abs", "/abs/"},
                          {"C:\\x", "C:/x/"}};
    for (const Case& c : cases) EXPECT_EQ(ResolveFolder(c.value, "/base"), c.expected) << c.value;
    // A relative folder from a settings file outside the program folder
    // resolves against the folder the settings came from.
    IniFile ini;
    ini.Parse("[Main]\nPoemBase=mine\n");
    Settings s = FreshSettings();
    s.Dirs.Settings = "/home/u/.config/yunbi/";
    LoadSettings(ini, "", s);
    EXPECT_EQ(s.Dirs.Poems, "/home/u/.config/yunbi/mine/");
    EXPECT_EQ(s.Dirs.Books, "/opt/yunbi/Books/");
}

TEST(Settings, FontFamiliesPreferInstalledFaces) {
    auto installed = [](const std::string& face) { return face == "AR PL UMing TW"; };
    TFontFamily family{false, "Nope", "Missing; AR PL UMing TW ; Other", {}};
    ResolveFontFamily(family, installed);
    EXPECT_EQ(family.Resolved, "AR PL UMing TW");
    family = {true, "Nope", "AR PL UMing TW", {}};
    ResolveFontFamily(family, installed);  // chosen list fails: the defaults are tried
    EXPECT_EQ(family.Resolved, "AR PL UMing TW");
    EXPECT_EQ(ResolveFontList("A;B", [](const std::string&) { return false; }), "");
}

TEST(RecentBooks, RegisterComparesWithoutCaseAndMovesToFront) {
    std::vector<tBookInfo> list = {{0, 0, "/b/One.pbz", "", ""}, {0, 0, "/b/Two.pbz", "", ""}};
    EXPECT_TRUE(RegisterRecentBook(list, "/b/two.PBZ", "T", true, true, true, false, ""));
    EXPECT_EQ(list[0].FileName, "/b/One.pbz");  // only looked up
    EXPECT_TRUE(RegisterRecentBook(list, "/b/Two.pbz", "T", false, true, true, false, "E"));
    EXPECT_EQ(list[0].FileName, "/b/Two.pbz");
    EXPECT_EQ(list[0].Title, "T");
    EXPECT_EQ(list[1].FileName, "/b/One.pbz");
    EXPECT_FALSE(RegisterRecentBook(list, "/b/Three.pbz", "", false, false, false, false, ""));
    EXPECT_EQ(list.back().FileName, "/b/Three.pbz");
}

TEST(RecentBooks, RefreshDropsUnreadableAndFillsFromTheFolder) {
    std::vector<tBookInfo> list = {
        {0, 0, "/b/a.pbz", "", ""}, {0, 0, "/b/A.PBZ", "", ""}, {0, 0, "/b/gone.pbz", "", ""}};
    auto header = [](const std::string& file, BookHeader& h) {
        if (file.find("gone") != std::string::npos) return false;
        h.Title = "title of " + file;
        h.Packed = true;
        return true;
    };
    RefreshRecentBooks(list, 3, header, {"/b/a.pbz", "/b/c.pbz", "/b/d.pbz", "/b/e.pbz"});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].FileName, "/b/a.pbz");
    EXPECT_EQ(list[0].Title, "title of /b/a.pbz");
    EXPECT_EQ(list[1].FileName, "/b/c.pbz");
    EXPECT_EQ(list[2].FileName, "/b/d.pbz");
}

TEST(Settings, InputConversionRule) {
    TOptions o;
    EXPECT_FALSE(InputConversionState(o, false));
    EXPECT_TRUE(InputConversionState(o, true));
    o.InputConversion = 3;
    EXPECT_TRUE(InputConversionState(o, false));
    o.UseIME = true;
    EXPECT_FALSE(InputConversionState(o, false));
}

// Regression: a program folder without "Books" saved "BookCase=" (read back
// as "Books") and recent books relative to it, so the next start missed them.
TEST(Settings, BookFolderFallsBackToTheProgramFolderAcrossStarts) {
    auto noBooksFolder = [](const std::string& folder) { return folder != "/opt/yunbi/Books/"; };
    IniFile ini;
    Settings first = FreshSettings();
    LoadSettings(ini, "", first, {}, noBooksFolder);
    EXPECT_EQ(first.Dirs.Books, "/opt/yunbi/");
    first.RecentBooks.push_back({1, 0, "/opt/yunbi/TS300.PBZ", "", ""});
    SaveSettings(ini, "", first);
    EXPECT_FALSE(ini.HasKey("Main", "BookCase"));
    Settings second = FreshSettings();
    LoadSettings(ini, "", second, {}, noBooksFolder);
    ASSERT_EQ(second.RecentBooks.size(), 1u);
    EXPECT_EQ(second.RecentBooks[0].FileName, "/opt/yunbi/TS300.PBZ");
    // With the folder present the default is "Books".
    Settings third = FreshSettings();
    LoadSettings(ini, "", third, {}, [](const std::string&) { return true; });
    EXPECT_EQ(third.Dirs.Books, "/opt/yunbi/Books/");
    // A chosen folder equal to the settings folder is written as "." and read back.
    Settings portable = FreshSettings();
    portable.Dirs.Settings = "/home/u/.config/yunbi/";
    portable.Dirs.Books = "/home/u/.config/yunbi/";
    SaveSettings(ini, "", portable);
    EXPECT_EQ(ini.ReadString("Main", "BookCase", ""), ".");
    Settings back = FreshSettings();
    back.Dirs.Settings = "/home/u/.config/yunbi/";
    LoadSettings(ini, "", back);
    EXPECT_EQ(back.Dirs.Books, "/home/u/.config/yunbi/");
}

// A program reinstalled under another prefix finds the bundled books of the
// recent list in its new data folder, whether or not the book folder is the
// data folder; the user's own books keep their place.
TEST(Settings, RecentBooksFollowAMovedDataFolder) {
    for (const char* bookCase : {"", "/home/u/books"}) {
        SCOPED_TRACE(bookCase);
        auto dataOnly = [](const std::string& folder) {
            return folder.find("/Books/") == std::string::npos;
        };
        IniFile ini;
        if (*bookCase) ini.WriteString("Main", "BookCase", bookCase);
        Settings before;
        before.Dirs.App = "/usr/local/share/yunbi/";
        before.Dirs.Settings = "/home/u/.config/yunbi/";
        before.Dirs.UserData = "/home/u/.local/share/yunbi/";
        LoadSettings(ini, "", before, {}, dataOnly);
        before.RecentBooks = {{1, 0, "/usr/local/share/yunbi/TS300.PBZ", "", ""},
                              {1, 0, "/home/u/.local/share/yunbi/Books/mine.pbz", "", ""},
                              {0, 0, "/elsewhere/x.pbx", "", ""}};
        SaveSettings(ini, "", before);
        EXPECT_FALSE(ini.HasKey("Main", "PoemBase"));  // the default in the user's data folder
        Settings after = before;
        after.Dirs.App = "/usr/share/yunbi/";
        LoadSettings(ini, "", after, {}, dataOnly);
        ASSERT_EQ(after.RecentBooks.size(), 3u);
        EXPECT_EQ(after.RecentBooks[0].FileName, "/usr/share/yunbi/TS300.PBZ");
        EXPECT_EQ(after.RecentBooks[1].FileName, "/home/u/.local/share/yunbi/Books/mine.pbz");
        EXPECT_EQ(after.RecentBooks[2].FileName, "/elsewhere/x.pbx");
        EXPECT_EQ(after.Dirs.Poems, "/home/u/.local/share/yunbi/Poems/");
    }
}

// Regression: the romanisation styles were saved but the hints always showed
// zhuyin and Yale.
TEST(Settings, RomanisationStylesReachTheReadings) {
    TOptions o;
    o.PingyinMethod = 0;
    o.CantoneseMethod = 1;  // the list's second item: the LSHK scheme, style 0
    ApplyEngineSettings(o, false);
    EXPECT_EQ(PinyinStyle(), 0);
    EXPECT_EQ(CantoneseStyle(), 0);
    o.PingyinMethod = 1;
    o.CantoneseMethod = 0;
    ApplyEngineSettings(o, false);
    EXPECT_EQ(PinyinStyle(), 1);
    EXPECT_EQ(CantoneseStyle(), 1);
}

// Strict checking (a rhyme across neighbouring 部 counts as a fault) is a
// setting of the window as `--strict` is of the command line: read from the
// settings, written back only when on, and handed to the checker.
TEST(Settings, StrictRhymeCheckReachesTheChecker) {
    IniFile ini;
    ini.Parse("[Main]\nStrictRhymeCheck=1\n");
    Settings s = FreshSettings();
    LoadSettings(ini, "", s);
    EXPECT_TRUE(s.Options.StrictRhymeCheck);
    ApplyEngineSettings(s.Options, false);
    EXPECT_TRUE(StrictRhymeCheck());

    s.Options.StrictRhymeCheck = false;
    IniFile saved;
    SaveSettings(saved, "", s);
    EXPECT_FALSE(saved.HasKey("Main", "StrictRhymeCheck"));
    ApplyEngineSettings(s.Options, false);
    EXPECT_FALSE(StrictRhymeCheck());
}

}  // namespace
}  // namespace yb::app
