/*
 * Builds the books that the contents window shows: four browsing views of the registered poem
 * files and one chooser of save targets. Each caption is appended to book.Notes, and its
 * table-of-contents entry points at that note by index, so all views of one book share one Notes
 * list that grows with every BuildView call. BuildView splits the registry into standalone files
 * and non-empty collections and sorts both by the view's key with stable sorts. It then emits an
 * open-file entry, the collections each followed by their sorted entries, and the standalone group
 * either before or after the collections.
 */
#include "collections/collection_views.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "collections/pfd_time.h"
#include "text/big5_literal.h"

namespace yb {
namespace {

// Text is read right after push_back, so it is always the index of the caption just added,
// whatever the book already held.
void AddEntry(fbook& book, TTOC& toc, const std::string& caption, std::int32_t kind,
              std::int32_t chapter, std::int32_t article, std::int32_t level) {
    book.Notes.push_back({0, caption});
    TTocEntry entry;
    entry.Text = static_cast<std::int32_t>(book.Notes.size() - 1);
    entry.Part = kind;
    entry.Chapter = chapter;
    entry.Article = article;
    entry.Level = level;
    toc.Entries.push_back(entry);
}

// kMetre has a key only for entries; for whole files it falls to the default date order.
enum class View { kDate, kTitle, kAuthor, kMetre };

// Newest first / ascending bytes; std::stable_sort keeps registry order for ties.
bool FileBefore(View view, const tPoemFileRec& a, const tPoemFileRec& b) {
    // kMetre and kDate both reach the default, so files in the metre view are listed newest first.
    switch (view) {
        case View::kTitle:
            return PoemFileTitle(a) < PoemFileTitle(b);
        case View::kAuthor:
            return a.author < b.author;
        default:
            return a.modified > b.modified;
    }
}

// Strict comparisons only, as std::stable_sort needs; equal keys keep the order of
// tPoemFileRec::entries.
bool EntryBefore(View view, const tPoemFilePoemRec& a, const tPoemFilePoemRec& b) {
    switch (view) {
        case View::kTitle:
            return a.title < b.title;
        case View::kAuthor:
            return a.author < b.author;
        case View::kMetre:
            return a.score_id < b.score_id;
        default:
            return a.modified > b.modified;
    }
}

// Collections with no entries are left out of the view entirely, while every non-collection file
// goes into the standalone group. Indices are sorted rather than records, so each TOC entry can
// carry its registry index in Article.
TTOC BuildView(fbook& book, const std::vector<tPoemFileRec>& files, View view, const char* name) {
    TTOC toc;
    toc.Name = Big5Literal(name);
    std::vector<int> standalone, collections;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].kind == kPfdCollection) {
            if (!files[i].entries.empty()) collections.push_back(static_cast<int>(i));
        } else {
            standalone.push_back(static_cast<int>(i));
        }
    }
    auto file_less = [&](int a, int b) {
        return FileBefore(view, files[static_cast<std::size_t>(a)],
                          files[static_cast<std::size_t>(b)]);
    };
    // The first registered standalone file decides where the group goes.
    const int first_standalone = standalone.empty() ? -1 : standalone.front();
    // The sort must come after first_standalone is read; afterwards standalone.front() would be
    // the first by the view's key, not by registry order.
    std::stable_sort(standalone.begin(), standalone.end(), file_less);
    std::stable_sort(collections.begin(), collections.end(), file_less);

    // The open-file entry always heads the view and carries no file index (-1, -1).
    AddEntry(book, toc, Big5Literal("其他 (從檔案中選擇)...... "), tkOpenFile, -1, -1, 1);

    // Files are level 2 under the level-1 group heading. A file with no entries is captioned by
    // its file name. Kinds below kPfdStandalone are tagged tkOldFile.
    auto add_group = [&] {
        if (standalone.empty()) return;
        AddEntry(book, toc, Big5Literal("未歸集作品"), tkUnsorted, -1, -1, 1);
        for (const int i : standalone) {
            const tPoemFileRec& file = files[static_cast<std::size_t>(i)];
            const std::string caption =
                file.entries.empty() ? file.file_name : EntryCaption(file.entries.front());
            AddEntry(book, toc, caption, file.kind < kPfdStandalone ? tkOldFile : tkStandalone, -1,
                     i, 2);
        }
    };
    // Only the date view can move the group in front, and only when the first registered
    // standalone file is newer than every collection. Example: collections modified 45000.2 and
    // 45001.5 and a first standalone file at 45002.0 give newest 45001.5 < 45002.0, so the group
    // comes first. In every other case it follows the collections.
    bool group_first = false;
    if (view == View::kDate && !standalone.empty() && !collections.empty()) {
        double newest = files[static_cast<std::size_t>(collections.front())].modified;
        for (const int i : collections)
            newest = std::max(newest, files[static_cast<std::size_t>(i)].modified);
        group_first = newest < files[static_cast<std::size_t>(first_standalone)].modified;
    }
    if (group_first) add_group();
    for (const int i : collections) {
        const tPoemFileRec& file = files[static_cast<std::size_t>(i)];
        AddEntry(book, toc, CollectionCaption(file), tkCollection, -1, i, 1);
        // order holds positions 0..n-1 in file.entries; sorting positions keeps each one, and it
        // becomes that entry's Chapter.
        std::vector<int> order(file.entries.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return EntryBefore(view, file.entries[static_cast<std::size_t>(a)],
                               file.entries[static_cast<std::size_t>(b)]);
        });
        for (const int e : order) {
            AddEntry(book, toc, EntryCaption(file.entries[static_cast<std::size_t>(e)]), tkEntry, e,
                     i, 2);
        }
    }
    if (!group_first) add_group();
    return toc;
}

}  // namespace

// The date is shown with a two-digit year by FormatShortDate.
std::string EntryCaption(const tPoemFilePoemRec& entry) {
    return entry.author + " - " + entry.title + " (" + FormatShortDate(entry.modified) + ")";
}

std::string CollectionCaption(const tPoemFileRec& file) {
    return file.author + Big5Literal("《") + PoemFileTitle(file) + Big5Literal("》");
}

// ResetBook's tables are cleared so the book holds exactly the four views, all sharing its Notes.
fbook BuildBrowseBook(const std::vector<tPoemFileRec>& files) {
    fbook book;
    ResetBook(book, true);
    book.Tocs.clear();
    book.Tocs.push_back(BuildView(book, files, View::kDate, "按修改日期排序"));
    book.Tocs.push_back(BuildView(book, files, View::kTitle, "按詩作題目排序"));
    book.Tocs.push_back(BuildView(book, files, View::kAuthor, "按作者姓名排序"));
    book.Tocs.push_back(BuildView(book, files, View::kMetre, "按格律分類排序"));
    return book;
}

// Unlike the browse views, empty collections are offered here. Collections flagged
// kCollectionHidden and non-collection files are not.
fbook BuildSaveTargetBook(const std::vector<tPoemFileRec>& files) {
    fbook book;
    ResetBook(book, true);
    book.Tocs.clear();
    TTOC toc;
    toc.Name = Big5Literal("請選擇想儲存到的詩集");
    toc.Options = 3;
    AddEntry(book, toc, Big5Literal("儲存成單獨的檔案 ......"), tkSaveStandalone, -1, -1, 1);
    AddEntry(book, toc, Big5Literal("建立新的詩集 ...... "), tkNewCollection, -1, -1, 1);
    std::vector<int> targets;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].kind == kPfdCollection && (files[i].flags & kCollectionHidden) == 0) {
            targets.push_back(static_cast<int>(i));
        }
    }
    // Always newest first, whatever view the user is browsing; equal dates keep registry order.
    std::stable_sort(targets.begin(), targets.end(), [&](int a, int b) {
        return files[static_cast<std::size_t>(a)].modified >
               files[static_cast<std::size_t>(b)].modified;
    });
    for (const int i : targets) {
        AddEntry(book, toc, CollectionCaption(files[static_cast<std::size_t>(i)]), tkSaveInto, -1,
                 i, 1);
    }
    book.Tocs.push_back(std::move(toc));
    return book;
}

}  // namespace yb
