/*
 * TPoemGrid keeps its own copy of the poem, a style, and a geometry and layout derived from the
 * widget's size, plus a view offset and an anchor/current pair that forms the selection. Every
 * change to theme, orientation, gap, mode, poem or size goes through Recompute, which must run
 * before painting or hit-testing reads layout_. Painting delegates to PaintPoemGrid and
 * PaintExtent. Mouse positions map to cells through CellAtPoint and the layout's refs. Hints come
 * from the owner's provider and show in a popup made on first use, and a single-shot timer keeps a
 * hint with links up while the mouse travels to it. When an input is set, keys, clicks and
 * committed input-method text go to it instead of the reading-mode selection.
 */
#include "app/grid_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "app/grid_hint.h"
#include "app/hint_view.h"
#include "app/start_trace.h"
#include "theme/colour_qt.h"
#include "theme/qt_text.h"

namespace yb::app {

namespace {

// Strict reading order, line first and then cell: {2,5} is before {3,0}, and no position is before
// itself, so IsSelected includes both ends of a range.
bool Before(const TCellPos& a, const TCellPos& b) {
    return a.line < b.line || (a.line == b.line && a.cell < b.cell);
}

}  // namespace

TPoemGrid::TPoemGrid(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Default cell size until SetTheme supplies the theme's.
    style_.Grid.CellWidth = style_.Grid.CellHeight = 40;
    style_.Grid.Horizontal = false;
    // Builds layout_ and view_ at once so paint and hit tests never see an empty layout.
    Recompute(false);
    // Fires 400 ms after the mouse leaves a hinted cell while the hint has links (see UpdateHint
    // and HoldOrHideHint).
    hintHold_ = new QTimer(this);
    hintHold_->setSingleShot(true);
    hintHold_->setInterval(400);
    connect(hintHold_, &QTimer::timeout, this, [this] {
        if (hintPopup_ && hintPopup_->isVisible() &&
            hintPopup_->geometry().contains(QCursor::pos()))
            return;  // the mouse reached the hint: it stays until the mouse leaves it
        if (hintPopup_) hintPopup_->hide();
        lastHintCell_ = {-1, -1};
        // UpdateHint returned early while the hint was held, so the cell now under the cursor is
        // looked at again.
        if (underMouse()) UpdateHint(mapFromGlobal(QCursor::pos()));
    });
}

void TPoemGrid::SetTheme(const theme::GridSettings& grid, const theme::ThemeDocument* theme,
                         const QFont& font, QColor text) {
    // Orientation stays with SetHorizontal, which has already swapped spacings and paddings; the
    // incoming settings' own Horizontal flag is dropped.
    const bool horizontal = style_.Grid.Horizontal;
    style_.Grid = grid;
    style_.Grid.Horizontal = horizontal;
    style_.Theme = theme;
    style_.Font = font;
    style_.Text = text;
    Recompute(false);
}

void TPoemGrid::SetLineGap(int gap) {
    if (gap == style_.LineGap) return;
    // A negative gap is stored as 0.
    style_.LineGap = std::max(0, gap);
    Recompute(false);
}

void TPoemGrid::SetHorizontal(bool horizontal) {
    if (horizontal == style_.Grid.Horizontal) return;
    style_.Grid.Horizontal = horizontal;
    // Spacings and paddings across the lines trade places with those along them.
    theme::GridSettings& g = style_.Grid;
    // Swapping is its own inverse, so toggling orientation twice restores the original settings.
    std::swap(g.SpacingTop, g.SpacingLeft);
    std::swap(g.SpacingBottom, g.SpacingRight);
    std::swap(g.PaddingTop, g.PaddingLeft);
    std::swap(g.PaddingBottom, g.PaddingRight);
    Recompute(false);
}

void TPoemGrid::SetWriting(bool writing) {
    style_.Writing = writing;
    // The view is kept, so switching mode does not jump back to the start of the poem.
    Recompute(true);
}

void TPoemGrid::SetNoteStyles(bool useNoteFont, bool useHighlightFont, bool showVagueChar) {
    style_.UseNoteFont = useNoteFont;
    style_.UseHighlightFont = useHighlightFont;
    style_.ShowVagueChar = showVagueChar;
    // These flags only affect how cells are painted, so no relayout is needed.
    update();
}

void TPoemGrid::SetPoem(const tpoem& poem, const fbook* book) {
    poem_ = poem;
    book_ = book;
    // An anchor line below 0 means no selection. The caret returns to the first cell, and
    // Recompute(false) resets the view to the start.
    anchor_ = {-1, -1};
    current_ = {0, 0};
    lastHintCell_ = {-1, -1};
    Recompute(false);
}

void TPoemGrid::SetInput(GridInput* input) {
    input_ = input;
    // Input-method events reach the widget only in writing mode.
    setAttribute(Qt::WA_InputMethodEnabled, input != nullptr);
    // Composition text from the previous input is dropped.
    preedit_.clear();
}

void TPoemGrid::ShowEditing(const tpoem& poem, const fbook* book, TCellPos caret, TCellPos anchor) {
    poem_ = poem;
    book_ = book;
    current_ = caret;
    // Without a given anchor it equals the caret, so Selection reports a one-cell range at the
    // caret.
    anchor_ = anchor.line < 0 ? caret : anchor;
    lastHintCell_ = {-1, -1};
    // The view is kept, and EnsureVisible then scrolls only as far as the caret's line needs.
    Recompute(true);
    EnsureVisible(caret.line);
    // Tells the input method the caret rectangle may have moved, so its candidate window can
    // follow.
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QRect TPoemGrid::CaretRect() const {
    // Scans every grid cell for the text ref of the current line and cell. The result is clipped
    // to the widget, so a caret out of view gives an empty rectangle.
    for (int col = 0; col < layout_.Columns; ++col)
        for (int row = 0; row < layout_.Rows; ++row) {
            const std::uint32_t ref = layout_.At(col, row);
            if (RefKind(ref) == kRowText && RefLine(ref) == current_.line &&
                RefCell(ref) == current_.cell)
                return CellRect(layout_, style_, view_, size(), col, row).intersected(rect());
        }
    return {};
}

void TPoemGrid::inputMethodEvent(QInputMethodEvent* event) {
    if (!input_) {
        // Ignored so Qt treats the event as unhandled when not writing.
        event->ignore();
        return;
    }
    // Replaced on every event; it becomes empty once the composition ends.
    preedit_ = event->preeditString();
    const QString commit = event->commitString();
    if (!commit.isEmpty()) input_->GridCommit(commit);
    update();
    event->accept();
}

QVariant TPoemGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The widget exposes no surrounding text or positions. The caret rectangle is what places the
    // input method's window, and the font lets it match the grid.
    switch (query) {
        case Qt::ImEnabled:
            return input_ != nullptr;
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            return CaretRect();
        case Qt::ImFont:
            return style_.Font;
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImSurroundingText:
        case Qt::ImCurrentSelection:
            return QString();
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition:
            return 0;
        default:
            return QWidget::inputMethodQuery(query);
    }
}

void TPoemGrid::Recompute(bool keepView) {
    // Kept to detect a change of wrap width at the end.
    const int oldLength = geometry_.LineLength;
    // Width and height are at least 1, so geometry is never computed for a zero size before the
    // widget is shown.
    geometry_ = ComputeGridGeometry(style_.Grid, style_.Grid.Horizontal, style_.LineGap,
                                    std::max(1, width()), std::max(1, height()));
    // Copied into the style because the renderer functions receive only the style, not the
    // geometry.
    style_.ColumnWidth = geometry_.ColumnWidth;
    style_.RowHeight = geometry_.RowHeight;
    GridLayoutOptions o;
    o.Horizontal = style_.Grid.Horizontal;
    o.LineLength = geometry_.LineLength;
    o.FitLines = geometry_.FitLines;
    o.Transparent = style_.Grid.Transparent;
    o.Writing = style_.Writing;
    layout_ = LayOutPoemGrid(poem_, o);
    // Only keepView false resets the view to the start; the writing paths pass true.
    if (!keepView) view_ = StartView(layout_, style_, size());
    update();
    // Emitted only when the wrap width really changes.
    if (oldLength != geometry_.LineLength) emit lineLengthChanged(geometry_.LineLength);
}

void TPoemGrid::resizeEvent(QResizeEvent*) { Recompute(false); }

void TPoemGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With HideSelection off, the selection is drawn as focused even when the widget has no focus.
    style_.Focused = hasFocus() || !style_.Grid.HideSelection;
    PaintPoemGrid(painter, layout_, poem_, book_, style_, view_, size(),
                  [this](int line, int cell) { return IsSelected(line, cell); });
    StartMark("grid painted");
    // A long poem shows that more follows.
    const QColor mark =
        theme::ToQColor(MakeCategoryReference(0, 3), QColor(0xb2, 0x2c, 0x22), style_.Theme);
    PaintExtent(painter, ExtentInView(layout_, style_, view_, size()), size(),
                style_.Grid.Horizontal, style_.Text, mark);
    if (!preedit_.isEmpty()) {
        // The input method's unfinished text sits over the caret cell.
        QRect caret = CaretRect();
        // A caret out of view leaves the composition text undrawn.
        if (caret.isEmpty()) return;
        QFont font = style_.Font;
        font.setUnderline(true);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // The box is at least one cell wide, or wider for the text advance plus 8 px, and it grows
        // rightward from the caret's left edge.
        const int w = std::max(caret.width(), metrics.horizontalAdvance(preedit_) + 8);
        const QRect box(caret.left(), caret.top(), w, caret.height());
        painter.fillRect(box, QColor(0xFF, 0xF8, 0xD0));
        painter.setPen(QColor(0x40, 0x30, 0x20));
        // Shrunk by one pixel so the outline stays inside the filled box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, Qt::AlignCenter, preedit_);
    }
}

void TPoemGrid::ScrollSteps(int steps) {
    // Positive steps lower TopRow, towards the top. For a vertical grid, which keeps to the right,
    // positive steps raise LeftColumn. With 30 columns and 10 visible, maxLeft is 20, so 18 + 5
    // clamps to 20. A grid smaller than the view clamps to 0.
    if (layout_.Horizontal) {
        const int maxTop = std::max(0, layout_.Rows - VisibleRows(style_, height()));
        view_.TopRow = std::clamp(view_.TopRow - steps, 0, maxTop);
    } else {
        const int maxLeft = std::max(0, layout_.Columns - VisibleColumns(style_, width()));
        view_.LeftColumn = std::clamp(view_.LeftColumn + steps, 0, maxLeft);
    }
    update();
}

void TPoemGrid::wheelEvent(QWheelEvent* event) {
    // High-resolution wheels send small deltas; they add up to whole steps.
    const int steps = wheelSteps_.Add(event->angleDelta().y());
    if (steps != 0) ScrollSteps(steps);
    // Accepted even when no whole step has built up yet.
    event->accept();
}

bool TPoemGrid::CharacterAt(QPoint p, int& line, int& cell) const {
    int column = 0, row = 0;
    // False outside any cell, on a kRowNone ref, or on a missing or filler character. For a filler
    // cell, line and cell are still written before false comes back.
    if (!CellAtPoint(layout_, style_, view_, size(), p, column, row)) return false;
    const std::uint32_t ref = layout_.At(column, row);
    if (RefKind(ref) == kRowNone) return false;
    line = RefLine(ref);
    cell = RefCell(ref);
    const tPoemChar* c = CellAt(poem_.lines, {line, cell});
    return c != nullptr && !c->IsFiller();
}

bool TPoemGrid::HintHoldsLinks() const {
    return hintPopup_ && hintPopup_->isVisible() && hintPopup_->HasLinks();
}

void TPoemGrid::HoldOrHideHint() {
    // Called when the mouse leaves the grid. A hint with links gets the hold timer; any other hint
    // hides at once.
    if (HintHoldsLinks()) {
        if (!hintHold_->isActive()) hintHold_->start();
        return;
    }
    // Forgotten so re-entering the same cell shows its hint again.
    lastHintCell_ = {-1, -1};
    if (hintPopup_) hintPopup_->hide();
}

void TPoemGrid::mouseMoveEvent(QMouseEvent* event) { UpdateHint(event->position().toPoint()); }

void TPoemGrid::UpdateHint(QPoint pos) {
    int line = -1, cell = -1;
    const bool onChar = CharacterAt(pos, line, cell);
    const TCellPos here = onChar ? TCellPos{line, cell} : TCellPos{-1, -1};
    // This also matches {-1,-1} when the mouse moves between non-character spots with no hint up.
    // Stopping the timer cancels a pending hide once the mouse is back on the hinted cell.
    if (here == lastHintCell_) {  // the hint stays while the mouse is in one cell
        hintHold_->stop();
        return;
    }
    // On any other cell, a hint with links is not replaced at once. The timer's timeout hides it
    // unless the cursor is over the popup by then.
    if (HintHoldsLinks()) {  // the mouse may be on its way to a link
        if (!hintHold_->isActive()) hintHold_->start();
        return;
    }
    lastHintCell_ = here;
    if (!onChar || !hint_) {
        setToolTip(QString());
        if (hintPopup_) hintPopup_->hide();
        unsetCursor();
        return;
    }
    // The provider is asked again each time the mouse enters a new character cell.
    const std::string big5 = hint_(line, cell);
    // CharacterAt has already found this cell, so it exists.
    const tPoemChar& c = *CellAt(poem_.lines, {line, cell});
    // A positive note or click_script marks the character as clickable.
    if (c.note > 0 || c.click_script > 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // HintHtml splits on '\n', so CRLF pairs are reduced first.
    QString text = QFromBig5(big5).replace("\r\n", "\n");
    if (text.isEmpty()) {
        if (hintPopup_) hintPopup_->hide();
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to a width of 1024 when there is no primary screen; the Big5 byte length of the
    // hint is also passed in.
    const int maxWidth =
        HintWindowWidth(screen ? screen->size().width() : 1024, static_cast<int>(big5.size()));
    // The hint at the grid's scale and in the theme's colours, beside the cell.
    HintLook look;
    // pixelSize() is not positive for a point-sized font, so 32 px is assumed.
    const int gridPixels = style_.Font.pixelSize() > 0 ? style_.Font.pixelSize() : 32;
    look.Font = style_.Font;
    look.Font.setBold(false);
    look.Font.setPixelSize(HintBodyPixels(gridPixels));
    // For a 40 px grid, the body is 20 px and the character is 40 px. For a 20 px grid, the body
    // is 15 px and the character is max(20, 30) = 30 px.
    look.CharacterPixels = std::max(gridPixels, 2 * look.Font.pixelSize());
    if (style_.Theme) {
        look.Text = theme::ToQColor(style_.Theme->HintTextColor, look.Text, style_.Theme);
        look.Background = theme::ToQColor(style_.Theme->HintColor, look.Background, style_.Theme);
        // The accent is the selection colour of body text (category 0, slot 3).
        look.Accent = theme::ToQColor(MakeCategoryReference(0, 3), look.Accent, style_.Theme);
    }
    int column = 0, row = 0;
    // Recomputed only for the rectangle the popup is placed beside; CharacterAt has already shown
    // the point is in a cell.
    CellAtPoint(layout_, style_, view_, size(), pos, column, row);
    const QRect box = CellRect(layout_, style_, view_, size(), column, row);
    if (!hintPopup_) {
        hintPopup_ = new HintPopup(this);
        // When the mouse leaves the popup, the cell is forgotten and the hint is re-evaluated for
        // wherever the cursor now is.
        hintPopup_->SetOnLeave([this] {
            lastHintCell_ = {-1, -1};
            if (underMouse()) UpdateHint(mapFromGlobal(QCursor::pos()));
        });
        connect(hintPopup_, &QLabel::linkActivated, this, [this](const QString& link) {
            hintPopup_->hide();
            lastHintCell_ = {-1, -1};
            emit hintLinkActivated(link);
        });
    }
    // A vertical grid places the hint to the side of the cell, a horizontal one below it. The
    // width limit is never below 16 body-font pixels.
    hintPopup_->ShowFor(text, look, QRect(mapToGlobal(box.topLeft()), box.size()),
                        !style_.Grid.Horizontal, std::max(look.Font.pixelSize() * 16, maxWidth),
                        hintLinks_);
}

const QWidget* TPoemGrid::HintWindow() const {
    return hintPopup_ && hintPopup_->isVisible() ? hintPopup_ : nullptr;
}

void TPoemGrid::leaveEvent(QEvent*) { HoldOrHideHint(); }

void TPoemGrid::mousePressEvent(QMouseEvent* event) {
    // Focus comes first so keys work afterwards and a selection hidden without focus becomes
    // visible.
    setFocus();
    int line = -1, cell = -1;
    if (!CharacterAt(event->position().toPoint(), line, cell)) {
        if (event->button() == Qt::LeftButton) emit emptyPressed(event->globalPosition().toPoint());
        return;
    }
    // A right press inside the current selection keeps it; elsewhere it selects just that cell.
    if (event->button() == Qt::RightButton) {
        if (!IsSelected(line, cell)) {
            anchor_ = {line, cell};
            current_ = {line, cell};
            update();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (input_) {
        // In writing mode the click and its Shift state go to the input; no local selection
        // changes and cellClicked is not sent.
        input_->GridClick({line, cell}, (event->modifiers() & Qt::ShiftModifier) != 0);
        return;
    }
    // Shift extends from an existing anchor; without an anchor, the press starts a new one.
    if (!(event->modifiers() & Qt::ShiftModifier) || anchor_.line < 0) anchor_ = {line, cell};
    current_ = {line, cell};
    update();
    emit cellClicked(line, cell, false);
}

void TPoemGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    int line = -1, cell = -1;
    if (event->button() == Qt::LeftButton && CharacterAt(event->position().toPoint(), line, cell))
        emit cellClicked(line, cell, true);
}

bool TPoemGrid::Selection(TCellPos& first, TCellPos& last) const {
    if (anchor_.line < 0) return false;
    first = anchor_;
    last = current_;
    // first and last come out in reading order. Anchor {3,4} with current {1,2} gives first {1,2}
    // and last {3,4}.
    if (Before(last, first)) std::swap(first, last);
    // Row selection widens the range to whole lines: in that example, {1,0} to {3,kMaxCellIndex}.
    if (rowSelect_) {
        first.cell = 0;
        last.cell = kMaxCellIndex;
    }
    return true;
}

bool TPoemGrid::IsSelected(int line, int cell) const {
    TCellPos first, last;
    if (!Selection(first, last)) return false;
    const TCellPos here{line, cell};
    return !Before(here, first) && !Before(last, here);
}

QString TPoemGrid::SelectedText() const {
    TCellPos first, last;
    if (!Selection(first, last)) return {};
    std::string big5;
    for (int l = first.line; l <= last.line && l < static_cast<int>(poem_.lines.size()); ++l) {
        const tchars& cells = poem_.lines[static_cast<size_t>(l)].cells;
        // Every line after the first adds CRLF, even one with nothing selected. Filler cells are
        // skipped, and lines past the poem's end are not read.
        if (l > first.line) big5 += "\r\n";
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            if (IsSelected(l, c) && !cells[static_cast<size_t>(c)].IsFiller())
                big5 += cells[static_cast<size_t>(c)].ch;
    }
    return QFromBig5(big5);
}

void TPoemGrid::EnsureVisible(int line) {
    int slot = -1;
    // Finds the layout slot of the first grid line whose leading cell shows a character of the
    // poem line. In a vertical grid that cell is row 0 of the line's column; in a horizontal grid
    // it is column 0 of row g.
    for (int g = 0; g < layout_.UsedLines; ++g) {
        const int col = layout_.Horizontal ? 0 : layout_.SlotOfGridLine(g);
        const int row = layout_.Horizontal ? g : 0;
        if (RefLine(layout_.At(col, row)) == line && RefKind(layout_.At(col, row)) != kRowNone) {
            slot = layout_.SlotOfGridLine(g);
            break;
        }
    }
    // A line that is not laid out leaves the view unchanged. No repaint is requested here; the
    // callers update.
    if (slot < 0) return;
    if (layout_.Horizontal) {
        const int rows = VisibleRows(style_, height());
        // Scrolls the minimum amount. With 10 visible rows, TopRow 0 and slot 14, TopRow becomes
        // 5.
        if (slot < view_.TopRow) view_.TopRow = slot;
        if (slot >= view_.TopRow + rows) view_.TopRow = slot - rows + 1;
    } else {
        const int columns = VisibleColumns(style_, width());
        if (slot < view_.LeftColumn) view_.LeftColumn = slot;
        if (slot >= view_.LeftColumn + columns) view_.LeftColumn = slot - columns + 1;
    }
}

void TPoemGrid::MoveCurrent(int dLine, int dCell, bool extend) {
    if (poem_.lines.empty()) return;
    TCellPos next = current_;
    // The line is clamped first, then the cell into that line's range. Cell 9 moving onto a 4-cell
    // line lands on cell 3, and an empty line gives cell 0.
    next.line = std::clamp(next.line + dLine, 0, static_cast<int>(poem_.lines.size()) - 1);
    const int count = static_cast<int>(poem_.lines[static_cast<size_t>(next.line)].cells.size());
    next.cell = std::clamp(next.cell + dCell, 0, std::max(0, count - 1));
    if (!extend || anchor_.line < 0) anchor_ = next;
    current_ = next;
    EnsureVisible(next.line);
    update();
}

void TPoemGrid::keyPressEvent(QKeyEvent* event) {
    // The input sees every key first; only keys it declines move the reading caret.
    if (input_ && input_->GridKey(event)) {
        event->accept();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool h = layout_.Horizontal;
    switch (event->key()) {
        case Qt::Key_Left:
            // In a vertical grid, Left and Right step between poem lines (Left to the next) and Up
            // and Down step along a line. In a horizontal grid, the reverse applies.
            h ? MoveCurrent(0, -1, extend) : MoveCurrent(1, 0, extend);
            break;
        case Qt::Key_Right:
            h ? MoveCurrent(0, 1, extend) : MoveCurrent(-1, 0, extend);
            break;
        case Qt::Key_Up:
            h ? MoveCurrent(-1, 0, extend) : MoveCurrent(0, -1, extend);
            break;
        case Qt::Key_Down:
            h ? MoveCurrent(1, 0, extend) : MoveCurrent(0, 1, extend);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TPoemGrid::focusInEvent(QFocusEvent*) {
    // Focus changes only alter the drawing when the selection hides without focus.
    if (style_.Grid.HideSelection) update();
}
void TPoemGrid::focusOutEvent(QFocusEvent*) {
    if (style_.Grid.HideSelection) update();
}

}  // namespace yb::app
