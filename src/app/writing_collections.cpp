// Writing mode's poem collections in the contents window: the save page
// (另存) with its new-collection and separate-file entries, and the commands
// on collection and poem nodes (delete, back up, favourite level).
#include <QFileDialog>
#include <QTreeView>
#include <filesystem>

#include "app/main_window.h"
#include "app/writing_controller.h"
#include "collections/collection_export.h"
#include "collections/collection_views.h"
#include "scores/poem_build.h"
#include "theme/qt_text.h"
#include "windows/contents_window.h"
#include "windows/message_dialog.h"
#include "windows/properties_form.h"

namespace yb::app {

namespace {

// Selects the save page's node of that kind (and file, for a collection).
void SelectSaveNode(windows::TTocForm& toc, int part, int file) {
    // Returns without selecting anything when there is no book or the current table-of-contents
    // index is out of range, and also when no node matches.
    const fbook* book = toc.Model()->Book();
    const int index = toc.Model()->TocIndex();
    if (!book || index < 0 || index >= static_cast<int>(book->Tocs.size())) return;
    const auto& entries = book->Tocs[static_cast<size_t>(index)].Entries;
    // Nodes are tried in display order and the first match wins. A file of -1 ignores the article,
    // so SelectSaveNode(toc, tkNewCollection, -1) picks the first new-collection node, while
    // (tkSaveInto, 2) needs a save-into node whose Article is 2.
    for (const QModelIndex& node : toc.Model()->NodesInOrder()) {
        const int entry = toc.Model()->EntryOf(node);
        if (entry < 0 || entry >= static_cast<int>(entries.size())) continue;
        const TTocEntry& e = entries[static_cast<size_t>(entry)];
        if (e.Part == part && (file < 0 || e.Article == file)) {
            toc.Tree()->setCurrentIndex(node);
            toc.Tree()->scrollTo(node);
            return;
        }
    }
}

}  // namespace

// Gives null for a null book, a toc index outside book->Tocs, or an entry that is negative or past
// the end. Otherwise it returns a pointer into that book's entry list, so the book must stay
// unchanged while the pointer is used.
const TTocEntry* WritingController::TocEntryOf(const fbook* book, int entry, int toc) const {
    if (!book || toc < 0 || toc >= static_cast<int>(book->Tocs.size()) || entry < 0) return nullptr;
    const auto& entries = book->Tocs[static_cast<size_t>(toc)].Entries;
    return entry < static_cast<int>(entries.size()) ? &entries[static_cast<size_t>(entry)]
                                                    : nullptr;
}

// The open-file, separate-file and new-collection entries get fixed texts. Every other node is
// looked up through its Article in collections_.Files(), and an out-of-range Article gives an
// empty hint.
QString WritingController::CollectionHint(const fbook* book, int entry, int toc) const {
    const TTocEntry* e = TocEntryOf(book, entry, toc);
    if (!e) return {};
    switch (e->Part) {
        case tkOpenFile:
            return QFromUtf8("選此打開標準的讀取文件對話框，從中選擇詩詞文件。");
        case tkSaveStandalone:
            return QFromUtf8("選此把作品儲存成獨立的文件。");
        case tkNewCollection:
            return QFromUtf8("選此建立新詩集，然後可以把作品存入其中。");
        default:
            break;
    }
    const auto& files = collections_.Files();
    if (e->Article < 0 || e->Article >= static_cast<int>(files.size())) return {};
    const tPoemFileRec& file = files[static_cast<size_t>(e->Article)];
    const QString name = QFromBig5(file.file_name);
    if (e->Part == tkCollection || e->Part == tkSaveInto) {
        // The count line, and the mention of double-clicking, appear only for two or more works.
        // An empty or single-work collection shows just the right-click line and the file name.
        if (file.entries.size() > 1)
            return QFromUtf8("雙擊或按mouse右鍵改變詩集名稱及其他內容。\n%1\n共有 %2 首作品。")
                .arg(name)
                .arg(file.entries.size());
        return QFromUtf8("按mouse右鍵改變詩集名稱及其他內容。\n%1").arg(name);
    }
    // A poem node uses Chapter as its position in the file's entries. A standalone or old-format
    // file stands for its first entry. Any other case gets only the file name.
    const tPoemFilePoemRec* poem = nullptr;
    if (e->Part == tkEntry && e->Chapter >= 0 && e->Chapter < static_cast<int>(file.entries.size()))
        poem = &file.entries[static_cast<size_t>(e->Chapter)];
    else if ((e->Part == tkStandalone || e->Part == tkOldFile) && !file.entries.empty())
        poem = &file.entries.front();
    if (!poem) return name;
    int part = -1, chapter = -1, article = -1;
    // A poem without a score id, or whose score the current score book has, needs no warning.
    // FindArticleByUniqueId fills part, chapter and article, but only its result is used here.
    if (poem->score_id == 0 ||
        FindArticleByUniqueId(scoreBook_, poem->score_id, part, chapter, article))
        return name;
    // An empty score_book, or one equal to the current book's file name, says the current book
    // lacks the score. Otherwise the stored book is named: with score_book "a.pbz" and
    // scoreBookPath_ ending in "score.pbz", the hint names a.pbz.
    return name + "\n" +
           (poem->score_book.empty() ||
                    poem->score_book == std::filesystem::path(scoreBookPath_).filename().string()
                ? QFromUtf8("目前的譜書中沒有本作品的譜，打開前請先切換譜書(Ctrl-B)。")
                : QFromUtf8("本作品的譜在《%1》中，打開前請先切換譜書(Ctrl-B)。")
                      .arg(QFromBig5(poem->score_book)));
}

// Returns false at once when nothing is being edited. It returns true only when either the
// separate-file entry or the OK path below saved the poem.
bool WritingController::SaveAs() {
    if (!editor_.HasPoem()) return false;
    windows::TTocForm* toc = window_.Contents();
    const bool wasVisible = toc->isVisible();
    const int wasMode = toc->Mode();
    // exec below shows the window again as a modal dialog. Its former visibility and mode are put
    // back before returning.
    toc->hide();
    collections_.ScanPoemFolder(window_.settings_.Dirs.Poems);
    saveBook_ = BuildSaveTargetBook(collections_.Files());
    bool saved = false;
    // -1 means no save-into node has been selected yet.
    int target = -1;  // the collection the selection last rested on
    // The entries that act without closing the page.
    auto previous = toc->OnTocSelect;
    // The lambda captures saved and target by reference, so it must not outlive this call; the old
    // handler is put back before SaveAs returns. Only mode 3, the save page, is handled. It
    // returns 2 only after a successful separate-file save and 0 in every other case.
    toc->OnTocSelect = [&](int mode, const fbook* book, int entry, int index) -> std::uint8_t {
        const TTocEntry* e = mode == 3 ? TocEntryOf(book, entry, index) : nullptr;
        if (!e) return 0;
        if (e->Part == tkSaveInto) {
            target = e->Article;
            return 0;
        }
        if (e->Part == tkNewCollection) {
            NewCollection();
            return 0;
        }
        // The separate-file save runs only while the page is on screen.
        if (e->Part == tkSaveStandalone && toc->isVisible()) {
            saved = SaveAsNewFile();
            return saved ? 2 : 0;
        }
        return 0;
    };
    std::pair<decltype(toc->OnTocAction), decltype(toc->OnTocHint)> previousCommands;
    // The old action and hint handlers are kept in previousCommands and restored after exec.
    HookCollectionCommands(*toc, previousCommands);
    toc->SetTocSource(3, &saveBook_, true, 0);
    // The page opens with the new-collection entry selected.
    SelectSaveNode(*toc, tkNewCollection, -1);
    const bool ok = toc->exec() == QDialog::Accepted;
    // When OK is pressed and no separate-file save happened, the node under the cursor decides if
    // it is a save-into node. Otherwise the last save-into node selected is used. For example,
    // select collection 2, move to a heading, press OK: the poem goes into collection 2 as a new
    // entry (-1).
    if (ok && !saved) {
        const TTocEntry* e =
            TocEntryOf(toc->Model()->Book(), toc->Model()->EntryOf(toc->Tree()->currentIndex()),
                       toc->Model()->TocIndex());
        const auto& files = collections_.Files();
        if (e && e->Part == tkSaveInto) target = e->Article;
        if (target >= 0 && target < static_cast<int>(files.size()))
            saved = SaveInto(files[static_cast<size_t>(target)].file_name, -1);
    }
    // All three handlers and the mode must be restored, or later uses of the contents window would
    // still call into this finished save.
    toc->OnTocSelect = previous;
    toc->OnTocAction = previousCommands.first;
    toc->OnTocHint = previousCommands.second;
    toc->SetTocMode(wasMode);
    if (wasVisible) toc->show();
    return saved;
}

// The ChooseFile hook, when set, replaces the file dialog. An empty name means the dialog was
// cancelled. A name without a suffix gets ".pfd", so "poems/new" becomes "poems/new.pfd", while
// "a.txt" is kept as it is.
bool WritingController::NewCollection() {
    QString file = ChooseFile ? ChooseFile(true)
                              : QFileDialog::getSaveFileName(
                                    &window_, QFromUtf8("建立新的詩集"),
                                    QString::fromStdString(window_.settings_.Dirs.Poems),
                                    QFromUtf8("詩集文件 (*.pfd);;所有文件 (*)"));
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().isEmpty()) file += ".pfd";
    const std::filesystem::path path = file.toStdString();
    // A new collection is created with a fixed default title. On failure the collection store's
    // LastError is shown and nothing is listed.
    if (!collections_.CreateCollection(path, Utf8ToBig5("未命名詩集"))) {
        Message(QFromBig5(collections_.LastError()));
        return false;
    }
    // Listed on the page and chosen: OK now saves into it.
    const int index = collections_.RegisterFile(path);
    // This runs from SaveAs's select handler while the save page is open. So the page's source is
    // replaced and the new file's save-into node selected, and OK then finds it as the target.
    saveBook_ = BuildSaveTargetBook(collections_.Files());
    windows::TTocForm* toc = window_.Contents();
    toc->SetTocSource(3, &saveBook_, true, 0);
    SelectSaveNode(*toc, tkSaveInto, index);
    return index >= 0;
}

// Uses the same name handling as NewCollection. A path that does not exist becomes a new empty
// collection, and an existing file must pass IsPoemFile, or a format message is shown and nothing
// is written.
bool WritingController::SaveAsNewFile() {
    QString file = ChooseFile ? ChooseFile(true)
                              : QFileDialog::getSaveFileName(
                                    &window_, QFromUtf8("儲存成單獨的檔案"),
                                    QString::fromStdString(window_.settings_.Dirs.Poems),
                                    QFromUtf8("詩集文件 (*.pfd);;所有文件 (*)"));
    if (file.isEmpty()) return false;
    if (QFileInfo(file).suffix().isEmpty()) file += ".pfd";
    const std::filesystem::path path = file.toStdString();
    if (!std::filesystem::exists(path)) {
        if (!collections_.CreateCollection(path, Utf8ToBig5("未命名詩集"))) {
            Message(QFromBig5(collections_.LastError()));
            return false;
        }
    } else if (!IsPoemFile(path)) {
        Message(QFromBig5(BadFormatMessage(Utf8ToBig5(file.toStdString()))));
        return false;
    }
    // A new entry of that collection; a standalone file is replaced.
    tPoemFileRec rec;
    // If the file cannot be listed, or is not a collection, index 0 is passed, so its single entry
    // is replaced.
    const bool collection = collections_.ListCollection(path, rec) && rec.kind == kPfdCollection;
    return SaveInto(path.string(), collection ? -1 : 0);
}

// Reads the collection's info, shows it in a property form, and writes it back only when the form
// returns 1. It returns false on a read error, on cancel, or on a write error.
bool WritingController::EditCollectionInfo(const std::string& path) {
    tBookFileInfo info;
    if (!collections_.ReadCollectionInfo(path, info)) {
        Message(QFromBig5(collections_.LastError()));
        return false;
    }
    const auto row = theme::PropertyRow;
    const std::uint8_t line = theme::kPropLine, memo = theme::kPropMemo;
    // The rows take the addresses of info's strings and of the local file and folder copies. info
    // and those locals are declared before form, so they outlive it. file and folder are derived
    // from path and are not part of what WriteCollectionInfo receives.
    auto& t = info.strings;
    std::filesystem::path where = path;
    std::string file = where.filename().string(), folder = where.parent_path().string();
    windows::TPropertiesForm form(&window_);
    form.setObjectName("BOOK_INFO");
    form.setWindowTitle(QFromUtf8("詩集資料"));
    form.AddProperties(
        {row("標題", &t[biTitle], line, false), row("作者", &t[biAuthor], line, false),
         row("版本", &t[biVersion], line, false), row("編者", &t[biBookEditor], line, false),
         row("網址", &t[biWebsite], line, false), row("電郵", &t[biEmail], line, false),
         row("說明", &t[biDescription], memo, false), row("備註", &t[biComment], memo, false),
         row("來源", &t[biSource], line, false), row("版權", &t[biCopyright], line, false),
         row("關鍵字", &t[biKeyword], line, false),
         row("建立", &info.created, theme::kPropDateTime, true),
         row("修改", &info.modified, theme::kPropDateTime, true), row("檔案", &file, line, true),
         row("位置", &folder, line, true)});
    if (form.Execute() != 1) return false;
    if (!collections_.WriteCollectionInfo(path, info)) {
        Message(QFromBig5(collections_.LastError()));
        return false;
    }
    return true;
}

// Answers every command the contents window sends for collection and poem nodes. It returns 0 when
// nothing was done, 1 or a value for the query commands, and 1 after a change. Changes rescan the
// poem folder and rebuild both pages.
int WritingController::CollectionAction(int argument, int action, const fbook* book, int entry,
                                        int toc) {
    const TTocEntry* e = TocEntryOf(book, entry, toc);
    const auto& files = collections_.Files();
    if (!e || e->Article < 0 || e->Article >= static_cast<int>(files.size())) return 0;
    // A copy, not a reference: poem points into this copy, so it stays valid whatever the calls
    // below do to collections_.Files().
    const tPoemFileRec file = files[static_cast<size_t>(e->Article)];
    const tPoemFilePoemRec* poem = nullptr;
    if (e->Part == tkEntry && e->Chapter >= 0 && e->Chapter < static_cast<int>(file.entries.size()))
        poem = &file.entries[static_cast<size_t>(e->Chapter)];
    else if ((e->Part == tkStandalone || e->Part == tkOldFile) && !file.entries.empty())
        poem = &file.entries.front();
    // The Ask hook, when set, replaces the themed Yes/No box. Only a Yes answer counts as consent.
    auto ask = [this](const QString& question) {
        return (Ask ? Ask(question)
                    : windows::ThemedMessageDlg(question, windows::kMbYes | windows::kMbNo, 0)) ==
               windows::kMrYes;
    };
    bool changed = false;
    switch (action) {
        case windows::kTocPaintFlags: {
            // Blue: a collection with works, while it is collapsed; grey: a
            // work whose score the current score book lacks.
            if (e->Part == tkCollection || e->Part == tkSaveInto)
                return file.entries.empty() ? 0 : 2;
            int part = -1, chapter = -1, article = -1;
            return poem && poem->score_id != 0 &&
                           !FindArticleByUniqueId(scoreBook_, poem->score_id, part, chapter,
                                                  article)
                       ? 1
                       : 0;
        }
        case windows::kTocDeletePoem: {
            if (!poem) return 0;
            // The question shows the file name when file.kind is below 3, and the collection title
            // otherwise. Either way the user must answer Yes before anything is deleted.
            const QString question =
                file.kind < 3 ? QFromUtf8("是否確定要刪除 \"%1\"\r\n（%2：【%3】）？")
                                    .arg(QFromBig5(poem->title), QFromBig5(file.file_name),
                                         QFromBig5(poem->author))
                              : QFromUtf8("是否確定要刪除《%1》中%2的【%3】？")
                                    .arg(QFromBig5(file.title), QFromBig5(poem->author),
                                         QFromBig5(poem->title));
            if (!ask(question)) return 0;
            // The entry is removed by its stored entry number, not by its position (Chapter) in
            // the list.
            changed = collections_.DeleteEntry(file.file_name, poem->entry);
            break;
        }
        case windows::kTocDeleteBook: {
            if (e->Part != tkCollection && e->Part != tkSaveInto) return 0;
            const QString question =
                QFromUtf8("是否確定要刪除%1《%2》？\r\n文件名：%3\r\n其中共有 %4 首作品")
                    .arg(QFromUtf8("詩集"), QFromBig5(file.title), QFromBig5(file.file_name))
                    .arg(file.entries.size());
            if (!ask(question)) return 0;
            std::error_code error;
            // The error_code overload of std::filesystem::remove reports failure without throwing.
            // It returns false both on failure and when the file is already gone, and either way
            // no rebuild happens.
            changed = std::filesystem::remove(file.file_name, error);
            break;
        }
        case windows::kTocBookInfo:
            if (e->Part != tkCollection && e->Part != tkSaveInto) return 0;
            if (!EditCollectionInfo(file.file_name)) return 0;
            changed = true;
            break;
        // Both exports return at once without rescanning, since the poem folder itself does not
        // change. A .pbx export starts in the books folder and gets ".pbx" when it has no suffix.
        // An HTML export starts in the poems folder and keeps the name as given.
        case windows::kTocSaveHtml:
        case windows::kTocSavePbx: {
            if (e->Part != tkCollection && e->Part != tkSaveInto) return 0;
            const bool xml = action == windows::kTocSavePbx;
            QString target = ChooseFile
                                 ? ChooseFile(true)
                                 : QFileDialog::getSaveFileName(
                                       &window_, QFromUtf8("匯出詩集"),
                                       QString::fromStdString(xml ? window_.settings_.Dirs.Books
                                                                  : window_.settings_.Dirs.Poems),
                                       xml ? QFromUtf8("書籍文件 (*.pbx);;所有文件 (*)")
                                           : QFromUtf8("HTML files (*.htm *.html);;All Files (*)"));
            if (target.isEmpty()) return 0;
            if (xml && QFileInfo(target).suffix().isEmpty()) target += ".pbx";
            tStringBook exported;
            std::string error;
            // One error string serves both the read and the export, so whichever step failed
            // supplies the message.
            if (!ReadStringBook(file.file_name, exported, error) ||
                !ExportCollection(exported, target.toStdString(), xml, error)) {
                Message(QFromBig5(error));
                return 0;
            }
            return 1;
        }
        // A backup also returns without rescanning; only a failure shows LastError.
        case windows::kTocBackupBook:
            if (!collections_.BackupCollection(file.file_name)) {
                Message(QFromBig5(collections_.LastError()));
                return 0;
            }
            return 1;
        case windows::kTocGetFavorite:
            return poem ? poem->mark : 0;
        // Only levels 0 to 3 are accepted; any other argument, or a node that is not a poem, does
        // nothing and returns 0.
        case windows::kTocSetFavorite:
            if (!poem || argument < 0 || argument > 3) return 0;
            changed = collections_.SetEntryMark(file.file_name, poem->entry,
                                                static_cast<std::uint8_t>(argument));
            break;
        default:
            return 0;
    }
    // A refused or failed change shows LastError only when it is non-empty.
    if (!changed) {
        if (!collections_.LastError().empty()) Message(QFromBig5(collections_.LastError()));
        return 0;
    }
    // The pages show the files as they are now.
    windows::TTocForm* contents = window_.Contents();
    // The current mode is read before both sources are replaced and set back afterwards.
    const int mode = contents->Mode();
    collections_.ScanPoemFolder(window_.settings_.Dirs.Poems);
    browseBook_ = BuildBrowseBook(collections_.Files());
    saveBook_ = BuildSaveTargetBook(collections_.Files());
    contents->SetTocSource(2, &browseBook_, false, -1);
    contents->SetTocSource(3, &saveBook_, false, 0);
    contents->SetTocMode(mode);
    return 1;
}

void WritingController::HookCollectionCommands(
    windows::TTocForm& toc,
    std::pair<std::function<int(int, const fbook*, int, int, int, int)>,
              std::function<QString(int, const fbook*, int, int)>>& restore) {
    // The caller must keep restore and put both handlers back when done, as SaveAs and PickScore
    // do. The lambdas capture this and ignore the window-mode argument, so every page routes to
    // CollectionAction and CollectionHint.
    restore = {toc.OnTocAction, toc.OnTocHint};
    toc.OnTocAction = [this](int, const fbook* book, int argument, int action, int entry,
                             int index) {
        return CollectionAction(argument, action, book, entry, index);
    };
    toc.OnTocHint = [this](int, const fbook* book, int entry, int index) {
        return CollectionHint(book, entry, index);
    };
}

}  // namespace yb::app
