#pragma once
// Animated pictures (GIF) and colour-keyed bitmaps of themes and books.
//
// Every frame is decoded up front, within fixed bounds, so a hostile file
// costs at most a known amount of memory; the animation itself is a timer on
// the GUI thread that steps through the frames while its picture is shown.

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

namespace yb::theme {

/// At most this many frames, and this many pixels over all frames, are kept.
inline constexpr int kMaxFrames = 256;
inline constexpr qint64 kMaxFramePixels = 32'000'000;

/// The frames of a picture: one for a still picture, every frame of an
/// animated GIF as it shows at its moment (earlier frames drawn under it as
/// the file says), each with its delay in milliseconds.
struct PictureFrames {
    std::vector<QImage> Frames;
    std::vector<int> Delays;
    bool Animated() const { return Frames.size() > 1; }
};

/// Reads the frames of a picture file (or "RES:" picture); empty Frames with
/// `error` set when it cannot be read.  Frames past the bounds are left out.
PictureFrames LoadPictureFrames(const QString& path, QString* error = nullptr);

/// The picture format a file holds, read from its content ("gif", "bmp",
/// "png", "jpeg", "svg", ...); empty when it is no picture this program reads.
QByteArray PictureFormat(const QString& path);

/// Whether a picture format keys a colour out when drawn transparent: bitmap
/// formats without transparency of their own (BMP and the like); JPEG, GIF,
/// PNG and SVG carry their own or none.
bool IsColourKeyFormat(const QByteArray& format);

/// A picture drawn transparent the way bitmaps are: every pixel of the colour
/// of its bottom-left pixel becomes transparent.  Pictures that already have
/// transparent pixels come back unchanged.
QImage ColourKeyed(const QImage& image);

/// Steps through the frames of an animation while running; frameChanged
/// tells the picture to repaint.
class FrameAnimation : public QObject {
    Q_OBJECT
  public:
    explicit FrameAnimation(QObject* parent = nullptr);
    void SetFrames(PictureFrames frames);
    const PictureFrames& Frames() const { return frames_; }
    /// The frame to draw now (a null picture when there are none).
    QImage Current() const;
    int Index() const { return index_; }
    /// Starts (from the current frame) or stops the animation; a still
    /// picture never runs.
    void SetRunning(bool on);
    bool Running() const { return timer_.isActive(); }
    /// Shows the next frame at once (what the timer does).
    void Step();

  signals:
    void frameChanged();

  private:
    void Schedule();
    PictureFrames frames_;
    int index_ = 0;
    QTimer timer_;
};

}  // namespace yb::theme
