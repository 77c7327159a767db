#pragma once
// Look shared by the program's own dialogs: the dialog font and the paper
// surface with its ink frame and seal-red corner marks.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

namespace yb::windows {

/// The family every dialog uses (the "AllFormFont" setting); "" for the default.
void SetDialogFontFamily(const QString& family);
/// The dialog font: the chosen family (or AR PL UMing TW) at 15 pixels.
QFont DialogFont();
/// The title font: AR PL UKai TW.
QFont TitleFont(int pixelSize);

/// Plain text as a paragraph with comfortable line spacing (the CJK faces'
/// own line height is too tight to read).
QString ParagraphHtml(const QString& plain);
/// The size of that paragraph word-wrapped within `width`.
QSize MeasureParagraph(const QString& plain, const QFont& font, int width);

/// Paints the paper surface of a dialog of the given size.
void PaintPaperFrame(QPainter& painter, QRect rect);

/// The colours of a side window (contents, search): its surface, the paper of
/// its lists and boxes, the ink, lines, and the selection.
struct SideWindowColours {
    QColor Window = QColor(0xf4, 0xec, 0xd8), Paper = QColor(0xfb, 0xf6, 0xea),
           Ink = QColor(0x2a, 0x25, 0x22), Line = QColor(0x8c, 0x7b, 0x6b),
           Selection = QColor(0xb2, 0x2c, 0x22), SelectedInk = QColor(0xfb, 0xf6, 0xea);
};
/// The style sheet of a side window in those colours.
QString SideWindowStyle(const SideWindowColours& colours);

/// Paper, ink and seal colours of the built-in look.
inline constexpr unsigned kPaper = 0xF4ECD8, kPaperLight = 0xFBF6EA, kInk = 0x2A2522,
                          kSeal = 0xB22C22;

}  // namespace yb::windows
