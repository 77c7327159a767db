/*
 * Turns picture files, named plainly or with a "RES:" prefix resolved through ResourcePath, into
 * decoded frames. LoadPictureFrames hands SVG files to LoadPicture as one still frame with delay
 * 0, and opens any other file for ReadPictureFrames. ReadPictureFrames reads frames with
 * QImageReader until the frame-count or total-pixel bound, the end of the file, or a still format
 * stops it. PictureFormat sniffs a file's format from its content, and ColourKeyed makes the
 * bitmaps of the formats IsColourKeyFormat lists transparent by their bottom-left colour.
 */
#include "theme/picture_frames.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>

#include "theme/picture.h"

namespace yb::theme {

namespace {

// A GIF may ask for no delay at all; it then plays at a speed people can see.
constexpr int kDefaultDelay = 100, kMinDelay = 20;

// Only the first four characters are compared, case-insensitively; an empty result is what callers
// report as a resource not found.
QString FileOf(const QString& path) {
    return path.left(4).compare("RES:", Qt::CaseInsensitive) == 0 ? ResourcePath(path) : path;
}

}  // namespace

QByteArray PictureFormat(const QString& path) {
    const QString file = FileOf(path);
    if (file.isEmpty()) return {};
    // SVG is decided by the file name alone, before any content is read.
    if (file.endsWith(".svg", Qt::CaseInsensitive)) return "svg";
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    // Any XML file may look like a drawing; only files named so are read as one.
    if (format.startsWith("svg")) return {};
    return format;
}

bool IsColourKeyFormat(const QByteArray& format) {
    return format == "bmp" || format == "dib" || format == "ppm" || format == "pgm" ||
           format == "pbm" || format == "xpm" || format == "xbm" || format == "ico";
}

QImage ColourKeyed(const QImage& image) {
    if (image.isNull()) return image;
    if (image.hasAlphaChannel()) {
        // Already transparent somewhere: it keeps its own transparency.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // A single pixel below full opacity returns the original image untouched; an alpha channel
        // whose pixels are all opaque falls through to keying.
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(line[x]) < 255) return image;
        }
    }
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // The key is the bottom-left pixel's RGB with alpha masked off, so pixels match on colour
    // alone; e.g. a bottom-left 0xFF00FF00 turns every pure green pixel into 0, fully transparent.
    const QRgb key = keyed.pixel(0, keyed.height() - 1) & 0x00FFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
    }
    keyed.setDevicePixelRatio(image.devicePixelRatio());
    return keyed;
}

PictureFrames LoadPictureFrames(const QString& path, QString* error) {
    const QString file = FileOf(path);
    if (file.isEmpty()) {
        if (error) *error = QString("Resource not found: %1").arg(path);
        return PictureFrames();
    }
    if (file.endsWith(".svg", Qt::CaseInsensitive)) {
        PictureFrames out;
        QImage image = LoadPicture(path, 1.0, error);
        if (image.isNull()) return out;
        out.Frames.push_back(image);
        out.Delays.push_back(0);
        return out;
    }
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly)) {
        if (error) *error = QString("Cannot read picture %1").arg(path);
        return PictureFrames();
    }
    return ReadPictureFrames(&device, path, error);
}

PictureFrames ReadPictureFrames(QIODevice* device, const QString& name, QString* error) {
    PictureFrames out;
    auto fail = [&](const QString& message) {
        if (error) *error = message;
        return PictureFrames();
    };
    QImageReader reader(device);
    // The size comes from the header before any frame is decoded, so an oversized or unreadable
    // picture is refused without allocating its pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return fail(QString("Cannot read picture %1").arg(name));
    // Each frame is charged the full picture size in 64 bits; e.g. a 1000x1000 GIF fits 32 frames
    // under kMaxFramePixels, fewer than kMaxFrames.
    const qint64 framePixels = static_cast<qint64>(size.width()) * size.height();
    qint64 pixels = 0;
    while (static_cast<int>(out.Frames.size()) < kMaxFrames &&
           pixels + framePixels <= kMaxFramePixels) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        // Every frame has the picture's own size; a file that says otherwise
        // is cut or padded to it.
        if (frame.size() != size) frame = frame.copy(QRect(QPoint(0, 0), size));
        pixels += framePixels;
        const int delay = reader.nextImageDelay();
        out.Frames.push_back(std::move(frame));
        // A delay of zero or less becomes 100 ms; positive delays are raised to at least 20, so 10
        // becomes 20 and 50 stays 50.
        out.Delays.push_back(delay <= 0 ? kDefaultDelay : std::max(kMinDelay, delay));
        if (!reader.supportsAnimation() || !reader.canRead()) break;
    }
    // Only a picture with no frame at all fails; frames cut off by the bounds are dropped without
    // an error.
    if (out.Frames.empty())
        return fail(QString("Cannot read picture %1: %2").arg(name, reader.errorString()));
    return out;
}

}  // namespace yb::theme
