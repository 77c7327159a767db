#pragma once
// The script language that books and themes carry: a string of commands such
// as `SHOWMESSAGE("a/Rb");NEXTPOEM;SETBGMUSIC(music\spring.mid)`, and the
// command table that says under which trigger each command may run.
//
// Plain C++ over Big5 bytes, no Qt: the parser reads text from outside files
// (books and themes) and is fuzzed on its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yb::app {

/// Why a script runs (bit n of a command's flag set allows it under trigger n).
enum ScriptTrigger : int {
    stThemeMode = 0,    ///< the theme's reading or writing script, on a book shown or mode switch
    stBook = 1,         ///< the book's own script, after the book is opened and shown
    stPart = 2,         ///< a part's script, when the part changes
    stChapter = 3,      ///< a chapter's script, when the chapter changes
    stArticle = 4,      ///< an article's script, when the article is shown
    stScore = 5,        ///< a score loaded into grid form
    stAuthorNote = 6,   ///< the author information shown on request
    stNote = 7,         ///< any other note shown in the memo
    stThemeAction = 8,  ///< a theme control's action, triggered by the user
    stSection = 9,      ///< the caret enters another score section
    stCell = 10,        ///< a cell's character set or pasted
    stClick = 11,       ///< a note or a linked cell clicked
};
inline constexpr int kScriptTriggerCount = 16;

/// Flag bits beyond the triggers.
inline constexpr std::uint16_t kScriptAfterGodOnce = 0x1000;  ///< allowed right after BEGODONCE
inline constexpr std::uint16_t kScriptNeedsAllow = 0x2000;    ///< only while AllowScripts is on

/// One entry of the command table.
struct tScriptRec {
    int Number;
    std::string_view Name;
    std::uint16_t Flags;
};

/// Command numbers (the table's order).
enum ScriptCommandId : int {
    scNone = 0,
    scCopyTo,
    scPreventGuPing,
    scMakeDifferent,
    scMakeSame,
    scPreventGuZhe,
    scBestFit,
    scPlayMedia,
    scSetBgMusic,
    scMediaPlay,
    scMediaPause,
    scMediaStop,
    scMediaReset,
    scMediaResume,
    scMediaPausePlay,
    scMediaMenuClear,
    scMediaMenuAdd,
    scMediaMenuShow,
    scShowImage,
    scSetPreview,
    scHidePreview,
    scShowPreview,
    scZoomPreview,
    scShowMessage,
    scShowThemeComment,
    scShowBookFacts,
    scShowBookComment,
    scShowAuthorInfo,
    scShowPoemComment,
    scShowTranslation,
    scShowToc,
    scHideToc,
    scShowSearch,
    scHideSearch,
    scSearchNext,
    scShowOptions,
    scShowDictionary,
    scShowHelpFile,
    scShowAbout,
    scHideSelection,
    scNextPoem,
    scPrevPoem,
    scFirstPoem,
    scLastPoem,
    scGotoPoem,
    scGotoEditing,
    scScreenMode,
    scShowScreenMenu,
    scSetOnTop,
    scSetTaskbar,
    scHttp,
    scMailto,
    scFtp,
    scExecute,
    scOpenFile,
    scShowQuickOptions,
    scSetGridLineWidth,
    scSetScoreFirst,
    scSetShowScore,
    scStartIme,
    scStopIme,
    scSetRhymeSystem,
    scSelectRhymeSystem,
    scShowInsertMenu,
    scShowBookmarkMenu,
    scShowOpenBookMenu,
    scShowExampleMenu,
    scSetInsertion,
    scSetPoemScore,
    scSetNextScore,
    scAppendNextScore,
    scUpdateActions,
    scToggleControl,
    scShowControl,
    scHideControl,
    scSetVisible,
    scSetDown,
    scSetEnabled,
    scSetTocPosition,
    scSetSearchPosition,
    scSetPreviewPosition,
    scExportToClipboard,
    scExportBBCodeToClipboard,
    scShowMemoText,
    scBeGodOnce,
    kScriptCommandCount
};

/// The command table; entry 0 is empty.
extern const std::array<tScriptRec, kScriptCommandCount> kScriptCommands;

/// The number of an upper-cased command name, 0 when unknown.
int FindScriptCommand(std::string_view upperName);

/// True when the command's flag set allows it under the trigger (0..15).
bool CommandAllowedUnder(int command, int trigger);

/// One command as written: its upper-cased name, its number (0 when the name
/// is unknown) and its arguments with quoting and "/" escapes resolved.
struct ScriptCommand {
    int Number = 0;
    std::string Name;
    std::vector<std::string> Args;

    bool operator==(const ScriptCommand&) const = default;
};

/// Splits a script into its commands.  Never fails: text that is not a
/// command is skipped.  At most kMaxScriptCommands commands are returned and
/// each has at most kMaxScriptArgs arguments (the rest are dropped).
std::vector<ScriptCommand> ParseScript(std::string_view text);
inline constexpr std::size_t kMaxScriptCommands = 4096;
inline constexpr std::size_t kMaxScriptArgs = 16;

/// Argument n (1-based) as text, empty when missing.
std::string ScriptText(const ScriptCommand& c, int n);
/// Argument n as an integer: 0 when missing or not a number.
int ScriptNumber(const ScriptCommand& c, int n);

}  // namespace yb::app
