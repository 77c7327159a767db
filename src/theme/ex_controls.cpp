/*
 * Theme-drawn controls and their registry. PictureButton picks a picture from its list by a state
 * that ComputeButtonState derives from an optional QAction, its own enabled and down flags, and
 * hover. It hit-tests against the picture's alpha and can swap in a FrameAnimation that runs only
 * while the button is shown. ShadowLabel draws text with an optional offset shadow, at a font size
 * found by FitFontHeight's binary search and stored through ReadCachedSize and KeepSizeLater under
 * a key; vertical text is laid out cell by cell from VerticalTextRows. TExControls records
 * registered widgets with their placements, and Reset deletes the entries from fixed_ onward.
 */
#include "theme/ex_controls.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <functional>

#include "theme/cell_painter.h"
#include "theme/picture.h"
#include "theme/picture_cache.h"

namespace yb::theme {

// With an action present, the action decides the state: disabled, checked shown as down, otherwise
// normal. Without one, the widget's own enabled and down flags decide. Hover then turns down into
// hot-down and normal into hot, and leaves disabled unchanged.
ButtonState ComputeButtonState(bool hasAction, bool actionEnabled, bool actionChecked, bool enabled,
                               bool down, bool hot) {
    ButtonState s;
    if (hasAction)
        s = !actionEnabled ? kStateDisabled : actionChecked ? kStateDown : kStateNormal;
    else
        s = !enabled ? kStateDisabled : down ? kStateDown : kStateNormal;
    if (hot) {
        if (s == kStateDown)
            s = kStateHotDown;
        else if (s == kStateNormal)
            s = kStateHot;
    }
    return s;
}

// ---------------------------------------------------------------- PictureButton

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

const QImage& ButtonPicture::Image() const {
    // While due_ is set the image has not been drawn yet. After one Draw, the result is reused.
    if (due_) {
        image_ = frame_.Draw();
        due_ = false;
    }
    return image_;
}

void ButtonPicture::DrawAhead() const {
    // The request is passed on only while the picture is still undrawn and has a drawing.
    if (due_ && frame_.Drawing) frame_.Drawing->DrawAhead();
}

void PictureButton::SetPictures(std::vector<QImage> pictures) {
    SetPictures(std::vector<ButtonPicture>(std::make_move_iterator(pictures.begin()),
                                           std::make_move_iterator(pictures.end())));
}

void PictureButton::SetPictures(std::vector<ButtonPicture> pictures) {
    pictures_ = std::move(pictures);
    // More than one picture turns a single-picture button into a list; a hover-only button keeps
    // its kind.
    if (kind_ == kSinglePicture && pictures_.size() > 1) kind_ = kPictureList;
    // ComputeButtonState never returns kStateUnset, so the next Refresh always sees a change and
    // repaints.
    state_ = kStateUnset;
    Refresh();
}

void PictureButton::SetAction(QAction* action) {
    // Every connection from the old action to this button is dropped, so the old action's changes
    // no longer refresh it.
    if (action_) disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    if (action_) connect(action_, &QAction::changed, this, &PictureButton::Refresh);
    state_ = kStateUnset;
    Refresh();
}

void PictureButton::SetDown(bool down) {
    down_ = down;
    // A checkable action holds the down state itself, and IsDown reads it back from there.
    if (action_ && action_->isCheckable()) action_->setChecked(down);
    Refresh();
}

bool PictureButton::IsDown() const {
    return action_ && action_->isCheckable() ? action_->isChecked() : down_;
}

void PictureButton::SetAnimation(PictureFrames frames) {
    if (!animation_) {
        animation_ = new FrameAnimation(this);
        connect(animation_, &FrameAnimation::frameChanged, this, [this] { update(); });
    }
    // The first frame becomes the only picture, which is the case in which Current returns the
    // animation's frame instead of a state picture.
    if (!frames.Frames.empty()) pictures_ = {frames.Frames.front()};
    animation_->SetFrames(std::move(frames));
    // The animation runs at once only if the button is already visible; showEvent and hideEvent
    // start and stop it from then on.
    animation_->SetRunning(isVisible());
    state_ = kStateUnset;
    Refresh();
}

void PictureButton::showEvent(QShowEvent* event) {
    if (animation_) animation_->SetRunning(true);
    QWidget::showEvent(event);
}

void PictureButton::hideEvent(QHideEvent* event) {
    if (animation_) animation_->SetRunning(false);
    QWidget::hideEvent(event);
}

std::vector<QImage> PictureButton::Pictures() const {
    std::vector<QImage> pictures;
    for (const ButtonPicture& picture : pictures_) pictures.push_back(picture.Image());
    return pictures;
}

void PictureButton::DrawAhead() const {
    // Nothing is prepared for an empty list, an animation or a hover-only picture. Otherwise only
    // the picture for the current state is prepared, using normal when the state is unset.
    if (pictures_.empty() || animation_ || kind_ == kHoverOnly) return;
    const int index = PictureForState(static_cast<int>(pictures_.size()),
                                      state_ == kStateUnset ? kStateNormal : state_);
    // The index is clamped to the last picture when the list is shorter than the states.
    pictures_[std::min<size_t>(index, pictures_.size() - 1)].DrawAhead();
}

QImage PictureButton::Current() const {
    if (animation_ && pictures_.size() == 1 && !animation_->Frames().Frames.empty())
        return animation_->Current();
    if (pictures_.empty()) return {};
    int index = PictureForState(static_cast<int>(pictures_.size()),
                                state_ == kStateUnset ? kStateNormal : state_);
    return pictures_[std::min<size_t>(index, pictures_.size() - 1)].Image();
}

bool PictureButton::Hits(QPoint p) const {
    if (!rect().contains(p)) return false;
    // When fullArea_ is set or transparent hits are off, the whole rectangle counts as a hit.
    if (fullArea_ || !transparentHit_) return true;
    QImage picture = Current();
    if (picture.isNull() || width() <= 0 || height() <= 0) return false;
    // The widget point is scaled to picture pixels because the picture is stretched over the
    // widget. For example, x 50 in a 100-wide button over a 20-wide picture reads pixel 10.
    int x = p.x() * picture.width() / width(), y = p.y() * picture.height() / height();
    if (!picture.valid(x, y)) return false;
    // Any nonzero alpha counts as a hit.
    return qAlpha(picture.pixel(x, y)) > 0;
}

void PictureButton::Refresh() {
    bool enabled = isEnabled();
    ButtonState s = ComputeButtonState(action_ != nullptr, action_ && action_->isEnabled(),
                                       action_ && action_->isChecked(), enabled, down_, hot_);
    bool actionable = action_ && action_->isEnabled();
    // The cursor and tooltip follow the action on every call, even when the state has not changed.
    setCursor(actionable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (action_ && !action_->toolTip().isEmpty()) setToolTip(action_->toolTip());
    // A repaint happens only when the state changed.
    if (s == state_) return;
    state_ = s;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    if (kind_ == kHoverOnly && state_ != kStateHot && state_ != kStateDown &&
        state_ != kStateHotDown)
        return;  // a hover-only picture shows only under the mouse
    QImage picture = Current();
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched over the whole widget with smooth scaling, matching the scaling in
    // Hits.
    painter.drawImage(rect(), picture);
}

void PictureButton::SetHot(bool hot) {
    if (hot_ == hot) return;
    hot_ = hot;
    Refresh();
}

// Hover uses the same hit rule as clicks, so a transparent part of the picture does not light the
// button.
void PictureButton::enterEvent(QEnterEvent* event) { SetHot(Hits(event->position().toPoint())); }

void PictureButton::leaveEvent(QEvent*) {
    // Leaving the button drops a pending press, so a release after re-entering needs a new press
    // first.
    pressed_ = false;
    SetHot(false);
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
    SetHot(Hits(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Hits(event->position().toPoint())) {
        event->ignore();  // transparent parts pass the press on
        return;
    }
    pressed_ = true;
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release, each on a hit point of the button.
    bool click = pressed_ && event->button() == Qt::LeftButton && Hits(event->position().toPoint());
    pressed_ = false;
    if (!click) {
        event->ignore();
        return;
    }
    if (action_) {
        // With an action, the click triggers it when it is enabled, instead of emitting clicked.
        if (action_->isEnabled()) action_->trigger();
    } else {
        emit clicked();
    }
    // Refresh picks up the checked state that triggering a checkable action toggles.
    Refresh();
}

void PictureButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) Refresh();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- text fitting

int FitFontHeight(int n, QSize label, int minSize, int maxSize,
                  const std::function<QSize(int)>& measure) {
    // The largest size tried is bounded by the label's smaller side and by maxSize. With no
    // characters or no measure, that bound, raised to at least minSize, is returned without
    // searching.
    int high = std::min({label.height(), label.width(), maxSize});
    if (n <= 0 || !measure) return std::max(high, minSize);
    n = std::max(1, n);
    // best starts at minSize, so minSize comes back when no size fits or when minSize is already
    // above the bound.
    int best = minSize, low = minSize;
    while (low <= high) {
        int mid = (low + high) / 2;
        QSize text = measure(mid);
        // The text's width is split evenly over its n characters, rounded up, and a size fits when
        // the rows that fit times the characters per row reach n. Example: a 100x60 label, n 6,
        // and a measure of 120x20 give 20 per character and 3 rows of 5; 15 ≥ 6 fits, so a larger
        // size is tried.
        int w = std::max(1, static_cast<int>(std::ceil(static_cast<double>(text.width()) / n)));
        int th = std::max(1, text.height());
        if ((label.height() / th) * (label.width() / w) >= n) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return best;
}

QStringList VerticalRows(const QStringList& characters, int rows) {
    const int n = static_cast<int>(characters.size());
    // rows is clamped to 1..n, or to 1 for an empty list, and the column count is n/rows rounded
    // up.
    rows = std::clamp(rows, 1, std::max(1, n));
    const int columns = (n + rows - 1) / rows;
    QStringList out;
    for (int i = 0; i < rows; ++i) {
        QString row;
        for (int column = columns - 1; column >= 0; --column) {
            // Characters fill each column top to bottom, and columns run right to left, so row i
            // reads from the last column to the first; a missing cell is a full-width blank. E.g.
            // 5 characters in 2 rows give 3 columns, and row 0 is characters 4, 2, 0.
            int index = rows * column + i;
            row += index < n ? characters[index] : QString::fromUtf8("　");
        }
        out << row;
    }
    return out;
}

namespace {

// Marks that may not begin a column (commas, stops, closing brackets) and
// those that may not end one (opening brackets), in their vertical forms.
bool NoColumnStart(const QString& c) {
    static const QString kMarks = QString::fromUtf8("︐︑︒︓︔︕︖︶︸︺︼︾﹀﹂﹄︰…‥");
    return c.size() == 1 && kMarks.contains(c[0]);
}

bool NoColumnEnd(const QString& c) {
    static const QString kMarks = QString::fromUtf8("︵︷︹︻︽︿﹁﹃");
    return c.size() == 1 && kMarks.contains(c[0]);
}

QString VerticalForm(char32_t c) {
    // A space becomes a full-width blank so that it fills a whole cell.
    if (c == U' ') return QString::fromUtf8("　");
    if (c > U' ' && c < 0x7F) c += 0xFEE0;  // full-width ASCII
    return VerticalPunctuation(QString::fromUcs4(&c, 1));
}

}  // namespace

QStringList VerticalTextRows(const QString& text, int rows) {
    rows = std::max(1, rows);
    const QString blank = QString::fromUtf8("　");
    std::vector<QStringList> columns(1);
    // The text is walked by code point, so a character outside the BMP takes one cell.
    for (char32_t c : text.toUcs4()) {
        const QString ch = VerticalForm(c);
        QStringList& column = columns.back();
        if (column.size() == rows) {
            // A full column: a closing mark takes the character before it
            // along, and an opening mark at the foot moves down with what follows.
            QStringList next;
            // The move needs more than one row and a foot character that is not itself a no-start
            // mark. The cell it leaves is blanked.
            if (rows > 1 && (NoColumnStart(ch) || NoColumnEnd(column.back())) &&
                !NoColumnStart(column.back())) {
                next << column.back();
                column.back() = blank;
            }
            columns.push_back(next);
        }
        columns.back() << ch;
    }
    QStringList out;
    for (int i = 0; i < rows; ++i) {
        QString row;
        // Columns are read from last to first, so the first column ends up rightmost, and short
        // columns are padded with full-width blanks.
        for (auto column = columns.rbegin(); column != columns.rend(); ++column)
            row += i < column->size() ? (*column)[i] : blank;
        out << row;
    }
    // Rows past the text's end are dropped, as a short title needs only its own.
    const int used = columns.size() == 1 ? static_cast<int>(columns.front().size()) : rows;
    return out.mid(0, std::max(1, used));
}

// ---------------------------------------------------------------- ShadowLabel

ShadowLabel::ShadowLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShadowLabel::SetText(const QString& text) {
    text_ = text;
    Fit();
}

void ShadowLabel::SetPlaceholder(const QString& text) {
    placeholder_ = text;
    Fit();
}

void ShadowLabel::SetFontFamily(const QString& family) {
    family_ = family;
    Fit();
}

void ShadowLabel::SetBackground(QColor background, bool transparent) {
    background_ = background;
    transparent_ = transparent;
    update();
}

void ShadowLabel::SetShadow(QColor colour, int dx, int dy) {
    shadow_ = colour;
    dx_ = dx;
    dy_ = dy;
    update();
}

void ShadowLabel::SetHorizontal(bool horizontal) {
    horizontal_ = horizontal;
    Fit();
}

void ShadowLabel::SetFontRange(int minSize, int maxSize) {
    // The minimum is at least 1, and the maximum is never below the minimum.
    minSize_ = std::max(1, minSize);
    maxSize_ = std::max(minSize_, maxSize);
    Fit();
}

void ShadowLabel::SetAlignment(int keypad) {
    alignment_ = keypad;
    update();
}

void ShadowLabel::SetBold(bool bold) {
    bold_ = bold;
    Fit();
}

void ShadowLabel::Fit() {
    // Fitting is deferred: the flag marks the size stale, and FittedSize recomputes it at the next
    // paint.
    fitDue_ = true;
    update();
}

int ShadowLabel::FittedSize() const {
    if (!fitDue_) return fitted_;
    fitDue_ = false;
    QString shown = text_.isEmpty() ? placeholder_ : text_;
    // FitFontHeight receives the character count in code points.
    const int n = static_cast<int>(shown.toUcs4().size());
    // Each size tried makes a font of its own, slow to set up: the size found
    // is kept for the next run, which shows the same label first.
    const QByteArray key = StampedKey(
        "fit " + family_.toUtf8() + (bold_ ? " bold " : " ") + QByteArray::number(width()) + 'x' +
        QByteArray::number(height()) + ' ' + QByteArray::number(minSize_) + '-' +
        QByteArray::number(maxSize_) + ' ' + shown.toUtf8());
    const QSize kept = ReadCachedSize(key);
    // A stored size wins; its width field holds the font height that was found.
    if (!kept.isEmpty()) return fitted_ = kept.width();
    QFont font(family_);
    font.setBold(bold_);
    // Each trial size measures the whole text's advance and the font's line height.
    fitted_ = FitFontHeight(n, size(), minSize_, maxSize_, [&](int h) {
        font.setPixelSize(std::max(1, h));
        QFontMetrics metrics(font);
        return QSize(metrics.horizontalAdvance(shown), metrics.height());
    });
    KeepSizeLater(key, QSize(fitted_, 1));
    return fitted_;
}

void ShadowLabel::resizeEvent(QResizeEvent*) { Fit(); }

void ShadowLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_ && background_.alpha() > 0) painter.fillRect(rect(), background_);
    QString shown = text_.isEmpty() ? placeholder_ : text_;
    if (shown.isEmpty()) return;
    QFont font(family_);
    font.setBold(bold_);
    font.setPixelSize(std::max(1, FittedSize()));
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Keypad 1..9 maps to 0..8, and other values wrap into that range: 1 is top-left, 5 the centre
    // and 9 bottom-right, while 0 wraps to bottom-right and 10 to top-left.
    const int a = ((alignment_ - 1) % 9 + 9) % 9;  // 0..8
    const int row = a / 3, column = a % 3;
    Qt::Alignment align = (row == 0   ? Qt::AlignTop
                           : row == 1 ? Qt::AlignVCenter
                                      : Qt::AlignBottom) |
                          (column == 0   ? Qt::AlignLeft
                           : column == 1 ? Qt::AlignHCenter
                                         : Qt::AlignRight);
    QColor textColour =
        text_.isEmpty() ? QColor(color_.red(), color_.green(), color_.blue(), 110) : color_;
    std::function<void(QPoint, QColor)> draw = [&](QPoint offset, QColor colour) {
        painter.setPen(colour);
        painter.drawText(rect().translated(offset), align | Qt::TextWordWrap, shown);
    };
    if (!horizontal_) {
        // Vertical text in a grid of cells, one character each: rows of text
        // would be wrapped and their blank cells trimmed, shifting the columns.
        const QFontMetrics metrics(font);
        const int cellHeight = std::max(1, metrics.height());
        // The width of one sample full-width character sets the cell width, so every character
        // gets the same cell.
        const int cellWidth = std::max(1, metrics.horizontalAdvance(QString::fromUtf8("國")));
        std::vector<QList<uint>> rows;
        // The row count is as many whole cells as fit in the height, at least one.
        for (const QString& row : VerticalTextRows(shown, std::max(1, height() / cellHeight)))
            rows.push_back(row.toUcs4());
        int columns = 0;
        for (const auto& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
        const QSize block(columns * cellWidth, static_cast<int>(rows.size()) * cellHeight);
        // The whole block of cells is placed by the keypad alignment, and each character is then
        // centred in its own cell.
        const QRect area = QStyle::alignedRect(Qt::LeftToRight, align, block, rect());
        // This replaces the wrapped-text drawing, so both the shadow and the text below go through
        // the cell grid.
        draw = [&, rows, area, cellWidth, cellHeight](QPoint offset, QColor colour) {
            painter.setPen(colour);
            for (int r = 0; r < static_cast<int>(rows.size()); ++r)
                for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
                    painter.drawText(
                        QRect(area.left() + c * cellWidth, area.top() + r * cellHeight, cellWidth,
                              cellHeight)
                            .translated(offset),
                        Qt::AlignCenter,
                        QString::fromUcs4(reinterpret_cast<const char32_t*>(&rows[r][c]), 1));
        };
    }
    // The shadow is drawn first, offset by dx_ and dy_, so the text covers it.
    if (ShadowVisible()) draw(QPoint(dx_, dy_), shadow_);
    draw(QPoint(0, 0), textColour);
}

// ---------------------------------------------------------------- registry

int TExControls::Register(QWidget* control, ControlKind kind, const std::string& name) {
    // A control that is already registered keeps its first index, kind and name.
    int index = FindIndex(control);
    if (index >= 0) return index;
    tExControlInfo info;
    info.Control = control;
    info.Kind = kind;
    info.Name = name;
    TControlPlacement p;
    if (control) {
        p.Left = control->x();
        p.Top = control->y();
        p.Width = control->width();
        p.Height = control->height();
    }
    // All three placements start from the widget's geometry at registration; a null control gets a
    // default placement.
    info.ReaderPlacement = info.EditorPlacement = info.CurrentPlacement = p;
    items_.push_back(std::move(info));
    return static_cast<int>(items_.size()) - 1;
}

void TExControls::Reset() {
    // Entries from fixed_ onward are dropped, and their widgets are deleted where the pointer is
    // non-null. Earlier entries stay but are marked unplaced.
    for (size_t i = fixed_; i < items_.size(); ++i)
        if (items_[i].Control) delete items_[i].Control.data();
    items_.resize(std::min<size_t>(items_.size(), fixed_));
    for (tExControlInfo& info : items_) info.Placed = false;
}

int TExControls::FindIndex(const QWidget* control) const {
    // A null control never matches, and the first matching entry wins.
    if (!control) return -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Control == control) return static_cast<int>(i);
    return -1;
}

int TExControls::FindIndex(const std::string& name) const {
    // Names are compared exactly, and the first entry with the name is returned.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Name == name) return static_cast<int>(i);
    return -1;
}

tExControlInfo* TExControls::Find(const std::string& name) {
    int index = FindIndex(name);
    return index < 0 ? nullptr : &items_[index];
}

PictureButton* TExControls::PictureOfAction(const QAction* action) const {
    for (const tExControlInfo& info : items_) {
        // Entries that are not picture buttons, or whose widget is gone, are skipped.
        auto* button = qobject_cast<PictureButton*>(info.Control.data());
        if (button && button->Action() == action) return button;
    }
    return nullptr;
}

void TExControls::RefreshAll() {
    // Each picture button re-reads its action, enabled and hover state and repaints if its state
    // changed.
    for (tExControlInfo& info : items_)
        if (auto* button = qobject_cast<PictureButton*>(info.Control.data())) button->Refresh();
}

}  // namespace yb::theme
