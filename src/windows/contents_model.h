#pragma once
// The contents tree as a Qt item model over one table of contents of a book,
// and the caption search of the contents window.

#include <QAbstractItemModel>
#include <QString>
#include <functional>
#include <vector>

#include "books/book.h"

namespace yb::windows {

class TocTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    explicit TocTreeModel(QObject* parent = nullptr);

    /// Shows table `tocIndex` of `book` (nothing when either is missing or out of range).
    void SetToc(const fbook* book, int tocIndex);
    const fbook* Book() const { return book_; }
    int TocIndex() const { return toc_; }

    /// The entry index a node shows, -1 for an invalid index.
    int EntryOf(const QModelIndex& index) const;
    /// The first node (in tree order) whose entry matches the position; a part
    /// of -1 (a heading) never matches, other special entries match any part.
    QModelIndex FindPosition(int part, int chapter, int article) const;
    /// The next node after `after` (tree order, wrapping to the top) whose
    /// caption, or the other names of the tune it shows ("又名：..."), holds
    /// `text` (Big5, case-sensitive); invalid when none.
    QModelIndex FindCaption(const std::string& big5, const QModelIndex& after) const;
    /// Every node in tree order.
    std::vector<QModelIndex> NodesInOrder() const;
    /// The text colour of a node (an invalid variant: the tree's own).
    std::function<QVariant(const QModelIndex&)> Foreground;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    struct Node {
        int Entry = -1;
        int Parent = -1;  ///< node index, -1 for the top
        int Row = 0;
        std::vector<int> Children;
        QString Caption;
        QString Aliases;  ///< a tune's other names, found by the caption search too
    };
    const fbook* book_ = nullptr;
    int toc_ = -1;
    std::vector<Node> nodes_;
    std::vector<int> top_;
};

/// TOC option mask, help context and buttons of each contents-window mode.
struct TocModeInfo {
    int OptionMask = 1;
    int HelpContext = 3000;
    bool Cancel = false, Old = false, New = false, TocListEnabled = true;
};
TocModeInfo TocModeInfoFor(int mode);

/// Whether Enter (and a double click) closes the window with OK for an entry
/// of that part value in that mode.
bool EnterClosesWithOk(int mode, int entryPart);

}  // namespace yb::windows
