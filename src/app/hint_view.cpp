/*
 * Turns a character hint's plain text into rich text and shows it in a frameless popup beside a
 * grid cell. HintHtml reads an optional "character：groups" first line, and the reading lines up to
 * the first blank line, into a table whose first column holds the character across all rows. The
 * remaining lines become paragraphs. WithRuleLinks then turns given names followed by a full-width
 * colon into rule: links, and HintPlace picks an on-screen rectangle. HintPopup::ShowFor runs
 * these in that order and lets mouse events through only when links were added.
 */
#include "app/hint_view.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <algorithm>

namespace yb::app {

namespace {

// Every piece of hint text is escaped before it is placed in markup.
QString Esc(const QString& text) { return text.toHtmlEscaped(); }

// "（國）" style labels at the start of a line: the label and the rest.
bool SplitLabel(const QString& line, QString& label, QString& rest) {
    // The closing mark must be at index 2 to 6, so the label holds 1 to 5 characters.
    if (!line.startsWith(QChar(0xFF08))) return false;
    const int close = line.indexOf(QChar(0xFF09));
    if (close < 2 || close > 6) return false;
    label = line.left(close + 1);
    rest = line.mid(close + 1).trimmed();
    return true;
}

}  // namespace

// Half the grid size rounded up, but never below 15: 40 gives 20, 31 gives 16, 20 gives 15.
int HintBodyPixels(int gridPixels) { return std::max(15, (gridPixels + 1) / 2); }

QString HintHtml(const QString& text, const HintLook& look) {
    QStringList lines = text.split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    const QString accent = look.Accent.name();
    // 16 px when the font has no pixel size.
    const int body = look.Font.pixelSize() > 0 ? look.Font.pixelSize() : 16;
    QString character, paragraphs;
    QStringList rows;  // the cells of each table row
    int first = 0;
    // "字：上平一東" — the character and its groups.
    if (!lines.isEmpty()) {
        const QString& line = lines.first();
        const int colon = line.indexOf(QChar(0xFF1A));
        // The colon may sit at index 1 or 2, so the character can be two QChars, such as a
        // surrogate pair.
        if (colon > 0 && colon <= 2) {
            character = line.left(colon);
            const QString groups = line.mid(colon + 1).trimmed();
            if (!groups.isEmpty())
                rows
                    << QString("<td colspan='2' style='color:%1'>%2</td>").arg(accent, Esc(groups));
            first = 1;
        }
    }
    // The readings run to the first empty line; notes and translation follow.
    bool readings = first > 0;
    for (int i = first; i < lines.size(); ++i) {
        QString label, rest;
        if (lines[i].trimmed().isEmpty()) {
            readings = false;
        } else if (readings && SplitLabel(lines[i], label, rest)) {
            rows << QString(
                        "<td style='color:%1; padding-right:6px' valign='top'>%2</td>"
                        "<td>%3</td>")
                        .arg(accent, Esc(label), Esc(rest));
        } else if (readings) {  // the rhyme groups
            rows << QString("<td colspan='2' style='color:%1'>%2</td>").arg(accent, Esc(lines[i]));
        } else {
            paragraphs += "<p style='margin-top:6px; margin-bottom:0'>" + Esc(lines[i]) + "</p>";
        }
    }
    QString html =
        QString("<div style='font-size:%1px; color:%2'>").arg(body).arg(look.Text.name());
    // A character with no groups or readings still needs one row to stand in.
    if (!character.isEmpty() && rows.isEmpty()) rows << "<td></td>";
    if (!rows.isEmpty()) {
        html += "<table cellspacing='0' cellpadding='1'>";
        for (int i = 0; i < rows.size(); ++i) {
            html += "<tr>";
            // Only the first row carries the character cell, spanning rows.size() rows.
            if (i == 0 && !character.isEmpty())
                html += QString(
                            "<td rowspan='%1' valign='middle' style='font-size:%2px;"
                            " color:%3; padding-right:%4px'>%5</td>")
                            .arg(rows.size())
                            .arg(look.CharacterPixels)
                            .arg(accent)
                            .arg(body / 2 + 4)
                            .arg(Esc(character));
            html += rows[i] + "</tr>";
        }
        html += "</table>";
    }
    return html + paragraphs + "</div>";
}

QString WithRuleLinks(const QString& html, const QStringList& names, const QColor& accent) {
    QStringList alternatives;
    for (const QString& name : names)
        if (!name.isEmpty()) alternatives << QRegularExpression::escape(name);
    if (alternatives.isEmpty()) return html;
    // One pass over the text, so a link is never looked into again.
    const QRegularExpression pattern("(" + alternatives.join('|') + ")" + QChar(0xFF1A));
    QString out = html;
    return out.replace(
        pattern,
        QString("<a href='rule:\\1' style='color:%1'>\\1</a>").arg(accent.name()) + QChar(0xFF1A));
}

QRect HintPlace(QRect cell, QSize size, QRect screen, bool vertical) {
    const int gap = 6;
    QRect r(QPoint(0, 0), size);
    if (vertical) {
        // Left of the cell, top aligned with it; to the right when no room.
        r.moveTopRight(QPoint(cell.left() - gap, cell.top()));
        // Moves to the right of the cell when the left side would leave the screen.
        if (r.left() < screen.left()) r.moveTopLeft(QPoint(cell.right() + gap, cell.top()));
        if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
        if (r.top() < screen.top()) r.moveTop(screen.top());
        // Still off the right edge after that move: placed below the cell, pulled in from the
        // screen's right edge.
        if (r.right() > screen.right() && r.left() > cell.right()) {
            // Neither side has room: under the cell, across it.
            r.moveTopLeft(QPoint(std::max(screen.left(), screen.right() - size.width()),
                                 cell.bottom() + gap));
        }
    } else {
        // Below the cell, left aligned with it; above it when no room.
        r.moveTopLeft(QPoint(cell.left(), cell.bottom() + gap));
        // Flipped above the cell when there is no room below, then clamped horizontally.
        if (r.bottom() > screen.bottom()) r.moveBottomLeft(QPoint(cell.left(), cell.top() - gap));
        if (r.right() > screen.right()) r.moveRight(screen.right());
        if (r.left() < screen.left()) r.moveLeft(screen.left());
    }
    return r;
}

HintPopup::HintPopup(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName("CharacterHint");
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Starts click-through; ShowFor switches this off only when the hint has links.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HintPopup::ShowFor(const QString& text, const HintLook& look, QRect cell, bool vertical,
                        int maxWidth, const QStringList& links) {
    setStyleSheet(QString("QLabel#CharacterHint { background: %1; color: %2;"
                          " border: 1px solid %3; border-radius: 4px; padding: 8px 12px; }")
                      .arg(look.Background.name(), look.Text.name(), look.Accent.name()));
    QFont font = look.Font;
    setFont(font);
    const QString html = HintHtml(text, look);
    const QString linked = WithRuleLinks(html, links, look.Accent);
    // Links exist exactly when WithRuleLinks changed the markup.
    hasLinks_ = linked != html;
    // Only a popup with links takes the mouse, so it can be clicked; otherwise events pass through
    // to the grid.
    setAttribute(Qt::WA_TransparentForMouseEvents, !hasLinks_);
    setTextInteractionFlags(hasLinks_ ? Qt::LinksAccessibleByMouse : Qt::NoTextInteraction);
    setText(linked);
    setMaximumWidth(std::max(200, maxWidth));
    setMinimumWidth(0);
    // Sized to the wrapped text before placing, so HintPlace gets the real size.
    adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(cell.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Uses the screen under the cell's centre, then the primary screen, then a fixed 1024×768
    // area.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(HintPlace(cell, size(), area, vertical));
    show();
    raise();
}

void HintPopup::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    hide();
    // The owner's callback runs after hiding, so it can re-evaluate the hint under the cursor.
    if (onLeave_) onLeave_();
}

}  // namespace yb::app
