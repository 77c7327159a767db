// The input method's actions: F12 switches it on and off, Ctrl+I goes to the
// next scheme, and the menu action pops up the scheme menu.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include "app/command_line.h"
#include "app/ime_controller.h"
#include "app/main_window.h"
#include "app/writing_controller.h"
#include "windows/ime_window.h"

namespace yb::app {

// Order matters: the F12 check is connected to enabledChanged before Restore runs last, so a
// restored "on" state shows as checked.
void TPoemForm::ConnectImeActions() {
    ime_ = std::make_unique<ImeController>(settings_, this);
    ime_->SetMessageSink([this](const QString& text) { Message(text); });
    ime_->Watch(PoemGrid());
    // Returns null when the form has no action of that name, so its connection is skipped; an
    // empty key leaves any existing shortcut alone.
    auto offer = [this](const char* name, const char* caption, QKeySequence key) {
        QAction* action = FindAction(name);
        if (!action) return action;
        action->setEnabled(true);
        action->setText(QString::fromUtf8(caption));
        action->setToolTip(QString::fromUtf8(caption));
        if (!key.isEmpty()) action->setShortcut(key);
        return action;
    };
    if (QAction* use = offer("AC_USE_IME", "輸入法 (F12)", QKeySequence(Qt::Key_F12))) {
        use->setCheckable(true);
        connect(use, &QAction::triggered, this, [this, use] {
            ime_->SetEnabled(!ime_->Enabled());
            // The check is set from the state after the call, since switching on can fail when the
            // scheme's data does not load.
            use->setChecked(ime_->Enabled());
        });
        // Keeps the check in step when the method is switched some other way, such as Ctrl+Shift
        // or the menu.
        connect(ime_.get(), &ImeController::enabledChanged, use, &QAction::setChecked);
    }
    // What a script's STARTIME runs: on, never off.
    auto* start = new QAction(QString::fromUtf8("啟動輸入法"), this);
    start->setObjectName("AC_START_IME");
    actions_.push_back(start);
    connect(start, &QAction::triggered, this, [this] { ime_->SetEnabled(true); });
    if (QAction* stop = offer("AC_STOP_IME", "關閉輸入法", {}))
        connect(stop, &QAction::triggered, this, [this] { ime_->SetEnabled(false); });
    if (QAction* next =
            offer("AC_SWITCH_IMES", "下一種輸入法 (Ctrl+I)", QKeySequence(Qt::CTRL | Qt::Key_I)))
        connect(next, &QAction::triggered, this, [this] { ime_->NextMethod(); });
    if (QAction* menu = offer("AC_IME_MENU", "輸入法選單", {}))
        connect(menu, &QAction::triggered, this, [this] { ime_->Menu()->popup(QCursor::pos()); });
    ime_->Restore();
}

void ScreenshotInputMethod(TPoemForm& window, const CommandLine& line) {
    // Deferred until the event loop runs, so the form exists and can take keys.
    QTimer::singleShot(0, &window, [&window, line] {
        if (!window.Writing()->StartOnScore(QString::fromStdString(line.WriteScore),
                                            QString::fromStdString(line.WriteText),
                                            QString::fromStdString(line.WriteCaret)))
            qWarning("no score titled %s", line.WriteScore.c_str());
        ImeController* ime = window.InputMethod();
        ime->Window()->SetReadingLines(true, true, true);
        ime->SetMethod(TImeMethod::kCangjie);
        // The keys as the grid receives them: 登 by its code, then 高's code
        // looked up, its candidates waiting for a digit.
        for (const char key : std::string_view("nomrt yrbr ")) {
            // Maps a lowercase letter to its Qt key code ('n' gives Qt::Key_A + 13, Key_N) and a
            // space to Key_Space; the text travels with it.
            const int code = key == ' ' ? Qt::Key_Space : key - 'a' + Qt::Key_A;
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(QChar(key)));
            // Sent to the grid, so the controller's filter on the grid handles it like typed keys.
            QApplication::sendEvent(window.PoemGrid(), &press);
        }
        // The grab waits 600 ms so the input method's window has time to appear.
        QTimer::singleShot(600, &window, [&window, line] {
            QImage shot = window.grab().toImage();
            QWidget* form = window.InputMethod()->Window();
            QPainter painter(&shot);
            // The input method's window is a separate window that the form's grab leaves out, so
            // it is painted onto the shot at its place in form coordinates.
            painter.drawImage(window.mapFromGlobal(form->pos()), form->grab().toImage());
            painter.end();
            shot.save(QString::fromStdString(line.Screenshot));
            QApplication::exit(0);
        });
    });
}

}  // namespace yb::app
