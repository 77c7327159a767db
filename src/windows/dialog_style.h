#pragma once
// Look shared by the program's own dialogs: the dialog font and the paper
// surface with its ink frame and seal-red corner marks.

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

/// Paper, ink and seal colours of the built-in look.
inline constexpr unsigned kPaper = 0xF4ECD8, kPaperLight = 0xFBF6EA, kInk = 0x2A2522,
                          kSeal = 0xB22C22;

}  // namespace yb::windows
