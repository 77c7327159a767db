// The window's actions: every name a theme may use, and the general actions
// (about, help, exit, modes, moving through the book, opening a book) with
// their captions and keys.  The reading side adds its own in reader_actions.cpp.
#include <functional>

#include "app/book_dialog.h"
#include "app/main_window.h"
#include "windows/about_box.h"
#include "windows/help.h"

namespace yb::app {

namespace {

// Every action a theme may name. Those this window does not offer yet stay
// disabled, so their pictures show the disabled look.
const char* const kActionNames[] = {
    "About",
    "Add_Bookmark",
    "Book_Facts",
    "Bookmark_Menu",
    "Cantonese",
    "CantoneseCi",
    "Change_Score_Book",
    "CiYun",
    "Copy",
    "Delete_Bookmark",
    "Delete_Char",
    "Delete_Empty_Line",
    "Delete_Line",
    "Delete_Score",
    "Dictionary",
    "Editor",
    "Editor_Redo",
    "Editor_Undo",
    "Example_Menu",
    "Exit",
    "First_Poem",
    "Get_Region",
    "Goto_Editing",
    "Help",
    "Hide_Preview",
    "Hide_Selection",
    "IME_Menu",
    "Insert_Char",
    "Insert_Empty_Line",
    "Insert_Line",
    "Insert_Punctuation",
    "Last_Poem",
    "Load_Poem",
    "Media_Menu",
    "Media_PlayPause",
    "Media_Stop",
    "Minimize",
    "New_Poem",
    "Next_Poem",
    "Open_Book_Dialog",
    "Open_Book_Menu",
    "Options",
    "Paste",
    "PingShui",
    "Pingyin",
    "Previous_Poem",
    "Quick_Options",
    "Reader",
    "Reader_Editor",
    "Save_Book",
    "Save_Poem",
    "Save_Poem_as",
    "Screen_Full",
    "Screen_Normal",
    "Screen_On_Top",
    "Screen_Transparent",
    "Screen_Transparent_Full",
    "Search",
    "Search_Next",
    "Select_All",
    "Select_Rhyme_System",
    "Set_Double",
    "Set_Poem_Length",
    "Set_Preview",
    "Show_Author_Info",
    "Show_Book_Comment",
    "Show_Char_Table",
    "Show_Poem_Comment",
    "Show_Poem_Comment_Title_Note",
    "Show_Poem_Info",
    "Show_Sound_Chars",
    "Show_Theme_Comment",
    "Show_Title_Note",
    "Show_Translation",
    "Stop_IME",
    "Switch_IMEs",
    "Table_of_Contents",
    "Toggle_Allow_Scripts",
    "Toggle_Anti_Flicker",
    "Toggle_Auto_Show_Notes",
    "Toggle_Auto_play_Music",
    "Toggle_BkMusic",
    "Toggle_Double_Line",
    "Toggle_Hidable",
    "Toggle_Horizontal",
    "Toggle_Merge_Image",
    "Toggle_Score_First",
    "Toggle_Show_Cantonese",
    "Toggle_Show_Cantonese_Detail",
    "Toggle_Show_Gridline",
    "Toggle_Show_Notes",
    "Toggle_Show_Pingshui",
    "Toggle_Show_Pingyin",
    "Toggle_Show_Pingyin_Detail",
    "Toggle_Taskbar",
    "Toggle_Wheel_Focus",
    "Toogle_Input_Conversion",
    "Use_IME",
    "Zoom_Preview",
    "_ActualOptions",
    "_Run_Script",
};

}  // namespace

// Each name becomes an object name with "AC_" in front, all upper case: "Open_Book_Dialog" becomes
// "AC_OPEN_BOOK_DIALOG", and "_ActualOptions" becomes "AC__ACTUALOPTIONS" with two underscores,
// the exact form later lookups must use. Every action starts disabled and is added to the window
// so its shortcut can fire there.
void TPoemForm::CreateActions() {
    for (const char* name : kActionNames) {
        auto* action = new QAction(this);
        action->setObjectName(QString("AC_%1").arg(name).toUpper());
        action->setEnabled(false);
        actions_.push_back(action);
        addAction(action);
    }
}

// A linear, case-sensitive search by object name, so callers must pass the upper-case "AC_" form;
// nullptr for a name that was never created.
QAction* TPoemForm::FindAction(const QString& name) const {
    for (QAction* action : actions_)
        if (action->objectName() == name) return action;
    return nullptr;
}

// Must run after CreateActions, because offer finds each action by its object name; a name not in
// kActionNames is skipped without notice.
void TPoemForm::ConnectActions() {
    auto offer = [this](const char* name, const QString& tip, QKeySequence key,
                        std::function<void()> run) {
        QAction* action = FindAction(name);
        if (!action) return;
        // Enabling here is what lifts the disabled look CreateActions gave the action.
        action->setEnabled(true);
        action->setText(tip);
        action->setToolTip(tip);
        // An empty key sequence leaves the action without a shortcut from this call.
        if (!key.isEmpty()) action->setShortcut(key);
        // Each call adds one more connection, so running ConnectActions a second time would run
        // every handler twice per trigger.
        connect(action, &QAction::triggered, this, std::move(run));
    };
    offer("AC_ABOUT", QString::fromUtf8("關於韻筆"), QKeySequence(Qt::Key_F11), [this] {
        windows::TAboutBox box(windows::DefaultApplicationInfo(), this);
        box.exec();
    });
    // The help topic depends on the mode: 2000 while writing, 1000 in every other mode.
    offer("AC_HELP", QString::fromUtf8("說明 (F1)"), QKeySequence(Qt::Key_F1),
          [this] { windows::ShowHelp(mode_ == kModeWriting ? 2000 : 1000); });
    // setShortcuts replaces the single F1 that offer set, leaving both F1 and Ctrl+F1 on the help
    // action.
    if (QAction* help = FindAction("AC_HELP"))
        help->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_F1)});
    offer("AC_EXIT", QString::fromUtf8("離開"), QKeySequence(Qt::ALT | Qt::Key_F4),
          [this] { close(); });
    offer("AC_MINIMIZE", QString::fromUtf8("最小化"), {}, [this] { showMinimized(); });
    offer("AC_EDITOR", QString::fromUtf8("寫作模式"), {}, [this] { EnterWritingMode(true); });
    offer("AC_READER", QString::fromUtf8("閱讀模式"), {}, [this] { EnterWritingMode(false); });
    offer("AC_READER_EDITOR", QString::fromUtf8("閱讀／寫作模式"), QKeySequence(Qt::Key_F7),
          [this] { EnterWritingMode(mode_ != kModeWriting); });
    offer("AC_FIRST_POEM", QString::fromUtf8("首篇"), QKeySequence(Qt::CTRL | Qt::Key_Home),
          [this] { ShowArticle(0); });
    // The neighbouring index is passed as it is: -1 at the first article, with no range check in
    // this lambda.
    offer("AC_PREVIOUS_POEM", QString::fromUtf8("上一篇"), QKeySequence(Qt::Key_PageUp),
          [this] { ShowArticle(article_ - 1); });
    offer("AC_NEXT_POEM", QString::fromUtf8("下一篇"), QKeySequence(Qt::Key_PageDown),
          [this] { ShowArticle(article_ + 1); });
    // For a book with no articles this passes -1.
    offer("AC_LAST_POEM", QString::fromUtf8("末篇"), QKeySequence(Qt::CTRL | Qt::Key_End),
          [this] { ShowArticle(ArticleCount() - 1); });
    offer("AC_OPEN_BOOK_DIALOG", QString::fromUtf8("開書"), QKeySequence(Qt::CTRL | Qt::Key_O),
          [this] {
              QString file = AskBookToOpen(this, settings_.Dirs);
              // An empty file name ends the action without opening anything.
              if (file.isEmpty()) return;
              QString error;
              // The error text is shown only when OpenBookFile reports failure.
              if (!OpenBookFile(file.toStdString(), &error)) Message(error);
          });
}
}  // namespace yb::app
