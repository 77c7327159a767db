#pragma once
// The program's own message boxes: a paper dialog with picture buttons, keys
// Y/N/O/C/H, Enter and Escape, and an optional number field.

#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <cstdint>
#include <vector>

#include "theme/ex_controls.h"
#include "windows/message_layout.h"

namespace yb::windows {

class TMessageForm : public QDialog {
    Q_OBJECT
  public:
    /// Builds the dialog; `numberInput` adds the number field (OK and Cancel).
    TMessageForm(const QString& text, uint16_t buttons, int helpContext, bool numberInput = false,
                 QWidget* parent = nullptr);
    uint16_t Buttons() const { return buttons_; }
    const std::vector<theme::PictureButton*>& ButtonWidgets() const { return widgets_; }
    QLabel* TextLabel() const { return label_; }
    QSpinBox* Number() const { return number_; }
    const MessageLayout& Layout() const { return layout_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Help();
    uint16_t buttons_;
    int helpContext_;
    QLabel* label_ = nullptr;
    QSpinBox* number_ = nullptr;
    std::vector<theme::PictureButton*> widgets_;
    MessageLayout layout_;
};

/// Handler for help requests of dialogs (set by the program; may be empty).
void SetHelpHandler(std::function<void(int context)> handler);
void RequestHelp(int context);

void ShowThemedMessage(const QString& text);
void ShowThemedMessageAt(const QString& text, int x, int y);
int ThemedMessageDlg(const QString& text, uint16_t buttons, int helpContext);
int ThemedMessageDlgAt(const QString& text, uint16_t buttons, int helpContext, int x, int y);
/// OK and Cancel with a number field; the field's number after OK, else `value`.
int16_t ThemedInputNumber(const QString& prompt, int16_t minimum, int16_t maximum, int16_t value);

}  // namespace yb::windows
