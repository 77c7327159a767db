// Script commands that act on the poem being written: the exports to the
// clipboard and the insert menu at the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/script_parser.h"
#include "writing_fixture.h"

namespace yb::app {
namespace {

class WritingScriptTest : public WritingWindowTest {};

TEST_F(WritingScriptTest, ExportsAndTheInsertMenuActOnThePoemBeingWritten) {
    EnterWithScore("浣溪沙(定格,韋莊)");
    Commit(QString::fromUtf8("山下蘭芽短浸溪"));
    struct Row {
        const char* script;
        TExportFormat format;
        const char* mark;  // what only this format writes
    };
    const Row rows[] = {{"EXPORTTOCLIPBOARD", TExportFormat::kUtf8Text, "山下蘭芽短浸溪"},
                        {"EXPORTBBCODETOCLIPBOARD", TExportFormat::kBBCode, "[/"}};
    for (const Row& row : rows) {
        QGuiApplication::clipboard()->setText("before");
        window_->RunScript(row.script, stThemeAction, true);
        const QString text = QGuiApplication::clipboard()->text();
        EXPECT_EQ(text.toStdString(),
                  QFromBig5(window_->Writing()->ExportText(row.format)).toStdString());
        EXPECT_TRUE(text.contains(QString::fromUtf8("浸"))) << row.script;
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.mark))) << row.script;
    }

    // The insert menu opens after the script, at the mouse, with the
    // structure actions that apply at the caret.
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) shown << (a->menu() ? "menu" : a->objectName());
            menu->close();
        }
    });
    closer.start(20);
    window_->RunScript("SHOWINSERTMENU", stThemeAction, true);
    QTest::qWait(300);
    EXPECT_TRUE(shown.contains("AC_INSERT_PUNCTUATION")) << shown.join(',').toStdString();
    for (const QString& name : shown)
        if (name != "menu")
            EXPECT_TRUE(window_->FindAction(name)->isEnabled()) << name.toStdString();
}

}  // namespace
}  // namespace yb::app
