// The reading side's book: opening a book, showing one of its articles with
// its title and author, and the part, chapter and title lists.
#include <QComboBox>
#include <algorithm>

#include "app/main_window.h"
#include "books/book_xml.h"
#include "books/bookmarks.h"
#include "books/packed_book.h"
#include "text/codepage.h"
#include "windows/contents_window.h"
#include "windows/search_window.h"

namespace yb::app {

void TPoemForm::ConnectContentsCombos() {
    // fixed_ holds the theme's fixed controls by name; these three are taken to be combo boxes.
    auto* part = static_cast<QComboBox*>(fixed_["CB_PART"]);
    auto* chapter = static_cast<QComboBox*>(fixed_["CB_CHAPTER"]);
    auto* title = static_cast<QComboBox*>(fixed_["CB_TITLE"]);
    // Picking a part or chapter goes to its first article; a title to that article.
    auto go = [this](int partIndex, int chapterIndex, int articleIndex) {
        // The first article in reading order that matches wins, and -1 matches any chapter or
        // article; with no match nothing happens.
        for (size_t i = 0; i < articles_.size(); ++i) {
            const ArticleRef& a = articles_[i];
            if (a.part == partIndex && (chapterIndex < 0 || a.chapter == chapterIndex) &&
                (articleIndex < 0 || a.article == articleIndex)) {
                ShowArticle(static_cast<int>(i));
                return;
            }
        }
    };
    connect(part, QOverload<int>::of(&QComboBox::activated), this, [this, go](int index) {
        // The part already shown is not loaded again.
        if (article_ >= 0 && articles_[article_].part == index) return;
        go(index, -1, -1);
    });
    connect(chapter, QOverload<int>::of(&QComboBox::activated), this, [this, go](int index) {
        // Re-picking the shown chapter does nothing.
        if (article_ >= 0 && articles_[article_].chapter != index)
            go(articles_[article_].part, index, -1);
    });
    connect(title, QOverload<int>::of(&QComboBox::activated), this, [this, go](int index) {
        // Re-picking the shown title reaches ShowArticle with the same index, which then redraws
        // without counting as a change.
        if (article_ >= 0) go(articles_[article_].part, articles_[article_].chapter, index);
    });
}

bool TPoemForm::OpenBookFile(const std::string& path, QString* error) {
    fbook book;
    std::string message;
    // What the book reader has to say about the book (an unknown style ...).
    std::vector<std::string> remarks;
    // At most 10 distinct remarks are kept.
    SetBookMessageSink([&remarks](const std::string& remark) {
        if (remarks.size() < 10 &&
            std::find(remarks.begin(), remarks.end(), remark) == remarks.end())
            remarks.push_back(remark);
    });
    const bool opened = OpenBook(book, path, message);
    // The sink captures the local list by reference, so it is cleared before that list goes away.
    SetBookMessageSink({});
    // Remarks are shown even when the book fails to open.
    if (!remarks.empty()) {
        QString text = QString::fromStdString(path) + ":";
        for (const std::string& remark : remarks) text += "\n" + Text(remark);
        Message(text);
    }
    if (!opened) {
        // The reader's message is Big5 and is converted to UTF-8 before it joins the error text.
        if (error) *error = QString::fromStdString(BookErrorMessage(path, Big5ToUtf8(message)));
        return false;
    }
    // On the first open bookPath_ is still empty, so StoreState writes nothing.
    StoreState();  // the position in the book being left
    // The side windows hold the book by address: they forget the old one
    // before it is replaced (its tables and hits mean nothing in the new one).
    if (toc_) toc_->SetTocSource(0, nullptr, false, -1);
    if (search_) search_->SetBook(nullptr);
    book_ = std::move(book);
    if (search_) search_->SetBook(&book_);
    bookPath_ = path;
    articles_.clear();
    // A flat list of every article in part, chapter and article order; ShowArticle and the combos
    // index into it.
    for (int p = 0; p < static_cast<int>(book_.Parts.size()); ++p)
        for (int c = 0; c < static_cast<int>(book_.Parts[p].Chapters.size()); ++c)
            for (int a = 0; a < static_cast<int>(book_.Parts[p].Chapters[c].Articles.size()); ++a)
                articles_.push_back({p, c, a});
    // Bookmarks are kept whether or not the reading position is resumed.
    RestoreBookmarks(book_, settings_.Options.SaveBookPosiotion);
    // The last article matching the book's stored position; 0 when that position no longer exists.
    int start = 0;
    for (size_t i = 0; i < articles_.size(); ++i) {
        const ArticleRef& r = articles_[i];
        if (r.part == book_.CurrentPart && r.chapter == book_.CurrentChapter &&
            r.article == book_.CurrentArticle)
            start = static_cast<int>(i);
    }
    const std::string author =
        book_.Author > 0 && book_.Author < static_cast<int>(book_.Authors.size())
            ? book_.Authors[book_.Author].Name
            : std::string();
    RegisterRecentBook(settings_.RecentBooks, path, book_.Title, false, true, book_.Packed != 0,
                       book_.ScoreBook, author);
    auto* bookLabel = static_cast<theme::ShadowLabel*>(fixed_["LB_BOOK"]);
    bookLabel->SetText(Text(book_.Title));
    // Only BookComment is read, and NotesOf fills it for any position.
    const bool bookComment = NotesOf(book_, BookPos{}).BookComment != 0;
    bookLabel->setToolTip(bookComment ? QString::fromUtf8("點擊查看本書簡介") : QString());
    bookLabel->setCursor(bookComment ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The caption: the product, the book, and its editor when it names one.
    QString caption = QString::fromUtf8("韻筆 : ") + Text(book_.Title);
    if (!author.empty()) caption += " - " + Text(author);
    setWindowTitle(caption);
    // Forces ShowArticle to see a change, so entry 0 is updated and RunArticleScripts runs with
    // previous < 0.
    article_ = -1;
    ShowArticle(start);
    // A hidden contents window is refilled when it is next opened.
    if (toc_ && toc_->isVisible()) {
        toc_->SetTocSource(0, &book_, true, -1);
        const BookPos p = Position();
        toc_->SetTocPosition(0, p.Part, p.Chapter, p.Article);
    }
    return true;
}

void TPoemForm::ShowArticle(int index) {
    // A book without articles leaves the shown labels and grid as they were and only refreshes the
    // actions.
    if (articles_.empty()) {
        UpdateActions();
        return;
    }
    // Out-of-range indexes are clamped, so index 10 with 5 articles shows the last one.
    index = std::clamp(index, 0, ArticleCount() - 1);
    const int previous = article_;
    const bool changed = index != article_;
    article_ = index;
    const ArticleRef& r = articles_[index];
    const fpoem& poem = book_.Parts[r.part].Chapters[r.chapter].Articles[r.article];
    std::string author;
    // The same article, chapter, part fallback as NotesOf; index 0 or outside the author table
    // shows no author.
    int authorIndex = poem.Author ? poem.Author
                      : book_.Parts[r.part].Chapters[r.chapter].Author
                          ? book_.Parts[r.part].Chapters[r.chapter].Author
                          : book_.Parts[r.part].Author;
    if (authorIndex > 0 && authorIndex < static_cast<int>(book_.Authors.size()))
        author = book_.Authors[authorIndex].Name;
    static_cast<theme::ShadowLabel*>(fixed_["LB_TITLE"])->SetText(Text(poem.Title));
    static_cast<theme::ShadowLabel*>(fixed_["LB_AUTHOR"])->SetText(Text(author));
    ShowArticleInGrid();
    ShowArticleInfo();
    // Entry 0 of the bookmarks tracks the current article; BookmarkItems leaves it out of the
    // menus.
    if (changed) book_.Bookmarks.Entries[0].Article = poem.Serial;
    FillCombos();
    // Scripts run after the labels, grid, memo and combos show the new article.
    if (changed) RunArticleScripts(previous, previous < 0);
    UpdateActions();
}

void TPoemForm::FillCombos() {
    if (article_ < 0) return;
    const ArticleRef& r = articles_[article_];
    auto fill = [this](const char* name, const QStringList& items, int current) {
        auto* combo = static_cast<QComboBox*>(fixed_[name]);
        // Signals are blocked while the combo is refilled and reselected, so these programmatic
        // changes reach no handler.
        QSignalBlocker block(combo);
        // Items are rebuilt only when a text or the count differs; paging inside a chapter just
        // moves the selection.
        if (combo->count() != items.size() || [&] {
                for (int i = 0; i < items.size(); ++i)
                    if (combo->itemText(i) != items[i]) return true;
                return false;
            }()) {
            combo->clear();
            combo->addItems(items);
        }
        combo->setCurrentIndex(current);
    };
    QStringList parts, chapters, titles;
    // Part captions use the part's stored ArticleCount, while chapter captions count the chapter's
    // articles.
    for (const fpart& p : book_.Parts) parts << Text(CountedCaption(p.Title, p.ArticleCount));
    for (const fchapter& c : book_.Parts[r.part].Chapters)
        chapters << Text(CountedCaption(c.Title, static_cast<int>(c.Articles.size())));
    for (const fpoem& a : book_.Parts[r.part].Chapters[r.chapter].Articles) titles << Text(a.Title);
    fill("CB_PART", parts, r.part);
    fill("CB_CHAPTER", chapters, r.chapter);
    fill("CB_TITLE", titles, r.article);
}

void TPoemForm::StoreState() {
    // With no book opened there is nothing to store.
    if (!bookPath_.empty()) StoreBookmarks(book_);
}
}  // namespace yb::app
