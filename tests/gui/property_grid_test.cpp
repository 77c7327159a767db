// The property grid's value logic (no screen) and the poem data dialog offscreen.
#include "theme/property_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <climits>
#include <cmath>
#include <memory>

#include "text/codepage.h"
#include "windows/message_layout.h"
#include "windows/properties_form.h"

namespace yb::theme {
namespace {

// The caller's variables of every integer width.
struct Numbers {
    // Every field starts at 5, so an expected value of 5 in a TypedCase means the typed text was
    // refused and the variable was left alone.
    int32_t i32 = 5;
    int16_t i16 = 5;
    uint8_t u8 = 5;
};

// Picks the field whose width matches, so one table drives the 32-, 16- and 8-bit kinds; any width
// other than 16 or 8 falls to the 32-bit field.
PropertyRef RefFor(Numbers& n, uint8_t width) {
    if (width == 16) return &n.i16;
    if (width == 8) return &n.u8;
    return &n.i32;
}

// Reads back the same field RefFor chose, widened to long long so extremes such as INT32_MAX,
// INT16_MIN or 255 compare without loss.
long long ValueOf(const Numbers& n, uint8_t width) {
    return width == 16 ? n.i16 : width == 8 ? n.u8 : n.i32;
}

// One typed entry: the property kind, the width of the variable it is bound to, the text put into
// the row and the value the variable holds after Apply.
struct TypedCase {
    uint8_t kind;
    uint8_t width;
    const char* typed;
    long long expected;  // the variable after Apply (it starts at 5)
};

TEST(PropertyValuesTest, TypedTextReachesTheVariableByKind) {
    // The index kinds turn a choice name into its position in {"a", "b", "c"}; "z" is in no list
    // and gives -1, which a signed variable takes.
    const TypedCase cases[] = {
        {kPropInt32, 32, "-", 5},  // a minus sign alone is half a number, not zero
        {kPropInt32, 32, "", 5},
        {kPropInt32, 32, "abc", 5},
        {kPropInt32, 32, "12x", 5},
        {kPropInt32, 32, "12", 12},
        {kPropInt32, 32, " -7 ", -7},
        {kPropInt32, 32, "99999999999999999999", INT32_MAX},
        {kPropInt16, 16, "40000", INT16_MAX},  // clamped, never wrapped
        {kPropInt16, 16, "-40000", INT16_MIN},
        {kPropUInt8, 8, "300", 255},
        {kPropUInt8, 8, "-3", 0},
        {kPropUInt8, 8, "-", 5},
        {kPropIndex32, 32, "b", 1},
        {kPropIndex32, 32, "z", -1},
        {kPropIndex16, 16, "c", 2},
        {kPropIndex8, 8, "z", 5},  // -1 does not fit an unsigned byte: keep the choice
        {kPropIndex8, 8, "a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + " typed \"" + c.typed + "\"");
        Numbers numbers;
        PropertyValues values;
        int changes = 0;
        values.OnChange = [&](int) { ++changes; };
        // A single row "n" bound to the chosen field, with the choice list the index kinds look
        // names up in.
        values.AddProperties(
            {{"n", RefFor(numbers, c.width), {"a", "b", "c"}, false, true, c.kind}});
        values.SetEditedText(0, c.typed);
        // A row counts as changed only when the parsed value differs from the loaded 5, so refused
        // text leaves it unchanged and Apply then neither writes nor calls OnChange.
        EXPECT_EQ(values.IsChanged(0), c.expected != 5);
        values.Apply();
        EXPECT_EQ(ValueOf(numbers, c.width), c.expected);
        EXPECT_EQ(changes, c.expected != 5 ? 1 : 0);
    }
}

TEST(PropertyValuesTest, DisplayTextFollowsTheKind) {
    // bad holds 7, outside the two-entry choice list of its row.
    int32_t index = 1, bad = 7, number = -42;
    std::string empty, text = "abc";
    PropertyValues values;
    values.AddProperties({{"i", &index, {"x", "y"}, false, true, kPropIndex32},
                          {"b", &bad, {"x", "y"}, false, true, kPropIndex32},
                          {"n", &number, {}, false, true, kPropInt32},
                          {"m", &empty, {}, false, true, kPropMemo},
                          {"t", &text, {}, false, true, kPropMemo}});
    EXPECT_EQ(values.DisplayText(0), "y");
    EXPECT_EQ(values.DisplayText(1), "");  // out of the list: nothing, no crash
    EXPECT_EQ(values.DisplayText(2), "-42");
    // An empty memo shows the placeholder instead of its value, while a memo holding text does
    // not.
    EXPECT_TRUE(values.ShowsPlaceholder(3));
    EXPECT_FALSE(values.ShowsPlaceholder(4));
}

// Two string rows, the second read-only, plus a check box.
struct Bound {
    // The loaded values; Apply writes accepted edits back into these fields through the pointers
    // given to AddProperties.
    std::string title = "old";
    std::string fixed = "keep";
    bool flag = false;
    PropertyValues values;
    std::vector<int> changed;
    Bound() {
        // OnChange gets the row index, so changed records which rows Apply wrote and in what
        // order.
        values.OnChange = [this](int row) { changed.push_back(row); };
        values.AddProperties({{"title", &title, {}, false, true, kPropLine},
                              {"fixed", &fixed, {}, true, true, kPropLine},
                              {"flag", &flag, {}, false, true, kPropCheck}});
    }
};

TEST(PropertyValuesTest, ApplyWritesOnlyEditedWritableRows) {
    Bound b;
    EXPECT_FALSE(b.values.SetEditedText(1, "lost"));  // read-only rows take no edits
    EXPECT_TRUE(b.values.SetEditedText(0, "new"));
    EXPECT_TRUE(b.values.SetEditedCheck(2, true));
    EXPECT_EQ(b.title, "old");  // nothing reaches the caller before Apply
    b.values.Apply();
    EXPECT_EQ(b.title, "new");
    EXPECT_EQ(b.fixed, "keep");
    EXPECT_TRUE(b.flag);
    EXPECT_EQ(b.changed, (std::vector<int>{0, 2}));
    b.changed.clear();
    b.values.Apply();  // already written: no second OnChange
    EXPECT_TRUE(b.changed.empty());
}

TEST(PropertyValuesTest, ChangedStateAndRevert) {
    Bound b;
    b.values.SetEditedText(0, "new");
    EXPECT_TRUE(b.values.IsChanged(0));
    b.values.SetEditedText(0, "old");  // typed back to what was loaded
    EXPECT_FALSE(b.values.IsChanged(0));

    b.values.SetEditedText(0, "draft");
    // Revert reloads every row from its variable: the draft is dropped, the outside change becomes
    // the new loaded value, and Apply then has nothing to write.
    b.title = "from elsewhere";  // the poem changed while the dialog was open
    b.values.Revert();
    EXPECT_FALSE(b.values.IsChanged(0));
    EXPECT_EQ(b.values.DisplayText(0), "from elsewhere");
    b.values.Apply();
    EXPECT_EQ(b.title, "from elsewhere");
    EXPECT_TRUE(b.changed.empty());
}

TEST(PropertyValuesTest, DatesAndTimesShowAndReadBackInTheSystemFormats) {
    double written = 45000.5;  // 2023-03-15 12:00
    PropertyValues values;
    values.AddProperties({{"date", &written, {}, false, true, kPropDate},
                          {"time", &written, {}, false, true, kPropTime},
                          {"both", &written, {}, false, true, kPropDateTime}});
    // Each row shows the same stored value in its own format, and the shown text must parse back
    // to that value.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const std::string shown = values.DisplayText(row);
        ASSERT_FALSE(shown.empty());
        double back = 0;
        // The row's kind decides which parts the text must hold; the current value 45000.5 is
        // passed alongside it.
        ASSERT_TRUE(ParseDateTimeText(shown, values.Row(row).Kind, 45000.5, back)) << shown;
        EXPECT_NEAR(back, 45000.5, 1e-6);  // the shown text reads back to the same moment
    }
    EXPECT_NE(values.DisplayText(0).find("2023"), std::string::npos);  // four-digit year

    // A new date keeps the time of day; a new time keeps the date.
    EXPECT_TRUE(values.SetEditedText(0, "2026-12-16"));
    // The value counts days, with the time of day as the fraction: the new date moves the day
    // count by 1372 and keeps the .5 of noon.
    EXPECT_NEAR(std::get<double>(values.Edited(0)), 46372.5, 1e-6);
    EXPECT_TRUE(values.SetEditedText(1, "06:00"));
    // "06:00" is a quarter of a day, so the time row keeps day 45000 and gives 45000.25.
    EXPECT_NEAR(std::get<double>(values.Edited(1)), 45000.25, 1e-6);
    EXPECT_TRUE(values.SetEditedText(2, "2026-12-16 18:00"));
    // 18:00 is three quarters of a day, so the combined row gives day 46372 plus .75.
    EXPECT_NEAR(std::get<double>(values.Edited(2)), 46372.75, 1e-6);
    // Text that is no date leaves the value alone.
    for (const char* typed : {"", "tomorrow", "2026-13-40", "25:99"}) {
        EXPECT_FALSE(values.SetEditedText(0, typed)) << typed;
        EXPECT_FALSE(values.SetEditedText(1, typed)) << typed;
    }
    EXPECT_NEAR(std::get<double>(values.Edited(0)), 46372.5, 1e-6);
    // A NaN value has no date and is shown as empty text.
    EXPECT_EQ(DateTimeText(std::nan(""), kPropDate), "");
}

TEST(PropertyValuesTest, AutoApplyWritesAtOnce) {
    Bound b;
    // With AutoApply each accepted edit reaches the variable and OnChange at once, with no call to
    // Apply.
    b.values.AutoApply = true;
    b.values.SetEditedText(0, "now");
    EXPECT_EQ(b.title, "now");
    EXPECT_EQ(b.changed, (std::vector<int>{0}));
}

}  // namespace
}  // namespace yb::theme

namespace yb::windows {
namespace {

TEST(PropertiesFormTest, EditedValueReachesTheCallerOnlyAfterOk) {
    struct Case {
        int result;
        int32_t expectedYear;
        std::string expectedTitle;
    };
    // The row label is given in Big5 and the grid shows it decoded; the title variable is Big5 as
    // well, so OK expects the Big5 form of the typed text.
    const std::string big5Title = Utf8ToBig5("題目");
    // OK writes both edits back; Cancel leaves the year at 1189 and the title at "x".
    for (const Case& c : {Case{kMrOk, 1190, Utf8ToBig5("春曉")}, Case{kMrCancel, 1189, "x"}}) {
        SCOPED_TRACE(c.result);
        std::string title = "x", author = "a", notes;
        int32_t year = 1189;
        TPropertiesForm form;
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("詩文資料"));
        EXPECT_EQ(form.size(), QSize(354, 473));
        form.AddProperties({{big5Title, &title, {}, false, true, theme::kPropLine},
                            {"year", &year, {}, false, true, theme::kPropInt32},
                            {"author", &author, {}, true, true, theme::kPropLine},
                            {"notes", &notes, {}, false, true, theme::kPropMemo}});
        theme::tybPropertyGrid* grid = form.Grid();
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->item(0, 0)->text(), QString::fromUtf8("題目"));
        EXPECT_EQ(grid->item(3, 1)->text(), theme::PropertyPlaceholderText());
        EXPECT_EQ(grid->ValueColor(3), grid->PlaceholderColor);
        EXPECT_EQ(grid->ValueColor(2), grid->ReadOnlyColor);
        EXPECT_FALSE(grid->item(2, 1)->flags() & Qt::ItemIsEditable);

        QAbstractItemModel* model = grid->model();
        // Data set through the model goes the same way an edit in the grid does.
        model->setData(model->index(1, 1), "-");  // half-typed: the old number stays
        EXPECT_EQ(grid->item(1, 1)->text(), "1189");
        // An invalid colour means the row is drawn as neither changed, read-only nor placeholder.
        EXPECT_FALSE(grid->ValueColor(1).isValid());
        model->setData(model->index(1, 1), "1190");
        model->setData(model->index(0, 1), QString::fromUtf8("春曉"));
        EXPECT_EQ(grid->ValueColor(1), grid->ChangedColor);
        EXPECT_EQ(year, 1189);

        // Execute runs a modal loop; the zero-delay timer fires inside it and ends the dialog with
        // the case's result, so no user is needed.
        QTimer::singleShot(0, &form, [&form, &c] { form.done(c.result); });
        EXPECT_EQ(form.Execute(), c.result);
        EXPECT_EQ(year, c.expectedYear);
        EXPECT_EQ(title, c.expectedTitle);
        EXPECT_EQ(author, "a");
        EXPECT_EQ(notes, "");  // the placeholder is never taken for text
    }
}

TEST(PropertiesFormTest, FileAndFolderRowsOfferTheEllipsisButton) {
    std::string file = "/tmp/a.pbz", folder = "/tmp", title = "t";
    TPropertiesForm form;
    form.AddProperties({{"file", &file, {"*.pbz"}, false, true, theme::kPropFile},
                        {"folder", &folder, {}, false, true, theme::kPropFolder},
                        {"title", &title, {}, false, true, theme::kPropLine}});
    theme::tybPropertyGrid* grid = form.Grid();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QStyleOptionViewItem option;
        // Builds the value-column editor for each row straight from the delegate; only the file
        // and folder rows, 0 and 1, carry a child named "ellipsis".
        std::unique_ptr<QWidget> editor(grid->itemDelegateForColumn(1)->createEditor(
            grid->viewport(), option, grid->model()->index(row, 1)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findChild<QWidget*>("ellipsis") != nullptr, row < 2);
    }
}

}  // namespace
}  // namespace yb::windows
