/*
 * Converts wheel input into grid rows, scroll-bar lines and whole notches, and filters application
 * events so a hook can claim wheel turns and, with under-mouse delivery off, have them re-sent to
 * the focused widget.
 */
#include "windows/wheel_router.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

namespace yb::windows {

int WheelTopRow(int topRow, int steps, int rowCount, int visibleRows, int fixedRows) {
    // Top 5, 2 notches up, 20 rows, 10 visible and 1 fixed give 3; 20 notches down give 25, pulled
    // back to 10.
    int top = topRow - steps;
    if (top + visibleRows > rowCount) top = rowCount - visibleRows;
    if (rowCount > 0) top = std::max(top, fixedRows);
    return top;
}

int WheelScrollStep(int minimum, int maximum, int pageSize) {
    if (pageSize <= 0) return 1;
    return std::clamp(((maximum - minimum) / pageSize) / 2, 1, pageSize);
}

int WheelSteps::Add(int angleDelta) {
    // A turn against the stored remainder drops it; 60 then 90 gives one notch and keeps 30.
    if ((angleDelta > 0 && remainder_ < 0) || (angleDelta < 0 && remainder_ > 0)) remainder_ = 0;
    remainder_ += angleDelta;
    const int steps = remainder_ / 120;
    remainder_ -= steps * 120;
    return steps;
}

MouseWheelRouter::MouseWheelRouter(QObject* parent) : QObject(parent) {
    if (qApp) qApp->installEventFilter(this);
}

MouseWheelRouter::~MouseWheelRouter() {
    if (qApp) qApp->removeEventFilter(this);
}

bool MouseWheelRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || routing_ || !watched->isWidgetType()) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (hook_ && hook_(watched, wheel)) return true;
    if (underMouse_) return false;  // Qt already delivers to the control under the mouse
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == watched) return false;
    // Keeps the re-sent copy, which passes this filter again, from being routed once more.
    routing_ = true;
    QWheelEvent copy(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                     wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                     wheel->inverted());
    QApplication::sendEvent(focus, &copy);
    routing_ = false;
    return true;
}

}  // namespace yb::windows
