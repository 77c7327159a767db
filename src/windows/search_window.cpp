/*
 * Runs searches over a book and shows the hits in a table. TSearchForm owns the query box, seven
 * field check boxes, a lazily built BookSearchIndex and the current tPoemSearchRecords. RunSearch
 * fills the records and hands a pointer to them, with the book, to SearchResultModel, which reads
 * them on each paint without copying. A click puts a Big5 message from SearchCellMessage on the
 * message line; a double-click, Enter or Space hands the hit's part, chapter and article to
 * OnOpen, and NextResult returns them to its caller.
 */
#include "windows/search_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "scores/poem.h"
#include "text/big5_literal.h"
#include "theme/qt_text.h"
#include "windows/dialog_style.h"

namespace yb::windows {

namespace {

// Finds a hit's article and, when asked, its author: the article's own, else its chapter's, else
// its part's, a zero value meaning none is set. Parts and chapters are indexed here only after
// ArticleAt has returned an article for the same numbers.
const fpoem* ArticleOf(const fbook& b, const tPoemSearchRecord& h, int* author) {
    const fpoem* a = ArticleAt(b, h.Part, h.Chapter, h.Article);
    if (a == nullptr) return nullptr;
    if (author) {
        const fpart& p = b.Parts[static_cast<size_t>(h.Part)];
        const fchapter& c = p.Chapters[static_cast<size_t>(h.Chapter)];
        *author = a->Author ? a->Author : c.Author ? c.Author : p.Author;
    }
    return a;
}

std::string AuthorName(const fbook& b, const tPoemSearchRecord& h) {
    int author = 0;
    // Entry 0 of Authors is never named, and an author number beyond the list gives an empty name.
    if (!ArticleOf(b, h, &author) || author <= 0 || author >= static_cast<int>(b.Authors.size()))
        return {};
    return b.Authors[static_cast<size_t>(author)].Name;
}

std::string TitleOf(const fbook& b, const tPoemSearchRecord& h) {
    const fpoem* a = ArticleOf(b, h, nullptr);
    return a ? a->Title : std::string();
}

const char* const kToggleCaptions[7] = {"作者", "作者生平", "標題", "正文", "注釋", "說明", "翻譯"};
// Same order as kToggleCaptions: check box i turns flag i on or off.
const SearchField kToggleFlags[7] = {
    SearchField::Author, SearchField::Biography,   SearchField::Title,      SearchField::Text,
    SearchField::Notes,  SearchField::Description, SearchField::Translation};
const char* const kColumnCaptions[scColumnCount] = {"作者", "題目", "正文", "分析",
                                                    "翻譯", "生平", "注釋"};

}  // namespace

SearchField FieldOfColumn(int column) {
    // Only the four note columns map to a field; author, title and excerpt are text columns and
    // give None, which callers use to tell the two kinds apart.
    switch (column) {
        case scDescription:
            return SearchField::Description;
        case scTranslation:
            return SearchField::Translation;
        case scBiography:
            return SearchField::Biography;
        case scNotes:
            return SearchField::Notes;
        default:
            return SearchField::None;
    }
}

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchResultModel::SetResults(const fbook* book, const tPoemSearchRecords* records) {
    // Only pointers are kept; the caller keeps both alive and calls this again after changing the
    // records, since the reset is what makes the view re-read them.
    beginResetModel();
    book_ = book;
    records_ = records;
    endResetModel();
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !records_ || !book_) return 0;
    return static_cast<int>(records_->Hits.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : scColumnCount;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !records_ || !book_ || index.row() >= rowCount()) return {};
    const tPoemSearchRecord& h = records_->Hits[static_cast<size_t>(index.row())];
    const int column = index.column();
    const SearchField field = FieldOfColumn(column);
    if (role == Qt::DisplayRole) {
        // Text columns show Big5 strings converted for Qt; each note column shows a check mark
        // when the hit matched in that column's field.
        if (column == scAuthor) return QFromBig5(AuthorName(*book_, h));
        if (column == scTitle) return QFromBig5(TitleOf(*book_, h));
        if (column == scExcerpt) return QFromBig5(h.Excerpt);
        return HasField(h.Fields, field) ? QString::fromUtf8("✓") : QString();
    }
    if (role == Qt::ForegroundRole) {
        const QColor darkRed(0x8B, 0, 0), green(0, 0x80, 0);
        // Author and title turn dark red when the query hit that field, and green when the row is
        // there for another field.
        if (column == scAuthor) return HasField(h.Fields, SearchField::Author) ? darkRed : green;
        if (column == scTitle) return HasField(h.Fields, SearchField::Title) ? darkRed : green;
        if (column == scExcerpt) return darkRed;
        return darkRed;
    }
    if (role == Qt::TextAlignmentRole && field != SearchField::None) return int(Qt::AlignCenter);
    return {};
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < scColumnCount)
        return QString::fromUtf8(kColumnCaptions[section]);
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return {};
}

std::string SearchCountMessage(int hits) {
    // Zero or a negative count gives the apology line instead of a count.
    if (hits <= 0) return Big5Literal("對不起，沒有找到符合的作品。");
    return Big5Literal("共找到 ") + std::to_string(hits) + Big5Literal(" 篇符合的作品。");
}

std::string SearchCellMessage(const fbook& book, const tPoemSearchRecords& records, int row,
                              int column, const std::string& query) {
    if (row < 0 || row >= static_cast<int>(records.Hits.size())) return {};
    const tPoemSearchRecord& h = records.Hits[static_cast<size_t>(row)];
    std::string text;
    if (const SearchField field = FieldOfColumn(column); field != SearchField::None)
        text = NoteFieldExcerpt(book, records, h, field);
    else if (column == scAuthor)
        text = AuthorName(book, h);
    else if (column == scTitle)
        text = TitleOf(book, h);
    else
        text = h.Excerpt;
    // For a hit counted 3 times, the count phrase holds the query and 3; an empty cell text shows
    // just that phrase, author and title put it in full-width brackets after the text, and the
    // other columns follow the text with two spaces.
    const std::string count = Big5Literal("「") + query + Big5Literal("」共出現") +
                              std::to_string(h.Count) + Big5Literal("次");
    if (text.empty()) return count;
    if (column == scAuthor || column == scTitle)
        return text + Big5Literal("　（") + count + Big5Literal("）");
    return text + "  " + count;
}

TSearchForm::TSearchForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("SearchForm");
    setWindowTitle(QString::fromUtf8("搜尋"));
    resize(720, 460);
    query_ = new QLineEdit(this);
    query_->setObjectName("ED_Query");
    query_->setPlaceholderText(QString::fromUtf8("輸入要找的字詞，以空格分隔多個字詞"));
    auto* find = new QPushButton(QString::fromUtf8("搜尋"), this);
    find->setObjectName("sbFind");
    auto* top = new QHBoxLayout;
    top->addWidget(query_, 1);
    top->addWidget(find);
    auto* fields = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        toggles_[static_cast<size_t>(i)] =
            new QCheckBox(QString::fromUtf8(kToggleCaptions[i]), this);
        toggles_[static_cast<size_t>(i)]->setChecked(true);
        fields->addWidget(toggles_[static_cast<size_t>(i)]);
    }
    fields->addStretch();
    model_ = new SearchResultModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName("sg");
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(24);
    grid_->verticalHeader()->hide();
    grid_->setMouseTracking(true);
    // The filter turns Enter, Return and Space on the grid into opening the current hit.
    grid_->installEventFilter(this);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Widths are counted in the width of one CJK glyph of the dialog font: at 14 pixels, author
    // gets 68, title 96, excerpt 152 and each note column 44, and the last column still stretches.
    const int em = fontMetrics().horizontalAdvance(QString::fromUtf8("字"));
    grid_->setColumnWidth(scAuthor, em * 4 + 12);
    grid_->setColumnWidth(scTitle, em * 6 + 12);
    grid_->setColumnWidth(scExcerpt, em * 10 + 12);
    for (int c = scDescription; c < scColumnCount; ++c) grid_->setColumnWidth(c, em * 2 + 16);
    message_ = new QLabel(this);
    message_->setObjectName("LB_Message");
    message_->setWordWrap(true);
    message_->setMinimumHeight(40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addWidget(grid_, 1);
    layout->addWidget(message_);
    setStyleSheet(SideWindowStyle({}));
    connect(find, &QPushButton::clicked, this, [this] { RunSearch(); });
    connect(query_, &QLineEdit::returnPressed, this, [this] { RunSearch(); });
    connect(query_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Characters whose code is below 20 are dropped from typed text; the box is rewritten only
        // when something was dropped, so ordinary typing leaves it alone.
        QString clean;
        for (QChar c : text)
            if (c.unicode() >= 20) clean += c;
        if (clean != text) query_->setText(clean);
    });
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { Open(i.row()); });
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { CellClicked(i); });
}

void TSearchForm::ShowForBook(const fbook* book) {
    // SetBook resets only for a different book, so reopening the window on the same book keeps the
    // query and hits.
    SetBook(book);
    query_->setFocus();
}

void TSearchForm::SetBook(const fbook* book) {
    if (book == book_) return;
    book_ = book;
    BookChanged();
}

void TSearchForm::BookChanged() {
    // The index is only cleared here and is rebuilt by the next RunSearch; the model is reset so
    // the grid empties at once.
    index_.Clear();
    indexed_ = false;
    records_ = tPoemSearchRecords();
    selected_ = -1;
    query_->clear();
    message_->clear();
    model_->SetResults(book_, &records_);
}

void TSearchForm::SetQuery(const QString& text) { query_->setText(text); }

void TSearchForm::SetFields(SearchField fields) {
    for (int i = 0; i < 7; ++i)
        toggles_[static_cast<size_t>(i)]->setChecked(HasField(fields, kToggleFlags[i]));
}

SearchField TSearchForm::Fields() const {
    SearchField fields = SearchField::None;
    for (int i = 0; i < 7; ++i)
        if (toggles_[static_cast<size_t>(i)]->isChecked()) fields |= kToggleFlags[i];
    return fields;
}

void TSearchForm::RunSearch() {
    if (!book_) return;
    // Kept for SearchCellMessage, which repeats the query that produced the hits rather than
    // whatever the box holds later.
    lastQuery_ = Big5FromQ(query_->text());
    if (!indexed_) {
        index_.Rebuild(*book_);
        indexed_ = true;
    }
    records_ = index_.Search(Fields(), lastQuery_);
    // Reset so the first NextResult after a search lands on row 0.
    selected_ = -1;
    model_->SetResults(book_, &records_);
    message_->setText(QFromBig5(SearchCountMessage(static_cast<int>(records_.Hits.size()))));
    if (JumpToFirst && !records_.Hits.empty()) Open(0);
}

bool TSearchForm::NextResult(int& part, int& chapter, int& article) {
    if (records_.Hits.empty()) return false;
    // With 3 hits, -1 goes to 0 and 2 wraps to 0; the grid selection follows, but nothing is
    // opened, since the caller uses the returned numbers.
    selected_ = (selected_ + 1) % static_cast<int>(records_.Hits.size());
    const tPoemSearchRecord& h = records_.Hits[static_cast<size_t>(selected_)];
    part = h.Part;
    chapter = h.Chapter;
    article = h.Article;
    grid_->selectRow(selected_);
    return true;
}

void TSearchForm::Open(int row) {
    // A row of -1, which a grid with no current index gives, or a missing OnOpen does nothing.
    if (row < 0 || row >= static_cast<int>(records_.Hits.size()) || !OnOpen) return;
    selected_ = row;
    const tPoemSearchRecord& h = records_.Hits[static_cast<size_t>(row)];
    OnOpen(h.Part, h.Chapter, h.Article);
}

void TSearchForm::CellClicked(const QModelIndex& index) {
    if (!index.isValid() || !book_) return;
    // The clicked row becomes the one NextResult continues from.
    selected_ = index.row();
    message_->setText(
        QFromBig5(SearchCellMessage(*book_, records_, index.row(), index.column(), lastQuery_)));
}

bool TSearchForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Space) {
            Open(grid_->currentIndex().row());
            // Consumed so the table does not also act on these keys; other keys reach it as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace yb::windows
