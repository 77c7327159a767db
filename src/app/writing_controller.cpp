// Writing mode: entering and leaving it, the pick dialog on the score book,
// and the poem grid's keys, input method text and clicks mapped to the
// editing model.
#include "app/writing_controller.h"

#include <QAction>
#include <QKeyEvent>
#include <QTreeView>

#include "app/candidate_grid.h"
#include "app/grid_hint.h"
#include "app/grid_layout.h"
#include "app/main_window.h"
#include "app/script_parser.h"
#include "books/packed_book.h"
#include "chars/char_database.h"
#include "collections/collection_views.h"
#include "collections/pfd_time.h"
#include "scores/cell_explain.h"
#include "scores/poem_build.h"
#include "text/codepage.h"
#include "text/input_text.h"
#include "theme/qt_text.h"
#include "windows/contents_window.h"
#include "windows/message_dialog.h"

namespace yb::app {

namespace {}  // namespace

WritingController::WritingController(TPoemForm& window) : QObject(&window), window_(window) {
    // A cell's change script runs as the writer's character lands in it.
    editor_.SetCellScriptRunner([this](int script, TCellPos cell) {
        // The script runs against the loaded score book for the given line and cell.
        window_.RunScoreBookScript(scoreBook_, script, stCell, true, cell.line, cell.cell);
    });
    ConnectActions();
    ConnectTextControls();
    // The connection is made only when the window has an SG_WIZARD control that is a
    // CandidateGrid. A candidate is applied only while editing, replacing the selection's caret
    // cell.
    if (auto* side = qobject_cast<CandidateGrid*>(window_.Control("SG_WIZARD")))
        connect(side, &CandidateGrid::chosen, this, [this](const std::string& big5) {
            if (!modes_.Editing()) return;
            editor_.Caret().Collapse();
            editor_.SetCaretChar(big5);  // the caret stays to show what the cell now says
            Refresh();
            window_.PoemGrid()->setFocus();
        });
    // A new line length re-flows the poem, clamped to at least 1, so a length of 0 is treated as
    // 1.
    connect(window_.PoemGrid(), &TPoemGrid::lineLengthChanged, this, [this](int length) {
        if (!modes_.Editing()) return;
        editor_.SetWidth(std::max(1, length));
        Refresh();
    });
}

void WritingController::Message(const QString& text) { window_.Message(text); }

// Clamped like the line-length handler, so the editor never gets a width of 0.
int WritingController::Width() const { return std::max(1, window_.PoemGrid()->LineLength()); }

// Loads the character database whenever the Ping Shui block is missing, ignoring its message. The
// score book loads only until one succeeds, and a failed attempt leaves scoreBookLoaded_ false so
// the next call tries again.
bool WritingController::EnsureScoreBook() {
    // The checking needs the character database (the reading side may not
    // have loaded it yet).
    if (!IsBlockLoaded(cbPingShui)) {
        std::string message;
        LoadCharDatabase(window_.settings_.Dirs.App + "YBCHAR.DAT", kAllCharBlocks, true, message);
    }
    if (scoreBookLoaded_) return true;
    const std::string folder = window_.settings_.Dirs.Books;
    std::string name = window_.commandLine_.ScoreBook.empty() ? std::string("score.pbz")
                                                              : window_.commandLine_.ScoreBook;
    // The loader returns 0 when the file cannot be opened and 1 when it opened but has no parts or
    // is not a score book. It returns 2 when the book is taken. A name starting with '/' is used
    // as given; any other is put after the books folder. scoreBook_ is replaced only on 2.
    auto load = [&](const std::string& file) {
        std::string message;
        const std::string path = file.find('/') == 0 ? file : folder + file;
        fbook book;
        if (!OpenBook(book, path, message)) return 0;
        if (book.Parts.empty() || !book.ScoreBook) return 1;
        scoreBook_ = std::move(book);
        scoreBookPath_ = path;
        return 2;
    };
    int result = load(name);
    // Only a file that could not be opened falls back to score.pbz. A file that opened but is not
    // a score book is reported and not replaced.
    if (result == 0 && name != "score.pbz") {
        name = "score.pbz";
        result = load(name);
    }
    if (result == 1)
        Message(window_.Text(Utf8ToBig5(name)) + QFromUtf8("是普通的韻筆詩集，而不是詞譜。"));
    scoreBookLoaded_ = result == 2;
    return scoreBookLoaded_;
}

void WritingController::Enter(bool on) {
    // Entering or leaving twice in a row does nothing.
    if (on == modes_.InWritingMode()) return;
    if (on && !EnsureScoreBook()) {
        if (scoreBookPath_.empty()) Message(QFromUtf8("找不到詞譜，無法進入寫作模式。"));
        return;
    }
    // modes_ decides whether a score must be picked first. Leaving still records the change in
    // modes_ before Leave tidies the grid.
    const TEnterResult result = modes_.EnterWriting(on, false, editor_.HasPoem());
    if (!on) {
        Leave();
        return;
    }
    window_.SetMode(kModeWriting);
    if (result == TEnterResult::kPickScore) {
        if (!PickScore()) return;  // cancelled: back to reading
    }
    GotoEditing();
}

// Detaches the grid from this controller and turns writing off, then shows the current article in
// reading mode.
void WritingController::Leave() {
    TPoemGrid* grid = window_.PoemGrid();
    grid->SetInput(nullptr);
    grid->SetWriting(false);
    // The check avoids a second EnterWriting(false) when Enter has already made that call.
    if (modes_.InWritingMode()) modes_.EnterWriting(false, false, editor_.HasPoem());
    window_.SetMode(kModeReading);
    window_.ShowArticle(window_.ArticleIndex());
}

// Offers the collections page (source 2) and the score book (source 1), opening on the one page
// names. The score page is placed at the current poem's score, or at the start when there is none.
bool WritingController::PickScore(TPickPage page) {
    windows::TTocForm* toc = window_.Contents();
    const bool wasVisible = toc->isVisible();
    const int wasMode = toc->Mode();
    toc->hide();
    modes_.BeginPick(page);
    collections_.ScanPoemFolder(window_.settings_.Dirs.Poems);
    browseBook_ = BuildBrowseBook(collections_.Files());
    std::pair<decltype(toc->OnTocAction), decltype(toc->OnTocHint)> previousCommands;
    HookCollectionCommands(*toc, previousCommands);
    toc->SetTocSource(2, &browseBook_, page == TPickPage::kCollections, -1);
    toc->SetTocSource(1, &scoreBook_, page != TPickPage::kCollections, -1);
    const tEditPoem& e = editor_.Edit();
    if (editor_.HasPoem() && e.score_part >= 0)
        toc->SetTocPosition(1, e.score_part, e.score_chapter, e.score_article);
    else
        toc->SetTocPosition(1, 0, 0, 0);
    bool chosen = false;
    std::string poemFile;
    int poemEntry = 0;
    bool openDialog = false;
    // Each pass runs the dialog again; only a cancel, or a pick that can be used, ends the loop.
    for (;;) {
        if (toc->exec() != QDialog::Accepted) break;
        const fbook* book = toc->Model()->Book();
        const int entry = toc->Model()->EntryOf(toc->Tree()->currentIndex());
        const int tocIndex = toc->Model()->TocIndex();
        const TTocEntry* e = nullptr;
        if (book && tocIndex >= 0 && entry >= 0 &&
            entry < static_cast<int>(book->Tocs[static_cast<size_t>(tocIndex)].Entries.size()))
            e = &book->Tocs[static_cast<size_t>(tocIndex)].Entries[static_cast<size_t>(entry)];
        if (!e) continue;
        // A browse-book choice only records the file and entry number. The file is opened after
        // the loop, once the old handlers are back.
        if (book == &browseBook_) {
            // A poem of a collection, a standalone poem file, or the file dialog.
            const auto& files = collections_.Files();
            const bool inRange = e->Article >= 0 && e->Article < static_cast<int>(files.size());
            if (e->Part == tkOpenFile) {
                openDialog = true;
            } else if (e->Part == tkEntry && inRange) {
                const tPoemFileRec& f = files[static_cast<size_t>(e->Article)];
                if (e->Chapter < 0 || e->Chapter >= static_cast<int>(f.entries.size())) continue;
                poemFile = f.file_name;
                poemEntry = f.entries[static_cast<size_t>(e->Chapter)].entry;
            } else if ((e->Part == tkStandalone || e->Part == tkOldFile) && inRange) {
                poemFile = files[static_cast<size_t>(e->Article)].file_name;
            } else {
                continue;  // a heading or a collection: the dialog stays
            }
            modes_.Confirm(TPickItem::kCollectionPoem, true);
            break;
        }
        // A negative Part, or a position with no article, is a heading.
        const fpoem* article =
            e->Part >= 0 ? ArticleAt(scoreBook_, e->Part, e->Chapter, e->Article) : nullptr;
        if (!article) continue;  // a heading: the dialog stays
        // A score without a unique id is refused. The pick state is reset with BeginPick and the
        // dialog shown again.
        if (modes_.Confirm(TPickItem::kScore, article->UniqueId != 0) == TConfirmResult::kRefused) {
            Message(QFromUtf8("你所選擇的詩／譜沒有Unique ID，沒法用來寫作。"));
            modes_.BeginPick(page);
            continue;
        }
        // The clock is set before NewFromScore, and the score-loaded script runs only when a poem
        // was made.
        editor_.SetClock([] { return NowDays(); });
        chosen = editor_.NewFromScore(scoreBook_, e->Part, e->Chapter, e->Article, Width(), -1);
        if (chosen) RunScoreLoadedScript();
        break;
    }
    // Only the action and hint handlers were replaced, so only they are restored here.
    toc->OnTocAction = previousCommands.first;
    toc->OnTocHint = previousCommands.second;
    toc->SetTocMode(wasMode);
    if (wasVisible) toc->show();
    if (chosen) return true;
    if (!poemFile.empty()) return OpenPoemFile(poemFile, poemEntry);
    // If the file dialog gives no poem, editing returns to the current poem if there is one.
    // Otherwise writing mode is left.
    if (openDialog) {
        if (LoadPoem()) return true;
        if (editor_.HasPoem()) {
            GotoEditing();
            return false;
        }
        Leave();
        return false;
    }
    // When modes_ is no longer picking, this is treated as showing the poem. Only the show-poem
    // and show-score results with a poem return to editing; every other outcome leaves writing
    // mode.
    switch (modes_.Picking() ? modes_.Cancel(editor_.HasPoem()) : TCancelResult::kShowPoem) {
        case TCancelResult::kShowPoem:
        case TCancelResult::kShowScore:
            if (editor_.HasPoem()) {
                GotoEditing();
                return false;
            }
            [[fallthrough]];
        default:
            Leave();
            return false;
    }
}

// Does nothing without a poem. It hands the grid's input to this controller and sets the editor's
// width from the grid before the first Refresh.
void WritingController::GotoEditing() {
    if (!editor_.HasPoem()) return;
    modes_.GotoEditing(true, true);
    if (window_.Mode() != kModeWriting) window_.SetMode(kModeWriting);
    TPoemGrid* grid = window_.PoemGrid();
    grid->SetWriting(true);
    grid->SetInput(this);
    // The reading side may have left whole-line selection on; a writer selects cells.
    grid->SetRowSelect(
        RowSelectFor(window_.settings_.Options.AlwaysRowSelect, editor_.Poem(), true));
    editor_.SetWidth(Width());
    scriptScore_ = -1;  // the section script runs again for the poem shown
    ShowTexts();
    Refresh();
    grid->setFocus();
}

// Only while editing: it applies the caret's section first, then redraws the grid with caret and
// anchor. It also refills the candidate list for the caret cell and updates the actions.
void WritingController::Refresh() {
    if (!modes_.Editing()) return;
    EnterCaretSection();
    const TPoemCaret& caret = editor_.Caret();
    window_.PoemGrid()->ShowEditing(editor_.Poem(), &scoreBook_, caret.Current(), caret.Anchor());
    if (auto* side = qobject_cast<CandidateGrid*>(window_.Control("SG_WIZARD")))
        side->SetCandidates(
            CandidatesForCell(editor_.Poem(), caret.Current().line, caret.Current().cell));
    UpdateActions();
}

// The cell explanation and the pronunciation readings are joined by a blank line. When either is
// empty, the other stands alone.
std::string WritingController::CellHint(int line, int cell) const {
    std::string text = ExplainCell(editor_.Poem(), line, cell);
    const TOptions& o = window_.settings_.Options;
    HintSwitches s{o.ShowSoundPS, o.ShowSoundPY, o.ShowSoundCT, o.ShowPingyinDetail,
                   o.ShowCantoneseDetail};
    const std::string readings =
        PoemHintText(&scoreBook_, editor_.Poem(), line, cell, false, false, true, true, s);
    if (!readings.empty()) text += (text.empty() ? "" : "\r\n\r\n") + readings;
    return text;
}

// Returns false when not editing, or for keys it leaves to the grid. Arrows follow the grid's
// direction through ArrowMove, and Page Up/Down move 8 lines. Every handled key except Shift+Del
// ends with Refresh.
bool WritingController::GridKey(QKeyEvent* event) {
    if (!modes_.Editing()) return false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool horizontal = window_.PoemGrid()->Horizontal();
    auto arrow = [&](TArrowKey key) { editor_.MoveCaret(ArrowMove(key, horizontal), shift); };
    switch (event->key()) {
        case Qt::Key_Left:
            arrow(TArrowKey::kLeft);
            break;
        case Qt::Key_Right:
            arrow(TArrowKey::kRight);
            break;
        case Qt::Key_Up:
            arrow(TArrowKey::kUp);
            break;
        case Qt::Key_Down:
            arrow(TArrowKey::kDown);
            break;
        case Qt::Key_Home:
            editor_.MoveCaret(ctrl ? TCaretMove::kPoemStart : TCaretMove::kLineStart, shift);
            break;
        case Qt::Key_End:
            editor_.MoveCaret(ctrl ? TCaretMove::kPoemEnd : TCaretMove::kLineEnd, shift);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Shift keeps the anchor, so paging extends the selection.
            editor_.Caret().MoveLines(editor_.Poem().lines, event->key() == Qt::Key_PageUp ? -8 : 8,
                                      shift);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editor_.MoveCaret(TCaretMove::kNextLineStart);
            break;
        case Qt::Key_Backspace:
            editor_.Backspace();
            break;
        case Qt::Key_Delete:
            if (shift) {  // Shift+Del takes an inserted cell out
                if (QAction* a = window_.FindAction("AC_DELETE_CHAR"); a && a->isEnabled())
                    a->trigger();
                return true;
            }
            editor_.DeleteSelection(ctrl);
            break;
        default: {
            const QString text = event->text();
            // Ctrl or Alt combinations, empty text, control characters below 0x20 and DEL (0x7F)
            // are not typed.
            if (ctrl || (event->modifiers() & Qt::AltModifier) || text.isEmpty() ||
                text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
                return false;
            GridCommit(text);
            return true;
        }
    }
    Refresh();
    return true;
}

void WritingController::GridCommit(const QString& text) {
    if (!modes_.Editing() || text.isEmpty()) return;
    // Typed text takes the road of pasted text: a character Big5 has is taken
    // as it is (里 stays 里), a simplified one or a variant form Big5 lacks
    // becomes its Big5 standard form, and one without any Big5 form is named.
    const TInputText input = NormalizeInputText(text.toStdString(), TScriptChoice::kDetect);
    // If any character has no Big5 form, nothing is typed and the missing characters are listed.
    if (!input.missing.empty()) {
        Message(QString::fromStdString(MissingCharsMessage(input.missing)));
        return;
    }
    const std::string& big5 = input.big5;
    editor_.Caret().Collapse();
    // A Big5 character takes one or two bytes, so up to 2 bytes is one character. A single Chinese
    // character (2 bytes) goes to TypeChar, and two characters (4 bytes) go to TypeText.
    if (big5.size() <= 2)
        editor_.TypeChar(big5);
    else
        editor_.TypeText(big5);
    Refresh();
}

void WritingController::GridClick(TCellPos cell, bool extend) {
    if (!modes_.Editing()) return;
    editor_.PlaceCaret(cell, extend);
    // Only a plain click runs the cell's click script; a Shift-extended click just widens the
    // selection.
    if (!extend) RunCellClickScript(cell);
    Refresh();
}

void WritingController::PasteText(const QString& text) {
    if (!modes_.Editing()) return;
    const TPasteResult result =
        editor_.PasteUtf8(text.toStdString(), window_.settings_.Options.PasteChineseConversion);
    // The grid is refreshed before any missing-character message, so the paste's result is already
    // on screen when the message appears.
    Refresh();
    if (!result.missing.empty()) {
        Message(QString::fromStdString(MissingCharsMessage(result.missing)));
    }
}

}  // namespace yb::app
