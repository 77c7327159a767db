#pragma once
// What the options dialog does, apart from its controls: the settings on
// entry, the edited copy, handing either to the window, the rules of the
// background choice, and the fixed lists the dialog offers. Plain code: the
// dialog widget only maps its controls onto this.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "theme/theme_model.h"

namespace yb::app {

/// One item of a fixed list: its caption (UTF-8) and the value it stands for.
struct OptionChoice {
    std::string Caption;
    int Value;
};

/// 選擇全行 (`AlwaysRowSelect`).
const std::vector<OptionChoice>& RowSelectChoices();
/// 譜號系統 (`CodeCharSet`).
const std::vector<OptionChoice>& ScoreSymbolChoices();
/// 國語注音 (`PingyinMethod`).
const std::vector<OptionChoice>& MandarinChoices();
/// 粵語注音: `CantoneseMethod` keeps the item's position in this list.
const std::vector<OptionChoice>& CantoneseChoices();
/// 字體大小調整 (`AdjustFontSize`): -4 .. 8.
const std::vector<OptionChoice>& FontSizeChoices();
/// The seven rhyme systems in the menu's order (`RhymeSystem`).
const std::vector<OptionChoice>& RhymeSystemChoices();
/// The position of `value` in a list; 0 when it is not there.
int ChoiceIndex(const std::vector<OptionChoice>& choices, int value);

/// The font lists' names: the faces `traditional` accepts (those that write
/// Traditional Chinese) first, then the others, each list in the order given;
/// vertical faces ("@" names), empty and repeated names are left out.
std::vector<std::string> OrderFontFamilies(
    const std::vector<std::string>& families,
    const std::function<bool(const std::string&)>& traditional);

/// The list entry whose file is the theme `theme` names (the built-in one has
/// FileName ""); -1 when none is.
int FindThemeIndex(const std::vector<theme::tThemeFileInfo>& themes, const std::string& theme,
                   const Folders& folders);

/// The edited settings of one showing of the options dialog.
///
/// Both copies start as the settings on entry. Every change goes into the
/// working copy and, while `AutoApplyChange` is on, straight to the window;
/// Cancel hands the window the copy on entry, so whatever was applied on the
/// way is taken back.
class OptionSession {
  public:
    /// Hands a settings record to the window.
    using ApplyHandler = std::function<void(const TOptions&)>;
    /// Reads a theme's own INI section (named as `Theme` names it) into the record.
    using SectionReader = std::function<void(const std::string& theme, TOptions&)>;

    OptionSession(const TOptions& current, const Folders& folders, ApplyHandler apply,
                  SectionReader readSection = {});

    const TOptions& Working() const { return working_; }
    const TOptions& Saved() const { return saved_; }
    const Folders& Dirs() const { return folders_; }

    /// Any edit of the working copy; applied at once while auto-apply is on.
    void Change(const std::function<void(TOptions&)>& edit);
    /// Auto-apply on hands the window the working copy, off the copy on entry.
    void SetAutoApply(bool on);

    /// The theme of the list that is shown selected when the dialog opens: the
    /// background rules of the theme apply, its INI section is not read again.
    void ShowTheme(const theme::tThemeFileInfo& theme);
    /// The user picks a theme: it becomes `Theme`, its INI section is read
    /// into the working copy, and the background rules apply.
    void ChooseTheme(const theme::tThemeFileInfo& theme);
    /// The theme's own picture may be replaced by the user's.
    bool CustomPictureAllowed() const { return theme_.AllowBackgroundChange; }
    /// A single colour only where the theme keys no colour out.
    bool CustomColourAllowed() const {
        return theme_.AllowBackgroundChange && !theme_.HasTransparentColor;
    }
    /// 0 the theme's background, 1 own picture, 2 own colour; a type the
    /// theme does not allow is refused (false).
    bool SetBackgroundType(int type);
    /// A chosen picture (trimmed) sets type 1; a chosen colour sets the colour.
    void ChooseBackgroundPicture(const std::string& file);
    void ChooseBackgroundColour(uint32_t colour);

    /// OK: the working copy goes to the window.
    void Confirm();
    /// Cancel: the copy on entry goes to the window.
    void Cancel();

  private:
    void Changed();
    void ApplyThemeRules();

    TOptions working_, saved_;
    Folders folders_;
    ApplyHandler apply_;
    SectionReader readSection_;
    theme::tThemeFileInfo theme_;
};

}  // namespace yb::app
