/*
 * Carries out script commands through the main window: each call becomes a call on the window, its
 * writing controller, its control registry or one of its actions. Background music and preview
 * pictures are kept per trigger level in slot arrays, and ReapplyMedia hands the window whichever
 * slot is in force. Commands that open a dialog or menu are deferred to the event loop so they run
 * after the script. Programs, files and addresses pass only through the Confirm, Launch and
 * OpenUrl members set in the constructor. Refusals are logged, and those of outside commands are
 * explained to the user.
 */
#include "app/script_host_window.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <algorithm>

#include "app/main_window.h"
#include "app/script_parser.h"
#include "app/writing_controller.h"
#include "scores/check_tone_mask.h"
#include "text/big5.h"
#include "theme/qt_text.h"
#include "windows/contents_window.h"
#include "windows/message_dialog.h"
#include "windows/search_window.h"

namespace yb::app {

namespace {

// The window action a command presses; "" when the command has its own code.
struct CommandAction {
    int command;
    // Looked up with FindAction when the command runs; a missing or disabled action does nothing.
    const char* action;
    bool later;  // a dialog or menu: opens after the script has run
};
// Commands that only press a window action; Command searches this table first and uses its switch
// for anything not listed.
const CommandAction kCommandActions[] = {
    {scShowThemeComment, "AC_SHOW_THEME_COMMENT", false},
    {scShowBookFacts, "AC_BOOK_FACTS", true},
    {scShowBookComment, "AC_SHOW_BOOK_COMMENT", false},
    {scShowAuthorInfo, "AC_SHOW_AUTHOR_INFO", false},
    {scShowPoemComment, "AC_SHOW_POEM_COMMENT", false},
    {scShowTranslation, "AC_SHOW_TRANSLATION", false},
    {scShowSearch, "AC_SEARCH", false},
    {scSearchNext, "AC_SEARCH_NEXT", false},
    {scShowOptions, "AC__ACTUALOPTIONS", true},
    {scShowDictionary, "AC_DICTIONARY", true},
    {scShowHelpFile, "AC_HELP", true},
    {scShowAbout, "AC_ABOUT", true},
    {scHideSelection, "AC_HIDE_SELECTION", false},
    {scNextPoem, "AC_NEXT_POEM", false},
    {scPrevPoem, "AC_PREVIOUS_POEM", false},
    {scFirstPoem, "AC_FIRST_POEM", false},
    {scLastPoem, "AC_LAST_POEM", false},
    {scGotoEditing, "AC_GOTO_EDITING", false},
    {scShowQuickOptions, "AC_QUICK_OPTIONS", true},
    {scStartIme, "AC_START_IME", false},
    {scStopIme, "AC_STOP_IME", false},
    {scSelectRhymeSystem, "AC_SELECT_RHYME_SYSTEM", true},
    {scShowBookmarkMenu, "AC_BOOKMARK_MENU", true},
    {scShowOpenBookMenu, "AC_OPEN_BOOK_MENU", true},
    {scShowExampleMenu, "AC_EXAMPLE_MENU", true},
    {scMediaMenuShow, "AC_MEDIA_MENU", true},
};

// Why a program, document or address was refused, in words for the user.
QString RefusalReason(const std::string& why) {
    // Maps the reason strings passed to Refused, matched exactly, to messages for the user; any
    // reason not listed gets the fallback text on the last line.
    static const struct {
        const char* why;
        const char* text;
    } kReasons[] = {
        {"absolute path", "檔案只能在書籍或畫面主題自己的資料夾裡，不能寫絕對路徑"},
        {"path leaves the folder", "檔案不在書籍或畫面主題自己的資料夾裡"},
        {"file not found", "找不到這個檔案"},
        {"not a file", "這不是一個檔案"},
        {"no file named", "沒有指明檔案"},
        {"no folder", "這個書籍或畫面主題沒有自己的資料夾"},
        {"a program, not a document", "這是一個程式，不是文件"},
        {"not a plain command line", "命令行含有外殼（shell）的符號"},
        {"scheme not allowed", "只能打開 http、https、mailto 和 ftp 網址"},
    };
    for (const auto& r : kReasons)
        if (why == r.why) return QFromUtf8(r.text);
    return QFromUtf8("網址無效");
}

}  // namespace

// Installs the default outside actions: Confirm asks with a themed Yes/No box and is true only for
// Yes, Launch starts the program detached with an argument list and no shell, and OpenUrl hands
// the URL to the desktop. The confirm methods reach the outside only through these three members.
WindowScriptHost::WindowScriptHost(TPoemForm& window) : window_(window) {
    Confirm = [](const QString& question) {
        return windows::ThemedMessageDlg(question, windows::kMbYes | windows::kMbNo, 0) ==
               windows::kMrYes;
    };
    Launch = [](const QString& program, const QStringList& arguments) {
        QProcess::startDetached(program, arguments);
    };
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

// Score commands act on the poem being written; writing mode supplies them.
void WindowScriptHost::CopyTo(const ScriptContext& c, int offset) {
    // Each score command is dropped when no writing controller exists.
    if (window_.writing_) window_.writing_->ScriptCopyTo(c, offset);
}
void WindowScriptHost::ToneRule(const ScriptContext& c, int command, int offset) {
    if (window_.writing_) window_.writing_->ScriptToneRule(c, command, offset);
}
void WindowScriptHost::BestFit(const ScriptContext& c, const std::array<std::string, 4>& patterns) {
    if (window_.writing_) window_.writing_->ScriptBestFit(c, patterns);
}
void WindowScriptHost::SetInsertion(const ScriptContext& c, const std::string& form, int unit,
                                    int most, const std::string& prompt) {
    if (window_.writing_) window_.writing_->ScriptSetInsertion(c, form, unit, most, prompt);
}
void WindowScriptHost::SetPoemScore(const ScriptContext& c, int couplets) {
    if (window_.writing_) window_.writing_->ScriptSetPoemScore(c, couplets);
}
void WindowScriptHost::SetNextScore(const ScriptContext&, bool append,
                                    const std::array<int, 4>& score) {
    // The four numbers are combined into one score id; the script's context is not passed on.
    if (window_.writing_)
        window_.writing_->SetNextScore(append,
                                       ScoreIdFromNumbers(score[0], score[1], score[2], score[3]));
}

// Clears music and picture slots from level up to 15, a negative level meaning all of them; the
// stThemeAction slot is kept.
void WindowScriptHost::ResetMediaFrom(int level) {
    for (int i = std::max(0, level); i < 16; ++i) {
        if (i == stThemeAction) continue;  // the theme's own slot stays
        music_[static_cast<size_t>(i)].clear();
        pictures_[static_cast<size_t>(i)].clear();
    }
}

// Takes the first set slot in the fixed order 11, 7, 4, 3, 2, 1, 0, 6, so slot 6 sounds only when
// no other slot has music; an empty string means none.
std::string WindowScriptHost::MusicInForce() const {
    for (int level : {11, 7, 4, 3, 2, 1, 0, 6})
        if (!music_[static_cast<size_t>(level)].empty()) return music_[static_cast<size_t>(level)];
    return std::string();
}

// The highest set picture slot wins; an empty string means none.
std::string WindowScriptHost::PictureInForce() const {
    for (int level = 15; level >= 0; --level)
        if (!pictures_[static_cast<size_t>(level)].empty())
            return pictures_[static_cast<size_t>(level)];
    return std::string();
}

void WindowScriptHost::PlayMedia(const std::string& file) { window_.PlayMediaFile(file); }

// Only slots 0, 1, 2, 3, 4, 6, 7 and 11 hold music. Setting a level clears a fixed set of other
// slots: level 2 clears 11, 7, 6, 4 and 3 and keeps 0 and 1, which rank below it in MusicInForce,
// so the new music is the one in force. Level 6 clears only 11 and 7, so music in slots 0 to 4
// still outranks it; levels 0 and 11 clear nothing.
void WindowScriptHost::SetBackgroundMusic(int level, const std::string& file) {
    // Levels without a slot leave no music in force.
    static const int kSlots[] = {0, 1, 2, 3, 4, 6, 7, 11};
    if (std::find(std::begin(kSlots), std::end(kSlots), level) == std::end(kSlots)) return;
    // A deeper level's music gives way to that of a level above it.
    auto clear = [this](int slot) { music_[static_cast<size_t>(slot)].clear(); };
    if ((level >= 1 && level <= 4) || level == 6 || level == 7) clear(11);
    if ((level >= 1 && level <= 4) || level == 6) clear(7);
    if (level >= 1 && level <= 4) clear(6);
    if (level >= 1 && level <= 3) clear(4);
    if (level == 1 || level == 2) clear(3);
    if (level == 1) clear(2);
    music_[static_cast<size_t>(level)] = file;
}

// The MediaOp value is passed as its number, so the enum's order is what MediaCommand receives.
void WindowScriptHost::Media(MediaOp op) { window_.MediaCommand(static_cast<int>(op)); }

void WindowScriptHost::MediaMenuClear() { items_.clear(); }

void WindowScriptHost::MediaMenuAdd(const std::string& file, const std::string& name) {
    // The menu holds at most 36 items and later additions are dropped; an empty name shows the
    // file's own name.
    if (items_.size() >= 36) return;
    items_.emplace_back(
        file, name.empty() ? QFileInfo(QString::fromStdString(file)).fileName() : QFromBig5(name));
}

void WindowScriptHost::ShowImage(const std::string& file) {
    window_.ShowPreviewPicture(QString::fromStdString(file), true);
}

// Levels outside 0 to 15 are ignored. The picture shown is the highest set slot, which may not be
// this one, and it is recorded as applied so ReapplyMedia does not show it again.
void WindowScriptHost::SetPreview(int level, const std::string& file) {
    if (level < 0 || level >= 16) return;
    pictures_[static_cast<size_t>(level)] = file;
    appliedPicture_ = PictureInForce();
    window_.ShowPreviewPicture(QString::fromStdString(appliedPicture_), true);
}

// Stores the picture at the highest slot from 15 down to stBook, other than stThemeAction, that
// already holds one, so it replaces that picture; with none set it goes to stArticle.
void WindowScriptHost::SetCurrentPreview(const std::string& file) {
    int level = stArticle;
    for (int l = 15; l >= stBook; --l)
        if (l != stThemeAction && !pictures_[static_cast<size_t>(l)].empty()) {
            level = l;
            break;
        }
    SetPreview(level, file);
}

void WindowScriptHost::ReapplyMedia() {
    // Only a change of the picture in force reaches the box: a picture a
    // script showed, or a box the user hid, stays as it is.
    if (PictureInForce() != appliedPicture_) {
        appliedPicture_ = PictureInForce();
        // Passes false where SetPreview and ShowImage pass true.
        window_.ShowPreviewPicture(QString::fromStdString(appliedPicture_), false);
    }
    // Music is passed on every call, changed or not, and is an empty string when no slot holds
    // any.
    window_.ApplyBackgroundMusic(MusicInForce());
}

// Presses a window action only if it exists and is enabled; the result tells whether it was
// pressed.
bool WindowScriptHost::Trigger(const char* name) {
    QAction* action = window_.FindAction(name);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

// A table command ends the call; the switch handles the rest, and unknown numbers do nothing.
void WindowScriptHost::Command(int command) {
    for (const CommandAction& c : kCommandActions) {
        if (c.command != command) continue;
        if (c.later) {
            // The name is copied into the lambda, which runs after Command returns.
            const std::string name = c.action;
            QTimer::singleShot(0, &window_, [this, name] { Trigger(name.c_str()); });
        } else {
            Trigger(c.action);
        }
        return;
    }
    switch (command) {
        case scShowToc:
            // Pressed only when the contents window is missing or hidden, so a visible one is left
            // as it is.
            if (!window_.toc_ || !window_.toc_->isVisible()) Trigger("AC_TABLE_OF_CONTENTS");
            break;
        case scHideToc:
            if (window_.toc_ && window_.toc_->isVisible()) window_.toc_->hide();
            break;
        case scHideSearch:
            if (window_.search_) window_.search_->hide();
            break;
        case scHidePreview:
            window_.HidePreview();
            break;
        case scShowPreview:
            // Shows the picture now in force, which is an empty name when no slot holds one.
            window_.ShowPreviewPicture(QString::fromStdString(PictureInForce()), true);
            break;
        case scZoomPreview:
            window_.ZoomPreview();
            break;
        case scShowScreenMenu:
            // Same menu as F6, deferred so it opens after the script has run.
            QTimer::singleShot(0, &window_, [this] {
                QMenu menu(&window_);
                for (const char* name :
                     {"AC_SCREEN_NORMAL", "AC_SCREEN_FULL", "AC_SCREEN_TRANSPARENT",
                      "AC_SCREEN_TRANSPARENT_FULL", "AC_SCREEN_ON_TOP"})
                    if (QAction* action = window_.FindAction(name)) menu.addAction(action);
                window_.UpdateScreenActions();
                menu.exec(QCursor::pos());
            });
            break;
        case scUpdateActions:
            window_.UpdateActions();
            break;
        case scShowInsertMenu:
            // The writing controller is checked when the menu is about to open, not when the
            // command ran; an empty menu is not shown.
            QTimer::singleShot(0, &window_, [this] {
                if (!window_.writing_) return;
                QMenu menu(&window_);
                window_.writing_->FillInsertMenu(menu);
                if (!menu.isEmpty()) menu.exec(QCursor::pos());
            });
            break;
        case scExportToClipboard:
        case scExportBBCodeToClipboard:
            // scExportToClipboard copies UTF-8 text and the other command BBCode; nothing happens
            // without a writing controller.
            if (window_.writing_)
                window_.writing_->CopyExport(command == scExportToClipboard
                                                 ? TExportFormat::kUtf8Text
                                                 : TExportFormat::kBBCode);
            break;
        default:
            break;
    }
}

// Script texts are Big5 and are converted before display.
void WindowScriptHost::ShowMessage(const std::string& text) { window_.Message(QFromBig5(text)); }

void WindowScriptHost::ShowMemoText(const std::string& text) {
    window_.ShowInfo(mkGivenText, text);
}

// Only the first part and, inside it, the first chapter with matching titles are searched; when
// either has no match, or fewer than nth articles share the title, nothing happens. nth below 1
// counts as 1: with titles A, B, A and nth 2, the third article opens.
void WindowScriptHost::GoToPoem(const std::string& part, const std::string& chapter,
                                const std::string& title, int nth) {
    const fbook& book = window_.Book();
    for (size_t p = 0; p < book.Parts.size(); ++p) {
        if (book.Parts[p].Title != part) continue;
        for (size_t c = 0; c < book.Parts[p].Chapters.size(); ++c) {
            if (book.Parts[p].Chapters[c].Title != chapter) continue;
            int seen = 0;
            const auto& articles = book.Parts[p].Chapters[c].Articles;
            for (size_t a = 0; a < articles.size(); ++a)
                if (articles[a].Title == title && ++seen == std::max(1, nth)) {
                    window_.GoToSerial(articles[a].Serial);
                    return;
                }
            return;
        }
        return;
    }
}

// Mode numbers outside 0 to 3 are ignored.
void WindowScriptHost::SetScreenMode(int mode) {
    // The theme's limits apply as for the user's own choice.
    if (mode >= 0 && mode <= 3) window_.ApplyScreenMode(mode, false);
}

void WindowScriptHost::SetOnTop(bool on) { window_.SetStayOnTop(on); }

// Showing the panel is always recorded; hiding it is recorded only when the last plan allows
// staying on top.
void WindowScriptHost::SetTaskbar(bool visible) {
    // The desktop's panel belongs to the desktop: the program only remembers
    // the wish, and only where the theme lets the window stay on top.
    if (window_.plan_.OnTopAllowed || visible) window_.settings_.Options.Taskbar = visible;
}

// The grid-line switch goes through the toggle action, pressed only when its check differs from
// on, so the action's own handler applies it; the other two switches store 1 for on and 2 for off
// in the options.
void WindowScriptHost::SetDisplaySwitch(int command, bool on) {
    TOptions& o = window_.settings_.Options;
    const Tri value = on ? 1 : 2;
    if (command == scSetGridLineWidth) {
        QAction* toggle = window_.FindAction("AC_TOGGLE_SHOW_GRIDLINE");
        if (toggle && toggle->isChecked() != on) toggle->trigger();
    } else if (command == scSetScoreFirst) {
        o.SysScoreFirst = value;
    } else if (command == scSetShowScore) {
        o.SysDoubleLine = value;
    }
}

void WindowScriptHost::SetRhymeSystem(int system) {
    if (system >= 0 && system <= 6) yb::SetRhymeSystem(system);
}

// Looks the name up as given, then with the PN_ prefix. Toggle reads the named control's widget
// visibility and applies that one value to it and to every control below it.
void WindowScriptHost::SetControl(ControlOp op, const std::string& name) {
    theme::TExControls& registry = window_.Registry();
    theme::tExControlInfo* info = registry.Find(name);
    if (!info) info = registry.Find("PN_" + name);
    if (!info || !info->Control) return;
    bool visible = op == ControlOp::Show   ? true
                   : op == ControlOp::Hide ? false
                                           : !info->Control->isVisible();
    // The control, its placement in this mode, and every control inside it.
    std::vector<std::string> names{info->Name};
    // Breadth first over names: each control found appends the controls whose current parent it
    // is, so the list grows while the loop walks it. The visibility goes to the current mode's
    // placement, the current placement, the effective flag and the widget.
    for (size_t i = 0; i < names.size(); ++i) {
        theme::tExControlInfo* item = registry.Find(names[i]);
        if (!item || !item->Control) continue;
        (window_.Mode() == kModeWriting ? item->EditorPlacement : item->ReaderPlacement).Visible =
            visible;
        item->CurrentPlacement.Visible = visible;
        item->EffectiveVisible = visible;
        item->Control->setVisible(visible);
        for (const theme::tExControlInfo& child : registry.Items())
            if (child.CurrentPlacement.Parent == names[i]) names.push_back(child.Name);
        if (names.size() > registry.Items().size()) break;  // a loop of parents
    }
}

// Reads one state from source and writes it to name, each looked up as given and then with PN_.
// ENABLED reads the action's enabled state, else the widget's; DOWN reads the action's check; any
// other state reads the current placement's visibility; a missing source gives false.
void WindowScriptHost::CopyControlState(ControlState target, const std::string& name,
                                        const std::string& source, const std::string& state) {
    theme::TExControls& registry = window_.Registry();
    auto find = [&registry](const std::string& n) {
        theme::tExControlInfo* info = registry.Find(n);
        return info ? info : registry.Find("PN_" + n);
    };
    auto actionOf = [](theme::tExControlInfo* info) -> QAction* {
        auto* button = info ? qobject_cast<theme::PictureButton*>(info->Control.data()) : nullptr;
        return button ? button->Action() : nullptr;
    };
    theme::tExControlInfo* from = find(source);
    bool value = false;
    if (from && from->Control) {
        QAction* action = actionOf(from);
        if (state == "ENABLED")
            value = action ? action->isEnabled() : from->Control->isEnabled();
        else if (state == "DOWN")
            value = action && action->isChecked();
        else
            value = from->CurrentPlacement.Visible;
    }
    theme::tExControlInfo* to = find(name);
    if (!to || !to->Control) return;
    QAction* action = actionOf(to);
    switch (target) {
        case ControlState::Visible:  // takes effect at the next layout
            (window_.Mode() == kModeWriting ? to->EditorPlacement : to->ReaderPlacement).Visible =
                value;
            break;
        case ControlState::Down:
            // Only a checkable action takes a check; a control without one is left alone.
            if (action && action->isCheckable()) action->setChecked(value);
            break;
        case ControlState::Enabled:
            // Goes through the action when the control has one, else to the widget itself.
            if (action)
                action->setEnabled(value);
            else
                to->Control->setEnabled(value);
            break;
    }
}

// x and y are in the main window's own coordinates and are mapped to screen coordinates; any
// command other than scSetTocPosition moves the search window.
void WindowScriptHost::SetWindowPosition(int command, int x, int y) {
    const QPoint at = window_.mapToGlobal(QPoint(x, y));
    if (command == scSetTocPosition)
        window_.Contents()->move(at);
    else
        window_.SearchWindow()->move(at);
}

// Width and height are kept at least 1, so a zero or negative size becomes a 1-pixel box.
void WindowScriptHost::SetPreviewRect(int left, int top, int width, int height) {
    window_.SetPreviewRect(QRect(left, top, std::max(1, width), std::max(1, height)));
}

// Builds the source's name for the questions, in theme or book wording, with a placeholder when
// the name is empty.
QString WindowScriptHost::OriginText(const ScriptOrigin& origin) const {
    const QString name = origin.Name.empty() ? QFromUtf8("（未命名）") : QFromBig5(origin.Name);
    return origin.FromTheme ? QFromUtf8("畫面主題「%1」").arg(name)
                            : QFromUtf8("書籍「%1」").arg(name);
}

// Arguments are converted from Big5. The quoted line exists only for the question; Launch receives
// the program and the unquoted argument list, so a space in an argument never splits it.
void WindowScriptHost::ConfirmExecute(const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const ScriptOrigin& origin) {
    const QString path = QString::fromStdString(program);
    QStringList args;
    for (const std::string& a : arguments) args << QFromBig5(a);
    QString shown = path;
    // An argument containing a space is shown in double quotes; others are shown as they are.
    for (const QString& a : args) shown += " " + (a.contains(' ') ? "\"" + a + "\"" : a);
    // Nothing is started unless Confirm returns true.
    if (!Confirm(
            QFromUtf8("%1要執行以下程式：\n\n%2\n\n程式可以改動你的文件。只在信任這個來源時才執行。"
                      "\n是否執行？")
                .arg(OriginText(origin), shown)))
        return;
    Launch(path, args);
}

void WindowScriptHost::ConfirmOpenFile(const std::string& file, const ScriptOrigin& origin) {
    const QString path = QString::fromStdString(file);
    if (!Confirm(QFromUtf8("%1要打開以下文件：\n\n%2\n\n是否打開？").arg(OriginText(origin), path)))
        return;
    // The path becomes a file URL, opened by the desktop's own handler for that file.
    OpenUrl(QUrl::fromLocalFile(path));
}

void WindowScriptHost::ConfirmOpenUrl(const std::string& address, const ScriptOrigin& origin) {
    // The address is read again by Qt's own parser: only the schemes the
    // runner allowed pass, and what the user sees is what opens.
    const QUrl url(QFromBig5(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == "http" || scheme == "https" || scheme == "ftp";
    // Schemes are compared lower-cased; http, https and ftp also need a host, mailto needs none,
    // and any other scheme is refused.
    if (!url.isValid() || (!web && scheme != "mailto") || (web && url.host().isEmpty())) {
        // This reason has no entry in RefusalReason, so the user sees the fallback text; URL is in
        // the outside list, so the message is shown.
        Refused("URL", "not a valid address");
        return;
    }
    // The question shows Qt's display form of the parsed URL, and the same QUrl is what opens.
    const QString shown = url.toDisplayString();
    if (!Confirm(
            QFromUtf8("%1要打開以下網址：\n\n%2\n\n是否打開？").arg(OriginText(origin), shown)))
        return;
    OpenUrl(url);
}

void WindowScriptHost::Refused(const std::string& command, const std::string& why) {
    // Every refusal is logged, and only the newest 64 are kept.
    refused_ << QString::fromStdString(command + ": " + why);
    while (refused_.size() > 64) refused_.removeFirst();
    // A program, document or address refused for a click of the user is
    // explained; what a book or theme tries on its own is only noted.
    static const char* const kOutside[] = {"EXECUTE", "OPENFILE", "HTTP", "MAILTO", "FTP", "URL"};
    const bool outside = std::find_if(std::begin(kOutside), std::end(kOutside), [&](const char* c) {
                             return command == c;
                         }) != std::end(kOutside);
    // Only EXECUTE, OPENFILE, HTTP, MAILTO, FTP and URL refusals reach the user, and not those
    // refused for lacking a user click; a URL refusal is named HTTP in the message.
    if (!outside || why == "not a click of the user") return;
    window_.Message(
        QFromUtf8("腳本命令 %1 已被拒絕：%2。")
            .arg(QString::fromStdString(command == "URL" ? "HTTP" : command), RefusalReason(why)));
}

}  // namespace yb::app
