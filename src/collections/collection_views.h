#pragma once
// The browsing views of the registered poem files and the chooser of save
// targets, as books whose tables of contents the contents window shows.
//
// Entry kinds are kept in TTocEntry::Part (negative); Article holds the
// registry index of the file and, for a collection's entry, Chapter the index
// of the entry in tPoemFileRec::entries.

#include <vector>

#include "books/book.h"
#include "collections/poem_collection.h"

namespace yb {

enum : std::int32_t {
    tkOldFile = -3,     // an old standalone poem
    tkStandalone = -4,  // a standalone poem
    tkEntry = -5,       // an entry of a collection
    tkCollection = -6,  // a collection
    tkOpenFile = -7,    // "其他 (從檔案中選擇)...... "
    tkNewCollection = -8,
    tkSaveStandalone = -9,
    tkSaveInto = -10,  // save into this collection
    tkUnsorted = -11,  // the group "未歸集作品"
};

// The four views "按修改日期排序", "按詩作題目排序", "按作者姓名排序",
// "按格律分類排序", in this order.
fbook BuildBrowseBook(const std::vector<tPoemFileRec>& files);

// The save-target chooser "請選擇想儲存到的詩集".
fbook BuildSaveTargetBook(const std::vector<tPoemFileRec>& files);

// Captions (Big5): author + " - " + title + " (yy-mm-dd)" for a poem,
// author + "《" + title + "》" for a collection.
std::string EntryCaption(const tPoemFilePoemRec& entry);
std::string CollectionCaption(const tPoemFileRec& file);

}  // namespace yb
