/*
 * Connects Qt key events to the core's input method state machine and its candidate window. An
 * event filter on each watched control turns a key into a TImeKeyEvent, feeds it to ime_, and
 * delivers any commit as a QInputMethodEvent; sending_ is set while our commit is sent, so
 * SystemWatch does not mistake it for a system input method. Every change of state ends in
 * Refresh, which updates the window's contents, position and visibility. A focus change resets the
 * composition and moves the target. Switching on or off, or changing scheme, writes the state back
 * to the settings through Store.
 */
#include "app/ime_controller.h"

#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include "text/big5_literal.h"
#include "theme/qt_text.h"
#include "windows/ime_window.h"

namespace yb::app {
namespace {

// Named editing and moving keys map to their TImeKey; otherwise a lone printable ASCII character
// (0x20 to 0x7E) goes into key.text and key.key is left as it was; anything else, such as F5 with
// empty text or a Chinese character, is kOther. Meta counts as Ctrl.
TImeKeyEvent ToImeKey(const QKeyEvent* event) {
    TImeKeyEvent key;
    const Qt::KeyboardModifiers m = event->modifiers();
    key.ctrl = m & (Qt::ControlModifier | Qt::MetaModifier);
    key.alt = m & Qt::AltModifier;
    switch (event->key()) {
        case Qt::Key_Backspace:
            key.key = TImeKey::kBackspace;
            return key;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key.key = TImeKey::kEnter;
            return key;
        case Qt::Key_Escape:
            key.key = TImeKey::kEscape;
            return key;
        case Qt::Key_PageUp:
            key.key = TImeKey::kPageUp;
            return key;
        case Qt::Key_PageDown:
            key.key = TImeKey::kPageDown;
            return key;
        case Qt::Key_Up:
            key.key = TImeKey::kUp;
            return key;
        case Qt::Key_Down:
            key.key = TImeKey::kDown;
            return key;
        case Qt::Key_Left:
            key.key = TImeKey::kLeft;
            return key;
        case Qt::Key_Right:
            key.key = TImeKey::kRight;
            return key;
        case Qt::Key_Home:
            key.key = TImeKey::kHome;
            return key;
        case Qt::Key_End:
            key.key = TImeKey::kEnd;
            return key;
        default:
            break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F) {
        key.text = static_cast<char>(text[0].unicode());
    } else {
        key.key = TImeKey::kOther;
    }
    return key;
}

// Fcitx and IBus make themselves known to Qt and GTK programs through these.
bool SystemInputMethodConfigured() {
    // Checks each variable case-insensitively for the name of a known system input method; one
    // match is enough.
    for (const char* name : {"QT_IM_MODULE", "QT_IM_MODULES", "GTK_IM_MODULE", "XMODIFIERS"}) {
        const QString value = qEnvironmentVariable(name).toLower();
        if (value.contains("fcitx") || value.contains("ibus") || value.contains("uim") ||
            value.contains("scim") || value.contains("kime") || value.contains("hime") ||
            value.contains("gcin"))
            return true;
    }
    return false;
}

}  // namespace

// Watches the whole program for a system input method's events; they never
// reach ours.
class ImeController::SystemWatch : public QObject {
  public:
    explicit SystemWatch(ImeController& owner) : QObject(&owner), owner_(owner) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Only watches: it always returns false. Our own commits (sending_) are skipped, or they
        // would set systemSeen_.
        if (event->type() != QEvent::InputMethod || owner_.sending_) return false;
        auto* im = static_cast<QInputMethodEvent*>(event);
        if (!im->commitString().isEmpty() || !im->preeditString().isEmpty())
            owner_.systemSeen_ = true;
        // Any event with an empty preedit, such as the one carrying a commit, ends the composing
        // state.
        owner_.systemComposing_ = !im->preeditString().isEmpty();
        return false;
    }

  private:
    ImeController& owner_;
};

ImeController::ImeController(Settings& settings, QWidget* owner)
    : QObject(owner), settings_(settings), owner_(owner) {
    const int stored = settings_.Ime.InputMethod;
    // Only a stored scheme from 1 to kImeMethodCount - 1 is taken; 0 or a value out of range keeps
    // the Cangjie default.
    if (stored >= 1 && stored < kImeMethodCount) method_ = static_cast<TImeMethod>(stored);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving into our own window (a clicked candidate) keeps the composition and the
        // target; any other move resets them and watches the new control if it takes Chinese
        // input.
        if (now && window_ && now->window() == window_) return;
        ime_.Reset();
        target_ = now;
        if (AcceptsChineseInput(now)) Watch(now);
        Refresh();
    });
    systemWatch_ = new SystemWatch(*this);
    // Installed on the whole application so that InputMethod events sent to any widget pass
    // through it.
    qApp->installEventFilter(systemWatch_);
}

ImeController::~ImeController() {
    // The filter is removed only while the application object still exists.
    if (qApp) qApp->removeEventFilter(systemWatch_);
}

void ImeController::Watch(QWidget* widget) {
    if (widget) widget->installEventFilter(this);
}

// Made once, parented to the owner; the connections below are also made only this once.
windows::TIMEform* ImeController::Window() {
    if (window_) return window_;
    window_ = new windows::TIMEform(owner_);
    window_->SetReadingLines(settings_.Ime.ShowCangji, settings_.Ime.ShowPingYin,
                             settings_.Ime.ShowCantonese);
    connect(window_, &windows::TIMEform::candidateClicked, this, [this](int index) {
        // A failed choice leaves everything as it is; target_ is a QPointer, so a deleted control
        // receives nothing.
        if (!ime_.Choose(index)) return;
        const std::string commit = ime_.TakeCommit();
        if (target_) Deliver(target_, QFromBig5(commit));
        Refresh();
    });
    connect(window_, &windows::TIMEform::pageClicked, this, [this](int delta) {
        delta > 0 ? ime_.NextPage() : ime_.PreviousPage();
        Refresh();
    });
    // The menu is rebuilt each time it opens, so its checks show the current scheme and settings.
    connect(window_->Menu(), &QMenu::aboutToShow, this, [this] { FillMenu(); });
    return window_;
}

QMenu* ImeController::Menu() { return Window()->Menu(); }

bool ImeController::SystemInputMethodActive() const {
    return systemSeen_ || SystemInputMethodConfigured();
}

bool ImeController::AcceptsChineseInput(const QWidget* widget) {
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled) &&
           widget->inputMethodQuery(Qt::ImEnabled).toBool() &&
           !widget->inputMethodQuery(Qt::ImReadOnly).toBool();
}

void ImeController::Restore() {
    if (settings_.Ime.IMEEnable && !SystemInputMethodActive()) SetEnabled(true);
}

// Switching on loads the scheme's data first; if that fails, the message goes to the sink and
// nothing else changes. justSwitched_ makes an auto-hidden window show once after turning on or
// changing scheme.
bool ImeController::SetEnabled(bool on) {
    if (on) {
        std::string message;
        if (!LoadImeMethodData(method_, settings_.Dirs.App + "YBCHAR.DAT", message)) {
            if (messages_) messages_(QFromBig5(message));
            return false;
        }
    }
    const bool changed = on != enabled_;
    justSwitched_ = on && (changed || ime_.Method() != method_);
    enabled_ = on;
    ime_.SetMethod(on ? method_ : TImeMethod::kOff);
    target_ = QApplication::focusWidget();
    Store();
    Refresh();
    // The signal goes out only on a real change, so choosing another scheme while on does not emit
    // it.
    if (changed) emit enabledChanged(on);
    return true;
}

bool ImeController::SetMethod(TImeMethod method) {
    if (method == TImeMethod::kOff) return SetEnabled(false);
    const TImeMethod before = method_;
    method_ = method;
    // On failure method_ goes back to the previous scheme, and while still on, the core is set to
    // that scheme again.
    if (!SetEnabled(true)) {
        method_ = before;
        if (enabled_) ime_.SetMethod(method_);
        return false;
    }
    return true;
}

void ImeController::NextMethod() {
    // Cycles through 1..kImeMethodCount-1 and never gives 0 (off). With a count of 8, scheme 7
    // gives 7 % 7 + 1 = 1 and scheme 3 gives 4.
    const int next = static_cast<int>(method_) % (kImeMethodCount - 1) + 1;
    SetMethod(static_cast<TImeMethod>(next));
}

void ImeController::Store() {
    settings_.Ime.IMEEnable = enabled_;
    // Visibility is stored as the same value as enabled.
    settings_.Ime.IMEVisible = enabled_;
    settings_.Ime.InputMethod = static_cast<int>(method_);
}

bool ImeController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Nothing is taken while a system method is composing or in a control without text input.
    if (systemComposing_ || !AcceptsChineseInput(widget)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Switch keys work even while our method is off.
    if (SwitchKey(key)) return true;
    if (!enabled_ || type == QEvent::KeyRelease) return false;
    // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress to the control instead of
    // firing a shortcut; that press comes back here and goes to FeedKey.
    if (type == QEvent::ShortcutOverride) {
        // Page Down chooses the next page of candidates, not the next poem.
        if (!WouldTake(key)) return false;
        key->accept();
        return true;
    }
    return FeedKey(widget, key);
}

// Ctrl+Alt with a scheme's key chooses that scheme; Ctrl and Shift pressed
// together and let go without another key go to the next scheme (after the
// last, off).  The pair acts on release, so that Ctrl+Shift+letter shortcuts
// of the controls still work.
bool ImeController::SwitchKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers();
    const int code = event->key();
    const bool pairKey = code == Qt::Key_Shift || code == Qt::Key_Control;
    if (event->type() == QEvent::KeyRelease) {
        // The switch happens on releasing Ctrl or Shift only when the pair was armed. From off,
        // ImeMethodAfter(kOff) picks the next scheme; after the last it gives kOff, which switches
        // off.
        if (!pairKey || !pairPressed_) return false;
        pairPressed_ = false;
        const TImeMethod next = ImeMethodAfter(enabled_ ? method_ : TImeMethod::kOff);
        next == TImeMethod::kOff ? SetEnabled(false) : SetMethod(next);
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    if (pairKey) {
        // Arms when Shift is pressed with Ctrl held, or Ctrl with Shift held. Any other key press
        // clears it below, so Ctrl+Shift+S never switches.
        pairPressed_ =
            code == Qt::Key_Shift ? bool(m & Qt::ControlModifier) : bool(m & Qt::ShiftModifier);
        return false;
    }
    pairPressed_ = false;
    if ((m & Qt::ControlModifier) && (m & Qt::AltModifier) && !(m & Qt::ShiftModifier)) {
        char key = 0;
        // Digits and letters become '0'..'9' and 'A'..'Z'; other keys stay 0. A chord with no
        // scheme (kOff) passes the key on.
        if (code >= Qt::Key_0 && code <= Qt::Key_9) key = static_cast<char>('0' + code - Qt::Key_0);
        if (code >= Qt::Key_A && code <= Qt::Key_Z) key = static_cast<char>('A' + code - Qt::Key_A);
        const TImeMethod chosen = ImeMethodOfChord(key);
        if (chosen != TImeMethod::kOff) {
            SetMethod(chosen);
            return true;
        }
    }
    return false;
}

bool ImeController::WouldTake(const QKeyEvent* event) const {
    const TImeKeyEvent key = ToImeKey(event);
    // Modified keys and kOther are never taken, and plain text keys always are. Named keys such as
    // Page Down, the arrows or Enter are taken only while a code or candidates are pending.
    if (key.ctrl || key.alt || key.key == TImeKey::kOther) return false;
    if (key.key == TImeKey::kNone) return true;
    return !ime_.Code().empty() || !ime_.Candidates().empty();
}

bool ImeController::FeedKey(QWidget* target, QKeyEvent* event) {
    target_ = target;
    // After the first key the auto-hidden window shows only while busy.
    justSwitched_ = false;
    const bool used = ime_.Key(ToImeKey(event));
    const std::string commit = ime_.TakeCommit();
    if (!commit.empty()) Deliver(target, QFromBig5(commit));
    Refresh();
    return used;
}

void ImeController::Deliver(QWidget* target, const QString& text) {
    // The send is synchronous, so sending_ covers exactly the event's delivery.
    if (!target || text.isEmpty()) return;
    QInputMethodEvent event;
    event.setCommitString(text);
    sending_ = true;
    QCoreApplication::sendEvent(target, &event);
    sending_ = false;
}

void ImeController::Refresh() {
    // With auto-hide the window shows only while a code is typed (and once
    // after the scheme changed).
    const bool busy = !ime_.Code().empty() || !ime_.Candidates().empty();
    const bool show = enabled_ && AcceptsChineseInput(target_) &&
                      (!settings_.Ime.AutoHide || justSwitched_ || busy);
    // No window exists until the first time there is something to show.
    if (!window_ && !show) return;  // made when it first has something to show
    Window()->ShowState(ime_);
    if (show && settings_.Ime.AutoMove) Place(target_);
    // setVisible is called only when visibility changes.
    if (show != window_->isVisible()) window_->setVisible(show);
}

// Under the caret of the control, inside the screen.
void ImeController::Place(QWidget* target) {
    QRect caret = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // A control with no caret rectangle gets a 1-pixel one at its bottom-left corner.
    if (!caret.isValid()) caret = QRect(0, target->height() - 1, 1, 1);
    QPoint at = target->mapToGlobal(caret.bottomLeft() + QPoint(0, 2));
    const QSize size = window_->sizeHint();
    if (QScreen* screen = target->screen()) {
        const QRect area = screen->availableGeometry();
        // Flips the window above the caret when it would pass the screen's bottom.
        if (at.y() + size.height() > area.bottom())
            at.setY(target->mapToGlobal(caret.topLeft()).y() - size.height() - 2);
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::max(at.y(), area.top()));
    }
    window_->move(at);
}

void ImeController::FillMenu() {
    QMenu* menu = window_->Menu();
    menu->clear();
    auto* group = new QActionGroup(menu);
    for (int m = 1; m < kImeMethodCount; ++m) {
        const auto method = static_cast<TImeMethod>(m);
        QAction* a = menu->addAction(QFromBig5(ImeMethodCaption(method)));
        a->setCheckable(true);
        a->setChecked(method == method_);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, method] { SetMethod(method); });
    }
    menu->addSeparator();
    // One lambda serves all five settings through a pointer to member; each change writes the
    // setting directly, reapplies the reading lines and refreshes.
    auto toggle = [&](const char* caption, bool ImeSettings::*field) {
        QAction* a = menu->addAction(QFromUtf8(caption));
        a->setCheckable(true);
        a->setChecked(settings_.Ime.*field);
        connect(a, &QAction::triggered, this, [this, field](bool on) {
            settings_.Ime.*field = on;
            window_->SetReadingLines(settings_.Ime.ShowCangji, settings_.Ime.ShowPingYin,
                                     settings_.Ime.ShowCantonese);
            Refresh();
        });
    };
    toggle("自動隱藏 (&V)", &ImeSettings::AutoHide);
    toggle("自動移動 (&M)", &ImeSettings::AutoMove);
    toggle("顯示倉頡碼 (&C)", &ImeSettings::ShowCangji);
    toggle("顯示國語讀音 (&Z)", &ImeSettings::ShowPingYin);
    toggle("顯示粵語讀音 (&T)", &ImeSettings::ShowCantonese);
    menu->addSeparator();
    QAction* off = menu->addAction(QFromUtf8("關閉輸入法"));
    connect(off, &QAction::triggered, this, [this] { SetEnabled(false); });
}

}  // namespace yb::app
