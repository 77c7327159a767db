#pragma once
// Runs a task from the event loop once a window has painted: what the first
// look of the window does not show waits until it is on the screen.

#include <QObject>
#include <QWidget>
#include <functional>

namespace yb::app {

/// Deletes itself once the task is queued.  The window's own paint comes
/// before its children's, so the task waits a second turn of the loop: the
/// whole frame (the poem among it) is drawn and sent to the screen, and what
/// its painting queued runs, before the task.
class AfterPaint : public QObject {
  public:
    AfterPaint(QWidget* window, std::function<void()> task);
    bool eventFilter(QObject*, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<void()> task_;
};

}  // namespace yb::app
