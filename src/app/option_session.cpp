/*
 * Holds the options dialog's fixed choice lists and the session that edits a copy of the settings
 * behind it. Each list is built once, on its first call, as a function-local static and handed out
 * by reference. OptionSession keeps the working copy and the copy on entry. Every edit goes to the
 * working copy, and Changed passes that copy to the apply handler only while AutoApplyChange is
 * on. ShowTheme and ChooseTheme set theme_, and the background permission checks read theme_ as
 * last set, so one of them should run before the background setters.
 */
#include "app/option_session.h"

#include <algorithm>

#include "rhyme/rhyme_system.h"
#include "text/big5.h"
#include "text/codepage.h"

namespace yb::app {

const std::vector<OptionChoice>& RowSelectChoices() {
    static const std::vector<OptionChoice> list = {
        {"自動設定", 0}, {"永遠選擇全行", 1}, {"永遠不選擇全行", 2}};
    return list;
}

const std::vector<OptionChoice>& ScoreSymbolChoices() {
    static const std::vector<OptionChoice> list = {
        {"韻筆", 0}, {"唐宋詞格律", 4}, {"白香詞譜", 2}, {"簡明", 3}};
    return list;
}

const std::vector<OptionChoice>& MandarinChoices() {
    static const std::vector<OptionChoice> list = {{"漢語拼音", 0}, {"國語注音", 1}};
    return list;
}

const std::vector<OptionChoice>& CantoneseChoices() {
    // Each value equals its position (0 to 7), so ChoiceIndex on CantoneseMethod gives back the
    // stored value itself.
    static const std::vector<OptionChoice> list = {
        {"耶魯注音（九聲）", 0}, {"香港語言學會注音（九聲）", 1},
        {"老驥注音（九聲）", 2}, {"修訂版老驥注音（九聲）", 3},
        {"耶魯注音（六調）", 4}, {"香港語言學會注音（六調）", 5},
        {"老驥注音（六調）", 6}, {"修訂版老驥注音（六調）", 7}};
    return list;
}

const std::vector<OptionChoice>& FontSizeChoices() {
    static const std::vector<OptionChoice> list = [] {
        std::vector<OptionChoice> sizes;
        // Thirteen entries whose captions are the decimal text of their own values, "-4" through
        // "8".
        for (int size = -4; size <= 8; ++size) sizes.push_back({std::to_string(size), size});
        return sizes;
    }();
    return list;
}

const std::vector<OptionChoice>& RhymeSystemChoices() {
    static const std::vector<OptionChoice> list = [] {
        std::vector<OptionChoice> systems;
        // The caption is the system's Big5 caption converted to UTF-8, and the value is the
        // enumerator itself.
        for (const TRhymeSystem system : kRhymeSystemMenuOrder)
            systems.push_back({Big5ToUtf8(RhymeSystemCaption(system)), system});
        return systems;
    }();
    return list;
}

// Linear search for the first match. An unknown value falls back to index 0, so the control shows
// the first item. For example, ScoreSymbolChoices with value 4 gives 1, and with value 1 gives 0.
int ChoiceIndex(const std::vector<OptionChoice>& choices, int value) {
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Value == value) return static_cast<int>(i);
    return 0;
}

std::vector<std::string> OrderFontFamilies(
    const std::vector<std::string>& families,
    const std::function<bool(const std::string&)>& traditional) {
    std::vector<std::string> first, rest;
    // Checks both lists, so a name is kept only where it first appears in `families`.
    auto listed = [&](const std::string& name) {
        return std::find(first.begin(), first.end(), name) != first.end() ||
               std::find(rest.begin(), rest.end(), name) != rest.end();
    };
    for (const std::string& name : families) {
        if (name.empty() || name.front() == '@' || listed(name)) continue;
        (traditional && traditional(name) ? first : rest).push_back(name);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

int FindThemeIndex(const std::vector<theme::tThemeFileInfo>& themes, const std::string& theme,
                   const Folders& folders) {
    // Both sides are compared as resolved file names, so two spellings of the same theme match.
    // The first match wins.
    const std::string file = ResolveThemeFile(theme, folders);
    for (size_t i = 0; i < themes.size(); ++i)
        if (themes[i].FileName == file) return static_cast<int>(i);
    return -1;
}

OptionSession::OptionSession(const TOptions& current, const Folders& folders, ApplyHandler apply,
                             SectionReader readSection)
    : working_(current),
      saved_(current),
      folders_(folders),
      apply_(std::move(apply)),
      readSection_(std::move(readSection)) {}

void OptionSession::Changed() {
    // With auto-apply off, or with no handler, edits stay in the working copy until Confirm.
    if (working_.AutoApplyChange && apply_) apply_(working_);
}

void OptionSession::Change(const std::function<void(TOptions&)>& edit) {
    edit(working_);
    Changed();
}

void OptionSession::SetAutoApply(bool on) {
    working_.AutoApplyChange = on;
    // Switching on pushes the edits at once. Switching off shows the copy on entry again, but the
    // edits stay in the working copy.
    if (apply_) apply_(on ? working_ : saved_);
}

void OptionSession::ApplyThemeRules() {
    // Type 0 is forced when the theme allows no change at all, or when type 2 is set but the theme
    // keys out a colour.
    if (!CustomPictureAllowed() || (working_.BackgroundType == 2 && !CustomColourAllowed()))
        working_.BackgroundType = 0;
}

void OptionSession::ShowTheme(const theme::tThemeFileInfo& theme) {
    theme_ = theme;
    // The theme's own picture is no choice of the user's.
    if (!working_.BackgroundImage.empty() && working_.BackgroundImage == theme.BackgroundFile)
        working_.BackgroundImage.clear();
    // A picture type with no picture left falls back to the theme's background.
    if (working_.BackgroundType == 1 && working_.BackgroundImage.empty())
        working_.BackgroundType = 0;
    ApplyThemeRules();
}

void OptionSession::ChooseTheme(const theme::tThemeFileInfo& theme) {
    theme_ = theme;
    working_.Theme = StoredThemeName(theme.FileName, folders_);
    // The theme on entry keeps what it had then (the file may be older);
    // another theme brings its own section of the settings file.
    if (ResolveThemeFile(working_.Theme, folders_) == ResolveThemeFile(saved_.Theme, folders_))
        CopyThemeFields(saved_, working_);
    else if (readSection_)
        readSection_(working_.Theme, working_);
    ApplyThemeRules();
    // A section read from the settings file may carry type 1 with no picture.
    if (working_.BackgroundType == 1 && working_.BackgroundImage.empty())
        working_.BackgroundType = 0;
    // ChooseTheme calls Changed, but ShowTheme does not, so only a user's pick reaches the window.
    Changed();
}

bool OptionSession::SetBackgroundType(int type) {
    // A refused or out-of-range type leaves the working copy untouched and applies nothing.
    if ((type == 1 && !CustomPictureAllowed()) || (type == 2 && !CustomColourAllowed()) ||
        type < 0 || type > 2)
        return false;
    Change([type](TOptions& o) { o.BackgroundType = static_cast<uint8_t>(type); });
    return true;
}

void OptionSession::ChooseBackgroundPicture(const std::string& file) {
    const std::string picture(TrimBig5(file));
    // An empty name after trimming, or a theme that forbids pictures, changes nothing.
    if (picture.empty() || !CustomPictureAllowed()) return;
    Change([&picture](TOptions& o) {
        o.BackgroundImage = picture;
        o.BackgroundType = 1;
    });
}

void OptionSession::ChooseBackgroundColour(uint32_t colour) {
    // The type is left alone, so the colour shows only once type 2 is chosen.
    Change([colour](TOptions& o) { o.Backgroundcolor = colour; });
}

void OptionSession::Confirm() {
    // Neither Confirm nor Cancel alters working_ or saved_; each only hands one of them to the
    // window.
    if (apply_) apply_(working_);
}

void OptionSession::Cancel() {
    if (apply_) apply_(saved_);
}

}  // namespace yb::app
