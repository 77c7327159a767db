// The main window's screen modes (normal, full screen, transparent and
// transparent full screen), staying on top, and dragging the window by its
// background, labels and action-less pictures.

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "app/main_window.h"
#include "app/platform_caps.h"
#include "text/big5.h"
#include "theme/qt_text.h"
#include "theme/region.h"

namespace yb::app {

namespace {

// Passes width and height rather than QRect's right() and bottom(), which sit one pixel inside
// left+width and top+height.
ScreenRect ToScreenRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

}  // namespace

// Labels the four screen-mode actions and the on-top action, makes them checkable and connects
// them; an action the window does not have is skipped. Each mode action calls ApplyScreenMode with
// its index 0 to 3 and no force, so choosing the mode already in force only refreshes the check
// marks. F6 is a window-owned action that builds the screen menu anew on every press.
void TPoemForm::ConnectScreenActions() {
    struct Item {
        const char* name;
        const char* caption;
        int mode;
    };
    const Item items[] = {
        {"AC_SCREEN_NORMAL", "一般視窗", 0},
        {"AC_SCREEN_FULL", "全屏", 1},
        {"AC_SCREEN_TRANSPARENT", "透明視窗", 2},
        {"AC_SCREEN_TRANSPARENT_FULL", "透明全屏", 3},
    };
    for (const Item& item : items) {
        QAction* action = FindAction(item.name);
        if (!action) continue;
        action->setText(QString::fromUtf8(item.caption));
        action->setCheckable(true);
        // Copied to a local so the lambda captures the number by value; items is a local array
        // that is gone by the time the signal fires.
        const int mode = item.mode;
        connect(action, &QAction::triggered, this, [this, mode] { ApplyScreenMode(mode, false); });
    }
    // F6 opens the screen menu where the mouse is.
    auto* screenMenu = new QAction(this);
    // Parented to and added to the window, so the shortcut works while the window is active
    // without the action appearing in any menu.
    screenMenu->setShortcut(QKeySequence(Qt::Key_F6));
    addAction(screenMenu);
    connect(screenMenu, &QAction::triggered, this, [this] {
        // The menu lives on the stack and exec blocks until it closes; the actions it shows stay
        // owned by the window.
        QMenu menu(this);
        menu.setTitle(QString::fromUtf8("畫面"));
        for (const char* name : {"AC_SCREEN_NORMAL", "AC_SCREEN_FULL", "AC_SCREEN_TRANSPARENT",
                                 "AC_SCREEN_TRANSPARENT_FULL", "AC_SCREEN_ON_TOP"})
            if (QAction* action = FindAction(name)) menu.addAction(action);
        // Refreshes enabled states and check marks first, so the menu shows the mode and on-top
        // state now in force.
        UpdateScreenActions();
        menu.exec(QCursor::pos());
    });
    if (QAction* top = FindAction("AC_SCREEN_ON_TOP")) {
        top->setText(QString::fromUtf8("總在最前"));
        top->setCheckable(true);
        // triggered passes the new checked state; SetStayOnTop may refuse it, and then
        // UpdateScreenActions puts the check mark back.
        connect(top, &QAction::triggered, this, [this](bool on) { SetStayOnTop(on); });
    }
}

// Clamps the request to what the theme and platform allow, stores the resulting mode in the
// settings, then plans the window from the screen and the theme's design size and applies frame,
// on-top flag, window state and geometry. force reapplies the plan even when the clamped mode
// equals the current one.
void TPoemForm::ApplyScreenMode(int requested, bool force) {
    const theme::tThemeHeader& h = theme_.Header;
    const PlatformCaps caps = CurrentPlatformCaps();
    const int mode =
        LimitScreenMode(requested, PlatformTransparency(h.CanTransparent, caps), h.CanFullScreen);
    if (mode == screenMode_ && !force) {
        UpdateScreenActions();  // a refused change leaves the check marks as they were
        return;
    }
    screenMode_ = mode;
    settings_.Options.ScreenMode = static_cast<uint8_t>(mode);

    // A window not yet on a screen uses the primary screen, and with no screen at all a fixed 1024
    // by 768 monitor whose work area is the whole monitor.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : monitor;
    // A theme window size of zero or less falls back to the theme's screen size, each dimension on
    // its own: WindowWidth 0 with ScreenWidth 800 plans from a width of 800.
    const int designWidth = h.WindowWidth > 0 ? h.WindowWidth : h.ScreenWidth;
    const int designHeight = h.WindowHeight > 0 ? h.WindowHeight : h.ScreenHeight;
    plan_ = PlanWindow(mode, h.Scale, ToScreenRect(monitor), ToScreenRect(work), designWidth,
                       designHeight, h.ScreenWidth, h.ScreenHeight, h.AllowOnTop);
    // The theme may permit staying on top, but the platform must support it as well.
    plan_.OnTopAllowed = plan_.OnTopAllowed && caps.StayOnTop;

    const bool wasVisible = isVisible();
    // Changing the flags hides a shown window; it is shown again below.
    setWindowFlag(Qt::FramelessWindowHint, plan_.Frameless);
    // Clears the stored wish, not only the flag, so a later mode that allows staying on top does
    // not bring the window back on top by itself.
    if (!plan_.OnTopAllowed) settings_.Options.StayOntop = false;
    setWindowFlag(Qt::WindowStaysOnTopHint, plan_.OnTopAllowed && settings_.Options.StayOntop);

    if (plan_.FullScreen) {
        // The whole monitor, not the work area, so a full-screen window also covers the desktop's
        // panels.
        setGeometry(monitor);
        setWindowState(Qt::WindowFullScreen);
    } else if (plan_.Maximized) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        // The plan gives either an exact area or only a size; only the size case consults the
        // saved position.
        if (plan_.UseArea) {
            setGeometry(plan_.Area.Left, plan_.Area.Top, plan_.Area.Width, plan_.Area.Height);
        } else {
            resize(plan_.Width, plan_.Height);
            if (h.AllowMove) {
                // kNoPosition in either coordinate means no saved place: the window stays where
                // the system put it, and that position is stored for next time.
                if (settings_.Options.Left != kNoPosition && settings_.Options.Top != kNoPosition) {
                    move(settings_.Options.Left, settings_.Options.Top);
                } else {
                    settings_.Options.Left = x();
                    settings_.Options.Top = y();
                }
            }
        }
    }
    // Only a window that was visible before is shown again, so a call made before the first show
    // does not show the window early.
    if (wasVisible) show();
    Relayout();
    UpdateScreenActions();
}

// Staying on top is allowed only while screenMode_ is not negative and the last plan permits it; a
// refused request stores false. The flag is changed only when the window's state differs, since
// changing it hides the window and it must then be shown again. The actions are refreshed in every
// case, so a refused check mark is undone.
void TPoemForm::SetStayOnTop(bool on) {
    const bool allowed = screenMode_ >= 0 ? plan_.OnTopAllowed : false;
    settings_.Options.StayOntop = on && allowed;
    const bool wanted = settings_.Options.StayOntop;
    if (StaysOnTop() != wanted) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, wanted);
        if (wasVisible) show();
    }
    UpdateScreenActions();
}

// Enables each mode action by what the theme and platform allow and checks the one equal to
// screenMode_. The states array is indexed by mode number, so its order must stay normal, full,
// transparent, transparent full, as in ConnectScreenActions. The on-top action is disabled and
// unchecked in any mode whose plan does not allow it.
void TPoemForm::UpdateScreenActions() {
    const theme::tThemeHeader& h = theme_.Header;
    const ScreenActions allowed = ScreenActionsFor(
        PlatformTransparency(h.CanTransparent, CurrentPlatformCaps()), h.CanFullScreen);
    const std::pair<const char*, bool> states[] = {
        {"AC_SCREEN_NORMAL", allowed.Normal},
        {"AC_SCREEN_FULL", allowed.Full},
        {"AC_SCREEN_TRANSPARENT", allowed.Transparent},
        {"AC_SCREEN_TRANSPARENT_FULL", allowed.TransparentFull},
    };
    for (int mode = 0; mode < 4; ++mode) {
        if (QAction* action = FindAction(states[mode].first)) {
            action->setEnabled(states[mode].second);
            action->setChecked(mode == screenMode_);
        }
    }
    if (QAction* top = FindAction("AC_SCREEN_ON_TOP")) {
        const bool allowedOnTop = screenMode_ >= 0 && plan_.OnTopAllowed;
        top->setEnabled(allowedOnTop);
        top->setChecked(allowedOnTop && StaysOnTop());
    }
}

// Only a transparent plan gets a mask; otherwise a mask left from an earlier transparent mode is
// removed, and an unmasked window is left alone.
void TPoemForm::UpdateWindowMask() {
    if (!(screenMode_ >= 0 && plan_.Transparent)) {
        if (!mask().isEmpty()) clearMask();
        return;
    }
    setMask(TransparentRegion());
}

QRegion TPoemForm::TransparentRegion() const {
    // Only the visible controls belong to a transparent window: pictures by
    // their outline (their region text, else traced from the picture), unless
    // the text is "N", other controls by their rectangle.
    QRegion region;
    for (const theme::tExControlInfo& info : registry_.Items()) {
        // Hidden controls and entries whose widget is gone add nothing to the shape.
        if (!info.Control || !info.EffectiveVisible) continue;
        const QRect box = info.Control->geometry();
        auto* picture = qobject_cast<theme::PictureButton*>(info.Control.data());
        // Region text is compared trimmed and upper-cased, so a lower-case n with spaces around it
        // counts as N.
        const std::string text = UpperCaseBig5(TrimBig5(info.Region));
        if (!picture || text == "N") {
            region += box;
            continue;
        }
        const QImage image = picture->Current();
        // The current image, scaled to the control's size, is the opacity mask BuildRegion traces
        // for AUTO; the outline is built in control coordinates and offset to the control's
        // top-left in the window.
        const theme::OpacityMask mask = theme::MaskFromImage(image, box.size());
        std::string error;
        const QRegion outline = theme::BuildRegion(
            text.empty() ? std::string("AUTO") : text, QRect(QPoint(0, 0), box.size()),
            info.RegionScaleX, info.RegionScaleY, box.topLeft(), &mask, &error);
        // A failed or empty outline falls back to the whole rectangle, so a bad region text never
        // makes a control vanish from the shape.
        region += outline.isEmpty() || !error.empty() ? QRegion(box) : outline;
    }
    // The theme's background shape, when it gives one.
    const std::string background = UpperCaseBig5(TrimBig5(theme_.BackgroundRegion));
    // A blank, N or AUTO background text adds nothing here.
    if (!background.empty() && background != "N" && background != "AUTO")
        region += theme::BuildRegion(background, rect(), theme_.Header.ScaleX, theme_.Header.ScaleY,
                                     QPoint(0, 0));
    // Clipped to the window; if nothing is left the whole window is returned, so the mask never
    // hides the window entirely.
    region &= rect();
    return region.isEmpty() ? QRegion(rect()) : region;
}

// A full-screen or maximized window, or one whose theme forbids moving, is never dragged.
bool TPoemForm::CanDragWindow() const {
    return !isFullScreen() && !isMaximized() && theme_.Header.AllowMove;
}

// justDragged_ is cleared at every left press and set again only when a drag ends, so it tells
// whether the latest press became a drag.
void TPoemForm::DragPress(QPoint global) {
    justDragged_ = false;
    if (CanDragWindow()) drag_.Press(global.x(), global.y(), x(), y());
}

// Returns false while drag_ reports no move. Where the program cannot place windows itself, the
// first move hands the drag to the system and ends tracking here; this path stores no position in
// the settings.
bool TPoemForm::DragMove(QPoint global) {
    int left = 0, top = 0;
    if (!drag_.Move(global.x(), global.y(), left, top)) return false;
    if (!CurrentPlatformCaps().PlaceWindows) {
        // The compositor moves the window itself and keeps the mouse till it ends.
        if (QWindow* window = windowHandle()) window->startSystemMove();
        drag_.Release();
        justDragged_ = true;
        return true;
    }
    // The window follows the mouse to the position drag_ worked out from the press point and the
    // window's position then.
    move(left, top);
    return true;
}

// Only a tracked drag counts; its final position becomes the saved Left and Top that
// ApplyScreenMode moves the window to next time.
void TPoemForm::DragRelease() {
    if (!drag_.Release()) return;
    justDragged_ = true;
    settings_.Options.Left = x();
    settings_.Options.Top = y();
}

// A left press may start a drag; the base handler still runs afterwards.
void TPoemForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) DragPress(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

// Moves count only while a drag is tracked and the left button is still held.
void TPoemForm::mouseMoveEvent(QMouseEvent* event) {
    if (drag_.Tracking() && (event->buttons() & Qt::LeftButton))
        DragMove(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TPoemForm::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) DragRelease();
    QWidget::mouseReleaseEvent(event);
}

// A left press starts a drag only on a ShadowLabel or on a PictureButton without an action; moves
// and releases are handled for every watched object, so a drag begun on one continues over the
// others. The event is handed on to the base filter in every case, so the child still receives it.
bool TPoemForm::eventFilter(QObject* watched, QEvent* event) {
    // Labels and pictures without an action carry the window; the poem grid
    // starts a drag itself on a press outside its characters.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // All three types left at this point are mouse events, so the cast matches the event.
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        bool carries = qobject_cast<theme::ShadowLabel*>(watched) != nullptr;
        // A picture tied to an action keeps its clicks and does not carry the window.
        if (auto* picture = qobject_cast<theme::PictureButton*>(watched))
            carries = picture->Action() == nullptr;
        if (carries) DragPress(global);
    } else if (type == QEvent::MouseMove && drag_.Tracking() &&
               (mouse->buttons() & Qt::LeftButton)) {
        DragMove(global);
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        DragRelease();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace yb::app
