#pragma once
// The contents window: one of a book's tables of contents as a tree, with a
// caption search, in four modes (reading, choosing a score, opening an old
// work, choosing a collection to save into). It only reports choices.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "books/book.h"
#include "windows/contents_model.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

namespace yb::windows {

/// The commands on nodes of the poem collections.
enum TocAction : int {
    kTocHint = 0,
    kTocDeletePoem = 2,
    kTocBookInfo = 3,
    kTocGetFavorite = 4,
    kTocSetFavorite = 5,
    kTocPaintFlags = 8,
    kTocNextNode = 9,
    kTocDeleteBook = 10,
    kTocSaveHtml = 11,
    kTocSavePbx = 12,
    kTocBackupBook = 13,
};

class TTocForm : public QDialog {
    Q_OBJECT
  public:
    explicit TTocForm(QWidget* parent = nullptr);

    /// Stores the book of a mode; switches to it when it is current or `activate` is set.
    void SetTocSource(int mode, const fbook* book, bool activate, int tocIndex);
    void SetTocMode(int mode);
    /// -1: the mode's remembered table; unknown indexes fall back to the first listed.
    void SelectToc(int index);
    void SetTocPosition(int mode, int part, int chapter, int article);
    int Mode() const { return mode_; }
    int CurrentToc() const { return model_->TocIndex(); }

    /// Looks for the search box text after the last found node; true when found.
    bool FindNext();

    /// A node chosen (click, Enter, Space): mode, book, entry, table. 2 closes with OK, 3 with
    /// Cancel.  In the save mode (3) OK on an entry that is no collection calls it
    /// instead of closing.
    std::function<std::uint8_t(int, const fbook*, int, int)> OnTocSelect;
    /// A command on a node of the poem collections (modes 2 and 3): mode, book,
    /// argument, action code (TocAction), entry, table.  Returns the action's answer.
    std::function<int(int, const fbook*, int, int, int, int)> OnTocAction;
    /// The hint of a node of the poem collections (modes 2 and 3): mode, book, entry, table.
    std::function<QString(int, const fbook*, int, int)> OnTocHint;
    /// What the mouse over a node shows (empty: nothing).
    QString NodeHint(const QModelIndex& index) const;
    /// The commands the popup menu offers for a node (modes 2 and 3 only);
    /// true when there is any.
    bool FillNodeMenu(QMenu& menu, const QModelIndex& index);
    /// The entry kind (part value) a node shows, -1 for none.
    int EntryPart(const QModelIndex& index) const;
    QPushButton* OkButton() const { return ok_; }

    TocTreeModel* Model() const { return model_; }
    QTreeView* Tree() const { return tree_; }
    QLineEdit* SearchBox() const { return search_; }
    QComboBox* TocList() const { return list_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Choose(const QModelIndex& index, bool enter);
    void SelectNode(const QModelIndex& index);

    struct Slot {
        const fbook* Book = nullptr;
        int Toc = -1;
        int Part = -9999, Chapter = 0, Article = 0;
    };
    std::array<Slot, 4> slots_;
    int mode_ = 0;
    TocTreeModel* model_;
    QTreeView* tree_;
    QComboBox* list_;
    QLineEdit* search_;
    QPushButton *ok_, *cancel_, *old_, *new_;
    QModelIndex lastFound_;
    bool filling_ = false;
};

}  // namespace yb::windows
