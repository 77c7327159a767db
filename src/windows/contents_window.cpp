#include "windows/contents_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "books/book_search.h"
#include "theme/qt_text.h"
#include "windows/dialog_style.h"

namespace yb::windows {

namespace {

// Bytes 0..19 never reach the search.
std::string WithoutLowControls(const QString& text) {
    std::string big5 = Big5FromQ(text);
    std::string out;
    for (char c : big5)
        if (static_cast<unsigned char>(c) >= 20) out += c;
    return out;
}

}  // namespace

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

    connect(list_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int row) { SelectToc(list_->itemData(row).toInt()); });
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& i) { Choose(i, false); });
    connect(tree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if ((mode_ == 1 || mode_ == 2) && EnterClosesWithOk(mode_, EntryPart(i))) accept();
    });
    connect(search_, &QLineEdit::textEdited, this, [this] { FindNext(); });
    // Enter in the filter and OK go to the node found, as a double click does.
    connect(search_, &QLineEdit::returnPressed, this,
            [this] { Choose(tree_->currentIndex(), true); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        Choose(tree_->currentIndex(), false);
        if (isVisible()) accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(old_, &QPushButton::clicked, this, [this] { SetTocMode(2); });
    connect(new_, &QPushButton::clicked, this, [this] { SetTocMode(1); });
    SetTocMode(0);
}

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
                               : QString::fromUtf8("目錄"));
    filling_ = true;
    list_->clear();
    const fbook* book = slots_[static_cast<size_t>(mode)].Book;
    if (book)
        for (int index : TocsForMode(*book, mode))
            list_->addItem(QFromBig5(book->Tocs[static_cast<size_t>(index)].Name), index);
    filling_ = false;
    SelectToc(-1);
}

void TTocForm::SelectToc(int index) {
    Slot& s = slots_[static_cast<size_t>(mode_)];
    if (index < 0) index = s.Toc;
    int row = list_->findData(index);
    if (row < 0) row = list_->count() > 0 ? 0 : -1;
    index = row >= 0 ? list_->itemData(row).toInt() : -1;
    list_->setCurrentIndex(row);
    s.Toc = index;
    model_->SetToc(s.Book, index);
    lastFound_ = QModelIndex();
    if (s.Part != -9999) SetTocPosition(mode_, s.Part, s.Chapter, s.Article);
}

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

int TTocForm::EntryPart(const QModelIndex& index) const {
    const fbook* book = model_->Book();
    const int entry = model_->EntryOf(index);
    if (!book || model_->TocIndex() < 0 || entry < 0 ||
        model_->TocIndex() >= static_cast<int>(book->Tocs.size()))
        return -1;
    const auto& entries = book->Tocs[static_cast<size_t>(model_->TocIndex())].Entries;
    return entry < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(entry)].Part : -1;
}

bool TTocForm::FindNext() {
    const std::string text = WithoutLowControls(search_->text());
    QModelIndex found = model_->FindCaption(text, lastFound_);
    if (!found.isValid()) return false;
    lastFound_ = found;
    SelectNode(found);
    return true;
}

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

bool TTocForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Space) {
            Choose(tree_->currentIndex(), key->key() != Qt::Key_Space);
            if (key->key() == Qt::Key_Space && model_->rowCount(tree_->currentIndex()) > 0)
                tree_->setExpanded(tree_->currentIndex(),
                                   !tree_->isExpanded(tree_->currentIndex()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTocForm::keyPressEvent(QKeyEvent* event) {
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
