/*
 * Builds and drives the program's single notice window: a frameless, always-on-top tool-tip widget
 * that never takes the focus. It shows a message, an optional link line, an optional picture, a
 * close button and an optional don't-show-again button. ShowNotice lays out the children, computes
 * the resting point and starts a NoticeMachine. Step then asks the machine for a tick, Draw turns
 * that tick into a window position, mask and opacity, and the QTimer re-arms with the tick's
 * interval until a tick says to close. The buttons, their captions and the link skip the animation
 * by going through CloseBy, which hides the window at once.
 */
#include "windows/notice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "theme/picture.h"
#include "windows/dialog_style.h"

namespace yb::windows {

namespace {

// Makes a small pointing-hand caption for a picture button; adjustSize runs before returning, so
// callers can place the label by its width.
QLabel* CaptionLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: #2a2522; background: transparent;");
    QFont font = DialogFont();
    font.setPixelSize(12);
    label->setFont(font);
    label->adjustSize();
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Clicks on a caption label click its picture.
class ClickForwarder : public QObject {
  public:
    ClickForwarder(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}
    // Every mouse release on the watched label runs the action and is consumed; all other events
    // pass through unchanged.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            action_();
            return true;
        }
        return false;
    }

  private:
    std::function<void()> action_;
};

}  // namespace

// ToolTip flags with WA_ShowWithoutActivating and NoFocus keep the notice from taking the focus;
// the widget has no parent, and main_ is used only for placement.
TMessageBox::TMessageBox(QWidget* mainWindow)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      main_(mainWindow) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    const double ratio = theme::ScreenPixelRatio();
    background_ = theme::LoadPicture("RES:\\notice.gif", 1.0, nullptr, ratio);
    // The window size follows the background picture's logical size; without that picture it falls
    // back to 286x139, and paintEvent draws a paper frame instead.
    setFixedSize(background_.isNull() ? QSize(286, 139) : theme::LogicalSize(background_));

    closeButton_ = new theme::PictureButton(this);
    closeButton_->SetPictures(
        theme::SplitPicture(theme::LoadPicture("RES:\\icon_close.gif", 1.0, nullptr, ratio), 2));
    closeButton_->SetKind(theme::kGifFrames);
    closeButton_->SetFullArea(true);
    closeButton_->setGeometry(257, 10, 14, 14);
    closeLabel_ = CaptionLabel(this, QString::fromUtf8("關閉 "));
    // Captions sit to the left of their buttons: the label's right edge ends where the close
    // button begins, at x=257.
    closeLabel_->move(257 - closeLabel_->width(), 10);

    noMoreButton_ = new theme::PictureButton(this);
    noMoreButton_->SetPictures(
        theme::SplitPicture(theme::LoadPicture("RES:\\icon_close2.gif", 1.0, nullptr, ratio), 3));
    noMoreButton_->setGeometry(204, 10, 14, 14);
    noMoreLabel_ = CaptionLabel(this, QString::fromUtf8("別再顯示此訊息 "));
    noMoreLabel_->move(204 - noMoreLabel_->width(), 10);
    // A caption long enough to start left of x=30 is pinned at 30, and the button is then moved to
    // follow it.
    if (noMoreLabel_->x() < 30) noMoreLabel_->move(30, 10);
    // The "don't show again" caption must not run into the close caption.
    noMoreButton_->move(noMoreLabel_->geometry().right() + 2, 10);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setStyleSheet("color: #2a2522; background: transparent;");
    message_->setTextFormat(Qt::RichText);
    link_ = new QLabel(this);
    link_->setStyleSheet("color: #1f4f8f; text-decoration: underline; background: transparent;");
    link_->setAlignment(Qt::AlignHCenter);
    link_->setCursor(Qt::PointingHandCursor);
    icon_ = new QLabel(this);
    icon_->setScaledContents(true);
    icon_->hide();

    connect(closeButton_, &theme::PictureButton::clicked, this,
            [this] { CloseBy(kNoticeClosedByUser); });
    closeLabel_->installEventFilter(
        new ClickForwarder(this, [this] { CloseBy(kNoticeClosedByUser); }));
    // Clears the caller's flag through noMore_, which ShowNotice set and which may be null, before
    // closing like the close button.
    auto noMore = [this] {
        if (noMore_) *noMore_ = false;
        CloseBy(kNoticeClosedByUser);
    };
    connect(noMoreButton_, &theme::PictureButton::clicked, this, noMore);
    noMoreLabel_->installEventFilter(new ClickForwarder(this, noMore));
    // The notice closes first and only then emits linkClicked, so connected slots see it already
    // hidden.
    link_->installEventFilter(new ClickForwarder(this, [this] {
        CloseBy(kNoticeClosedByLink);
        emit linkClicked();
    }));
    connect(&timer_, &QTimer::timeout, this, &TMessageBox::Step);
}

void TMessageBox::ShowNotice(const QString& text, const QString& link, const QImage& picture,
                             int seconds, bool* noMore) {
    // Restarts from scratch: the timer stops and the machine is rebuilt with its own settings, so
    // a notice already on screen is replaced, not queued.
    timer_.stop();
    machine_ = NoticeMachine(machine_.Settings());
    noMore_ = noMore;
    QFont font = DialogFont();
    message_->setFont(font);
    link_->setFont(font);
    message_->setText(ParagraphHtml(text));
    // The message occupies 220 px at (33,37) with the measured wrapped height plus 2;
    // messageBottom is the first row below it.
    message_->setGeometry(33, 37, 220, MeasureParagraph(text, font, 220).height() + 2);
    int messageBottom = message_->geometry().bottom() + 1;
    int linkHeight = 0;
    link_->setText(link);
    link_->setVisible(!link.isEmpty());
    if (!link.isEmpty()) {
        link_->adjustSize();
        linkHeight = link_->height();
        // Without a picture the link is centred between the message and 5 px above the bottom,
        // e.g. messageBottom 80, height 139 and link 16 give (80+139-5-16)/2 = 99. With a picture
        // it sits right under the message, and the icon takes the rest.
        int top = (messageBottom + height() - 5 - linkHeight) / 2;
        if (!picture.isNull()) top = messageBottom;
        link_->setGeometry((width() - link_->width()) / 2, top, link_->width(), linkHeight);
    }
    closeButton_->setVisible(true);
    closeLabel_->setVisible(true);
    noMoreButton_->setVisible(noMore != nullptr);
    noMoreLabel_->setVisible(noMore != nullptr);
    if (picture.isNull()) {
        icon_->hide();
    } else {
        QRect r = NoticeIconRect(size(), messageBottom, linkHeight, picture.size());
        icon_->setPixmap(QPixmap::fromImage(picture));
        icon_->setGeometry(r);
        icon_->show();
    }
    // Placement uses the main window's screen and its global client rectangle. With no main window
    // both rectangles are the work area, and with no screen a 1024x768 area is assumed.
    QScreen* screen = main_ && main_->screen() ? main_->screen() : QGuiApplication::primaryScreen();
    QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect client = main_ ? QRect(main_->mapToGlobal(QPoint(0, 0)), main_->size()) : work;
    const NoticeSettings& s = machine_.Settings();
    target_ = NoticeTarget(s.HorizontalPlacement, s.VerticalPlacement, work, client, size());
    // Start followed by an immediate Step draws the first appearing frame and arms the timer.
    machine_.Start(seconds);
    Step();
}

void TMessageBox::HideNotice() {
    // Only a visible notice begins to disappear; the Step draws the first disappearing frame at
    // once.
    if (!isVisible()) return;
    machine_.Hide();
    Step();
}

void TMessageBox::Draw(const NoticeTick& tick) {
    // A tick with DrawStep -1 leaves the window as it is.
    if (tick.DrawStep < 0) return;
    const NoticeSettings& s = machine_.Settings();
    NoticeFrame f = NoticeStep(tick.Effect, s.HorizontalPlacement, s.VerticalPlacement,
                               tick.DrawStep, tick.Steps, target_, size());
    // The window keeps its size; the part outside the frame is masked off.
    QRect full(target_, size());
    QRect shown = f.Bounds;
    // Slides from the bottom or right (placement 1 or 3) move the window so its top or left
    // matches the frame's edge, and the mask keeps only the shown strip from the window's origin.
    // Other slides put the window at the frame bounds and mask off ClipLeft columns and ClipTop
    // rows.
    if (tick.Effect == kEffectSlideV && (s.VerticalPlacement == 1 || s.VerticalPlacement == 3)) {
        move(target_.x(), shown.top());
        setMask(QRegion(0, 0, width(), shown.height()));
    } else if (tick.Effect == kEffectSlideH &&
               (s.HorizontalPlacement == 1 || s.HorizontalPlacement == 3)) {
        move(shown.left(), target_.y());
        setMask(QRegion(0, 0, shown.width(), height()));
    } else {
        move(f.Bounds.topLeft());
        QRegion region(rect());
        region -= QRegion(0, 0, f.ClipLeft, height());
        region -= QRegion(0, 0, width(), f.ClipTop);
        setMask(region);
    }
    // Maps 0..255 onto 0..1; effects other than fade leave Opacity at 255, fully opaque.
    setWindowOpacity(f.Opacity / 255.0);
    (void)full;
    // The first drawn tick is what shows the window, after its position and mask are already set.
    if (!isVisible()) show();
}

void TMessageBox::Step() {
    // The hover test compares the cursor with frameGeometry, so resting the mouse on the notice
    // holds it while it is shown.
    bool inside = isVisible() && frameGeometry().contains(QCursor::pos());
    NoticeTick tick = machine_.Tick(inside);
    Draw(tick);
    // A Close tick clears the icon, stops the timer and hides the window; otherwise the timer
    // restarts with the tick's interval, or stops when the tick asks for none.
    if (tick.Close) {
        icon_->clear();
        timer_.stop();
        hide();
        return;
    }
    if (tick.TimerOn) {
        timer_.start(tick.Interval);
    } else {
        timer_.stop();
    }
}

void TMessageBox::CloseBy(NoticeState why) {
    // The closed state makes any later tick inert, and the window hides with no disappearing
    // animation.
    machine_.Close(why);
    timer_.stop();
    hide();
}

void TMessageBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(rect(), background_);
    else
        PaintPaperFrame(painter, rect());
}

namespace {

// Holds the one window that Notice() creates.
TMessageBox* theNotice = nullptr;

}  // namespace

// The mainWindow given on the first call is used for construction; later non-null arguments only
// change the placement target.
TMessageBox& Notice(QWidget* mainWindow) {
    if (!theNotice)
        theNotice = new TMessageBox(mainWindow);
    else if (mainWindow)
        theNotice->SetMainWindow(mainWindow);
    return *theNotice;
}

void ShowNotice(const QString& text, const QString& link, const QImage& picture, int seconds) {
    Notice().ShowNotice(text, link, picture, seconds, nullptr);
}

void ShowNoticeOnce(const QString& text, const QString& link, bool* flag, int seconds,
                    const QImage& picture) {
    // A null or false flag shows nothing. The window keeps the flag pointer until the next
    // ShowNotice, so the flag must outlive the notice.
    if (!flag || !*flag) return;
    Notice().ShowNotice(text, link, picture, seconds, flag);
}

void HideNotice() {
    if (theNotice) theNotice->HideNotice();  // a notice never shown is not made to hide it
}

}  // namespace yb::windows
