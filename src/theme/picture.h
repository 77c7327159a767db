#pragma once
// Theme pictures: "RES:" names from the program's resources, other names from
// files. SVG pictures are drawn at the size they are needed; every picture is
// bounded in size.

#include <QImage>
#include <QString>
#include <atomic>
#include <future>
#include <memory>
#include <string>

namespace yb::theme {

inline constexpr int kMaxPictureSide = 8192;

/// The resource file a "RES:" name refers to (":/res/name.ext"), trying the
/// SVG and PNG forms of the same name when that extension is absent; "" when
/// none exists. Everything up to the last "\", "/" or ":" is dropped.
QString ResourcePath(const QString& resName);

/// Loads a picture (path in the file system's encoding, or "RES:..."), scaled
/// by `scale`. A null image and `error` set when it cannot be read.
///
/// With a device pixel `ratio` above 1 (a screen scaled to 150 % or 200 %) the
/// picture keeps its size in window units but carries up to `ratio` times the
/// pixels, with that device pixel ratio: SVG pictures are drawn at the full
/// resolution, bitmaps keep the detail a reduction would lose (they are never
/// enlarged beyond their own pixels). LogicalSize gives the size to lay out.
QImage LoadPicture(const QString& path, double scale, QString* error = nullptr, double ratio = 1.0);

/// The size of a picture in window units (its pixels over its pixel ratio).
QSize LogicalSize(const QImage& image);

/// The device pixel ratio pictures are made for: the highest of the screens.
double ScreenPixelRatio();

/// Draws an SVG file into an image of the given size.
QImage RenderSvg(const QString& file, QSize size);
/// The same drawing, read from the drawings kept by an earlier run
/// (picture_cache.h) when there is one; a new drawing is kept for the next run
/// by the picture worker, after the drawings it has been asked for.
QImage RenderSvgKept(const QString& file, QSize size);
/// Keeps a size for the next run (picture_cache.h), written by the picture
/// worker after the drawings it has been asked for.
void KeepSizeLater(const QByteArray& key, QSize size);
/// Waits, at most `msecs`, until the picture worker has done all it was given
/// (the drawings to keep among it).
void FinishPictureWork(int msecs);

/// Cuts a picture into `count` equal-width frames side by side.
std::vector<QImage> SplitPicture(const QImage& image, int count);

/// The priority of a drawing needed before all others (SvgDrawing::DrawAhead).
inline constexpr int kDrawFirst = 1;

/// An SVG picture drawn at `Size` pixels with pixel ratio `Ratio`, once, when
/// it is first needed, or ahead of that on the picture worker thread.  Whoever
/// comes to it first draws it: the window never waits for a drawing the
/// worker has not begun, it draws that one itself.
struct SvgDrawing {
    QString File;
    QSize Size;
    double Ratio = 1.0;
    SvgDrawing() = default;
    SvgDrawing(const SvgDrawing&) = delete;
    SvgDrawing& operator=(const SvgDrawing&) = delete;
    /// Waits for a drawing the worker still makes.
    ~SvgDrawing();
    /// The drawing (waiting for the worker while it draws it).
    const QImage& Image();
    /// Lets the worker draw it while the window does other things; drawings
    /// of a higher priority are drawn before those of a lower one that wait.
    void DrawAhead(int priority = 0);

  private:
    QImage image_;
    bool drawn_ = false;
    std::shared_future<QImage> ahead_;
    // Set by whichever of the window and the worker takes the drawing on.
    std::shared_ptr<std::atomic<bool>> taken_;
};

/// One frame of an SVG picture as SplitPicture cuts the drawing into `Count`
/// frames, of which this is frame `Index`; the picture is drawn (whole, so
/// that every frame has the very pixels of the whole) when a frame of it is
/// first shown.
struct SvgFrame {
    std::shared_ptr<SvgDrawing> Drawing;
    int Index = 0, Count = 1;
    QSize PixelSize() const;
    /// The size in window units, as LogicalSize gives it for the drawn frame.
    QSize LogicalSize() const;
    QImage Draw() const;
};

/// The frames LoadPicture and SplitPicture make of an SVG picture, none of
/// them drawn yet; empty with `error` set when the picture cannot be read.
std::vector<SvgFrame> PlanSvgFrames(const QString& path, double scale, int split,
                                    QString* error = nullptr, double ratio = 1.0);

/// Which picture of a list of `count` shows in a button state (0 normal, 1 hot,
/// 2 disabled, 3 down, 4 hot and down).
int PictureForState(int count, int state);

}  // namespace yb::theme
