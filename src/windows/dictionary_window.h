#pragma once
// The dictionary window (詩詞常識): two pages of articles on verse and on ci,
// the rhyme book of any of the seven rhyme systems, and one character looked
// up under every system with its readings.  What the pages list comes from
// plain code (rhyme/rhyme_book.h, scores/knowledge_sections.h); this class
// only shows it.

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <array>

#include "rhyme/rhyme_book.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTextBrowser;
class QToolButton;
class QWidget;

namespace yb::windows {

class TDictionaryForm : public QDialog {
    Q_OBJECT
  public:
    explicit TDictionaryForm(QWidget* parent = nullptr);

    /// Opens a page (1 verse, 2 ci, 3 rhyme book, 4 character). The article
    /// pages select their first section; the rhyme book returns to the system
    /// it showed last.
    void OpenPage(int page);
    int Page() const { return page_; }
    /// Opens an article page at a section (1-based); false when there is none.
    bool OpenSection(int page, int section);
    /// Opens the section that explains a rule the checker names ("失粘" ...)
    /// under a rhyme system; false when no section explains it.
    bool OpenRuleSection(const QString& ruleName, int system);
    /// Shows a system on the rhyme book page (opening that page).
    void ChooseSystem(int system);
    /// The system the rhyme book page shows.
    int System() const { return system_; }
    /// Looks up the first hanzi of `text` (simplified accepted) on the
    /// character page; false, with the list left as it was, when it holds none.
    bool Query(const QString& text);
    /// Selects the list's row `row` and shows what it holds.
    void SelectRow(int row);
    /// After a change of the reading styles: the group names and readings again.
    void Rebuild();

    QListWidget* List() const { return list_; }
    QTextBrowser* Memo() const { return memo_; }
    QLineEdit* QueryEdit() const { return edit_; }
    QLabel* Readings() const { return readings_; }
    /// The window's context menu as it opens over `over` (the query edit gets
    /// the copy and paste items).
    void FillContextMenu(QMenu& menu, QWidget* over);
    /// The program's action that switches its input method on, offered in the
    /// context menu while it is enabled (none when the dictionary runs alone).
    void SetInputMethodAction(QAction* action) { inputMethod_ = action; }

  signals:
    /// The user chose another romanisation: 0 pinyin or 1 zhuyin, and the
    /// Cantonese style's position in the settings' list (0..7).
    void readingStylesChanged(int pingyinMethod, int cantoneseMethod);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ShowList();
    void ShowRow(int row);
    void ShowArticleSection(int section);
    void UpdatePageControls();
    QString Caption(int page) const;

    int page_ = 0;
    int system_ = 0;
    int lastSystem_ = 0;  // the rhyme book's own system, kept over a character query
    std::array<tSoundList, 7> groups_;
    tSoundList characterGroups_;
    QString queried_;  // the character the character page shows (Unicode)

    std::array<QToolButton*, 4> pageButtons_{};
    QButtonGroup* systemButtons_ = nullptr;
    QWidget* systemRow_ = nullptr;
    QWidget* queryRow_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* readings_ = nullptr;
    QListWidget* list_ = nullptr;
    QTextBrowser* memo_ = nullptr;
    QPointer<QAction> inputMethod_;
};

}  // namespace yb::windows
