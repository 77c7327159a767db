// The poem window's scripts: which script runs when (the theme's mode
// script, the book's, a part's, a chapter's, an article's, a note's, a
// clicked link's, a theme picture's), the preview box and the music.
#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <utility>

#include "app/main_window.h"
#include "app/media_player.h"
#include "app/script_host_window.h"
#include "app/script_runner.h"
#include "text/codepage.h"
#include "theme/colour_qt.h"
#include "windows/preview_window.h"

namespace yb::app {

// Makes the script host first, because the runner is built on a reference to it. Any script that
// runs before this call is ignored, since RunScript and RunBookScript return while scriptRunner_
// is null.
void TPoemForm::ConnectScriptActions() {
    scriptHost_ = std::make_unique<WindowScriptHost>(*this);
    scriptRunner_ = std::make_unique<ScriptRunner>(*scriptHost_);
    // Wires only the actions that FindAction finds; a name the window lacks is skipped without
    // notice. Each wired action gets the same text as its caption and tooltip, and is enabled.
    auto offer = [this](const char* name, const QString& text, std::function<void()> run) {
        if (QAction* action = FindAction(name)) {
            action->setText(text);
            action->setToolTip(text);
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, std::move(run));
        }
    };
    offer("AC_HIDE_PREVIEW", QString::fromUtf8("隱藏圖片"), [this] { HidePreview(); });
    offer("AC_ZOOM_PREVIEW", QString::fromUtf8("放大圖片"), [this] { ZoomPreview(); });
    offer("AC_MEDIA_STOP", QString::fromUtf8("停止播放"), [this] { MediaCommand(4); });
    offer("AC_MEDIA_PLAYPAUSE", QString::fromUtf8("播放／暫停"), [this] {
        // If a piece is playing or paused, this toggles it. Otherwise it starts the first media
        // item the scripts registered. With no player and no items, nothing happens.
        if (player_ && (player_->Playing() || player_->Paused()))
            player_->PauseToggle();
        else if (!scriptHost_->MediaItems().empty())
            PlayMediaFile(scriptHost_->MediaItems().front().first);
    });
    offer("AC_MEDIA_MENU", QString::fromUtf8("音樂"), [this] {
        if (scriptHost_->MediaItems().empty()) return;
        QMenu menu(this);
        FillMediaMenu(menu);
        menu.exec(QCursor::pos());
    });
    offer("AC_SET_PREVIEW", QString::fromUtf8("選擇圖片..."), [this] { ChoosePreviewPicture(); });
    // The check state is written straight into settings_.Options.AllowScripts. Every run passes
    // that flag to the runner, so a change applies from the next script on.
    if (QAction* a = FindAction("AC_TOGGLE_ALLOW_SCRIPTS")) {
        a->setText(QString::fromUtf8("容許腳本"));
        a->setToolTip(a->text());
        a->setCheckable(true);
        a->setChecked(settings_.Options.AllowScripts);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this,
                [this](bool on) { settings_.Options.AllowScripts = on; });
    }
    // Shortcuts are set apart from offer and only on actions that exist, so a missing action costs
    // nothing.
    if (QAction* a = FindAction("AC_MEDIA_PLAYPAUSE"))
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    if (QAction* a = FindAction("AC_MEDIA_STOP"))
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    if (QAction* a = FindAction("AC_MEDIA_MENU"))
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    if (QAction* a = FindAction("AC_SET_PREVIEW"))
        a->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12));
}

// A placement with a script gets a new window-owned action, named "SCRIPT", that holds the script
// text as its data and is kept in scriptActions_. The script is copied into the lambda, so the
// action does not depend on the placement living on. A script run from here counts as a user's
// act.
QAction* TPoemForm::PictureAction(const theme::TControlPlacement& placement) {
    if (!placement.Script.empty()) {
        auto* action = new QAction(this);
        action->setObjectName("SCRIPT");
        const std::string script = placement.Script;
        action->setData(QByteArray::fromStdString(script));
        connect(action, &QAction::triggered, this,
                [this, script] { RunScript(script, stThemeAction, true); });
        scriptActions_.push_back(action);
        return action;
    }
    // With neither a script nor an action name, the placement has no action.
    if (placement.Action.empty()) return nullptr;
    QAction* action = FindAction(Text(placement.Action));
    const QString warning =
        QString::fromUtf8("畫面主題中使用了未知的命令：%1。").arg(Text(placement.Action));
    // An unknown command name is warned about once, however many placements use it. A known name
    // only builds the text and drops it.
    if (!action && !warnings_.contains(warning)) warnings_ << warning;
    return action;
}

// Theme triggers are named after the theme's title, falling back to themeName_, and take the
// theme's base folder. Every other trigger takes the book's title and the folder of bookPath_. An
// unsaved book (empty bookPath_) leaves Folder empty.
ScriptOrigin TPoemForm::OriginFor(int trigger) const {
    ScriptOrigin origin;
    if (trigger == stThemeMode || trigger == stThemeAction) {
        origin.FromTheme = true;
        const theme::tThemeHeader& h = theme_.Header;
        origin.Name = !h.Title.empty() ? h.Title : themeName_;
        const std::string base = Big5ToUtf8(h.BasePath);
        // The built-in theme has no folder: its scripts name "RES:" pictures only.
        if (!base.empty() && base.rfind("RES:", 0) != 0) origin.Folder = base;
    } else {
        origin.Name = book_.Title;
        if (!bookPath_.empty())
            origin.Folder =
                QFileInfo(QString::fromStdString(bookPath_)).absolutePath().toStdString();
    }
    return origin;
}

namespace {

// What a script run is told about why it runs and from where.
ScriptContext ContextOf(int trigger, bool user, int line, int cell, ScriptOrigin origin) {
    ScriptContext c;
    c.Trigger = trigger;
    c.User = user;
    c.CellLine = line;
    c.CellIndex = cell;
    c.Origin = std::move(origin);
    return c;
}

}  // namespace

void TPoemForm::RunScript(const std::string& text, int trigger, bool user, int line, int cell) {
    if (!scriptRunner_) return;
    scriptRunner_->Run(text, ContextOf(trigger, user, line, cell, OriginFor(trigger)),
                       settings_.Options.AllowScripts);
}

void TPoemForm::RunBookScript(int index, int trigger, bool user, int line, int cell) {
    if (!scriptRunner_) return;
    scriptRunner_->RunIndex(book_.Scripts, index,
                            ContextOf(trigger, user, line, cell, OriginFor(trigger)),
                            settings_.Options.AllowScripts);
}

// Unlike OriginFor, this sets only the score book's Name, so these runs have no Folder.
void TPoemForm::RunScoreBookScript(const fbook& scoreBook, int index, int trigger, bool user,
                                   int line, int cell) {
    if (!scriptRunner_) return;
    ScriptOrigin origin;
    origin.Name = scoreBook.Title;
    scriptRunner_->RunIndex(scoreBook.Scripts, index, ContextOf(trigger, user, line, cell, origin),
                            settings_.Options.AllowScripts);
}

// Scripts run top-down. On a book open, the theme's mode script and the book script run. A part
// script runs when the part changes, a chapter script when the part or chapter changes, and the
// article script every time. Before each level's script, media is reset from that level. Example:
// from part 0, chapter 2 to part 0, chapter 3 runs the chapter and article scripts only. A
// previous index out of range becomes {-1,-1,-1}, which differs from every valid entry, so the
// part and chapter scripts run too.
void TPoemForm::RunArticleScripts(int previous, bool bookOpened) {
    if (article_ < 0 || article_ >= ArticleCount()) return;
    const ArticleRef& r = articles_[static_cast<size_t>(article_)];
    const bool hadOne = previous >= 0 && previous < ArticleCount();
    const ArticleRef before =
        hadOne ? articles_[static_cast<size_t>(previous)] : ArticleRef{-1, -1, -1};
    if (bookOpened) {
        scriptHost_->ResetMediaFrom(stBook);
        const std::string& themeScript =
            mode_ == kModeWriting ? theme_.Header.EditorScript : theme_.Header.ReaderScript;
        RunScript(themeScript, stThemeMode, false);
        RunBookScript(book_.Script, stBook, false);
    }
    // r.part and r.chapter are used without checks; entries of articles_ must point into
    // book_.Parts.
    const fpart& part = book_.Parts[static_cast<size_t>(r.part)];
    const fchapter& chapter = part.Chapters[static_cast<size_t>(r.chapter)];
    if (bookOpened || before.part != r.part) {
        scriptHost_->ResetMediaFrom(stPart);
        RunBookScript(part.Script, stPart, false);
    }
    if (bookOpened || before.part != r.part || before.chapter != r.chapter) {
        scriptHost_->ResetMediaFrom(stChapter);
        RunBookScript(chapter.Script, stChapter, false);
    }
    // The previous article's media items go, the music it started stops.
    scriptHost_->ResetMediaFrom(stArticle);
    scriptHost_->MediaMenuClear();
    // Only a piece started as a foreground piece (mediaPlaying_) is stopped here; background music
    // keeps playing across articles.
    if (mediaPlaying_ && player_) {
        player_->Close();
        mediaPlaying_ = false;
    }
    RunBookScript(chapter.Articles[static_cast<size_t>(r.article)].Script, stArticle, false);
    if (settings_.Options.AutoPlayMusic && !scriptHost_->MediaItems().empty()) {
        // Fires after one second. It checks again, because in that time the user may have started
        // a piece, turned auto-play off, or moved to an article without items.
        QTimer::singleShot(1000, this, [this] {
            if (!mediaPlaying_ && settings_.Options.AutoPlayMusic &&
                !scriptHost_->MediaItems().empty())
                PlayMediaFile(scriptHost_->MediaItems().front().first);
        });
    }
}

void TPoemForm::RunNoteScript(int kind) {
    int note = 0;
    // Kinds outside mkPoemComment..mkTitleNote keep note 0. Index 0 and indices past the end mean
    // "no note", and nothing runs.
    if (kind >= mkPoemComment && kind <= mkTitleNote) note = NotesOf(book_, Position()).Of(kind);
    if (note <= 0 || note >= static_cast<int>(book_.Notes.size())) return;
    RunBookScript(book_.Notes[static_cast<size_t>(note)].Script,
                  kind == mkAuthorInfo ? stAuthorNote : stNote, false);
}

// Both scripts run as user acts. The note script runs only when `matches` is set and without the
// cell's position. The click script runs unless `twice` is set, and is told the line and cell.
void TPoemForm::RunCellScripts(int line, int cell, bool matches, bool twice) {
    if (line < 0 || line >= static_cast<int>(shownPoem_.lines.size())) return;
    const tchars& cells = shownPoem_.lines[static_cast<size_t>(line)].cells;
    if (cell < 0 || cell >= static_cast<int>(cells.size())) return;
    const tPoemChar& c = cells[static_cast<size_t>(cell)];
    if (matches && c.note > 0 && c.note < static_cast<int>(book_.Notes.size()))
        RunBookScript(book_.Notes[static_cast<size_t>(c.note)].Script, stClick, true);
    if (!twice && c.click_script > 0) RunBookScript(c.click_script, stClick, true, line, cell);
}

windows::TShowform* TPoemForm::Preview() {
    // The preview box is made on first use and parented to the window. Files dropped on it go to
    // OpenDroppedFiles, and it takes the remembered rectangle at once.
    if (!preview_) {
        preview_ = new windows::TShowform(this);
        preview_->OnDrop = [this](const QStringList& files) { OpenDroppedFiles(files); };
        SetPreviewRect(previewRect_);
    }
    return preview_;
}

void TPoemForm::SetPreviewRect(const QRect& rect) {
    // The rectangle is remembered even before the box exists, so that Preview() can apply it
    // later.
    previewRect_ = rect;
    if (!preview_) return;
    QRect r = rect;
    // An empty rectangle falls back to the theme's box for the current mode. Width and height are
    // held to at least 1, so a theme width of 0 gives a 1-pixel box.
    if (r.isEmpty()) {
        const theme::tThemeHeader& h = theme_.Header;
        const auto& p = mode_ == kModeWriting ? h.PreviewEditor : h.PreviewReader;
        r = QRect(p.Left, p.Top, std::max(1, p.Width), std::max(1, p.Height));
    }
    const QColor fill = theme::ToQColor(theme_.Header.PreviewColor, Qt::white, &theme_);
    const QColor frame = theme::ToQColor(theme_.Header.PreviewBoxColor, Qt::black, &theme_);
    // The rectangle is in window coordinates and is moved to screen coordinates. The fill falls
    // back to white and the frame to black.
    preview_->SetBounds(QRect(mapToGlobal(r.topLeft()), r.size()), fill, frame);
}

void TPoemForm::ShowPreviewPicture(const QString& file, bool show) {
    // Clearing the picture must not create a box that was never shown.
    if (file.isEmpty() && !preview_) return;
    windows::TShowform* preview = Preview();
    if (show) SetPreviewRect(previewRect_);  // the box follows the window and the mode
    preview->ShowPreview(file, show);
}

void TPoemForm::HidePreview() {
    if (preview_) preview_->HidePreview();
}

void TPoemForm::ZoomPreview() {
    if (preview_) preview_->ZoomPreview();
}

MediaPlayer* TPoemForm::Player() {
    // The player is made lazily. When a foreground piece ends and nothing else has started within
    // one second, the script's music in force is played. The end of background music, where
    // mediaPlaying_ is false, is ignored.
    if (!player_) {
        player_ = new MediaPlayer(this);
        // When a piece ends, the background music in force comes back.
        connect(player_, &MediaPlayer::finished, this, [this] {
            if (!mediaPlaying_) return;
            mediaPlaying_ = false;
            QTimer::singleShot(1000, this, [this] {
                if (!mediaPlaying_) ApplyBackgroundMusic(scriptHost_->MusicInForce());
            });
        });
    }
    return player_;
}

void TPoemForm::PlayMediaFile(const std::string& file) {
    Player()->Play(QString::fromStdString(file));
    // An empty file leaves mediaPlaying_ false, so background music may take over again.
    mediaPlaying_ = !file.empty();
}

void TPoemForm::MediaCommand(int op) {
    // Without a player there is nothing to control. Every op except Stop acts only on a foreground
    // piece. Stop closes the player whatever plays, background music included, and an op value
    // matching no case does nothing.
    if (!player_) return;
    switch (static_cast<MediaOp>(op)) {
        case MediaOp::PlayPause:
            if (mediaPlaying_) player_->PauseToggle();
            break;
        case MediaOp::Pause:
            if (mediaPlaying_) player_->Pause();
            break;
        case MediaOp::Resume:
            if (mediaPlaying_) player_->Resume();
            break;
        case MediaOp::Rewind:
            if (mediaPlaying_) player_->Rewind();
            break;
        case MediaOp::Stop:
            player_->Close();
            mediaPlaying_ = false;
            break;
    }
}

void TPoemForm::ApplyBackgroundMusic(const std::string& file) {
    // A foreground piece wins. Background music waits until the finished handler calls this again.
    if (mediaPlaying_) return;
    if (file.empty() || !settings_.Options.AllowBackGroundMusic) {
        if (player_) player_->Close();
        return;
    }
    const QString path = QString::fromStdString(file);
    // The same file, compared with the upper-cased path, is not restarted while it plays, so
    // re-applying the music in force leaves it running.
    if (player_ && player_->MediaName() == path.toUpper() && player_->Playing()) return;
    Player()->Play(path);
}

}  // namespace yb::app
