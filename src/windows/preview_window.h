#pragma once
// The preview box that floats over the main window with the picture of the
// book, part, chapter or article, and the zoom window that shows a picture
// at up to screen size (wheel and keys zoom it).

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "theme/animation.h"
#include "windows/wheel_router.h"

class QLabel;
class QScrollArea;

namespace yb::windows {

/// The picture fitted into a box, never enlarged; an empty picture keeps the box.
QSize FitPicture(QSize picture, QSize box);

/// The zoom window's size for zoom z (0 fitted, else per cent of the
/// picture's own size) within `screen`, with room for scroll bars (15 pixels)
/// where the picture is larger than the window.
struct ZoomGeometry {
    QSize Window;
    QSize Picture;
};
ZoomGeometry ZoomSize(QSize picture, int zoom, QSize screen);

/// Loads a picture file or a "RES:" picture of the program; bitmaps are
/// drawn transparent (their colour key taken out).
QImage LoadPreviewPicture(const QString& file);
/// The same, with every frame of an animated GIF.
theme::PictureFrames LoadPreviewFrames(const QString& file);
/// Whether a file holds a picture the preview box can show (read from its
/// content, not its name).
bool IsPreviewPicture(const QString& file);

class TMediaForm : public QDialog {
    Q_OBJECT
  public:
    explicit TMediaForm(QWidget* parent = nullptr);
    /// False when the file is not a picture.
    bool SetPicture(const QString& file, QSize screen);
    /// 0 fitted, otherwise per cent of the picture's size.
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    /// The zoom in per cent as shown (the fitted size counted as well).
    int ShownPercent() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QImage image_;
    QSize screen_;
    int zoom_ = 0;
    WheelSteps wheelSteps_;
    QScrollArea* area_ = nullptr;
    QLabel* picture_ = nullptr;
};

/// Shows the picture modally in the zoom window; nothing for an empty path.
void ShowPicture(QWidget* parent, const QString& file);

class TShowform : public QWidget {
    Q_OBJECT
  public:
    explicit TShowform(QWidget* mainWindow);
    /// The box (screen coordinates) and its fill and frame colours; an
    /// invalid frame colour draws no frame.
    void SetBounds(const QRect& rect, const QColor& fill, const QColor& frame);
    /// A new file is loaded (empty: hidden and forgotten); shown when `show`.
    void ShowPreview(const QString& file, bool show);
    void HidePreview() { hide(); }
    /// The picture in the zoom window, this box hidden meanwhile.
    void ZoomPreview();
    const QString& PictureFile() const { return file_; }
    QRect PictureRect() const { return pictureRect_; }
    /// The picture's frames; an animated one runs while the box is shown.
    const theme::FrameAnimation& Animation() const { return *animation_; }
    /// Where a zoom goes (the modal zoom window unless replaced).
    std::function<void(const QString& file)> OnZoom;
    /// Files dropped on the box go to the main window's drop handling.
    std::function<void(const QStringList& files)> OnDrop;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

  private:
    void Lay();
    QString file_;
    QImage image_;
    theme::FrameAnimation* animation_ = nullptr;
    QRect pictureRect_;
    QColor fill_ = Qt::white, frame_ = Qt::black;
    QPoint dragFrom_;
    bool dragging_ = false;
};

}  // namespace yb::windows
