#pragma once
// The character hint on screen: its text laid out (the character large beside
// its rhyme groups, the readings aligned under each other, then notes and the
// line's translation), its place beside the cell, and the popup that shows it.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

namespace yb::app {

/// Colours and type of the hint, from the theme and the grid's font.
struct HintLook {
    QFont Font;  ///< the grid's family; its pixel size is the body size
    int CharacterPixels = 48;
    QColor Text = QColor(0x2a, 0x25, 0x22);
    QColor Background = QColor(0xfb, 0xf6, 0xea);
    QColor Accent = QColor(0xb2, 0x2c, 0x22);  ///< the character and the labels
};

/// The body size of the hint for a grid font of `gridPixels`: about half of it,
/// never below 15 px, so the hint reads at the grid's scale.
int HintBodyPixels(int gridPixels);

/// The hint text (UTF-8 lines joined by "\n") as rich text. A first line of the
/// form "字：" (groups may follow) puts the character large beside the
/// readings: up to the first empty line, lines that begin with a bracketed
/// label ("（國）", "（粵）") become rows of label and readings, others (the
/// rhyme groups) rows of their own; later lines follow as paragraphs.
QString HintHtml(const QString& text, const HintLook& look);

/// The hint's HTML with every name of `names` that stands before a "："
/// ("失粘：…") made a link to "rule:" and the name, in the accent colour.
QString WithRuleLinks(const QString& html, const QStringList& names, const QColor& accent);

/// Where a hint of `size` goes for a `cell` (both in screen pixels): beside the
/// cell — to its left in a vertical grid (the reading goes on to the left),
/// below it in a horizontal one — on the other side when the screen ends
/// there, and never over the cell itself.
QRect HintPlace(QRect cell, QSize size, QRect screen, bool vertical);

/// The popup window of the hint.
class HintPopup : public QLabel {
  public:
    explicit HintPopup(QWidget* owner);
    /// Shows `text` for the cell at `cell` (screen pixels), the names of
    /// `links` made links (see WithRuleLinks).  A hint with links takes the
    /// mouse, so that they can be clicked.
    void ShowFor(const QString& text, const HintLook& look, QRect cell, bool vertical, int maxWidth,
                 const QStringList& links = {});
    bool HasLinks() const { return hasLinks_; }
    /// Runs when the mouse leaves the hint (which then hides).
    void SetOnLeave(std::function<void()> onLeave) { onLeave_ = std::move(onLeave); }

  protected:
    void leaveEvent(QEvent* event) override;

  private:
    bool hasLinks_ = false;
    std::function<void()> onLeave_;
};

}  // namespace yb::app
