// Reading the contents of a book while its document is parsed: the tree tells of each element
// as it opens and closes, parts and chapters start as their first child comes, and each article
// is read as soon as it closes and its records are then dropped.  The steps are those of the
// reading of a whole tree (ReadPart, ReadChapter, ReadArticle) taken in the same order, so the
// book comes out the same.
#include "books/book_xml_reader.h"

namespace yb {

namespace {

// Levels of the records: the root is 1.
constexpr std::int32_t kSectionLevel = 2;  // <contents>, <info>, <styles> ...
constexpr std::int32_t kPartLevel = 3;
constexpr std::int32_t kChapterLevel = 4;
constexpr std::int32_t kArticleLevel = 5;

}  // namespace

void tXML_Big5_PoemStructure::ResetStream() {
    stream_ = streaming_ ? Stream::kBefore : Stream::kOff;
    restart_ = false;
    seenInfo_ = seenStyles_ = false;
    failure_.reset();
    part_ = chapter_ = -1;
    partStarted_ = chapterStarted_ = false;
    partIndex_ = chapterIndex_ = 0;
    messages_.clear();
    bookFormat_ = partFormat_ = chapterFormat_ = 0;
    serial_ = 0;
    authorIndex_.clear();
    tocPart_ = tocChapter_ = 0;
}

int tXML_Big5_PoemStructure::AttributeCount(int index) const {
    int count = 0;
    const int level = R(index).Level + 1;
    for (int i = index + 1; static_cast<std::size_t>(i) < records_->size(); ++i, ++count) {
        if (R(i).Kind != rkAttribute || R(i).Level != level) break;
    }
    return count;
}

// Only as far as the records go: the room beyond, left by records dropped since, is cleared
// when records come there again (clearing it all for every article would cost, for each, as
// much as the most records the tree ever held).
void tXML_Big5_PoemStructure::ClearConsumed(int from) {
    const std::size_t size = records_->size();
    if (consumed_.size() < size) consumed_.resize(size);
    const std::size_t start = std::min(static_cast<std::size_t>(from), size);
    std::fill(consumed_.begin() + static_cast<std::ptrdiff_t>(start),
              consumed_.begin() + static_cast<std::ptrdiff_t>(size), 0);
}

bool tXML_Big5_PoemStructure::ElementOpened(int index) {
    const tDataRecord& record = R(index);
    switch (stream_) {
        case Stream::kBefore:
            if (record.Level == kSectionLevel && record.Name == "contents") StartContents(index);
            return true;
        case Stream::kInContents:
            // What opens inside an article starts nothing.
            if (!failure_ && record.Level <= kArticleLevel) Guarded([&] { OpenInContents(index); });
            return true;
        case Stream::kAfter:
            // A first <info> or <styles> after the contents: what was read went without it.
            if (record.Level == kSectionLevel && ((record.Name == "info" && !seenInfo_) ||
                                                  (record.Name == "styles" && !seenStyles_))) {
                restart_ = true;
                return false;
            }
            return true;
        case Stream::kOff:
            return true;
    }
    return true;
}

// The first <contents> begins: the sections before it are read now, as the whole read would
// before the contents.  Only a first <contents> is read; one after another child of that name
// (an attribute) leaves the reading to the end.
void tXML_Big5_PoemStructure::StartContents(int index) {
    for (int i = 1; i < index; ++i) {
        const tDataRecord& record = R(i);
        if (record.Level != kSectionLevel) continue;
        if (record.Name == "contents") {
            stream_ = Stream::kOff;
            return;
        }
        seenInfo_ = seenInfo_ || record.Name == "info";
        seenStyles_ = seenStyles_ || record.Name == "styles";
    }
    stream_ = Stream::kInContents;
    tree_.LinkRecords();
    ClearConsumed(0);
    Guarded([&] {
        ReadInfo(tree_.FindChild(0, "info"));
        ReadStyles(tree_.FindChild(0, "styles"));
        for (int i = index + 1, end = index + 1 + AttributeCount(index); i < end; ++i) {
            ContentsChild(i);
        }
    });
}

// A part starts with its first child (an attribute or an element); a chapter likewise.  A part
// or chapter with nothing but text in it starts nothing, as it would end with nothing.
void tXML_Big5_PoemStructure::OpenInContents(int index) {
    const tDataRecord& record = R(index);
    auto startPart = [&] {
        if (partStarted_) return;
        StartPart();
        partStarted_ = true;
        for (int i = part_ + 1, end = part_ + 1 + AttributeCount(part_); i < end; ++i) {
            PartChild(i);
        }
    };
    auto startChapter = [&] {
        if (chapterStarted_) return;
        StartChapter();
        chapterStarted_ = true;
        for (int i = chapter_ + 1, end = chapter_ + 1 + AttributeCount(chapter_); i < end; ++i) {
            ChapterChild(i);
        }
    };
    if (record.Level == kPartLevel) {
        if (record.Name != "part") return;
        part_ = index;
        partStarted_ = false;
        if (AttributeCount(index) > 0) startPart();
    } else if (record.Level == kChapterLevel && part_ >= 0) {
        startPart();
        if (record.Name != "chapter") return;
        chapter_ = index;
        chapterStarted_ = false;
        if (AttributeCount(index) > 0) startChapter();
    } else if (record.Level == kArticleLevel && chapter_ >= 0) {
        startChapter();
    }
}

bool tXML_Big5_PoemStructure::ElementClosed(int index) {
    if (stream_ != Stream::kInContents) return true;
    const tDataRecord& record = R(index);
    auto read = [&](auto step) {
        if (failure_) return;
        tree_.LinkElement(index);
        ClearConsumed(index);
        Guarded(step);
    };
    switch (record.Level) {
        case kSectionLevel:
            stream_ = Stream::kAfter;
            break;
        case kPartLevel:
            if (index == part_) {
                EndPart();
            } else {
                read([&] { ContentsChild(index); });
            }
            break;
        case kChapterLevel:
            if (part_ < 0) break;
            if (index == chapter_) {
                EndChapter();
            } else {
                read([&] { PartChild(index); });
            }
            break;
        case kArticleLevel:
            if (chapter_ < 0) break;
            if (record.Name == "article") {
                read([&] { ReadArticle(index, Chapter()); });
                tree_.DropElement(index);
                tree_.Reader().ReleaseReadSource();
            } else {
                read([&] { ChapterChild(index); });
            }
            break;
        default:
            break;
    }
    return true;
}

// The title is taken at the end, when every child that may hold it has come.  After a failure
// the part and chapter it left open stay as they are, empty or not.  Then their records go, as
// an article's do.
void tXML_Big5_PoemStructure::EndChapter() {
    if (chapterStarted_) {
        tree_.LinkElement(chapter_);
        Chapter().Title = Prop(chapter_, "title");
        FitArticles();
        if (!failure_ && Chapter().Articles.empty()) book_.Parts[partIndex_].Chapters.pop_back();
    }
    tree_.DropElement(chapter_);  // nothing reads it again
    chapter_ = -1;
    chapterStarted_ = false;
}

void tXML_Big5_PoemStructure::EndPart() {
    if (partStarted_) {
        tree_.LinkElement(part_);
        book_.Parts[partIndex_].Title = Prop(part_, "title");
        if (!failure_ && book_.Parts[partIndex_].Chapters.empty()) book_.Parts.pop_back();
    }
    tree_.DropElement(part_);
    part_ = -1;
    partStarted_ = false;
}

}  // namespace yb
