/*
 * A dialog for editing the program's options. Every control writes its change into the session
 * (`session_->Change` or one of the session's setters) and then, in most cases, calls `Refresh`,
 * which reads the session's working options back into every control. `refreshing_` is set while
 * controls are filled in code, so the signals they fire then are not taken for user edits. On the
 * left are the theme list, its preview and the background choice; on the right is a form of choice
 * boxes, font boxes and check boxes. The folder, picture and colour pickers are function members
 * that the button handlers call.
 */
#include "app/options_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "text/colour.h"
#include "theme/colour_qt.h"
#include "theme/qt_text.h"
#include "theme/theme_list.h"
#include "theme/theme_preview.h"
#include "windows/dialog_style.h"
#include "windows/help.h"

namespace yb::app {

namespace {

// Both the fixed size of the preview label and the size handed to `ThemePreview`; its width also
// caps the width of the theme note.
constexpr QSize kPreviewSize(320, 240);

// The installed faces for the font lists, those that write Traditional
// Chinese first.
std::vector<QString> FontNames() {
    // The whole face list is copied to std::string (UTF-8) because `OrderFontFamilies` works on
    // standard strings.
    std::vector<std::string> all;
    for (const QString& family : QFontDatabase::families()) all.push_back(family.toStdString());
    // The faces that support the Traditional Chinese writing system. The predicate below checks
    // each family against this list.
    const QStringList traditional = QFontDatabase::families(QFontDatabase::TraditionalChinese);
    std::vector<QString> names;
    // Each family is turned back into a QString and looked up linearly, so the predicate costs one
    // list scan per face.
    for (const std::string& name : OrderFontFamilies(all, [&](const std::string& family) {
             return traditional.contains(QString::fromStdString(family));
         }))
        names.push_back(QString::fromStdString(name));
    return names;
}

// Used both to paint the colour button and as the colour picker's start colour, so both show the
// same stored value. The second argument is the fallback handed to `ToQColor`.
QColor SwatchColour(uint32_t value) { return theme::ToQColor(value, QColor(0xF4, 0xEC, 0xD8)); }

}  // namespace

// The dialog owns the session. The theme list, the built-in theme name and the theme folder are
// kept for the preview and for picking a background picture.
TOptionForm::TOptionForm(std::unique_ptr<OptionSession> session,
                         std::vector<theme::tThemeFileInfo> themes, std::string builtInTheme,
                         std::string themeFolder, QWidget* parent)
    : QDialog(parent),
      session_(std::move(session)),
      themes_(std::move(themes)),
      builtInTheme_(std::move(builtInTheme)),
      themeFolder_(std::move(themeFolder)) {
    setObjectName("OPTIONS");
    setWindowTitle(QFromUtf8("選項"));
    setFont(windows::DialogFont());
    // The side-window colours are read once. In the style sheet, %1 to %5 are paper, ink, line,
    // selection and selected ink. The line colour %3 also serves as the text colour of disabled
    // buttons.
    const windows::SideWindowColours c;
    setStyleSheet(windows::SideWindowStyle(c) +
                  QString("QListWidget { background: %1; color: %2; border: 1px solid %3; }"
                          "QListWidget::item { padding: 3px 4px; }"
                          "QListWidget::item:selected { background: %4; color: %5; }"
                          "QGroupBox { border: 1px solid %3; margin-top: 1.2em; padding: 6px; }"
                          "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: %2; }"
                          "QRadioButton, QGroupBox { color: %2; }"
                          "QToolButton { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 3px; padding: 2px 8px; }"
                          "QToolButton:disabled, QRadioButton:disabled { color: %3; }"
                          // A chosen switch reads bold, in maroon.
                          "QCheckBox:checked, QRadioButton:checked { color: #800000;"
                          " font-weight: bold; }")
                      .arg(c.Paper.name(), c.Ink.name(), c.Line.name(), c.Selection.name(),
                           c.SelectedInk.name()));
    // Each picker is called only when set. An empty picker, like a cancelled dialog, yields an
    // empty or invalid value, and the handler then changes nothing.
    ChooseFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(
            this, QFromUtf8("Please select a folder for your poems:"), start);
    };
    ChoosePicture = [this](const QString& start) {
        return QFileDialog::getOpenFileName(
            this, QFromUtf8("背景圖"), start,
            QFromUtf8("圖片 (*.png *.jpg *.jpeg *.bmp *.gif *.svg);;所有文件 (*)"));
    };
    ChooseColour = [this](const QColor& start) {
        return QColorDialog::getColor(start, this, QFromUtf8("背景顏色"));
    };
    // Must come before `BuildControls`, since `AddFontBox` fills each font box from this list.
    fontNames_ = FontNames();
    BuildControls();
    // The theme in force shows selected; its settings are those on entry.
    const int row = FindThemeIndex(themes_, session_->Working().Theme, session_->Dirs());
    if (row >= 0) {
        // The theme in force is shown through `ShowTheme`. The row is then selected with
        // `refreshing_` set, so the row change does not also reach `ThemeClicked` and
        // `ChooseTheme`.
        session_->ShowTheme(themes_[static_cast<size_t>(row)]);
        refreshing_ = true;
        themeList_->setCurrentRow(row);
        refreshing_ = false;
        ShowPreview(row);
    }
    // Fills every control from the working options; this also happens when no theme row matched.
    Refresh();
}

TOptionForm::~TOptionForm() = default;

// A null image when no preview has been drawn, that is, when no theme row matched on entry.
QImage TOptionForm::Preview() const { return preview_->pixmap().toImage(); }

// Each item's data is the choice's `Value`. The change handler reads it back through
// `currentData`, and `Refresh` finds the item again through `ChoiceIndex`.
QComboBox* TOptionForm::AddChoiceBox(const char* name, const std::vector<OptionChoice>& choices) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    for (const OptionChoice& c : choices) box->addItem(QString::fromStdString(c.Caption), c.Value);
    return box;
}

// The first item, "unspecified", carries an empty string, so choosing it stores "" in the font
// field. Each face is shown in itself through `Qt::FontRole` at the box's own point size.
QComboBox* TOptionForm::AddFontBox(const char* name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItem(QFromUtf8("不指定字型"), QString());
    for (const QString& family : fontNames_) {
        box->addItem(family, family);
        box->setItemData(box->count() - 1, QFont(family, box->font().pointSize()), Qt::FontRole);
    }
    box->setMaxVisibleItems(20);
    return box;
}

void TOptionForm::BuildControls() {
    auto* layout = new QHBoxLayout(this);

    // The theme chooser: the list, the preview and the theme's description.
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    left->addWidget(new QLabel(QFromUtf8("畫面主題"), this));
    themeList_ = new QListWidget(this);
    themeList_->setObjectName("ListBox");
    themeList_->setToolTip(QFromUtf8("請選擇合適的主題文件。"));
    for (const theme::tThemeFileInfo& t : themes_) {
        auto* item = new QListWidgetItem(QFromBig5(t.Caption), themeList_);
        if (!t.Description.empty()) item->setToolTip(QFromBig5(t.Description));
    }
    left->addWidget(themeList_);
    preview_ = new QLabel(this);
    preview_->setObjectName("Im_Snapshot");
    preview_->setFixedSize(kPreviewSize);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setToolTip(QFromUtf8("主題文件預覽。"));
    left->addWidget(preview_);
    themeNote_ = new QLabel(this);
    themeNote_->setWordWrap(true);
    themeNote_->setMaximumWidth(kPreviewSize.width());
    left->addWidget(themeNote_);
    // Row changes made while `refreshing_` is set, as in the constructor, are ignored.
    connect(themeList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!refreshing_) ThemeClicked(row);
    });

    // The background.
    auto* backgroundBox = new QGroupBox(QFromUtf8("背景"), this);
    auto* background = new QGridLayout(backgroundBox);
    themeBackground_ = new QRadioButton(QFromUtf8("使用預設背景"), backgroundBox);
    themeBackground_->setObjectName("IM_B10");
    themeBackground_->setToolTip(QFromUtf8("背景使用主題文件中的設定。"));
    pictureBackground_ = new QRadioButton(QFromUtf8("自選背景圖:"), backgroundBox);
    pictureBackground_->setObjectName("IM_B11");
    pictureBackground_->setToolTip(QFromUtf8("背景使用自定的圖案。"));
    colourBackground_ = new QRadioButton(QFromUtf8("自選背景顏色:"), backgroundBox);
    colourBackground_->setObjectName("IM_B12");
    colourBackground_->setToolTip(QFromUtf8("背景使用單一顏色。"));
    pictureFile_ = new QLineEdit(backgroundBox);
    pictureFile_->setObjectName("EditFile");
    pictureFile_->setReadOnly(true);
    pictureFile_->setToolTip(QFromUtf8("背景圖案。"));
    pictureButton_ = new QToolButton(backgroundBox);
    pictureButton_->setObjectName("SB_open");
    pictureButton_->setText(QFromUtf8("…"));
    pictureButton_->setToolTip(QFromUtf8("按此選擇背景圖。"));
    colourButton_ = new QToolButton(backgroundBox);
    colourButton_->setObjectName("SB_Color");
    colourButton_->setFixedWidth(48);
    colourButton_->setToolTip(QFromUtf8("按此選擇背景顏色。"));
    background->addWidget(themeBackground_, 0, 0, 1, 3);
    background->addWidget(pictureBackground_, 1, 0);
    background->addWidget(pictureFile_, 1, 1);
    background->addWidget(pictureButton_, 1, 2);
    background->addWidget(colourBackground_, 2, 0);
    background->addWidget(colourButton_, 2, 1, Qt::AlignLeft);
    // The button ids match the `BackgroundType` values that `RefreshBackground` checks: 0 theme, 1
    // picture, 2 colour.
    auto* group = new QButtonGroup(this);
    group->addButton(themeBackground_, 0);
    group->addButton(pictureBackground_, 1);
    group->addButton(colourBackground_, 2);
    left->addWidget(backgroundBox);
    // The picture dialog starts in the theme folder. The chosen file is stored as Big5, since
    // `BackgroundImage` is shown through `QFromBig5`. A cancelled dialog changes nothing.
    auto askPicture = [this] {
        const QString file =
            ChoosePicture ? ChoosePicture(QString::fromStdString(themeFolder_)) : QString();
        if (!file.isEmpty()) session_->ChooseBackgroundPicture(Big5FromQ(file));
    };
    // Picking "picture" with no picture yet opens the picker instead of setting the type. If that
    // picker is cancelled, the type stays as it was, and `Refresh` turns the previously checked
    // button back on.
    connect(group, &QButtonGroup::idClicked, this, [this, askPicture](int type) {
        if (refreshing_) return;
        // The picture is asked for at once when there is none yet.
        if (type == 1 && session_->Working().BackgroundImage.empty())
            askPicture();
        else
            session_->SetBackgroundType(type);
        Refresh();
    });
    connect(pictureButton_, &QToolButton::clicked, this, [this, askPicture] {
        askPicture();
        Refresh();
    });
    // The picker starts from the stored colour. A cancel gives an invalid colour, which leaves the
    // setting untouched.
    connect(colourButton_, &QToolButton::clicked, this, [this] {
        const QColor colour = ChooseColour
                                  ? ChooseColour(SwatchColour(session_->Working().Backgroundcolor))
                                  : QColor();
        if (!colour.isValid()) return;
        // The picked colour's red, green and blue parts are packed into the stored colour value
        // through `RgbColor`.
        session_->ChooseBackgroundColour(RgbColor(static_cast<uint8_t>(colour.red()),
                                                  static_cast<uint8_t>(colour.green()),
                                                  static_cast<uint8_t>(colour.blue())));
        Refresh();
    });

    // Everything else, one row each.
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The label and its control get the same hint, so hovering over either one shows it.
    auto row = [&](const char* caption, const char* hint, QWidget* control) {
        auto* label = new QLabel(QFromUtf8(caption), this);
        label->setToolTip(QFromUtf8(hint));
        control->setToolTip(QFromUtf8(hint));
        form->addRow(label, control);
    };
    {
        auto* folder = new QWidget(this);
        auto* line = new QHBoxLayout(folder);
        line->setContentsMargins(0, 0, 0, 0);
        poemFolder_ = new QLineEdit(folder);
        poemFolder_->setObjectName("EditPoemDir");
        poemFolder_->setReadOnly(true);
        auto* choose = new QToolButton(folder);
        choose->setObjectName("SB_PoemDir");
        choose->setText(QFromUtf8("…"));
        line->addWidget(poemFolder_);
        line->addWidget(choose);
        row("作品位置", "請選擇個人詩詞儲存的位置。", folder);
        // A cancelled or missing picker returns "", which ends the handler before `path.back()` is
        // read. So `back()` never runs on an empty path.
        connect(choose, &QToolButton::clicked, this, [this] {
            const QString folder =
                ChooseFolder ? ChooseFolder(QString::fromStdString(session_->Working().PoemFolder))
                             : QString();
            if (folder.isEmpty()) return;
            // The folder is stored in the file system's own encoding (UTF-8), not Big5. It gets a
            // trailing "/" to match the folder rule, where every folder ends in "/".
            std::string path = folder.toStdString();
            if (path.back() != '/') path += '/';
            session_->Change([&path](TOptions& o) { o.PoemFolder = path; });
            Refresh();
        });
    }
    rowSelect_ = AddChoiceBox("CB_RS", RowSelectChoices());
    row("選擇全行", "指定詩文區的選擇方式，即反白是以行或字為單位。", rowSelect_);
    rhymeSystem_ = AddChoiceBox("CB_RhymeSystem", RhymeSystemChoices());
    row("用韻", "閱讀及新作品預設使用的韻書。", rhymeSystem_);
    symbols_ = AddChoiceBox("CB_CCS", ScoreSymbolChoices());
    row("譜號系統", "請選擇顯示詩譜所使用的譜號系統。", symbols_);
    mandarin_ = AddChoiceBox("CB_PY", MandarinChoices());
    row("國語注音", "請選擇國語的注音方式。", mandarin_);
    cantonese_ = AddChoiceBox("CB_CT", CantoneseChoices());
    row("粵語注音", "請選擇粵語的注音方式。", cantonese_);
    fontSize_ = AddChoiceBox("CB_FS", FontSizeChoices());
    row("字體大小調整", "改變詩文區和提示區文字的大小。", fontSize_);
    titleFont_ = AddFontBox("CB_FontTitle");
    row("標題字體", "指定顯示書名、標題和作者所用的字體。", titleFont_);
    textFont_ = AddFontBox("CB_FontText");
    row("文本字體", "指定顯示詩詞正文所用的字體。", textFont_);
    systemFont_ = AddFontBox("CB_FontSystem");
    row("界面字體", "指定注釋和下拉選單所用的字體。", systemFont_);
    allFormFont_ = AddFontBox("CB_FontAllForm");
    row("系統字體", "指定提示、查找、目錄及其它視窗所用的字體。", allFormFont_);

    // Check boxes take a whole form row with no separate label; the hint sits on the box itself.
    auto check = [&](const char* name, const char* caption, const char* hint) {
        auto* box = new QCheckBox(QFromUtf8(caption), this);
        box->setObjectName(name);
        box->setToolTip(QFromUtf8(hint));
        form->addRow(box);
        return box;
    };
    savePosition_ = check("IM_B7", "儲存看到的章節", "每次打開書籍時是否自動跳到上回看到的文章。");
    vague_ = check("IM_C01", "標示平仄存疑的字",
                   "寫作時若輸入的字具有平仄不同的多個讀音，是否加以標記。");
    strict_ = check("IM_Strict", "鄰部通押算出韻", "用詞韻時，押鄰近韻部的字是否當作出韻。");
    autoApply_ =
        check("IM_C02", "自動套用", "改變選項時是否立即應用，還是需按「確定」後才起作用。");

    // Each list and box writes its own field.
    auto choice = [this](QComboBox* box, auto setter) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, setter](int) {
            if (refreshing_) return;
            const int value = box->currentData().toInt();
            session_->Change([&](TOptions& o) { setter(o, value); });
            Refresh();
        });
    };
    choice(rowSelect_, [](TOptions& o, int v) { o.AlwaysRowSelect = static_cast<Tri>(v); });
    choice(rhymeSystem_, [](TOptions& o, int v) { o.RhymeSystem = static_cast<uint8_t>(v); });
    choice(symbols_, [](TOptions& o, int v) { o.CodeCharSet = static_cast<uint8_t>(v); });
    choice(mandarin_, [](TOptions& o, int v) { o.PingyinMethod = static_cast<uint8_t>(v); });
    choice(cantonese_, [](TOptions& o, int v) { o.CantoneseMethod = static_cast<uint8_t>(v); });
    choice(fontSize_, [](TOptions& o, int v) { o.AdjustFontSize = v; });
    // Font boxes store the item's face name as Big5, since font texts are kept in Big5. The
    // pointer to member picks which field is written.
    auto font = [this](QComboBox* box, std::string TOptions::*field) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, field](int) {
            if (refreshing_) return;
            const std::string face = Big5FromQ(box->currentData().toString());
            session_->Change([&](TOptions& o) { o.*field = face; });
            Refresh();
        });
    };
    font(titleFont_, &TOptions::TitleFont);
    font(textFont_, &TOptions::TextFont);
    font(systemFont_, &TOptions::SystemFont);
    font(allFormFont_, &TOptions::AllFormFont);
    // The check boxes only write their flag and do not call `Refresh`; the clicked box already
    // shows its new state.
    auto flag = [this](QCheckBox* box, bool TOptions::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (refreshing_) return;
            session_->Change([&](TOptions& o) { o.*field = on; });
        });
    };
    flag(savePosition_, &TOptions::SaveBookPosiotion);
    flag(vague_, &TOptions::ShowVagueChar);
    flag(strict_, &TOptions::StrictRhymeCheck);
    // Auto-apply goes through `SetAutoApply` rather than `Change`. `Refresh` still reads it from
    // `AutoApplyChange`.
    connect(autoApply_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) session_->SetAutoApply(on);
    });

    auto* buttons = new QDialogButtonBox(this);
    auto* help = buttons->addButton(QFromUtf8("說明"), QDialogButtonBox::HelpRole);
    help->setObjectName("Im_Help");
    help->setToolTip(QFromUtf8("顯示幫助文件"));
    auto* ok = buttons->addButton(QFromUtf8("確定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("Im_OK");
    ok->setToolTip(QFromUtf8("應用修改後的設定並退出。"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QFromUtf8("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("IM_Cancel");
    cancel->setToolTip(QFromUtf8("取消修改並退出。"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { windows::ShowHelp(4000); });
}

// The bounds check covers row -1, which the list reports when it has no current row.
void TOptionForm::ThemeClicked(int row) {
    if (row < 0 || row >= static_cast<int>(themes_.size())) return;
    // `ChooseTheme` is handed the theme at this row; the preview and every control are then
    // redrawn from the session.
    session_->ChooseTheme(themes_[static_cast<size_t>(row)]);
    ShowPreview(row);
    Refresh();
}

// The row is not checked here; both callers pass a valid row only.
void TOptionForm::ShowPreview(int row) {
    const theme::tThemeFileInfo& t = themes_[static_cast<size_t>(row)];
    const QImage picture = theme::ThemePreview(
        t, builtInTheme_, theme::ThemeFolderOf(t.FileName, themeFolder_), kPreviewSize);
    preview_->setPixmap(QPixmap::fromImage(picture));
    // Windows line ends in the description are reduced to "\n" before being shown in the tooltip
    // and the note. An empty description brings back the default tooltip.
    const QString note = QFromBig5(t.Description).replace("\r\n", "\n");
    preview_->setToolTip(note.isEmpty() ? QFromUtf8("主題文件預覽。") : note);
    themeNote_->setText(note);
}

void TOptionForm::Refresh() {
    // `setCurrentIndex` and `setChecked` below fire change signals. With `refreshing_` set, every
    // handler returns early, so filling the controls writes nothing back to the session.
    refreshing_ = true;
    const TOptions& o = session_->Working();
    const QString folder = QString::fromStdString(o.PoemFolder);
    poemFolder_->setText(folder);
    // Puts the cursor at the end so a long path shows its last folder.
    poemFolder_->setCursorPosition(static_cast<int>(folder.size()));  // the end of the path
    poemFolder_->setToolTip(folder);
    // The row-select setting is folded into three items: 1 and 3 (the older -1) both show as 1, 2
    // as 2, and anything else as 0. For example, a stored 3 selects item 1.
    rowSelect_->setCurrentIndex(ChoiceIndex(RowSelectChoices(), TriIsOn(o.AlwaysRowSelect) ? 1
                                                                : o.AlwaysRowSelect == 2   ? 2
                                                                                           : 0));
    rhymeSystem_->setCurrentIndex(ChoiceIndex(RhymeSystemChoices(), o.RhymeSystem));
    symbols_->setCurrentIndex(ChoiceIndex(ScoreSymbolChoices(), o.CodeCharSet));
    // Any Mandarin method other than 1 shows as item 0.
    mandarin_->setCurrentIndex(ChoiceIndex(MandarinChoices(), o.PingyinMethod == 1 ? 1 : 0));
    cantonese_->setCurrentIndex(ChoiceIndex(CantoneseChoices(), o.CantoneseMethod));
    fontSize_->setCurrentIndex(ChoiceIndex(FontSizeChoices(), o.AdjustFontSize));
    const std::pair<QComboBox*, const std::string*> fonts[] = {{titleFont_, &o.TitleFont},
                                                               {textFont_, &o.TextFont},
                                                               {systemFont_, &o.SystemFont},
                                                               {allFormFont_, &o.AllFormFont}};
    for (const auto& [box, value] : fonts) {
        const QString face = QFromBig5(*value);
        int index = box->findData(face);
        // A stored value with no matching item, such as a list like "A;B" or a face that is not
        // installed, is inserted as item 1, right after "unspecified". The inserted item stays in
        // the box, so later refreshes find it through `findData`.
        if (index < 0) {  // a face list or a face not installed: kept as it is
            box->insertItem(1, face, face);
            index = 1;
        }
        box->setCurrentIndex(index);
    }
    savePosition_->setChecked(o.SaveBookPosiotion);
    vague_->setChecked(o.ShowVagueChar);
    strict_->setChecked(o.StrictRhymeCheck);
    autoApply_->setChecked(o.AutoApplyChange);
    RefreshBackground();
    refreshing_ = false;
}

void TOptionForm::RefreshBackground() {
    const TOptions& o = session_->Working();
    // Whether a custom picture or colour may be chosen comes from the session, not from the
    // options.
    pictureBackground_->setEnabled(session_->CustomPictureAllowed());
    colourBackground_->setEnabled(session_->CustomColourAllowed());
    themeBackground_->setChecked(o.BackgroundType == 0);
    pictureBackground_->setChecked(o.BackgroundType == 1);
    colourBackground_->setChecked(o.BackgroundType == 2);
    pictureFile_->setText(QFromBig5(o.BackgroundImage));
    // Only the chosen background kind has its file field and button enabled, so a picture or
    // colour can be picked only once its radio button is on.
    pictureFile_->setEnabled(o.BackgroundType == 1);
    pictureButton_->setEnabled(o.BackgroundType == 1);
    colourButton_->setEnabled(o.BackgroundType == 2);
    // The colour button shows the stored colour as its swatch.
    colourButton_->setStyleSheet(
        QString("QToolButton { background: %1; border: 1px solid #2a2522; }")
            .arg(SwatchColour(o.Backgroundcolor).name()));
}

}  // namespace yb::app
