// Writing mode's files: saving the poem being written into a collection,
// reading one back, and the unsaved-work question.
#include <QFileDialog>
#include <QInputDialog>
#include <cmath>
#include <filesystem>

#include "app/main_window.h"
#include "app/writing_controller.h"
#include "collections/collection_views.h"
#include "collections/pfd_time.h"
#include "text/big5_literal.h"
#include "theme/qt_text.h"
#include "windows/message_dialog.h"

namespace yb::app {

namespace {

// Ages are days; a file rewritten since the load differs by far more than this.
bool SameAge(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

// Returns true at once when there is no poem or nothing has changed. Otherwise it first switches
// to the editing view, so the writer sees the poem the question is about. Yes gives Save()'s
// result, so a failed or cancelled save keeps the writer here. No discards the changes, and any
// other answer cancels.
bool WritingController::CanLeaveUnsaved() {
    if (!editor_.HasPoem() || !editor_.IsModified()) return true;
    if (modes_.InWritingMode() && !modes_.Editing()) GotoEditing();
    const QString question = QFromUtf8("你的作品仍未儲存，你希望儲存嗎？");
    const int answer =
        Ask ? Ask(question)
            : windows::ThemedMessageDlg(question,
                                        windows::kMbYes | windows::kMbNo | windows::kMbCancel, 0);
    if (answer == windows::kMrYes) return Save();
    return answer == windows::kMrNo;
}

// A poem with a file name goes back into that file at its recorded entry index. A poem without one
// goes through the 另存 dialog.
bool WritingController::Save() {
    if (!editor_.HasPoem()) return false;
    const tEditPoem& e = editor_.Edit();
    // Back where it came from (an entry of a collection, or a standalone file).
    if (!e.file_name.empty()) return SaveInto(e.file_name, e.file_index);
    return SaveAs();
}

bool WritingController::SaveInto(const std::string& path, int entry) {
    const tEditPoem& e = editor_.Edit();
    // A file another program changed since the load (a collection or a
    // standalone poem) is not written over.
    if (e.file_name == path && e.file_age != 0 && std::filesystem::exists(path) &&
        !SameAge(FileAgeDays(path), e.file_age)) {
        Message(QFromUtf8(
            "詩集文件被其他程序修改過，作品無法儲存。請選擇「另存為」把作品儲存在原詩集或別的詩集"
            "中。"));
        return false;
    }
    // The poem is saved from a copy, so the editor's poem is untouched if the save fails. An empty
    // score book name takes the loaded book's file name, e.g. "/books/score.pbz" gives
    // "score.pbz".
    tEditPoem saved = e;
    if (saved.score_book.empty())
        saved.score_book = std::filesystem::path(scoreBookPath_).filename().string();
    if (!collections_.SavePoem(path, entry, saved)) {
        Message(QFromBig5(collections_.LastError()));
        return false;
    }
    // After a successful save, the copy's score book name, file, entry and age go back to the
    // editor. The next Save then goes to the same place, and the age check compares against this
    // write.
    if (editor_.Edit().score_book.empty()) editor_.SetScoreBookName(saved.score_book);
    editor_.MarkSaved(saved.file_name, saved.file_index, saved.file_age);
    Refresh();
    return true;
}

// The score book is loaded before anything else because finding the poem's score needs it. The
// unsaved question follows, then the load. A negative entry means the latest one, floored at 0.
bool WritingController::OpenPoemFile(const std::string& path, int entry) {
    if (!EnsureScoreBook()) {
        Message(QFromUtf8("找不到詞譜，無法進入寫作模式。"));
        return false;
    }
    if (!CanLeaveUnsaved()) return false;
    if (entry < 0) entry = std::max(0, collections_.LatestEntry(path));
    tEditPoem loaded;
    const bool ok = collections_.LoadPoem(path, entry, &scoreBook_, loaded);
    // Writing mode is entered even when loading failed, because the editor is shown in both cases.
    if (!modes_.InWritingMode()) {
        modes_.EnterWriting(true, true, true);
        window_.SetMode(kModeWriting);
    }
    // The clock is set before Load or NewFromScore, which are the steps that can use it.
    editor_.SetClock([] { return NowDays(); });
    if (ok) {
        editor_.Load(loaded, Width());
    } else {
        // An empty LastError is taken to mean the poem's score is missing from the current score
        // book. The message then names that book's title.
        Message(QFromBig5(collections_.LastError()).isEmpty()
                    ? QFromUtf8("目前所用的譜書（%1）中找不到本篇作品所用的譜，請更換譜書後再試。")
                          .arg(QFromBig5(scoreBook_.Title))
                    : QFromBig5(collections_.LastError()));
        // With no poem already open, a failed load starts a new poem on the first score (part 0,
        // chapter 0, article 0) so editing has something to show. An open poem is kept as it is.
        // Either way the result stays false.
        if (!editor_.HasPoem()) editor_.NewFromScore(scoreBook_, 0, 0, 0, Width(), -1);
    }
    GotoEditing();
    return ok;
}

bool WritingController::StartOnScore(const QString& title, const QString& text,
                                     const QString& caret) {
    if (!EnsureScoreBook()) return false;
    const std::string wanted = Utf8ToBig5(title.toStdString());
    // Parts, chapters and articles are searched in order. A title match whose NewFromScore fails
    // moves on to the next article with the same title.
    for (int p = 0; p < static_cast<int>(scoreBook_.Parts.size()); ++p) {
        const auto& chapters = scoreBook_.Parts[static_cast<size_t>(p)].Chapters;
        for (int c = 0; c < static_cast<int>(chapters.size()); ++c) {
            const auto& articles = chapters[static_cast<size_t>(c)].Articles;
            for (int a = 0; a < static_cast<int>(articles.size()); ++a) {
                if (articles[static_cast<size_t>(a)].Title != wanted) continue;
                editor_.SetClock([] { return NowDays(); });
                if (!editor_.NewFromScore(scoreBook_, p, c, a, Width(), -1)) continue;
                RunScoreLoadedScript();
                if (!modes_.InWritingMode()) {
                    modes_.EnterWriting(true, true, true);
                    window_.SetMode(kModeWriting);
                }
                GotoEditing();
                // The text goes in as committed input-method text, taking the same path as typed
                // input.
                if (!text.isEmpty()) GridCommit(text);
                const std::string mark = Utf8ToBig5(caret.toStdString());
                const tpoemText& lines = editor_.Poem().lines;
                // The grid is scanned line by line, cell by cell. The first cell whose character
                // equals `mark` gets a click, which places the caret and runs its click script. An
                // empty mark, or no match, still returns true.
                for (int l = 0; !mark.empty() && l < static_cast<int>(lines.size()); ++l)
                    for (int i = 0;
                         i < static_cast<int>(lines[static_cast<size_t>(l)].cells.size()); ++i)
                        if (lines[static_cast<size_t>(l)].cells[static_cast<size_t>(i)].ch ==
                            mark) {
                            GridClick({l, i}, false);
                            return true;
                        }
                return true;
            }
        }
    }
    return false;
}

// The unsaved question comes before the file dialog, so cancelling it returns without asking for a
// file.
bool WritingController::LoadPoem() {
    if (!CanLeaveUnsaved()) return false;
    const QString file = ChooseFile ? ChooseFile(false)
                                    : QFileDialog::getOpenFileName(
                                          &window_, QFromUtf8("讀稿"),
                                          QString::fromStdString(window_.settings_.Dirs.Poems),
                                          QFromUtf8("詩集文件 (*.pfd);;所有文件 (*)"));
    if (file.isEmpty()) return false;
    tPoemFileRec rec;
    if (!collections_.ListCollection(file.toStdString(), rec)) {
        Message(QFromBig5(collections_.LastError()));
        return false;
    }
    // A collection with one entry opens without asking. An empty one uses entry 0, and the load
    // failure is then reported by OpenPoemFile.
    int entry = rec.entries.empty() ? 0 : rec.entries.front().entry;
    if (rec.entries.size() > 1) {
        QStringList captions;
        for (const tPoemFilePoemRec& e : rec.entries) captions << QFromBig5(EntryCaption(e));
        bool ok = false;
        const QString chosen = QInputDialog::getItem(
            &window_, QFromUtf8("讀稿"), QFromUtf8("選擇作品："), captions, 0, false, &ok);
        if (!ok) return false;
        // The chosen caption is mapped back to its entry by its position in the caption list.
        entry = rec.entries[static_cast<size_t>(captions.indexOf(chosen))].entry;
    }
    return OpenPoemFile(file.toStdString(), entry);
}

}  // namespace yb::app
