// The poem collections of writing mode in the contents window offscreen: the
// save page (a new collection, an existing one, a file of its own) and the
// commands on the nodes of the collection page (delete a poem, its favourite
// level, a collection's information, back up and delete a collection).
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QMenu>

#include "collections/collection_views.h"
#include "collections/poem_collection.h"
#include "theme/property_grid.h"
#include "windows/properties_form.h"
#include "writing_fixture.h"

namespace yb::app {
namespace {

class WritingCollectionsTest : public WritingWindowTest {
  protected:
    // The node of the current page whose caption holds `text`.
    static QModelIndex NodeWith(windows::TTocForm& toc, const char* text) {
        for (const QModelIndex& node : toc.Model()->NodesInOrder())
            if (node.data().toString().contains(QString::fromUtf8(text))) return node;
        return {};
    }

    // Runs `on` on the contents window once it shows modally, then closes it.
    void WhenShown(std::function<void(windows::TTocForm&)> on, bool ok) {
        QTimer::singleShot(0, window_.get(), [this, on, ok] {
            windows::TTocForm& toc = *window_->Contents();
            on(toc);
            if (toc.isVisible()) ok ? toc.OkButton()->click() : toc.reject();
        });
    }

    std::vector<std::string> TitlesIn(const QString& file) {
        TPoemCollection c;
        tPoemFileRec rec;
        std::vector<std::string> titles;
        if (c.ListCollection(file.toStdString(), rec))
            for (const tPoemFilePoemRec& e : rec.entries) titles.push_back(Big5ToUtf8(e.title));
        return titles;
    }

    // Two poems written and saved into one new collection "both.pfd".
    void TwoPoemsInOneCollection() {
        EnterWithScore("七言絕句（仄起，首句入韻）");
        Commit(QString::fromUtf8("朝辭白帝彩雲間"));
        chosenFile_ = dir_.filePath("both.pfd");
        AnswerSaveNewCollection();
        Trigger("AC_SAVE_POEM_AS");
        EXPECT_EQ(savePageTitle_, QString::fromUtf8("存稿"));
        ASSERT_EQ(TitlesIn(chosenFile_).size(), 1u) << messages_.join("\n").toStdString();

        AnswerPick(QString::fromUtf8("五言絕句（仄起，首句不入韻）"));
        Trigger("AC_NEW_POEM");
        Commit(QString::fromUtf8("白日依山盡"));
        WhenShown(
            [](windows::TTocForm& toc) {
                const QModelIndex node = NodeWith(toc, "未命名詩集");
                ASSERT_TRUE(node.isValid());
                toc.Tree()->setCurrentIndex(node);
            },
            true);
        Trigger("AC_SAVE_POEM_AS");
        ASSERT_EQ(TitlesIn(chosenFile_),
                  (std::vector<std::string>{"七言絕句（仄起，首句入韻）",
                                            "五言絕句（仄起，首句不入韻）"}));
    }
};

TEST_F(WritingCollectionsTest, TheSavePageSavesIntoACollectionOrAFileOfItsOwn) {
    TwoPoemsInOneCollection();
    EXPECT_EQ(window_->Writing()->Editor().Edit().file_name, chosenFile_.toStdString());
    EXPECT_FALSE(window_->Writing()->Editor().IsModified());

    // A file of its own: the page closes once the file dialog answered.
    Commit(QString::fromUtf8("黃"));
    chosenFile_ = dir_.filePath("alone.pfd");
    WhenShown(
        [](windows::TTocForm& toc) {
            toc.Tree()->setCurrentIndex(NodeWith(toc, "單獨"));
            toc.OkButton()->click();
        },
        false);
    Trigger("AC_SAVE_POEM_AS");
    EXPECT_EQ(TitlesIn(chosenFile_).size(), 1u);
    EXPECT_FALSE(window_->Writing()->Editor().IsModified());

    // The hints of the save page's entries and of its two collections (both
    // untitled): the one of two poems and the file of its own.
    QStringList hints;
    WhenShown(
        [&](windows::TTocForm& toc) {
            for (const char* node : {"單獨", "建立新的詩集"})
                hints << toc.NodeHint(NodeWith(toc, node));
            for (const QModelIndex& node : toc.Model()->NodesInOrder())
                if (node.data().toString().contains(QString::fromUtf8("未命名詩集")))
                    hints << toc.NodeHint(node);
        },
        false);
    Trigger("AC_SAVE_POEM_AS");
    ASSERT_EQ(hints.size(), 4);
    EXPECT_EQ(hints[0], QString::fromUtf8("選此把作品儲存成獨立的文件。"));
    EXPECT_EQ(hints[1], QString::fromUtf8("選此建立新詩集，然後可以把作品存入其中。"));
    if (hints[2] > hints[3]) hints.swapItemsAt(2, 3);  // 按 before 雙
    EXPECT_TRUE(hints[2].startsWith(QString::fromUtf8("按mouse右鍵改變詩集名稱及其他內容。")))
        << hints[2].toStdString();
    EXPECT_TRUE(hints[2].contains(QString::fromUtf8("alone.pfd"))) << hints[2].toStdString();
    EXPECT_TRUE(hints[3].startsWith(QString::fromUtf8("雙擊或按mouse右鍵改變詩集名稱及其他內容。")))
        << hints[3].toStdString();
    EXPECT_TRUE(hints[3].contains(QString::fromUtf8("共有 2 首作品。"))) << hints[3].toStdString();

    // Cancel saves nothing.
    Commit(QString::fromUtf8("河"));
    WhenShown([](windows::TTocForm&) {}, false);
    Trigger("AC_SAVE_POEM_AS");
    EXPECT_TRUE(window_->Writing()->Editor().IsModified());
}

TEST_F(WritingCollectionsTest, CommandsOnTheNodesOfTheCollectionPage) {
    TwoPoemsInOneCollection();
    const QString both = chosenFile_;
    answer_ = windows::kMrYes;

    // A collection with works is drawn blue while it is collapsed.
    QVariant collapsed, expanded;
    WhenShown(
        [&](windows::TTocForm& toc) {
            const QModelIndex book = NodeWith(toc, "未命名詩集");
            ASSERT_TRUE(book.isValid());
            toc.Tree()->collapse(book);
            collapsed = book.data(Qt::ForegroundRole);
            toc.Tree()->expand(book);
            expanded = book.data(Qt::ForegroundRole);
        },
        false);
    Trigger("AC_LOAD_POEM");
    EXPECT_EQ(collapsed.value<QColor>(), QColor(0x1F, 0x4E, 0x9C));
    EXPECT_FALSE(expanded.isValid());

    // A poem's favourite level, then the poem deleted.
    QStringList poemMenu, bookMenu;
    WhenShown(
        [&](windows::TTocForm& toc) {
            const QModelIndex poem = NodeWith(toc, "五言絕句");
            ASSERT_TRUE(poem.isValid());
            QMenu menu;
            ASSERT_TRUE(toc.FillNodeMenu(menu, poem));
            for (QAction* a : menu.actions())
                if (!a->isSeparator()) poemMenu << a->objectName();
            menu.findChild<QAction*>("MI_Favorite2")->trigger();
            QMenu again;
            toc.FillNodeMenu(again, NodeWith(toc, "五言絕句"));
            EXPECT_TRUE(again.findChild<QAction*>("MI_Favorite2")->isChecked());
            again.findChild<QAction*>("MI_Delete_Poem")->trigger();
            EXPECT_FALSE(NodeWith(toc, "五言絕句").isValid());  // the page follows the file
        },
        false);
    Trigger("AC_LOAD_POEM");
    EXPECT_EQ(poemMenu, (QStringList{"MI_Delete_Poem", "MI_Favorite0", "MI_Favorite1",
                                     "MI_Favorite2", "MI_Favorite3"}));
    ASSERT_FALSE(questions_.isEmpty());
    EXPECT_TRUE(questions_.last().contains(QString::fromUtf8("五言絕句")))
        << questions_.last().toStdString();
    EXPECT_EQ(TitlesIn(both), (std::vector<std::string>{"七言絕句（仄起，首句入韻）"}));

    // The collection's information: a new title, shown on its node.
    WhenShown(
        [&](windows::TTocForm& toc) {
            QMenu menu;
            ASSERT_TRUE(toc.FillNodeMenu(menu, NodeWith(toc, "未命名詩集")));
            QTimer::singleShot(0, window_.get(), [] {
                auto* form =
                    qobject_cast<windows::TPropertiesForm*>(QApplication::activeModalWidget());
                ASSERT_NE(form, nullptr);
                theme::PropertyValues& values = form->Grid()->Values();
                for (int row = 0; row < values.Count(); ++row)
                    if (values.Row(row).Name == Utf8ToBig5("標題"))
                        values.SetEditedText(row, Utf8ToBig5("山居集"));
                form->done(1);
            });
            menu.findChild<QAction*>("MI_Book_Info")->trigger();
            EXPECT_TRUE(NodeWith(toc, "《山居集》").isValid());
        },
        false);
    Trigger("AC_LOAD_POEM");
    {
        TPoemCollection c;
        tPoemFileRec rec;
        ASSERT_TRUE(c.ListCollection(both.toStdString(), rec));
        EXPECT_EQ(Big5ToUtf8(rec.title), "山居集");
    }

    // The collection backed up, then deleted (after its question).
    WhenShown(
        [&](windows::TTocForm& toc) {
            const QModelIndex book = NodeWith(toc, "山居集");
            ASSERT_TRUE(book.isValid());
            QMenu menu;
            ASSERT_TRUE(toc.FillNodeMenu(menu, book));
            for (QAction* a : menu.actions())
                if (!a->isSeparator()) bookMenu << a->objectName();
            menu.findChild<QAction*>("MI_BackupBook")->trigger();
            chosenFile_ = dir_.filePath("both.htm");
            menu.findChild<QAction*>("MI_SaveHtml")->trigger();
            chosenFile_ = dir_.filePath("both");
            menu.findChild<QAction*>("MI_SavePBX")->trigger();
            menu.findChild<QAction*>("MI_Delete_Book")->trigger();
        },
        false);
    Trigger("AC_LOAD_POEM");
    EXPECT_TRUE(bookMenu.contains("MI_Delete_Book")) << bookMenu.join(" ").toStdString();
    EXPECT_TRUE(
        QFileInfo::exists(QString::fromStdString(BackupNameOf(both.toStdString()).string())));
    // Exported as a web page and as a book the reader opens, with the title kept.
    for (const char* name : {"both.htm", "both.pbx"}) {
        QFile exported(dir_.filePath(name));
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = exported.readAll();
        EXPECT_NE(bytes.indexOf(QByteArray::fromStdString(Utf8ToBig5("山居集"))), -1) << name;
    }
    EXPECT_TRUE(questions_.last().contains(QString::fromUtf8("文件名")))
        << questions_.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(both));
}

}  // namespace
}  // namespace yb::app
