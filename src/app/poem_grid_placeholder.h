#pragma once
// Stand-in for the poem grid until the reading grid arrives: it lays the shown
// article's lines into cells (vertical columns right to left, or rows) with the
// theme's cell size, grid lines and colours, without selection or hints.

#include <QColor>
#include <QStringList>
#include <QWidget>

#include "theme/theme_model.h"

namespace yb::app {

class PoemGridPlaceholder : public QWidget {
    Q_OBJECT
  public:
    explicit PoemGridPlaceholder(QWidget* parent = nullptr);
    void SetLines(const QStringList& lines);
    const QStringList& Lines() const { return lines_; }
    void SetGrid(const theme::GridSettings& grid, const QFont& font, QColor text, QColor background,
                 QColor gridLine);
    /// Cells across and down for the current size.
    QSize CellCount() const;

  signals:
    void wheelSteps(int steps);

  protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;

  private:
    QStringList lines_;
    theme::GridSettings grid_;
    QFont font_;
    QColor text_ = Qt::black, background_ = Qt::transparent, gridLine_ = Qt::lightGray;
};

}  // namespace yb::app
