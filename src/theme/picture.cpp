/*
 * Turns picture names into files (a "RES:" prefix means a bundled resource), then loads bitmaps or
 * draws SVG files at a given scale and device pixel ratio. It also cuts pictures into frames and
 * picks which picture of a list a button state shows. SVG drawings and their default sizes go to
 * the picture cache through one worker thread. Writes to the cache are queued at a lower priority
 * than drawings. SvgDrawing is drawn once, either by the window in Image() or ahead of time by the
 * worker after DrawAhead(); a shared atomic flag decides which of the two does it.
 */
#include "theme/picture.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

#include "theme/picture_cache.h"

namespace yb::theme {

QString ResourcePath(const QString& resName) {
    QString name = resName;
    // The prefix is matched regardless of case; then everything up to the last separator is
    // dropped. For example, "RES:icons\Open.PNG" becomes "Open.PNG", giving base "open" and
    // extension "png".
    if (name.left(4).compare("RES:", Qt::CaseInsensitive) == 0) name = name.mid(4);
    int cut = std::max({name.lastIndexOf('\\'), name.lastIndexOf('/'), name.lastIndexOf(':')});
    name = name.mid(cut + 1);
    if (name.isEmpty()) return {};
    QFileInfo info(name);
    QString base = info.completeBaseName().toLower();
    QString ext = info.suffix().toLower();
    static const QStringList known = {"bmp", "jpg", "jpeg", "gif", "png",
                                      "ico", "svg", "emf",  "wmf"};
    // An extension outside the known list gives "" at once. Otherwise the given extension is tried
    // first, then svg, then png, so "open.png" tries png, svg and png again.
    if (!ext.isEmpty() && !known.contains(ext)) return {};
    QStringList tries;
    if (!ext.isEmpty()) tries << ext;
    tries << "svg"
          << "png";
    for (const QString& e : tries) {
        QString path = ":/res/" + base + "." + e;
        if (QFile::exists(path)) return path;
    }
    return {};
}

QImage RenderSvg(const QString& file, QSize size) {
    QSvgRenderer renderer(file);
    // An unreadable file, an empty size or a side over kMaxPictureSide returns a null image before
    // any pixels are allocated.
    if (!renderer.isValid() || size.isEmpty() || size.width() > kMaxPictureSide ||
        size.height() > kMaxPictureSide)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QSize LogicalSize(const QImage& image) {
    const QSizeF size = image.deviceIndependentSize();
    return QSize(static_cast<int>(std::lround(size.width())),
                 static_cast<int>(std::lround(size.height())));
}

double ScreenPixelRatio() {
    double ratio = 1.0;
    // Before the application object exists there are no screens to ask, so the ratio stays 1.
    if (qGuiApp)
        for (const QScreen* screen : QGuiApplication::screens())
            ratio = std::max(ratio, screen->devicePixelRatio());
    return ratio;
}

namespace {

// The file a picture name reads from; false with `error` set when it names a
// resource the program does not carry.
bool PictureFile(const QString& path, QString& file, QString* error) {
    file = path;
    if (path.left(4).compare("RES:", Qt::CaseInsensitive) != 0) return true;
    file = ResourcePath(path);
    if (file.isEmpty() && error) *error = QString("Resource not found: %1").arg(path);
    return !file.isEmpty();
}

void Bound(double& scale, double& ratio) {
    // The comparisons are negated so that NaN, which fails both tests, also falls back to 1.
    if (!(scale > 0.01 && scale < 50)) scale = 1.0;
    if (!(ratio >= 1.0 && ratio <= 8.0)) ratio = 1.0;
}

// One thread draws pictures ahead, in the order they were asked for, and then
// writes the new drawings to the cache; it is never destroyed, so it outlives
// every drawing that waits for it.
QThreadPool& PictureWorker() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // With one thread, queued tasks run one at a time, in priority order and then in the order
        // they were queued.
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// Writes wait behind every drawing.
constexpr int kWritePriority = -1;

// The size an SVG file gives itself, read from the cache when an earlier run
// kept it; empty when the file cannot be drawn.
QSize SvgDefaultSize(const QString& file) {
    const QByteArray key = SvgSizeKey(file);
    QSize size = ReadCachedSize(key);
    // An empty size means nothing was kept, so the file is parsed to read its own size.
    if (!size.isEmpty()) return size;
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) return {};
    size = renderer.defaultSize();
    KeepSizeLater(key, size);
    return size;
}

// The pixel size an SVG file is drawn at; empty when it cannot be drawn.
QSize SvgPixelSize(const QString& file, double scale, double ratio) {
    QSize size = SvgDefaultSize(file);
    if (size.isEmpty()) return {};
    // For example, a default size of 24x24 at scale 1.5 and ratio 2 gives 72x72 pixels.
    size = QSize(static_cast<int>(std::lround(size.width() * scale * ratio)),
                 static_cast<int>(std::lround(size.height() * scale * ratio)));
    if (size.isEmpty() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return {};
    return size;
}

}  // namespace

QImage LoadPicture(const QString& path, double scale, QString* error, double ratio) {
    auto fail = [&](const QString& message) {
        if (error) *error = message;
        return QImage();
    };
    Bound(scale, ratio);
    QString file;
    if (!PictureFile(path, file, error)) return QImage();
    if (file.endsWith(".svg", Qt::CaseInsensitive)) {
        const QSize size = SvgPixelSize(file, scale, ratio);
        QImage image = size.isEmpty() ? QImage() : RenderSvg(file, size);
        if (image.isNull()) return fail(QString("Cannot read picture %1").arg(path));
        // The image holds scale times ratio pixels per unit; this ratio makes LogicalSize report
        // the default size times scale.
        image.setDevicePixelRatio(ratio);
        return image;
    }
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return fail(QString("Cannot read picture %1").arg(path));
    QImage image = reader.read();
    if (image.isNull())
        return fail(QString("Cannot read picture %1: %2").arg(path, reader.errorString()));
    // A bitmap holds no more detail than its own pixels: the ratio only saves
    // what a reduction would throw away.
    const double kept = std::min(ratio, std::max(1.0, 1.0 / scale));
    // For scale 0.5 and ratio 2, kept = min(2, max(1, 2)) = 2 and factor = 1, so the bitmap keeps
    // its pixels at ratio 2. For scale 2 and ratio 2, kept = 1 and the bitmap is enlarged twice at
    // ratio 1.
    const double factor = scale * kept;
    // A factor that is effectively 1 skips the resampling.
    if (std::abs(factor - 1.0) >= 0.00001)
        image = image.scaled(std::max(1, static_cast<int>(std::lround(image.width() * factor))),
                             std::max(1, static_cast<int>(std::lround(image.height() * factor))),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(kept);
    return image;
}

std::vector<QImage> SplitPicture(const QImage& image, int count) {
    std::vector<QImage> frames;
    // Integer division drops the leftover columns: a picture 100 pixels wide with count 3 gives
    // three frames 33 pixels wide, and the last column is lost.
    count = std::clamp(count, 1, 64);
    int w = image.width() / count;
    // When a frame would be narrower than one pixel, the whole picture is returned as the only
    // frame.
    if (count == 1 || w <= 0) {
        frames.push_back(image);
        return frames;
    }
    for (int i = 0; i < count; ++i) frames.push_back(image.copy(i * w, 0, w, image.height()));
    return frames;
}

namespace {

QImage DrawSvg(const QString& file, QSize size, double ratio) {
    QImage image = RenderSvgKept(file, size);
    image.setDevicePixelRatio(ratio);
    return image;
}

// An SVG picture that shows other pictures (<image>) looks different when one
// of those changes while its own file stays the same: its drawings are not kept.
bool ShowsOtherPictures(const QString& file) {
    QFile svg(file);
    // An unreadable file counts as showing other pictures, so no drawing of it is kept.
    if (!svg.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = svg.readAll();
    // ":image" also catches the element when it is written with a namespace prefix.
    return text.contains("<image") || text.contains(":image");
}

}  // namespace

QImage RenderSvgKept(const QString& file, QSize size) {
    // The key is empty when no cache folder is set, the file is missing or the size is out of
    // bounds; then nothing is read or written.
    const QByteArray key = PictureCacheKey(file, size);
    QImage image = ReadCachedPicture(key, size);
    if (!image.isNull()) return image;
    image = RenderSvg(file, size);
    // The image is captured by value. The write is queued behind every waiting drawing.
    if (!key.isEmpty() && !image.isNull() && !ShowsOtherPictures(file))
        PictureWorker().start([key, image] { WriteCachedPicture(key, image); }, kWritePriority);
    return image;
}

void KeepSizeLater(const QByteArray& key, QSize size) {
    if (!key.isEmpty() && !size.isEmpty())
        PictureWorker().start([key, size] { WriteCachedSize(key, size); }, kWritePriority);
}

void FinishPictureWork(int msecs) { PictureWorker().waitForDone(msecs); }

SvgDrawing::~SvgDrawing() {
    // A drawing the worker has begun is waited for; one it has not, it skips.
    if (ahead_.valid() && taken_->exchange(true)) ahead_.wait();
}

const QImage& SvgDrawing::Image() {
    if (!drawn_) {
        drawn_ = true;
        // exchange returns true only if the worker took the drawing first, and then get() waits
        // for its result. Otherwise the window has now marked it taken, draws it itself, and the
        // queued task returns without drawing.
        if (ahead_.valid() && taken_->exchange(true))
            image_ = ahead_.get();
        else
            image_ = DrawSvg(File, Size, Ratio);
        // Dropping the future and flag lets later calls return the stored image. Because drawn_ is
        // set, DrawAhead will not queue it again.
        ahead_ = {};
        taken_.reset();
    }
    return image_;
}

void SvgDrawing::DrawAhead(int priority) {
    // Only one request ahead is made per drawing.
    if (drawn_ || ahead_.valid()) return;
    auto result = std::make_shared<std::promise<QImage>>();
    taken_ = std::make_shared<std::atomic<bool>>(false);
    ahead_ = result->get_future().share();
    PictureWorker().start(
        [result, taken = taken_, file = File, size = Size, ratio = Ratio] {
            if (taken->exchange(true)) return;  // the window drew it itself
            result->set_value(DrawSvg(file, size, ratio));
        },
        priority);
}

QSize SvgFrame::PixelSize() const {
    const QSize size = Drawing ? Drawing->Size : QSize();
    // For example, Size 96x32 with Count 3 gives 32x32 per frame. With a Count of 1 or less, or a
    // frame narrower than one pixel, the whole size is used.
    const int width = size.width() / std::max(1, Count);
    return Count <= 1 || width <= 0 ? size : QSize(width, size.height());
}

QSize SvgFrame::LogicalSize() const {
    const QSize pixels = PixelSize();
    const double ratio = Drawing ? Drawing->Ratio : 1.0;
    // For example, 32x32 pixels at ratio 2 are 16x16 window units.
    return QSize(static_cast<int>(std::lround(pixels.width() / ratio)),
                 static_cast<int>(std::lround(pixels.height() / ratio)));
}

QImage SvgFrame::Draw() const {
    if (!Drawing) return {};
    const QImage& whole = Drawing->Image();
    const QSize pixels = PixelSize();
    // A picture that is not split is returned whole, without copying its pixels.
    if (pixels == whole.size()) return whole;
    return whole.copy(Index * pixels.width(), 0, pixels.width(), pixels.height());
}

std::vector<SvgFrame> PlanSvgFrames(const QString& path, double scale, int split, QString* error,
                                    double ratio) {
    Bound(scale, ratio);
    QString file;
    if (!PictureFile(path, file, error)) return {};
    const QSize size = SvgPixelSize(file, scale, ratio);
    if (size.isEmpty()) {
        if (error) *error = QString("Cannot read picture %1").arg(path);
        return {};
    }
    // As SplitPicture cuts: a picture too narrow for its frames stays whole.
    int count = std::clamp(split, 1, 64);
    // This matches SplitPicture, so both cut the same number of frames.
    if (size.width() / count <= 0) count = 1;
    auto drawing = std::make_shared<SvgDrawing>();
    drawing->File = file;
    drawing->Size = size;
    drawing->Ratio = ratio;
    std::vector<SvgFrame> frames;
    // All frames share one drawing, so the whole picture is drawn once for every frame.
    for (int i = 0; i < count; ++i) frames.push_back({drawing, i, count});
    return frames;
}

int PictureForState(int count, int state) {
    // The row is count - 1, capped at 5, and the column is the state. A state the list lacks falls
    // back to an earlier picture: count 2 with state 4 gives 1 (hot), and count 3 with state 3
    // gives 1.
    static const int table[5][5] = {
        {0, 0, 0, 0, 0}, {0, 1, 0, 1, 1}, {0, 1, 2, 1, 1}, {0, 1, 2, 3, 1}, {0, 1, 2, 3, 4}};
    // An empty list or a state outside 0..4 gives the first picture.
    if (count <= 0 || state < 0 || state > 4) return 0;
    return table[std::min(count, 5) - 1][state];
}

}  // namespace yb::theme
