// The options dialog's logic without a screen: the copies on entry and edited,
// applying at once or on OK, Cancel taking everything back, the background
// rules of a theme, the fixed lists and the font order; and where a `Theme`
// setting leads.
#include "app/option_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "app/options.h"
#include "chars/char_database.h"

namespace yb::app {
namespace {

// Records every settings record handed to the window.
struct ApplyLog {
    // One record per call to the handler, in call order, so the tests can count the applies and
    // read any one of them.
    std::vector<TOptions> Applied;
    // The lambda captures this, so the log must outlive every session that was given this handler.
    OptionSession::ApplyHandler Handler() {
        return [this](const TOptions& o) { Applied.push_back(o); };
    }
};

// Fixed folder paths that the tests never create; the session uses the Themes path to turn a full
// theme path such as "/opt/yunbi/Themes/night.ptx" into the stored "night.ptx".
Folders TestFolders() {
    Folders d;
    d.App = "/opt/yunbi/";
    d.Settings = "/home/u/.config/yunbi/";
    d.Themes = "/opt/yunbi/Themes/";
    return d;
}

// An empty file name marks the built-in theme; the background file is the theme file plus ".svg"
// (for "x.ptx", "x.ptx.svg"), or "RES:paper.svg" for the built-in one.
theme::tThemeFileInfo ThemeEntry(const std::string& file, bool allowChange = true,
                                 bool transparent = false) {
    theme::tThemeFileInfo t;
    t.FileName = file;
    t.AllowBackgroundChange = allowChange;
    t.HasTransparentColor = transparent;
    t.BackgroundFile = file.empty() ? "RES:paper.svg" : file + ".svg";
    return t;
}

// Trace: each of the two changes is applied at once (two records); Cancel applies a third record,
// the copy on entry, with PingyinMethod 1 and RhymeSystem at its default.
TEST(OptionSession, AutoApplyShowsEachChangeAndCancelTakesItBack) {
    TOptions current;
    current.AutoApplyChange = true;
    current.PingyinMethod = 1;
    ApplyLog log;
    OptionSession session(current, TestFolders(), log.Handler());
    // Change edits the working copy through the lambda; with AutoApplyChange on, each call hands
    // the edited copy to the handler.
    session.Change([](TOptions& o) { o.PingyinMethod = 0; });
    session.Change([](TOptions& o) { o.RhymeSystem = 3; });
    ASSERT_EQ(log.Applied.size(), 2u);
    EXPECT_EQ(log.Applied[1].PingyinMethod, 0);
    EXPECT_EQ(log.Applied[1].RhymeSystem, 3);
    session.Cancel();
    ASSERT_EQ(log.Applied.size(), 3u);
    EXPECT_EQ(log.Applied.back().PingyinMethod, 1);
    // RhymeSystem was never set on entry, so its default 0 is what Cancel brings back.
    EXPECT_EQ(log.Applied.back().RhymeSystem, 0);
    EXPECT_EQ(session.Saved().PingyinMethod, 1);  // the copy on entry never changes
}

// With AutoApplyChange off, edits stay in the working copy until Confirm hands it over once.
TEST(OptionSession, WithoutAutoApplyOnlyOkApplies) {
    TOptions current;
    current.AutoApplyChange = false;
    ApplyLog log;
    OptionSession session(current, TestFolders(), log.Handler());
    session.Change([](TOptions& o) { o.CantoneseMethod = 5; });
    EXPECT_TRUE(log.Applied.empty());
    session.Confirm();
    ASSERT_EQ(log.Applied.size(), 1u);
    EXPECT_EQ(log.Applied[0].CantoneseMethod, 5);
}

// Turning auto apply on applies the working copy (CodeCharSet 4); turning it off again applies the
// copy on entry (the default 0).
TEST(OptionSession, SwitchingAutoApplyAppliesTheWorkingOrTheSavedCopy) {
    TOptions current;
    current.AutoApplyChange = false;
    ApplyLog log;
    OptionSession session(current, TestFolders(), log.Handler());
    session.Change([](TOptions& o) { o.CodeCharSet = 4; });
    session.SetAutoApply(true);
    ASSERT_EQ(log.Applied.size(), 1u);
    EXPECT_EQ(log.Applied[0].CodeCharSet, 4);
    session.SetAutoApply(false);
    ASSERT_EQ(log.Applied.size(), 2u);
    EXPECT_EQ(log.Applied[1].CodeCharSet, 0);
}

TEST(OptionSession, ChoosingAThemeReadsItsSectionAndComingBackRestoresTheEntryState) {
    TOptions current;
    current.Theme = "DEFAULTTHEME";
    current.Left = 40;
    current.BackgroundType = 2;
    current.Backgroundcolor = 0x123456;
    std::vector<std::string> read;
    // The reader replaces reading the settings file: it records each theme name asked for and
    // writes the values the night theme's section would give.
    auto reader = [&read](const std::string& theme, TOptions& o) {
        read.push_back(theme);
        o.Left = 700;  // what the night theme's section holds
        o.BackgroundType = 0;
    };
    ApplyLog log;
    OptionSession session(current, TestFolders(), log.Handler(), reader);
    // The file lies in the Themes folder, so both the working copy and the reader get the name
    // relative to it.
    session.ChooseTheme(ThemeEntry("/opt/yunbi/Themes/night.ptx"));
    EXPECT_EQ(session.Working().Theme, "night.ptx");  // kept relative to the theme folder
    EXPECT_EQ(session.Working().Left, 700);
    ASSERT_EQ(read, std::vector<std::string>{"night.ptx"});
    ASSERT_EQ(log.Applied.size(), 1u);
    EXPECT_EQ(log.Applied[0].Theme, "night.ptx");

    // The empty name is the built-in theme, the one in force on entry, so the entry copy's values
    // come back without a call to the reader.
    session.ChooseTheme(ThemeEntry(""));
    EXPECT_EQ(session.Working().Theme, "DEFAULTTHEME");
    EXPECT_EQ(session.Working().Left, 40);
    EXPECT_EQ(session.Working().BackgroundType, 2);
    EXPECT_EQ(session.Working().Backgroundcolor, 0x123456u);
    EXPECT_EQ(read.size(), 1u);  // the theme on entry is not read from the file
}

// A theme decides which backgrounds the user may choose.
TEST(OptionSession, BackgroundRulesOfATheme) {
    // typeBefore and typeAfterChoosing are BackgroundType values: 0 the theme's own background, 1
    // a picture, 2 a single colour.
    struct Case {
        const char* name;
        bool allowChange, transparent;
        int typeBefore;
        int typeAfterChoosing;
        bool pictureAllowed, colourAllowed;
    };
    // A theme that forbids changes forces type 0; a transparent key colour rules out type 2 but
    // leaves a chosen picture alone.
    const Case cases[] = {
        {"free theme keeps a colour", true, false, 2, 2, true, true},
        {"free theme keeps a picture", true, false, 1, 1, true, true},
        {"fixed background forces the theme's", false, false, 1, 0, false, false},
        {"keyed-out colour refuses one colour", true, true, 2, 0, true, false},
        {"keyed-out colour keeps a picture", true, true, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOptions current;
        current.BackgroundType = static_cast<uint8_t>(c.typeBefore);
        current.BackgroundImage = "/pictures/silk.png";
        ApplyLog log;
        // The reader does nothing, so only the theme entry's flags decide the outcome.
        OptionSession session(current, TestFolders(), log.Handler(),
                              [](const std::string&, TOptions&) {});
        session.ChooseTheme(ThemeEntry("/opt/yunbi/Themes/x.ptx", c.allowChange, c.transparent));
        EXPECT_EQ(session.Working().BackgroundType, c.typeAfterChoosing);
        EXPECT_EQ(session.CustomPictureAllowed(), c.pictureAllowed);
        EXPECT_EQ(session.CustomColourAllowed(), c.colourAllowed);
        // SetBackgroundType reports whether the theme allows the type; type 0 is accepted under
        // every rule in the table.
        EXPECT_EQ(session.SetBackgroundType(1), c.pictureAllowed);
        EXPECT_EQ(session.SetBackgroundType(2), c.colourAllowed);
        EXPECT_TRUE(session.SetBackgroundType(0));
    }
}

// The picture stored on entry is the night theme's own background file, so opening with that theme
// drops it and falls back to type 0.
TEST(OptionSession, OpeningClearsTheThemesOwnPictureAndAnEmptyPictureChoice) {
    TOptions current;
    current.BackgroundType = 1;
    current.BackgroundImage = "/opt/yunbi/Themes/night.ptx.svg";  // the theme's own
    ApplyLog log;
    OptionSession session(current, TestFolders(), log.Handler());
    // ShowTheme sets up the dialog for the theme in force without applying anything, unlike
    // ChooseTheme.
    session.ShowTheme(ThemeEntry("/opt/yunbi/Themes/night.ptx"));
    EXPECT_EQ(session.Working().BackgroundImage, "");
    EXPECT_EQ(session.Working().BackgroundType, 0);
    EXPECT_TRUE(log.Applied.empty());  // showing the dialog changes nothing in the window

    // The chosen path is trimmed of surrounding spaces, and choosing a picture switches the type
    // to 1.
    session.ChooseBackgroundPicture("  /pictures/silk.png ");
    EXPECT_EQ(session.Working().BackgroundImage, "/pictures/silk.png");
    EXPECT_EQ(session.Working().BackgroundType, 1);
}

TEST(OptionLists, ValuesOfTheFixedLists) {
    // 粵語注音: the position is stored; the display style follows the list's order.
    const int cantoneseStyles[] = {1, 0, 2, 3, 5, 4, 6, 7};
    ASSERT_EQ(CantoneseChoices().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CantoneseChoices()[i].Value, i);
        EXPECT_EQ(CantoneseStyleFromListPosition(CantoneseChoices()[i].Value), cantoneseStyles[i])
            << CantoneseChoices()[i].Caption;
    }
    EXPECT_EQ(CantoneseChoices()[1].Caption, "香港語言學會注音（九聲）");
    EXPECT_EQ(CantoneseChoices()[4].Caption, "耶魯注音（六調）");
    // 字體大小調整 "-4" .. "8" mean -4 .. 8.
    ASSERT_EQ(FontSizeChoices().size(), 13u);
    EXPECT_EQ(FontSizeChoices().front().Caption, "-4");
    EXPECT_EQ(FontSizeChoices().front().Value, -4);
    EXPECT_EQ(FontSizeChoices().back().Caption, "8");
    EXPECT_EQ(FontSizeChoices().back().Value, 8);
    // 譜號系統 lists 唐宋詞格律 (set 4) second.
    EXPECT_EQ(ScoreSymbolChoices()[1].Caption, "唐宋詞格律");
    // ChoiceIndex turns a stored value into its list position; a value not in the list, such as
    // 99, gives position 0.
    EXPECT_EQ(ChoiceIndex(ScoreSymbolChoices(), 4), 1);
    EXPECT_EQ(ChoiceIndex(ScoreSymbolChoices(), 99), 0);
    // The seven rhyme systems, each once.
    ASSERT_EQ(RhymeSystemChoices().size(), 7u);
    EXPECT_EQ(RhymeSystemChoices()[0].Caption, "平水韻");
    for (int system = 0; system <= 6; ++system)
        EXPECT_EQ(RhymeSystemChoices()[ChoiceIndex(RhymeSystemChoices(), system)].Value, system);
}

TEST(OptionLists, TraditionalChineseFontsFirstWithoutVerticalOrRepeatedNames) {
    // Holds a vertical "@" name, a repeated "DejaVu Sans" and an empty name, none of which may
    // reach the result.
    const std::vector<std::string> installed = {"DejaVu Sans",
                                                "AR PL UKai TW",
                                                "@AR PL UKai TW",
                                                "Noto Sans",
                                                "AR PL UMing TW",
                                                "DejaVu Sans",
                                                ""};
    // rfind with position 0 only matches at the start, so this is a prefix test for "AR PL".
    auto traditional = [](const std::string& name) { return name.rfind("AR PL", 0) == 0; };
    // The traditional fonts come first, in their installed order, followed by the others.
    const std::vector<std::string> expected = {"AR PL UKai TW", "AR PL UMing TW", "DejaVu Sans",
                                               "Noto Sans"};
    EXPECT_EQ(OrderFontFamilies(installed, traditional), expected);
}

// A `Theme` setting leads to one file, resolved once, in its real case.
// Regression: "Themes/night.ptx" was looked for in Themes/Themes/.
class ThemeFileTest : public ::testing::Test {
  protected:
    // Creates two empty theme files in a temporary folder, one of them in a subfolder with mixed
    // case, and points the folders at it.
    void SetUp() override {
        root_ = dir_.path().toStdString() + "/";
        QDir().mkpath(dir_.filePath("Themes/Ink"));
        for (const char* file : {"Themes/night.ptx", "Themes/Ink/Brush.ptx"}) {
            QFile f(dir_.filePath(file));
            // An ASSERT in SetUp only leaves SetUp; gtest then fails the test and skips its body.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        folders_.App = root_;
        folders_.Settings = root_ + "config/";
        folders_.Themes = root_ + "Themes/";
    }
    QTemporaryDir dir_;
    std::string root_;
    Folders folders_;
};

TEST_F(ThemeFileTest, EveryFormOfTheNameFindsTheFile) {
    struct Case {
        std::string setting, file, stored;
    };
    const std::string night = "Themes/night.ptx";
    // Each case gives the setting, the file it must resolve to under root_ and the name stored
    // back; case and backslashes differ from the file on disk, and "gone.ptx" has no file but
    // still resolves under the Themes folder.
    const std::vector<Case> cases = {
        {"night.ptx", night, "night.ptx"},
        {"Themes/night.ptx", night, "night.ptx"},
        {"Themes\\night.ptx", night, "night.ptx"},
        {"NIGHT.PTX", night, "night.ptx"},
        {"themes/Night.Ptx", night, "night.ptx"},
        {"INK\\brush.PTX", "Themes/Ink/Brush.ptx", "Ink/Brush.ptx"},
        {root_ + "Themes/night.ptx", night, "night.ptx"},
        {root_ + "THEMES/NIGHT.ptx", night, "night.ptx"},
        {"gone.ptx", "Themes/gone.ptx", "gone.ptx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string file = ResolveThemeFile(c.setting, folders_);
        EXPECT_EQ(file, root_ + c.file);
        EXPECT_EQ(StoredThemeName(file, folders_), c.stored);
    }
    // DEFAULTTHEME and the empty name both stand for the built-in theme, which has no file.
    EXPECT_EQ(ResolveThemeFile("DEFAULTTHEME", folders_), "");
    EXPECT_EQ(ResolveThemeFile("", folders_), "");
}

TEST_F(ThemeFileTest, SettingsNamingTheFolderReadAndWriteTheThemesOwnName) {
    IniFile ini;
    // The Theme key names the folder and uses upper case, while the theme's section is under its
    // own name "night.ptx".
    ini.Parse("[Main]\nTheme=Themes/NIGHT.PTX\n[night.ptx]\nLeft=321\n");
    Settings s;
    s.Dirs = folders_;
    LoadSettings(ini, "", s);
    EXPECT_EQ(s.Options.Theme, "night.ptx");
    EXPECT_EQ(s.Options.Left, 321);  // the theme's own section
    IniFile saved;
    SaveSettings(saved, "", s);
    EXPECT_EQ(saved.ReadString("Main", "Theme", ""), "night.ptx");
    EXPECT_EQ(saved.ReadInteger("night.ptx", "Left", 0), 321);
}

TEST_F(ThemeFileTest, AnOlderSectionUnderTheWrittenNameIsStillRead) {
    IniFile ini;
    // Here the section carries the same "Themes/night.ptx" form as the Theme key rather than the
    // theme's own name, and its Left is still read.
    ini.Parse("[Main]\nTheme=Themes/night.ptx\n[Themes/night.ptx]\nLeft=55\n");
    Settings s;
    s.Dirs = folders_;
    LoadSettings(ini, "", s);
    EXPECT_EQ(s.Options.Theme, "night.ptx");
    EXPECT_EQ(s.Options.Left, 55);
}

}  // namespace
}  // namespace yb::app
