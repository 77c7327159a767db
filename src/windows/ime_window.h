#pragma once
// The input method's small window: the scheme's button, the code being typed,
// a row of ten candidates with the page, and the readings of the last
// character sent.  It floats above the program and never takes the keyboard
// focus, so typing stays in the control being written into; clicks on it
// only choose.

#include <QWidget>
#include <array>

#include "chars/input_method.h"

class QLabel;
class QToolButton;
class QMenu;

namespace yb::windows {

class TIMEform : public QWidget {
    Q_OBJECT
  public:
    explicit TIMEform(QWidget* owner = nullptr);

    /// Shows the state of the input method.
    void ShowState(const TInputMethod& ime);
    /// Which reading lines of the last character show under the candidates.
    void SetReadingLines(bool cangjie, bool mandarin, bool cantonese);
    /// The menu the scheme button opens (filled by the owner).
    QMenu* Menu() const { return menu_; }
    /// Texts shown, for tests: the code and the candidate cells.
    QString CodeText() const;
    QString CandidateText(int cell) const;

  signals:
    /// A candidate cell was clicked: its index over all pages.
    void candidateClicked(int index);
    /// The page buttons: +1 next, -1 previous.
    void pageClicked(int delta);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QToolButton* method_;
    QLabel* code_;
    QLabel* page_;
    QToolButton* previous_;
    QToolButton* next_;
    std::array<QToolButton*, TInputMethod::kPageSize> cells_{};
    QLabel* readings_;
    QMenu* menu_;
    bool showCangjie_ = false, showMandarin_ = false, showCantonese_ = false;
    int firstShown_ = 0;
    QPoint dragOffset_;
};

}  // namespace yb::windows
