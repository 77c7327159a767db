// The dictionary window offscreen: its four pages on the real character
// database, the character query (simplified accepted), the romanisation menu,
// and the ways the main window opens it, a rule link of a writing hint among
// them.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include "app/dictionary_launch.h"
#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "scores/knowledge_sections.h"
#include "window_fixture.h"
#include "windows/dictionary_window.h"
#include "writing_fixture.h"

namespace yb::app {
namespace {

using windows::TDictionaryForm;

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The actions of a menu and its submenus by their text.
QAction* FindMenuAction(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions()) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction* inner = FindMenuAction(*a->menu(), text)) return inner;
    }
    return nullptr;
}

class DictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_ = TestSettings(dir_);
        std::string failure;
        EnsureCharDatabase(settings_.Dirs.App, failure);
        ASSERT_TRUE(IsBlockLoaded(cbPingShui)) << failure;
        ApplyEngineSettings(settings_.Options, true);
    }
    void TearDown() override { ApplyEngineSettings(settings_.Options, true); }

    QTemporaryDir dir_;
    Settings settings_;
};

TEST_F(DictionaryTest, EachPageShowsWhatItLists) {
    TDictionaryForm form;
    form.resize(760, 560);
    form.show();

    // The article pages list their sections and show the first.
    ASSERT_EQ(form.Page(), dpVerse);
    EXPECT_EQ(Items(form.List()).size(), 8);
    EXPECT_EQ(form.List()->item(0)->text(), QString::fromUtf8("近體、古體"));
    EXPECT_TRUE(form.Memo()->toPlainText().contains(QString::fromUtf8("古體詩")));
    ASSERT_TRUE(form.OpenSection(dpVerse, 5));
    EXPECT_TRUE(form.Memo()->toPlainText().contains(QString::fromUtf8("失粘")));
    SaveScreenshot("dictionary_verse.png", form.grab().toImage());

    form.OpenPage(dpCi);
    EXPECT_EQ(Items(form.List()).size(), 7);
    EXPECT_EQ(form.List()->item(3)->text(), QString::fromUtf8("押韻方式"));
    ASSERT_TRUE(form.OpenSection(dpCi, 4));
    EXPECT_TRUE(form.Memo()->toPlainText().contains(QString::fromUtf8("詞林正韻")));
    SaveScreenshot("dictionary_ci.png", form.grab().toImage());
    EXPECT_FALSE(form.OpenSection(dpCi, 8));

    // The rhyme book: every group of 平水韻, the first group's characters.
    form.ChooseSystem(rsPingShui);
    EXPECT_EQ(form.Page(), dpRhymeBook);
    const QStringList groups = Items(form.List());
    EXPECT_EQ(groups.size(), 106);
    EXPECT_EQ(groups.value(0), QString::fromUtf8("上平一東"));
    const QString dong = form.Memo()->toPlainText();
    for (const char* ch : {"東", "風", "中", "空"})
        EXPECT_TRUE(dong.contains(QString::fromUtf8(ch))) << ch;
    EXPECT_FALSE(dong.contains(QString::fromUtf8("冬")));
    SaveScreenshot("dictionary_rhyme.png", form.grab().toImage());

    // Another system lists its own groups.
    form.ChooseSystem(rsCiYun);
    EXPECT_NE(Items(form.List()), groups);
    EXPECT_FALSE(Items(form.List()).isEmpty());
}

TEST_F(DictionaryTest, ACharacterIsAnsweredUnderEverySystemSimplifiedOrNot) {
    TDictionaryForm form;
    form.show();
    form.OpenPage(dpCharacter);
    QStringList answers;
    for (const char* typed : {"風", "风"}) {
        form.QueryEdit()->clear();
        QInputMethodEvent commit;  // as a system input method types it
        commit.setCommitString(QString::fromUtf8(typed));
        QCoreApplication::sendEvent(form.QueryEdit(), &commit);
        EXPECT_EQ(form.QueryEdit()->text(), QString::fromUtf8("風")) << typed;
        const QStringList items = Items(form.List());
        ASSERT_FALSE(items.isEmpty()) << typed;
        EXPECT_EQ(items.value(0), QString::fromUtf8("平水韻：上平一東"));
        if (!answers.isEmpty()) {
            EXPECT_EQ(items, answers);
        }
        answers = items;
    }
    // Groups under every system, each named after it.
    for (const char* system : {"平水韻：", "詞韻：", "現代漢語：", "中華新韻：", "粵語九聲："})
        EXPECT_TRUE(answers.filter(QString::fromUtf8(system)).size() > 0) << system;
    EXPECT_TRUE(form.Memo()->toPlainText().contains(QString::fromUtf8("風")));
    EXPECT_TRUE(form.Readings()->text().contains(QString::fromUtf8("國語：")));
    EXPECT_TRUE(form.Readings()->text().contains(QString::fromUtf8("粵語：")));
    SaveScreenshot("dictionary_character.png", form.grab().toImage());

    // Punctuation and Latin letters leave the answer as it was.
    for (const char* typed : {"，", "a"}) {
        EXPECT_FALSE(form.Query(QString::fromUtf8(typed))) << typed;
        EXPECT_EQ(Items(form.List()), answers) << typed;
    }
}

TEST_F(DictionaryTest, TheRhymeBookReturnsToItsSystemAfterAQuery) {
    TDictionaryForm form;
    form.ChooseSystem(rsPingyin);
    const QStringList mandarin = Items(form.List());
    ASSERT_TRUE(form.Query(QString::fromUtf8("月")));
    EXPECT_EQ(form.Page(), dpCharacter);
    form.OpenPage(dpRhymeBook);
    EXPECT_EQ(form.System(), rsPingyin);
    EXPECT_EQ(Items(form.List()), mandarin);
}

TEST_F(DictionaryTest, AnotherCantoneseStyleRenamesTheCantoneseGroups) {
    TDictionaryForm form;
    form.ChooseSystem(rsCantonese9);
    const QStringList before = Items(form.List());
    QSignalSpy changed(&form, &TDictionaryForm::readingStylesChanged);
    QMenu menu;
    form.FillContextMenu(menu, form.List());
    // The Linguistic Society's scheme has one spelling, and copying one name.
    EXPECT_EQ(FindMenuAction(menu, QString::fromUtf8("香港語音學會注音（九聲）")), nullptr);
    EXPECT_EQ(FindMenuAction(menu, QString::fromUtf8("複製 (&C)")), nullptr);  // not the edit
    QAction* current = nullptr;
    QAction* other = nullptr;
    for (const char* name : {"香港語言學會注音（九聲）", "耶魯注音（九聲）"}) {
        QAction* a = FindMenuAction(menu, QString::fromUtf8(name));
        ASSERT_NE(a, nullptr) << name;
        (a->isChecked() ? current : other) = a;
    }
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    other->trigger();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_NE(Items(form.List()), before);
    EXPECT_EQ(Items(form.List()).size(), before.size());
    current->trigger();
    EXPECT_EQ(Items(form.List()), before);
}

TEST_F(DictionaryTest, TheQueryEditOffersCopyAndPaste) {
    TDictionaryForm form;
    form.OpenPage(dpCharacter);
    QMenu menu;
    form.FillContextMenu(menu, form.QueryEdit());
    EXPECT_NE(FindMenuAction(menu, QString::fromUtf8("複製 (&C)")), nullptr);
    QAction* paste = FindMenuAction(menu, QString::fromUtf8("貼上 (&V)"));
    ASSERT_NE(paste, nullptr);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("东"));
    paste->trigger();
    EXPECT_EQ(form.QueryEdit()->text(), QString::fromUtf8("東"));
    EXPECT_EQ(Items(form.List()).value(0), QString::fromUtf8("平水韻：上平一東"));
}

TEST_F(DictionaryTest, ScreenshotSwitchNamesTheFourPages) {
    struct Case {
        const char* of;
        int page;
    } cases[] = {{"dictionary:1", 1}, {"dictionary:4", 4}, {"dictionary:5", 0},
                 {"dictionary:", 0},  {"dictionary", 0},   {"main", 0}};
    for (const Case& c : cases) EXPECT_EQ(DictionaryScreenshotPage(c.of), c.page) << c.of;
}

// The main window opens the dictionary from its action (F4), the 韻部 button
// and the context menu.
TEST_F(DictionaryTest, TheMainWindowOpensItsDictionary) {
    TPoemForm window(settings_, CommandLine{});
    QString error;
    ASSERT_TRUE(window.ApplyTheme("DEFAULTTHEME", &error)) << error.toStdString();
    QAction* dictionary = window.FindAction("AC_DICTIONARY");
    ASSERT_NE(dictionary, nullptr);
    EXPECT_TRUE(dictionary->isEnabled());
    EXPECT_EQ(dictionary->shortcut(), QKeySequence(Qt::Key_F4));
    QMenu menu;
    window.FillContextMenu(menu, MenuPlace::Grid, nullptr);
    EXPECT_TRUE(menu.actions().contains(dictionary));

    dictionary->trigger();
    auto* form = window.findChild<TDictionaryForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Page(), dpVerse);

    // The input method is offered while the window's action for it is on.
    QAction* ime = window.FindAction("AC_USE_IME");
    ASSERT_NE(ime, nullptr);
    QSignalSpy imeStarted(ime, &QAction::triggered);
    for (const bool on : {false, true}) {
        ime->setEnabled(on);
        QMenu formMenu;
        form->FillContextMenu(formMenu, form->List());
        QAction* start = FindMenuAction(formMenu, QString::fromUtf8("啟動輸入法 (&I)"));
        EXPECT_EQ(start != nullptr, on);
        if (start) start->trigger();
    }
    EXPECT_EQ(imeStarted.size(), 1);

    SetCurrentRhymeSystem(rsCantonese4);
    QAction* rhyme = window.FindAction("AC_SELECT_RHYME_SYSTEM");
    ASSERT_NE(rhyme, nullptr);
    ASSERT_TRUE(rhyme->isEnabled());
    rhyme->trigger();
    EXPECT_EQ(window.findChildren<TDictionaryForm*>().size(), 1);  // made once
    EXPECT_EQ(form->Page(), dpRhymeBook);
    EXPECT_EQ(form->System(), rsCantonese4);
}

// A rule named in a writing hint is a link to the section that explains it.
class DictionaryLinkTest : public WritingWindowTest {};

TEST_F(DictionaryLinkTest, ARuleLinkOfTheHintOpensItsSection) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    // 先 where the rhyme 哀 belongs, the other rhymes on 灰: 出韻.
    Commit(QString::fromUtf8("風急天高猿嘯先，渚清沙白鳥飛回。無邊落木蕭蕭下，不盡長江滾滾來。"));
    const TCellPos xian = FindCell(Poem(), "先");
    ASSERT_GE(xian.line, 0);
    ASSERT_EQ(Cell(xian).status, TCellStatus::csWrongRhyme);
    window_->show();
    window_->Writing()->GridClick(xian, false);
    TPoemGrid* grid = window_->PoemGrid();
    const QPoint at = grid->CaretRect().center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(grid->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &move);
    auto* hint = qobject_cast<QLabel*>(const_cast<QWidget*>(grid->HintWindow()));
    ASSERT_NE(hint, nullptr);
    const QString link = QString::fromUtf8("rule:出韻");
    ASSERT_TRUE(hint->text().contains("href='" + link + "'")) << hint->text().toStdString();
    EXPECT_FALSE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    QImage shot = window_->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(window_->mapFromGlobal(hint->pos()), hint->grab().toImage());
    }
    SaveScreenshot("dictionary_hint_link.png", shot);

    // Leaving the grid towards the hint keeps it while the mouse is in it,
    // and leaving the hint takes it away.
    QEvent leaveGrid(QEvent::Leave);
    QCoreApplication::sendEvent(grid, &leaveGrid);
    EXPECT_TRUE(hint->isVisible());
    QCursor::setPos(hint->geometry().center());
    QTest::qWait(600);
    EXPECT_TRUE(hint->isVisible());
    QEvent leaveHint(QEvent::Leave);
    QCoreApplication::sendEvent(hint, &leaveHint);
    EXPECT_FALSE(hint->isVisible());

    // Back on the cell, a click on the link opens its section.
    QCoreApplication::sendEvent(grid, &move);
    ASSERT_EQ(grid->HintWindow(), hint);
    emit hint->linkActivated(link);
    EXPECT_FALSE(hint->isVisible());
    auto* form = window_->findChild<TDictionaryForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Page(), dpVerse);
    ASSERT_NE(form->List()->currentItem(), nullptr);
    EXPECT_EQ(form->List()->currentItem()->text(), QString::fromUtf8("用韻"));
    EXPECT_TRUE(form->Memo()->toPlainText().contains(QString::fromUtf8("出韻")));

    // A hint without a link goes as soon as the mouse leaves the grid.
    QCursor::setPos(grid->mapToGlobal(QPoint(2, 2)));
    const TCellPos feng = FindCell(Poem(), "風");
    window_->Writing()->GridClick(feng, false);
    const QPoint fengAt = grid->CaretRect().center();
    QMouseEvent moveFeng(QEvent::MouseMove, QPointF(fengAt), QPointF(grid->mapToGlobal(fengAt)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &moveFeng);
    ASSERT_NE(grid->HintWindow(), nullptr);
    EXPECT_FALSE(hint->text().contains("href"));
    QCoreApplication::sendEvent(grid, &leaveGrid);
    EXPECT_EQ(grid->HintWindow(), nullptr);
}

}  // namespace
}  // namespace yb::app
