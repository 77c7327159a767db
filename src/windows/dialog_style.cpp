/*
 * Supplies the look the dialogs share: a settable font family kept in a function-local static,
 * fonts sized in pixels, a helper that turns plain text into a paragraph of HTML, a measure of
 * that paragraph, the painted paper frame and a style sheet built from a set of colours.
 * MeasureParagraph lays out exactly the markup ParagraphHtml builds.
 */
#include "windows/dialog_style.h"

#include <QColor>
#include <QTextDocument>
#include <cmath>

namespace yb::windows {

namespace {
// The static is built on first call and shared by SetDialogFontFamily and DialogFont.
QString& Family() {
    static QString family;
    return family;
}
}  // namespace

void SetDialogFontFamily(const QString& family) { Family() = family; }

QFont DialogFont() {
    // An empty family, the starting state, selects AR PL UMing TW. setPixelSize fixes the size in
    // pixels, not points, so it does not follow the screen's DPI.
    QFont font(Family().isEmpty() ? QStringLiteral("AR PL UMing TW") : Family());
    font.setPixelSize(16);
    return font;
}

QFont TitleFont(int pixelSize) {
    QFont font(QStringLiteral("AR PL UKai TW"));
    font.setPixelSize(pixelSize);
    return font;
}

QString ParagraphHtml(const QString& plain) {
    // Escaping comes first so that the <br> and &nbsp; added afterwards stay markup. CRLF is
    // folded before newlines are replaced, so each line break gives exactly one <br>; a tab
    // becomes four non-breaking spaces.
    QString body = plain.toHtmlEscaped();
    body.replace("\r\n", "\n");
    body.replace("\t", "&nbsp;&nbsp;&nbsp;&nbsp;");
    body.replace("\n", "<br>");
    return "<div style=\"line-height:135%;\">" + body + "</div>";
}

QSize MeasureParagraph(const QString& plain, const QFont& font, int width) {
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(ParagraphHtml(plain));
    doc.setTextWidth(width);
    // The first layout at the full width finds the widest line. The document is then narrowed to
    // the rounded-up ideal width plus one pixel, and the height is read at that width. Example:
    // width 300 and idealWidth 120.4 give 121, so the width becomes 122 and the height is measured
    // at 122; text wider than 300 stays at 300.
    const int ideal = static_cast<int>(std::ceil(doc.idealWidth()));
    doc.setTextWidth(std::min(width, ideal + 1));
    return QSize(std::min(width, ideal + 1), static_cast<int>(std::ceil(doc.size().height())));
}

void PaintPaperFrame(QPainter& painter, QRect r) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(r, QColor::fromRgb(kPaper));
    QLinearGradient wash(r.topLeft(), r.bottomLeft());
    wash.setColorAt(0, QColor::fromRgb(kPaperLight));
    wash.setColorAt(1, QColor::fromRgb(kPaper));
    painter.fillRect(r.adjusted(5, 6, -5, -6), wash);
    painter.setPen(QPen(QColor::fromRgb(kInk), 2));
    painter.drawRect(QRectF(r).adjusted(5, 6, -5, -6));
    painter.setPen(QPen(QColor::fromRgb(kSeal), 1));
    painter.drawRect(QRectF(r).adjusted(10, 11, -10, -11));
    // Corner pieces standing out above and below the edges.
    painter.setBrush(QColor::fromRgb(kSeal));
    painter.setPen(Qt::NoPen);
    const int w = r.width(), h = r.height();
    // The 9×10 blocks sit at x 5 and w−14 and at y 0 and h−10, so each one crosses the inset
    // border at y 6 or h−6 and shows beyond it.
    for (QPoint c : {QPoint(5, 0), QPoint(w - 14, 0), QPoint(5, h - 10), QPoint(w - 14, h - 10)})
        painter.drawRect(QRect(r.topLeft() + c, QSize(9, 10)));
    painter.restore();
}

QString SideWindowStyle(const SideWindowColours& c) {
    // %1 to %6 are filled in the order Window, Paper, Ink, Line, Selection, SelectedInk, each as
    // #rrggbb from QColor::name. A placeholder used several times gets the same colour everywhere.
    return QString(
               "QDialog { background: %1; color: %3; }"
               "QLabel, QCheckBox { color: %3; }"
               "QTreeView, QTableView { background: %2; color: %3; border: 1px solid %4;"
               " gridline-color: %4; selection-background-color: %5; selection-color: %6; }"
               "QTreeView { font-size: 15px; } QTableView { font-size: 14px; }"
               "QTreeView::item:selected { background: %5; color: %6; }"
               "QHeaderView::section { background: %1; color: %3; border: none;"
               " border-bottom: 1px solid %4; padding: 3px 6px; }"
               "QLineEdit, QComboBox { background: %2; color: %3; border: 1px solid %4;"
               " padding: 2px 6px; font-size: 15px; selection-background-color: %5;"
               " selection-color: %6; }"
               "QComboBox QAbstractItemView { background: %2; color: %3;"
               " selection-background-color: %5; selection-color: %6; }"
               "QPushButton { background: %2; color: %3; border: 1px solid %4;"
               " border-radius: 3px; padding: 4px 14px; }"
               "QPushButton:hover { border-color: %5; }"
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
               "QScrollBar::handle { background: %4; border-radius: 3px; }"
               "QScrollBar::handle:vertical { min-height: 28px; }"
               "QScrollBar::handle:horizontal { min-width: 28px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(c.Window.name(), c.Paper.name(), c.Ink.name(), c.Line.name(), c.Selection.name(),
             c.SelectedInk.name());
}

}  // namespace yb::windows
