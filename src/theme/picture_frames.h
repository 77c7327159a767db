#pragma once
// The frames of pictures from outside (themes and books): every frame of an
// animated GIF decoded up front within fixed bounds, so a hostile file costs
// at most a known amount of memory, and the colour key of bitmaps.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class QIODevice;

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

/// The same from an open device (`name` only for messages).
PictureFrames ReadPictureFrames(QIODevice* device, const QString& name, QString* error = nullptr);

}  // namespace yb::theme
