// Writing mode's actions and keys (undo, redo, cut, paste, new, load, save,
// the poem data dialog), and the title, author and preface controls.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <filesystem>

#include "app/main_window.h"
#include "app/writing_controller.h"
#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "scores/poem_build.h"
#include "scores/score_model.h"
#include "text/input_text.h"
#include "theme/qt_text.h"
#include "windows/properties_form.h"

namespace yb::app {

namespace {

// Watches the preface memo: its text is taken when it loses the focus.
class FocusOutWatcher : public QObject {
  public:
    FocusOutWatcher(QObject* parent, std::function<void()> run)
        : QObject(parent), run_(std::move(run)) {}
    // Runs the callback on every focus-out of the watched object and returns false, so the event
    // still reaches the memo itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) run_();
        return false;
    }

  private:
    std::function<void()> run_;
};

}  // namespace

// Does nothing when no writing controller exists; otherwise passes the flag on to it.
void TPoemForm::EnterWritingMode(bool on) {
    if (writing_) writing_->Enter(on);
}

// Each call adds another triggered connection to every action, so a second call would make each
// key run its handler twice.
void WritingController::ConnectActions() {
    auto offer = [this](const char* name, const QString& text, QKeySequence key,
                        std::function<void()> run) {
        // An action the theme already defines under this name is reused, and its text, tooltip and
        // key are overwritten here.
        QAction* action = window_.FindAction(name);
        if (!action) {  // keys of our own that no theme names
            action = new QAction(&window_);
            action->setObjectName(name);
            window_.addAction(action);
        }
        action->setText(text);
        action->setToolTip(text);
        // An empty key sequence leaves any shortcut the action already has; the export and copy
        // entries pass one.
        if (!key.isEmpty()) action->setShortcut(key);
        // The key works while the main window is active, whichever child holds the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    offer("AC_EDITOR_UNDO", QFromUtf8("取消 (Ctrl+Z)"), QKeySequence(Qt::CTRL | Qt::Key_Z),
          [this] { Undo(); });
    offer("AC_EDITOR_REDO", QFromUtf8("重做 (Ctrl+Y)"), QKeySequence(Qt::CTRL | Qt::Key_Y),
          [this] { Redo(); });
    // Ctrl+X is cut here, as in every other editor; redo keeps Ctrl+Y.
    offer("AC_CUT", QFromUtf8("剪下 (Ctrl+X)"), QKeySequence(Qt::CTRL | Qt::Key_X),
          [this] { Cut(); });
    // Outside editing the key is still taken by the action but does nothing.
    offer("AC_PASTE", QFromUtf8("貼上 (Ctrl+V)"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] {
        if (modes_.Editing()) PasteText(QGuiApplication::clipboard()->text());
    });
    offer("AC_SELECT_ALL", QFromUtf8("全選 (Ctrl+A)"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
        if (!modes_.Editing()) return;
        editor_.Caret().SelectAll(editor_.Poem().lines);
        Refresh();
    });
    // Unsaved changes are checked first. From outside writing mode it enters writing mode and
    // stops there if no poem exists or editing has resumed; otherwise the user picks a score and
    // editing starts only if a score was chosen.
    offer("AC_NEW_POEM", QFromUtf8("新稿 (Ctrl+N)"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (!CanLeaveUnsaved()) return;
        if (!modes_.InWritingMode()) {
            Enter(true);
            if (!editor_.HasPoem() || modes_.Editing()) return;
        }
        if (PickScore()) GotoEditing();
    });
    offer("AC_LOAD_POEM", QFromUtf8("讀稿 (Ctrl+L)"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        // Loading needs a score book as well, and opens the picker on its collections page.
        if (!CanLeaveUnsaved() || !EnsureScoreBook()) return;
        PickScore(TPickPage::kCollections);
    });
    offer("AC_SAVE_POEM", QFromUtf8("存稿 (Ctrl+S)"), QKeySequence(Qt::CTRL | Qt::Key_S),
          [this] { Save(); });
    offer("AC_SAVE_POEM_AS", QFromUtf8("另存 (Ctrl+T)"), QKeySequence(Qt::CTRL | Qt::Key_T),
          [this] { SaveAs(); });
    // Outside writing mode F8 enters it; inside it returns to editing.
    offer("AC_GOTO_EDITING", QFromUtf8("繼續寫作 (F8)"), QKeySequence(Qt::Key_F8), [this] {
        if (!modes_.InWritingMode())
            Enter(true);
        else
            GotoEditing();
    });
    offer("AC_SHOW_POEM_INFO", QFromUtf8("作品資料 (Ctrl+K)"), QKeySequence(Qt::CTRL | Qt::Key_K),
          [this] { EditPoemInfo(); });
    offer("AC_EXAMPLE_MENU", QFromUtf8("例詞 (Ctrl+G)"), QKeySequence(Qt::CTRL | Qt::Key_G),
          [this] {
              const tEditPoem& e = editor_.Edit();
              // A negative score part means the poem has no score, so there are no examples to
              // list.
              if (!modes_.Editing() || e.score_part < 0) return;
              const std::vector<int> examples =
                  ScoreExamples(scoreBook_, e.score_part, e.score_chapter, e.score_article);
              // Twenty keys: index 0 is the score itself and 1 to 19 are examples, hence the cap
              // of 19 below. Key 0 is '1', key 9 is '0', key 10 is 'A' and key 19 is 'J'.
              const char kKeys[] = "1234567890ABCDEFGHIJ";
              QMenu menu(&window_);
              auto item = [&](int n, const QString& caption) {
                  // The ampersand makes the key a menu mnemonic, so pressing it picks the entry.
                  QAction* a = menu.addAction(QString("(&%1) ").arg(QChar(kKeys[n])) + caption);
                  a->setCheckable(true);
                  a->setChecked(e.example == n);
                  connect(a, &QAction::triggered, this, [this, n] { ShowExample(n); });
              };
              item(0, QFromUtf8("譜：%1").arg(QFromBig5(e.poem.title)));
              // An example whose article is not found is skipped, but later ones keep their
              // position number, so keys can have gaps: if the second article is missing, the
              // third still gets number 3 and key '4'.
              for (int i = 0; i < static_cast<int>(examples.size()) && i < 19; ++i)
                  if (const fpoem* a = ArticleAt(scoreBook_, e.score_part, e.score_chapter,
                                                 examples[static_cast<size_t>(i)]))
                      item(i + 1, QFromBig5(a->Title));
              // The menu runs modally at the mouse pointer; a chosen entry calls ShowExample with
              // its number.
              menu.exec(QCursor::pos());
          });
    offer("AC_EXPORT_POEM", QFromUtf8("匯出作品到文件..."), {}, [this] { ExportToFile(); });
    offer("AC_COPY_POEM_TEXT", QFromUtf8("複製作品（文本）"), {},
          [this] { CopyExport(TExportFormat::kUtf8Text); });
    offer("AC_COPY_POEM_HTML", QFromUtf8("複製作品（HTML）"), {},
          [this] { CopyExport(TExportFormat::kHtml); });
    offer("AC_COPY_POEM_BBCODE", QFromUtf8("複製作品（BBCode）"), {},
          [this] { CopyExport(TExportFormat::kBBCode); });
    ConnectStructureActions();
    UpdateActions();
}

// Enables or disables each named action from the current state; a name the window does not have is
// ignored.
void WritingController::UpdateActions() {
    const bool editing = modes_.Editing();
    auto set = [this](const char* name, bool enabled) {
        if (QAction* a = window_.FindAction(name)) a->setEnabled(enabled);
    };
    set("AC_EDITOR_UNDO", editing && editor_.CanUndo());
    set("AC_EDITOR_REDO", editing && editor_.CanRedo());
    set("AC_CUT", editing);
    set("AC_PASTE", editing);
    set("AC_SELECT_ALL", editing);
    set("AC_NEW_POEM", true);
    set("AC_LOAD_POEM", true);
    set("AC_SAVE_POEM", editing && editor_.IsModified());
    set("AC_SAVE_POEM_AS", editing && (editor_.IsModified() || !editor_.Edit().file_name.empty()));
    set("AC_GOTO_EDITING", editor_.HasPoem() && !editing);
    set("AC_SHOW_POEM_INFO", editing);
    set("AC_EXAMPLE_MENU", editing);
    for (const char* name :
         {"AC_EXPORT_POEM", "AC_COPY_POEM_TEXT", "AC_COPY_POEM_HTML", "AC_COPY_POEM_BBCODE"})
        set(name, editing);
    UpdateStructureActions();
}

// Switches the shown example and redraws; ignored outside editing.
void WritingController::ShowExample(int n) {
    if (!modes_.Editing()) return;
    editor_.ShowExample(scoreBook_, n);
    Refresh();
}

// Title, author and preface may change with the undone step, so the controls are refreshed before
// the grid.
void WritingController::Undo() {
    if (!modes_.Editing() || !editor_.Undo()) return;
    ShowTexts();
    Refresh();
}

void WritingController::Redo() {
    if (!modes_.Editing() || !editor_.Redo()) return;
    ShowTexts();
    Refresh();
}

// The selection is copied only when it holds text, but the delete is requested either way.
void WritingController::Cut() {
    if (!modes_.Editing()) return;
    const std::string text = editor_.Caret().SelectedText(editor_.Poem().lines);
    if (!text.empty()) QGuiApplication::clipboard()->setText(QFromBig5(text));
    editor_.DeleteSelection(true);
    Refresh();
}

void WritingController::ShowTexts() {
    if (auto* title = qobject_cast<theme::ShadowLabel*>(window_.Control("LB_EDITORTITLE")))
        title->SetText(QFromBig5(editor_.Text(TPoemText::kTitle)));
    if (auto* author = qobject_cast<theme::ShadowLabel*>(window_.Control("LB_EDITORAUTHOR")))
        author->SetText(QFromBig5(editor_.Text(TPoemText::kAuthor)));
    if (auto* memo = qobject_cast<QTextEdit*>(window_.Control("ME_EDITORMEMO"))) {
        // The preface is stored with CRLF line ends and shown with LF.
        const QString preface = QFromBig5(editor_.Text(TPoemText::kPreface)).replace("\r\n", "\n");
        // setPlainText resets the memo's cursor and its own undo history, so it is called only
        // when the text differs.
        if (memo->toPlainText() != preface) memo->setPlainText(preface);
    }
}

// Does nothing outside editing or when the theme has no such label.
void WritingController::EditLabel(const char* name, TPoemText which) {
    auto* label = qobject_cast<theme::ShadowLabel*>(window_.Control(name));
    if (!modes_.Editing() || !label) return;
    // The label is edited in place: a line edit over it until Enter or the focus leaves.
    auto* edit = new QLineEdit(label->parentWidget());
    edit->setObjectName(QString(name) + "_EDIT");
    edit->setGeometry(label->geometry());
    edit->setFont(label->font());
    edit->setText(QFromBig5(editor_.Text(which)));
    edit->setPlaceholderText(which == TPoemText::kTitle ? QFromUtf8("請輸入題目")
                                                        : QFromUtf8("請輸入作者"));
    edit->show();
    edit->setFocus();
    edit->selectAll();
    // editingFinished fires on Enter and again when the focus leaves. Hiding the edit on the first
    // call makes the visibility check drop the second.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, which] {
        if (!edit->isVisible()) return;
        edit->hide();
        // Titles and authors take the road of the poem's own text: simplified and variant
        // forms become Big5 standard forms, and a character without one is named, not lost.
        const TInputText input = NormalizeInputText(edit->text().trimmed().toStdString());
        // If any character has no Big5 form, the user is told and the stored text stays as it was.
        if (!input.missing.empty()) {
            Message(QString::fromStdString(MissingCharsMessage(input.missing)));
        } else if (input.big5 != editor_.Text(which)) {
            editor_.SetText(which, input.big5);
        }
        ShowTexts();
        UpdateActions();
        // deleteLater is needed because this code runs inside the edit's own signal.
        edit->deleteLater();
        window_.PoemGrid()->setFocus();
    });
}

// Clicking the title or author label opens the in-place edit; the preface is taken back when the
// memo loses the focus.
void WritingController::ConnectTextControls() {
    if (auto* title = qobject_cast<theme::ShadowLabel*>(window_.Control("LB_EDITORTITLE")))
        connect(title, &theme::ShadowLabel::clicked, this,
                [this] { EditLabel("LB_EDITORTITLE", TPoemText::kTitle); });
    if (auto* author = qobject_cast<theme::ShadowLabel*>(window_.Control("LB_EDITORAUTHOR")))
        connect(author, &theme::ShadowLabel::clicked, this,
                [this] { EditLabel("LB_EDITORAUTHOR", TPoemText::kAuthor); });
    if (auto* memo = qobject_cast<QTextEdit*>(window_.Control("ME_EDITORMEMO")))
        memo->installEventFilter(new FocusOutWatcher(this, [this, memo] {
            if (!modes_.Editing()) return;
            QString text = memo->toPlainText();
            // LF is turned back into CRLF, reversing ShowTexts, so an unchanged memo compares
            // equal to the stored preface.
            text.replace("\n", "\r\n");
            const std::string big5 = Big5FromQ(text);
            if (big5 != editor_.Text(TPoemText::kPreface)) {
                editor_.SetText(TPoemText::kPreface, big5);
                UpdateActions();
            }
        }));
}

namespace {

// The rhyme systems a poem may be checked under: those its score allows whose
// readings the character database holds, in the menu's order.
std::vector<int> RhymeSystemChoices(std::uint8_t allowed) {
    // Each system maps to a character block by its position in the enum: up to rsCiYun the
    // PingShui block, up to rsPingyin18 the PingYin block, and the rest the Cantonese block.
    std::vector<int> systems;
    for (const TRhymeSystem system : kRhymeSystemMenuOrder) {
        const int block = system <= rsCiYun       ? cbPingShui
                          : system <= rsPingyin18 ? cbPingYin
                                                  : cbCantonese;
        // Bit N of the mask allows system N; for example, system 2 needs bit value 4. A system
        // whose block is not loaded is left out even when allowed.
        if ((allowed & (1u << system)) != 0 && IsBlockLoaded(block)) systems.push_back(system);
    }
    return systems;
}

}  // namespace

// The dialog edits local copies through pointers; nothing reaches the poem unless the dialog
// returns 1.
void WritingController::EditPoemInfo() {
    if (!modes_.Editing()) return;
    std::string title = editor_.Text(TPoemText::kTitle);
    std::string author = editor_.Text(TPoemText::kAuthor);
    std::string preface = editor_.Text(TPoemText::kPreface);
    std::string comment = editor_.Text(TPoemText::kComment);
    std::string remark = editor_.Text(TPoemText::kRemark);
    const tEditPoem& e = editor_.Edit();
    std::string score = Utf8ToBig5("【") + e.poem.title + Utf8ToBig5("】");
    const std::vector<int> systems = RhymeSystemChoices(e.poem.allowed_systems);
    std::vector<std::string> systemNames;
    // Holds an index into the choices, not a system number; it stays 0 when the poem's current
    // system is not offered.
    std::uint8_t system = 0;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systemNames.push_back(RhymeSystemCaption(systems[i]));
        if (systems[i] == e.rhyme_system) system = static_cast<std::uint8_t>(i);
    }
    std::string scoreBook = e.score_book;
    // The collection's file name with its title, and the folder it lies in.
    std::string file, place = Utf8ToBig5("未儲存");
    if (!e.file_name.empty()) {
        const std::filesystem::path path = e.file_name;
        file = path.filename().string();
        tPoemFileRec rec;
        // The collection's title is appended only when it can be read and is not empty.
        if (collections_.ListCollection(path, rec) && !rec.title.empty())
            file += " (" + rec.title + ")";
        place = path.parent_path().string();
    }
    // The two times are copies shown read-only; changes to them are never written back.
    double created = e.created, modified = e.modified;
    const auto row = theme::PropertyRow;
    // With fewer than two choices the rhyme row is read-only.
    theme::tPropertyData rhyme = row("用韻", &system, theme::kPropIndex8, systems.size() < 2);
    rhyme.List = systemNames;
    windows::TPropertiesForm form(&window_);
    form.setObjectName("POEM_INFO");
    form.setWindowTitle(QFromUtf8("作品資料"));
    form.AddProperties(
        {row("標題", &title, theme::kPropLine, false),
         row("作者", &author, theme::kPropLine, false), row("格律", &score, theme::kPropLine, true),
         rhyme, row("序", &preface, theme::kPropMemo, false),
         row("說明", &comment, theme::kPropMemo, false),
         row("備註", &remark, theme::kPropMemo, false),
         row("譜書", &scoreBook, theme::kPropLine, true),
         row("建立", &created, theme::kPropDateTime, true),
         row("修改", &modified, theme::kPropDateTime, true),
         row("檔案", &file, theme::kPropLine, true), row("位置", &place, theme::kPropLine, true)});
    // Any result other than 1 counts as a cancel and discards every edit.
    if (form.Execute() != 1) return;
    // Each change is its own undo step, in the dialog's order.
    auto setText = [this](TPoemText which, const std::string& value) {
        if (value != editor_.Text(which)) editor_.SetText(which, value);
    };
    setText(TPoemText::kTitle, title);
    setText(TPoemText::kAuthor, author);
    // The check also covers an empty choice list, where index 0 points at nothing.
    if (system < systems.size()) editor_.SetRhymeSystem(systems[system]);  // rechecks the poem
    setText(TPoemText::kPreface, preface);
    setText(TPoemText::kComment, comment);
    setText(TPoemText::kRemark, remark);
    // The labels and memo are refreshed, since the dialog may have changed title, author or
    // preface.
    ShowTexts();
    Refresh();
}

}  // namespace yb::app
