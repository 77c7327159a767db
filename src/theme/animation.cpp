#include "theme/animation.h"

#include <QImageReader>
#include <algorithm>

#include "theme/picture.h"

namespace yb::theme {

namespace {

// A GIF may ask for no delay at all; it then plays at a speed people can see.
constexpr int kDefaultDelay = 100, kMinDelay = 20;

QString FileOf(const QString& path) {
    return path.left(4).compare("RES:", Qt::CaseInsensitive) == 0 ? ResourcePath(path) : path;
}

}  // namespace

QByteArray PictureFormat(const QString& path) {
    const QString file = FileOf(path);
    if (file.isEmpty()) return {};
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
        for (int y = 0; y < argb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(line[x]) < 255) return image;
        }
    }
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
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
    PictureFrames out;
    auto fail = [&](const QString& message) {
        if (error) *error = message;
        return PictureFrames();
    };
    const QString file = FileOf(path);
    if (file.isEmpty()) return fail(QString("Resource not found: %1").arg(path));
    if (file.endsWith(".svg", Qt::CaseInsensitive)) {
        QImage image = LoadPicture(path, 1.0, error);
        if (image.isNull()) return PictureFrames();
        out.Frames.push_back(image);
        out.Delays.push_back(0);
        return out;
    }
    QImageReader reader(file);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return fail(QString("Cannot read picture %1").arg(path));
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
        out.Delays.push_back(delay <= 0 ? kDefaultDelay : std::max(kMinDelay, delay));
        if (!reader.supportsAnimation() || !reader.canRead()) break;
    }
    if (out.Frames.empty())
        return fail(QString("Cannot read picture %1: %2").arg(path, reader.errorString()));
    return out;
}

FrameAnimation::FrameAnimation(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        Step();
        Schedule();
    });
}

void FrameAnimation::SetFrames(PictureFrames frames) {
    timer_.stop();
    frames_ = std::move(frames);
    index_ = 0;
    emit frameChanged();
}

QImage FrameAnimation::Current() const {
    if (frames_.Frames.empty()) return {};
    return frames_.Frames[static_cast<size_t>(index_)];
}

void FrameAnimation::SetRunning(bool on) {
    if (!on) {
        timer_.stop();
    } else if (!timer_.isActive() && frames_.Animated()) {
        Schedule();
    }
}

void FrameAnimation::Step() {
    if (frames_.Frames.empty()) return;
    index_ = (index_ + 1) % static_cast<int>(frames_.Frames.size());
    emit frameChanged();
}

void FrameAnimation::Schedule() {
    if (!frames_.Animated()) return;
    timer_.start(frames_.Delays[static_cast<size_t>(index_)]);
}

}  // namespace yb::theme
