#pragma once
// What a theme file says, read into plain records (no widgets): the header, the
// colour categories, fonts, hint window, background and the tree of controls
// with their reading- and writing-mode placements. Applying it to a window is
// the window's business (theme/theme_apply.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/colour.h"

namespace yb::theme {

enum Anchor : uint8_t { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };

struct TControlPlacement {
    int32_t Left = 0, Top = 0, Width = 50, Height = 50;
    std::string Parent;  ///< registry name of the parent panel ("PN_..."), "" for none
    std::string Action;  ///< "AC_..." action name, "" for none
    std::string Script;  ///< script of a "script:" action, "" for none
    bool Visible = true;
    uint8_t Anchors = kAnchorLeft | kAnchorTop;
};

/// "1" {Top, Right}, "2" {Left, Bottom}, "3" {Right, Bottom}, "4" {Left, Top};
/// otherwise names from "TOP", "BOTTOM", "LEFT", "RIGHT" added to `start`.
uint8_t ParseAnchors(std::string_view text, uint8_t start);
/// A theme flag: empty gives `def`; "0", "非", "否", "不", "false", "no" are false.
bool ParseFlag(std::string_view text, bool def);

/// How an `action` value is meant: a script ("script: ...") or an action name.
struct ActionRef {
    bool IsScript = false;
    std::string Text;  ///< script text in its written case, or "AC_" + normalised name
};
ActionRef ResolveActionText(std::string_view value);

struct ThemeFont {
    std::string Name;   ///< face list or "界面" / "標題" / "文本" (Big5)
    int32_t Size = 10;  ///< pixels of the cell height, already scaled
    TColor Color = SystemColor(kSysColorWindowText);
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool Given = false;  ///< the element had a font child
};

struct ThemePicture {
    std::string Path;      ///< resolved ("RES:..." or a file path)
    int Transparent = -1;  ///< -1 not given, 0, 1
    bool GifImageList = false;
    int32_t Split = 1;
};

/// Cell-painter settings of a string grid.
struct GridSettings {
    bool Border = false, Horizontal = true, Transparent = false, TransSelection = false,
         HideSelection = false, DrawEmptyBox = false;
    TColor Color = SystemColor(kSysColorWindow), Highlight = SystemColor(kSysColorHighlight),
           HighlightText = SystemColor(kSysColorHighlightText),
           SpacingColor = SystemColor(kSysColorWindow), BoxColor = 0, GridLineColor = 12632256;
    int32_t Alignment = 5, SpacingTop = 0, SpacingBottom = 0, SpacingLeft = 0, SpacingRight = 0,
            BoxLineWidth = 0, BoxStyle = 0, UnderlinePos = 1, PaddingTop = 3, PaddingBottom = 3,
            PaddingLeft = 3, PaddingRight = 3, GridLineWidth = 1;
    // Cell geometry from the font and the user's size step.
    int32_t TextSide = 0, InnerWidth = 0, InnerHeight = 0, CellWidth = 0, CellHeight = 0;
    bool HasSpacing = false, CustomGridLineColor = false;
};

enum class ControlKind : uint8_t { Panel, Image, Label, Memo, ComboBox, StringGrid };

struct ThemeControl {
    ControlKind Kind = ControlKind::Image;
    std::string Name;      ///< registry name: prefix + upper-cased name
    std::string Parent;    ///< enclosing panel's registry name
    bool Created = false;  ///< a picture, or a label the window did not have
    TControlPlacement Reader, Editor;
    ThemeFont Font;
    TColor Color = kColorDefault;
    bool Transparent = false;
    int32_t Alignment = 5;
    // pictures and panels
    bool HideShow = false, FullArea = false, Resize = true;
    std::string Region;
    std::vector<ThemePicture> Pictures;
    // labels
    bool AutoSize = false, Horizontal = true;
    int32_t MinFontSize = 6, ShadowX = 0, ShadowY = 0;
    TColor ShadowColor = SystemColor(17);  // grey text
    std::string Caption, Hint;
    // memos and combo boxes
    bool HideSelection = true, Border = false;
    int32_t DropDownCount = 20;
    GridSettings Grid;
};

struct tCharStyleOverride {
    bool HasColors = false, HasSize = false, HasFont = false;
    TColor TextColor = kColorDefault, BackColor = kColorDefault;
    int32_t Size = 0;
    std::string Font;
    int32_t Alignment = 0;
};

struct tThemeHeader {
    std::string Title, Author, Version, BasePath, Snapshot, FileName, ReaderScript, EditorScript;
    int32_t ScreenWidth = 1024, ScreenHeight = 768;
    bool Shadow = false, AllowMove = false, AllowOnTop = true;
    int32_t Scale = 100;
    TColor TransparentColor = kColorNone;
    bool HasTransparentColor = false;
    int8_t CanTransparent = 1, CanFullScreen = 1;
    int32_t WindowLeft = 0, WindowTop = 0, WindowWidth = 1024, WindowHeight = 768;
    struct Rect {
        int32_t Left = 100, Top = 100, Width = 100, Height = 100;
    } PreviewReader, PreviewEditor;
    TColor PreviewBoxColor = 0, PreviewColor = 0xFFFFFF;
    int32_t TocLeft = -1, TocTop = -1, SearchLeft = -1, SearchTop = -1;
    bool ScoreFirst = true, DoubleLine = true, ScoreBox = false, AllowBackgroundChange = true;
    TColor BackgroundColor = SystemColor(kSysColorBtnFace);
    std::string WindowFontName, BackgroundFile, Comment, HintMessage, HintImage;
    double ScaleX = 1.0, ScaleY = 1.0, ScaleFactor = 1.0;
    tCharStyleOverride EditorCharStyle;
};

/// Everything read from a theme document.
struct ThemeDocument {
    tThemeHeader Header;
    std::array<std::array<TColor, kColorSlotCount>, kColorCategoryCount> Categories{};
    std::string TitleFonts, TextFonts, SystemFonts;  ///< Big5 face lists
    ThemeFont WindowFont;
    int32_t HintTransparency = 50;
    TColor HintTextColor = 255, HintColor = SystemColor(24);  // info background
    bool BackgroundTransparent = false;
    std::string BackgroundRegion;
    std::vector<ThemeControl> Controls;   ///< document order; panels before their children
    std::vector<std::string> Configured;  ///< fixed controls the theme configured
};

/// What the reader needs to know about the window and the screen.
struct ThemeReadOptions {
    std::string ThemeFolder;   ///< absolute, ends in "/"
    std::string FileName;      ///< the theme's file (for the header), "" for the built-in theme
    bool BuiltIn = false;      ///< paths resolve against "RES:"
    bool SummaryOnly = false;  ///< stop after `info` and the background settings
    int32_t MonitorWidth = 1024, MonitorHeight = 768;
    int32_t FontSizeDelta = 0;  ///< user's grid text size step
    /// Registry names of the window's own controls by kind; a memo, combo box or
    /// grid element naming none of these is skipped; a label element naming
    /// none creates a label.
    std::vector<std::string> Labels, Memos, ComboBoxes, Grids;
    /// Controls the theme must configure ("" entries ignored).
    std::vector<std::string> Fixed;
};

/// ScaleX/ScaleY/ScaleFactor of a design size on a monitor with a scale percentage.
void ComputeScale(int32_t monitorWidth, int32_t monitorHeight, tThemeHeader& header);

/// Integer settings of a theme are clamped to +-kThemeNumberLimit when read, the
/// design size to at least kMinDesignSize and `scale` to 0..1000 percent.
inline constexpr int64_t kThemeNumberLimit = 1 << 20;
inline constexpr int32_t kMinDesignSize = 16;

/// Reads a theme document (Big5 bytes). False with a Big5 message on failure; an
/// empty message means a fixed control was left unconfigured.
bool ReadTheme(std::string_view bytes, const ThemeReadOptions& options, ThemeDocument& theme,
               std::string& error);

/// Resolves a path setting against the theme's base folder ("\" alone is the base
/// itself; a path without ":" not beginning with "\" or "/" is appended).
std::string ResolveThemePath(std::string_view path, const std::string& base);

/// The theme chooser's summary of a theme.
struct tThemeFileInfo {
    TColor BackgroundColor = 0, TransparentColor = 0;
    int32_t Scale = 100;
    bool AllowBackgroundChange = true, Shadow = false, HasTransparentColor = false;
    std::string Caption, Description, FileName, SnapshotFile, BackgroundFile;
};
/// Fills the summary from a header; FileName empty when `ok` is false.
tThemeFileInfo DescribeHeader(const tThemeHeader& header, const std::string& fileName, bool ok);

}  // namespace yb::theme
