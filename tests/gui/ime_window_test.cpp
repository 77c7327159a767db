// The program's own input method in the writing window, offscreen: switched on
// with F12, 登高 typed in Cangjie into the grid, and living beside a system
// input method (synthetic key and input method events).
#include "windows/ime_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/ime_controller.h"
#include "app/script_parser.h"
#include "windows/search_window.h"
#include "writing_fixture.h"

namespace yb::app {
namespace {

class ImeWindowTest : public WritingWindowTest {
  protected:
    void SetUp() override {
        WritingWindowTest::SetUp();
        settings_.Ime.AutoHide = false;  // the window stays up between codes
    }
    void Chord(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(window_->PoemGrid(), &event);
    }
    // Presses and releases each ASCII key on the poem grid.
    void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            const int code = (*k >= 'a' && *k <= 'z') ? *k - 'a' + Qt::Key_A : *k;
            const QString text = QString(QChar(*k));
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
            QCoreApplication::sendEvent(window_->PoemGrid(), &press);
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
            QCoreApplication::sendEvent(window_->PoemGrid(), &release);
        }
    }
    // Cells holding anything at all (a key let through is typed full-width).
    int FilledCells() {
        int filled = 0;
        for (const tLine& line : Poem().lines)
            for (const tPoemChar& c : line.cells)
                filled += !c.IsFiller() && !c.IsEmpty() && c.status != TCellStatus::csEmpty;
        return filled;
    }
    ImeController* Ime() { return window_->InputMethod(); }
};

TEST_F(ImeWindowTest, F12AndCangjieTypeDengGaoIntoTheGrid) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    QAction* use = window_->FindAction("AC_USE_IME");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->shortcut(), QKeySequence(Qt::Key_F12));
    ASSERT_FALSE(Ime()->Enabled());
    // F12 pressed in the grid of the active window.
    window_->show();
    QApplication::setActiveWindow(window_.get());
    window_->PoemGrid()->setFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return QApplication::focusWidget() == window_->PoemGrid(); }));
    QTest::keyClick(window_->PoemGrid(), Qt::Key_F12);
    ASSERT_TRUE(Ime()->Enabled()) << messages_.join("\n").toStdString();
    EXPECT_TRUE(use->isChecked());
    EXPECT_EQ(Ime()->Method(), TImeMethod::kCangjie);

    Type("nomrt ");  // 登 is the only character of its code: sent at once
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登"));
    windows::TIMEform* form = Ime()->Window();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    Type("yrbr");
    EXPECT_EQ(form->CodeText(), "YRBR");
    EXPECT_EQ(FilledCells(), 1);  // the code's keys did not reach the grid
    Type(" ");
    EXPECT_EQ(form->CandidateText(0), QString::fromUtf8("1.高"));
    Type("1");
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登高"));
    EXPECT_EQ(FilledCells(), 2);

    // The window floats without ever taking the focus from the grid.
    EXPECT_TRUE(form->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(form->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(form->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(form->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QApplication::focusWidget(), window_->PoemGrid());
    EXPECT_EQ(QApplication::activeWindow(), window_.get());

    // F12 again (the method lets it through to its shortcut): off, and a
    // letter is typed as it is.
    QTest::keyClick(window_->PoemGrid(), Qt::Key_F12);
    EXPECT_FALSE(Ime()->Enabled());
    EXPECT_FALSE(form->isVisible());
    Type("a");
    EXPECT_EQ(FilledCells(), 3);
    EXPECT_TRUE(settings_.Ime.InputMethod == 1 && !settings_.Ime.IMEEnable);
}

TEST_F(ImeWindowTest, CtrlISwitchesSchemesAndTheMenuOffersThem) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    Trigger("AC_USE_IME");
    Trigger("AC_SWITCH_IMES");
    EXPECT_EQ(Ime()->Method(), TImeMethod::kCantoneseLshk);
    Type("dang11gou11");
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登高"));
    for (int i = 0; i < 6; ++i) Trigger("AC_SWITCH_IMES");
    EXPECT_EQ(Ime()->Method(), TImeMethod::kCangjie);  // after the last, the first
    // A click on a candidate of the window sends it to the grid.
    Type("yrbr ");
    auto* second = Ime()->Window()->findChild<QToolButton*>("IMECandidate1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QString::fromUtf8("2.詗"));
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登高詗"));
    emit Ime()->Menu()->aboutToShow();
    QStringList captions;
    for (QAction* a : Ime()->Menu()->actions())
        if (a->isCheckable() && a->isChecked()) captions << a->text();
    EXPECT_TRUE(captions.contains(QString::fromUtf8("倉頡輸入法 (&J)")))
        << captions.join("|").toStdString();
}

TEST_F(ImeWindowTest, ScriptsStartAndStopIt) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    for (int i = 0; i < 2; ++i) {  // STARTIME twice leaves it on
        window_->RunScript("STARTIME", stThemeAction, true);
        EXPECT_TRUE(Ime()->Enabled()) << i;
    }
    window_->RunScript("STOPIME", stThemeAction, true);
    EXPECT_FALSE(Ime()->Enabled());
}

TEST_F(ImeWindowTest, BesideASystemInputMethod) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    // A system input method's commit goes to the grid as it is.
    Commit(QString::fromUtf8("登"), "deng");
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登"));
    EXPECT_TRUE(Ime()->SystemInputMethodActive());
    // Ours was on last time, but stays off while a system method is there ...
    settings_.Ime.IMEEnable = true;
    Ime()->Restore();
    EXPECT_FALSE(Ime()->Enabled());
    // ... until the user switches it on.
    Trigger("AC_USE_IME");
    ASSERT_TRUE(Ime()->Enabled());

    // With both on: a code of ours in progress, and a system commit that
    // arrives meanwhile is neither fed to ours nor swallowed.
    Type("yrb");
    EXPECT_EQ(Ime()->State().Code(), "yrb");
    Commit(QString::fromUtf8("高"));
    EXPECT_EQ(Ime()->State().Code(), "yrb");
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登高"));
    EXPECT_EQ(FilledCells(), 2);

    // While the system method composes, keys are its own: ours leaves them.
    QInputMethodEvent composing(QString("x"), {});
    QCoreApplication::sendEvent(window_->PoemGrid(), &composing);
    Type("r");
    EXPECT_EQ(Ime()->State().Code(), "yrb");
    QInputMethodEvent done;
    QCoreApplication::sendEvent(window_->PoemGrid(), &done);
    Type("r ");  // yrbr: 高 and 詗
    ASSERT_EQ(Ime()->State().State(), TInputState::kChoosing);

    // Page Down while choosing is the input method's, not the next poem's
    // shortcut; a plain letter never asks to override a shortcut when ours is off.
    QKeyEvent pageDown(QEvent::ShortcutOverride, Qt::Key_PageDown, Qt::NoModifier);
    pageDown.ignore();
    QCoreApplication::sendEvent(window_->PoemGrid(), &pageDown);
    EXPECT_TRUE(pageDown.isAccepted());
    Type("1");
    EXPECT_EQ(FilledText(Poem()).right(1), QString::fromUtf8("高"));
    Trigger("AC_USE_IME");
    QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_N, Qt::NoModifier, "n");
    letter.ignore();
    QCoreApplication::sendEvent(window_->PoemGrid(), &letter);
    EXPECT_FALSE(letter.isAccepted());
}

TEST_F(ImeWindowTest, WhileReadingTheSearchBoxTakesTheText) {
    Trigger("AC_USE_IME");
    ASSERT_TRUE(Ime()->Enabled());
    // The reading grid takes no text: its keys are not the method's.
    Type("nomrt ");
    EXPECT_TRUE(Ime()->State().Code().empty());
    EXPECT_FALSE(Ime()->Window()->isVisible());

    windows::TSearchForm* search = window_->SearchWindow();
    search->show();
    QLineEdit* box = search->QueryBox();
    QApplication::setActiveWindow(search);
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }));
    QTest::keyClicks(box, "nomrt ");
    EXPECT_EQ(box->text(), QString::fromUtf8("登"));
    EXPECT_TRUE(Ime()->Window()->isVisible());
    // A key the method does not take reaches the box as it is.
    QTest::keyClicks(box, "A");
    EXPECT_EQ(box->text(), QString::fromUtf8("登A"));
    search->hide();
}

TEST_F(ImeWindowTest, AutoHideShowsTheWindowOnlyWhileTyping) {
    settings_.Ime.AutoHide = true;
    EnterWithScore("七言律詩（仄起，首句入韻）");
    window_->show();
    QApplication::setActiveWindow(window_.get());
    window_->PoemGrid()->setFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return QApplication::focusWidget() == window_->PoemGrid(); }));
    Trigger("AC_USE_IME");
    windows::TIMEform* form = Ime()->Window();
    EXPECT_TRUE(form->isVisible());  // once, to show the scheme just chosen
    Type("nomrt ");
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登"));
    EXPECT_FALSE(form->isVisible());
    Type("yr");
    EXPECT_TRUE(form->isVisible());
    Type("br ");
    EXPECT_TRUE(form->isVisible());  // choosing between 高 and 詗
    Type("1");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(FilledText(Poem()), QString::fromUtf8("登高"));
    // The menu turns it off: the window stays.
    emit Ime()->Menu()->aboutToShow();
    for (QAction* a : Ime()->Menu()->actions())
        if (a->text() == QString::fromUtf8("自動隱藏 (&V)")) a->trigger();
    EXPECT_FALSE(settings_.Ime.AutoHide);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ImeWindowTest, CtrlAltAndCtrlShiftSwitchSchemes) {
    EnterWithScore("七言律詩（仄起，首句入韻）");
    ASSERT_FALSE(Ime()->Enabled());
    // Ctrl+Alt+P: pinyin, switched on.
    Chord(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(Ime()->Enabled());
    EXPECT_EQ(Ime()->Method(), TImeMethod::kPinyin);
    Type("gao");
    EXPECT_EQ(Ime()->State().Code(), "gao");
    // Ctrl+Alt+2: 學會式, with the code dropped.
    Chord(QEvent::KeyPress, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Ime()->Method(), TImeMethod::kCantoneseLshk);
    EXPECT_TRUE(Ime()->State().Code().empty());
    // Ctrl, then Shift, both let go: the next scheme.
    Chord(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Chord(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    Chord(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    Chord(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(Ime()->Method(), TImeMethod::kCantoneseYale);
    // Ctrl+Shift+Z is a shortcut, not a switch.
    Chord(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    Chord(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
    Chord(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Chord(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Chord(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Ime()->Method(), TImeMethod::kCantoneseYale);
    // After the ETen zhuyin scheme the pair switches the method off.
    Chord(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Ime()->Method(), TImeMethod::kZhuyinEten);
    Chord(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    Chord(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
    Chord(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Ime()->Enabled());
    EXPECT_EQ(settings_.Ime.InputMethod, static_cast<int>(TImeMethod::kZhuyinEten));
}

}  // namespace
}  // namespace yb::app
