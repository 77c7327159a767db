/*
 * Turns a theme document's Big5 XML into a ThemeDocument. ReadTheme checks the declared encoding,
 * the doctype and the root tag, then hands the parsed tree to Reader. Reader::Run fills the header
 * and document in a fixed order: base path and info first. In summary mode it then reads only the
 * background. Otherwise it continues with scale, colours, fonts, scripts, editor settings, helper
 * windows, preview, background and finally the control tree under mainwindow. Every error inside
 * Reader is thrown as ThemeError and becomes ReadTheme's false plus message, and a full read then
 * checks that each fixed control was configured.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "text/big5.h"
#include "text/big5_literal.h"
#include "theme/theme_model.h"
#include "theme/theme_xml.h"

namespace yb::theme {

namespace {

// Errors inside the reader travel as exceptions and end at ReadTheme.
struct ThemeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Accepts an optional sign, an optional "$" for hexadecimal and at most ten digits. "-12" gives
// -12 and "$FF" gives 255; eleven digits or any stray character throws. A missing or empty setting
// gives `def`. Hex may reach 0xFFFFFFFF but decimal only INT32_MAX, and the result is then
// clamped, so "2000000" reads as 1048576.
int32_t ReadInt(const XmlNode& node, std::string_view name, int32_t def) {
    auto value = node.Find(name);
    if (!value || value->empty()) return def;
    const std::string& text = *value;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= text.size() || text.size() - i > 10)
        throw ThemeError("'" + text + "' is not a valid integer value");
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0) throw ThemeError("'" + text + "' is not a valid integer value");
        v = v * base + d;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > (base == 16 ? int64_t{0xFFFFFFFF} : int64_t{INT32_MAX}))
        throw ThemeError("'" + text + "' is not a valid integer value");
    // No theme setting means anything beyond a million; clamping here keeps
    // every sum and product of theme numbers in the layout within an int.
    return static_cast<int32_t>(std::clamp(v, -kThemeNumberLimit, kThemeNumberLimit));
}

// An absent setting gives `def`; a present one goes through ParseFlag, which also gives `def` when
// it is empty.
bool ReadFlag(const XmlNode& node, std::string_view name, bool def) {
    auto value = node.Find(name);
    return value ? ParseFlag(*value, def) : def;
}

// A present value is returned as written, even when empty; `def` is used only when the setting is
// absent.
std::string ReadText(const XmlNode& node, std::string_view name, std::string_view def = {}) {
    auto value = node.Find(name);
    return value ? *value : std::string(def);
}

// `references` selects the parser that also accepts colour-category references. A missing or empty
// setting keeps `def`.
TColor ReadColour(const XmlNode& node, std::string_view name, TColor def, bool references) {
    auto value = node.Find(name);
    if (!value || value->empty()) return def;
    TColor c = references ? ColorFromTextWithReferences(*value) : ColorFromText(*value);
    return c;
}

// Rounds to nearest, so 10 at factor 1.5 gives 15. The +-1e9 clamp keeps the cast in int32_t range
// for any factor.
int32_t Scaled(int32_t value, double factor) {
    double v = std::round(value * factor);
    return static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
}

class Reader {
  public:
    // Holds references to the caller's options and output. h_ aliases theme.Header, so writing
    // through either changes the same record.
    Reader(const ThemeReadOptions& options, ThemeDocument& theme)
        : o_(options), t_(theme), h_(theme.Header) {}

    void Run(const XmlDocument& doc) {
        const XmlNode& root = doc.Root;
        // ReadTheme resets the document first, so this branch always runs. The built-in theme
        // resolves against "RES:". A file theme uses its "base" setting resolved against the theme
        // folder, or the folder itself when base is empty. A trailing "/" is added so later
        // relative paths append cleanly.
        if (h_.BasePath.empty()) {
            if (o_.BuiltIn) {
                h_.BasePath = "RES:";
            } else {
                std::string base(TrimBig5(ReadText(root, "base")));
                h_.BasePath =
                    base.empty() ? o_.ThemeFolder : ResolveThemePath(base, o_.ThemeFolder);
                if (!h_.BasePath.empty() && h_.BasePath.back() != '/') h_.BasePath += '/';
            }
        }
        h_.FileName = o_.FileName;
        // info is read in both modes because it sets the design size that ComputeScale needs
        // below.
        if (const XmlNode* info = root.Child("info")) ReadInfo(*info);
        const XmlNode* background = root.Child("background");
        // Summary mode stops after the background colour, picture and change flag, skipping the
        // scale and all layout.
        if (o_.SummaryOnly) {
            if (background) {
                h_.BackgroundColor = ReadColour(*background, "color", h_.BackgroundColor, false);
                h_.BackgroundFile = Path(ReadText(*background, "filename"));
                h_.AllowBackgroundChange = ReadFlag(*background, "allowchange", true);
            }
            return;
        }
        // This must run before any Scaled call below: fonts, helper-window positions, preview
        // rectangles and grid metrics all use ScaleX, ScaleY or ScaleFactor.
        ComputeScale(o_.MonitorWidth, o_.MonitorHeight, h_);
        ReadColours(root.Child("colors"));
        ReadFonts(root.Child("fonts"));
        if (const XmlNode* script = root.Child("script")) {
            h_.ReaderScript = ReadText(*script, "reader");
            h_.EditorScript = ReadText(*script, "editor");
        }
        if (const XmlNode* editor = root.Child("editor")) ReadEditor(*editor);
        if (const XmlNode* hint = root.Child("hintwindow")) {
            // Transparency is kept to 0..255.
            t_.HintTransparency = std::clamp(ReadInt(*hint, "transparency", 50), 0, 255);
            t_.HintTextColor = ReadColour(*hint, "textcolor", 255, false);
            t_.HintColor = ReadColour(*hint, "color", t_.HintColor, false);
        }
        if (const XmlNode* toc = root.Child("tocwindow")) {
            // -1 means no position was given and stays unscaled.
            h_.TocLeft = Position(ReadInt(*toc, "left", -1), h_.ScaleX);
            h_.TocTop = Position(ReadInt(*toc, "top", -1), h_.ScaleY);
        }
        if (const XmlNode* search = root.Child("searchwindow")) {
            h_.SearchLeft = Position(ReadInt(*search, "left", -1), h_.ScaleX);
            h_.SearchTop = Position(ReadInt(*search, "top", -1), h_.ScaleY);
        }
        if (const XmlNode* preview = root.Child("preview")) ReadPreview(*preview);
        if (background) {
            h_.BackgroundColor = ReadColour(*background, "color", h_.BackgroundColor, false);
            h_.AllowBackgroundChange = ReadFlag(*background, "allowchange", true);
            t_.BackgroundTransparent = ReadFlag(*background, "transparent", false);
            h_.BackgroundFile = Path(ReadText(*background, "filename"));
            t_.BackgroundRegion = ReadText(*background, "region");
        }
        // The background is recorded even when the theme has no background element, and always
        // before any control.
        MarkConfigured("");  // the background picture is always configured
        if (const XmlNode* main = root.Child("mainwindow")) {
            h_.WindowLeft = ReadInt(*main, "left", 0);
            h_.WindowTop = ReadInt(*main, "top", 0);
            // The window size defaults to the design size read from info.
            h_.WindowWidth = ReadInt(*main, "width", h_.ScreenWidth);
            h_.WindowHeight = ReadInt(*main, "height", h_.ScreenHeight);
            // Top-level elements have no enclosing panel and start at depth 0.
            Tree(*main, nullptr, 0);
        }
    }

  private:
    // -1 passes through as "not given"; any other value is scaled, so 200 at 0.5 becomes 100.
    static int32_t Position(int32_t v, double f) { return v == -1 ? -1 : Scaled(v, f); }

    // An empty setting stays empty rather than resolving to the base folder itself.
    std::string Path(const std::string& path) const {
        return path.empty() ? std::string() : ResolveThemePath(path, h_.BasePath);
    }

    void ReadInfo(const XmlNode& info) {
        h_.ScreenWidth = ReadInt(info, "screenwidth", 1024);
        h_.ScreenHeight = ReadInt(info, "screenheight", 768);
        // A zero or negative design size fails the whole read.
        if (h_.ScreenWidth <= 0 || h_.ScreenHeight <= 0)
            throw ThemeError(Big5Literal("畫面主題的設計寬度或高度無效。"));
        // A design size of a few pixels would scale every position thousandfold.
        h_.ScreenWidth = std::max(h_.ScreenWidth, kMinDesignSize);
        h_.ScreenHeight = std::max(h_.ScreenHeight, kMinDesignSize);
        h_.Title = ReadText(info, "title");
        h_.Author = ReadText(info, "author");
        h_.Version = ReadText(info, "version");
        h_.Comment = ReadText(info, "comment");
        h_.Snapshot = Path(ReadText(info, "snapshot"));
        // Both capabilities are kept to 0..2.
        h_.CanTransparent =
            static_cast<int8_t>(std::clamp(ReadInt(info, "cantransparent", 1), 0, 2));
        h_.CanFullScreen = static_cast<int8_t>(std::clamp(ReadInt(info, "canfullscreen", 1), 0, 2));
        h_.AllowOnTop = ReadFlag(info, "allowontop", true);
        h_.AllowMove = ReadFlag(info, "allowmove", false);
        h_.Shadow = ReadFlag(info, "shadow", false);
        h_.Scale = std::clamp(ReadInt(info, "scale", 100), 0, 1000);
        h_.HintMessage = ReadText(info, "hintmessage");
        h_.HintImage = Path(ReadText(info, "hintimage"));
        // A value that parses to kColorDefault leaves HasTransparentColor false.
        auto transparent = info.Find("transparentcolor");
        if (transparent && !transparent->empty()) {
            h_.TransparentColor = ColorFromText(*transparent);
            h_.HasTransparentColor = h_.TransparentColor != kColorDefault;
        }
    }

    void ReadColours(const XmlNode* colours) {
        // Every category starts from the system text, window, highlight-text and highlight
        // colours, so a missing category or slot keeps these.
        for (auto& category : t_.Categories)
            category = {SystemColor(kSysColorWindowText), SystemColor(kSysColorWindow),
                        SystemColor(kSysColorHighlightText), SystemColor(kSysColorHighlight)};
        if (!colours) return;
        const auto& names = ColorCategoryNames();
        for (int c = 0; c < kColorCategoryCount; ++c) {
            auto text = colours->Find(names[c]);
            if (!text) continue;
            std::string_view rest = *text;
            // Comma-separated items fill slots in order. In "a, ,c", slots 0 and 2 are set, while
            // the blank item leaves slot 1 at its default. Items beyond kColorSlotCount are
            // ignored, as are items that parse to kColorDefault.
            for (int slot = 0; slot < kColorSlotCount && !rest.empty(); ++slot) {
                size_t comma = rest.find(',');
                std::string item(TrimBig5(rest.substr(0, comma)));
                rest =
                    comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                if (!item.empty()) {
                    TColor value = ColorFromTextWithReferences(item);
                    if (value != kColorDefault) t_.Categories[c][slot] = value;
                }
                if (comma == std::string_view::npos) break;
            }
        }
    }

    // Without a font child, the font keeps `defaultName`, size 10 scaled and the system text
    // colour. With one, Given is set, and the size is clamped to +-500 before scaling, so 12 at
    // factor 2 becomes 24.
    ThemeFont ReadFont(const XmlNode& owner, const std::string& defaultName) {
        ThemeFont font;
        font.Name = defaultName;
        font.Size = Scaled(10, h_.ScaleFactor);
        const XmlNode* node = owner.Child("font");
        if (!node) return font;
        font.Given = true;
        std::string name = ReadText(*node, "name");
        if (!name.empty()) font.Name = name;
        font.Size = Scaled(std::clamp(ReadInt(*node, "size", 10), -500, 500), h_.ScaleFactor);
        font.Color = ReadColour(*node, "color", font.Color, false);
        font.Bold = ReadFlag(*node, "bold", false);
        font.Italic = ReadFlag(*node, "italic", false);
        font.Underline = ReadFlag(*node, "underline", false);
        font.StrikeOut = ReadFlag(*node, "strikeout", false);
        return font;
    }

    void ReadFonts(const XmlNode* fonts) {
        t_.TitleFonts = fonts ? ReadText(*fonts, "titlefont") : std::string();
        t_.TextFonts = fonts ? ReadText(*fonts, "textfont") : std::string();
        t_.SystemFonts = fonts ? ReadText(*fonts, "systemfont") : std::string();
        // Without a fonts element, the window font is built from its name alone. Its size is then
        // scaled separately to match ReadFont's default.
        t_.WindowFont =
            fonts ? ReadFont(*fonts, Big5Literal("界面")) : ThemeFont{Big5Literal("界面")};
        if (!fonts) t_.WindowFont.Size = Scaled(10, h_.ScaleFactor);
        // The window font's face is mirrored into the header.
        h_.WindowFontName = t_.WindowFont.Name;
    }

    void ReadEditor(const XmlNode& editor) {
        h_.ScoreBox = ReadFlag(editor, "scorebox", false);
        h_.ScoreFirst = ReadFlag(editor, "scorefirst", true);
        h_.DoubleLine = ReadFlag(editor, "doubleline", true);
        tCharStyleOverride& style = h_.EditorCharStyle;
        // transparent takes precedence over color. Either way, text and back colour get the same
        // value and HasColors is set.
        if (ReadFlag(editor, "transparent", false)) {
            style.TextColor = style.BackColor = kColorNone;
            style.HasColors = true;
        } else if (auto colour = editor.Find("color"); colour && !colour->empty()) {
            style.TextColor = style.BackColor = ColorFromTextWithReferences(*colour);
            style.HasColors = true;
        }
        // A size of 0 means none given; HasSize and HasFont follow from the values read.
        style.Size = ReadInt(editor, "size", 0);
        style.HasSize = style.Size != 0;
        style.Font = ReadText(editor, "font");
        style.HasFont = !style.Font.empty();
        style.Alignment = ReadInt(editor, "alignment", 0);
    }

    // The reader rectangle starts at 100 on each edge, scaled. The editor rectangle starts from
    // the finished reader rectangle, so any edge the editor element omits copies the reader's.
    void ReadPreview(const XmlNode& preview) {
        h_.PreviewColor = ReadColour(preview, "color", 0xFFFFFF, false);
        h_.PreviewBoxColor = ReadColour(preview, "boxcolor", 0, false);
        auto rect = [&](const XmlNode* node, const tThemeHeader::Rect& start, bool scaled) {
            tThemeHeader::Rect r = start;
            if (!node) return r;
            // Only a present, non-empty entry replaces the current value. ReadInt's default of 100
            // is never used here because the entry exists.
            auto get = [&](const char* name, int32_t current, double f) {
                auto v = node->Find(name);
                if (!v || v->empty()) return current;
                return Scaled(ReadInt(*node, name, 100), f);
            };
            (void)scaled;
            r.Left = get("left", r.Left, h_.ScaleX);
            r.Top = get("top", r.Top, h_.ScaleY);
            r.Width = get("width", r.Width, h_.ScaleX);
            r.Height = get("height", r.Height, h_.ScaleY);
            return r;
        };
        tThemeHeader::Rect start{Scaled(100, h_.ScaleX), Scaled(100, h_.ScaleY),
                                 Scaled(100, h_.ScaleX), Scaled(100, h_.ScaleY)};
        h_.PreviewReader = rect(preview.Child("reader"), start, true);
        h_.PreviewEditor = rect(preview.Child("editor"), h_.PreviewReader, true);
    }

    void MarkConfigured(const std::string& name) { t_.Configured.push_back(name); }

    // Searches only the controls read so far, so a parent must be a panel that appears earlier in
    // the document.
    const ThemeControl* FindPanel(const std::string& name) const {
        for (const ThemeControl& c : t_.Controls)
            if (c.Kind == ControlKind::Panel && c.Name == name) return &c;
        return nullptr;
    }

    void ReadPlacement(const XmlNode* node, TControlPlacement& p, bool actions, bool reading) {
        if (!node) return;
        p.Left = ReadInt(*node, "left", p.Left);
        p.Top = ReadInt(*node, "top", p.Top);
        // -1 means the picture's own size; larger sizes are capped at 100000.
        p.Width = std::clamp(ReadInt(*node, "width", p.Width), -1, 100000);  // -1: picture size
        p.Height = std::clamp(ReadInt(*node, "height", p.Height), -1, 100000);
        p.Visible = ReadFlag(*node, "visible", p.Visible);
        auto parent = node->Find("parent");
        // The parent attribute names a panel without its "PN_" prefix, in any case. When that
        // panel exists, its anchors for the same mode replace the element's own; otherwise the
        // anchors setting is parsed onto the current ones. An unknown parent leaves Parent
        // unchanged.
        const ThemeControl* panel =
            parent && !parent->empty() ? FindPanel("PN_" + UpperCaseBig5(*parent)) : nullptr;
        if (panel) {
            p.Parent = panel->Name;
            p.Anchors = (reading ? panel->Reader : panel->Editor).Anchors;
        } else if (auto anchors = node->Find("anchors"); anchors && !anchors->empty()) {
            p.Anchors = ParseAnchors(*anchors, p.Anchors);
        }
        // A script action clears Action and a named action clears Script, so at most one of them
        // is set.
        if (actions) {
            if (auto action = node->Find("action"); action && !action->empty()) {
                ActionRef ref = ResolveActionText(*action);
                p.Action = ref.IsScript ? std::string() : ref.Text;
                p.Script = ref.IsScript ? ref.Text : std::string();
            }
        }
    }

    // Both modes start from the same defaults. The editor placement copies the finished reader
    // placement, forced visible, so the editor element only overrides what differs. Anchors start
    // from the enclosing panel's placement for the matching mode.
    void Placements(const XmlNode& element, ThemeControl& c, int32_t width, int32_t height,
                    bool actions) {
        TControlPlacement start;
        start.Width = width;
        start.Height = height;
        start.Parent = c.Parent;
        if (const ThemeControl* panel = FindPanel(c.Parent)) start.Anchors = panel->Reader.Anchors;
        c.Reader = start;
        ReadPlacement(element.Child("reader"), c.Reader, actions, true);
        c.Editor = c.Reader;
        c.Editor.Visible = true;
        // This uses the reader's parent, which the reader element may have changed.
        if (const ThemeControl* panel = FindPanel(c.Editor.Parent))
            c.Editor.Anchors = panel->Editor.Anchors;
        ReadPlacement(element.Child("editor"), c.Editor, actions, false);
    }

    static bool Listed(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Walks an element's children recursively; nesting deeper than 32 throws.
    void Tree(const XmlNode& parent, const ThemeControl* panel, int depth) {
        if (depth > 32) throw ThemeError("panels nested too deeply");
        for (const XmlNode& element : parent.Children) {
            std::string tag = UpperCaseBig5(element.Tag);
            ThemeControl c;
            std::string prefix;
            // Tags compare in upper case, and unknown tags are skipped.
            if (tag == "PANEL")
                c.Kind = ControlKind::Panel, prefix = "PN_";
            else if (tag == "IMAGE")
                c.Kind = ControlKind::Image, prefix = "IM_";
            else if (tag == "LABEL")
                c.Kind = ControlKind::Label, prefix = "LB_";
            else if (tag == "MEMO")
                c.Kind = ControlKind::Memo, prefix = "ME_";
            else if (tag == "COMBOBOX")
                c.Kind = ControlKind::ComboBox, prefix = "CB_";
            else if (tag == "STRINGGRID")
                c.Kind = ControlKind::StringGrid, prefix = "SG_";
            else
                continue;
            // The registry name is the kind prefix plus the upper-cased name, so <label
            // name="book"> gives "LB_BOOK".
            c.Name = prefix + UpperCaseBig5(ReadText(element, "name"));
            c.Parent = panel ? panel->Name : std::string();
            switch (c.Kind) {
                case ControlKind::Panel:
                case ControlKind::Image:
                    // A picture or panel with no file is dropped together with all its children.
                    if (!Picture(element, c, panel)) continue;
                    break;
                case ControlKind::Label:
                    Label(element, c);
                    break;
                case ControlKind::Memo:
                    // Memos, combo boxes and grids only apply to controls the window lists; others
                    // are dropped.
                    if (!Listed(o_.Memos, c.Name)) continue;
                    Memo(element, c);
                    break;
                case ControlKind::ComboBox:
                    if (!Listed(o_.ComboBoxes, c.Name)) continue;
                    Placements(element, c, 50, 50, false);
                    c.Font = ReadFont(element, Big5Literal("界面"));
                    c.DropDownCount = std::clamp(ReadInt(element, "dropdowncount", 20), 1, 100);
                    c.Color = ReadColour(element, "color", SystemColor(kSysColorWindow), false);
                    break;
                case ControlKind::StringGrid:
                    if (!Listed(o_.Grids, c.Name)) continue;
                    Grid(element, c);
                    break;
            }
            // Pictures and panels are not recorded as configured. Labels always are, created or
            // not, and so are listed memos, combo boxes and grids.
            if (!c.Created || c.Kind == ControlKind::Label) MarkConfigured(c.Name);
            t_.Controls.push_back(std::move(c));
            // A panel's children are read with a copy of it as their enclosing panel. The
            // recursion pushes more controls, which can reallocate t_.Controls and invalidate a
            // reference to back().
            if (t_.Controls.back().Kind == ControlKind::Panel) {
                ThemeControl copy = t_.Controls.back();
                Tree(element, &copy, depth + 1);
            }
        }
    }

    bool Picture(const XmlNode& element, ThemeControl& c, const ThemeControl* panel) {
        c.Created = true;
        c.Transparent = ReadFlag(element, "transparent", false);
        c.HideShow = ReadFlag(element, "hideshow", false);
        const XmlNode* images = element.Child("images");
        // Files come from an <images> child when there is one, else directly from the element's
        // own children.
        const XmlNode& holder = images ? *images : element;
        for (const XmlNode& file : holder.Children) {
            if (UpperCaseBig5(file.Tag) != "FILENAME") continue;
            std::string path(TrimBig5(file.Text));
            if (path.empty()) continue;
            ThemePicture picture;
            picture.Path = Path(path);
            // Transparent stays -1 unless the file gives a non-empty value.
            if (auto t = file.Find("transparent"); t && !t->empty())
                picture.Transparent = ParseFlag(*t, false) ? 1 : 0;
            picture.GifImageList = ReadFlag(file, "gifimagelist", false);
            picture.Split = std::clamp(ReadInt(file, "split", 1), 1, 64);
            c.Pictures.push_back(std::move(picture));
        }
        if (c.Pictures.empty()) return false;
        c.Region = ReadText(element, "region");
        c.FullArea = ReadFlag(element, "fullarea", false);
        // resize defaults to the enclosing panel's setting, and to true at top level.
        bool resizeDefault = !panel || panel->Resize;
        c.Resize = ReadFlag(element, "resize", resizeDefault);
        // Width and height default to the picture's size, known only when it is
        // loaded: -1 marks "picture size" for the window.
        Placements(element, c, -1, -1, true);
        return true;
    }

    void Label(const XmlNode& element, ThemeControl& c) {
        // A label the window does not list is created. Only created labels take actions, a caption
        // and a hint.
        c.Created = !Listed(o_.Labels, c.Name);
        Placements(element, c, 50, 50, c.Created);
        c.Font = ReadFont(element, Big5Literal("標題"));
        c.AutoSize = ReadFlag(element, "autosize", false);
        c.Transparent = ReadFlag(element, "transparent", false);
        c.Color = ReadColour(element, "color", SystemColor(kSysColorBtnFace), false);
        c.Alignment = ReadInt(element, "alignment", 5);
        // The minimum font size is clamped to 1..500 before scaling.
        c.MinFontSize =
            Scaled(std::clamp(ReadInt(element, "minfontsize", 6), 1, 500), h_.ScaleFactor);
        c.Horizontal = ReadFlag(element, "horizontal", true);
        c.ShadowColor = ReadColour(element, "shadowcolor", c.ShadowColor, false);
        c.ShadowX = std::clamp(ReadInt(element, "shadowx", 0), -100, 100);
        c.ShadowY = std::clamp(ReadInt(element, "shadowy", 0), -100, 100);
        if (c.Created) {
            c.Caption = ReadText(element, "caption");
            c.Hint = ReadText(element, "hint");
        }
    }

    void Memo(const XmlNode& element, ThemeControl& c) {
        c.Transparent = ReadFlag(element, "transparent", false);
        Placements(element, c, 50, 50, false);
        c.Font = ReadFont(element, Big5Literal("界面"));
        c.HideSelection = ReadFlag(element, "hideselection", true);
        c.Border = ReadFlag(element, "border", false);
        c.Color = ReadColour(element, "color", SystemColor(kSysColorWindow), false);
        c.Alignment = ReadInt(element, "alignment", 5);
    }

    void Grid(const XmlNode& element, ThemeControl& c) {
        Placements(element, c, 50, 50, false);
        c.Font = ReadFont(element, Big5Literal("文本"));
        GridSettings& g = c.Grid;
        // Clamps counts and sizes to 0..1000.
        auto nonNegative = [&](const char* name, int32_t def) {
            return std::clamp(ReadInt(element, name, def), 0, 1000);
        };
        g.Border = ReadFlag(element, "border", false);
        g.Color = ReadColour(element, "color", g.Color, false);
        g.Horizontal = ReadFlag(element, "horizontal", true);
        g.Highlight = ReadColour(element, "highlight", g.Highlight, false);
        g.HighlightText = ReadColour(element, "highlighttext", g.HighlightText, false);
        g.Alignment = ReadInt(element, "alignment", 5);
        g.Transparent = ReadFlag(element, "transparent", false);
        // A transparent selection is only honoured for a transparent grid.
        g.TransSelection = g.Transparent && ReadFlag(element, "transselection", false);
        g.HideSelection = ReadFlag(element, "hideselection", false);
        double f = h_.ScaleFactor;
        g.SpacingTop = Scaled(nonNegative("spacing_top", 0), f);
        g.SpacingBottom = Scaled(nonNegative("spacing_bottom", 0), f);
        g.SpacingLeft = Scaled(nonNegative("spacing_left", 0), f);
        g.SpacingRight = Scaled(nonNegative("spacing_right", 0), f);
        g.SpacingColor = ReadColour(element, "spacingcolor", g.SpacingColor, false);
        g.BoxLineWidth = Scaled(nonNegative("boxlinewidth", 0), f);
        g.BoxColor = ReadColour(element, "boxcolor", 0, false);
        g.DrawEmptyBox = ReadFlag(element, "drawemptybox", false);
        g.BoxStyle = std::clamp(ReadInt(element, "boxstyle", 0), 0, 4);
        g.UnderlinePos = std::clamp(ReadInt(element, "underlinepos", 1), 0, 4);
        g.PaddingTop = Scaled(nonNegative("padding_top", 3), f);
        g.PaddingBottom = Scaled(nonNegative("padding_bottom", 3), f);
        g.PaddingLeft = Scaled(nonNegative("padding_left", 3), f);
        g.PaddingRight = Scaled(nonNegative("padding_right", 3), f);
        // The grid line width is not scaled, unlike spacing, box line and padding.
        g.GridLineWidth = nonNegative("gridlinewidth", 1);
        g.GridLineColor = ReadColour(element, "gridlinecolor", 12632256, false);
        g.TextSide = std::max(1, std::abs(c.Font.Size) + o_.FontSizeDelta);
        g.InnerWidth = g.TextSide + g.PaddingLeft + g.PaddingRight + 2 * g.BoxLineWidth;
        g.InnerHeight = g.TextSide + g.PaddingTop + g.PaddingBottom + 2 * g.BoxLineWidth;
        g.CellWidth = g.InnerWidth + g.SpacingLeft + g.SpacingRight;
        g.CellHeight = g.InnerHeight + g.SpacingTop + g.SpacingBottom;
        g.HasSpacing =
            g.SpacingTop > 0 || g.SpacingBottom > 0 || g.SpacingLeft > 0 || g.SpacingRight > 0;
        // True when the theme gave any grid line colour other than the default.
        g.CustomGridLineColor = g.GridLineColor != 12632256;
    }

    const ThemeReadOptions& o_;
    ThemeDocument& t_;
    tThemeHeader& h_;
};

}  // namespace

bool ReadTheme(std::string_view bytes, const ThemeReadOptions& options, ThemeDocument& theme,
               std::string& error) {
    // The output is reset first so nothing from a previous read survives. It is reset again after
    // an exception, so a failed read leaves no partial document.
    theme = ThemeDocument();
    error.clear();
    XmlDocument doc;
    std::string parseError;
    bool parsed = ParseXml(bytes, doc, parseError);
    // Encoding and doctype are checked before parse success, so a document of another format gets
    // the format message even when parsing also failed.
    if (UpperCaseBig5(TrimBig5(doc.Encoding)) != "BIG5" ||
        doc.DocType != Big5Literal("韻筆界面主題")) {
        error = Big5Literal("這不是韻筆使用的畫面主題格式。");
        return false;
    }
    if (!parsed) {
        error = parseError;
        return false;
    }
    if (UpperCaseBig5(doc.Root.Tag) != "THEME") {
        error = Big5Literal("這不是韻筆使用的畫面主題格式。");
        return false;
    }
    try {
        Reader reader(options, theme);
        reader.Run(doc);
    } catch (const std::exception& e) {
        error = e.what();
        theme = ThemeDocument();
        return false;
    }
    // Summary reads skip the fixed-control check.
    if (options.SummaryOnly) return true;
    // Any non-empty fixed name missing from Configured fails the read with an empty message.
    for (const std::string& fixed : options.Fixed) {
        if (fixed.empty()) continue;
        if (std::find(theme.Configured.begin(), theme.Configured.end(), fixed) ==
            theme.Configured.end()) {
            error.clear();
            return false;
        }
    }
    return true;
}

}  // namespace yb::theme
