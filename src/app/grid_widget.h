#pragma once
// The poem grid on screen: holds the shown poem, lays it out for its size,
// paints it with the grid renderer and turns mouse, wheel and keys into
// scrolling, selection, hints and clicks.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

#include "app/grid_input.h"
#include "app/grid_layout.h"
#include "app/grid_renderer.h"
#include "windows/wheel_router.h"

class QTimer;

namespace yb::app {

class HintPopup;

class TPoemGrid : public QWidget {
    Q_OBJECT
  public:
    explicit TPoemGrid(QWidget* parent = nullptr);

    /// Theme settings, font and ink of the grid; the layout follows.
    void SetTheme(const theme::GridSettings& grid, const theme::ThemeDocument* theme,
                  const QFont& font, QColor text);
    void SetLineGap(int gap);
    void SetHorizontal(bool horizontal);
    bool Horizontal() const { return style_.Grid.Horizontal; }
    void SetWriting(bool writing);
    void SetNoteStyles(bool useNoteFont, bool useHighlightFont, bool showVagueChar);
    void SetRowSelect(bool on) { rowSelect_ = on; }
    /// Cells across one line for the current size (the wrap width of the poem).
    int LineLength() const { return geometry_.LineLength; }

    /// Shows a poem (and the book its styles and notes come from, may be null).
    void SetPoem(const tpoem& poem, const fbook* book);
    const tpoem& Poem() const { return poem_; }
    const GridLayout& Layout() const { return layout_; }
    const GridStyle& Style() const { return style_; }
    const GridView& View() const { return view_; }

    /// Builds the hint of a character (Big5), set by the owner.
    void SetHintProvider(std::function<std::string(int line, int cell)> provider) {
        hint_ = std::move(provider);
    }
    /// The hint of a cell as the mouse over it would show it (Big5).
    std::string HintAt(int line, int cell) const {
        return hint_ ? hint_(line, cell) : std::string();
    }
    /// Writing: keys, input method text and clicks go to `input` (null: reading).
    void SetInput(GridInput* input);
    /// Writing: the poem being written with the model's caret; the view stays
    /// where it is and follows the caret.
    void ShowEditing(const tpoem& poem, const fbook* book, TCellPos caret, TCellPos anchor);
    /// The input method's text not yet committed, drawn at the caret.
    const QString& Preedit() const { return preedit_; }
    /// The caret cell's rectangle (empty when it is out of view).
    QRect CaretRect() const;
    /// Moves the view by wheel steps (positive: towards the start).
    void ScrollSteps(int steps);
    /// The character range selected, in reading order; false when none.
    bool Selection(TCellPos& first, TCellPos& last) const;
    QString SelectedText() const;
    /// The character hint's popup while it shows (for tests), else null.
    const QWidget* HintWindow() const;
    /// Names that become links where the hint shows them before a "："; a
    /// click on one sends hintLinkActivated("rule:" + name).
    void SetHintLinks(const QStringList& names) { hintLinks_ = names; }

  signals:
    /// The wrap width changed: the owner lays the poem out again.
    void lineLengthChanged(int length);
    void cellClicked(int line, int cell, bool doubleClick);
    /// A press outside character cells (the window may be dragged from there).
    void emptyPressed(QPoint globalPos);
    /// A link of the hint was clicked.
    void hintLinkActivated(const QString& link);

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void inputMethodEvent(QInputMethodEvent*) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    void Recompute(bool keepView);
    bool CharacterAt(QPoint p, int& line, int& cell) const;
    bool IsSelected(int line, int cell) const;
    void MoveCurrent(int dLine, int dCell, bool extend);
    void EnsureVisible(int line);
    void UpdateHint(QPoint pos);
    bool HintHoldsLinks() const;
    void HoldOrHideHint();

    tpoem poem_;
    const fbook* book_ = nullptr;
    GridStyle style_;
    GridGeometry geometry_;
    GridLayout layout_;
    GridView view_;
    bool rowSelect_ = false;
    TCellPos anchor_{-1, -1}, current_{0, 0};
    TCellPos lastHintCell_{-1, -1};
    windows::WheelSteps wheelSteps_;
    std::function<std::string(int, int)> hint_;
    HintPopup* hintPopup_ = nullptr;  // made on first use, owned by the grid
    QStringList hintLinks_;
    QTimer* hintHold_ = nullptr;  // a hint with links waits for the mouse to reach it
    GridInput* input_ = nullptr;
    QString preedit_;
};

}  // namespace yb::app
