// The window dressed by a theme: the fixed controls every theme places, the
// theme's pictures and labels, fonts, and placing every control for the mode
// and the window's size.
#include <QFile>
#include <QFontDatabase>
#include <QTextEdit>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/font_families.h"
#include "app/main_window.h"
#include "text/big5.h"
#include "text/big5_literal.h"
#include "theme/colour_qt.h"
#include "theme/picture.h"
#include "theme/placement.h"
#include "theme/theme_list.h"

namespace yb::app {

namespace {

using theme::ControlKind;
// The fixed names are created by CreateFixedControls, handed to ReadTheme by kind and as fixed
// controls, and some are named again by ApplyModeVisibility; a name changed here must change in
// those places.
const char* const kFixedLabels[] = {"LB_BOOK", "LB_TITLE", "LB_AUTHOR", "LB_EDITORTITLE",
                                    "LB_EDITORAUTHOR"};
const char* const kFixedMemos[] = {"ME_MEMO", "ME_EDITORMEMO"};
const char* const kFixedCombos[] = {"CB_PART", "CB_CHAPTER", "CB_TITLE"};
const char* const kFixedGrids[] = {"SG_POEM", "SG_WIZARD"};

// Returns false, leaving bytes as they were, when the file cannot be opened or is larger than
// limit; the size is checked before any byte is read.
bool ReadAll(const QString& file, std::string& bytes, qint64 limit) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit) return false;
    QByteArray data = f.readAll();
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

// A theme's body-text colours: ink, paper, selected ink and selection.
struct ThemeInk {
    // Line is not read from the theme; InkOf derives it from Text and Paper.
    QColor Text, Paper, SelectedText, Selection, Line;
};

// Slots 0 to 3 of category 0 give text, paper, selected text and selection; selected text falls
// back to the paper colour, so an unset slot draws selected text in paper over the selection.
ThemeInk InkOf(const theme::ThemeDocument& theme) {
    auto slot = [&theme](int n, QColor fallback) {
        return theme::ToQColor(MakeCategoryReference(0, n), fallback, &theme);
    };
    ThemeInk ink;
    ink.Text = slot(0, QColor(0x2a, 0x25, 0x22));
    ink.Paper = slot(1, QColor(0xfb, 0xf6, 0xea));
    ink.SelectedText = slot(2, ink.Paper);
    ink.Selection = slot(3, QColor(0xb2, 0x2c, 0x22));
    // A quiet line colour between the ink and the paper.
    ink.Line = QColor((ink.Text.red() + 2 * ink.Paper.red()) / 3,
                      (ink.Text.green() + 2 * ink.Paper.green()) / 3,
                      (ink.Text.blue() + 2 * ink.Paper.blue()) / 3);
    return ink;
}

// Menus, scroll bars and selections in the theme's colours instead of the
// desktop's (no stock blue over the paper); shortcuts in the captions' size.
QString ThemeStyleSheet(const ThemeInk& ink, int fontPixels) {
    // The first arg call fills %1 to %5 with paper, text, selected text, selection and line; the
    // second fills the one marker left, %6, with the font size in pixels.
    return QString(
               "QMenu { background: %1; color: %2; border: 1px solid %5; padding: 4px;"
               " font-size: %6px; }"
               "QMenu::item { padding: 5px 28px 5px 14px; background: transparent; }"
               "QMenu::item:selected { background: %4; color: %3; }"
               "QMenu::item:disabled { color: %5; }"
               "QMenu::separator { height: 1px; background: %5; margin: 4px 10px; }"
               "QMenu::indicator { width: 14px; height: 14px; }"
               "QTextEdit { selection-background-color: %4; selection-color: %3; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
               "QScrollBar::handle { background: %5; border-radius: 3px; }"
               "QScrollBar::handle:vertical { min-height: 28px; }"
               "QScrollBar::handle:horizontal { min-width: 28px; }"
               "QScrollBar::handle:hover { background: %4; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(ink.Paper.name(), ink.Text.name(), ink.SelectedText.name(), ink.Selection.name(),
             ink.Line.name())
        .arg(fontPixels);
}

}  // namespace

// Creates one widget per fixed name, stored both in fixed_ and in the registry; unlike controls a
// theme creates, these are not marked Created, which Relayout uses to place them after the theme's
// own controls.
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
        // Only the reader's memo is read-only; the editor's memo takes input.
        memo->setReadOnly(std::string(name) == "ME_MEMO");
        memo->setFrameShape(QFrame::NoFrame);
        memo->setAcceptRichText(false);
        fixed_[name] = memo;
        registry_.Register(memo, ControlKind::Memo, name);
    }
    // These casts rely on the loops above having stored these exact widget types under these
    // names.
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
        // SG_POEM is a TPoemGrid and SG_WIZARD a CandidateGrid; ConfigureFixed tells them apart
        // again with qobject_cast.
        QWidget* grid = std::string(name) == "SG_POEM" ? static_cast<QWidget*>(new TPoemGrid(this))
                                                       : new CandidateGrid(this);
        grid->setObjectName(name);
        fixed_[name] = grid;
        registry_.Register(grid, ControlKind::StringGrid, name);
    }
}

// Three keywords, after TrimBig5, stand for the resolved system, title and text families; any
// other name is resolved as a font list against the installed families.
QString TPoemForm::FontFamily(const std::string& nameBig5) const {
    const std::string name(TrimBig5(nameBig5));
    if (name == Big5Literal("界面")) return Text(settings_.SystemFamily.Resolved);
    if (name == Big5Literal("標題")) return Text(settings_.TitleFamily.Resolved);
    if (name == Big5Literal("文本")) return Text(settings_.TextFamily.Resolved);
    return Text(ResolveFontList(
        name, [this](const std::string& face) { return FamilyInstalled(Text(face)); }));
}

QFont TPoemForm::MakeFont(const theme::ThemeFont& f) const {
    QFont font(FontFamily(f.Name));
    // The size may be negative and is taken as its absolute value, kept between 4 and 400 pixels:
    // -12 gives 12, 0 gives 4, 1000 gives 400.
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

    // The built-in theme is read from the resource; any other name is resolved to a file, and a
    // file over 16 MiB is refused like an unreadable one.
    const bool builtIn = IsBuiltInTheme(themeName);
    std::string bytes;
    QString file = builtIn ? QStringLiteral(":/theme/DefaultTheme.xml")
                           : QString::fromStdString(ResolveThemeFile(themeName, settings_.Dirs));
    if (!ReadAll(file, bytes, 16 * 1024 * 1024)) {
        if (error) *error = QString::fromUtf8("無法讀取畫面主題文件：%1").arg(file);
        return false;
    }
    theme::ThemeReadOptions o;
    // A built-in theme has no file, so its folder is worked out from an empty path.
    o.ThemeFolder =
        theme::ThemeFolderOf(builtIn ? std::string() : file.toStdString(), settings_.Dirs.Themes);
    o.FileName = builtIn ? std::string() : file.toStdString();
    o.BuiltIn = builtIn;
    // The design is scaled to the window's client area (on the desktop the
    // window gets the work area, not the whole monitor).
    o.MonitorWidth = std::max(100, width());
    o.MonitorHeight = std::max(100, height());
    themeName_ = themeName;
    themeSize_ = size();
    o.FontSizeDelta = settings_.Options.AdjustFontSize;
    // Each fixed name is pushed twice through the comma operator: once in its kind's list and once
    // in Fixed.
    for (const char* n : kFixedLabels) o.Labels.push_back(n), o.Fixed.push_back(n);
    for (const char* n : kFixedMemos) o.Memos.push_back(n), o.Fixed.push_back(n);
    for (const char* n : kFixedCombos) o.ComboBoxes.push_back(n), o.Fixed.push_back(n);
    for (const char* n : kFixedGrids) o.Grids.push_back(n), o.Fixed.push_back(n);
    theme::ThemeDocument doc;
    std::string message;
    if (!theme::ReadTheme(bytes, o, doc, message)) {
        // An empty message from ReadTheme is reported as the theme not configuring every required
        // control.
        if (error)
            *error = message.empty() ? QString::fromUtf8("畫面主題沒有配置全部必需的控件。")
                                     : Text(message);
        return false;
    }
    // The design is laid out on the stage of its own proportions: read again
    // for that size when the window's proportions differ.
    const ScreenRect stage = DesignStage(o.MonitorWidth, o.MonitorHeight, doc.Header.ScreenWidth,
                                         doc.Header.ScreenHeight);
    // When the stage differs, the document is cleared and read again at the stage's size, each
    // side at least 100.
    if (stage.Width != o.MonitorWidth || stage.Height != o.MonitorHeight) {
        o.MonitorWidth = std::max(100, stage.Width);
        o.MonitorHeight = std::max(100, stage.Height);
        doc = theme::ThemeDocument();
        if (!theme::ReadTheme(bytes, o, doc, message)) return false;
    }
    // theme_ is replaced only after a successful read.
    theme_ = doc;
    const theme::tThemeHeader& h = theme_.Header;
    (void)h;

    // Font families: the theme's lists become the defaults of the three families.
    auto installed = [this](const std::string& face) { return FamilyInstalled(Text(face)); };
    // A theme's font list is put before the program's defaults, joined by ";", so the theme's
    // faces are tried first; an empty list leaves the family's defaults as they were.
    if (!theme_.TitleFonts.empty())
        settings_.TitleFamily.Defaults = theme_.TitleFonts + ";" + DefaultTitleFonts();
    if (!theme_.TextFonts.empty())
        settings_.TextFamily.Defaults = theme_.TextFonts + ";" + DefaultTextFonts();
    if (!theme_.SystemFonts.empty())
        settings_.SystemFamily.Defaults = theme_.SystemFonts + ";" + DefaultSystemFonts();
    ResolveFontFamily(settings_.TitleFamily, installed);
    ResolveFontFamily(settings_.TextFamily, installed);
    ResolveFontFamily(settings_.SystemFamily, installed);
    // The families are resolved before MakeFont, so the keyword names in WindowFont map to this
    // theme's families.
    setFont(MakeFont(theme_.WindowFont));

    backgroundColour_ =
        theme::ToQColor(theme_.Header.BackgroundColor, QColor(0xF4, 0xEC, 0xD8), &theme_);
    backgroundFile_ = Text(theme_.Header.BackgroundFile);
    // The reader's own background replaces the theme's: a picture, or one
    // colour (also when the picture is not named).
    const TOptions& chosen = settings_.Options;
    // Type 1 with a named picture shows that picture; type 1 without one, or any higher type,
    // shows a single colour with no picture; type 0 keeps the theme's own background.
    if (chosen.BackgroundType == 1 && !chosen.BackgroundImage.empty()) {
        backgroundFile_ = Text(chosen.BackgroundImage);
    } else if (chosen.BackgroundType >= 1) {
        backgroundColour_ = theme::ToQColor(chosen.Backgroundcolor, backgroundColour_, &theme_);
        backgroundFile_.clear();
    }

    // The window's style sheet comes before the controls: set after them, it
    // would style every control over again.
    const QString previousSheet = styleSheet();
    setStyleSheet(
        ThemeStyleSheet(InkOf(theme_), std::max(14, MakeFont(theme_.WindowFont).pixelSize())));
    for (const theme::ThemeControl& c : theme_.Controls) {
        // Panels and images become picture buttons; every other kind configures a fixed control,
        // or creates a label the theme names.
        if (c.Kind == ControlKind::Panel || c.Kind == ControlKind::Image) {
            QString pictureError;
            if (!BuildPicture(c, &pictureError)) {
                // On a failing picture the style sheet is restored, the registry reset and the
                // theme document emptied before the error is returned.
                setStyleSheet(previousSheet);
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
    // Must come after every ConfigureFixed, which copies the theme's placements over these Visible
    // flags.
    for (theme::tExControlInfo& info : registry_.Items()) ApplyModeVisibility(info);
    // Stacking follows the document: later controls lie on top of earlier ones.
    for (const theme::ThemeControl& c : theme_.Controls)
        if (QWidget* widget = Control(c.Name)) widget->raise();
    background_ = QImage();
    // Relayout reads the mode's placements and the registry filled above.
    Relayout();
    // The pictures shown first are drawn on the worker meanwhile.
    for (const theme::tExControlInfo& info : registry_.Items())
        if (auto* button = qobject_cast<theme::PictureButton*>(info.Control.data()))
            if (info.EffectiveVisible) button->DrawAhead();
    update();
    return true;
}

// Builds one picture button from the control's pictures; the design size is taken from the first
// frame, undone from the scale, and fills placements that give no width or height.
bool TPoemForm::BuildPicture(const theme::ThemeControl& c, QString* error) {
    auto* button = new theme::PictureButton(this);
    button->setObjectName(Text(c.Name));
    // Pictures are scaled by the theme's factor only for a control that resizes.
    const double scale = c.Resize ? theme_.Header.ScaleFactor : 1.0;
    std::vector<theme::ButtonPicture> pictures;
    QSize designSize;
    theme::PictureFrames animation;
    for (const theme::ThemePicture& p : c.Pictures) {
        QString loadError;
        const QString path = Text(p.Path);
        const QByteArray format = theme::PictureFormat(path);
        QImage image;
        if (format == "gif") {
            // A GIF of several frames is a list of pictures (gifimagelist) or,
            // as the control's only picture, an animation; frames are drawn
            // stretched to the control, never scaled one by one.
            theme::PictureFrames frames = theme::LoadPictureFrames(path, &loadError);
            // An animated GIF is a list of frames with GifImageList, or an animation when it is
            // the control's only picture; in any other case it falls through and is loaded as a
            // single picture below.
            if (frames.Animated() && (p.GifImageList || c.Pictures.size() == 1)) {
                // GIF frames are not scaled, so their size is the design size as it is.
                if (designSize.isEmpty()) designSize = frames.Frames.front().size();
                if (p.GifImageList) {
                    for (QImage& frame : frames.Frames) pictures.push_back(std::move(frame));
                } else {
                    // The first frame is kept as the button's static picture; all the frames go to
                    // the animation.
                    pictures.push_back(frames.Frames.front());
                    animation = std::move(frames);
                }
                continue;
            }
        }
        if (format == "svg") {
            // Drawn when first shown: pictures of the other mode may never be.
            std::vector<theme::SvgFrame> frames =
                theme::PlanSvgFrames(path, scale, p.Split, &loadError, theme::ScreenPixelRatio());
            if (frames.empty()) {
                delete button;
                if (error) *error = loadError;
                return false;
            }
            if (designSize.isEmpty()) {
                const QSize size = frames.front().LogicalSize();
                // The logical size is undone from the scale: 150 pixels at scale 1.5 gives a
                // design width of 100.
                designSize = QSize(static_cast<int>(std::lround(size.width() / scale)),
                                   static_cast<int>(std::lround(size.height() / scale)));
            }
            for (theme::SvgFrame& frame : frames) pictures.push_back(std::move(frame));
            continue;
        }
        // Colour keying is used only for formats that support it and a Transparent of exactly 1;
        // the key is taken at scale 1.0, then the image is scaled smoothly when the scale differs
        // from 1 by 0.00001 or more, each side at least one pixel (3 pixels at 0.1 rounds to 0,
        // giving 1).
        if (theme::IsColourKeyFormat(format) && p.Transparent == 1) {
            // The colour key is read from the picture's own pixels, before scaling.
            image = theme::ColourKeyed(theme::LoadPicture(path, 1.0, &loadError));
            if (!image.isNull() && std::abs(scale - 1.0) >= 0.00001)
                image =
                    image.scaled(std::max(1, static_cast<int>(std::lround(image.width() * scale))),
                                 std::max(1, static_cast<int>(std::lround(image.height() * scale))),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            image = theme::LoadPicture(path, scale, &loadError, theme::ScreenPixelRatio());
        }
        if (image.isNull()) {
            delete button;
            if (error) *error = loadError;
            return false;
        }
        // SplitPicture cuts the image by the picture's Split setting; every piece becomes one
        // picture of the button.
        for (QImage& frame : theme::SplitPicture(image, p.Split)) {
            if (designSize.isEmpty()) {
                const QSize size = theme::LogicalSize(frame);
                designSize = QSize(static_cast<int>(std::lround(size.width() / scale)),
                                   static_cast<int>(std::lround(size.height() / scale)));
            }
            pictures.push_back(frame);
        }
    }
    const size_t pictureCount = pictures.size();
    button->SetPictures(std::move(pictures));
    if (animation.Animated()) button->SetAnimation(std::move(animation));
    // HideShow takes precedence; otherwise more than one picture in total, counting every frame
    // and split piece, makes a picture list.
    button->SetKind(c.HideShow         ? theme::kHoverOnly
                    : pictureCount > 1 ? theme::kPictureList
                                       : theme::kSinglePicture);
    button->SetFullArea(c.FullArea);
    button->SetTransparentHit(c.Transparent);
    // Marked Created and Placed so Relayout places the button among the theme's own controls,
    // before the fixed ones.
    int index = registry_.Register(button, c.Kind, c.Name);
    theme::tExControlInfo& info = registry_.Items()[index];
    info.Created = true;
    info.Placed = true;
    info.Resize = c.Resize;
    info.Region = c.Region;
    info.PictureSize = designSize;
    info.ReaderPlacement = c.Reader;
    info.EditorPlacement = c.Editor;
    // A negative width or height falls back to the design size: a width of -1 with a 64-pixel
    // design gives 64.
    for (auto* p : {&info.ReaderPlacement, &info.EditorPlacement}) {
        if (p->Width < 0) p->Width = designSize.width();
        if (p->Height < 0) p->Height = designSize.height();
    }
    // Each mode's placement may give the picture its own action.
    QAction* reader = PictureAction(c.Reader);
    // When both modes name the same action and script, PictureAction is called once and the action
    // is shared.
    const bool same = c.Editor.Action == c.Reader.Action && c.Editor.Script == c.Reader.Script;
    QAction* editor = same ? reader : PictureAction(c.Editor);
    // Both actions are kept as properties so Relayout can give the button the action of the mode
    // in force.
    button->setProperty("readerAction", QVariant::fromValue<QObject*>(reader));
    button->setProperty("editorAction", QVariant::fromValue<QObject*>(editor));
    button->SetAction(mode_ == kModeWriting ? editor : reader);
    button->show();
    return true;
}

// Finds a fixed control by name and gives it the theme's placements, fonts and colours; a label
// the window does not know is created here, marked Created, with the theme's caption and hint,
// while an unknown control of any other kind is ignored.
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
    // The fallbacks are near-black text and a transparent background.
    const QColor text = theme::ToQColor(c.Font.Color, QColor(0x2A, 0x25, 0x22), &theme_);
    const QColor colour = theme::ToQColor(c.Color, Qt::transparent, &theme_);
    const QFont font = MakeFont(c.Font);
    switch (c.Kind) {
        case ControlKind::Label: {
            auto* label = static_cast<theme::ShadowLabel*>(widget);
            label->SetFontFamily(font.family());
            label->SetBold(c.Font.Bold);
            // The font range runs from the minimum size to the larger of that and the size's
            // absolute value, so a size below the minimum collapses the range to the minimum.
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
            // The border, when asked for, is one pixel in the text colour.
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
            // Without a colour of its own the box takes the theme's paper and selection.
            const ThemeInk ink = InkOf(theme_);
            combo->setStyleSheet(
                QString("QComboBox { background: %1; color: %2; border: 1px solid %2;"
                        " border-radius: 3px; padding: 1px 6px; }"
                        "QComboBox::drop-down { border: none; width: 18px; }"
                        "QComboBox::down-arrow { image: url(:/res/combo_arrow_%5.svg);"
                        " width: 10px; height: 6px; }"
                        "QComboBox QAbstractItemView { background: %1; color: %2;"
                        " border: 1px solid %2; outline: 0;"
                        " selection-background-color: %3; selection-color: %4; }")
                    .arg(colour.alpha() == 0 || c.Color == SystemColor(kSysColorWindow)
                             ? ink.Paper.name()
                             : colour.name(),
                         text.name(), ink.Selection.name(), ink.SelectedText.name(),
                         QString(text.lightness() > 128 ? "light" : "dark")));
            break;
        }
        case ControlKind::StringGrid: {
            const theme::GridSettings& g = c.Grid;
            // The poem grid takes the theme and a line gap from the grid-line option; any other
            // fixed grid is the candidate grid.
            if (auto* poemGrid = qobject_cast<TPoemGrid*>(widget)) {
                poemGrid->SetTheme(g, &theme_, font, text);
                poemGrid->SetLineGap(LineGapFor(settings_.Options.SysGridLine, g.GridLineWidth));
                break;
            }
            auto* grid = static_cast<CandidateGrid*>(widget);
            grid->SetGrid(g, font, text, theme::ToQColor(g.Color, Qt::white, &theme_),
                          theme::ToQColor(g.GridLineColor, Qt::lightGray, &theme_));
            break;
        }
        default:
            break;
    }
}

// Reader-only controls are hidden in the editor placement and editor-only ones in the reader
// placement; SG_POEM and the fixed combo boxes keep both.
void TPoemForm::ApplyModeVisibility(theme::tExControlInfo& info) const {
    // Which fixed controls belong to which mode is the window's rule.
    const std::string& n = info.Name;
    if (n == "LB_TITLE" || n == "LB_AUTHOR" || n == "ME_MEMO") info.EditorPlacement.Visible = false;
    if (n == "LB_EDITORTITLE" || n == "LB_EDITORAUTHOR" || n == "ME_EDITORMEMO" || n == "SG_WIZARD")
        info.ReaderPlacement.Visible = false;
}

void TPoemForm::Relayout() {
    const theme::tThemeHeader& h = theme_.Header;
    // The stage is worked out again from the window's present size on every call.
    const ScreenRect stage = DesignStage(width(), height(), h.ScreenWidth, h.ScreenHeight);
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
        // A control the theme did not place is hidden.
        if (!info.Placed) {
            info.Control->hide();
            continue;
        }
        info.CurrentPlacement = mode_ == kModeWriting ? info.EditorPlacement : info.ReaderPlacement;
        const theme::TControlPlacement& p = info.CurrentPlacement;
        const bool picture = info.Kind == ControlKind::Panel || info.Kind == ControlKind::Image;
        // Pictures that do not resize keep factor 1; every other control takes the theme's scale
        // factor.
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
            theme::PlaceControl(p, h, factor, parent, parentResizes, stage.Width, stage.Height);
        // A control without a placed parent is shifted by the stage's origin; a child keeps the
        // rectangle PlaceControl gives it against its parent.
        if (!parent) {
            r.Left += stage.Left;
            r.Top += stage.Top;
        }
        placed[info.Name] = r;
        info.Control->setGeometry(r.Left, r.Top, r.Width, r.Height);
        bool visible = p.Visible;
        if (auto* button = qobject_cast<theme::PictureButton*>(info.Control.data())) {
            const char* mine = mode_ == kModeWriting ? "editorAction" : "readerAction";
            auto* wanted = qobject_cast<QAction*>(button->property(mine).value<QObject*>());
            // Buttons carrying mode actions switch to the present mode's one; a button is shown
            // only while its action, if any, is visible.
            if (button->property(mine).isValid() && button->Action() != wanted)
                button->SetAction(wanted);
            if (button->Action()) visible = visible && button->Action()->isVisible();
        }
        info.EffectiveVisible = visible;
        info.Control->setVisible(visible);
        if (info.Kind == ControlKind::Label || info.Kind == ControlKind::Image ||
            info.Kind == ControlKind::Panel)
            info.Control->installEventFilter(this);  // they may carry the window
    }
    // Refreshed after every control has its geometry, so the window mask is built from the final
    // layout.
    registry_.RefreshAll();
    UpdateWindowMask();
}

// Applies the saved theme; on failure reports the error, naming the file when the error does not,
// and falls back to the built-in theme.
void TPoemForm::ApplyThemeFromSettings(const IniFile* ini) {
    QString error;
    if (ApplyTheme(settings_.Options.Theme, &error)) return;
    const QString file =
        QString::fromStdString(ResolveThemeFile(settings_.Options.Theme, settings_.Dirs));
    // An empty error message is not shown at all.
    if (!error.isEmpty()) Message(error.contains(file) ? error : file + ":\n" + error);
    settings_.Options.Theme = "DEFAULTTHEME";
    // The built-in theme's section as the file keeps it: reading an empty one
    // would save its defaults over the user's place, mode and fonts at exit.
    const IniFile empty;
    LoadSettings(ini ? *ini : empty, "DEFAULTTHEME", settings_);
    QString builtInError;
    // The built-in theme's error, if any, is not reported.
    ApplyTheme("DEFAULTTHEME", &builtInError);
}
}  // namespace yb::app
