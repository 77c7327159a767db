#pragma once
// The program's own input method in the window: it watches the keys typed
// into whichever control has the focus and takes Chinese input (the poem grid
// while writing, the search boxes), runs them through the core's state
// machine, commits the chosen characters to that control the way a system
// input method does (a QInputMethodEvent, which the grid hands to the writing
// controller like typed text), and shows its small window.
//
// Beside fcitx5 or IBus: when a system input method is there, ours starts
// off and is switched on only by the user; a key ours uses is not passed on,
// and the system method's own events (its commits and preedit) never reach
// ours, nor does ours look at keys while the system method is composing.

#include <QObject>
#include <QPointer>
#include <functional>

#include "app/options.h"
#include "chars/input_method.h"

class QKeyEvent;
class QMenu;
class QWidget;

namespace yb::windows {
class TIMEform;
}

namespace yb::app {

class ImeController : public QObject {
    Q_OBJECT
  public:
    ImeController(Settings& settings, QWidget* owner);
    ~ImeController() override;

    /// Switches our input method on (with the last scheme) or off.  False when
    /// the scheme's data cannot be loaded (the message is shown).
    bool SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    /// Chooses a scheme (1..7) and switches the method on.
    bool SetMethod(TImeMethod method);
    /// The next scheme, after the last the first (Ctrl+I).
    void NextMethod();
    TImeMethod Method() const { return method_; }
    /// At start: on again when it was on last time, unless a system input
    /// method is there.
    void Restore();
    /// Feeds the keys typed into `widget` (and those of every control that
    /// takes the focus later) to the input method while it is on.
    void Watch(QWidget* widget);

    /// A system input method (fcitx, IBus ...) is set up for this program or
    /// has sent text to it.
    bool SystemInputMethodActive() const;
    /// Whether `widget` takes Chinese input (an enabled text control).
    static bool AcceptsChineseInput(const QWidget* widget);

    const TInputMethod& State() const { return ime_; }
    /// The candidate window, made when first needed.
    windows::TIMEform* Window();
    /// The scheme menu (the window's button and the menu action).
    QMenu* Menu();
    void SetMessageSink(std::function<void(const QString&)> sink) { messages_ = std::move(sink); }

  signals:
    void enabledChanged(bool on);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class SystemWatch;
    friend class SystemWatch;
    bool FeedKey(QWidget* target, QKeyEvent* event);
    bool WouldTake(const QKeyEvent* event) const;
    bool SwitchKey(const QKeyEvent* event);
    void Deliver(QWidget* target, const QString& text);
    void Refresh();
    void Place(QWidget* target);
    void FillMenu();
    void Store();

    Settings& settings_;
    QWidget* owner_;
    TInputMethod ime_{TImeMethod::kOff};
    TImeMethod method_ = TImeMethod::kCangjie;
    bool enabled_ = false;
    bool sending_ = false;          // our own commit is on its way
    bool systemSeen_ = false;       // a system input method sent text
    bool systemComposing_ = false;  // ... and has a preedit now
    bool pairPressed_ = false;      // Ctrl and Shift are down, nothing else since
    bool justSwitched_ = false;     // shown once after a change of scheme
    QPointer<QWidget> target_;
    windows::TIMEform* window_ = nullptr;
    SystemWatch* systemWatch_ = nullptr;
    std::function<void(const QString&)> messages_;
};

class TPoemForm;
struct CommandLine;
/// The screenshot of the input method at work (--screenshot-of=ime): writing
/// on the command line's score, 登 typed in Cangjie and the candidates of 高
/// showing; the picture goes to the --screenshot file and the program ends.
void ScreenshotInputMethod(TPoemForm& window, const CommandLine& line);

}  // namespace yb::app
