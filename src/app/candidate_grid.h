#pragma once
// The side grid of writing mode (SG_WIZARD): the characters that fit the
// caret cell of the poem being written, most frequent first, filling the rows
// left to right.  Clicking one hands it to the owner, which fills the cell.

#include <QColor>
#include <QFont>
#include <QWidget>
#include <string>
#include <vector>

#include "theme/theme_model.h"
#include "windows/wheel_router.h"

namespace yb::app {

class CandidateGrid : public QWidget {
    Q_OBJECT
  public:
    explicit CandidateGrid(QWidget* parent = nullptr);
    void SetGrid(const theme::GridSettings& grid, const QFont& font, QColor text, QColor background,
                 QColor gridLine);
    /// The characters to offer (Big5, two bytes each; odd bytes are dropped).
    void SetCandidates(const std::string& big5);
    /// The characters offered, one Big5 string each.
    const std::vector<std::string>& Candidates() const { return candidates_; }
    /// Cells across and down for the current size.
    QSize CellCount() const;
    /// The rectangle of candidate `index` (empty when it is not in view).
    QRect CandidateRect(int index) const;

  signals:
    /// A candidate was clicked (Big5).
    void chosen(const std::string& big5);
    void wheelSteps(int steps);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

  private:
    int IndexAt(QPoint p) const;
    std::vector<std::string> candidates_;
    std::vector<QString> shown_;
    theme::GridSettings grid_;
    QFont font_;
    QColor text_ = Qt::black, background_ = Qt::transparent, gridLine_ = Qt::lightGray;
    int firstRow_ = 0;
    windows::WheelSteps wheelSteps_;
};

}  // namespace yb::app
