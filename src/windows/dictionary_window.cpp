/*
 * Runs the dictionary window with four pages: verse and ci articles read from resources, the rhyme
 * book listed by system, and a one-character query. One list and one text browser serve every
 * page. ShowList fills the list for page_ and system_, and ShowRow shows the chosen row, either an
 * article section (row + 1) or the characters of a sound group. groups_ caches each system's rhyme
 * groups and characterGroups_ caches the queried character's groups; Rebuild recomputes both after
 * a reading style changes. system_ is kCharacterList on the character page, and lastSystem_
 * remembers the rhyme system to go back to.
 */
#include "windows/dictionary_window.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "chars/char_database.h"
#include "rhyme/rhyme_system.h"
#include "scores/knowledge_sections.h"
#include "theme/qt_text.h"
#include "windows/dialog_style.h"
#include "windows/message_dialog.h"

namespace yb::windows {

namespace {

// The rhyme book's systems as its buttons name them, by system number.
const char* const kSystemCaptions[kRhymeSystemCount] = {
    "平水韻（佩文詩韻）",  "詞韻", "現代漢語", "中華新韻", "粵語詩韻（按九聲分）", "粵語詞韻",
    "粵語詩韻（按四聲分）"};

// The Cantonese romanisations by their place in the settings' list.
const char* const kCantoneseStyles[] = {
    "耶魯注音（九聲）", "香港語言學會注音（九聲）", "老驥注音（九聲）", "修訂版老驥注音（九聲）",
    "耶魯注音（六調）", "香港語言學會注音（六調）", "老驥注音（六調）", "修訂版老驥注音（六調）"};

// Help contexts of the pages.
constexpr int kHelpContexts[] = {0, 5201, 5202, 5101, 5102};

// While the character page's list is shown, the list is of no one system.
constexpr int kCharacterList = kRhymeSystemCount;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A section's text from the program's resources, its title line left out.
QString SectionBody(int page, int section) {
    // The file name comes from SectionFileName under :/knowledge/. A missing file, or one with no
    // newline, gives an empty body. The first line is the title, which ArticleHtml takes from
    // SectionTitles instead.
    QFile file(":/knowledge/" + QString::fromStdString(SectionFileName(page, section)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace("\r\n", "\n");
    const int end = text.indexOf('\n');
    return end < 0 ? QString() : text.mid(end + 1).trimmed();
}

QString ArticleHtml(const QString& title, const QString& body) {
    QString html = "<h3 style='color:#b22c22'>" + title.toHtmlEscaped() + "</h3>";
    // Paragraphs are split at blank lines, and empty pieces from several blank lines in a row are
    // skipped. Each paragraph is escaped and keeps its single line breaks as <br>. CRLF was
    // already folded by SectionBody.
    for (const QString& paragraph : body.split("\n\n", Qt::SkipEmptyParts))
        html += "<p style='line-height:150%'>" +
                paragraph.trimmed().toHtmlEscaped().replace("\n", "<br>") + "</p>";
    return html;
}

// The readings on one line beside the query.
QString ReadingsLine(const std::string& ch) {
    // The readings come as lines separated by CRLF; each break becomes two ideographic spaces so
    // all the readings sit on one label line.
    return QFromBig5(CharacterReadings(ch)).replace("\r\n", QString::fromUtf8("　　"));
}

QFont QueryFont() {
    QFont font;
    // setFamilies lists fallbacks in order, so the first installed of the four faces is used.
    font.setFamilies({Utf8("標楷體"), "TW-Kai", "AR PL UKai TW", "AR PL UMing TW"});
    font.setPixelSize(27);
    return font;
}

// The Cantonese style's place in the settings' list.
int CantoneseListPosition() {
    // Returns the list position whose style equals the current one, or 0 when none of the eight
    // matches.
    for (int position = 0; position < 8; ++position)
        if (CantoneseStyleFromListPosition(position) == CantoneseStyle()) return position;
    return 0;
}

}  // namespace

TDictionaryForm::TDictionaryForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DictionaryForm");
    setWindowTitle(Utf8("詩詞常識"));
    setFont(DialogFont());
    const SideWindowColours colours;
    // The side-window sheet is extended with rules for the list, the browser, the query box and
    // the tool buttons, using the same default colours so both parts agree.
    setStyleSheet(
        SideWindowStyle(colours) +
        QString("QListWidget, QTextBrowser { background: %1; color: %2; border: 1px solid %3; }"
                "QListWidget { font-size: 18px; selection-background-color: %4;"
                " selection-color: %5; }"
                "QLineEdit#QueryEdit { font-size: 27px; padding: 0px; }"
                "QToolButton { background: %1; color: %2; border: 1px solid %3;"
                " border-radius: 3px; padding: 3px 8px; }"
                "QToolButton:checked { background: %4; color: %5; border-color: %4; }")
            .arg(colours.Paper.name(), colours.Ink.name(), colours.Line.name(),
                 colours.Selection.name(), colours.SelectedInk.name()));
    resize(760, 560);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    const char* const pageNames[] = {"Im_poem", "Im_ci", "Im_Rhyme", "Im_Query"};
    const char* const pageCaptions[] = {"詩", "詞", "韻書", "查字"};
    const char* const pageHints[] = {"近體詩常識（據王力《詩詞格律》等書）",
                                     "詞的常識（據王力《詩詞格律》、龍榆生《唐宋詞格律》等書）",
                                     "按韻部查看韻書", "輸入漢字查詢韻部"};
    // Page buttons map to pages i + 1, and autoExclusive keeps only one checked.
    // UpdatePageControls also sets them when a page is opened from code rather than by a click.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(pageNames[i]);
        button->setText(Utf8(pageCaptions[i]));
        button->setToolTip(Utf8(pageHints[i]));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFont(TitleFont(20));
        button->setMinimumWidth(72);
        connect(button, &QToolButton::clicked, this, [this, i] { OpenPage(i + 1); });
        pageButtons_[static_cast<std::size_t>(i)] = button;
        top->addWidget(button);
    }
    top->addStretch();
    auto* help = new QToolButton(this);
    help->setObjectName("Im_Help");
    help->setText(Utf8("說明"));
    // The help context is read from page_ when the button is clicked, indexing kHelpContexts by
    // page 1 to 4.
    connect(help, &QToolButton::clicked, this, [this] { RequestHelp(kHelpContexts[page_]); });
    auto* close = new QToolButton(this);
    close->setObjectName("Im_Close");
    close->setText(Utf8("關閉"));
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    top->addWidget(help);
    top->addWidget(close);
    layout->addLayout(top);

    // The rhyme book's systems.
    systemRow_ = new QWidget(this);
    auto* systems = new QGridLayout(systemRow_);
    systems->setContentsMargins(0, 0, 0, 0);
    systemButtons_ = new QButtonGroup(this);
    // Buttons fill a grid four to a row (s / 4, s % 4), with ids equal to the system number, which
    // idClicked hands to ChooseSystem. Example: system 5 goes to row 1, column 1.
    for (int s = 0; s < kRhymeSystemCount; ++s) {
        auto* button = new QToolButton(systemRow_);
        button->setObjectName(QString("Im_System%1").arg(s));
        button->setText(Utf8(kSystemCaptions[s]));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        systemButtons_->addButton(button, s);
        systems->addWidget(button, s / 4, s % 4);
    }
    connect(systemButtons_, &QButtonGroup::idClicked, this, &TDictionaryForm::ChooseSystem);
    layout->addWidget(systemRow_);

    // The character query.
    queryRow_ = new QWidget(this);
    auto* query = new QHBoxLayout(queryRow_);
    query->setContentsMargins(0, 0, 0, 0);
    query->addWidget(new QLabel(Utf8("請輸入漢字："), queryRow_));
    edit_ = new QLineEdit(queryRow_);
    edit_->setObjectName("QueryEdit");
    edit_->setFont(QueryFont());
    edit_->setFixedWidth(64);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);  // the window's own menu opens over it
    // textEdited fires only for the user's edits, so Query's own setText does not trigger another
    // query.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { Query(text); });
    query->addWidget(edit_);
    readings_ = new QLabel(queryRow_);
    readings_->setObjectName("Readings");
    readings_->setWordWrap(true);
    readings_->setMinimumHeight(44);  // two lines when the readings are many
    readings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    query->addWidget(readings_, 1);
    layout->addWidget(queryRow_);

    auto* split = new QSplitter(Qt::Horizontal, this);
    list_ = new QListWidget(split);
    list_->setObjectName("SoundList");
    list_->setMinimumWidth(200);
    memo_ = new QTextBrowser(split);
    memo_->setObjectName("Memo");
    memo_->setOpenLinks(false);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 500});
    layout->addWidget(split, 1);
    // currentRowChanged drives ShowRow; ShowList blocks these signals while it clears and refills
    // the list.
    connect(list_, &QListWidget::currentRowChanged, this, &TDictionaryForm::ShowRow);

    // Rebuild fills the caches that ShowList reads before OpenPage(dpVerse) shows the first page.
    Rebuild();
    OpenPage(dpVerse);
}

QString TDictionaryForm::Caption(int page) const {
    // A page's caption is its button's tooltip; pages outside 1 to 4 give an empty caption.
    return page >= 1 && page <= 4 ? pageButtons_[static_cast<std::size_t>(page - 1)]->toolTip()
                                  : QString();
}

// Every system's groups, and the queried character's groups if there is one, are recomputed
// because a change of reading style changes their content. The list is refilled only on the rhyme
// or character page, the readings line is redrawn, and the earlier row is restored through
// SelectRow's clamp.
void TDictionaryForm::Rebuild() {
    for (int s = 0; s < kRhymeSystemCount; ++s)
        groups_[static_cast<std::size_t>(s)] = RhymeBookGroups(s);
    if (!queried_.isEmpty()) characterGroups_ = CharacterGroups(Big5FromQ(queried_));
    if (page_ == dpRhymeBook || page_ == dpCharacter) {
        const int row = list_->currentRow();
        ShowList();
        if (page_ == dpCharacter && !queried_.isEmpty())
            readings_->setText(ReadingsLine(Big5FromQ(queried_)));
        SelectRow(row);
    }
}

void TDictionaryForm::OpenPage(int page) {
    // Pages outside dpVerse to dpCharacter are ignored. The rhyme page goes back to lastSystem_
    // and the character page uses kCharacterList; the article pages leave system_ as it is, since
    // ShowList does not read it there. Every opened page starts at row 0. The character page also
    // focuses the query box with its text selected, so typing replaces it.
    if (page < dpVerse || page > dpCharacter) return;
    page_ = page;
    if (page == dpRhymeBook) system_ = lastSystem_;
    if (page == dpCharacter) system_ = kCharacterList;
    UpdatePageControls();
    ShowList();
    if (page == dpCharacter) {
        edit_->setFocus();
        edit_->selectAll();
    }
    SelectRow(0);
}

bool TDictionaryForm::OpenSection(int page, int section) {
    // A section exists when SectionFileName gives a name. Sections count from 1 and rows from 0,
    // so section 3 selects row 2; the page is switched only when it differs.
    if (SectionFileName(page, section).empty()) return false;
    if (page_ != page) OpenPage(page);
    SelectRow(section - 1);
    return true;
}

bool TDictionaryForm::OpenRuleSection(const QString& ruleName, int system) {
    // Maps a rule name in one system to a page and section; returns false when no section is found
    // or the section has no file.
    const TSectionRef ref = SectionForRuleName(Big5FromQ(ruleName), system);
    return ref.Found() && OpenSection(ref.Page, ref.Section);
}

void TDictionaryForm::ChooseSystem(int system) {
    // Invalid systems are ignored. The system is remembered even when another page is shown, so
    // opening the rhyme page then lists that system.
    if (!IsRhymeSystem(system)) return;
    lastSystem_ = system;
    if (page_ != dpRhymeBook) {
        OpenPage(dpRhymeBook);
        return;
    }
    system_ = system;
    UpdatePageControls();
    ShowList();
    SelectRow(0);
}

bool TDictionaryForm::Query(const QString& text) {
    // QueryCharacter reduces the text to one character. An empty result, or a character that
    // belongs to no group, leaves the earlier query and page unchanged and returns false.
    // Otherwise the character page is opened without OpenPage, so the query box keeps its focus.
    const std::string ch = QueryCharacter(text.toStdString());
    if (ch.empty()) return false;
    tSoundList groups = CharacterGroups(ch);
    if (groups.empty()) return false;
    queried_ = QFromBig5(ch);
    characterGroups_ = std::move(groups);
    if (page_ != dpCharacter) {
        page_ = dpCharacter;
        system_ = kCharacterList;
        UpdatePageControls();
    }
    // The next character typed replaces this one.
    edit_->setText(queried_);
    edit_->selectAll();
    readings_->setText(ReadingsLine(ch));
    ShowList();
    SelectRow(0);
    return true;
}

void TDictionaryForm::SelectRow(int row) {
    // An empty list clears the text. Otherwise the row is clamped into the list, so -1 gives the
    // first row and a row past a shorter refilled list gives the last. Example: 12 rows and row 20
    // gives row 11.
    if (list_->count() == 0) {
        memo_->clear();
        return;
    }
    row = std::clamp(row, 0, list_->count() - 1);
    if (list_->currentRow() == row)
        ShowRow(row);  // shown again: the list may have been refilled under it
    else
        list_->setCurrentRow(row);
}

void TDictionaryForm::UpdatePageControls() {
    for (int i = 0; i < 4; ++i)
        pageButtons_[static_cast<std::size_t>(i)]->setChecked(i + 1 == page_);
    // The rows of system buttons and of the query box show only on their own pages. The system
    // button is checked from code as well, for pages opened without a click.
    systemRow_->setVisible(page_ == dpRhymeBook);
    queryRow_->setVisible(page_ == dpCharacter);
    if (page_ == dpRhymeBook)
        if (QAbstractButton* button = systemButtons_->button(system_)) button->setChecked(true);
    setWindowTitle(Utf8("詩詞常識") + QString::fromUtf8(" — ") + Caption(page_));
}

void TDictionaryForm::ShowList() {
    // Blocking signals keeps clearing and refilling from firing currentRowChanged; callers choose
    // the row afterwards with SelectRow.
    const QSignalBlocker quiet(list_);
    list_->clear();
    QStringList names;
    if (page_ == dpVerse || page_ == dpCi) {
        for (const std::string& title : SectionTitles(page_)) names << QFromBig5(title);
    } else {
        const tSoundList& entries =
            page_ == dpRhymeBook ? groups_[static_cast<std::size_t>(system_)] : characterGroups_;
        for (const TSoundEntry& e : entries) names << QFromBig5(e.Name);
    }
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, list_);
        item->setToolTip(name);  // a long group name reads whole in the hint
    }
}

void TDictionaryForm::ShowRow(int row) {
    // Row -1 comes from an empty list and is ignored. On the article pages row n shows section n +
    // 1. A row past the entries leaves the text as it was.
    if (row < 0) return;
    if (page_ == dpVerse || page_ == dpCi) {
        ShowArticleSection(row + 1);
        return;
    }
    const tSoundList& entries =
        page_ == dpRhymeBook ? groups_[static_cast<std::size_t>(system_)] : characterGroups_;
    if (row >= static_cast<int>(entries.size())) return;
    // The font is set again for each row because the article pages switch the browser to
    // DialogFont.
    memo_->setFont(QueryFont());
    memo_->setHtml(
        "<div style='font-size:24px; line-height:140%'>" +
        QFromBig5(SoundEntryChars(entries[static_cast<std::size_t>(row)])).toHtmlEscaped() +
        "</div>");
    memo_->moveCursor(QTextCursor::Start);
}

void TDictionaryForm::ShowArticleSection(int section) {
    const auto titles = SectionTitles(page_);
    // Sections outside 1 to the number of titles are ignored; the title comes from SectionTitles
    // and the body from the resource file.
    if (section < 1 || section > static_cast<int>(titles.size())) return;
    memo_->setFont(DialogFont());
    memo_->setHtml(ArticleHtml(QFromBig5(titles[static_cast<std::size_t>(section - 1)]),
                               SectionBody(page_, section)));
    memo_->moveCursor(QTextCursor::Start);
}

void TDictionaryForm::FillContextMenu(QMenu& menu, QWidget* over) {
    // The menu depends on the widget under the mouse. Over the query box it starts with Copy,
    // enabled only when text is selected, and Paste, which replaces the whole box and queries at
    // once. The input-method entry appears only when that action exists and is enabled.
    if (over == edit_) {
        QAction* copy = menu.addAction(Utf8("複製 (&C)"), edit_, &QLineEdit::copy);
        copy->setShortcut(QKeySequence::Copy);
        copy->setEnabled(edit_->hasSelectedText());
        QAction* paste = menu.addAction(Utf8("貼上 (&V)"), this, [this] {
            edit_->selectAll();
            edit_->paste();
            Query(edit_->text());
        });
        paste->setShortcut(QKeySequence::Paste);
        menu.addSeparator();
    }
    if (inputMethod_ && inputMethod_->isEnabled()) {
        menu.addAction(Utf8("啟動輸入法 (&I)"), inputMethod_.data(), &QAction::trigger);
        menu.addSeparator();
    }
    QMenu* mandarin = menu.addMenu(Utf8("國語注音 (&P)"));
    auto* mandarinGroup = new QActionGroup(mandarin);
    const char* const mandarinStyles[] = {"(&P) 漢語拼音", "(&Z) 國語注音"};
    // Mandarin styles 0 and 1, and the eight Cantonese list positions, are checkable items in
    // exclusive groups. Choosing one stores the style, rebuilds the cached groups and emits both
    // current styles.
    for (int style = 0; style < 2; ++style) {
        QAction* a = mandarin->addAction(Utf8(mandarinStyles[style]));
        a->setCheckable(true);
        a->setChecked(PinyinStyle() == style);
        mandarinGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, style] {
            SetPinyinStyle(style);
            Rebuild();
            emit readingStylesChanged(style, CantoneseListPosition());
        });
    }
    QMenu* cantonese = menu.addMenu(Utf8("粵語注音 (&T)"));
    auto* cantoneseGroup = new QActionGroup(cantonese);
    const int current = CantoneseListPosition();
    for (int position = 0; position < 8; ++position) {
        QAction* a = cantonese->addAction(Utf8(kCantoneseStyles[position]));
        a->setCheckable(true);
        a->setChecked(position == current);
        cantoneseGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, position] {
            SetCantoneseStyle(CantoneseStyleFromListPosition(position));
            Rebuild();
            emit readingStylesChanged(PinyinStyle(), position);
        });
    }
}

void TDictionaryForm::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // childAt gives the deepest child under the point, so the query box is recognised. The two
    // style submenus are always added, so the menu is always shown.
    FillContextMenu(menu, childAt(event->pos()));
    menu.exec(event->globalPos());
}

void TDictionaryForm::keyPressEvent(QKeyEvent* event) {
    // F1 asks for help on the page shown; every other key, Escape included, goes to QDialog.
    if (event->key() == Qt::Key_F1) {
        RequestHelp(kHelpContexts[page_]);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace yb::windows
