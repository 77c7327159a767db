#pragma once
// Mouse-wheel routing: a hook the main window may set runs first; with
// "wheel under mouse" off, wheel turns go to the focused control instead of
// the one under the mouse.

#include <QObject>
#include <functional>

class QWheelEvent;

namespace yb::windows {

/// Top row of a grid after `steps` wheel notches (positive = up): the last
/// row stays in view and the top never goes above the fixed rows.
int WheelTopRow(int topRow, int steps, int rowCount, int visibleRows, int fixedRows);
/// Lines a scroll bar moves per notch: half the number of pages, 1 to the page size.
int WheelScrollStep(int minimum, int maximum, int pageSize);

/// Whole wheel notches (120 units of angle delta each) from wheel events.
/// High-resolution wheels and touchpads send deltas smaller than a notch;
/// they add up instead of being lost, and turning back starts afresh.
class WheelSteps {
  public:
    /// The whole notches the delta completes (positive = away from the user).
    int Add(int angleDelta);
    void Reset() { remainder_ = 0; }

  private:
    int remainder_ = 0;
};

class MouseWheelRouter : public QObject {
  public:
    /// Installs itself on the application.
    explicit MouseWheelRouter(QObject* parent = nullptr);
    ~MouseWheelRouter() override;
    /// Called first; returns true when it handled the turn.
    void SetHook(std::function<bool(QObject*, QWheelEvent*)> hook) { hook_ = std::move(hook); }
    void SetUnderMouse(bool underMouse) { underMouse_ = underMouse; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<bool(QObject*, QWheelEvent*)> hook_;
    bool underMouse_ = true;
    bool routing_ = false;
};

}  // namespace yb::windows
