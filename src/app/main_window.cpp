#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "books/article_text.h"
#include "books/bookmarks.h"
#include "books/packed_book.h"
#include "theme/big5_text.h"
#include "theme/colour_qt.h"
#include "theme/picture.h"
#include "theme/placement.h"
#include "windows/about_box.h"
#include "windows/dialog_style.h"
#include "windows/help.h"
#include "windows/message_dialog.h"
#include "windows/notice.h"

namespace yb::app {

namespace {

using theme::ControlKind;

// Every action a theme may name. Those this window does not offer yet stay
// disabled, so their pictures show the disabled look.
const char* const kActionNames[] = {
    "About",
    "Add_Bookmark",
    "Book_Facts",
    "Bookmark_Menu",
    "Cantonese",
    "CantoneseCi",
    "Change_Score_Book",
    "CiYun",
    "Copy",
    "Delete_Bookmark",
    "Delete_Char",
    "Delete_Empty_Line",
    "Delete_Line",
    "Delete_Score",
    "Dictionary",
    "Editor",
    "Editor_Redo",
    "Editor_Undo",
    "Example_Menu",
    "Exit",
    "First_Poem",
    "Get_Region",
    "Goto_Editing",
    "Help",
    "Hide_Preview",
    "Hide_Selection",
    "IME_Menu",
    "Insert_Char",
    "Insert_Empty_Line",
    "Insert_Line",
    "Insert_Punctuation",
    "Last_Poem",
    "Load_Poem",
    "Media_Menu",
    "Media_PlayPause",
    "Media_Stop",
    "Minimize",
    "New_Poem",
    "Next_Poem",
    "Open_Book_Dialog",
    "Open_Book_Menu",
    "Options",
    "Paste",
    "PingShui",
    "Pingyin",
    "Previous_Poem",
    "Quick_Options",
    "Reader",
    "Reader_Editor",
    "Save_Book",
    "Save_Poem",
    "Save_Poem_as",
    "Screen_Full",
    "Screen_Normal",
    "Screen_On_Top",
    "Screen_Transparent",
    "Screen_Transparent_Full",
    "Search",
    "Search_Next",
    "Select_All",
    "Select_Rhyme_System",
    "Set_Double",
    "Set_Poem_Length",
    "Set_Preview",
    "Show_Author_Info",
    "Show_Book_Comment",
    "Show_Char_Table",
    "Show_Poem_Comment",
    "Show_Poem_Comment_Title_Note",
    "Show_Poem_Info",
    "Show_Sound_Chars",
    "Show_Theme_Comment",
    "Show_Title_Note",
    "Show_Translation",
    "Stop_IME",
    "Switch_IMEs",
    "Table_of_Contents",
    "Toggle_Allow_Scripts",
    "Toggle_Anti_Flicker",
    "Toggle_Auto_Show_Notes",
    "Toggle_Auto_play_Music",
    "Toggle_BkMusic",
    "Toggle_Double_Line",
    "Toggle_Hidable",
    "Toggle_Horizontal",
    "Toggle_Merge_Image",
    "Toggle_Score_First",
    "Toggle_Show_Cantonese",
    "Toggle_Show_Cantonese_Detail",
    "Toggle_Show_Gridline",
    "Toggle_Show_Notes",
    "Toggle_Show_Pingshui",
    "Toggle_Show_Pingyin",
    "Toggle_Show_Pingyin_Detail",
    "Toggle_Taskbar",
    "Toggle_Wheel_Focus",
    "Toogle_Input_Conversion",
    "Use_IME",
    "Zoom_Preview",
    "_ActualOptions",
    "_Run_Script",
};

const char* const kFixedLabels[] = {"LB_BOOK", "LB_TITLE", "LB_AUTHOR", "LB_EDITORTITLE",
                                    "LB_EDITORAUTHOR"};
const char* const kFixedMemos[] = {"ME_MEMO", "ME_EDITORMEMO"};
const char* const kFixedCombos[] = {"CB_PART", "CB_CHAPTER", "CB_TITLE"};
const char* const kFixedGrids[] = {"SG_POEM", "SG_WIZARD"};

bool ReadAll(const QString& file, std::string& bytes, qint64 limit) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit) return false;
    QByteArray data = f.readAll();
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TPoemForm::TPoemForm(Settings& settings, CommandLine commandLine, QWidget* parent)
    : QWidget(parent), settings_(settings), commandLine_(std::move(commandLine)) {
    setWindowTitle(QString::fromUtf8("韻筆"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    CreateActions();
    CreateFixedControls();
    ConnectActions();
    ConnectScreenActions();
    ConnectQuickOptions();
    ConnectReaderActions();
    registry_.FixRegistered();
    // The window takes the monitor's size less a strip for the panel.
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(area.width(), std::max(300, area.height() - 20));
    move(area.topLeft());
}

TPoemForm::~TPoemForm() = default;

QString TPoemForm::Text(const std::string& big5) const {
    return QString::fromStdString(theme::Big5ToUtf8Text(big5));
}

void TPoemForm::Message(const QString& text) {
    if (messages_)
        messages_(text);
    else
        windows::ShowThemedMessage(text);
}

void TPoemForm::CreateActions() {
    for (const char* name : kActionNames) {
        auto* action = new QAction(this);
        action->setObjectName(QString("AC_%1").arg(name).toUpper());
        action->setEnabled(false);
        actions_.push_back(action);
        addAction(action);
    }
}

QAction* TPoemForm::FindAction(const QString& name) const {
    for (QAction* action : actions_)
        if (action->objectName() == name) return action;
    return nullptr;
}

void TPoemForm::ConnectActions() {
    auto offer = [this](const char* name, const QString& tip, QKeySequence key,
                        std::function<void()> run) {
        QAction* action = FindAction(name);
        if (!action) return;
        action->setEnabled(true);
        action->setText(tip);
        action->setToolTip(tip);
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    offer("AC_ABOUT", QString::fromUtf8("關於韻筆"), QKeySequence(Qt::Key_F11), [this] {
        windows::TAboutBox box(windows::DefaultApplicationInfo(), this);
        box.exec();
    });
    offer("AC_HELP", QString::fromUtf8("說明 (F1)"), QKeySequence(Qt::Key_F1),
          [this] { windows::ShowHelp(mode_ == kModeWriting ? 2000 : 1000); });
    if (QAction* help = FindAction("AC_HELP"))
        help->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_F1)});
    offer("AC_EXIT", QString::fromUtf8("離開"), QKeySequence(Qt::ALT | Qt::Key_F4),
          [this] { close(); });
    offer("AC_MINIMIZE", QString::fromUtf8("最小化"), {}, [this] { showMinimized(); });
    offer("AC_EDITOR", QString::fromUtf8("寫作模式"), {}, [this] { SetMode(kModeWriting); });
    offer("AC_READER", QString::fromUtf8("閱讀模式"), {}, [this] { SetMode(kModeReading); });
    offer("AC_READER_EDITOR", QString::fromUtf8("閱讀／寫作模式"), QKeySequence(Qt::Key_F7),
          [this] { SetMode(mode_ == kModeWriting ? kModeReading : kModeWriting); });
    offer("AC_FIRST_POEM", QString::fromUtf8("首篇"), QKeySequence(Qt::CTRL | Qt::Key_Home),
          [this] { ShowArticle(0); });
    offer("AC_PREVIOUS_POEM", QString::fromUtf8("上一篇"), QKeySequence(Qt::Key_PageUp),
          [this] { ShowArticle(article_ - 1); });
    offer("AC_NEXT_POEM", QString::fromUtf8("下一篇"), QKeySequence(Qt::Key_PageDown),
          [this] { ShowArticle(article_ + 1); });
    offer("AC_LAST_POEM", QString::fromUtf8("末篇"), QKeySequence(Qt::CTRL | Qt::Key_End),
          [this] { ShowArticle(ArticleCount() - 1); });
    offer("AC_OPEN_BOOK_DIALOG", QString::fromUtf8("開書"), QKeySequence(Qt::CTRL | Qt::Key_O),
          [this] {
              QString file = QFileDialog::getOpenFileName(
                  this, QString::fromUtf8("開書"), Utf8(settings_.Dirs.Books),
                  QString::fromUtf8("書籍文件 (*.pbx *.pbz *.PBX *.PBZ);;所有文件 (*)"));
              if (file.isEmpty()) return;
              QString error;
              if (!OpenBookFile(file.toStdString(), &error)) Message(error);
          });
}

void TPoemForm::CreateFixedControls() {
    for (const char* name : kFixedLabels) {
        auto* label = new theme::ShadowLabel(this);
        label->setObjectName(name);
        fixed_[name] = label;
        registry_.Register(label, ControlKind::Label, name);
    }
    for (const char* name : kFixedMemos) {
        auto* memo = new QTextEdit(this);
        memo->setObjectName(name);
        memo->setReadOnly(std::string(name) == "ME_MEMO");
        memo->setFrameShape(QFrame::NoFrame);
        memo->setAcceptRichText(false);
        fixed_[name] = memo;
        registry_.Register(memo, ControlKind::Memo, name);
    }
    static_cast<QTextEdit*>(fixed_["ME_EDITORMEMO"])
        ->setPlaceholderText(QString::fromUtf8("請在此輸入序，按Ctrl-K輸入註釋及其它"));
    static_cast<theme::ShadowLabel*>(fixed_["LB_EDITORTITLE"])
        ->SetPlaceholder(QString::fromUtf8("請輸入題目"));
    static_cast<theme::ShadowLabel*>(fixed_["LB_EDITORAUTHOR"])
        ->SetPlaceholder(QString::fromUtf8("請輸入作者"));
    for (const char* name : kFixedCombos) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        fixed_[name] = combo;
        registry_.Register(combo, ControlKind::ComboBox, name);
    }
    for (const char* name : kFixedGrids) {
        QWidget* grid = std::string(name) == "SG_POEM" ? static_cast<QWidget*>(new TPoemGrid(this))
                                                       : new PoemGridPlaceholder(this);
        grid->setObjectName(name);
        fixed_[name] = grid;
        registry_.Register(grid, ControlKind::StringGrid, name);
    }
    auto* part = static_cast<QComboBox*>(fixed_["CB_PART"]);
    auto* chapter = static_cast<QComboBox*>(fixed_["CB_CHAPTER"]);
    auto* title = static_cast<QComboBox*>(fixed_["CB_TITLE"]);
    // Picking a part or chapter goes to its first article; a title to that article.
    auto go = [this](int partIndex, int chapterIndex, int articleIndex) {
        for (size_t i = 0; i < articles_.size(); ++i) {
            const ArticleRef& a = articles_[i];
            if (a.part == partIndex && (chapterIndex < 0 || a.chapter == chapterIndex) &&
                (articleIndex < 0 || a.article == articleIndex)) {
                ShowArticle(static_cast<int>(i));
                return;
            }
        }
    };
    connect(part, QOverload<int>::of(&QComboBox::activated), this, [this, go](int index) {
        // The part already shown is not loaded again.
        if (article_ >= 0 && articles_[article_].part == index) return;
        go(index, -1, -1);
    });
    connect(chapter, QOverload<int>::of(&QComboBox::activated), this, [this, go](int index) {
        if (article_ >= 0 && articles_[article_].chapter != index)
            go(articles_[article_].part, index, -1);
    });
    connect(title, QOverload<int>::of(&QComboBox::activated), this, [this, go](int index) {
        if (article_ >= 0) go(articles_[article_].part, articles_[article_].chapter, index);
    });
}

QWidget* TPoemForm::Control(const std::string& name) const {
    int index = registry_.FindIndex(name);
    return index < 0 ? nullptr : registry_.Items()[index].Control.data();
}

QString TPoemForm::FontFamily(const std::string& nameBig5) const {
    const std::string name = theme::Trim(nameBig5);
    if (name == theme::Utf8ToBig5Text("界面")) return Text(settings_.SystemFamily.Resolved);
    if (name == theme::Utf8ToBig5Text("標題")) return Text(settings_.TitleFamily.Resolved);
    if (name == theme::Utf8ToBig5Text("文本")) return Text(settings_.TextFamily.Resolved);
    return Text(ResolveFontList(
        name, [this](const std::string& face) { return QFontDatabase::hasFamily(Text(face)); }));
}

QFont TPoemForm::MakeFont(const theme::ThemeFont& f) const {
    QFont font(FontFamily(f.Name));
    font.setPixelSize(std::clamp(std::abs(f.Size), 4, 400));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

bool TPoemForm::ApplyTheme(const std::string& themeName, QString* error) {
    // Remove what the previous theme created.
    for (QAction* action : scriptActions_) delete action;
    scriptActions_.clear();
    registry_.Reset();
    warnings_.clear();
    background_ = QImage();
    backgroundFile_.clear();

    const bool builtIn = IsBuiltInTheme(themeName);
    std::string bytes;
    QString file = builtIn ? QStringLiteral(":/theme/DefaultTheme.xml")
                           : Utf8(ResolveFile(themeName, settings_.Dirs.Themes));
    if (!ReadAll(file, bytes, 16 * 1024 * 1024)) {
        if (error) *error = QString::fromUtf8("無法讀取畫面主題文件：%1").arg(file);
        return false;
    }
    theme::ThemeReadOptions o;
    o.ThemeFolder = settings_.Dirs.Themes;
    o.FileName = builtIn ? std::string() : file.toStdString();
    o.BuiltIn = builtIn;
    // The design is scaled to the window's client area (on the desktop the
    // window gets the work area, not the whole monitor).
    o.MonitorWidth = std::max(100, width());
    o.MonitorHeight = std::max(100, height());
    themeName_ = themeName;
    themeSize_ = size();
    o.FontSizeDelta = settings_.Options.AdjustFontSize;
    for (const char* n : kFixedLabels) o.Labels.push_back(n), o.Fixed.push_back(n);
    for (const char* n : kFixedMemos) o.Memos.push_back(n), o.Fixed.push_back(n);
    for (const char* n : kFixedCombos) o.ComboBoxes.push_back(n), o.Fixed.push_back(n);
    for (const char* n : kFixedGrids) o.Grids.push_back(n), o.Fixed.push_back(n);
    theme::ThemeDocument doc;
    std::string message;
    if (!theme::ReadTheme(bytes, o, doc, message)) {
        if (error)
            *error = message.empty() ? QString::fromUtf8("畫面主題沒有配置全部必需的控件。")
                                     : Text(message);
        return false;
    }
    theme_ = doc;
    const theme::tThemeHeader& h = theme_.Header;
    (void)h;

    // Font families: the theme's lists become the defaults of the three families.
    auto installed = [this](const std::string& face) {
        return QFontDatabase::hasFamily(Text(face));
    };
    if (!theme_.TitleFonts.empty())
        settings_.TitleFamily.Defaults = theme_.TitleFonts + ";" + DefaultTitleFonts();
    if (!theme_.TextFonts.empty())
        settings_.TextFamily.Defaults = theme_.TextFonts + ";" + DefaultTextFonts();
    if (!theme_.SystemFonts.empty())
        settings_.SystemFamily.Defaults = theme_.SystemFonts + ";" + DefaultSystemFonts();
    ResolveFontFamily(settings_.TitleFamily, installed);
    ResolveFontFamily(settings_.TextFamily, installed);
    ResolveFontFamily(settings_.SystemFamily, installed);
    setFont(MakeFont(theme_.WindowFont));

    backgroundColour_ =
        theme::ToQColor(theme_.Header.BackgroundColor, QColor(0xF4, 0xEC, 0xD8), &theme_);
    backgroundFile_ = Text(theme_.Header.BackgroundFile);

    for (const theme::ThemeControl& c : theme_.Controls) {
        if (c.Kind == ControlKind::Panel || c.Kind == ControlKind::Image) {
            QString pictureError;
            if (!BuildPicture(c, &pictureError)) {
                registry_.Reset();
                theme_ = theme::ThemeDocument();
                if (error) *error = pictureError;
                return false;
            }
        } else {
            ConfigureFixed(c);
        }
    }
    // Tool tips of the hint window in the theme's colours.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase,
                  theme::ToQColor(theme_.HintColor, QColor(0xFB, 0xF6, 0xEA)));
    tips.setColor(QPalette::ToolTipText, theme::ToQColor(theme_.HintTextColor, Qt::red));
    QToolTip::setPalette(tips);
    for (theme::tExControlInfo& info : registry_.Items()) ApplyModeVisibility(info);
    // Stacking follows the document: later controls lie on top of earlier ones.
    for (const theme::ThemeControl& c : theme_.Controls)
        if (QWidget* widget = Control(c.Name)) widget->raise();
    background_ = QImage();
    Relayout();
    update();
    return true;
}

bool TPoemForm::BuildPicture(const theme::ThemeControl& c, QString* error) {
    auto* button = new theme::PictureButton(this);
    button->setObjectName(Text(c.Name));
    const double scale = c.Resize ? theme_.Header.ScaleFactor : 1.0;
    std::vector<QImage> pictures;
    QSize designSize;
    for (const theme::ThemePicture& p : c.Pictures) {
        QString loadError;
        QImage image = theme::LoadPicture(Text(p.Path), scale, &loadError);
        if (image.isNull()) {
            delete button;
            if (error) *error = loadError;
            return false;
        }
        for (QImage& frame : theme::SplitPicture(image, p.Split)) {
            if (designSize.isEmpty())
                designSize = QSize(static_cast<int>(std::lround(frame.width() / scale)),
                                   static_cast<int>(std::lround(frame.height() / scale)));
            pictures.push_back(frame);
        }
    }
    button->SetPictures(pictures);
    button->SetKind(c.HideShow            ? theme::kHoverOnly
                    : pictures.size() > 1 ? theme::kPictureList
                                          : theme::kSinglePicture);
    button->SetFullArea(c.FullArea);
    button->SetTransparentHit(c.Transparent);
    int index = registry_.Register(button, c.Kind, c.Name);
    theme::tExControlInfo& info = registry_.Items()[index];
    info.Created = true;
    info.Placed = true;
    info.Resize = c.Resize;
    info.Region = c.Region;
    info.PictureSize = designSize;
    info.ReaderPlacement = c.Reader;
    info.EditorPlacement = c.Editor;
    for (auto* p : {&info.ReaderPlacement, &info.EditorPlacement}) {
        if (p->Width < 0) p->Width = designSize.width();
        if (p->Height < 0) p->Height = designSize.height();
    }
    // The action of the reading placement drives the picture.
    const theme::TControlPlacement& placement = c.Reader;
    if (!placement.Script.empty()) {
        auto* action = new QAction(this);
        action->setObjectName("SCRIPT");
        action->setData(Text(placement.Script));
        scriptActions_.push_back(action);
        button->SetAction(action);
    } else if (!placement.Action.empty()) {
        QAction* action = FindAction(Text(placement.Action));
        if (action)
            button->SetAction(action);
        else
            warnings_ << QString::fromUtf8("畫面主題中使用了未知的命令：%1。")
                             .arg(Text(placement.Action));
    }
    button->show();
    return true;
}

void TPoemForm::ConfigureFixed(const theme::ThemeControl& c) {
    QWidget* widget = nullptr;
    int index = registry_.FindIndex(c.Name);
    if (index < 0 && c.Kind == ControlKind::Label) {
        auto* label = new theme::ShadowLabel(this);
        label->setObjectName(Text(c.Name));
        index = registry_.Register(label, ControlKind::Label, c.Name);
        registry_.Items()[index].Created = true;
        label->SetText(Text(c.Caption));
        if (!c.Hint.empty()) label->setToolTip(Text(c.Hint));
        label->show();
    }
    if (index < 0) return;
    theme::tExControlInfo& info = registry_.Items()[index];
    widget = info.Control;
    info.Placed = true;
    info.ReaderPlacement = c.Reader;
    info.EditorPlacement = c.Editor;
    const QColor text = theme::ToQColor(c.Font.Color, QColor(0x2A, 0x25, 0x22), &theme_);
    const QColor colour = theme::ToQColor(c.Color, Qt::transparent, &theme_);
    const QFont font = MakeFont(c.Font);
    switch (c.Kind) {
        case ControlKind::Label: {
            auto* label = static_cast<theme::ShadowLabel*>(widget);
            label->SetFontFamily(font.family());
            label->SetBold(c.Font.Bold);
            label->SetFontRange(c.MinFontSize, std::max(c.MinFontSize, std::abs(c.Font.Size)));
            label->SetColor(text);
            label->SetBackground(colour, c.Transparent);
            label->SetShadow(theme::ToQColor(c.ShadowColor, Qt::gray, &theme_), c.ShadowX,
                             c.ShadowY);
            label->SetHorizontal(c.Horizontal);
            label->SetAlignment(c.Alignment);
            break;
        }
        case ControlKind::Memo: {
            auto* memo = static_cast<QTextEdit*>(widget);
            memo->setFont(font);
            QString background = c.Transparent ? "transparent" : colour.name();
            memo->setStyleSheet(
                QString("QTextEdit { background: %1; color: %2; border: %3; }")
                    .arg(background, text.name(), c.Border ? "1px solid " + text.name() : "none"));
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            memo->setLineWrapMode(QTextEdit::WidgetWidth);
            memo->document()->setDocumentMargin(6);
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = static_cast<QComboBox*>(widget);
            combo->setFont(font);
            combo->setMaxVisibleItems(c.DropDownCount);
            combo->setStyleSheet(
                QString("QComboBox { background: %1; color: %2; border: 1px solid %2;"
                        " border-radius: 3px; padding: 1px 6px; }"
                        "QComboBox QAbstractItemView { background: %1; color: %2;"
                        " selection-background-color: #b22c22; selection-color: #fbf6ea; }")
                    .arg(colour.alpha() == 0 ? QString("#fbf6ea") : colour.name(), text.name()));
            break;
        }
        case ControlKind::StringGrid: {
            const theme::GridSettings& g = c.Grid;
            if (auto* poemGrid = qobject_cast<TPoemGrid*>(widget)) {
                poemGrid->SetTheme(g, &theme_, font, text);
                poemGrid->SetLineGap(LineGapFor(settings_.Options.SysGridLine, g.GridLineWidth));
                break;
            }
            auto* grid = static_cast<PoemGridPlaceholder*>(widget);
            grid->SetGrid(g, font, text, theme::ToQColor(g.Color, Qt::white, &theme_),
                          theme::ToQColor(g.GridLineColor, Qt::lightGray, &theme_));
            break;
        }
        default:
            break;
    }
}

void TPoemForm::ApplyModeVisibility(theme::tExControlInfo& info) const {
    // Which fixed controls belong to which mode is the window's rule.
    const std::string& n = info.Name;
    if (n == "LB_TITLE" || n == "LB_AUTHOR" || n == "ME_MEMO") info.EditorPlacement.Visible = false;
    if (n == "LB_EDITORTITLE" || n == "LB_EDITORAUTHOR" || n == "ME_EDITORMEMO" || n == "SG_WIZARD")
        info.ReaderPlacement.Visible = false;
}

void TPoemForm::Relayout() {
    const theme::tThemeHeader& h = theme_.Header;
    std::map<std::string, theme::PlacedRect> placed;
    auto& items = registry_.Items();
    // Panels come before their children in the registry's theme part; fixed
    // controls inside a panel are placed after everything else.
    std::vector<size_t> order;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Created) order.push_back(i);
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].Created) order.push_back(i);
    for (size_t i : order) {
        theme::tExControlInfo& info = items[i];
        if (!info.Control) continue;
        if (!info.Placed) {
            info.Control->hide();
            continue;
        }
        info.CurrentPlacement = mode_ == kModeWriting ? info.EditorPlacement : info.ReaderPlacement;
        const theme::TControlPlacement& p = info.CurrentPlacement;
        const bool picture = info.Kind == ControlKind::Panel || info.Kind == ControlKind::Image;
        const double factor = picture && !info.Resize ? 1.0 : h.ScaleFactor;
        const theme::PlacedRect* parent = nullptr;
        bool parentResizes = false;
        if (!p.Parent.empty()) {
            auto it = placed.find(p.Parent);
            if (it != placed.end()) parent = &it->second;
            if (const theme::tExControlInfo* panel = registry_.Find(p.Parent))
                parentResizes = panel->Resize;
        }
        theme::PlacedRect r =
            theme::PlaceControl(p, h, factor, parent, parentResizes, width(), height());
        placed[info.Name] = r;
        info.Control->setGeometry(r.Left, r.Top, r.Width, r.Height);
        bool visible = p.Visible;
        if (auto* button = qobject_cast<theme::PictureButton*>(info.Control.data()))
            if (button->Action()) visible = visible && button->Action()->isVisible();
        info.EffectiveVisible = visible;
        info.Control->setVisible(visible);
        if (info.Kind == ControlKind::Label || info.Kind == ControlKind::Image ||
            info.Kind == ControlKind::Panel)
            info.Control->installEventFilter(this);  // they may carry the window
    }
    registry_.RefreshAll();
    UpdateWindowMask();
}

void TPoemForm::SetMode(int mode) {
    mode_ = mode == kModeWriting ? kModeWriting : kModeReading;
    UpdateActions();
    Relayout();
    if (mode_ == kModeWriting && settings_.Options.HintMsgEditor && isVisible())
        windows::ShowNoticeOnce(
            QString::fromUtf8("寫作模式：選一個詞譜或格律，逐格填字。\n回到閱讀模式：F7"),
            QString(), &settings_.Options.HintMsgEditor, 0, QImage());
}

void TPoemForm::UpdateActions() {
    if (QAction* a = FindAction("AC_EDITOR")) a->setEnabled(mode_ != kModeWriting);
    if (QAction* a = FindAction("AC_READER")) a->setEnabled(mode_ == kModeWriting);
    const bool reading = mode_ == kModeReading && !articles_.empty();
    for (const char* name : {"AC_FIRST_POEM", "AC_PREVIOUS_POEM"})
        if (QAction* a = FindAction(name)) a->setEnabled(reading && article_ > 0);
    for (const char* name : {"AC_NEXT_POEM", "AC_LAST_POEM"})
        if (QAction* a = FindAction(name)) a->setEnabled(reading && article_ + 1 < ArticleCount());
    UpdateReaderActions();
    UpdateScreenActions();
}

bool TPoemForm::OpenBookFile(const std::string& path, QString* error) {
    fbook book;
    std::string message;
    if (!OpenBook(book, path, message)) {
        if (error) *error = QString::fromUtf8("無法讀取文件或文件格式有誤。");
        return false;
    }
    StoreState();  // the position in the book being left
    book_ = std::move(book);
    bookPath_ = path;
    articles_.clear();
    for (int p = 0; p < static_cast<int>(book_.Parts.size()); ++p)
        for (int c = 0; c < static_cast<int>(book_.Parts[p].Chapters.size()); ++c)
            for (int a = 0; a < static_cast<int>(book_.Parts[p].Chapters[c].Articles.size()); ++a)
                articles_.push_back({p, c, a});
    int start = 0;
    if (settings_.Options.SaveBookPosiotion && LoadBookmarks(path, book_.Bookmarks)) {
        int serial = book_.Bookmarks.Entries[0].Article;
        for (size_t i = 0; i < articles_.size(); ++i) {
            const ArticleRef& r = articles_[i];
            if (book_.Parts[r.part].Chapters[r.chapter].Articles[r.article].Serial == serial)
                start = static_cast<int>(i);
        }
    }
    const std::string author =
        book_.Author > 0 && book_.Author < static_cast<int>(book_.Authors.size())
            ? book_.Authors[book_.Author].Name
            : std::string();
    RegisterRecentBook(settings_.RecentBooks, path, book_.Title, false, true, book_.Packed != 0,
                       book_.ScoreBook, author);
    auto* bookLabel = static_cast<theme::ShadowLabel*>(fixed_["LB_BOOK"]);
    bookLabel->SetText(Text(book_.Title));
    const bool bookComment = NotesOf(book_, BookPos{}).BookComment != 0;
    bookLabel->setToolTip(bookComment ? QString::fromUtf8("點擊查看本書簡介") : QString());
    bookLabel->setCursor(bookComment ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The caption: the product, the book, and its editor when it names one.
    QString caption = QString::fromUtf8("韻筆 : ") + Text(book_.Title);
    if (!author.empty()) caption += " - " + Text(author);
    setWindowTitle(caption);
    article_ = -1;
    ShowArticle(start);
    return true;
}

void TPoemForm::ShowArticle(int index) {
    if (articles_.empty()) {
        UpdateActions();
        return;
    }
    index = std::clamp(index, 0, ArticleCount() - 1);
    const bool changed = index != article_;
    article_ = index;
    const ArticleRef& r = articles_[index];
    const fpoem& poem = book_.Parts[r.part].Chapters[r.chapter].Articles[r.article];
    std::string author;
    int authorIndex = poem.Author ? poem.Author
                      : book_.Parts[r.part].Chapters[r.chapter].Author
                          ? book_.Parts[r.part].Chapters[r.chapter].Author
                          : book_.Parts[r.part].Author;
    if (authorIndex > 0 && authorIndex < static_cast<int>(book_.Authors.size()))
        author = book_.Authors[authorIndex].Name;
    static_cast<theme::ShadowLabel*>(fixed_["LB_TITLE"])->SetText(Text(poem.Title));
    static_cast<theme::ShadowLabel*>(fixed_["LB_AUTHOR"])->SetText(Text(author));
    ShowArticleInGrid();
    ShowArticleInfo();
    if (changed) book_.Bookmarks.Entries[0].Article = poem.Serial;
    FillCombos();
    UpdateActions();
}

void TPoemForm::FillCombos() {
    if (article_ < 0) return;
    const ArticleRef& r = articles_[article_];
    auto fill = [this](const char* name, const QStringList& items, int current) {
        auto* combo = static_cast<QComboBox*>(fixed_[name]);
        QSignalBlocker block(combo);
        if (combo->count() != items.size() || [&] {
                for (int i = 0; i < items.size(); ++i)
                    if (combo->itemText(i) != items[i]) return true;
                return false;
            }()) {
            combo->clear();
            combo->addItems(items);
        }
        combo->setCurrentIndex(current);
    };
    QStringList parts, chapters, titles;
    for (const fpart& p : book_.Parts) parts << Text(CountedCaption(p.Title, p.ArticleCount));
    for (const fchapter& c : book_.Parts[r.part].Chapters)
        chapters << Text(CountedCaption(c.Title, static_cast<int>(c.Articles.size())));
    for (const fpoem& a : book_.Parts[r.part].Chapters[r.chapter].Articles) titles << Text(a.Title);
    fill("CB_PART", parts, r.part);
    fill("CB_CHAPTER", chapters, r.chapter);
    fill("CB_TITLE", titles, r.article);
}

void TPoemForm::StoreState() {
    if (!bookPath_.empty() && settings_.Options.SaveBookPosiotion)
        SaveBookmarks(bookPath_, book_.Bookmarks);
}

void TPoemForm::ApplyThemeFromSettings() {
    QString error;
    if (ApplyTheme(settings_.Options.Theme, &error)) return;
    if (!error.isEmpty()) Message(error);
    settings_.Options.Theme = "DEFAULTTHEME";
    IniFile empty;
    LoadSettings(empty, "DEFAULTTHEME", settings_);
    QString builtInError;
    ApplyTheme("DEFAULTTHEME", &builtInError);
}

void TPoemForm::FirstActivation() {
    if (activated_) return;
    activated_ = true;
    auto& recent = settings_.RecentBooks;
    if (!commandLine_.BookFile.empty())
        RegisterRecentBook(recent, commandLine_.BookFile, "", false, true, false, false, "");
    if (recent.empty()) recent.push_back({});
    if (recent[0].FileName.empty()) recent[0].FileName = settings_.Dirs.Books + "TS300.PBZ";
    std::vector<std::string> folderBooks;
    QDir books(Utf8(settings_.Dirs.Books));
    for (const QString& name :
         books.entryList({"*.pbx", "*.pbz", "*.PBX", "*.PBZ"}, QDir::Files, QDir::Name))
        folderBooks.push_back(books.filePath(name).toStdString());
    const std::string first = recent[0].FileName;
    RefreshRecentBooks(
        recent, kMaxRecentBooks,
        [](const std::string& file, BookHeader& header) {
            BookHeaderInfo info;
            std::string error;
            if (!ReadBookInfo(file, info, error)) return false;
            header.Title = info.Title;
            header.Extra = info.Author;
            header.Packed = info.Packed;
            header.ScoreBook = info.ScoreBook;
            return true;
        },
        folderBooks);
    QString error;
    if (!OpenBookFile(first, &error)) Message(error);
    if (!commandLine_.PoemFile.empty() || commandLine_.Editor) SetMode(kModeWriting);
    if (settings_.Options.HintMsgFirst) {
        QString text = QString::fromUtf8("菜單：滑鼠(鼠標)右鍵\n幫助：F1鍵");
        if (!theme_.Header.HintMessage.empty()) text += "\n" + Text(theme_.Header.HintMessage);
        QImage picture;
        if (!theme_.Header.HintImage.empty())
            picture = theme::LoadPicture(Text(theme_.Header.HintImage), 1.0);
        windows::Notice(this);
        windows::ShowNoticeOnce(text, QString(), &settings_.Options.HintMsgFirst, 0, picture);
    }
}

void TPoemForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(),
                     backgroundColour_.isValid() ? backgroundColour_ : QColor(0xF4, 0xEC, 0xD8));
    if (backgroundFile_.isEmpty()) return;
    if (background_.size() != size()) {
        QString file = backgroundFile_;
        if (file.startsWith("RES:", Qt::CaseInsensitive)) file = theme::ResourcePath(file);
        background_ = file.endsWith(".svg", Qt::CaseInsensitive)
                          ? theme::RenderSvg(file, size())
                          : theme::LoadPicture(file, 1.0).scaled(size());
    }
    painter.drawImage(0, 0, background_);
}

void TPoemForm::resizeEvent(QResizeEvent*) {
    Relayout();
    // A new size re-applies the theme once the resizing settles, so fonts and
    // pictures follow the new scale.
    if (!themeSize_.isEmpty() && (std::abs(width() - themeSize_.width()) > 2 ||
                                  std::abs(height() - themeSize_.height()) > 2)) {
        themeSize_ = size();
        QTimer::singleShot(100, this, [this] {
            QString error;
            if (!ApplyTheme(themeName_, &error)) ApplyTheme("DEFAULTTHEME", &error);
        });
    }
}

void TPoemForm::showEvent(QShowEvent*) {
    if (!activated_) QTimer::singleShot(0, this, [this] { FirstActivation(); });
}

void TPoemForm::closeEvent(QCloseEvent* event) {
    StoreState();
    if (!isFullScreen() && !isMaximized()) {
        settings_.Options.Left = x();
        settings_.Options.Top = y();
    }
    windows::HideNotice();
    event->accept();
}

void TPoemForm::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* over = childAt(event->pos());
    MenuPlace place = MenuPlace::Window;
    for (QWidget* w = over; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<theme::ShadowLabel*>(w)) {
            place = MenuPlace::Label;
        } else if (qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            place = MenuPlace::Edit;
        } else if (qobject_cast<TPoemGrid*>(w) || qobject_cast<PoemGridPlaceholder*>(w)) {
            place = MenuPlace::Grid;
        } else {
            continue;
        }
        over = w;
        break;
    }
    QMenu menu(this);
    FillContextMenu(menu, place, place == MenuPlace::Window ? nullptr : over);
    menu.exec(event->globalPos());
    menuControl_ = nullptr;  // later copies follow the focus again
}

}  // namespace yb::app
