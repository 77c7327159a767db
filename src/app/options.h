#pragma once
// The settings record, the recent-book list and how both are kept in the INI
// file. Plain data and functions: nothing here needs a screen.
//
// Texts (titles, font lists, BBCode tags) are Big5 like all core text; file and
// folder names are kept in the file system's own encoding (UTF-8) and turned
// into Big5 only inside the INI file.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ini_file.h"

namespace yb::app {

/// A three-way switch: 0 follows the theme or the system, 1 on, 2 off,
/// 3 on (written as -1 by older files).
using Tri = uint8_t;
inline bool TriIsOn(Tri value) { return value == 1 || value == 3; }

/// One recent book.
struct tBookInfo {
    uint8_t Packed = 0;     ///< 1 packed book (.pbz), 0 XML book (.pbx)
    uint8_t ScoreBook = 0;  ///< the book can serve as score book
    std::string FileName;   ///< absolute path, real case
    std::string Title;
    std::string Extra;  ///< author or editor, shown after the title
};

inline constexpr int kMaxRecentBooks = 16;
inline constexpr int32_t kNoPosition = -65535;
/// The system button-face colour as a colour value.
inline constexpr uint32_t kButtonFaceColour = 0x8000000F;

/// A list of font faces separated by ";" and the face it resolves to.
struct TFontFamily {
    bool UseChosen = false;
    std::string Chosen;
    std::string Defaults;
    std::string Resolved;
};

/// The first installed face of a ";"-separated list, or "" when none is.
std::string ResolveFontList(const std::string& list,
                            const std::function<bool(const std::string&)>& installed);
/// Resolved := chosen list (when UseChosen) else defaults; the other list when
/// that gives nothing.
void ResolveFontFamily(TFontFamily& family,
                       const std::function<bool(const std::string&)>& installed);

/// Built-in face lists: the Debian fonts first, then the classic Windows faces.
const std::string& DefaultTitleFonts();
const std::string& DefaultSystemFonts();
const std::string& DefaultTextFonts();

struct TOptions {
    bool StayOntop = false;
    bool Taskbar = true;
    bool ShowSoundPS = true;
    bool ShowSoundPY = true;
    bool ShowSoundCT = true;
    bool ShowNote = true;
    bool AutoShowNote = true;
    bool AllowAntiFlicker = true;
    bool MergeImage = true;
    bool MouseWheelUnderMouse = true;
    bool TreeviewAutoExpand = true;
    bool AutoApplyChange = true;  ///< the options dialog shows each change at once
    bool AllowBackGroundMusic = false;
    bool AutoPlayMusic = false;
    bool UseIME = false;
    bool InputConversionActive = false;  ///< computed, never stored
    bool UseChosenFonts = true;          ///< never stored
    bool SaveBookPosiotion = true;
    bool AllowScripts = true;
    bool UseNoteFont = true;
    bool UseHighlightFont = true;
    bool ShowHidable = true;
    Tri InputConversion = 0;
    Tri SysScoreFirst = 0;
    Tri SysDoubleLine = 0;
    Tri SysGridLine = 0;
    Tri AlwaysRowSelect = 0;
    uint8_t CantoneseMethod = 0;
    uint8_t PingyinMethod = 0;
    uint8_t RhymeSystem = 0;
    uint8_t ScreenMode = 0;
    uint8_t BackgroundType = 0;
    uint32_t Backgroundcolor = kButtonFaceColour;
    uint8_t CodeCharSet = 0;
    bool RemindChineseConvert = true;
    bool PasteChineseConversion = true;
    bool ShowVagueChar = true;
    int32_t AdjustFontSize = 0;
    bool RemoveFontInternalLeading = true;
    bool ShowCantoneseDetail = false;
    bool ShowPingyinDetail = false;
    bool SynchronizeTOC = true;
    bool SearchAutoGoto = false;
    /// Under 詞韻, a rhyme across neighbouring 部 (鄰部通押) counts as a fault.
    bool StrictRhymeCheck = false;
    bool HintMsgFirst = true;
    bool HintMsgEditor = true;
    std::string Theme;  ///< relative to the theme folder; "" or "DEFAULTTHEME": built-in
    std::string BackgroundImage;
    std::string SystemFont;
    std::string TitleFont;
    std::string TextFont;
    std::string AllFormFont;
    int32_t Left = kNoPosition;
    int32_t Top = kNoPosition;
    std::string PoemFolder;
};

/// The input method window's switches kept in section "IME".
struct ImeSettings {
    bool IMEEnable = false;
    bool IMEVisible = false;
    bool AutoHide = true;
    bool AutoMove = true;
    bool ShowCangji = false;
    bool ShowPingYin = false;
    bool ShowCantonese = false;
    int32_t InputMethod = 1;
};

/// The BBCode export's tags, section "BBCode".
struct BBCodeTags {
    std::array<std::string, 14> Tags;  // Title1, Title2, Author1, ... Vague2
    BBCodeTags();
    static const std::array<const char*, 14>& Keys();
};

/// Folders the program works with; all absolute and ending in "/".
struct Folders {
    std::string App;       ///< the data folder: the program's own, or share/yunbi when installed
    std::string Settings;  ///< folder of the INI file
    std::string UserData;  ///< folder of Bookmark.dat and the user's Books and Poems; "" = App
    std::string Themes;
    std::string Books;      ///< the book folder (the bundled books by default)
    std::string UserBooks;  ///< the user's own books; the book dialogs start here
    std::string Poems;
    std::string SystemPoems;  ///< App + "Poems/", read-only collections
};

/// How a recent book is kept in the INI file: relative to the book folder when
/// it lies inside it, else "$DATA/" and its path inside the data folder (so
/// the bundled books follow a moved or reinstalled program), else absolute.
std::string RecentBookName(const std::string& file, const Folders& folders);
/// The file a stored recent-book name stands for.
std::string RecentBookPath(const std::string& name, const Folders& folders);

/// The poem folder without a "PoemBase" key: "Poems" in the user's data
/// folder (the data folder itself when none is set).
std::string DefaultPoemFolder(const Folders& folders);

/// An absolute folder ending in "/": empty, "\" or "/" give `base`; a value
/// holding ":" or beginning with "/" or "\" is absolute; "\" become "/".
std::string ResolveFolder(const std::string& value, const std::string& base);
/// A file or folder relative to `base` when it lies inside it, else as given.
std::string RelativeTo(const std::string& path, const std::string& base);
/// A file name resolved against a folder (absolute names stay as they are).
std::string ResolveFile(const std::string& name, const std::string& folder);

/// Everything the INI file holds.
struct Settings {
    TOptions Options;
    Folders Dirs;
    std::vector<tBookInfo> RecentBooks;  ///< at most 16, most recent first
    ImeSettings Ime;
    BBCodeTags BBCode;
    TFontFamily SystemFamily, TitleFamily, TextFamily;
};

/// The file a `Theme` setting names, resolved once: "" for the built-in theme;
/// an absolute name as it is; a relative one inside the theme folder, else
/// (as older settings wrote "Themes/night.ptx") inside the data or settings
/// folder. Each step of the path is matched without case when the exact
/// name is missing, so the result carries the file's real case. A name found
/// nowhere resolves against the theme folder.
std::string ResolveThemeFile(const std::string& theme, const Folders& folders);
/// How a theme file is kept in `Theme`: relative to the theme folder when it
/// lies inside it, else absolute; "DEFAULTTHEME" for the built-in theme ("").
std::string StoredThemeName(const std::string& file, const Folders& folders);

/// Copies the fields each theme keeps in its own INI section (background,
/// position, screen mode, fonts, display switches).
void CopyThemeFields(const TOptions& from, TOptions& to);

/// The name of the INI section of a theme: "DEFAULTTHEME" for the built-in one.
std::string ThemeSectionName(const std::string& theme);
bool IsBuiltInTheme(const std::string& theme);
/// The INI section (Big5) of the current theme: its file relative to the theme
/// folder, or "DEFAULTTHEME".
std::string CurrentThemeSection(const Settings& settings);

/// Reads everything (section empty) or only the named theme section. Without a
/// section the defaults come first, then the folders, the recent list and the
/// current theme's section. Fonts are resolved through `installed`. Without a
/// "BookCase" key the book folder is the program's "Books" folder, or the
/// program's folder itself when `isFolder` says there is no such folder; the
/// recent books are resolved against the folder so chosen.
void LoadSettings(const IniFile& ini, const std::string& section, Settings& settings,
                  const std::function<bool(const std::string&)>& installed = {},
                  const std::function<bool(const std::string&)>& isFolder = {});
/// Writes everything (section empty) or only the named theme section.
void SaveSettings(IniFile& ini, const std::string& section, const Settings& settings);

/// Registers a recent book (names compared without case). Returns whether it was
/// already listed. With `onlyLookUp` nothing changes.
bool RegisterRecentBook(std::vector<tBookInfo>& list, const std::string& file,
                        const std::string& title, bool onlyLookUp, bool moveToFront, bool packed,
                        bool scoreBook, const std::string& extra);

/// Header of a book as the recent list needs it.
struct BookHeader {
    std::string Title, Extra;
    bool Packed = false, ScoreBook = false;
};
/// Removes later duplicates, refreshes every entry through `readHeader` (entries
/// whose header cannot be read are dropped), then fills the list up to `maximum`
/// with the books of `bookFolderFiles` (in that order) whose header reads.
void RefreshRecentBooks(std::vector<tBookInfo>& list, int maximum,
                        const std::function<bool(const std::string&, BookHeader&)>& readHeader,
                        const std::vector<std::string>& bookFolderFiles);

/// Hands the settings that the core keeps as process-wide state to it: the
/// Mandarin and Cantonese romanisations (`PingyinMethod`, `CantoneseMethod` as
/// the options list orders it), the score-symbol set (`CodeCharSet`) and the
/// rhyme system. The rhyme system's tone table needs the character data: with
/// `withRhymeSystem` false only the system's number is set.
void ApplyEngineSettings(const TOptions& options, bool withRhymeSystem);

/// Whether typed simplified text is converted: off with the built-in input method,
/// else 1/3 on, 2 off, 0 on only on a simplified-Chinese system.
bool InputConversionState(const TOptions& options, bool simplifiedSystem);

}  // namespace yb::app
