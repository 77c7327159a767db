#pragma once
// What a script may ask of the window.  The runner (script_runner.h) checks
// triggers, the AllowScripts switch and every file and address before it
// calls one of these; the main window implements them, the tests record them.
//
// Texts are Big5 as the book or theme wrote them; file paths are absolute,
// canonical, inside the book's or theme's own folder and in the file
// system's encoding (UTF-8), or "RES:" names of the program's own pictures.

#include <array>
#include <string>
#include <vector>

namespace yb::app {

/// Where a script came from, shown to the user before a program, a file or
/// an address is opened on its behalf.
struct ScriptOrigin {
    bool FromTheme = false;
    std::string Name;    ///< the book's title or the theme's name (Big5)
    std::string Folder;  ///< the book's or theme's folder; file arguments stay inside it
};

/// Why and from where a script runs.
struct ScriptContext {
    int Trigger = 0;    ///< ScriptTrigger
    bool User = false;  ///< runs because of the user's own click or key
    int CellLine = -1;  ///< the script's cell (score, cell and click triggers)
    int CellIndex = -1;
    ScriptOrigin Origin;
};

/// Media player operations of MEDIAPLAY .. MEDIARESUME.
enum class MediaOp { PlayPause, Pause, Resume, Rewind, Stop };
/// The control commands.
enum class ControlOp { Toggle, Show, Hide };
enum class ControlState { Visible, Down, Enabled };

class ScriptHost {
  public:
    virtual ~ScriptHost() = default;

    // Score commands: writing mode acts on the poem being written.
    virtual void CopyTo(const ScriptContext& c, int offset) = 0;
    /// PREVENTGUPING, MAKEDIFFERENT, MAKESAME or PREVENTGUZHE.
    virtual void ToneRule(const ScriptContext& c, int command, int offset) = 0;
    virtual void BestFit(const ScriptContext& c, const std::array<std::string, 4>& patterns) = 0;
    virtual void SetInsertion(const ScriptContext& c, const std::string& form, int unit, int most,
                              const std::string& prompt) = 0;
    virtual void SetPoemScore(const ScriptContext& c, int couplets) = 0;
    virtual void SetNextScore(const ScriptContext& c, bool append,
                              const std::array<int, 4>& score) = 0;

    // Music and pictures; `level` is the trigger that stores the file.
    virtual void PlayMedia(const std::string& file) = 0;
    virtual void SetBackgroundMusic(int level, const std::string& file) = 0;
    virtual void Media(MediaOp op) = 0;
    virtual void MediaMenuClear() = 0;
    virtual void MediaMenuAdd(const std::string& file, const std::string& name) = 0;
    virtual void ShowImage(const std::string& file) = 0;
    virtual void SetPreview(int level, const std::string& file) = 0;
    /// The closing step: the preview picture and background music in force again.
    virtual void ReapplyMedia() = 0;

    // The window.
    /// Commands without arguments that press one of the window's own actions
    /// or open one of its menus (SHOWTOC, NEXTPOEM, SHOWABOUT, ...).
    virtual void Command(int command) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowMemoText(const std::string& text) = 0;
    /// Part, chapter and article titles; `nth` picks among equal titles (from 1).
    virtual void GoToPoem(const std::string& part, const std::string& chapter,
                          const std::string& title, int nth) = 0;
    virtual void SetScreenMode(int mode) = 0;
    virtual void SetOnTop(bool on) = 0;
    virtual void SetTaskbar(bool visible) = 0;
    /// SETGRIDLINEWIDTH, SETSCOREFIRST or SETSHOWSCORE.
    virtual void SetDisplaySwitch(int command, bool on) = 0;
    virtual void SetRhymeSystem(int system) = 0;
    /// `name` is upper-cased and trimmed; a control of that name, else "PN_" + name.
    virtual void SetControl(ControlOp op, const std::string& name) = 0;
    virtual void CopyControlState(ControlState target, const std::string& name,
                                  const std::string& source, const std::string& state) = 0;
    /// SETTOCPOSITION or SETSEARCHPOSITION, relative to the client origin.
    virtual void SetWindowPosition(int command, int x, int y) = 0;
    virtual void SetPreviewRect(int left, int top, int width, int height) = 0;

    // Outside the program: the host asks the user first and opens nothing
    // without a yes.  Only ever called for a click of the user.
    virtual void ConfirmExecute(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const ScriptOrigin& origin) = 0;
    virtual void ConfirmOpenFile(const std::string& file, const ScriptOrigin& origin) = 0;
    virtual void ConfirmOpenUrl(const std::string& url, const ScriptOrigin& origin) = 0;

    /// A command the runner refused for safety (what, why); the window may
    /// stay silent.
    virtual void Refused(const std::string& command, const std::string& why) = 0;
};

}  // namespace yb::app
