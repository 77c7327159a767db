// The main window offscreen: the built-in theme, its fixed controls in both
// modes, a theme file, theme errors, the dialogs; writes screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLibraryInfo>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "app/platform_caps.h"
#include "app/reader_logic.h"
#include "app/startup.h"
#include "app/user_folders.h"
#include "theme/picture.h"
#include "window_fixture.h"
#include "windows/about_box.h"
#include "windows/contents_window.h"
#include "windows/message_dialog.h"
#include "windows/notice.h"

namespace yb::app {
namespace {

// Every test builds a fresh main window over TestSettings in its own scratch folder, at a 1280 ×
// 780 client size. Messages are collected in messages_ instead of being shown, so tests can count
// them.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = TestSettings(dir_);
        // Books are looked up in the program folder, so TS300.PBZ is found there when the build
        // has it.
        settings_.Dirs.Books = settings_.Dirs.App;
        window_ = std::make_unique<TPoemForm>(settings_, CommandLine{});
        window_->SetMessageSink([this](const QString& text) { messages_ << text; });
        // The size is set before any ApplyTheme, because the theme's scale is derived from the
        // window size.
        window_->resize(1280, 780);
    }

    void Save(const QString& name, const QImage& image) { SaveScreenshot(name, image); }

    // An unknown control gives an empty rectangle, so checks fail rather than dereference null.
    QRect Geometry(const char* name) {
        QWidget* w = window_->Control(name);
        return w ? w->geometry() : QRect();
    }
    // isHidden reports only an explicit hide, so the answer does not depend on whether the window
    // itself is on screen.
    bool Shown(const char* name) {
        QWidget* w = window_->Control(name);
        return w && !w->isHidden();
    }

    // night.ptx with some of its text replaced, written as `name` into a theme
    // folder of its own (with the pictures), which becomes the theme folder.
    void WriteNightVariant(const char* name,
                           const std::vector<std::pair<QByteArray, QByteArray>>& changes) {
        // The source theme folder comes from settings_.Dirs.Themes as TestSettings set it.
        const QString source = QString::fromStdString(settings_.Dirs.Themes);
        QFile original(source + "night.ptx");
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        for (const auto& [from, to] : changes) {
            // Each replaced text must be present, so a change in night.ptx fails the test loudly
            // instead of quietly producing the unchanged theme. replace() changes every
            // occurrence.
            ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
            bytes.replace(from, to);
        }
        QFile copy(themes_.filePath(name));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
        copy.close();
        // The night subfolder holds the theme's pictures. Without copying it, the variant would
        // fail on missing files.
        QDir().mkpath(themes_.filePath("night"));
        for (const QString& file : QDir(source + "night").entryList(QDir::Files))
            QFile::copy(source + "night/" + file, themes_.filePath("night/" + file));
        // Settings now point at the copy, so this must run before the ApplyTheme that uses the
        // variant.
        settings_.Dirs.Themes = themes_.path().toStdString() + "/";
    }

    // themes_ is kept apart from dir_, so theme files never mix with the settings written into the
    // scratch folder.
    QTemporaryDir dir_, themes_;
    Settings settings_;
    std::unique_ptr<TPoemForm> window_;
    QStringList messages_;
};

TEST_F(WindowTest, BuiltInThemePlacesTheFixedControlsInBothModes) {
    QString error;
    // "DEFAULTTHEME" selects the built-in theme, not a file.
    ASSERT_TRUE(window_->ApplyTheme("DEFAULTTHEME", &error)) << error.toStdString();
    EXPECT_TRUE(window_->Warnings().isEmpty()) << window_->Warnings().join(' ').toStdString();
    window_->show();
    const QRect client = window_->rect();
    // These fixed controls must be visible, non-empty and wholly inside the client area in reading
    // mode.
    for (const char* name : {"SG_POEM", "LB_BOOK", "LB_TITLE", "LB_AUTHOR", "ME_MEMO", "CB_PART",
                             "CB_CHAPTER", "CB_TITLE", "IM_NEXT", "IM_ABOUT", "PN_LEFT"}) {
        EXPECT_TRUE(Shown(name)) << name;
        QRect r = Geometry(name);
        EXPECT_FALSE(r.isEmpty()) << name;
        EXPECT_TRUE(client.contains(r)) << name;
    }
    // The frame's size is its picture's size after scaling.
    EXPECT_EQ(Geometry("IM_GRIDFRAME").size(), QSize(644, 542));  // picture size, scaled
    // Controls that belong only to writing mode stay hidden while reading.
    EXPECT_FALSE(Shown("LB_EDITORTITLE"));
    EXPECT_FALSE(Shown("SG_WIZARD"));
    // The poem grid and the title strip do not overlap.
    EXPECT_FALSE(Geometry("SG_POEM").intersects(Geometry("LB_TITLE")));
    // Combo boxes lie inside their panel.
    EXPECT_TRUE(Geometry("PN_LEFT").contains(Geometry("CB_PART")));

    QString book = QString::fromStdString(settings_.Dirs.Books + "TS300.PBZ");
    // The book is optional, so this block is skipped when the file is not present.
    if (QFile::exists(book)) {
        ASSERT_TRUE(window_->OpenBookFile(book.toStdString(), &error));
        EXPECT_GT(window_->ArticleCount(), 100);
        auto* next = window_->FindAction("AC_NEXT_POEM");
        ASSERT_NE(next, nullptr);
        int before = window_->ArticleIndex();
        // One trigger advances the article index by exactly one and fills the title combo box.
        next->trigger();
        EXPECT_EQ(window_->ArticleIndex(), before + 1);
        EXPECT_FALSE(
            static_cast<QComboBox*>(window_->Control("CB_TITLE"))->currentText().isEmpty());
    }
    // Save writes only when YUNBI_SCREENSHOT_DIR is set.
    Save("main-reading.png", window_->grab().toImage());

    // Writing mode shows the editor title, memo and wizard grid and hides the reading title. It
    // swaps the IM_EDITOR button for IM_READER, while the poem grid stays in both modes.
    window_->SetMode(kModeWriting);
    EXPECT_TRUE(Shown("LB_EDITORTITLE"));
    EXPECT_TRUE(Shown("ME_EDITORMEMO"));
    EXPECT_TRUE(Shown("SG_WIZARD"));
    EXPECT_FALSE(Shown("LB_TITLE"));
    EXPECT_FALSE(Shown("IM_EDITOR"));
    EXPECT_TRUE(Shown("IM_READER"));
    EXPECT_TRUE(Shown("SG_POEM"));
    Save("main-writing.png", window_->grab().toImage());
}

TEST_F(WindowTest, ThemeFileLoadsAndScalesWithTheWindow) {
    QString error;
    // A file name is looked up in the settings' themes folder.
    ASSERT_TRUE(window_->ApplyTheme("night.ptx", &error)) << error.toStdString();
    // The design keeps its proportions: laid out 780 × 1024 / 768 = 1040 wide, centred.
    EXPECT_NEAR(window_->Theme().Header.ScaleX, 1040.0 / 1024, 1e-9);
    // Pictures of a theme file resolve against a folder named after the file.
    EXPECT_EQ(window_->Theme().Header.BasePath, settings_.Dirs.Themes + "night/");
    QRect big = Geometry("SG_POEM");
    // The theme is applied again after resizing so placement is computed for the new size.
    window_->resize(1024, 768);
    ASSERT_TRUE(window_->ApplyTheme("night.ptx", &error));
    QRect small = Geometry("SG_POEM");
    // At the design size of 1024 × 768 the scale is 1, so the grid sits exactly at its design
    // rectangle.
    EXPECT_EQ(small, QRect(250, 50, 610, 510));  // design size on a design-size window
    EXPECT_GT(big.width(), small.width());
}

TEST_F(WindowTest, BrokenThemesAreRefusedAndTheWindowFallsBack) {
    // A themes folder local to this test replaces the source one.
    QTemporaryDir themes;
    settings_.Dirs.Themes = themes.path().toStdString() + "/";
    auto write = [&](const char* name, const std::string& body) {
        QFile f(themes.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body.data(), static_cast<qint64>(body.size()));
    };
    // Without an XML declaration or doctype, the file gets the same "not a theme" message as
    // ReadTheme gives.
    write("plain.ptx", "<theme/>");
    // This file names a picture, missing.png, that does not exist in the folder, and the test
    // expects ApplyTheme to refuse it with a message.
    write("nopicture.ptx",
          "<?xml version=\"1.0\" encoding=\"big5\"?><!DOCTYPE "
          "\xC3\xFD\xB5\xA7\xAC\xC9\xAD\xB1\xA5\x44\xC3\x44>"
          "<theme><mainwindow><image "
          "name='x'><filename>missing.png</filename></image></mainwindow></theme>");
    QString error;
    EXPECT_FALSE(window_->ApplyTheme("plain.ptx", &error));
    EXPECT_EQ(error, QString::fromUtf8("這不是韻筆使用的畫面主題格式。"));
    EXPECT_FALSE(window_->ApplyTheme("nopicture.ptx", &error));
    EXPECT_FALSE(error.isEmpty());
    // A theme file that does not exist is refused too.
    EXPECT_FALSE(window_->ApplyTheme("absent.ptx", &error));
    settings_.Options.Theme = "plain.ptx";
    // Applying from settings falls back on failure. It sends exactly one message, resets
    // Options.Theme to the built-in name, and builds the built-in controls.
    window_->ApplyThemeFromSettings();
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(settings_.Options.Theme, "DEFAULTTHEME");
    EXPECT_NE(window_->Control("IM_NEXT"), nullptr);  // the built-in theme took over
}

// Regression: falling back to the built-in theme read its section from an
// empty file, so the exit saved defaults over the user's place and flags.
TEST_F(WindowTest, FallingBackKeepsTheBuiltInThemesOwnSettings) {
    // The ini holds a section for the built-in theme with non-default values.
    IniFile ini;
    ini.Parse(
        "[Main]\nTheme=absent.ptx\n[DEFAULTTHEME]\nLeft=123\nTop=45\nScreenMode=1\n"
        "HintMsgFirst=0\nStayOntop=1\n");
    settings_.Options.Theme = "absent.ptx";
    // The ini is passed in so the fallback reads the built-in theme's section from it.
    window_->ApplyThemeFromSettings(&ini);
    EXPECT_EQ(settings_.Options.Theme, "DEFAULTTHEME");
    // value(0) returns an empty string when no message came, so the check then fails instead of
    // crashing.
    EXPECT_TRUE(messages_.value(0).contains("absent.ptx")) << messages_.value(0).toStdString();
    // Saving straight after the fallback must write back the same values that were read.
    SaveSettings(ini, "", settings_);
    EXPECT_EQ(ini.ReadInteger("DEFAULTTHEME", "Left", 0), 123);
    EXPECT_EQ(ini.ReadInteger("DEFAULTTHEME", "Top", 0), 45);
    EXPECT_EQ(ini.ReadInteger("DEFAULTTHEME", "ScreenMode", 0), 1);
    EXPECT_FALSE(ini.ReadBool("DEFAULTTHEME", "HintMsgFirst", true));
    EXPECT_TRUE(ini.ReadBool("DEFAULTTHEME", "StayOntop", false));
}

TEST_F(WindowTest, MessageDialogKeysAndLook) {
    struct Case {
        uint16_t buttons;
        int key;
        int result;
    };
    using namespace windows;
    // Escape gives the button standing for "no action": OK alone, No in Yes/No, and Cancel when
    // Cancel exists. Return picks Yes, and the N key picks No.
    const Case cases[] = {{kMbOk, Qt::Key_Escape, kMrOk},
                          {kMbYes | kMbNo, Qt::Key_Escape, kMrNo},
                          {kMbYes | kMbNo | kMbCancel, Qt::Key_Escape, kMrCancel},
                          {kMbYes | kMbNo, Qt::Key_Return, kMrYes},
                          {kMbYes | kMbNo, Qt::Key_N, kMrNo}};
    for (const Case& c : cases) {
        TMessageForm form(QString::fromUtf8("要保存嗎？"), c.buttons, 0);
        form.show();
        QTest::keyClick(&form, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(form.result(), c.result) << c.key;
    }
    // A long two-line message with three buttons, checked for button count, minimum width and
    // click handling.
    TMessageForm form(
        QString::fromUtf8("「春眠不覺曉」一句尚未存檔。\n離開寫作模式前，要先保存這首詩嗎？"),
        kMbYes | kMbNo | kMbCancel, 0);
    form.show();
    EXPECT_EQ(form.ButtonWidgets().size(), 3u);
    EXPECT_GE(form.width(), 100);
    // A click on a button closes with its result.
    QTest::mouseClick(form.ButtonWidgets()[1], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(form.result(), kMrNo);
    Save("message.png", form.grab().toImage());

    // The fourth argument true adds a number field. Escape still cancels after a value has been
    // set.
    TMessageForm number(QString::fromUtf8("每行字數："), kMbOk | kMbCancel, 0, true);
    number.Number()->setRange(1, 20);
    number.Number()->setValue(7);
    number.show();
    QTest::keyClick(&number, Qt::Key_Escape);
    EXPECT_EQ(number.result(), kMrCancel);
}

TEST_F(WindowTest, AboutBoxAndNotice) {
    windows::TAboutBox about(windows::DefaultApplicationInfo());
    about.show();
    EXPECT_EQ(about.ProductLabel()->text(), QString::fromUtf8("韻筆"));
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("關於韻筆"));
    EXPECT_TRUE(about.VersionLabel()->text().contains("(Build "));
    // The point (2, 2) lies outside the window mask.
    EXPECT_FALSE(about.mask().contains(QPoint(2, 2)));  // the notched corner
    Save("about.png", about.grab().toImage());
    // Space closes the box with result 1.
    QTest::keyClick(&about, Qt::Key_Space);
    EXPECT_EQ(about.result(), 1);

    windows::TMessageBox notice;
    bool again = true;
    // ShowNotice receives the address of again, so the notice can clear it.
    notice.ShowNotice(QString::fromUtf8("菜單：滑鼠右鍵\n幫助：F1鍵"), QString(), QImage(), 1,
                      &again);
    // The notice first enters its appearing state. Each Step advances it, and 20 steps are enough
    // to reach kNoticeShown.
    EXPECT_EQ(notice.Machine().State(), windows::kNoticeAppearing);
    EXPECT_TRUE(notice.NoMoreButton()->isVisible());
    for (int i = 0; i < 20; ++i) notice.Step();
    EXPECT_EQ(notice.Machine().State(), windows::kNoticeShown);
    Save("notice.png", notice.grab().toImage());
    // Clicking the no-more button clears the caller's flag and hides the notice.
    QTest::mouseClick(notice.NoMoreButton(), Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_FALSE(again);
    EXPECT_FALSE(notice.isVisible());
    // A cleared flag shows nothing.
    const QString before = windows::Notice().Message()->text();
    windows::ShowNoticeOnce("x", "", &again, 0, QImage());
    EXPECT_EQ(windows::Notice().Message()->text(), before);
}

// Screen modes are numbered 0 normal, 1 full screen, 2 transparent and 3 transparent full screen.
TEST_F(WindowTest, ScreenModesFollowTheThemeAndOnlyTransparentOnesStayOnTop) {
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("DEFAULTTHEME", &error)) << error.toStdString();
    window_->show();
    auto checked = [this](const char* name) {
        QAction* a = window_->FindAction(name);
        return a && a->isChecked();
    };
    window_->ApplyScreenMode(2, false);
    EXPECT_EQ(window_->ScreenMode(), 2);
    // Transparent mode removes the window frame.
    EXPECT_TRUE(window_->windowFlags() & Qt::FramelessWindowHint);
    // The built-in theme keeps its whole paper: its background region is "F".
    EXPECT_EQ(window_->mask(), QRegion(window_->rect()));
    EXPECT_TRUE(checked("AC_SCREEN_TRANSPARENT"));
    ASSERT_TRUE(window_->FindAction("AC_SCREEN_ON_TOP")->isEnabled());
    // Staying on top is offered in transparent mode, and choosing it updates both the window and
    // the settings.
    window_->FindAction("AC_SCREEN_ON_TOP")->trigger();
    EXPECT_TRUE(window_->StaysOnTop());
    EXPECT_TRUE(settings_.Options.StayOntop);

    // The normal mode clears the frameless flag, the mask and staying on top. It disables the
    // on-top action, and a later SetStayOnTop(true) is ignored.
    window_->FindAction("AC_SCREEN_NORMAL")->trigger();
    EXPECT_EQ(window_->ScreenMode(), 0);
    EXPECT_EQ(settings_.Options.ScreenMode, 0);
    EXPECT_FALSE(window_->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window_->mask().isEmpty());
    EXPECT_FALSE(window_->StaysOnTop());  // the normal window never stays on top
    EXPECT_FALSE(window_->FindAction("AC_SCREEN_ON_TOP")->isEnabled());
    window_->SetStayOnTop(true);
    EXPECT_FALSE(window_->StaysOnTop());
    EXPECT_TRUE(checked("AC_SCREEN_NORMAL"));
    EXPECT_FALSE(checked("AC_SCREEN_TRANSPARENT"));

    // Mode 1 enters full screen, and mode 0 leaves it.
    window_->ApplyScreenMode(1, false);
    EXPECT_TRUE(window_->isFullScreen());
    window_->ApplyScreenMode(0, false);
    EXPECT_FALSE(window_->isFullScreen());
}

TEST_F(WindowTest, TransparentWindowKeepsOnlyItsControls) {
    // night.ptx with a background that does not belong to the window.
    WriteNightVariant("open.ptx", {{"region=\"F\"", "region=\"N\""}});
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("open.ptx", &error)) << error.toStdString();
    window_->show();
    window_->ApplyScreenMode(2, false);
    // The mask holds the poem grid's centre but not the whole client, and it never reaches outside
    // the window.
    const QRegion shape = window_->mask();
    EXPECT_TRUE(shape.contains(Geometry("SG_POEM").center()));
    EXPECT_NE(shape, QRegion(window_->rect()));
    EXPECT_TRUE(window_->rect().contains(shape.boundingRect()));
    window_->ApplyScreenMode(0, false);
    EXPECT_TRUE(window_->mask().isEmpty());
}

TEST_F(WindowTest, ThemeThatForcesTransparencyNeverOffersTheNormalWindow) {
    // cantransparent="2" is inserted beside the unique screenheight attribute of night.ptx.
    WriteNightVariant("glass.ptx",
                      {{"screenheight=\"768\"", "screenheight=\"768\" cantransparent=\"2\""}});
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("glass.ptx", &error)) << error.toStdString();
    window_->show();
    // A request for normal mode becomes transparent mode 2. The modes without transparency are
    // disabled, leaving the transparent full screen as the only alternative.
    window_->ApplyScreenMode(0, true);
    EXPECT_EQ(window_->ScreenMode(), 2);
    EXPECT_FALSE(window_->FindAction("AC_SCREEN_NORMAL")->isEnabled());
    EXPECT_FALSE(window_->FindAction("AC_SCREEN_FULL")->isEnabled());
    EXPECT_TRUE(window_->FindAction("AC_SCREEN_TRANSPARENT_FULL")->isEnabled());
    window_->ApplyScreenMode(1, false);  // full screen becomes transparent full screen
    EXPECT_EQ(window_->ScreenMode(), 3);
}

TEST_F(WindowTest, ThemeThatForbidsTransparencyIsDraggedByItsLabels) {
    // night.ptx, changed to forbid transparency, allow moving and scale by half.
    WriteNightVariant("fixed.ptx", {{"screenheight=\"768\"",
                                     "screenheight=\"768\" cantransparent=\"0\" "
                                     "allowmove=\"true\" scale=\"50\""}});
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("fixed.ptx", &error)) << error.toStdString();
    window_->show();

    // A request for mode 2 is refused and leaves the window in mode 0.
    window_->ApplyScreenMode(2, false);  // refused: the theme has no transparency
    EXPECT_EQ(window_->ScreenMode(), 0);
    EXPECT_FALSE(window_->FindAction("AC_SCREEN_TRANSPARENT")->isEnabled());
    EXPECT_FALSE(window_->isMaximized());  // a scaled theme sizes a restored window

    QWidget* label = window_->Control("LB_BOOK");
    ASSERT_NE(label, nullptr);
    const QPoint start = window_->pos();
    const QPoint at = label->rect().center();
    // The label is dragged within the window's own mouse handling, so only window_->pos() changes.
    QTest::mousePress(label, Qt::LeftButton, {}, at);
    // A move of (2, 1) stays below the drag threshold.
    QTest::mouseMove(label, at + QPoint(2, 1));
    EXPECT_EQ(window_->pos(), start);  // a click does not move the window
    // Past the threshold, the window moves by exactly the mouse offset, and the new place is
    // stored in Options.Left and Options.Top.
    QTest::mouseMove(label, at + QPoint(30, 10));
    QTest::mouseRelease(label, Qt::LeftButton, {}, at + QPoint(30, 10));
    EXPECT_EQ(window_->pos(), start + QPoint(30, 10));
    EXPECT_EQ(settings_.Options.Left, start.x() + 30);
    EXPECT_EQ(settings_.Options.Top, start.y() + 10);
}

TEST_F(WindowTest, ContextMenuFitsTheControlAndCopiesFromIt) {
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("DEFAULTTHEME", &error)) << error.toStdString();
    window_->show();
    // Collects the visible entry texts, using a submenu's title in place of its action text and
    // skipping separators.
    auto texts = [](const QMenu& menu) {
        QStringList out;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) out << (a->menu() ? a->menu()->title() : a->text());
        return out;
    };
    QMenu outside;
    // Over the window itself, the menu offers the screen and exit entries but no copy entry.
    window_->FillContextMenu(outside, MenuPlace::Window, nullptr);
    const QStringList all = texts(outside);
    EXPECT_TRUE(all.contains(QString::fromUtf8("畫面"))) << all.join(' ').toStdString();
    EXPECT_TRUE(all.contains(QString::fromUtf8("離開")));
    EXPECT_FALSE(all.contains(QString::fromUtf8("複製")));

    // LB_BOOK must be a ShadowLabel, because SetText is called on it.
    auto* title = qobject_cast<theme::ShadowLabel*>(window_->Control("LB_BOOK"));
    ASSERT_NE(title, nullptr);
    title->SetText(QString::fromUtf8("唐詩三百首"));
    QMenu overLabel;
    // Over a label, the menu drops the window entries. AC_COPY then copies that label's text to
    // the clipboard.
    window_->FillContextMenu(overLabel, MenuPlace::Label, title);
    const QStringList some = texts(overLabel);
    EXPECT_FALSE(some.contains(QString::fromUtf8("畫面")));
    EXPECT_FALSE(some.contains(QString::fromUtf8("離開")));
    ASSERT_TRUE(some.contains(QString::fromUtf8("複製")));
    window_->FindAction("AC_COPY")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("唐詩三百首"));
}

TEST_F(WindowTest, ActionsCarryTheirKeys) {
    // AC_HELP is listed twice because it carries both F1 and Ctrl+F1.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"AC_HELP", QKeySequence(Qt::Key_F1)},
        {"AC_HELP", QKeySequence(Qt::CTRL | Qt::Key_F1)},
        {"AC_TABLE_OF_CONTENTS", QKeySequence(Qt::Key_F2)},
        {"AC_SEARCH_NEXT", QKeySequence(Qt::Key_F3)},
        {"AC_BOOKMARK_MENU", QKeySequence(Qt::Key_F5)},
        {"AC_READER_EDITOR", QKeySequence(Qt::Key_F7)},
        {"AC_QUICK_OPTIONS", QKeySequence(Qt::Key_F10)},
        {"AC_ABOUT", QKeySequence(Qt::Key_F11)},
        {"AC_OPEN_BOOK_DIALOG", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"AC_SHOW_TRANSLATION", QKeySequence(Qt::SHIFT | Qt::Key_F5)},
    };
    for (const auto& [name, key] : keys) {
        QAction* action = window_->FindAction(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(action->shortcuts().contains(key))
            << name << " " << key.toString().toStdString();
    }
    // No key is given to two actions.
    QMap<QString, QString> owner;
    // owner maps each key string to the first action found with it, so a second owner is reported
    // with both names.
    for (QAction* action : window_->actions())
        for (const QKeySequence& key : action->shortcuts()) {
            EXPECT_FALSE(owner.contains(key.toString()))
                << key.toString().toStdString() << ": " << owner.value(key.toString()).toStdString()
                << " and " << action->objectName().toStdString();
            owner.insert(key.toString(), action->objectName());
        }
    // F7 goes between reading and writing; writing opens the score pick
    // dialog first, answered here with the score it shows.
    QString error;
    ASSERT_TRUE(window_->ApplyTheme("DEFAULTTHEME", &error));
    // The zero-delay timer runs once the contents dialog opened by the trigger spins its event
    // loop, and it accepts that dialog.
    QTimer::singleShot(0, window_.get(), [this] { window_->Contents()->accept(); });
    window_->FindAction("AC_READER_EDITOR")->trigger();
    EXPECT_EQ(window_->Mode(), kModeWriting);
    // Going back to reading opens no dialog.
    window_->FindAction("AC_READER_EDITOR")->trigger();
    EXPECT_EQ(window_->Mode(), kModeReading);
}

// The settings and the user's files go to the XDG folders; beside the program
// only when the user made the copy portable and may write there; --config
// puts everything in its folder.
TEST(Startup, SettingsFolderAndIniName) {
    struct Case {
        const char* what;
        bool marker, writable;
        const char *option, *config, *data;
        const char *settings, *userData;
        bool portable;
    } cases[] = {
        {"installed", false, false, "", "/home/u/.config/yunbi", "/home/u/.local/share/yunbi",
         "/home/u/.config/yunbi/", "/home/u/.local/share/yunbi/", false},
        {"writable but not chosen", false, true, "", "/home/u/.config/yunbi", "/d",
         "/home/u/.config/yunbi/", "/d/", false},
        {"portable", true, true, "", "/home/u/.config/yunbi", "/d", "/opt/yb/", "/opt/yb/", true},
        {"portable but read-only", true, false, "", "/c", "/d", "/c/", "/d/", false},
        {"--config wins", true, true, "/tmp/cfg", "/c", "/d", "/tmp/cfg/", "/tmp/cfg/", false},
        {"no XDG folders", false, false, "", "", "", "/opt/yb/", "/opt/yb/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fields are, in order: program folder, portable marker present, program folder
        // writable, --config value, then the XDG config and data folders.
        UserFolderChoice choice{"/opt/yb/", c.marker, c.writable, c.option, c.config, c.data};
        const UserFolders folders = ChooseUserFolders(choice);
        EXPECT_EQ(folders.Settings, c.settings);
        EXPECT_EQ(folders.UserData, c.userData);
        EXPECT_EQ(folders.Portable, c.portable);
    }
    // The ini name is the program's base name with ".ini" in the settings folder, keeping the
    // name's case and dropping ".exe".
    EXPECT_EQ(IniFileName("/c/", "/opt/yb/yunbi"), "/c/yunbi.ini");
    EXPECT_EQ(IniFileName("/c/", "/opt/yb/Yunbi.exe"), "/c/Yunbi.ini");
}

// On a screen scaled to 150 % or 200 % the theme's pictures keep their size in
// window units but carry the screen's pixels: SVG drawn at full resolution,
// bitmaps never enlarged beyond their own pixels, frames cut alike.
TEST(Pictures, SharpOnScaledScreens) {
    InitResources();
    // A .gif name resolves to the SVG resource, as ResourcesAndStates shows, so the picture scales
    // without loss.
    const QImage plain = theme::LoadPicture("RES:\\about.gif", 1.0);
    ASSERT_FALSE(plain.isNull());
    for (double ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage sharp = theme::LoadPicture("RES:\\about.gif", 1.0, nullptr, ratio);
        EXPECT_EQ(theme::LogicalSize(sharp), plain.size());
        // The pixel width is the logical width times the ratio, while LogicalSize reports the
        // unscaled size.
        EXPECT_EQ(sharp.width(), std::lround(plain.width() * ratio));
        const std::vector<QImage> frames = theme::SplitPicture(sharp, 2);
        ASSERT_EQ(frames.size(), 2u);
        // Each of the two frames is half the logical width.
        EXPECT_EQ(theme::LogicalSize(frames[0]).width(), plain.width() / 2);
    }
    QTemporaryDir dir;
    const QString png = dir.filePath("p.png");
    QImage bitmap(40, 20, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    ASSERT_TRUE(bitmap.save(png));
    struct Case {
        double scale, ratio;
        QSize pixels, logical;
    } cases[] = {
        {1.0, 2.0, {40, 20}, {40, 20}},  // not enlarged: no detail to gain
        {0.5, 2.0, {40, 20}, {20, 10}},  // a reduction keeps the pixels instead
        {0.5, 1.5, {30, 15}, {20, 10}},
        {2.0, 2.0, {80, 40}, {80, 40}},
    };
    for (const Case& c : cases) {
        // Scale and ratio are folded into one number only to label the failing row.
        SCOPED_TRACE(c.scale * 10 + c.ratio);
        const QImage image = theme::LoadPicture(png, c.scale, nullptr, c.ratio);
        EXPECT_EQ(image.size(), c.pixels);
        EXPECT_EQ(theme::LogicalSize(image), c.logical);
    }
}

// Button pictures are drawn when first shown: each frame has the very pixels
// of the whole picture cut into frames, so no look changes.
TEST(Pictures, FramesDrawnWhenShownMatchTheCutPicture) {
    InitResources();
    struct Case {
        const char* name;
        int split;
        double scale, ratio;
    } cases[] = {
        {"RES:\\btn_first.svg", 4, 1.0, 1.0},  {"RES:\\btn_next.svg", 4, 0.73, 1.0},
        {"RES:\\btn_ime.svg", 4, 1.37, 1.5},   {"RES:\\panel.svg", 1, 1.21, 1.0},
        {"RES:\\seal.svg", 3, 0.9, 2.0},       {"RES:\\frame_grid.svg", 1, 1.0, 1.5},
        {"RES:\\btn_about.svg", 64, 0.1, 1.0},  // too narrow to cut: one picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.scale));
        // The whole picture is loaded and cut, then compared frame by frame with frames planned
        // and drawn separately. Size, pixel ratio and every pixel must match.
        const std::vector<QImage> cut =
            theme::SplitPicture(theme::LoadPicture(c.name, c.scale, nullptr, c.ratio), c.split);
        const std::vector<theme::SvgFrame> frames =
            theme::PlanSvgFrames(c.name, c.scale, c.split, nullptr, c.ratio);
        ASSERT_EQ(frames.size(), cut.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].LogicalSize(), theme::LogicalSize(cut[i]));
            const QImage drawn = frames[i].Draw();
            EXPECT_EQ(drawn.devicePixelRatio(), cut[i].devicePixelRatio());
            EXPECT_TRUE(drawn == cut[i]) << "frame " << i;
        }
    }
    QString loadError, planError;
    // A missing file gives no frames, and the same error text as LoadPicture.
    theme::LoadPicture("RES:\\nothing.svg", 1.0, &loadError);
    EXPECT_TRUE(theme::PlanSvgFrames("RES:\\nothing.svg", 1.0, 4, &planError).empty());
    EXPECT_EQ(planError, loadError);
    // A button shows the frame of its state.
    theme::PictureButton button;
    std::vector<theme::ButtonPicture> pictures;
    for (theme::SvgFrame& frame : theme::PlanSvgFrames("RES:\\btn_first.svg", 1.0, 4))
        pictures.push_back(std::move(frame));
    button.SetPictures(std::move(pictures));
    // A disabled button with four pictures shows picture index 2.
    button.setEnabled(false);
    EXPECT_TRUE(button.Current() ==
                theme::SplitPicture(theme::LoadPicture("RES:\\btn_first.svg", 1.0), 4)[2]);
}

// Pictures drawn ahead on the worker: whichever of the window and the worker
// draws one, the window gets the same pixels, and a drawing dropped before it
// is shown (a theme changed at once) is neither waited for forever nor cut off.
TEST(PictureWorker, DrawingsAheadGiveTheSamePixelsWhoeverDrawsThem) {
    // Three files are drawn in four rounds at widening sizes. Round 3 asks to be drawn first, so
    // the worker's order differs from the order of taking.
    const QString files[] = {":/res/btn_first.svg", ":/res/paper.svg", ":/res/btn_ime.svg"};
    std::vector<std::shared_ptr<theme::SvgDrawing>> drawings;
    for (int round = 0; round < 4; ++round)
        for (const QString& file : files) {
            auto drawing = std::make_shared<theme::SvgDrawing>();
            drawing->File = file;
            drawing->Size = QSize(320 + 40 * round, 48);
            drawing->Ratio = 1.5;
            drawing->DrawAhead(round == 3 ? theme::kDrawFirst : 0);
            drawings.push_back(drawing);
        }
    // Taken at once, the later ones mostly before the worker comes to them.
    for (size_t i = 0; i < drawings.size(); ++i) {
        SCOPED_TRACE(drawings[i]->File.toStdString() + " " + std::to_string(i));
        // Every third drawing, paper.svg in each round, is released unseen. reset drops only this
        // test's reference.
        if (i % 3 == 1) {
            drawings[i].reset();  // dropped unseen
            continue;
        }
        // The expected image is rendered directly at the same size, and the worker's image must
        // also carry the 1.5 ratio.
        const QImage expected = theme::RenderSvg(drawings[i]->File, drawings[i]->Size);
        EXPECT_TRUE(drawings[i]->Image() == expected);
        EXPECT_EQ(drawings[i]->Image().devicePixelRatio(), 1.5);
    }
}

// Under Wayland the compositor places and stacks windows and masks do not
// shape them: the transparent screen modes fall back to the plain ones.
TEST(Platform, TransparentModesNeedShapedWindows) {
    // Platforms whose windows can be shaped keep transparent mode 2 and let the program place
    // windows.
    for (const char* name : {"xcb", "offscreen", "windows"}) {
        EXPECT_EQ(PlatformTransparency(2, CapsForPlatform(name)), 2) << name;
        EXPECT_TRUE(CapsForPlatform(name).PlaceWindows) << name;
    }
    for (const char* name : {"wayland", "wayland-egl"}) {
        const PlatformCaps caps = CapsForPlatform(name);
        // Under Wayland, both transparency levels map to 0, and neither placing nor staying on top
        // is available.
        EXPECT_EQ(PlatformTransparency(1, caps), 0) << name;
        EXPECT_EQ(PlatformTransparency(2, caps), 0) << name;
        EXPECT_FALSE(caps.PlaceWindows) << name;
        EXPECT_FALSE(caps.StayOnTop) << name;
        // A theme that forces transparency still gets a window.
        EXPECT_EQ(LimitScreenMode(2, PlatformTransparency(2, caps), 1), 0) << name;
        EXPECT_EQ(LimitScreenMode(3, PlatformTransparency(2, caps), 1), 1) << name;
    }
}

// Regression: the caption read "韻筆 : 書 — 韻筆": Qt appends an application
// display name that was set to every caption. Qt's own texts are Chinese.
TEST(Startup, NoDisplayNameForQtToAppendAndQtSpeaksChinese) {
    SetUpApplication();
    // The display name must equal the application name, so Qt appends nothing extra to captions.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + "/qtbase_zh_TW.qm"))
        GTEST_SKIP() << "Qt's zh_TW translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
}

TEST(Pictures, ResourcesAndStates) {
    InitResources();
    // Both "RES:\" and "res:" prefixes work, and any picture extension or none becomes ".svg". A
    // name without a resource gives "", and ".txt" gives "" even though paper.svg exists.
    EXPECT_EQ(theme::ResourcePath("RES:\\button_yes.gif"), ":/res/button_yes.svg");
    EXPECT_EQ(theme::ResourcePath("res:paper"), ":/res/paper.svg");
    EXPECT_EQ(theme::ResourcePath("RES:\\nothing.png"), "");
    EXPECT_EQ(theme::ResourcePath("RES:\\paper.txt"), "");
    // At scale 2.0 the button picture is 624 × 64, which then cuts into four frames.
    QImage button = theme::LoadPicture("RES:\\button_ok.gif", 2.0);
    EXPECT_EQ(button.size(), QSize(624, 64));
    EXPECT_EQ(theme::SplitPicture(button, 4).size(), 4u);
    // Two pictures: hot and pressed both show the second, disabled the first.
    EXPECT_EQ(theme::PictureForState(2, 1), 1);
    EXPECT_EQ(theme::PictureForState(2, 3), 1);
    EXPECT_EQ(theme::PictureForState(2, 2), 0);
    // With seven pictures, state 4 maps straight to picture 4.
    EXPECT_EQ(theme::PictureForState(7, 4), 4);
    // The fourth part of the version number becomes the build number.
    EXPECT_EQ(windows::MakeVersionText("0.1.0.1"), "0.1.0 (Build 1)");
}

}  // namespace
}  // namespace yb::app
