#pragma once
// The poem data dialog: a property grid over the paper surface with OK,
// Cancel and Help picture buttons.

#include <QDialog>
#include <QPoint>
#include <vector>

#include "theme/ex_controls.h"
#include "theme/property_grid.h"

namespace yb::windows {

class TPropertiesForm : public QDialog {
    Q_OBJECT
  public:
    explicit TPropertiesForm(QWidget* parent = nullptr);

    theme::tybPropertyGrid* Grid() const { return grid_; }
    /// Binds rows to the caller's variables.
    void AddProperties(const theme::tPropertyDataArray& rows) { grid_->AddProperties(rows); }
    /// Reloads the grid from the bound variables (nothing before the form is built).
    void Revert();
    void SetHelpContext(int context) { helpContext_ = context; }
    int HelpContext() const { return helpContext_; }
    /// The OK, Cancel and Help buttons, in that order.
    const std::vector<theme::PictureButton*>& Buttons() const { return buttons_; }

    /// Shows the dialog modally; after OK (result 1) the edited values are
    /// written back to the variables. Returns the result (1 OK, 2 Cancel).
    int Execute();

    /// Where the grid sits and its background colour.
    static constexpr int kGridLeft = 27, kGridTop = 34, kGridWidth = 300, kGridHeight = 381;
    static constexpr int kWidth = 354, kHeight = 473;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    theme::tybPropertyGrid* grid_ = nullptr;
    std::vector<theme::PictureButton*> buttons_;
    int helpContext_ = 0;
    bool built_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace yb::windows
