/*
 * Builds the contents window around a TocTreeModel shown in a QTreeView, with a table list, a
 * search box and buttons that depend on the mode. Clicks, keys and menu commands become calls to
 * the owner's OnTocSelect, OnTocAction and OnTocHint callbacks. Each of the four modes keeps its
 * own Slot holding a book, a chosen table and a remembered position. SetTocSource fills a slot,
 * SetTocMode refills the table list from the current slot, and SelectToc loads the model and looks
 * up the remembered position again. lastFound_ holds where the search stopped; a table change or
 * Escape clears it, so the next search starts from the top.
 */
#include "windows/contents_window.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include "books/book_search.h"
#include "theme/qt_text.h"
#include "windows/dialog_style.h"

namespace yb::windows {

namespace {

// Bytes 0..19 never reach the search.
std::string WithoutLowControls(const QString& text) {
    // Big5 lead bytes are at least 0x81 and trail bytes at least 0x40, so dropping single bytes
    // below 20 strips controls such as tab (9) or newline (10) and leaves every two-byte character
    // whole.
    std::string big5 = Big5FromQ(text);
    std::string out;
    for (char c : big5)
        if (static_cast<unsigned char>(c) >= 20) out += c;
    return out;
}

}  // namespace

// Qt::Tool with WindowStaysOnTopHint keeps the window floating above its owner. The tree, its
// viewport and the search box all report to eventFilter, which handles tooltips and keys. The
// constructor ends in SetTocMode(0), so the window opens in reading mode with slot 0, which has no
// book until SetTocSource gives it one.
TTocForm::TTocForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("TocForm");
    setWindowTitle(QString::fromUtf8("目錄"));
    resize(340, 560);
    model_ = new TocTreeModel(this);
    list_ = new QComboBox(this);
    list_->setObjectName("CB");
    search_ = new QLineEdit(this);
    search_->setObjectName("ED_Search");
    search_->setPlaceholderText(QString::fromUtf8("輸入文字查找目錄"));
    search_->setClearButtonEnabled(true);
    tree_ = new QTreeView(this);
    tree_->setObjectName("TV");
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setExpandsOnDoubleClick(false);
    tree_->installEventFilter(this);
    // Tooltip events arrive at the viewport, not the tree, so the viewport needs its own filter;
    // the search box is filtered so it can pass arrow and page keys to the tree.
    tree_->viewport()->installEventFilter(this);
    search_->installEventFilter(this);
    ok_ = new QPushButton(QString::fromUtf8("確定"), this);
    cancel_ = new QPushButton(QString::fromUtf8("取消"), this);
    old_ = new QPushButton(QString::fromUtf8("打開舊作"), this);
    new_ = new QPushButton(QString::fromUtf8("選擇新譜"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(old_);
    buttons->addWidget(new_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(list_);
    layout->addWidget(search_);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    setStyleSheet(SideWindowStyle({}));

    // activated fires only when the user chooses an item, so SelectToc's own setCurrentIndex does
    // not loop back here. The item data is the book's table index, not the row.
    connect(list_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int row) { SelectToc(list_->itemData(row).toInt()); });
    // A single click chooses without Enter behaviour: OnTocSelect is told, but the node is not
    // toggled and EnterClosesWithOk is not consulted.
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& i) { Choose(i, false); });
    // Saving: the owner hears of every collection the selection moves onto,
    // by keys as well as by the mouse.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Reacts only in mode 3, only when a collection (part -10) becomes current, and
                // never while filling_ is raised. Answer 2 closes with OK, 3 with Cancel, and any
                // other answer keeps the window open.
                if (mode_ != 3 || filling_ || !OnTocSelect || EntryPart(current) != -10) return;
                const std::uint8_t answer = OnTocSelect(
                    mode_, model_->Book(), model_->EntryOf(current), model_->TocIndex());
                if (answer == 2) accept();
                if (answer == 3) reject();
            });
    // Browsing the collections: the owner greys the works that cannot be
    // opened and draws a collapsed collection in blue.
    model_->Foreground = [this](const QModelIndex& index) -> QVariant {
        if (mode_ != 2 || !OnTocAction) return {};
        const int entry = model_->EntryOf(index);
        if (entry < 0) return {};
        const int flags =
            OnTocAction(mode_, model_->Book(), 0, kTocPaintFlags, entry, model_->TocIndex());
        if (flags & 1) return QColor(0x80, 0x80, 0x80);
        if ((flags & 2) && !tree_->isExpanded(index)) return QColor(0x1F, 0x4E, 0x9C);
        return {};
    };
    connect(tree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        // In modes 1 and 2 the window closes with OK when EnterClosesWithOk allows the entry's
        // part. In mode 3 the owner is asked for book info instead, and only for nodes that carry
        // an entry.
        if ((mode_ == 1 || mode_ == 2) && EnterClosesWithOk(mode_, EntryPart(i))) accept();
        if (mode_ == 3 && OnTocAction && model_->EntryOf(i) >= 0)
            OnTocAction(mode_, model_->Book(), 0, kTocBookInfo, model_->EntryOf(i),
                        model_->TocIndex());
    });
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        // The menu is built fresh for each request and shown only when FillNodeMenu added
        // something. Over empty space indexAt gives an invalid index, which FillNodeMenu turns
        // down.
        if (FillNodeMenu(menu, tree_->indexAt(at))) menu.exec(tree_->viewport()->mapToGlobal(at));
    });
    // Each edit searches on from lastFound_, wrapping to the top; when nothing matches, the
    // selection stays where it was.
    connect(search_, &QLineEdit::textEdited, this, [this] { FindNext(); });
    // Enter in the filter and OK go to the node found, as a double click does.
    connect(search_, &QLineEdit::returnPressed, this,
            [this] { Choose(tree_->currentIndex(), true); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Saving: only a collection closes the window; the other entries
        // (a new collection, a file of its own) act and keep it open.
        const bool target = EntryPart(tree_->currentIndex()) == -10;
        // Choose runs OnTocSelect first. If its answer already closed the window, isVisible is
        // false and OK does nothing more. Otherwise mode 3 closes only for a collection (part -10,
        // read before Choose), and every other mode closes.
        Choose(tree_->currentIndex(), false);
        if (isVisible() && (mode_ != 3 || target)) accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // Old and New switch this same window to modes 2 and 1, showing whatever book those modes'
    // slots were given.
    connect(old_, &QPushButton::clicked, this, [this] { SetTocMode(2); });
    connect(new_, &QPushButton::clicked, this, [this] { SetTocMode(1); });
    SetTocMode(0);
}

// A slot given a different book forgets its table, so an index from the old book is not reused;
// the same book keeps its table. Part -9999 marks "no remembered position", so SelectToc skips
// repositioning. A negative tocIndex leaves the table as it now stands. Example: SetTocSource(2,
// b, false, -1) while mode 0 is shown only stores b.
void TTocForm::SetTocSource(int mode, const fbook* book, bool activate, int tocIndex) {
    if (mode < 0 || mode > 3) return;
    Slot& s = slots_[static_cast<size_t>(mode)];
    if (s.Book != book) s.Toc = -1;
    s.Book = book;
    s.Part = -9999;
    if (tocIndex >= 0) s.Toc = tocIndex;
    if (mode == mode_ || activate) SetTocMode(mode);
}

void TTocForm::SetTocMode(int mode) {
    if (mode < 0 || mode > 3) return;
    mode_ = mode;
    const TocModeInfo info = TocModeInfoFor(mode);
    cancel_->setVisible(info.Cancel);
    old_->setVisible(info.Old);
    new_->setVisible(info.New);
    list_->setEnabled(info.TocListEnabled);
    setWindowTitle(mode == 1   ? QString::fromUtf8("選擇新譜")
                   : mode == 2 ? QString::fromUtf8("打開舊作")
                   : mode == 3 ? QString::fromUtf8("存稿")
                               : QString::fromUtf8("目錄"));
    // filling_ is raised while the combo box is cleared and refilled, and the save-mode selection
    // handler ignores changes during that time. Each list item carries its index into book->Tocs,
    // and only the tables TocsForMode returns for this mode are listed.
    filling_ = true;
    list_->clear();
    const fbook* book = slots_[static_cast<size_t>(mode)].Book;
    if (book)
        for (int index : TocsForMode(*book, mode))
            list_->addItem(QFromBig5(book->Tocs[static_cast<size_t>(index)].Name), index);
    filling_ = false;
    SelectToc(-1);
}

// The index is resolved against the list, not the book. -1 means the slot's table; an index that
// is not listed falls back to row 0; an empty list gives -1, which SetToc shows as nothing.
// Example: tables 1 and 4 listed and 7 asked for gives row 0, so table 1 is shown and stored in
// the slot.
void TTocForm::SelectToc(int index) {
    Slot& s = slots_[static_cast<size_t>(mode_)];
    if (index < 0) index = s.Toc;
    int row = list_->findData(index);
    if (row < 0) row = list_->count() > 0 ? 0 : -1;
    index = row >= 0 ? list_->itemData(row).toInt() : -1;
    list_->setCurrentIndex(row);
    s.Toc = index;
    model_->SetToc(s.Book, index);
    // The model was reset, so the old match means nothing and the next search starts from the top.
    lastFound_ = QModelIndex();
    if (s.Part != -9999) SetTocPosition(mode_, s.Part, s.Chapter, s.Article);
}

// The position is stored even for a mode that is not shown, and SelectToc applies it when that
// mode is loaded. Only the current mode selects at once, and a position that matches no node
// leaves the selection alone.
void TTocForm::SetTocPosition(int mode, int part, int chapter, int article) {
    if (mode < 0 || mode > 3) return;
    Slot& s = slots_[static_cast<size_t>(mode)];
    s.Part = part;
    s.Chapter = chapter;
    s.Article = article;
    if (mode != mode_) return;
    QModelIndex found = model_->FindPosition(part, chapter, article);
    if (found.isValid()) SelectNode(found);
}

void TTocForm::SelectNode(const QModelIndex& index) {
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Reads the part straight from the book's entry after checking the book, the table and the entry
// against their bounds. Any failure gives -1, the same value headings carry.
int TTocForm::EntryPart(const QModelIndex& index) const {
    const fbook* book = model_->Book();
    const int entry = model_->EntryOf(index);
    if (!book || model_->TocIndex() < 0 || entry < 0 ||
        model_->TocIndex() >= static_cast<int>(book->Tocs.size()))
        return -1;
    const auto& entries = book->Tocs[static_cast<size_t>(model_->TocIndex())].Entries;
    return entry < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(entry)].Part : -1;
}

// When nothing matches, the function returns false and keeps lastFound_, so the next search starts
// from the same place.
bool TTocForm::FindNext() {
    const std::string text = WithoutLowControls(search_->text());
    QModelIndex found = model_->FindCaption(text, lastFound_);
    if (!found.isValid()) return false;
    lastFound_ = found;
    SelectNode(found);
    return true;
}

// Nodes without an entry are ignored. With enter set, a node with children is first toggled open
// or shut. Next, the owner's answer may close the window (2 OK, 3 Cancel). Last, EnterClosesWithOk
// may close it with OK even when OnTocSelect answered 0.
void TTocForm::Choose(const QModelIndex& index, bool enter) {
    if (!index.isValid()) return;
    const int entry = model_->EntryOf(index);
    if (entry < 0) return;
    if (enter && model_->rowCount(index) > 0) tree_->setExpanded(index, !tree_->isExpanded(index));
    std::uint8_t answer = 0;
    if (OnTocSelect) answer = OnTocSelect(mode_, model_->Book(), entry, model_->TocIndex());
    if (answer == 2) accept();
    if (answer == 3) reject();
    if (enter && EnterClosesWithOk(mode_, EntryPart(index))) accept();
}

QString TTocForm::NodeHint(const QModelIndex& index) const {
    // Hints exist only in modes 2 and 3, and only for nodes with an entry.
    if ((mode_ != 2 && mode_ != 3) || !OnTocHint || !index.isValid()) return {};
    const int entry = model_->EntryOf(index);
    return entry < 0 ? QString() : OnTocHint(mode_, model_->Book(), entry, model_->TocIndex());
}

// Each item captures its entry, action code and argument, and calls OnTocAction only when that
// item is triggered. The entry's part decides what is offered: -3, -4 and -5 can be deleted, -4
// and -5 also get four favourite levels, and -6 and -10 get the book commands.
bool TTocForm::FillNodeMenu(QMenu& menu, const QModelIndex& index) {
    if ((mode_ != 2 && mode_ != 3) || !OnTocAction || !index.isValid()) return false;
    const int entry = model_->EntryOf(index);
    const int part = EntryPart(index);
    auto item = [&](const char* name, const char* caption, int action, int argument) {
        QAction* a = menu.addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, entry, action, argument] {
            if (OnTocAction)
                OnTocAction(mode_, model_->Book(), argument, action, entry, model_->TocIndex());
        });
        return a;
    };
    if (part == -3 || part == -4 || part == -5)
        item("MI_Delete_Poem", "刪除作品", kTocDeletePoem, 0);
    if (part == -4 || part == -5) {
        menu.addSeparator();
        // The current level is read once with kTocGetFavorite and the matching item is checked.
        // Choosing level n sends kTocSetFavorite with n as the argument.
        const int level =
            OnTocAction(mode_, model_->Book(), 0, kTocGetFavorite, entry, model_->TocIndex());
        const char* const kLevels[] = {"練筆之作", "普通作品", "出色作品", "絕妙好辭"};
        for (int n = 0; n < 4; ++n) {
            QAction* a =
                item(("MI_Favorite" + std::to_string(n)).c_str(), kLevels[n], kTocSetFavorite, n);
            a->setCheckable(true);
            a->setChecked(level == n);
        }
    }
    if (part == -6 || part == -10) {
        item("MI_Book_Info", "詩集資料...", kTocBookInfo, 0);
        item("MI_SaveHtml", "匯出為網頁...", kTocSaveHtml, 0);
        item("MI_SavePBX", "匯出為書籍...", kTocSavePbx, 0);
        item("MI_BackupBook", "備份詩集", kTocBackupBook, 0);
        menu.addSeparator();
        item("MI_Delete_Book", "刪除詩集", kTocDeleteBook, 0);
    }
    // A part with no commands leaves the menu empty, so the caller shows nothing.
    return !menu.isEmpty();
}

bool TTocForm::eventFilter(QObject* watched, QEvent* event) {
    // Tooltip events on the viewport are always consumed, so the tree's own item tooltips never
    // appear; an empty hint hides any tip that is still showing.
    if (watched == tree_->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = NodeHint(tree_->indexAt(help->pos()));
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, tree_);
        return true;
    }
    // The filter has the focus when the window opens; the keys that move
    // through the tree move through it from there too.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // The key is passed to the tree and then swallowed, so the search box never acts
                // on these keys itself.
                QCoreApplication::sendEvent(tree_, key);
                return true;
            default:
                break;
        }
    }
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Space) {
            // Return and Enter choose with Enter behaviour. Space chooses like a click and then
            // toggles a node that has children. Consuming the key stops both the tree and the
            // dialog from handling it.
            Choose(tree_->currentIndex(), key->key() != Qt::Key_Space);
            if (key->key() == Qt::Key_Space && model_->rowCount(tree_->currentIndex()) > 0)
                tree_->setExpanded(tree_->currentIndex(),
                                   !tree_->isExpanded(tree_->currentIndex()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTocForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The search box takes focus on every show, so typing starts a search straight away.
    search_->setFocus(Qt::ActiveWindowFocusReason);
}

void TTocForm::keyPressEvent(QKeyEvent* event) {
    // With text in the search box, Escape clears the search and its last match instead of closing
    // the window; a second Escape reaches QDialog and rejects. Return and Enter are dropped so
    // that no button acts as the default.
    if (event->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
        search_->clear();
        lastFound_ = QModelIndex();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;  // no default button
    QDialog::keyPressEvent(event);
}

}  // namespace yb::windows
