// The options dialog offscreen over the window on 唐詩三百首: a theme, a rhyme
// system and a romanisation chosen show at once; Cancel leaves the window and
// the settings file as they were, OK keeps the choices and writes them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/main_window.h"
#include "app/options_form.h"
#include "app/startup.h"
#include "rhyme/rhyme_system.h"
#include "text/codepage.h"
#include "text/colour.h"
#include "theme/qt_text.h"
#include "window_fixture.h"
#include "windows/notice.h"

namespace yb::app {
namespace {

// Each test starts from a settings file written before the window exists, so Cancel can be checked
// against its exact bytes.
class OptionsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = TestSettings(dir_);
        // Books resolves to the App folder, where the test below looks for TS300.PBZ.
        settings_.Dirs.Books = settings_.Dirs.App;
        settings_.Options.PingyinMethod = 0;
        settings_.Options.RhymeSystem = rsPingShui;
        iniPath_ = dir_.filePath("yunbi.ini").toStdString();
        ASSERT_TRUE(SaveExitSettings(iniPath_, settings_));
        window_ = std::make_unique<TPoemForm>(settings_, CommandLine{});
        // Every message the window would show is collected, so the tests can require that none was
        // shown.
        window_->SetMessageSink([this](const QString& text) { messages_ << text; });
        window_->SetSettingsFile(iniPath_);
        window_->resize(1280, 780);
        // Loads the theme named in the settings, the built-in one, before any test opens the
        // dialog.
        window_->ApplyThemeFromSettings();
    }

    // An empty array if the file cannot be opened.
    QByteArray IniBytes() const {
        QFile file(QString::fromStdString(iniPath_));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    IniFile Ini() const {
        IniFile ini;
        LoadIniFile(iniPath_, ini);
        return ini;
    }
    // The hint of the first grid cell, which changes with the romanisation setting.
    std::string Hint() const { return window_->PoemGrid()->HintAt(0, 0); }
    // The theme title is stored in Big5 and compared here as UTF-8.
    std::string ThemeTitle() const { return Big5ToUtf8(window_->Theme().Header.Title); }

    // Opens the dialog and makes the three changes: the night theme, 中華新韻
    // and zhuyin hints.
    TOptionForm* OpenAndChange() {
        TOptionForm* form = window_->ShowOptions();
        if (!form) return nullptr;
        // Selects the row whose caption begins with the night theme's title; a missing list is
        // skipped rather than dereferenced.
        auto* themes = form->findChild<QListWidget*>("ListBox");
        for (int row = 0; themes && row < themes->count(); ++row)
            if (themes->item(row)->text().startsWith(QString::fromUtf8("夜讀")))
                themes->setCurrentRow(row);
        // Picks the combo entry whose item data equals the stored value; a missing box is ignored.
        auto choose = [form](const char* box, int value) {
            auto* combo = form->findChild<QComboBox*>(box);
            if (combo) combo->setCurrentIndex(combo->findData(value));
        };
        choose("CB_RhymeSystem", rsPingyin18);
        choose("CB_PY", 1);
        return form;
    }

    QTemporaryDir dir_;
    Settings settings_;
    std::string iniPath_;
    std::unique_ptr<TPoemForm> window_;
    QStringList messages_;
};

TEST_F(OptionsDialogTest, CancelRestoresEverythingAndOkKeepsAndWritesTheChoices) {
    // The test needs the built book file and skips itself when it is not there.
    const std::string ts300 = std::string(YUNBI_APP_DIR) + "/TS300.PBZ";
    if (!QFile::exists(QString::fromStdString(ts300))) GTEST_SKIP() << "TS300.PBZ not built";
    QString error;
    ASSERT_TRUE(window_->OpenBookFile(ts300, &error)) << error.toStdString();
    const std::string hintBefore = Hint();
    const QByteArray fileBefore = IniBytes();
    ASSERT_FALSE(hintBefore.empty());
    ASSERT_EQ(ThemeTitle(), "文房");
    ASSERT_EQ(CurrentRhymeSystem(), rsPingShui);

    QPointer<TOptionForm> form = OpenAndChange();
    ASSERT_TRUE(form);
    const QImage builtInPreview = form->Preview();
    // Each choice shows in the window at once.
    EXPECT_EQ(ThemeTitle(), "夜讀");
    EXPECT_EQ(CurrentRhymeSystem(), rsPingyin18);
    EXPECT_NE(Hint(), hintBefore);
    EXPECT_FALSE(form->Preview().isNull());
    SaveScreenshot("options_dialog.png", form->grab().toImage());
    // The short wait lets the event loop delete the rejected form, which the QPointer then reports
    // as null.
    form->reject();
    QTest::qWait(10);
    EXPECT_TRUE(form.isNull());

    EXPECT_EQ(ThemeTitle(), "文房");
    EXPECT_EQ(CurrentRhymeSystem(), rsPingShui);
    EXPECT_EQ(Hint(), hintBefore);
    // Choices made in the dialog reach the fixture's settings record directly, so after Cancel it
    // must hold the entry values again.
    EXPECT_EQ(settings_.Options.Theme, "DEFAULTTHEME");
    EXPECT_EQ(settings_.Options.PingyinMethod, 0);
    // Cancel writes nothing: the file must match its bytes from before the dialog opened.
    EXPECT_EQ(IniBytes(), fileBefore);

    form = OpenAndChange();
    ASSERT_TRUE(form);
    form->accept();
    EXPECT_EQ(ThemeTitle(), "夜讀");
    EXPECT_EQ(CurrentRhymeSystem(), rsPingyin18);
    const std::string zhuyinHint = Hint();
    EXPECT_NE(zhuyinHint, hintBefore);
    const IniFile ini = Ini();
    EXPECT_EQ(ini.ReadString("Main", "Theme", ""), "night.ptx");
    EXPECT_EQ(ini.ReadInteger("Main", "RhymeSystem", -1), rsPingyin18);
    EXPECT_EQ(ini.ReadInteger("Main", "PingyinMethod", -1), 1);
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    // Hidden here because the notice shown for the new theme belongs to this window's settings,
    // which end with the test.
    windows::HideNotice();  // the new theme's greeting, tied to this window's settings
}

TEST_F(OptionsDialogTest, ThePreviewFollowsTheChosenTheme) {
    TOptionForm* form = window_->ShowOptions();
    ASSERT_NE(form, nullptr);
    const QImage builtIn = form->Preview();
    ASSERT_FALSE(builtIn.isNull());
    auto* themes = form->findChild<QListWidget*>("ListBox");
    ASSERT_NE(themes, nullptr);
    ASSERT_GE(themes->count(), 2);
    // Row 0 is the theme in force, the built-in one; row 1 is the night theme.
    EXPECT_EQ(themes->currentRow(), 0);  // the theme in force
    themes->setCurrentRow(1);
    const QImage night = form->Preview();
    ASSERT_FALSE(night.isNull());
    // The night theme is dark, the built-in one light.
    auto lightness = [](const QImage& image) {
        long sum = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) sum += image.pixelColor(x, y).lightness();
        return sum / ((image.width() / 4 + 1) * (image.height() / 4 + 1));
    };
    EXPECT_LT(lightness(night) + 60, lightness(builtIn));
    form->reject();
}

// F9 and the toolbar's action open the dialog; the fonts, the poem folder and
// the background colour chosen there reach the window's settings, and
// "不指定字型" empties a font setting again.
TEST_F(OptionsDialogTest, KeysFontsFolderAndColour) {
    // F9 belongs to the action named AC__ACTUALOPTIONS, while the test opens the dialog through
    // AC_OPTIONS.
    QAction* f9 = window_->FindAction("AC__ACTUALOPTIONS");
    ASSERT_NE(f9, nullptr);
    EXPECT_EQ(f9->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(window_->FindAction("AC_OPTIONS")->isEnabled());
    window_->FindAction("AC_OPTIONS")->trigger();
    // The form is found as a child of the window, since the trigger returns nothing.
    QPointer<TOptionForm> form = window_->findChild<TOptionForm*>();
    ASSERT_TRUE(form);

    auto* textFont = form->findChild<QComboBox*>("CB_FontText");
    ASSERT_NE(textFont, nullptr);
    ASSERT_GE(textFont->count(), 2);
    // Item 0 means no font; choosing it empties the setting, as checked below.
    EXPECT_EQ(textFont->itemText(0), QString::fromUtf8("不指定字型"));
    const QString face = textFont->itemText(1);
    textFont->setCurrentIndex(1);
    // Font names are stored in Big5; the resolved family changes along with the setting.
    EXPECT_EQ(QFromBig5(settings_.Options.TextFont), face);
    EXPECT_EQ(QFromBig5(settings_.TextFamily.Resolved), face);
    textFont->setCurrentIndex(0);
    EXPECT_EQ(settings_.Options.TextFont, "");

    // ChooseFolder replaces the folder dialog; the chosen folder is stored with a trailing slash
    // and written to the file as "mine/".
    form->ChooseFolder = [this](const QString&) { return dir_.filePath("mine"); };
    form->findChild<QToolButton*>("SB_PoemDir")->click();
    EXPECT_EQ(settings_.Dirs.Poems, dir_.filePath("mine").toStdString() + "/");

    form->ChooseColour = [](const QColor&) { return QColor(0x10, 0x20, 0x30); };
    // The IM_B12 radio button selects the colour type before the colour button is used.
    form->findChild<QRadioButton*>("IM_B12")->click();
    form->findChild<QToolButton*>("SB_Color")->click();
    EXPECT_EQ(settings_.Options.BackgroundType, 2);
    EXPECT_EQ(settings_.Options.Backgroundcolor, RgbColor(0x10, 0x20, 0x30));
    form->accept();
    const IniFile ini = Ini();
    // BackgroundType is written under the section of the theme in force, DEFAULTTHEME, not under
    // Main.
    EXPECT_EQ(ini.ReadInteger("DEFAULTTHEME", "BackgroundType", -1), 2);
    EXPECT_EQ(ini.ReadString("Main", "PoemBase", ""), "mine/");
}

// The chooser lists the themes the user keeps in the data folder after the
// bundled ones; such a theme finds its pictures in its own folder.
TEST_F(OptionsDialogTest, TheUsersOwnThemesAreListedAndLoad) {
    // Copies the night theme into the user's data folder as Lamp.ptx, together with its picture
    // folder, so it differs from the bundled one only by its path.
    const QString source = QString::fromStdString(settings_.Dirs.Themes);
    const QString mine = dir_.filePath("data/Themes/");
    ASSERT_TRUE(QDir().mkpath(mine + "night"));
    ASSERT_TRUE(QFile::copy(source + "night.ptx", mine + "Lamp.ptx"));
    for (const QString& file : QDir(source + "night").entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source + "night/" + file, mine + "night/" + file));
    settings_.Dirs.UserData = dir_.filePath("data/").toStdString();

    // The built-in theme (empty name) comes first, then the bundled night theme, then the user's
    // Lamp.ptx.
    const std::vector<theme::tThemeFileInfo> themes = window_->ThemeChoices();
    ASSERT_EQ(themes.size(), 3u);
    EXPECT_EQ(themes[0].FileName, "");
    EXPECT_EQ(themes[1].FileName, settings_.Dirs.Themes + "night.ptx");
    EXPECT_EQ(QString::fromStdString(themes[2].FileName), mine + "Lamp.ptx");

    TOptionForm* form = window_->ShowOptions();
    ASSERT_NE(form, nullptr);
    // Row 2 is Lamp.ptx; its title is the night theme's, and its background comes from the copied
    // folder next to it.
    form->findChild<QListWidget*>("ListBox")->setCurrentRow(2);
    EXPECT_EQ(ThemeTitle(), "夜讀");
    EXPECT_EQ(QString::fromStdString(window_->Theme().Header.BackgroundFile),
              mine + "night/night.svg");
    form->accept();
    // A theme outside the bundled Themes folder is written by its full path.
    EXPECT_EQ(QString::fromStdString(Ini().ReadString("Main", "Theme", "")), mine + "Lamp.ptx");
    windows::HideNotice();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// Regression: a settings file naming the theme by its folder ("Themes/...")
// looked for it in Themes/Themes/ and fell back to the built-in theme.
TEST_F(OptionsDialogTest, AThemeNamedThroughItsFolderLoads) {
    // The source folder's Themes holds night.ptx, so both spellings below must find that file.
    settings_.Dirs.App = std::string(YUNBI_SOURCE_DIR) + "/";
    for (const char* name : {"Themes/night.ptx", "Themes\\NIGHT.PTX"}) {
        SCOPED_TRACE(name);
        settings_.Options.Theme = name;
        window_->ApplyThemeFromSettings();
        EXPECT_EQ(ThemeTitle(), "夜讀");
    }
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

}  // namespace
}  // namespace yb::app
