#pragma once
// A two-column name/value editor bound to the caller's variables. The value
// logic (edited and loaded copies, text conversion, apply, revert) lives in
// PropertyValues, which needs no screen; tybPropertyGrid shows it in a table.

#include <QColor>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace yb::theme {

/// What a row edits and how (the variable type follows from the pointer held).
enum PropertyKind : uint8_t {
    kPropInt32 = 0,      ///< decimal text
    kPropInt16 = 1,      ///< decimal text
    kPropUInt8 = 2,      ///< decimal text
    kPropIndex32 = 3,    ///< index of the chosen item of List
    kPropIndex16 = 4,    ///< index of the chosen item of List
    kPropIndex8 = 5,     ///< index of the chosen item of List
    kPropPick = 6,       ///< text chosen from a drop-down list
    kPropTextList = 7,   ///< text, with a list to pick from
    kPropLine = 8,       ///< one-line text
    kPropMemo = 9,       ///< multi-line text, four lines high
    kPropFile = 10,      ///< file name
    kPropFolder = 11,    ///< folder name
    kPropDouble = 12,    ///< decimal number
    kPropDate = 13,      ///< date of a date-time (days since 1899-12-30) bound to a double
    kPropTime = 14,      ///< time of day of such a date-time
    kPropDateTime = 15,  ///< date and time
    kPropCheck = 16,     ///< check box bound to a bool
};

/// The caller's variable a row is bound to.
using PropertyRef = std::variant<std::string*, int32_t*, int16_t*, uint8_t*, bool*, double*>;
/// An edited or loaded copy of a value.
using PropertyValue = std::variant<std::string, long long, bool, double>;

/// One row of a property grid. Texts are Big5.
struct tPropertyData {
    std::string Name;
    PropertyRef Value;
    std::vector<std::string> List;  ///< the pick list of list kinds
    bool ReadOnly = false;
    bool Editable = true;
    uint8_t Kind = kPropLine;
};
using tPropertyDataArray = std::vector<tPropertyData>;

/// A row named by a UTF-8 text, editable unless read-only.
tPropertyData PropertyRow(const char* utf8Name, PropertyRef value, uint8_t kind, bool readOnly);

/// Rows with their edited and loaded copies; no widget.
class PropertyValues {
  public:
    /// Appends rows and loads both copies from their variables.
    void AddProperties(const tPropertyDataArray& rows);
    void Clear();
    int Count() const { return static_cast<int>(rows_.size()); }
    const tPropertyData& Row(int row) const { return rows_[row]; }

    const PropertyValue& Edited(int row) const { return edited_[row]; }
    const PropertyValue& Loaded(int row) const { return loaded_[row]; }
    /// Whether the edited copy differs from the loaded one.
    bool IsChanged(int row) const { return edited_[row] != loaded_[row]; }

    /// Converts typed text (Big5) into the edited copy by the row's kind.
    /// Integers: empty text, "-" and text that is no number leave the copy as
    /// it was; numbers beyond the variable's range are clamped. Index kinds
    /// take the item's position in List (-1 when absent; the copy stays when
    /// an unsigned variable cannot hold -1). Read-only rows ignore edits.
    /// Returns whether the edited copy changed.
    bool SetEditedText(int row, const std::string& text);
    /// Sets a check-box row's edited copy.
    bool SetEditedCheck(int row, bool checked);

    /// Writes every edited, non-read-only value that differs from its
    /// variable back, calling OnChange(row) for each one written.
    void Apply();
    /// Applies one row only (AutoApply).
    bool ApplyRow(int row);
    /// Reloads both copies from the variables.
    void Revert();

    /// The value as shown: numbers in decimal, index kinds as item text,
    /// check rows empty. Big5.
    std::string DisplayText(int row) const;
    /// Whether the row is an empty multi-line value (shows the placeholder).
    bool ShowsPlaceholder(int row) const;

    std::function<void(int row)> OnChange;
    bool AutoApply = false;

  private:
    tPropertyDataArray rows_;
    std::vector<PropertyValue> edited_, loaded_;
};

/// A date-time (days since 1899-12-30, the fraction the time of day) in the
/// system's short formats: the date for kPropDate, the time for kPropTime,
/// both for kPropDateTime. Big5.
std::string DateTimeText(double days, uint8_t kind);
/// Reads such a text back into `days`, keeping the part of `current` the kind
/// does not show; the system's short formats and ISO 8601 ("2026-12-16",
/// "14:30", "2026-12-16 14:30") are accepted. False when the text is no date
/// or time.
bool ParseDateTimeText(const std::string& big5, uint8_t kind, double current, double& days);

/// Reads a bound variable as a value copy.
PropertyValue ReadProperty(const PropertyRef& ref);

/// The placeholder of an empty multi-line value (UTF-8, two lines).
QString PropertyPlaceholderText();

/// The property grid widget: column 0 the names, column 1 the values.
class tybPropertyGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit tybPropertyGrid(QWidget* parent = nullptr);

    void AddProperties(const tPropertyDataArray& rows);
    void Apply();
    void Revert();
    PropertyValues& Values() { return values_; }
    const PropertyValues& Values() const { return values_; }

    /// Value colours; an invalid QColor switches a colour off.
    QColor ReadOnlyColor = QColor(0x40, 0x40, 0x60);
    QColor PlaceholderColor = QColor(0x90, 0x90, 0x90);
    QColor ChangedColor = QColor(0, 0, 0xFF);
    bool ChangedBold = false;

    /// The colour a value cell is drawn in now (invalid: the grid's own).
    QColor ValueColor(int row) const;
    /// Whether a cell editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    /// Redisplays every row (after colours or fonts change).
    void Refresh();

  protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowRow(int row);
    void Layout();
    void OnItemChanged(QTableWidgetItem* item);
    PropertyValues values_;
    bool showing_ = false;
};

}  // namespace yb::theme
