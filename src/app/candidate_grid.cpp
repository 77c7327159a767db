/*
 * Shows Big5 candidate characters in fixed-size cells, filled row by row and scrolled by whole
 * rows. SetCandidates splits the bytes into two-byte characters and keeps each one twice: as Big5,
 * which a left click hands out through chosen, and as decoded text, which paintEvent draws.
 * CellCount, CandidateRect and IndexAt use the same cell size and firstRow_, so painting,
 * hit-testing and scrolling agree.
 */
#include "app/candidate_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "theme/qt_text.h"

namespace yb::app {

CandidateGrid::CandidateGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("SG_WIZARD");
    setFocusPolicy(Qt::NoFocus);  // the poem grid keeps the caret
}

void CandidateGrid::SetGrid(const theme::GridSettings& grid, const QFont& font, QColor text,
                            QColor background, QColor gridLine) {
    grid_ = grid;
    font_ = font;
    text_ = text;
    background_ = background;
    gridLine_ = gridLine;
    update();
}

void CandidateGrid::SetCandidates(const std::string& big5) {
    candidates_.clear();
    shown_.clear();
    // A byte below 0x80 is skipped on its own, and any other byte starts a two-byte character; a
    // last byte with no partner is dropped because the loop needs i+1 in range.
    for (size_t i = 0; i + 1 < big5.size();) {
        if (static_cast<unsigned char>(big5[i]) < 0x80) {
            ++i;  // a stray single byte
            continue;
        }
        candidates_.push_back(big5.substr(i, 2));
        shown_.push_back(QFromBig5(big5.substr(i, 2)));
        i += 2;
    }
    firstRow_ = 0;
    update();
}

QSize CandidateGrid::CellCount() const {
    // Cells are at least 4 pixels each way, which keeps the divisions away from zero, and even a
    // tiny widget gets one cell across and down.
    const int cw = std::max(4, grid_.CellWidth), ch = std::max(4, grid_.CellHeight);
    return {std::max(1, width() / cw), std::max(1, height() / ch)};
}

QRect CandidateGrid::CandidateRect(int index) const {
    const QSize count = CellCount();
    // With 10 cells across, index 23 and firstRow_ 1, the row is 1. Rows above firstRow_ or below
    // the last visible row give an empty rect, which paintEvent skips.
    const int row = index / count.width() - firstRow_;
    if (index < 0 || index >= static_cast<int>(candidates_.size()) || row < 0 ||
        row >= count.height())
        return {};
    const int cw = std::max(4, grid_.CellWidth), ch = std::max(4, grid_.CellHeight);
    return QRect((index % count.width()) * cw, row * ch, cw, ch);
}

int CandidateGrid::IndexAt(QPoint p) const {
    const QSize count = CellCount();
    const int cw = std::max(4, grid_.CellWidth), ch = std::max(4, grid_.CellHeight);
    if (p.x() < 0 || p.y() < 0 || p.x() >= count.width() * cw) return -1;
    const int index = (p.y() / ch + firstRow_) * count.width() + p.x() / cw;
    return index < static_cast<int>(candidates_.size()) ? index : -1;
}

void CandidateGrid::mousePressEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        emit chosen(candidates_[static_cast<size_t>(index)]);
}

void CandidateGrid::wheelEvent(QWheelEvent* event) {
    const int steps = wheelSteps_.Add(event->angleDelta().y());
    const QSize count = CellCount();
    // Rows are rounded up: 25 candidates across 10 cells give 3 rows. With 2 rows in view,
    // firstRow_ stays within 0..1, and positive steps move toward the first row.
    const int rows = (static_cast<int>(candidates_.size()) + count.width() - 1) / count.width();
    firstRow_ = std::clamp(firstRow_ - steps, 0, std::max(0, rows - count.height()));
    update();
    event->accept();
}

void CandidateGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!grid_.Transparent && background_.alpha() > 0) painter.fillRect(rect(), background_);
    painter.setFont(font_);
    for (int i = 0; i < static_cast<int>(shown_.size()); ++i) {
        const QRect cell = CandidateRect(i);
        if (cell.isEmpty()) continue;
        if (grid_.GridLineWidth > 0) {
            painter.setPen(QPen(gridLine_, grid_.GridLineWidth, Qt::DotLine));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        painter.setPen(text_);
        painter.drawText(cell, Qt::AlignCenter, shown_[static_cast<size_t>(i)]);
    }
}

}  // namespace yb::app
