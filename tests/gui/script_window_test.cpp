// Scripts in the poem window offscreen: a book with a picture, music and a
// hostile script (a shell, a file out of its folder, a script address), a
// theme whose pictures run scripts, the preview box and the zoom window with
// their screenshots, and music on a machine without an audio device.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

#include "app/main_window.h"
#include "app/media_player.h"
#include "app/script_host_window.h"
#include "app/script_parser.h"
#include "app/sound_backend.h"
#include "silent_wav.h"
#include "theme/ex_controls.h"
#include "window_fixture.h"
#include "windows/contents_window.h"
#include "windows/preview_window.h"
#include "windows/search_window.h"

namespace yb::app {
namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ScriptWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        settings = TestSettings(scratch);
        settings.Options.AllowBackGroundMusic = true;
        folder = scratch.path() + "/books";
        QDir().mkpath(folder);
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(0x8f, 0xb7, 0xd4));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; x += 40) picture.setPixel(x, y, qRgb(0xb2, 0x2c, 0x22));
        ASSERT_TRUE(picture.save(folder + "/moon.png"));
        WriteFile(folder + "/tune.wav", SilentWav());
        WriteFile(folder + "/song.wav", SilentWav());
        WriteFile(folder + "/notes.txt", "notes");
        WriteFile(folder + "/tool", "#!/bin/sh\n");
        QFile::setPermissions(folder + "/tool",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The book's own script tries, while the book opens, what only a click may do.
        WriteFile(folder + "/hostile.pbx",
                  R"xml(<?xml version="1.0" encoding="big5"?>
<book><info title="Hostile"><script>SETBGMUSIC(tune.wav);BEGODONCE;EXECUTE(/bin/sh);BEGODONCE;OPENFILE(../../etc/passwd);BEGODONCE;EXECUTE(tool)</script></info>
<contents><part title="P"><chapter title="C">
<article title="One"><script>SETPREVIEW(moon.png);MEDIAMENUADD(tune.wav,Song);HTTP(javascript:alert(1))</script><text>abc</text></article>
<article title="Two"><text>d<script onclick="SHOWMEMOTEXT('linked');BEGODONCE;EXECUTE(/bin/sh)">e</script>f</text></article>
<article title="Two"><text>ghi</text></article>
</chapter></part></contents></book>)xml");
        window = std::make_unique<TPoemForm>(settings, CommandLine());
        window->SetMessageSink([this](const QString& text) { messages << text; });
        WindowScriptHost& host = window->Scripts();
        host.Confirm = [this](const QString& question) {
            questions << question;
            return answer;
        };
        host.Launch = [this](const QString& program, const QStringList& args) {
            launched << program + " " + args.join(' ');
        };
        host.OpenUrl = [this](const QUrl& url) { opened << url.toString(); };
    }

    void Open() {
        QString error;
        window->ApplyThemeFromSettings();
        ASSERT_TRUE(window->OpenBookFile((folder + "/hostile.pbx").toStdString(), &error))
            << error.toStdString();
    }
    QString Canonical(const QString& name) const {
        return QFileInfo(folder + "/" + name).canonicalFilePath();
    }

    QTemporaryDir scratch;
    Settings settings;
    QString folder;
    std::unique_ptr<TPoemForm> window;
    QStringList messages, questions, launched, opened;
    bool answer = true;
};

TEST_F(ScriptWindowTest, OpeningAHostileBookRunsNothingOutside) {
    Open();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    const QStringList refused = window->Scripts().RefusedLog();
    EXPECT_EQ(refused.count("EXECUTE: not a click of the user"), 2)
        << refused.join('\n').toStdString();
    EXPECT_TRUE(refused.contains("OPENFILE: not a click of the user"));
    // What a book may do while it opens still happens: music, picture, media menu.
    EXPECT_EQ(window->Scripts().MusicInForce(), Canonical("tune.wav").toStdString());
    ASSERT_NE(window->Preview(), nullptr);
    EXPECT_EQ(window->Preview()->PictureFile(), Canonical("moon.png"));
    ASSERT_EQ(window->Scripts().MediaItems().size(), 1u);
    EXPECT_EQ(window->Scripts().MediaItems()[0].second, "Song");

    // The next article has no picture of its own; the book's music stays in force.
    window->ShowArticle(1);
    EXPECT_TRUE(window->Scripts().MediaItems().empty());
    EXPECT_EQ(window->Scripts().PictureInForce(), "");
    EXPECT_EQ(window->Scripts().MusicInForce(), Canonical("tune.wav").toStdString());
}

TEST_F(ScriptWindowTest, AClickAsksFirstAndNeverUsesAShell) {
    Open();
    // A click on a link: the program inside the book's folder, after a yes.
    window->RunScript("BEGODONCE;EXECUTE('tool --read \"a b\"')", stClick, true);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(Canonical("tool") + " --read \"a b\""))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QString::fromUtf8("書籍「Hostile」")));
    EXPECT_EQ(launched, QStringList{Canonical("tool") + " --read a b"});

    // The hostile forms are refused before anyone is asked.
    questions.clear();
    launched.clear();
    window->RunScript(
        "BEGODONCE;EXECUTE(/bin/sh);BEGODONCE;EXECUTE('tool; rm -rf ~');"
        "BEGODONCE;OPENFILE(../../etc/passwd);BEGODONCE;OPENFILE(tool);"
        "HTTP(javascript:alert(1));HTTP(http://https://x.org)",
        stClick, true);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    // The user who clicked is told, for each one, what was refused and why.
    const char* const refusedCommands[] = {"EXECUTE",  "EXECUTE", "OPENFILE",
                                           "OPENFILE", "HTTP",    "HTTP"};
    ASSERT_EQ(messages.size(), 6) << messages.join('\n').toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(messages[i].startsWith(
            QString::fromUtf8("腳本命令 %1 已被拒絕：").arg(refusedCommands[i])))
            << messages[i].toStdString();
    EXPECT_TRUE(messages[2].contains(QString::fromUtf8("不在書籍或畫面主題自己的資料夾裡")));
    EXPECT_TRUE(messages[4].contains("http"));
    messages.clear();

    // A document and an address open after a yes, and not after a no.
    window->RunScript(
        "BEGODONCE;OPENFILE(notes.txt);HTTP(example.org/poems?id=1);"
        "MAILTO(poet@example.org)",
        stClick, true);
    ASSERT_EQ(questions.size(), 3);
    EXPECT_TRUE(questions[1].contains("http://example.org/poems?id=1"));
    EXPECT_EQ(opened, (QStringList{QUrl::fromLocalFile(Canonical("notes.txt")).toString(),
                                   "http://example.org/poems?id=1", "mailto:poet@example.org"}));
    answer = false;
    opened.clear();
    window->RunScript("HTTP(https://example.org)", stThemeAction, true);
    EXPECT_TRUE(opened.isEmpty());

    // AllowScripts off: no program even for a click.
    answer = true;
    questions.clear();
    settings.Options.AllowScripts = false;
    window->RunScript("BEGODONCE;EXECUTE(tool)", stClick, true);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(ScriptWindowTest, CommandsActOnTheWindow) {
    Open();
    ASSERT_EQ(window->ArticleIndex(), 0);
    window->RunScript("NEXTPOEM", stThemeAction, true);
    EXPECT_EQ(window->ArticleIndex(), 1);
    window->RunScript("GOTOPOEM(P,C,Two,2)", stClick, true);
    EXPECT_EQ(window->ArticleIndex(), 2);
    window->RunScript("FIRSTPOEM", stClick, true);
    EXPECT_EQ(window->ArticleIndex(), 0);
    window->RunScript("SHOWMEMOTEXT('line/Rnext')", stClick, true);
    auto* memo = window->findChild<QTextEdit*>("ME_MEMO");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), "line\nnext");
    window->RunScript("SHOWMESSAGE(hello)", stThemeAction, true);
    EXPECT_EQ(messages, QStringList{"hello"});
    // Staying on top is refused in the normal window.
    window->ApplyScreenMode(0, true);
    window->RunScript("SETONTOP(1)", stThemeMode, false);
    EXPECT_FALSE(window->StaysOnTop());
    // A click on a linked character runs its script as the user's click.
    window->ShowArticle(1);
    emit window->PoemGrid()->cellClicked(0, 1, false);
    EXPECT_EQ(memo->toPlainText(), "linked");
    EXPECT_TRUE(window->Scripts().RefusedLog().contains("EXECUTE: absolute path"));
    EXPECT_TRUE(questions.isEmpty());
    window->RunScript("HIDECONTROL(SG_POEM)", stThemeAction, true);
    EXPECT_TRUE(window->Control("SG_POEM")->isHidden());
    window->RunScript("SHOWCONTROL(SG_POEM)", stThemeAction, true);
}

TEST_F(ScriptWindowTest, ThemePicturesRunTheirScripts) {
    // The night theme with two script pictures, no full screen, and a reading script.
    const QString themes = scratch.path() + "/themes";
    QDir().mkpath(themes + "/night");
    for (const QString& f :
         QDir(QString(YUNBI_SOURCE_DIR) + "/Themes/night").entryList(QDir::Files))
        QFile::copy(QString(YUNBI_SOURCE_DIR) + "/Themes/night/" + f, themes + "/night/" + f);
    QFile source(QString(YUNBI_SOURCE_DIR) + "/Themes/night.ptx");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray ptx = source.readAll();
    ptx.replace("<info ", "<info canfullscreen=\"0\" ");
    ptx.replace("</mainwindow>",
                "<image name=\"shell\"><filename>panel.svg</filename>"
                "<reader left=\"900\" top=\"10\" width=\"40\" height=\"40\" "
                "action=\"script:BEGODONCE;EXECUTE(/bin/sh)\"/></image>"
                "<image name=\"scripted\"><filename>panel.svg</filename>"
                "<reader left=\"950\" top=\"10\" width=\"40\" height=\"40\" "
                "action=\"script: NEXTPOEM; SCREENMODE(1)\"/>"
                "<editor action=\"script:SHOWMEMOTEXT(writing)\"/></image></mainwindow>"
                "<script reader=\"SCREENMODE(1)\"/>");
    WriteFile(themes + "/scripted.ptx", ptx);
    settings.Dirs.Themes = themes.toStdString() + "/";
    settings.Options.Theme = "scripted.ptx";
    Open();
    ASSERT_TRUE(window->Warnings().isEmpty()) << window->Warnings().join('\n').toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* next = qobject_cast<theme::PictureButton*>(window->Control("IM_SCRIPTED"));
    auto* shell = qobject_cast<theme::PictureButton*>(window->Control("IM_SHELL"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(shell, nullptr);
    QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window->ArticleIndex(), 1);
    EXPECT_NE(window->ScreenMode(), 1);  // full screen is not offered by this theme
    QTest::mouseClick(shell, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(window->Scripts().RefusedLog().contains("EXECUTE: absolute path"));
    // In writing mode the picture runs its writing-mode action.
    window->SetMode(kModeWriting);
    window->SetMode(kModeReading);
    ASSERT_NE(next->Action(), nullptr);
    EXPECT_EQ(next->Action()->data().toByteArray(), "NEXTPOEM; SCREENMODE(1)");
    window->SetMode(kModeWriting);
    ASSERT_NE(next->Action(), nullptr);
    EXPECT_EQ(next->Action()->data().toByteArray(), "SHOWMEMOTEXT(writing)");
}

TEST_F(ScriptWindowTest, PreviewAndZoomWindows) {
    Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->RunScript("SETPREVIEWPOSITION(40,40,200,160);SHOWPREVIEW", stThemeAction, true);
    windows::TShowform* preview = window->Preview();
    ASSERT_TRUE(preview->isVisible());
    // A picture larger than the box is fitted, keeping its proportions, and centred.
    EXPECT_EQ(preview->PictureRect(), QRect(1, 18, 200, 125));
    SaveScreenshot("preview_window.png", preview->grab().toImage());

    windows::TMediaForm zoom;
    ASSERT_TRUE(zoom.SetPicture(Canonical("moon.png"), QSize(1024, 768)));
    EXPECT_EQ(zoom.size(), QSize(320, 200));
    QTest::keyClick(&zoom, Qt::Key_Plus);
    EXPECT_EQ(zoom.Zoom(), 100);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&zoom, &wheel);
    EXPECT_EQ(zoom.Zoom(), 156);
    EXPECT_EQ(zoom.size(), QSize(499, 312));
    SaveScreenshot("zoom_window.png", zoom.grab().toImage());
    QTest::keyClick(&zoom, Qt::Key_Minus);
    EXPECT_EQ(zoom.Zoom(), 0);
    // Wider than the screen: as wide as the screen, with room for the scroll bar.
    windows::ZoomGeometry g = windows::ZoomSize(QSize(2000, 500), 100, QSize(1024, 768));
    EXPECT_EQ(g.Window, QSize(1024, 515));
    EXPECT_EQ(windows::FitPicture(QSize(50, 40), QSize(200, 160)), QSize(50, 40));

    // A click on the picture zooms; an empty path hides and forgets it.
    QStringList zoomed;
    preview->OnZoom = [&zoomed](const QString& file) { zoomed << file; };
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(zoomed, QStringList{Canonical("moon.png")});
    preview->ShowPreview(QString(), true);
    EXPECT_FALSE(preview->isVisible());
    window->ZoomPreview();
    EXPECT_EQ(zoomed.size(), 1);
}

// Which music plays: the deepest level that has one, in the order click,
// note, article, chapter, part, book, theme, author note; a level above
// clears the levels below it.
TEST_F(ScriptWindowTest, MusicInForceByLevel) {
    WindowScriptHost& host = window->Scripts();
    struct Step {
        int level;
        const char* file;
        const char* inForce;
    };
    const Step steps[] = {
        {stThemeMode, "theme", "theme"},
        {stBook, "book", "book"},
        {stArticle, "article", "article"},
        {stClick, "click", "click"},
        {stNote, "note", "note"},           // a note's music clears the click's
        {stChapter, "chapter", "chapter"},  // and a chapter's clears note and article
        {stAuthorNote, "author", "chapter"},
        {stScore, "score", "chapter"},  // no slot
        {stChapter, "", "book"},
    };
    for (const Step& s : steps) {
        host.SetBackgroundMusic(s.level, s.file);
        EXPECT_EQ(host.MusicInForce(), s.inForce) << s.level << " " << s.file;
    }
    host.ResetMediaFrom(stBook);
    EXPECT_EQ(host.MusicInForce(), "theme");
    host.SetPreview(stBook, "b.png");
    host.SetPreview(stArticle, "a.png");
    EXPECT_EQ(host.PictureInForce(), "a.png");
    host.ResetMediaFrom(stArticle);
    EXPECT_EQ(host.PictureInForce(), "b.png");
}

TEST_F(ScriptWindowTest, MusicNeverBlocksTheWindow) {
    Open();
    // Whether or not the machine has an audio device, playing returns at once
    // and the window keeps handling events.
    QElapsedTimer clock;
    clock.start();
    window->RunScript("PLAYMEDIA(song.wav);MEDIAPAUSE;MEDIARESUME;MEDIARESET", stClick, true);
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_NE(window->Player(), nullptr);
    EXPECT_EQ(window->Player()->MediaName(), Canonical("song.wav").toUpper());
    bool ticked = false;
    QTimer::singleShot(50, [&ticked] { ticked = true; });
    QTest::qWait(300);
    EXPECT_TRUE(ticked);
    // Stopping the piece brings back the book's background music.
    window->RunScript("MEDIASTOP", stClick, true);
    EXPECT_EQ(window->Player()->MediaName(), Canonical("tune.wav").toUpper());
    // Without background music allowed, nothing plays after a stop.
    settings.Options.AllowBackGroundMusic = false;
    window->RunScript("MEDIASTOP", stClick, true);
    EXPECT_TRUE(window->Player()->MediaName().isEmpty());
    EXPECT_EQ(MediaUrl("RES:tune.wav").scheme(), "qrc");
}

// Closes every menu and dialog a command opens and notes its class.
class Closer {
  public:
    Closer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                seen << popup->metaObject()->className();
                popup->close();
            } else if (QWidget* modal = QApplication::activeModalWidget()) {
                seen << modal->metaObject()->className();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer_.start(20);
    }
    QStringList seen;

  private:
    QTimer timer_;
};

// Every command of the language through the real window, in the order a
// reader meets them: what each one does to the window, and that menus and
// dialogs open after the script and never hold it up.
TEST_F(ScriptWindowTest, EveryCommandActsOnTheWindow) {
    Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Closer closer;
    QGuiApplication::clipboard()->setText("kept");
    struct Row {
        const char* script;
        int trigger;
        std::function<void()> check;
    };
    auto song = [this] { return Canonical("song.wav").toUpper(); };
    const Row rows[] = {
        // Whether the machine can play sound or not, the player answers at once.
        {"PLAYMEDIA(song.wav);MEDIAPAUSE;MEDIARESUME;MEDIARESET;MEDIAPLAY;MEDIAPAUSEPLAY", stClick,
         [&] { EXPECT_NE(window->Player(), nullptr); }},
        {"MEDIASTOP", stThemeAction, [&] { EXPECT_NE(window->Player()->MediaName(), song()); }},
        {"SETBGMUSIC(song.wav)", stClick,
         [&] { EXPECT_EQ(window->Scripts().MusicInForce(), Canonical("song.wav").toStdString()); }},
        {"MEDIAMENUCLEAR", stClick, [&] { EXPECT_TRUE(window->Scripts().MediaItems().empty()); }},
        {"MEDIAMENUADD(song.wav,Song);MEDIAMENUADD(tune.wav)", stClick,
         [&] { EXPECT_EQ(window->Scripts().MediaItems().size(), 2u); }},
        {"MEDIAMENUSHOW", stClick, [&] { EXPECT_TRUE(closer.seen.contains("QMenu")); }},
        {"SHOWIMAGE(moon.png)", stClick, [&] { EXPECT_TRUE(window->Preview()->isVisible()); }},
        {"HIDEPREVIEW", stClick, [&] { EXPECT_FALSE(window->Preview()->isVisible()); }},
        {"SETPREVIEW(moon.png)", stNote,
         [&] {
             EXPECT_EQ(window->Scripts().PictureInForce(), Canonical("moon.png").toStdString());
         }},
        {"HIDEPREVIEW;SHOWPREVIEW", stClick, [&] { EXPECT_TRUE(window->Preview()->isVisible()); }},
        {"SETPREVIEWPOSITION(10,20,100,80)", stThemeAction,
         [&] { EXPECT_EQ(window->Preview()->size(), QSize(102, 82)); }},
        {"ZOOMPREVIEW", stClick,
         [&] {
             EXPECT_TRUE(closer.seen.contains("yb::windows::TMediaForm"))
                 << closer.seen.join(',').toStdString();
         }},
        {"SHOWMESSAGE('a/Rb')", stClick,
         [&] {
             ASSERT_FALSE(messages.isEmpty());
             EXPECT_EQ(messages.last().split(QRegularExpression("\r?\n")), (QStringList{"a", "b"}));
         }},
        {"SHOWMEMOTEXT(memo)", stClick, [&] { EXPECT_EQ(window->MemoKind(), mkGivenText); }},
        {"SHOWTHEMECOMMENT", stThemeAction, [&] { EXPECT_EQ(window->MemoKind(), mkThemeComment); }},
        {"SHOWTOC", stClick, [&] { EXPECT_TRUE(window->Contents()->isVisible()); }},
        {"SETTOCPOSITION(30,40)", stThemeAction,
         [&] { EXPECT_EQ(window->Contents()->pos(), window->mapToGlobal(QPoint(30, 40))); }},
        {"HIDETOC", stClick, [&] { EXPECT_FALSE(window->Contents()->isVisible()); }},
        {"SHOWSEARCH", stClick, [&] { EXPECT_TRUE(window->SearchWindow()->isVisible()); }},
        {"HIDESEARCH", stClick, [&] { EXPECT_FALSE(window->SearchWindow()->isVisible()); }},
        {"NEXTPOEM", stClick, [&] { EXPECT_EQ(window->ArticleIndex(), 1); }},
        {"LASTPOEM", stClick, [&] { EXPECT_EQ(window->ArticleIndex(), 2); }},
        {"PREVPOEM", stClick, [&] { EXPECT_EQ(window->ArticleIndex(), 1); }},
        {"FIRSTPOEM", stClick, [&] { EXPECT_EQ(window->ArticleIndex(), 0); }},
        {"GOTOPOEM(P,C,Two,2nd)", stClick, [&] { EXPECT_EQ(window->ArticleIndex(), 2); }},
        {"SHOWSCREENMENU", stClick, [&] { EXPECT_TRUE(closer.seen.contains("QMenu")); }},
        {"SHOWQUICKOPTIONS", stClick, [&] { EXPECT_TRUE(closer.seen.contains("QMenu")); }},
        {"SHOWABOUT", stClick,
         [&] { EXPECT_TRUE(closer.seen.contains("yb::windows::TAboutBox")); }},
        {"SHOWBOOKFACTS", stClick, [&] { EXPECT_EQ(messages.size(), 1); }},
        // Writing mode's own commands do nothing while reading.
        {"SHOWINSERTMENU;EXPORTTOCLIPBOARD;EXPORTBBCODETOCLIPBOARD", stClick,
         [&] {
             EXPECT_TRUE(closer.seen.isEmpty()) << closer.seen.join(',').toStdString();
             EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
         }},
        {"HIDECONTROL(LB_TITLE)", stThemeAction,
         [&] { EXPECT_TRUE(window->Control("LB_TITLE")->isHidden()); }},
        {"TOGGLECONTROL(LB_TITLE)", stThemeAction,
         [&] { EXPECT_FALSE(window->Control("LB_TITLE")->isHidden()); }},
        {"SCREENMODE(1)", stThemeAction, [&] { EXPECT_EQ(window->ScreenMode(), 1); }},
        {"SCREENMODE(0)", stThemeAction, [&] { EXPECT_EQ(window->ScreenMode(), 0); }},
        {"SETRHYMESYSTEM(2);UPDATEACTIONS;SETGRIDLINEWIDTH(0);SETSCOREFIRST(1);SETSHOWSCORE(1)",
         stThemeAction,
         [&] { EXPECT_FALSE(window->FindAction("AC_TOGGLE_SHOW_GRIDLINE")->isChecked()); }},
    };
    for (const Row& row : rows) {
        closer.seen.clear();
        messages.clear();
        window->RunScript(row.script, row.trigger, true);
        QTest::qWait(150);  // menus and dialogs open after the script
        SCOPED_TRACE(row.script);
        row.check();
    }
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// The end of a piece comes from the player: the book's background music
// follows a second later, whether or not the machine can play sound.
TEST_F(ScriptWindowTest, TheEndOfAPieceBringsBackTheBackgroundMusic) {
    Open();
    QSignalSpy ended(window->Player(), &MediaPlayer::finished);
    window->RunScript("PLAYMEDIA(song.wav)", stClick, true);
    EXPECT_EQ(window->Player()->MediaName(), Canonical("song.wav").toUpper());
    ASSERT_TRUE(ended.wait(8000));
    QTest::qWait(1300);
    EXPECT_EQ(window->Player()->MediaName(), Canonical("tune.wav").toUpper());
}

// Sound comes from a module of the program's own, loaded on the first sound:
// it is found beside the program, and a piece played through it comes to an
// end (played, or refused by a machine without sound) that the player hears of.
TEST(SoundModule, IsFoundBesideTheProgramAndEndsAPiece) {
    std::unique_ptr<SoundBackend> player = MakeSoundBackend();
    ASSERT_NE(player, nullptr) << SoundModulePaths().join("; ").toStdString();
    EXPECT_EQ(player->PlaybackState(), SoundBackend::kStopped);
    QTemporaryDir dir;
    const QString file = dir.path() + "/silence.wav";
    WriteFile(file, SilentWav());
    bool ended = false;
    player->Finished = [&ended] { ended = true; };
    player->SetSource(QUrl::fromLocalFile(file));
    player->Play();
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 8000));
    player->Finished = nullptr;
}

// The program itself starts, opens a book whose music plays at once, and
// draws its window on a machine with no sound server, without being told
// which media backend to use.
TEST_F(ScriptWindowTest, TheProgramStartsWithoutASoundDevice) {
    const QString program = QString(YUNBI_APP_DIR) + "/yunbi";
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "the program is not built";
    const QString config = scratch.path() + "/config";
    QDir().mkpath(config);
    QDir().mkpath(scratch.path() + "/run");
    QFile::setPermissions(scratch.path() + "/run",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFile(config + "/yunbi.ini", "[Main]\r\nAllowBackGroundMusic=1\r\nAutoPlayMusic=1\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_MEDIA_BACKEND");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PULSE_SERVER", "unix:" + scratch.path() + "/run/none");
    env.insert("XDG_RUNTIME_DIR", scratch.path() + "/run");
    env.insert("HOME", scratch.path());
    QProcess yunbi;
    yunbi.setProcessEnvironment(env);
    const QString shot = scratch.path() + "/shot.png";
    yunbi.start(program, {"--config=" + config, "--screenshot=" + shot, folder + "/hostile.pbx"});
    ASSERT_TRUE(yunbi.waitForFinished(60000)) << "the program did not finish";
    EXPECT_EQ(yunbi.exitStatus(), QProcess::NormalExit)
        << yunbi.readAllStandardError().toStdString();
    EXPECT_EQ(yunbi.exitCode(), 0) << yunbi.readAllStandardError().toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
}

}  // namespace
}  // namespace yb::app
