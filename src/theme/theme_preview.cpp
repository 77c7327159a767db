/*
 * Draws the theme chooser's preview. ThemePreview uses the snapshot picture the theme names when
 * it loads. Otherwise it takes the theme's bytes (its file, or the built-in document) and reads
 * them through ReadAtDesignSize so that positions come out at the theme's design size. It then
 * paints onto an image of that size: the background colour and picture, then each control in
 * document order at its reading-mode place. Each control's rectangle is recorded by name as it is
 * placed, so later children can be positioned inside their panel. The finished image is fitted
 * into the requested size with its proportions kept.
 */
#include "theme/theme_preview.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <map>

#include "text/big5_literal.h"
#include "theme/colour_qt.h"
#include "theme/picture.h"
#include "theme/placement.h"
#include "theme/qt_text.h"

namespace yb::theme {

namespace {

// Files above 16 MiB are refused without being read.
constexpr qint64 kMaxThemeBytes = 16 * 1024 * 1024;

// False when the file cannot be opened or is over kMaxThemeBytes; `bytes` is only replaced after a
// successful open and size check.
bool ReadBytes(const std::string& file, std::string& bytes) {
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxThemeBytes) return false;
    const QByteArray data = f.readAll();
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

// Paths arrive as Big5. A "RES:" path is mapped to its resource location before the SVG test. An
// SVG is rendered straight at `size`; any other picture is loaded at scale 1 and stretched to
// `size`, ignoring its aspect.
QImage Picture(const std::string& path, QSize size) {
    const QString file = QFromBig5(path);
    const QString real = file.startsWith("RES:", Qt::CaseInsensitive) ? ResourcePath(file) : file;
    if (real.endsWith(".svg", Qt::CaseInsensitive)) return RenderSvg(real, size);
    return LoadPicture(file, 1.0).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The theme read at its own design size, with the window's fixed controls.
bool ReadAtDesignSize(const std::string& bytes, const tThemeFileInfo& info,
                      const std::string& themeFolder, ThemeDocument& doc) {
    // The first pass reads only the header to learn the design size. The second pass uses that
    // size, clamped to 100..4096, as the monitor size. `Fixed` stays empty, so the fixed-control
    // check cannot fail a preview.
    ThemeReadOptions o;
    o.ThemeFolder = themeFolder;
    o.FileName = info.FileName;
    o.BuiltIn = info.FileName.empty();
    o.SummaryOnly = true;
    std::string error;
    ThemeDocument summary;
    if (!ReadTheme(bytes, o, summary, error)) return false;
    o.SummaryOnly = false;
    o.MonitorWidth = std::clamp(summary.Header.ScreenWidth, 100, 4096);
    o.MonitorHeight = std::clamp(summary.Header.ScreenHeight, 100, 4096);
    // These names make the main window's own label, memo, combo box and grid elements count as
    // existing controls. Any other memo, combo box or grid element is skipped, and any other label
    // is created.
    o.Labels = {"LB_BOOK", "LB_TITLE", "LB_AUTHOR"};
    o.Memos = {"ME_MEMO"};
    o.ComboBoxes = {"CB_PART", "CB_CHAPTER", "CB_TITLE"};
    o.Grids = {"SG_POEM"};
    return ReadTheme(bytes, o, doc, error);
}

// A poem in the grid's place: columns right to left, or lines.
void PaintPoem(QPainter& painter, QRect area, bool horizontal, const QFont& font, QColor ink) {
    static const QString lines[] = {QFromUtf8("風急天高猿嘯哀"), QFromUtf8("渚清沙白鳥飛回"),
                                    QFromUtf8("無邊落木蕭蕭下"), QFromUtf8("不盡長江滾滾來")};
    // Each character gets a square cell. For example, a 360x270 area gives side 270/9 = 30 and a
    // 22-pixel font. The minimum of 8 keeps cells from shrinking below 8 pixels.
    const int side = std::max(8, std::min(area.width(), area.height()) / 9);
    QFont f = font;
    f.setPixelSize(side * 3 / 4);
    painter.setFont(f);
    painter.setPen(ink);
    for (int line = 0; line < 4; ++line) {
        for (int i = 0; i < lines[line].size(); ++i) {
            const QPoint at =
                horizontal
                    ? QPoint(area.left() + side * (i + 1), area.top() + side * (line * 2 + 1))
                    : QPoint(area.right() - side * (line * 2 + 2), area.top() + side * (i + 1));
            // A character whose cell's far corner falls outside the area is dropped, so a small
            // grid shows only part of the poem.
            if (!area.contains(at + QPoint(side, side))) continue;
            painter.drawText(QRect(at, QSize(side, side)), Qt::AlignCenter, lines[line].mid(i, 1));
        }
    }
}

}  // namespace

QImage ThemePreview(const tThemeFileInfo& info, const std::string& builtInBytes,
                    const std::string& themeFolder, QSize size) {
    // An empty target size gives a null image before any file is touched.
    if (size.isEmpty()) return {};
    if (!info.SnapshotFile.empty()) {
        QImage snapshot = LoadPicture(QFromBig5(info.SnapshotFile), 1.0);
        if (!snapshot.isNull())
            return snapshot.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The built-in document is the default. An entry with a FileName replaces it with that file's
    // bytes, and an unreadable file gives a null image.
    std::string bytes = builtInBytes;
    if (!info.FileName.empty() && !ReadBytes(info.FileName, bytes)) return {};
    ThemeDocument doc;
    if (!ReadAtDesignSize(bytes, info, themeFolder, doc)) return {};
    const tThemeHeader& h = doc.Header;
    // This is the same clamp ReadAtDesignSize applied, so the canvas matches the monitor size the
    // layout was read for.
    const QSize design(std::clamp(h.ScreenWidth, 100, 4096), std::clamp(h.ScreenHeight, 100, 4096));
    QImage image(design, QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(h.BackgroundColor, QColor(0xF4, 0xEC, 0xD8), &doc));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!h.BackgroundFile.empty()) painter.drawImage(0, 0, Picture(h.BackgroundFile, design));
    // `paper` is built from a reference to slot 1 of colour category 0. It is passed as the
    // fallback when filling memos, combo boxes and grids.
    const QColor paper = ToQColor(MakeCategoryReference(0, 1), QColor(0xFB, 0xF6, 0xEA), &doc);
    // Maps registry names to placed rectangles. Panels come before their children in Controls, so
    // a child's Parent lookup finds a panel that was placed earlier.
    std::map<std::string, PlacedRect> placed;
    for (const ThemeControl& c : doc.Controls) {
        const TControlPlacement& p = c.Reader;
        const PlacedRect* parent = nullptr;
        if (!p.Parent.empty()) {
            auto it = placed.find(p.Parent);
            if (it != placed.end()) parent = &it->second;
        }
        // A -1 width or height means "picture size", so it is replaced by the first frame's size
        // before placing. When no picture loads, the frame is null and its size is 0.
        TControlPlacement place = p;
        const bool picture = c.Kind == ControlKind::Panel || c.Kind == ControlKind::Image;
        QImage frame;
        if (picture && !c.Pictures.empty()) {
            QImage whole = LoadPicture(QFromBig5(c.Pictures.front().Path), 1.0);
            if (!whole.isNull()) {
                const std::vector<QImage> frames = SplitPicture(whole, c.Pictures.front().Split);
                if (!frames.empty()) frame = frames.front();
            }
            if (place.Width < 0) place.Width = frame.width();
            if (place.Height < 0) place.Height = frame.height();
        }
        const PlacedRect r =
            PlaceControl(place, h, 1.0, parent, true, design.width(), design.height());
        // The rectangle is recorded before the visibility check, so children of a hidden panel are
        // still placed relative to it.
        placed[c.Name] = r;
        if (!p.Visible) continue;
        const QRect rect(r.Left, r.Top, r.Width, r.Height);
        const QColor ink = ToQColor(c.Font.Color, QColor(0x2A, 0x25, 0x22), &doc);
        QFont font(QFromBig5(c.Font.Name).section(';', 0, 0));
        switch (c.Kind) {
            case ControlKind::Panel:
            case ControlKind::Image:
                // An SVG with Split 1 is re-rendered at the placed size. Anything else draws the
                // first split frame stretched into the rectangle.
                if (!c.HideShow && !c.Pictures.empty()) {
                    const std::string& path = c.Pictures.front().Path;
                    painter.drawImage(rect, QFromBig5(path).endsWith(".svg", Qt::CaseInsensitive) &&
                                                    c.Pictures.front().Split == 1
                                                ? Picture(path, rect.size())
                                                : frame);
                }
                break;
            case ControlKind::Memo:
            case ControlKind::ComboBox:
                if (!c.Transparent) painter.fillRect(rect, ToQColor(c.Color, paper, &doc));
                break;
            case ControlKind::StringGrid:
                if (!c.Grid.Transparent)
                    painter.fillRect(rect, ToQColor(c.Grid.Color, paper, &doc));
                PaintPoem(painter, rect, c.Grid.Horizontal, font, ink);
                break;
            case ControlKind::Label: {
                QString text = QFromBig5(c.Caption);
                // The window's own labels show fixed sample text instead of their captions.
                if (c.Name == "LB_BOOK") text = QFromUtf8("唐詩三百首");
                if (c.Name == "LB_TITLE") text = QFromUtf8("登高");
                if (c.Name == "LB_AUTHOR") text = QFromUtf8("杜甫");
                // A vertical label reads top to bottom, one character a line.
                const int count = std::max<int>(1, static_cast<int>(text.size()));
                // Size per character: a horizontal 200x40 label showing "登高" gets side min(40,
                // 200/2) = 40, and a 30-pixel font after the 3/4 factor and the 6..200 clamp.
                const int side = c.Horizontal ? std::min(rect.height(), rect.width() / count)
                                              : std::min(rect.width(), rect.height() / count);
                // Splitting on an empty separator gives one piece per character; joining them with
                // line breaks stacks the text in a column.
                if (!c.Horizontal) text = text.split(QString(), Qt::SkipEmptyParts).join('\n');
                font.setPixelSize(std::clamp(side * 3 / 4, 6, 200));
                painter.setFont(font);
                painter.setPen(ink);
                painter.drawText(rect, Qt::AlignCenter, text);
                break;
            }
            default:
                break;
        }
    }
    painter.end();
    // The image is drawn at design size and only then fitted into the requested size.
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace yb::theme
