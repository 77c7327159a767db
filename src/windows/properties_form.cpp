/*
 * Builds a fixed-size, frameless, always-on-top dialog holding a property grid and three picture
 * buttons, and runs it modally through Execute. Edits reach the bound variables only through the
 * grid's Apply after an OK result, so Cancel or Escape leave them untouched. Keys, and mouse drags
 * on the bare paper surface, are handled here because the window has no system frame or caption.
 */
#include "windows/properties_form.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "theme/picture.h"
#include "windows/dialog_style.h"
#include "windows/message_dialog.h"
#include "windows/message_layout.h"

namespace yb::windows {

namespace {
// The grid's paper colour (the placeholder rectangle's fill).
const QColor kGridColour(0xFA, 0xFF, 0xE6);
}  // namespace

TPropertiesForm::TPropertiesForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QString::fromUtf8("詩文資料"));
    setFont(DialogFont());
    setFixedSize(kWidth, kHeight);

    grid_ = new theme::tybPropertyGrid(this);
    grid_->setGeometry(kGridLeft, kGridTop, kGridWidth, kGridHeight);
    grid_->setFrameShape(QFrame::Box);
    grid_->setShowGrid(true);
    grid_->setFont(DialogFont());
    grid_->ChangedColor = QColor(0, 0, 0xFF);
    grid_->PlaceholderColor = QColor(0x90, 0x90, 0x90);
    grid_->ReadOnlyColor = QColor(0x40, 0x40, 0x60);
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Base, kGridColour);
    palette.setColor(QPalette::Text, QColor(kInk));
    grid_->setPalette(palette);

    struct ButtonPlace {
        const char* picture;
        const char* caption;
        int left;
        int result;
    };
    const ButtonPlace places[] = {{"button_ok", "確定", 123, kMrOk},
                                  {"button_cancel", "取消", 195, kMrCancel},
                                  {"button_help", "說明", 267, kMrHelp}};
    for (const ButtonPlace& place : places) {
        auto* button = new theme::PictureButton(this);
        // Each button picture is one strip split into four frames; when it fails to load, the
        // frame list stays empty and the button falls back to 60 by 24 pixels, still placed at y
        // 431 with its tooltip and click.
        QImage image = theme::LoadPicture(QString("RES:\\%1.gif").arg(place.picture), 1.0, nullptr,
                                          theme::ScreenPixelRatio());
        std::vector<QImage> frames;
        if (!image.isNull()) frames = theme::SplitPicture(image, 4);
        button->SetPictures(frames);
        button->SetKind(theme::kGifFrames);
        button->SetTransparentHit(false);
        const QSize size = frames.empty() ? QSize(60, 24) : theme::LogicalSize(frames[0]);
        button->setGeometry(place.left, 431, size.width(), size.height());
        button->setToolTip(QString::fromUtf8(place.caption));
        button->setCursor(Qt::PointingHandCursor);
        // Copied out of the loop reference so the lambda keeps its own value; Help asks for the
        // current help context and leaves the dialog open, while the other two end exec with their
        // result.
        const int result = place.result;
        connect(button, &theme::PictureButton::clicked, this, [this, result] {
            if (result == kMrHelp)
                RequestHelp(helpContext_);
            else
                done(result);
        });
        buttons_.push_back(button);
    }
    grid_->setFocus();
    built_ = true;
}

void TPropertiesForm::Revert() {
    // Does nothing until built_ is set as the constructor's last step.
    if (built_) grid_->Revert();
}

int TPropertiesForm::Execute() {
    const int result = exec();
    // Only OK writes the edited values back; any other result leaves the bound variables as they
    // were.
    if (result == kMrOk) grid_->Apply();
    return result;
}

void TPropertiesForm::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Control- or Shift-Enter finishes with OK.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        done(kMrOk);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Escape while the grid has an editor open is swallowed, so it cannot close the dialog.
        if (!grid_->IsEditing()) done(kMrCancel);
        return;
    }
    if (key == Qt::Key_F1) {
        RequestHelp(helpContext_);
        return;
    }
    // No default-button behaviour of QDialog: a bare Enter belongs to the grid.
    event->accept();
}

void TPropertiesForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPaperFrame(painter, rect());
}

// The paper surface moves the window like a caption.
void TPropertiesForm::mousePressEvent(QMouseEvent* event) {
    // childAt returning null means the press is on the paper rather than on the grid or a button;
    // the offset from the frame's corner keeps the grabbed point under the cursor while moving.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void TPropertiesForm::mouseMoveEvent(QMouseEvent* event) {
    // Moves only while the left button is still held.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
}

void TPropertiesForm::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace yb::windows
