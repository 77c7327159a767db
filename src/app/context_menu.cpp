// The main window's context menu: navigation, copying, the information and
// quick-option submenus, the screen submenu, books, modes, help and exit, each
// shown where it makes sense for the control under the mouse.

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "app/main_window.h"
#include "app/script_host_window.h"
#include "app/writing_controller.h"

namespace yb::app {

namespace {

// The quick options (F10 and the context menu's submenu).
constexpr const char* kQuickOptions[] = {
    "AC_TOGGLE_SHOW_PINGSHUI",
    "AC_TOGGLE_SHOW_PINGYIN",
    "AC_TOGGLE_SHOW_CANTONESE",
    "AC_TOGGLE_SHOW_PINGYIN_DETAIL",
    "AC_TOGGLE_SHOW_CANTONESE_DETAIL",
    "AC_TOGGLE_SHOW_NOTES",
    "AC_TOGGLE_AUTO_SHOW_NOTES",
    "AC_TOGGLE_HIDABLE",
    "AC_TOGGLE_HORIZONTAL",
    "AC_TOGGLE_SHOW_GRIDLINE",
};

}  // namespace

// Gives F10 a menu of only the quick options that are enabled at that moment. UpdateActions runs
// first so those states are current, and an empty menu is not shown at all.
void TPoemForm::ConnectQuickOptions() {
    QAction* quick = FindAction("AC_QUICK_OPTIONS");
    if (!quick) return;
    quick->setText(QString::fromUtf8("快速選項"));
    quick->setShortcut(QKeySequence(Qt::Key_F10));
    quick->setEnabled(true);
    connect(quick, &QAction::triggered, this, [this] {
        UpdateActions();
        QMenu menu(this);
        for (const char* name : kQuickOptions)
            if (QAction* action = FindAction(name); action && action->isEnabled())
                menu.addAction(action);
        if (!menu.isEmpty()) menu.exec(QCursor::pos());
    });
}

void TPoemForm::FillContextMenu(QMenu& menu, MenuPlace place, QWidget* over) {
    // The control under the mouse is stored before every action's state is refreshed.
    // ContextMenuPartsFor then picks which optional groups this place shows: copy, screen, book
    // files, and about and exit.
    menuControl_ = over;
    UpdateActions();
    const ContextMenuParts parts = ContextMenuPartsFor(place);
    // Adds the enabled actions of a list; false when none was added.
    auto add = [this](QMenu& to, std::initializer_list<const char*> names) {
        // An action is added only when it exists, is enabled and is visible, in the order listed.
        bool any = false;
        for (const char* name : names) {
            QAction* action = FindAction(name);
            if (!action || !action->isEnabled() || !action->isVisible()) continue;
            to.addAction(action);
            any = true;
        }
        return any;
    };
    auto submenu = [&](const char* title, std::initializer_list<const char*> names) {
        // Submenus are parented to menu so they are freed with it; an empty one is deleted at once
        // rather than shown as a title with nothing under it.
        auto* sub = new QMenu(QString::fromUtf8(title), &menu);
        if (add(*sub, names))
            menu.addMenu(sub);
        else
            delete sub;
    };

    add(menu, {"AC_FIRST_POEM", "AC_PREVIOUS_POEM", "AC_NEXT_POEM", "AC_LAST_POEM"});
    menu.addSeparator();
    if (parts.Copy) add(menu, {"AC_COPY"});
    add(menu, {"AC_TABLE_OF_CONTENTS", "AC_SEARCH", "AC_ADD_BOOKMARK", "AC_BOOKMARK_MENU"});
    submenu("資料", {"AC_SHOW_TRANSLATION", "AC_SHOW_POEM_COMMENT", "AC_SHOW_TITLE_NOTE",
                     "AC_SHOW_AUTHOR_INFO", "AC_SHOW_BOOK_COMMENT", "AC_SHOW_THEME_COMMENT",
                     "AC_BOOK_FACTS"});
    // The article's music, while it has any.
    if (scriptHost_ && !scriptHost_->MediaItems().empty()) {
        // No emptiness check is needed here because the condition above already required some
        // media items.
        auto* media = new QMenu(QString::fromUtf8("音樂"), &menu);
        FillMediaMenu(*media);
        menu.addMenu(media);
    }
    // Writing mode's own (their actions are off while reading).
    {
        auto* writing = new QMenu(QString::fromUtf8("寫作"), &menu);
        // any collects from three sources (the listed actions, the undo and redo step menus, and
        // the tune menu), and the writing submenu is kept only if one of them added something.
        bool any =
            add(*writing, {"AC_EDITOR_UNDO", "AC_EDITOR_REDO", "AC_CUT", "AC_PASTE", "AC_NEW_POEM",
                           "AC_LOAD_POEM", "AC_SAVE_POEM", "AC_SAVE_POEM_AS", "AC_SHOW_POEM_INFO"});
        // The undo and redo steps, then the structure of the poem.
        for (const bool redo : {false, true}) {
            auto* steps = new QMenu(QString::fromUtf8(redo ? "重做" : "取消"), writing);
            // Without a writing controller the step menus stay empty and are deleted.
            if (writing_) writing_->FillStepMenu(*steps, redo);
            if (steps->isEmpty()) {
                delete steps;
                continue;
            }
            writing->addMenu(steps);
            any = true;
        }
        // The separator does not set any, so a writing menu holding only the separator is deleted.
        writing->addSeparator();
        any |= add(*writing,
                   {"AC_INSERT_PUNCTUATION", "AC_DELETE_CHAR", "AC_INSERT_CHAR", "AC_INSERT_LINE",
                    "AC_DELETE_LINE", "AC_INSERT_EMPTY_LINE", "AC_DELETE_EMPTY_LINE",
                    "AC_SET_DOUBLE", "AC_SET_POEM_LENGTH", "AC_DELETE_SCORE"});
        // The tunes that may follow this one, while the insert-score action is on.
        if (QAction* insert = writing_ ? writing_->InsertScoreAction() : nullptr;
            insert && insert->isEnabled() && insert->isVisible()) {
            // The tunes submenu takes the insert-score action's own text as its title and is
            // filled by the writing controller; it appears only while that action is enabled and
            // visible.
            auto* tunes = new QMenu(insert->text(), writing);
            writing_->FillInsertScoreMenu(*tunes);
            if (tunes->isEmpty()) {
                delete tunes;
            } else {
                writing->addMenu(tunes);
                any = true;
            }
        }
        if (any)
            menu.addMenu(writing);
        else
            delete writing;
    }
    submenu("匯出",
            {"AC_EXPORT_POEM", "AC_COPY_POEM_TEXT", "AC_COPY_POEM_HTML", "AC_COPY_POEM_BBCODE"});
    {
        auto* quick = new QMenu(QString::fromUtf8("快速選項"), &menu);
        // Unlike add, this takes quick options that are enabled even when hidden, the same test
        // the F10 menu uses.
        for (const char* name : kQuickOptions)
            if (QAction* action = FindAction(name); action && action->isEnabled())
                quick->addAction(action);
        if (quick->isEmpty())
            delete quick;
        else
            menu.addMenu(quick);
    }
    if (parts.Screen)
        submenu("畫面", {"AC_SCREEN_NORMAL", "AC_SCREEN_FULL", "AC_SCREEN_TRANSPARENT",
                         "AC_SCREEN_TRANSPARENT_FULL", "AC_SCREEN_ON_TOP"});
    menu.addSeparator();
    if (parts.Files) add(menu, {"AC_OPEN_BOOK_DIALOG", "AC_OPEN_BOOK_MENU", "AC_SAVE_BOOK"});
    add(menu, {"AC_EDITOR", "AC_READER"});
    add(menu, {"AC_USE_IME", "AC_SWITCH_IMES"});
    menu.addSeparator();
    add(menu, {"AC_DICTIONARY", "AC__ACTUALOPTIONS", "AC_HELP"});
    // About, minimize and exit appear only where the place asks for them.
    if (parts.AboutExit) add(menu, {"AC_ABOUT", "AC_MINIMIZE", "AC_EXIT"});
}

}  // namespace yb::app
