/*
 * TocTreeModel flattens a book's table-of-contents tree into nodes_. Each node keeps its parent's
 * index, its row among its siblings and its children's indices, and top_ holds the root rows.
 * Every QModelIndex carries its node's position in nodes_ as its internal id, so index, parent and
 * rowCount are plain lookups in that vector. SetToc fills the model inside a model reset, and
 * searches walk nodes_ in insertion order, which is depth-first tree order. TocModeInfoFor and
 * EnterClosesWithOk map mode numbers to fixed settings.
 */
#include "windows/contents_model.h"

#include <functional>

#include "books/book_search.h"
#include "text/big5.h"
#include "theme/qt_text.h"

namespace yb::windows {

namespace {

// A tune's other names, from the title note of its score ("又名：江南好、望江南").
QString AliasesOf(const fbook& book, const TTocEntry& e) {
    // Any part, chapter, article or note index outside its list yields no aliases rather than an
    // out-of-range read.
    if (e.Part < 0 || e.Part >= static_cast<int>(book.Parts.size())) return {};
    const auto& chapters = book.Parts[static_cast<size_t>(e.Part)].Chapters;
    if (e.Chapter < 0 || e.Chapter >= static_cast<int>(chapters.size())) return {};
    const auto& articles = chapters[static_cast<size_t>(e.Chapter)].Articles;
    if (e.Article < 0 || e.Article >= static_cast<int>(articles.size())) return {};
    const int note = articles[static_cast<size_t>(e.Article)].TitleNote;
    // Note 0 counts as no note.
    if (note <= 0 || note >= static_cast<int>(book.Notes.size())) return {};
    const QString text = QFromBig5(book.Notes[static_cast<size_t>(note)].Text);
    // Only a note that begins with 又名 counts as the alias text.
    return text.startsWith(QString::fromUtf8("又名")) ? text : QString();
}

}  // namespace

TocTreeModel::TocTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TocTreeModel::SetToc(const fbook* book, int tocIndex) {
    beginResetModel();
    nodes_.clear();
    top_.clear();
    book_ = book;
    // A null book or an out-of-range index leaves toc_ at -1, and the model stays empty.
    toc_ = book && tocIndex >= 0 && tocIndex < static_cast<int>(book->Tocs.size()) ? tocIndex : -1;
    if (toc_ >= 0) {
        const TTOC& toc = book->Tocs[static_cast<size_t>(toc_)];
        // Held in a std::function so the lambda can call itself for each node's children.
        std::function<void(const std::vector<TocNode>&, int)> add =
            [&](const std::vector<TocNode>& list, int parent) {
                for (size_t i = 0; i < list.size(); ++i) {
                    Node n;
                    n.Entry = list[i].Entry;
                    n.Parent = parent;
                    n.Row = static_cast<int>(i);
                    // An entry number outside toc.Entries leaves the caption and aliases empty,
                    // but the node is still added.
                    if (n.Entry >= 0 && n.Entry < static_cast<int>(toc.Entries.size()))
                        n.Caption =
                            QFromBig5(TocCaption(*book, toc.Entries[static_cast<size_t>(n.Entry)]));
                    if (n.Entry >= 0 && n.Entry < static_cast<int>(toc.Entries.size()))
                        n.Aliases = AliasesOf(*book, toc.Entries[static_cast<size_t>(n.Entry)]);
                    // Parents are tracked by index, not by pointer, because push_back may move
                    // nodes_. The parent's Children list is found again through nodes_[parent]
                    // after the push.
                    const int self = static_cast<int>(nodes_.size());
                    nodes_.push_back(std::move(n));
                    (parent < 0 ? top_ : nodes_[static_cast<size_t>(parent)].Children)
                        .push_back(self);
                    // Children are added right after their parent, so nodes_ is in depth-first
                    // preorder.
                    add(list[i].Children, self);
                }
            };
        add(BuildTocTree(toc), -1);
    }
    endResetModel();
}

int TocTreeModel::EntryOf(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    // An id beyond nodes_ gives -1.
    const size_t node = static_cast<size_t>(index.internalId());
    return node < nodes_.size() ? nodes_[node].Entry : -1;
}

QModelIndex TocTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists; other columns and negative rows give an invalid index.
    if (column != 0 || row < 0) return {};
    const std::vector<int>& list =
        parent.isValid() ? nodes_[static_cast<size_t>(parent.internalId())].Children : top_;
    if (row >= static_cast<int>(list.size())) return {};
    return createIndex(row, 0, static_cast<quintptr>(list[static_cast<size_t>(row)]));
}

QModelIndex TocTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const int p = nodes_[static_cast<size_t>(child.internalId())].Parent;
    if (p < 0) return {};
    // Row is the parent's position in its own parent's list, which is the row that createIndex
    // needs.
    return createIndex(nodes_[static_cast<size_t>(p)].Row, 0, static_cast<quintptr>(p));
}

int TocTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(top_.size());
    return static_cast<int>(nodes_[static_cast<size_t>(parent.internalId())].Children.size());
}

int TocTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TocTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Without a Foreground callback, no colour is given.
    if (role == Qt::ForegroundRole) return Foreground ? Foreground(index) : QVariant();
    if (role != Qt::DisplayRole) return {};
    return nodes_[static_cast<size_t>(index.internalId())].Caption;
}

std::vector<QModelIndex> TocTreeModel::NodesInOrder() const {
    // Nodes were added in tree order.
    std::vector<QModelIndex> out;
    out.reserve(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i)
        out.push_back(createIndex(nodes_[i].Row, 0, static_cast<quintptr>(i)));
    return out;
}

// Returns the first node in tree order whose entry matches the chapter and article. Its part must
// equal part, or be negative but not -1, so an entry with part -2 matches any part; entries with
// part -1 are skipped.
QModelIndex TocTreeModel::FindPosition(int part, int chapter, int article) const {
    if (!book_ || toc_ < 0 || toc_ >= static_cast<int>(book_->Tocs.size())) return {};
    const TTOC& toc = book_->Tocs[static_cast<size_t>(toc_)];
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const int entry = nodes_[i].Entry;
        if (entry < 0 || entry >= static_cast<int>(toc.Entries.size())) continue;
        const TTocEntry& e = toc.Entries[static_cast<size_t>(entry)];
        if (e.Part == -1) continue;
        if ((e.Part < 0 || e.Part == part) && e.Chapter == chapter && e.Article == article)
            return createIndex(nodes_[i].Row, 0, static_cast<quintptr>(i));
    }
    return {};
}

QModelIndex TocTreeModel::FindCaption(const std::string& big5, const QModelIndex& after) const {
    if (big5.empty() || nodes_.empty()) return {};
    // The search starts just after the node at after and wraps around. With 5 nodes and after at
    // id 3, the order is 4, 0, 1, 2, 3, so repeated calls cycle through the matches.
    const size_t start = after.isValid() ? static_cast<size_t>(after.internalId()) + 1 : 0;
    const QString needle = QFromBig5(big5);
    for (size_t k = 0; k < nodes_.size(); ++k) {
        const size_t i = (start + k) % nodes_.size();
        // A case-sensitive substring match on the caption or on the alias note.
        if (nodes_[i].Caption.contains(needle, Qt::CaseSensitive) ||
            nodes_[i].Aliases.contains(needle, Qt::CaseSensitive))
            return createIndex(nodes_[i].Row, 0, static_cast<quintptr>(i));
    }
    return {};
}

TocModeInfo TocModeInfoFor(int mode) {
    TocModeInfo m;
    switch (mode) {
        case 1:
            m = {2, 3001, true, true, false, true};
            break;
        case 2:
            m = {3, 2218, true, false, true, true};
            break;
        case 3:
            m = {3, 2216, true, false, false, false};
            break;
        // Any mode other than 1, 2 or 3 gets these settings.
        default:
            m = {1, 3000, false, false, false, true};
            break;
    }
    return m;
}

bool EnterClosesWithOk(int mode, int part) {
    // For a non-negative part or for -3, -4 or -5, Enter closes with OK only in modes 1 and 2.
    // Part -10 closes only in mode 3, and any other part never closes.
    if (part >= 0 || part == -3 || part == -4 || part == -5) return mode == 1 || mode == 2;
    if (part == -10) return mode == 3;
    return false;
}

}  // namespace yb::windows
