/*
 * Previews pictures in two ways. TMediaForm is a modal frameless dialog showing one picture
 * centred on the screen, fitted or zoomed; keys and the wheel change the zoom, and a click or most
 * other keys close it. TShowform is a small always-on-top, non-activating box that shows a
 * possibly animated preview inside a frame. It can be dragged by that frame, accepts dropped
 * files, and opens the full view through OnZoom when its picture is clicked. FitPicture and
 * ZoomSize hold the size arithmetic that both use.
 */
#include "windows/preview_window.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "theme/picture.h"

namespace yb::windows {

namespace {

// kScrollBar matches the 15 px scroll bars in TMediaForm's style sheet; zoom values are
// percentages.
constexpr int kScrollBar = 15;
constexpr int kMinZoom = 10, kMaxZoom = 800;

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Shrinks but never enlarges, keeping the aspect ratio: width first, then height. E.g. 800x600
// into 400x400 gives 400x300, which already fits. An empty picture returns the box, and each side
// is at least 1.
QSize FitPicture(QSize picture, QSize box) {
    if (picture.isEmpty()) return box;
    int w = picture.width(), h = picture.height();
    if (w > box.width()) {
        w = box.width();
        h = Round(static_cast<double>(box.width()) * picture.height() / picture.width());
    }
    if (h > box.height()) {
        w = Round(static_cast<double>(box.height()) * picture.width() / picture.height());
        h = box.height();
    }
    return QSize(std::max(1, w), std::max(1, h));
}

ZoomGeometry ZoomSize(QSize picture, int zoom, QSize screen) {
    ZoomGeometry g;
    if (picture.isEmpty()) return g;
    // A zoom of 0 or less fits the picture to the screen, and the window takes the same size.
    if (zoom <= 0) {
        g.Picture = FitPicture(picture, screen);
        g.Window = g.Picture;
        return g;
    }
    g.Picture = QSize(std::max(1, Round(picture.width() * zoom / 100.0)),
                      std::max(1, Round(picture.height() * zoom / 100.0)));
    int W = g.Picture.width(), H = g.Picture.height();
    // A side that overflows the screen adds a scroll bar's thickness to the other side before the
    // screen caps both. E.g. 2000x500 at 100% on a 1920x1080 screen gives a 1920x515 window.
    if (W > screen.width()) H += kScrollBar;
    if (H > screen.height()) W += kScrollBar;
    g.Window = QSize(std::min(W, screen.width()), std::min(H, screen.height()));
    return g;
}

QImage LoadPreviewPicture(const QString& file) {
    if (file.isEmpty()) return QImage();
    QString path = file;
    if (path.startsWith("RES:", Qt::CaseInsensitive)) path = theme::ResourcePath(path);
    // SVG files are rendered at 400x400, not read by QImageReader.
    if (path.endsWith(".svg", Qt::CaseInsensitive)) return theme::RenderSvg(path, QSize(400, 400));
    QImageReader reader(path);
    // A picture of absurd size is not decoded at all.
    const QSize size = reader.size();
    // size() comes from the header without decoding, and a picture of unknown size is also
    // refused.
    if (!size.isValid() || static_cast<qint64>(size.width()) * size.height() > 100'000'000LL)
        return QImage();
    const QByteArray format = reader.format().toLower();
    QImage image = reader.read();
    return theme::IsColourKeyFormat(format) ? theme::ColourKeyed(image) : image;
}

theme::PictureFrames LoadPreviewFrames(const QString& file) {
    // A GIF goes through the frame loader. A GIF that yields no frames, and every other format,
    // becomes a single frame with delay 0, or no frames when loading fails.
    if (theme::PictureFormat(file) == "gif") {
        theme::PictureFrames frames = theme::LoadPictureFrames(file);
        if (!frames.Frames.empty()) return frames;
    }
    theme::PictureFrames still;
    QImage image = LoadPreviewPicture(file);
    if (!image.isNull()) {
        still.Frames.push_back(std::move(image));
        still.Delays.push_back(0);
    }
    return still;
}

bool IsPreviewPicture(const QString& file) {
    static const QList<QByteArray> kFormats = {"bmp", "dib", "gif", "jpeg", "png",
                                               "ico", "svg", "ppm", "pgm",  "pbm"};
    return kFormats.contains(theme::PictureFormat(file));
}

// The label stretches its pixmap to the size SetZoom gives it; filters on the label and the
// viewport send wheel events and clicks to this dialog.
TMediaForm::TMediaForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName("TMediaForm");
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setAlignment(Qt::AlignCenter);
    area_->setStyleSheet(
        "QScrollBar:horizontal { height: 15px; } QScrollBar:vertical { width: 15px; }");
    picture_ = new QLabel;
    picture_->setScaledContents(true);
    picture_->installEventFilter(this);
    area_->setWidget(picture_);
    area_->viewport()->installEventFilter(this);
}

// The screen size is stored for later zooms; on a failed load the label keeps its old pixmap, and
// false tells the caller not to show the dialog.
bool TMediaForm::SetPicture(const QString& file, QSize screen) {
    image_ = LoadPreviewPicture(file);
    screen_ = screen;
    if (image_.isNull()) return false;
    picture_->setPixmap(QPixmap::fromImage(image_));
    SetZoom(0);
    return true;
}

void TMediaForm::SetZoom(int zoom) {
    // A zoom of 0 or less means fit; other values are clamped to 10..800.
    zoom_ = zoom <= 0 ? 0 : std::clamp(zoom, kMinZoom, kMaxZoom);
    const ZoomGeometry g = ZoomSize(image_.size(), zoom_, screen_);
    // Nothing changes while no picture is loaded.
    if (g.Window.isEmpty()) return;
    picture_->resize(g.Picture);
    resize(g.Window);
    area_->setGeometry(rect());
    // Each zoom resizes the dialog to the window size and recentres it within the stored screen
    // size, with the scroll area filling it.
    move((screen_.width() - g.Window.width()) / 2, (screen_.height() - g.Window.height()) / 2);
}

int TMediaForm::ShownPercent() const {
    if (image_.isNull()) return 100;
    // Reads the zoom actually shown from the label width, so fit mode (zoom_ 0) still yields a
    // real percentage for the wheel.
    return std::max(1, Round(100.0 * picture_->width() / image_.width()));
}

void TMediaForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            SetZoom(100);
            break;
        case Qt::Key_Minus:
            SetZoom(0);
            break;
        case Qt::Key_Space:
            SetZoom(zoom_ == 100 ? 0 : 100);
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QDialog::keyPressEvent(event);  // the scroll area moves
            break;
        default:
            // Any key not listed closes the dialog with result 1.
            done(1);
    }
}

void TMediaForm::wheelEvent(QWheelEvent* event) {
    // wheelSteps_ gathers angle deltas into whole steps. Starting from the shown percentage, each
    // positive step multiplies by 1.25 and each negative one by 0.8; e.g. 50% and two positive
    // steps give 78.
    const int steps = wheelSteps_.Add(event->angleDelta().y());
    event->accept();
    if (steps == 0) return;
    double percent = ShownPercent();
    for (int i = 0; i < std::abs(steps); ++i) percent *= steps > 0 ? 1.25 : 0.8;
    SetZoom(std::clamp(Round(percent), kMinZoom, kMaxZoom));
}

bool TMediaForm::eventFilter(QObject* watched, QEvent* event) {
    // Wheel events on the label or viewport are consumed here, so they zoom instead of scrolling.
    if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    // A mouse release on the picture closes the dialog.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
        done(1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Uses the parent's screen size, else the primary screen's, else 1024x768. exec blocks until the
// dialog closes; a blank path or a picture that fails to load shows nothing.
void ShowPicture(QWidget* parent, const QString& file) {
    const QString path = file.trimmed();
    if (path.isEmpty()) return;
    QScreen* screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    TMediaForm form(parent);
    if (!form.SetPicture(path, size)) return;
    form.exec();
}

// Tool flags with WindowDoesNotAcceptFocus and WA_ShowWithoutActivating leave the focus in the
// main window, and the translucent background leaves everything outside the painted frame
// see-through.
TShowform::TShowform(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus) {
    setObjectName("TShowform");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    OnZoom = [this](const QString& file) { ShowPicture(parentWidget(), file); };
    setAcceptDrops(true);
    animation_ = new theme::FrameAnimation(this);
    // Each frame change copies the current frame into image_ and repaints.
    connect(animation_, &theme::FrameAnimation::frameChanged, this, [this] {
        image_ = animation_->Current();
        update();
    });
}

void TShowform::dragEnterEvent(QDragEnterEvent* event) {
    // Drops are accepted only when an OnDrop handler is set.
    if (OnDrop && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TShowform::dropEvent(QDropEvent* event) {
    QStringList files;
    // A URL that is not a local file becomes an empty string in the list.
    for (const QUrl& url : event->mimeData()->urls()) files << url.toLocalFile();
    if (OnDrop) OnDrop(files);
    event->acceptProposedAction();
}

void TShowform::showEvent(QShowEvent* event) {
    // The animation runs only while the box is visible.
    animation_->SetRunning(true);
    QWidget::showEvent(event);
}

void TShowform::hideEvent(QHideEvent* event) {
    animation_->SetRunning(false);
    QWidget::hideEvent(event);
}

void TShowform::SetBounds(const QRect& rect, const QColor& fill, const QColor& frame) {
    fill_ = fill;
    frame_ = frame;
    // The window extends 2 px beyond rect, leaving room for the 1 px border painted around the
    // picture.
    setGeometry(rect.adjusted(0, 0, 2, 2));
    Lay();
    update();
}

void TShowform::ShowPreview(const QString& file, bool show) {
    // A new file reloads the frames and the layout, and the box appears only when show is true and
    // image_ holds a frame. An empty file clears the frames and hides the box.
    if (file != file_) {
        file_ = file;
        if (file.isEmpty()) {
            animation_->SetFrames({});
            hide();
            return;
        }
        animation_->SetFrames(LoadPreviewFrames(file));
        animation_->SetRunning(isVisible());
        Lay();
        update();
        if (!show) return;
    } else if (file.isEmpty() || isVisible() || !show) {
        return;  // a box the user hid stays hidden until asked for
    }
    if (!image_.isNull()) QWidget::show();
}

void TShowform::ZoomPreview() {
    if (file_.isEmpty()) return;
    // The box hides while OnZoom runs, which with the default handler blocks in the modal view,
    // and it returns only if it was visible before.
    const bool wasVisible = isVisible();
    hide();
    if (OnZoom) OnZoom(file_);
    if (wasVisible) QWidget::show();
}

void TShowform::Lay() {
    // Fits the current frame into the window less the 2 px border and centres it; with no frame
    // the old size is kept and recentred.
    const QSize box(std::max(1, width() - 2), std::max(1, height() - 2));
    const QSize fitted = image_.isNull() ? pictureRect_.size() : FitPicture(image_.size(), box);
    pictureRect_ =
        QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void TShowform::resizeEvent(QResizeEvent*) { Lay(); }

void TShowform::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = pictureRect_.adjusted(-1, -1, 1, 1);
    // A visible frame colour is painted as a 1 px border by filling the larger rectangle first,
    // then the picture area over it.
    if (frame_.isValid() && frame_.alpha() > 0) {
        painter.fillRect(frame, frame_);
        painter.fillRect(pictureRect_, fill_);
    } else {
        painter.fillRect(pictureRect_, fill_);
    }
    if (!image_.isNull()) painter.drawImage(pictureRect_, image_);
}

void TShowform::mousePressEvent(QMouseEvent* event) {
    // Remembers the grab offset; a drag starts only when the press lands on the border outside the
    // picture.
    dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    dragging_ = !pictureRect_.contains(event->position().toPoint());
}

void TShowform::mouseMoveEvent(QMouseEvent* event) {
    // The frame around the picture drags the box.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragFrom_);
}

void TShowform::mouseReleaseEvent(QMouseEvent* event) {
    // A left release inside the picture, with no drag under way, opens the zoomed view.
    const bool click = !dragging_ && pictureRect_.contains(event->position().toPoint()) &&
                       event->button() == Qt::LeftButton;
    dragging_ = false;
    if (click) ZoomPreview();
}

}  // namespace yb::windows
