#pragma once
// The search window: a query over chosen fields of the book's articles, the
// hits listed with author, title, excerpt and the note fields that hit.

#include <QAbstractTableModel>
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "books/book.h"
#include "books/book_search.h"
#include "books/book_search_index.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace yb::windows {

/// Columns of the result grid.
enum SearchColumn : int {
    scAuthor = 0,
    scTitle,
    scExcerpt,
    scDescription,  ///< 分析
    scTranslation,  ///< 翻譯
    scBiography,    ///< 生平
    scNotes,        ///< 注釋
    scColumnCount
};

/// The field flag shown by a flag column (0 for the text columns).
SearchField FieldOfColumn(int column);

/// The hits as a table.
class SearchResultModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit SearchResultModel(QObject* parent = nullptr);
    void SetResults(const fbook* book, const tPoemSearchRecords* records);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const fbook* book_ = nullptr;
    const tPoemSearchRecords* records_ = nullptr;
};

/// The message line after a search (Big5).
std::string SearchCountMessage(int hits);
/// The message line for a clicked cell (Big5): the flag column's note excerpt
/// or the cell text, with the query's total count.
std::string SearchCellMessage(const fbook& book, const tPoemSearchRecords& records, int row,
                              int column, const std::string& query);

class TSearchForm : public QDialog {
    Q_OBJECT
  public:
    explicit TSearchForm(QWidget* parent = nullptr);

    /// Shows the window for a book; another book than last time clears the query and hits.
    void ShowForBook(const fbook* book);
    /// Searches `book` from now on (nullptr: none), starting afresh.
    void SetBook(const fbook* book);
    /// The book shown was replaced or changed: clears the query and hits, and the next search
    /// reads the book afresh.
    void BookChanged();
    const fbook* Book() const { return book_; }
    /// Runs the query of the box with the chosen fields.
    void RunSearch();
    void SetQuery(const QString& text);
    void SetFields(SearchField fields);
    SearchField Fields() const;
    const tPoemSearchRecords& Results() const { return records_; }
    /// The next hit after the selected one, wrapping; false without hits.
    bool NextResult(int& part, int& chapter, int& article);
    /// Opens the first hit right after each search.
    bool JumpToFirst = false;

    /// Opens an article (part, chapter, article).
    std::function<void(int, int, int)> OnOpen;

    QLineEdit* QueryBox() const { return query_; }
    QTableView* Grid() const { return grid_; }
    QLabel* MessageLine() const { return message_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Open(int row);
    void CellClicked(const QModelIndex& index);

    const fbook* book_ = nullptr;
    BookSearchIndex index_;  // of book_, built at its first search
    bool indexed_ = false;
    tPoemSearchRecords records_;
    std::string lastQuery_;
    int selected_ = -1;
    QLineEdit* query_;
    std::array<QCheckBox*, 7> toggles_{};
    QTableView* grid_;
    QLabel* message_;
    SearchResultModel* model_;
};

}  // namespace yb::windows
