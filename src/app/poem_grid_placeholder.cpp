/*
 * Paints text lines into a centred block of fixed-size cells, one character per cell, with grid
 * settings, font and colours handed in from outside. Each setter only stores its values and asks
 * for a repaint, and paintEvent works the whole layout out again from the widget's current size.
 * In vertical layout each line fills a column starting at the right edge, and in horizontal layout
 * each line fills a row from the top. Wheel turns are passed on as whole notches through
 * wheelSteps.
 */
#include "app/poem_grid_placeholder.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace yb::app {

PoemGridPlaceholder::PoemGridPlaceholder(QWidget* parent) : QWidget(parent) {
    // Cells are 40 by 40 until SetGrid hands in the theme's sizes.
    grid_.CellWidth = grid_.CellHeight = 40;
}

void PoemGridPlaceholder::SetLines(const QStringList& lines) {
    lines_ = lines;
    update();
}

void PoemGridPlaceholder::SetGrid(const theme::GridSettings& grid, const QFont& font, QColor text,
                                  QColor background, QColor gridLine) {
    grid_ = grid;
    font_ = font;
    text_ = text;
    background_ = background;
    gridLine_ = gridLine;
    update();
}

QSize PoemGridPlaceholder::CellCount() const {
    // Sizes below 4 pixels are raised to 4, so the division never meets zero, and there is at
    // least one cell each way even when the widget is smaller than a cell. For example, width 170
    // with 40-pixel cells gives 4 columns.
    int cw = std::max(4, grid_.CellWidth), ch = std::max(4, grid_.CellHeight);
    return {std::max(1, width() / cw), std::max(1, height() / ch)};
}

void PoemGridPlaceholder::wheelEvent(QWheelEvent* event) {
    // 120 units make one standard wheel notch, so deltas under 120 from fine-grained wheels give 0
    // steps and no signal, but the event is still accepted.
    int steps = event->angleDelta().y() / 120;
    if (steps != 0) emit wheelSteps(steps);
    event->accept();
}

void PoemGridPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!grid_.Transparent && background_.alpha() > 0) painter.fillRect(rect(), background_);
    const int cw = std::max(4, grid_.CellWidth), ch = std::max(4, grid_.CellHeight);
    const QSize count = CellCount();
    // Centre the block of cells in the control.
    const int offsetX = (width() - count.width() * cw) / 2;
    // With width 170 and 4 columns of 40, the spare 10 pixels are split, giving an offset of 5.
    const int offsetY = (height() - count.height() * ch) / 2;
    if (grid_.GridLineWidth > 0) {
        QPen pen(gridLine_, grid_.GridLineWidth);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        for (int i = 0; i <= count.width(); ++i)
            painter.drawLine(offsetX + i * cw, offsetY, offsetX + i * cw,
                             offsetY + count.height() * ch);
        for (int j = 0; j <= count.height(); ++j)
            painter.drawLine(offsetX, offsetY + j * ch, offsetX + count.width() * cw,
                             offsetY + j * ch);
    }
    painter.setFont(font_);
    painter.setPen(text_);
    // Each line starts a new column (or row); long lines run on.
    const int along = grid_.Horizontal ? count.width() : count.height();
    const int across = grid_.Horizontal ? count.height() : count.width();
    int slot = 0;
    for (const QString& line : lines_) {
        const QList<uint> characters = line.toUcs4();
        int pos = 0;
        do {
            // When every column (or row) is used, the remaining text is simply not drawn.
            if (slot >= across) return;
            for (int k = 0; k < along && pos < characters.size(); ++k, ++pos) {
                char32_t c = characters[pos];
                // Slot 0 is the rightmost column: with 4 columns, slot 0 paints into column 3 and
                // slot 1 into column 2.
                int col = grid_.Horizontal ? k : count.width() - 1 - slot;
                int row = grid_.Horizontal ? slot : k;
                QRect cell(offsetX + col * cw, offsetY + row * ch, cw, ch);
                painter.drawText(cell, Qt::AlignCenter, QString::fromUcs4(&c, 1));
            }
            ++slot;
        } while (pos < characters.size());
    }
}

}  // namespace yb::app
