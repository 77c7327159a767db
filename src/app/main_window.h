#pragma once
// The poem window: the main window laid out by a theme, with the fixed controls
// every theme places (book, title and author labels, memos, the three contents
// lists, the poem grid and the side grid) and the theme's own pictures.

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/candidate_grid.h"
#include "app/command_line.h"
#include "app/grid_widget.h"
#include "app/options.h"
#include "app/reader_logic.h"
#include "books/book.h"
#include "theme/ex_controls.h"
#include "theme/theme_model.h"

namespace yb::windows {
class TDictionaryForm;
class TTocForm;
class TSearchForm;
class TShowform;
}  // namespace yb::windows

namespace yb::app {

class ImeController;
class MediaPlayer;
class ScriptRunner;
class WindowScriptHost;
struct ScriptOrigin;
class WritingController;
class TOptionForm;

/// Window modes.
enum WindowMode : int { kModeReading = 0, kModeWriting = 1 };

class TPoemForm : public QWidget {
    Q_OBJECT
  public:
    TPoemForm(Settings& settings, CommandLine commandLine, QWidget* parent = nullptr);
    ~TPoemForm() override;

    /// Applies a theme ("" or "DEFAULTTHEME" for the built-in one). False with
    /// the (UTF-8) message when it cannot be loaded; the window then keeps no
    /// theme controls. Unknown action names are collected in Warnings().
    bool ApplyTheme(const std::string& theme, QString* error);
    /// The theme named in the settings, or the built-in one when that fails;
    /// the built-in theme's own settings are then read from `ini`.
    void ApplyThemeFromSettings(const IniFile* ini = nullptr);
    const theme::ThemeDocument& Theme() const { return theme_; }
    const QStringList& Warnings() const { return warnings_; }

    void SetMode(int mode);
    int Mode() const { return mode_; }
    /// Places every themed control for the current mode and client size.
    void Relayout();

    QAction* FindAction(const QString& name) const;
    theme::TExControls& Registry() { return registry_; }
    QWidget* Control(const std::string& name) const;

    /// Opens a book and shows its remembered article. False with a message.
    bool OpenBookFile(const std::string& path, QString* error);
    const fbook& Book() const { return book_; }
    int ArticleIndex() const { return article_; }
    int ArticleCount() const { return static_cast<int>(articles_.size()); }
    void ShowArticle(int index);

    /// The once-only steps of the first activation: recent list, first book,
    /// writing mode from the command line, the start notice.
    void FirstActivation();
    /// Where user messages go (the themed message box unless replaced).
    /// Shows the window in a screen mode (0 normal, 1 full screen, 2
    /// transparent, 3 transparent full screen) as far as the theme allows;
    /// nothing happens when that is the current mode, unless forced.
    void ApplyScreenMode(int mode, bool force);
    /// Lets the picture worker draw the window's SVG background at the
    /// window's present size while the start goes on; the first paint takes
    /// it if the size is still the same.
    void DrawBackgroundAhead();
    int ScreenMode() const { return screenMode_; }
    /// Stays above other windows, possible only in the transparent modes of a
    /// theme that allows it.
    void SetStayOnTop(bool on);
    bool StaysOnTop() const { return (windowFlags() & Qt::WindowStaysOnTopHint) != 0; }

    /// Fills the context menu for a place of the window (what the right
    /// button opens); `over` is the control under the mouse, remembered for
    /// copying.
    void FillContextMenu(QMenu& menu, MenuPlace place, QWidget* over);

    void SetMessageSink(std::function<void(const QString&)> sink) { messages_ = std::move(sink); }
    /// Stores the reading position and the window position in the settings.
    void StoreState();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

  private:
    void CreateActions();
    void CreateFixedControls();
    void ConnectActions();
    void Message(const QString& text);
    QString FontFamily(const std::string& nameBig5) const;
    QFont MakeFont(const theme::ThemeFont& font) const;
    bool BuildPicture(const theme::ThemeControl& c, QString* error);
    void ConfigureFixed(const theme::ThemeControl& c);
    void ApplyModeVisibility(theme::tExControlInfo& info) const;
    void FillCombos();
    void UpdateActions();
    QString Text(const std::string& big5) const;
    // Screen modes and window dragging (screen_modes.cpp).
    void ConnectScreenActions();
    void ConnectQuickOptions();
    void UpdateScreenActions();
    void UpdateWindowMask();
    QRegion TransparentRegion() const;
    bool CanDragWindow() const;
    void DragPress(QPoint global);
    bool DragMove(QPoint global);
    void DragRelease();
    QPointer<QWidget> menuControl_;  // the control the context menu opened over
    WindowDrag drag_;
    bool justDragged_ = false;  // the last press moved the window: its release is no click
    WindowPlan plan_;
    int screenMode_ = -1;

  public:
    // The reading side (reader_actions.cpp).
    TPoemGrid* PoemGrid() const;
    /// Goes to a position of the book; false when it is out of range.
    bool GoTo(int part, int chapter, int article);
    void GoToSerial(int serial);
    /// Opens a dropped file as a book; more than one file only gives the message.
    bool OpenDroppedFiles(const QStringList& files);
    /// Fills the memo with a note kind (or `text` for kinds 6 and 7).
    void ShowInfo(int kind, const std::string& big5Text = std::string());
    int MemoKind() const { return memoKind_; }
    BookPos Position() const;
    windows::TTocForm* Contents();
    windows::TSearchForm* SearchWindow();

    /// Fills a menu with the book's bookmarks (those that lead to an article)
    /// and the actions to delete and add one.
    void FillBookmarkMenu(QMenu& menu);
    // Writing mode (writing_controller.cpp and the writing_*.cpp files).
    void EnterWritingMode(bool on);
    WritingController* Writing() const { return writing_.get(); }
    /// The program's own input method (ime_actions.cpp).
    ImeController* InputMethod() const { return ime_.get(); }

    // The options dialog (window_options.cpp).
    /// Where OK in the options dialog writes the settings ("": nowhere).
    void SetSettingsFile(const std::string& path) { settingsFile_ = path; }
    /// Opens the options dialog (modal to the window) and returns it.
    TOptionForm* ShowOptions();
    /// Applies a settings record as the options dialog hands it over.
    void ApplyOptions(const TOptions& options);
    /// The theme chooser's list: the built-in theme, the bundled and the user's themes.
    std::vector<theme::tThemeFileInfo> ThemeChoices() const;

  private:
    void ConnectOptionsActions();
    /// The start notice (menu and help keys, the theme's own message), unless
    /// the user asked not to see it again.
    void ShowStartNotice();
    bool SaveSettingsFile(const TOptions& before);
    std::string settingsFile_;

  private:
    friend class WritingController;
    std::unique_ptr<WritingController> writing_;
    void ConnectImeActions();
    std::unique_ptr<ImeController> ime_;
    void ConnectReaderActions();
    void ConnectReaderLabelsAndGrid();
    void ConnectContentsCombos();
    // What the reading actions do (reader_commands.cpp).
    void ToggleOption(bool TOptions::*field);
    void ShowCommentOrTitleNote();
    void ShowBookFacts();
    void ToggleHorizontal();
    void ToggleGridLine();
    void ToggleContentsWindow();
    void ShowSearchWindow();
    void SearchNext();
    void AddBookmarkHere();
    void ShowBookmarkMenu();
    void ShowRecentBookMenu();
    void SaveBookAs();
    void CopyFromControl();
    void UpdateReaderActions();
    /// Loads the character database the first time it is needed (hints,
    /// checking, the dictionary); a failure is said once.
    void LoadCharDatabaseOnce();
    void ShowArticleInGrid();
    void ShowArticleInfo();
    void AltMoveTo(AltMove move);
    void RebuildBookMenus();
    std::string RelativeBookPath() const;
    int memoKind_ = 0;
    tpoem shownPoem_;
    windows::TTocForm* toc_ = nullptr;
    windows::TSearchForm* search_ = nullptr;

  public:
    // The dictionary window (dictionary_actions.cpp).
    /// Shows the dictionary window (made on first use) at a page, 0 keeping
    /// the page it shows; the rhyme book page shows the current rhyme system.
    windows::TDictionaryForm* ShowDictionary(int page);
    /// Shows the dictionary at the section that explains a rule the checker
    /// names ("失粘" ...); false when no section does.
    bool ShowRuleSection(const QString& ruleName);

  private:
    void ConnectDictionaryActions();
    QPointer<windows::TDictionaryForm> dictionary_;

  public:
    // Book and theme scripts, the preview box and music (script_window.cpp).
    /// Runs a script (Big5) under a trigger (ScriptTrigger); `user` when the
    /// user's own click or key runs it.
    void RunScript(const std::string& text, int trigger, bool user, int line = -1, int cell = -1);
    /// Runs script `index` of the book's script list.
    void RunBookScript(int index, int trigger, bool user, int line = -1, int cell = -1);
    /// Runs script `index` of the score book's script list (writing mode).
    void RunScoreBookScript(const fbook& scoreBook, int index, int trigger, bool user = false,
                            int line = -1, int cell = -1);
    WindowScriptHost& Scripts() { return *scriptHost_; }
    void ShowPreviewPicture(const QString& file, bool show);
    void HidePreview();
    void ZoomPreview();
    /// The preview box relative to the client origin.
    void SetPreviewRect(const QRect& rect);
    windows::TShowform* Preview();
    void PlayMediaFile(const std::string& file);
    /// MediaOp of the script host.
    void MediaCommand(int op);
    /// Background music in force (empty: none), unless other media plays.
    void ApplyBackgroundMusic(const std::string& file);
    MediaPlayer* Player();
    /// The media menu: play or pause, stop, then the article's pieces as
    /// radio items, the one playing checked.
    void FillMediaMenu(QMenu& menu);
    /// Shift+F12: the picture dialog previews each picture under the cursor;
    /// the chosen one becomes the current preview, cancel brings back the old.
    void ChoosePreviewPicture();
    /// The picture dialog (replaceable for tests): starts in `folder`, calls
    /// `preview` for each file the cursor rests on, returns the chosen file
    /// or "" on cancel.
    std::function<QString(const QString& folder,
                          const std::function<void(const QString&)>& preview)>
        PicturePicker;

  private:
    friend class WindowScriptHost;
    ScriptOrigin OriginFor(int trigger) const;
    void RunArticleScripts(int previous, bool bookOpened);
    void RunNoteScript(int kind);
    void RunCellScripts(int line, int cell, bool matches, bool twice);
    void ConnectScriptActions();
    /// The action a theme picture runs in one mode: a script action, one of
    /// the window's actions, or none (an unknown name is noted in Warnings()).
    QAction* PictureAction(const theme::TControlPlacement& placement);
    std::unique_ptr<WindowScriptHost> scriptHost_;
    std::unique_ptr<ScriptRunner> scriptRunner_;
    QPointer<windows::TShowform> preview_;
    QRect previewRect_;
    MediaPlayer* player_ = nullptr;
    bool mediaPlaying_ = false;  // a piece the user or a script chose, not the background music

    Settings& settings_;
    CommandLine commandLine_;
    theme::TExControls registry_;
    theme::ThemeDocument theme_;
    QStringList warnings_;
    std::vector<QAction*> actions_;
    std::vector<QAction*> scriptActions_;
    std::map<std::string, QWidget*> fixed_;
    QString backgroundFile_;
    QImage background_;
    std::shared_ptr<theme::SvgDrawing> backgroundAhead_;
    QColor backgroundColour_;
    int mode_ = kModeReading;
    bool activated_ = false;
    fbook book_;
    std::string bookPath_;
    struct ArticleRef {
        int part, chapter, article;
    };
    std::vector<ArticleRef> articles_;
    int article_ = -1;
    std::function<void(const QString&)> messages_;
    bool filling_ = false;
    std::string themeName_;
    QSize themeSize_;
};

}  // namespace yb::app
