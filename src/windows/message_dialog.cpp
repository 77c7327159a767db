/*
 * Builds a frameless message dialog whose picture buttons, text label and optional spin box are
 * placed by LayoutMessage, then shaped by MessageDialogShape and painted as paper. The buttons
 * mask selects which button kinds appear, in kind order; each button click and each shortcut key
 * ends the dialog with a result, except help, which goes to a program-wide handler set by
 * SetHelpHandler. The free functions centre the dialog on the primary screen and run it modally.
 */
#include "windows/message_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <functional>

#include "theme/picture.h"
#include "windows/dialog_style.h"

namespace yb::windows {

namespace {
// A function-local static, so the handler exists before any dialog is built and one handler serves
// them all.
std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
}  // namespace

void SetHelpHandler(std::function<void(int context)> handler) {
    HelpHandler() = std::move(handler);
}

void RequestHelp(int context) {
    // With no handler set, a help request does nothing.
    if (HelpHandler()) HelpHandler()(context);
}

TMessageForm::TMessageForm(const QString& text, uint16_t buttons, int helpContext, bool numberInput,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      buttons_(buttons),
      helpContext_(helpContext) {
    setWindowTitle(QString::fromUtf8("韻筆"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    const QFont font = DialogFont();
    setFont(font);

    std::vector<QSize> sizes;
    for (int kind = 0; kind < kMessageButtonKinds; ++kind) {
        // Bit `kind` of the mask selects the button; a mask with only bits 2 and 3 set gives the
        // OK and Cancel kinds.
        if (!(buttons & (1u << kind))) continue;
        auto* button = new theme::PictureButton(this);
        const char* picture = ButtonPicture(kind);
        QImage image;
        // Kinds with an empty picture name skip loading and so get no frames.
        if (*picture)
            image = theme::LoadPicture(QString("RES:\\%1.gif").arg(picture), 1.0, nullptr,
                                       theme::ScreenPixelRatio());
        std::vector<QImage> frames;
        // The loaded picture is split into four frames for the button.
        if (!image.isNull()) frames = theme::SplitPicture(image, 4);
        button->SetPictures(frames);
        button->SetKind(theme::kGifFrames);
        button->SetTransparentHit(false);
        // Without frames the button still gets a 24 by 12 size, so the layout keeps a slot for it.
        QSize size = frames.empty() ? QSize(24, 12) : theme::LogicalSize(frames[0]);
        button->resize(size);
        button->setToolTip(QString::fromUtf8(ButtonCaption(kind)));
        const int result = ButtonResult(kind);
        connect(button, &theme::PictureButton::clicked, this, [this, result] {
            // The help button leaves the dialog open.
            if (result == kMrHelp)
                Help();
            else
                done(result);
        });
        button->setCursor(Qt::PointingHandCursor);
        sizes.push_back(size);
        widgets_.push_back(button);
    }

    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setFont(font);
    label_->setTextFormat(Qt::RichText);
    label_->setContentsMargins(0, 0, 0, 0);
    label_->setStyleSheet("color: #2a2522; background: transparent;");
    label_->setText(ParagraphHtml(text));
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QSize editSize;
    int spinWidth = 0;
    if (numberInput) {
        number_ = new QSpinBox(this);
        number_->setFont(font);
        number_->setStyleSheet(
            "QSpinBox { background: #fbf6ea; border: 1px solid #2a2522; color: #2a2522; }");
        editSize = number_->sizeHint();
        spinWidth = 0;  // the spin arrows are part of the field here
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // The layout measures the text at a width it chooses, through this callback.
    layout_ = LayoutMessage([&](int width) { return MeasureParagraph(text, font, width); }, sizes,
                            screenWidth, numberInput, editSize, spinWidth);
    label_->setGeometry(layout_.Label);
    if (number_) number_->setGeometry(layout_.Edit.united(layout_.Spin));
    // Button rectangles come back in the order of `sizes`, which is the order of widgets_.
    for (size_t i = 0; i < widgets_.size(); ++i) widgets_[i]->setGeometry(layout_.Buttons[i]);
    setFixedSize(layout_.ClientWidth, layout_.ClientHeight);
    // The mask is built from the final fixed size, so it must come after setFixedSize.
    setMask(MessageDialogShape(size()));
    if (number_) number_->setFocus();
}

void TMessageForm::Help() { RequestHelp(helpContext_); }

void TMessageForm::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    // Inside the number field only Enter and Escape act.
    if (number_ && number_->hasFocus() && key != Qt::Key_Return && key != Qt::Key_Enter &&
        key != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    int result = MessageKeyResult(key, buttons_);
    if (result == kMrHelp) {
        Help();
        return;
    }
    if (result != kMrNone) {
        done(result);
        return;
    }
    event->accept();  // no default-button behaviour of QDialog
}

void TMessageForm::mouseReleaseEvent(QMouseEvent* event) {
    // Without buttons a click on the text closes the box.
    if (widgets_.empty() && label_->geometry().contains(event->position().toPoint())) done(kMrOk);
}

void TMessageForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPaperFrame(painter, rect());
}

// The dialog is centred in the primary screen's available area, and a non-negative x or y replaces
// that coordinate alone; a 1024-wide area and a 300-wide form give x = 362.
int ThemedMessageDlgAt(const QString& text, uint16_t buttons, int helpContext, int x, int y) {
    TMessageForm form(text, buttons, helpContext, false, QApplication::activeWindow());
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QPoint at((area.width() - form.width()) / 2 + area.left(),
              (area.height() - form.height()) / 2 + area.top());
    if (x >= 0) at.setX(x);
    if (y >= 0) at.setY(y);
    form.move(at);
    return form.exec();
}

int ThemedMessageDlg(const QString& text, uint16_t buttons, int helpContext) {
    return ThemedMessageDlgAt(text, buttons, helpContext, -1, -1);
}

void ShowThemedMessage(const QString& text) { ThemedMessageDlg(text, kMbOk, 0); }

void ShowThemedMessageAt(const QString& text, int x, int y) {
    ThemedMessageDlgAt(text, kMbOk, 0, x, y);
}

int16_t ThemedInputNumber(const QString& prompt, int16_t minimum, int16_t maximum, int16_t value) {
    TMessageForm form(prompt, kMbOk | kMbCancel, 0, true, QApplication::activeWindow());
    form.Number()->setRange(minimum, maximum);
    form.Number()->setValue(value);
    // Any result but OK, Escape included, returns the value passed in unchanged.
    if (form.exec() == kMrOk) return static_cast<int16_t>(form.Number()->value());
    return value;
}

}  // namespace yb::windows
