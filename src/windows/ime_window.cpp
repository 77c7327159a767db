/*
 * Builds the floating input-method window from flat tool buttons and labels and repaints all of it
 * from an input-method state on each ShowState call. The candidate cells are fixed; the page
 * offset stored by ShowState turns a cell click into an index over all candidates, so a click
 * refers to the page last shown. The scheme button opens a menu the owner fills, and the window
 * can be dragged by pressing and moving with the left button.
 */
#include "windows/ime_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "chars/char_database.h"
#include "text/big5_literal.h"
#include "theme/qt_text.h"

namespace yb::windows {
namespace {

// The colour of the code in each state: black while typing and choosing,
// maroon for a code that cannot be found any more, red for nothing found,
// green for too many.
QColor CodeColour(TInputState state) {
    switch (state) {
        case TInputState::kInvalidCode:
            return QColor(128, 0, 0);
        case TInputState::kNotFound:
            return QColor(255, 0, 0);
        case TInputState::kTooMany:
            return QColor(0, 128, 0);
        default:
            return QColor(0, 0, 0);
    }
}

QToolButton* FlatButton(QWidget* parent, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// The tool, frameless, stay-on-top and no-focus flags, with WA_ShowWithoutActivating below, keep
// the keyboard focus in the window being typed into.
TIMEform::TIMEform(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus) {
    setObjectName("IMEForm");
    setWindowTitle(QFromUtf8("輸入法"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xfb, 0xf6, 0xea));
    p.setColor(QPalette::WindowText, QColor(0x2a, 0x25, 0x22));
    p.setColor(QPalette::ButtonText, QColor(0x2a, 0x25, 0x22));
    setPalette(p);

    menu_ = new QMenu(this);
    method_ = FlatButton(this, QString());
    method_->setObjectName("IMEMethod");
    method_->setPopupMode(QToolButton::InstantPopup);
    method_->setMenu(menu_);
    QFont big = method_->font();
    // The larger font is one and a half times the default but never below 15 points.
    big.setPointSizeF(std::max(15.0, big.pointSizeF() * 1.5));
    method_->setFont(big);
    code_ = new QLabel(this);
    code_->setObjectName("IMECode");
    code_->setMinimumWidth(90);
    code_->setFont(big);
    page_ = new QLabel(this);
    previous_ = FlatButton(this, QFromUtf8("◀"));
    next_ = FlatButton(this, QFromUtf8("▶"));
    connect(previous_, &QToolButton::clicked, this, [this] { emit pageClicked(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { emit pageClicked(1); });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(method_);
    top->addWidget(code_, 1);
    top->addWidget(previous_);
    top->addWidget(page_);
    top->addWidget(next_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int c = 0; c < TInputMethod::kPageSize; ++c) {
        QToolButton* cell = FlatButton(this, QString());
        cell->setObjectName(QString("IMECandidate%1").arg(c));
        cell->setMinimumWidth(44);
        cell->setFont(big);
        connect(cell, &QToolButton::clicked, this,
                [this, c] { emit candidateClicked(firstShown_ + c); });
        cells_[c] = cell;
        row->addWidget(cell);
    }

    readings_ = new QLabel(this);
    readings_->setObjectName("IMEReadings");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addLayout(row);
    layout->addWidget(readings_);
    // Starting from an input method in the off state gives the widgets their empty texts and
    // disabled cells before any real state arrives.
    ShowState(TInputMethod(TImeMethod::kOff));
}

// Only stores the flags; the reading lines change on the next ShowState.
void TIMEform::SetReadingLines(bool cangjie, bool mandarin, bool cantonese) {
    showCangjie_ = cangjie;
    showMandarin_ = mandarin;
    showCantonese_ = cantonese;
}

void TIMEform::ShowState(const TInputMethod& ime) {
    method_->setText(QFromBig5(ImeMethodGlyph(ime.Method())));
    method_->setToolTip(QFromBig5(ImeMethodCaption(ime.Method())));
    QPalette p = code_->palette();
    p.setColor(QPalette::WindowText, CodeColour(ime.State()));
    code_->setPalette(p);
    code_->setText(QFromBig5(ImeCodeDisplay(ime.Method(), ime.Code())));

    const auto& candidates = ime.Candidates();
    // With ten cells a page, page 2 starts at candidate 20.
    firstShown_ = ime.Page() * TInputMethod::kPageSize;
    for (int c = 0; c < TInputMethod::kPageSize; ++c) {
        const int index = firstShown_ + c;
        const bool filled = index < static_cast<int>(candidates.size());
        // Cells are numbered 1 to 9 and then 0 for the tenth, followed by the candidate; cells
        // past the end of the list are blanked and disabled.
        cells_[c]->setText(
            filled ? QString("%1.%2").arg((c + 1) % 10).arg(QFromBig5(candidates[index]))
                   : QString());
        cells_[c]->setEnabled(filled);
        QFont f = cells_[c]->font();
        // The selected candidate is bold and underlined only when it falls on this page.
        f.setBold(filled && index == ime.Selected());
        f.setUnderline(filled && index == ime.Selected());
        cells_[c]->setFont(f);
    }
    const int pages = ime.PageCount();
    // The page counter and both arrows show only when there is more than one page.
    page_->setText(pages > 1 ? QString("%1/%2").arg(ime.Page() + 1).arg(pages) : QString());
    previous_->setEnabled(pages > 1);
    next_->setEnabled(pages > 1);

    // The readings of the last character sent.
    QStringList lines;
    const std::string& last = ime.LastChar();
    if (showCangjie_ && !last.empty()) {
        // The Cangjie line needs the character's index in the full table; a negative index drops
        // just that line.
        const int full = FullIndexOf(last);
        if (full >= 0)
            lines << QFromUtf8("倉頡：") + QFromBig5(CangjieRadicalText(
                                               CangjieCodeText(TCharDatabase::Cangji(full))));
    }
    if (showMandarin_ && !last.empty())
        lines << QFromUtf8("國語：") + QFromBig5(ReadingsText(last, rkMandarin));
    if (showCantonese_ && !last.empty())
        lines << QFromUtf8("粵語：") + QFromBig5(ReadingsText(last, rkCantonese));
    readings_->setText(lines.join('\n'));
    readings_->setVisible(!lines.isEmpty());
    // adjustSize resizes the window to the lines now shown.
    adjustSize();
}

QString TIMEform::CodeText() const { return code_->text(); }

QString TIMEform::CandidateText(int cell) const {
    return cell >= 0 && cell < TInputMethod::kPageSize ? cells_[cell]->text() : QString();
}

void TIMEform::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(0x8f, 0x1f, 0x18));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TIMEform::mousePressEvent(QMouseEvent* event) {
    // Stores the press's offset from the window's corner so mouseMoveEvent keeps that point under
    // the cursor.
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void TIMEform::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}

}  // namespace yb::windows
