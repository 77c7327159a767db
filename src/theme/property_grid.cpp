/*
 * Backs an editable two-column property table. For each row, PropertyValues keeps the
 * tPropertyData pointing at a bound variable, the value being edited and the value last loaded,
 * and converts between typed values and Big5 text. tybPropertyGrid shows those rows in a
 * QTableWidget, and PropertyDelegate supplies an editor for each kind. Edits flow from the table's
 * itemChanged signal through SetEditedText or SetEditedCheck into the edited values, and reach the
 * bound variables only through ApplyRow, at once when AutoApply is set or later through Apply. The
 * showing_ flag marks the grid's own writes to items so they are not taken for user edits.
 */
#include "theme/property_grid.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "text/big5.h"
#include "text/codepage.h"
#include "theme/qt_text.h"

namespace yb::theme {

// Names arrive as UTF-8 and are stored as Big5; Editable starts as the opposite of readOnly, and
// ShowRow requires both flags to allow editing.
tPropertyData PropertyRow(const char* utf8Name, PropertyRef value, uint8_t kind, bool readOnly) {
    tPropertyData d;
    d.Name = Utf8ToBig5(utf8Name);
    d.Value = value;
    d.Kind = kind;
    d.ReadOnly = readOnly;
    d.Editable = !readOnly;
    return d;
}

namespace {

// Index kinds are the contiguous span of kind values from kPropIndex32 to kPropIndex8.
bool IsIndexKind(uint8_t kind) { return kind >= kPropIndex32 && kind <= kPropIndex8; }
bool IsListKind(uint8_t kind) {
    return IsIndexKind(kind) || kind == kPropPick || kind == kPropTextList;
}

// The range the bound variable can hold.
std::pair<long long, long long> RangeOf(const PropertyRef& ref) {
    // int16_t and uint8_t targets report their own limits; every other target gets the int32
    // range.
    if (std::holds_alternative<int16_t*>(ref)) return {INT16_MIN, INT16_MAX};
    if (std::holds_alternative<uint8_t*>(ref)) return {0, UINT8_MAX};
    return {INT32_MIN, INT32_MAX};
}

// Writes only when the value's alternative matches the target's type, and skips a null target;
// integers are clamped to the target type, e.g. 300 into a uint8_t becomes 255.
void WriteProperty(const PropertyRef& ref, const PropertyValue& value) {
    std::visit(
        [&](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if (!target) return;
            if constexpr (std::is_same_v<T, std::string>) {
                if (auto* s = std::get_if<std::string>(&value)) *target = *s;
            } else if constexpr (std::is_same_v<T, bool>) {
                if (auto* b = std::get_if<bool>(&value)) *target = *b;
            } else if constexpr (std::is_same_v<T, double>) {
                if (auto* d = std::get_if<double>(&value)) *target = *d;
            } else {
                if (auto* n = std::get_if<long long>(&value))
                    *target = static_cast<T>(std::clamp<long long>(
                        *n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
            }
        },
        ref);
}

std::string Trimmed(const std::string& text) { return std::string(TrimBig5(text)); }

bool IsDateKind(uint8_t kind) { return kind >= kPropDate && kind <= kPropDateTime; }

// Date values are days counted from kDayZero, with the fraction of a day as the time.
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// Splits whole days from the fraction; e.g. 1.25 is one day after kDayZero at 06:00, and floor
// keeps the fraction positive, so -0.25 is the day before at 18:00.
QDateTime FromDays(double days) {
    const double whole = std::floor(days);
    const auto ms = static_cast<int>(std::lround((days - whole) * kMsPerDay));
    return QDateTime(kDayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0).addMSecs(ms));
}

// The inverse of FromDays, to the millisecond.
double ToDays(const QDate& date, const QTime& time) {
    return static_cast<double>(kDayZero.daysTo(date)) + time.msecsSinceStartOfDay() / kMsPerDay;
}

// The system's short formats, with the year in four digits so that a date
// written back keeps its century.
QString DateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // e.g. a short format of d/M/yy becomes d/M/yyyy.
    if (!format.contains("yyyy")) format.replace("yy", "yyyy");
    return format;
}
QString TimeFormat(const QLocale& locale) { return locale.timeFormat(QLocale::ShortFormat); }

}  // namespace

std::string DateTimeText(double days, uint8_t kind) {
    // Non-finite or very large day counts give empty text rather than a conversion.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return std::string();
    const QDateTime at = FromDays(days);
    const QLocale locale = QLocale::system();
    QString text;
    // kPropDate and kPropTime show one part; any other kind shows date and time joined by a space.
    if (kind == kPropDate)
        text = locale.toString(at.date(), DateFormat(locale));
    else if (kind == kPropTime)
        text = locale.toString(at.time(), TimeFormat(locale));
    else
        text = locale.toString(at, DateFormat(locale) + " " + TimeFormat(locale));
    return Big5FromQ(text);
}

bool ParseDateTimeText(const std::string& big5, uint8_t kind, double current, double& days) {
    // Blank text is refused. Parts the kind does not edit come from `current`, or from midnight of
    // kDayZero when `current` is out of range, so editing the time keeps the day.
    const QString text = QFromBig5(TrimBig5(big5));
    if (text.isEmpty()) return false;
    const QLocale locale = QLocale::system();
    const QDateTime now = std::isfinite(current) && std::fabs(current) <= 3.0e6
                              ? FromDays(current)
                              : QDateTime(kDayZero, QTime(0, 0));
    QDate date = now.date();
    QTime time = now.time();
    if (kind == kPropDate) {
        // The locale's short format is tried first and ISO form second, so ISO text is accepted
        // whatever the locale.
        QDate d = locale.toDate(text, DateFormat(locale));
        if (!d.isValid()) d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid()) return false;
        date = d;
    } else if (kind == kPropTime) {
        QTime t = locale.toTime(text, TimeFormat(locale));
        if (!t.isValid()) t = QTime::fromString(text, Qt::ISODate);
        if (!t.isValid()) return false;
        time = t;
    } else {
        QDateTime dt = locale.toDateTime(text, DateFormat(locale) + " " + TimeFormat(locale));
        // An ISO date-time may be typed with a space instead of the T.
        if (!dt.isValid()) dt = QDateTime::fromString(QString(text).replace(' ', 'T'), Qt::ISODate);
        if (!dt.isValid()) return false;
        date = dt.date();
        time = dt.time();
    }
    days = ToDays(date, time);
    return true;
}

// A null target reads as the empty or zero value of its type, and every integer target widens to
// long long, so all integer rows hold long long in edited_.
PropertyValue ReadProperty(const PropertyRef& ref) {
    return std::visit(
        [](auto* source) -> PropertyValue {
            using T = std::remove_pointer_t<decltype(source)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return source ? *source : std::string();
            } else if constexpr (std::is_same_v<T, bool>) {
                return source ? *source : false;
            } else if constexpr (std::is_same_v<T, double>) {
                return source ? *source : 0.0;
            } else {
                return static_cast<long long>(source ? *source : 0);
            }
        },
        ref);
}

// The memo editor's placeholder, also the text a blank memo row shows; OnItemChanged compares
// against it to tell it from a real edit.
QString PropertyPlaceholderText() { return QString::fromUtf8("請在此輸入\n按Enter換行"); }

// The three vectors grow together so one index addresses all of them; edited_ and loaded_ start as
// the variable's current value.
void PropertyValues::AddProperties(const tPropertyDataArray& rows) {
    for (const auto& row : rows) {
        rows_.push_back(row);
        edited_.push_back(ReadProperty(row.Value));
        loaded_.push_back(edited_.back());
    }
}

void PropertyValues::Clear() {
    rows_.clear();
    edited_.clear();
    loaded_.clear();
}

// Parses by the type of the row's edited value, not its kind alone; true only when the value
// actually changed.
bool PropertyValues::SetEditedText(int row, const std::string& text) {
    if (row < 0 || row >= Count()) return false;
    const tPropertyData& data = rows_[row];
    if (data.ReadOnly) return false;
    PropertyValue next = edited_[row];
    if (std::holds_alternative<long long>(edited_[row])) {
        // An index row stores the text's position in List; text not in it gives -1, refused only
        // when the target cannot hold it, as with a uint8_t.
        if (IsIndexKind(data.Kind)) {
            auto found = std::find(data.List.begin(), data.List.end(), text);
            long long index = found == data.List.end() ? -1 : found - data.List.begin();
            if (index < RangeOf(data.Value).first) return false;
            next = index;
        } else {
            const std::string t = Trimmed(text);
            long long number = 0;
            // The whole trimmed text must be consumed; a well-formed number too big for long long
            // saturates by its sign and is then clamped, e.g. 99999999999999999999 in an int16_t
            // row becomes 32767.
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), number);
            if (t.empty()) return false;
            if (ec == std::errc::result_out_of_range && end == t.data() + t.size())
                number = t[0] == '-' ? LLONG_MIN : LLONG_MAX;
            else if (ec != std::errc() || end != t.data() + t.size())
                return false;
            auto [lo, hi] = RangeOf(data.Value);
            next = std::clamp(number, lo, hi);
        }
    } else if (std::holds_alternative<double>(edited_[row]) && IsDateKind(data.Kind)) {
        double days = 0;
        if (!ParseDateTimeText(text, data.Kind, std::get<double>(edited_[row]), days)) return false;
        next = days;
    } else if (std::holds_alternative<double>(edited_[row])) {
        const std::string t = Trimmed(text);
        double number = 0;
        // No partial parse is accepted, and the finiteness check refuses inf and nan text.
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), number);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(number))
            return false;
        next = number;
    } else if (std::holds_alternative<bool>(edited_[row])) {
        // Check rows change only through SetEditedCheck.
        return false;
    } else {
        // Strings are stored as given, without trimming.
        next = text;
    }
    // Entering the same value again is no change, so neither AutoApply nor OnChange is triggered.
    if (next == edited_[row]) return false;
    edited_[row] = std::move(next);
    if (AutoApply) ApplyRow(row);
    return true;
}

bool PropertyValues::SetEditedCheck(int row, bool checked) {
    if (row < 0 || row >= Count() || rows_[row].ReadOnly) return false;
    if (!std::holds_alternative<bool>(edited_[row]) || std::get<bool>(edited_[row]) == checked)
        return false;
    edited_[row] = checked;
    if (AutoApply) ApplyRow(row);
    return true;
}

bool PropertyValues::ApplyRow(int row) {
    if (row < 0 || row >= Count() || rows_[row].ReadOnly) return false;
    // Compares with the variable's current content rather than loaded_, so OnChange fires only on
    // a write that changes it.
    if (ReadProperty(rows_[row].Value) == edited_[row]) return false;
    WriteProperty(rows_[row].Value, edited_[row]);
    if (OnChange) OnChange(row);
    return true;
}

void PropertyValues::Apply() {
    for (int row = 0; row < Count(); ++row) ApplyRow(row);
}

// Discards edits and takes the variables' current contents as the loaded values, picking up
// changes made outside the grid.
void PropertyValues::Revert() {
    for (int row = 0; row < Count(); ++row) {
        edited_[row] = ReadProperty(rows_[row].Value);
        loaded_[row] = edited_[row];
    }
}

// `row` must be in range; it is not checked here. Index rows show their list entry, or nothing
// when out of range; doubles use up to 15 significant digits, so 0.1 shows as 0.1.
std::string PropertyValues::DisplayText(int row) const {
    const PropertyValue& value = edited_[row];
    const tPropertyData& data = rows_[row];
    if (auto* n = std::get_if<long long>(&value)) {
        if (IsIndexKind(data.Kind))
            return *n >= 0 && *n < static_cast<long long>(data.List.size()) ? data.List[*n] : "";
        return std::to_string(*n);
    }
    if (auto* d = std::get_if<double>(&value)) {
        if (IsDateKind(data.Kind)) return DateTimeText(*d, data.Kind);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", *d);
        return buffer;
    }
    // Check rows show no text; their state is the item's check mark.
    if (std::holds_alternative<bool>(value)) return "";
    return std::get<std::string>(value);
}

bool PropertyValues::ShowsPlaceholder(int row) const {
    return rows_[row].Kind == kPropMemo && DisplayText(row).empty();
}

// ---------------------------------------------------------------------------

namespace {

// Item data role carrying the row index on each value item.
constexpr int kRowRole = Qt::UserRole + 1;

// A file or folder name with an ellipsis button that opens the file dialog
// (a filter from the row's list when it has one) or the folder dialog.
class PathEditor : public QWidget {
  public:
    // The filter applies only to the file dialog; a chosen path is shown with the platform's
    // separators, and cancelling leaves the text as it was.
    PathEditor(bool folder, QString filter, QWidget* parent)
        : QWidget(parent), line_(new QLineEdit(this)), button_(new QToolButton(this)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(line_);
        layout->addWidget(button_);
        button_->setText(QString::fromUtf8("…"));
        button_->setObjectName("ellipsis");
        // Focus given to the editor goes straight to the line field.
        setFocusProxy(line_);
        connect(button_, &QToolButton::clicked, this, [this, folder, filter] {
            const QString chosen =
                folder ? QFileDialog::getExistingDirectory(this, "Please select a folder",
                                                           line_->text())
                       : QFileDialog::getOpenFileName(this, QString(), line_->text(), filter);
            if (!chosen.isEmpty()) line_->setText(QDir::toNativeSeparators(chosen));
        });
    }
    QString Text() const { return line_->text(); }
    void SetText(const QString& text) { line_->setText(text); }

  private:
    QLineEdit* line_;
    QToolButton* button_;
};

// Editors by kind: a drop-down for list kinds, a multi-line box for memos and
// a line field otherwise. The editor's text goes to the model as UTF-8.
class PropertyDelegate : public QStyledItemDelegate {
  public:
    PropertyDelegate(PropertyValues& values, QObject* parent)
        : QStyledItemDelegate(parent), values_(values) {}

    // Rows out of range get no editor; only kPropTextList combos accept free text, and a file
    // row's filter is the first List entry.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int row = index.row();
        if (row < 0 || row >= values_.Count()) return nullptr;
        const tPropertyData& data = values_.Row(row);
        if (IsListKind(data.Kind)) {
            auto* combo = new QComboBox(parent);
            for (const auto& item : data.List) combo->addItem(QFromBig5(item));
            combo->setEditable(data.Kind == kPropTextList);
            return combo;
        }
        if (data.Kind == kPropFile || data.Kind == kPropFolder) {
            const QString filter = data.List.empty() ? QString() : QFromBig5(data.List[0]);
            return new PathEditor(data.Kind == kPropFolder, filter, parent);
        }
        if (data.Kind == kPropMemo) {
            auto* memo = new QPlainTextEdit(parent);
            memo->setPlaceholderText(PropertyPlaceholderText());
            return memo;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Editors are filled from DisplayText, not the item's text, so a blank memo starts empty
    // rather than holding the placeholder; text missing from a combo's list leaves its current
    // entry.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = QFromBig5(values_.DisplayText(index.row()));
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            int at = combo->findText(text);
            if (at >= 0) combo->setCurrentIndex(at);
            if (combo->isEditable()) combo->setEditText(text);
        } else if (auto* path = dynamic_cast<PathEditor*>(editor)) {
            path->SetText(text);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(text);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    // The editor's text is written into the item, which raises itemChanged and so reaches
    // OnItemChanged; plain line fields go through the base delegate.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText());
        else if (auto* path = dynamic_cast<PathEditor*>(editor))
            model->setData(index, path->Text());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            model->setData(index, memo->toPlainText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

  private:
    PropertyValues& values_;
};

}  // namespace

tybPropertyGrid::tybPropertyGrid(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Only the value column gets the custom delegate; name items are made non-editable when added.
    setItemDelegateForColumn(1, new PropertyDelegate(values_, this));
    setWordWrap(true);
    connect(this, &QTableWidget::itemChanged, this, &tybPropertyGrid::OnItemChanged);
    // The name column is never current: a click there moves to the value.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (row >= 0 && column == 0) setCurrentCell(row, 1);
    });
}

// showing_ is set while items are created so their itemChanged signals are ignored; the first
// value cell becomes current when none was.
void tybPropertyGrid::AddProperties(const tPropertyDataArray& rows) {
    const int first = values_.Count();
    values_.AddProperties(rows);
    showing_ = true;
    setRowCount(values_.Count());
    for (int row = first; row < values_.Count(); ++row) {
        auto* name = new QTableWidgetItem(QFromBig5(values_.Row(row).Name));
        name->setFlags(Qt::ItemIsEnabled);
        setItem(row, 0, name);
        auto* value = new QTableWidgetItem;
        value->setData(kRowRole, row);
        setItem(row, 1, value);
    }
    showing_ = false;
    Refresh();
    if (currentRow() < 0 && rowCount() > 0) setCurrentCell(0, 1);
}

void tybPropertyGrid::Apply() {
    values_.Apply();
    Refresh();
}

void tybPropertyGrid::Revert() {
    values_.Revert();
    Refresh();
}

// Read-only wins over placeholder, which wins over changed; an invalid colour means the item falls
// back to the default foreground.
QColor tybPropertyGrid::ValueColor(int row) const {
    if (values_.Row(row).ReadOnly) return ReadOnlyColor;
    if (values_.ShowsPlaceholder(row)) return PlaceholderColor;
    if (values_.IsChanged(row)) return ChangedColor;
    return {};
}

void tybPropertyGrid::ShowRow(int row) {
    QTableWidgetItem* item = this->item(row, 1);
    if (!item) return;
    const tPropertyData& data = values_.Row(row);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check rows toggle through the check mark rather than an editor.
    const bool editable = !data.ReadOnly && data.Editable;
    if (data.Kind == kPropCheck) {
        if (editable) flags |= Qt::ItemIsUserCheckable;
        item->setCheckState(std::get_if<bool>(&values_.Edited(row)) &&
                                    std::get<bool>(values_.Edited(row))
                                ? Qt::Checked
                                : Qt::Unchecked);
    } else if (editable) {
        flags |= Qt::ItemIsEditable;
    }
    item->setFlags(flags);
    item->setText(values_.ShowsPlaceholder(row) ? PropertyPlaceholderText()
                                                : QFromBig5(values_.DisplayText(row)));
    const QColor colour = ValueColor(row);
    if (colour.isValid())
        item->setForeground(colour);
    else
        item->setData(Qt::ForegroundRole, QVariant());
    QFont font = this->font();
    // The grid's font is the base, so only changed rows are bold, and only when ChangedBold is
    // set.
    font.setBold(ChangedBold && values_.IsChanged(row));
    item->setFont(font);
}

void tybPropertyGrid::Refresh() {
    showing_ = true;
    for (int row = 0; row < values_.Count(); ++row) ShowRow(row);
    showing_ = false;
    Layout();
}

// Rows are one font line plus 4 pixels, memos four such lines plus 4. The name column is half a
// line per Big5 byte of the longest name, held between 4 and 30, plus one line; e.g. height 16 and
// a 10-byte name give 16*12/2 = 96 pixels.
void tybPropertyGrid::Layout() {
    const int height = std::abs(fontMetrics().height());
    int total = 0;
    size_t longest = 0;
    for (int row = 0; row < values_.Count(); ++row) {
        const int h = values_.Row(row).Kind == kPropMemo ? 4 * (height + 4) + 4 : height + 4;
        setRowHeight(row, h);
        total += h;
        longest = std::max(longest, values_.Row(row).Name.size());
    }
    const int nameWidth = height * (static_cast<int>(std::clamp<size_t>(longest, 4, 30)) + 2) / 2;
    setColumnWidth(0, nameWidth);
    // The viewport already leaves room for the scroll bar when the rows need it.
    (void)total;
    // The value column takes what is left of the viewport, never less than zero.
    setColumnWidth(1, std::max(viewport()->width() - nameWidth, 0));
}

void tybPropertyGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // Column widths follow the viewport, so they are recomputed after every resize.
    Layout();
}

void tybPropertyGrid::OnItemChanged(QTableWidgetItem* item) {
    // Ignores changes the grid makes itself and any outside the value column.
    if (showing_ || !item || item->column() != 1) return;
    const int row = item->row();
    if (row < 0 || row >= values_.Count()) return;
    // While a blank memo row's item still holds the placeholder text, no edit is made, so the
    // placeholder never becomes the value.
    if (values_.Row(row).Kind == kPropCheck)
        values_.SetEditedCheck(row, item->checkState() == Qt::Checked);
    else if (!(values_.ShowsPlaceholder(row) && item->text() == PropertyPlaceholderText()))
        values_.SetEditedText(row, Big5FromQ(item->text()));
    // Redisplay what the row now holds (a rejected "-" shows the old number).
    showing_ = true;
    ShowRow(row);
    showing_ = false;
}

bool tybPropertyGrid::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab walk the rows, wrapping at both ends.
    if (rowCount() == 0 || IsEditing()) return QTableWidget::focusNextPrevChild(next);
    // From the last row Tab goes to row 0 and from row 0 Shift+Tab goes to the last; with no
    // current row (-1), Tab gives row 0 and Shift+Tab the last.
    int row = currentRow() + (next ? 1 : -1);
    if (row < 0) row = rowCount() - 1;
    if (row >= rowCount()) row = 0;
    setCurrentCell(row, 1);
    return true;
}

}  // namespace yb::theme
