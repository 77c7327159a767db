/*
 * Carries a parsed script to the host one command at a time. A command passes only if the
 * trigger's bit allows it or the one-shot BEGODONCE grant covers it, and only if the AllowScripts
 * switch permits it. Execute turns each command number into one host call, converting arguments
 * with ScriptText and ScriptNumber. Files, command lines and addresses first go through
 * ResolveScriptFile, SplitCommandLine, IsProgramFile and ScriptUrl, and any refusal goes to the
 * host through Refused. A depth counter shared by nested Run calls bounds the recursion when host
 * calls run further scripts. Close, once the outermost script ends, may ask the host to reapply
 * media.
 */
#include "app/script_runner.h"

#include "app/script_safety.h"
#include "text/big5.h"

namespace yb::app {

namespace {

// Trims and upper-cases the arguments that name things, so `show` and ` SHOW ` reach the host
// alike.
std::string Upper(const std::string& text) { return UpperCaseBig5(TrimBig5(text)); }

// Programs, files and addresses are opened only for what the user clicked.
bool UserClick(const ScriptContext& c) {
    // Both must hold: the context marks a user action, and the trigger is a theme control action
    // or a click. A book script with User set still fails.
    return c.User && (c.Trigger == stThemeAction || c.Trigger == stClick);
}

}  // namespace

void ScriptRunner::Run(std::string_view text, const ScriptContext& context, bool allowScripts) {
    // Past kMaxDepth nothing runs, and Close is skipped as well.
    if (depth_ >= kMaxDepth) return;
    ++depth_;
    bool granted = false;  // "BEGODONCE" grants the next command only
    for (const ScriptCommand& command : ParseScript(text)) {
        // The grant is read and cleared first, so it covers only the very next command, even when
        // that command is unknown or refused. In `BEGODONCE;FOO;EXECUTE(x)` the grant does not
        // reach EXECUTE.
        const bool wasGranted = granted;
        granted = false;
        if (command.Number == scNone) continue;
        const std::uint16_t flags = kScriptCommands[static_cast<std::size_t>(command.Number)].Flags;
        // A granted command still needs the 0x1000 bit. SETBGMUSIC's 0x39DF has that bit, so after
        // a grant it runs even under stScore, whose bit 5 is clear.
        const bool allowed = CommandAllowedUnder(command.Number, context.Trigger) ||
                             (wasGranted && (flags & kScriptAfterGodOnce));
        if (!allowed) continue;
        // The grant cannot lift this test, so a kScriptNeedsAllow command never runs while
        // AllowScripts is off.
        if ((flags & kScriptNeedsAllow) && !allowScripts) continue;
        // BEGODONCE grants only after it has passed the same checks under its own flags.
        if (command.Number == scBeGodOnce) {
            granted = true;
            continue;
        }
        if (Execute(command, context)) break;
    }
    // The depth is lowered before Close, so Close sees 0 when this was the outermost script.
    --depth_;
    Close(context);
}

// Index 0 and negative indexes run nothing, so entry 0 of the list is never run as a script.
void ScriptRunner::RunIndex(const std::vector<std::string>& scripts, int index,
                            const ScriptContext& context, bool allowScripts) {
    if (index >= 1 && index < static_cast<int>(scripts.size()))
        Run(scripts[static_cast<std::size_t>(index)], context, allowScripts);
    else
        Close(context);
}

void ScriptRunner::Close(const ScriptContext& context) {
    // Only for stThemeMode and the triggers from stArticle upward; book, part and chapter scripts
    // never reapply here.
    if (depth_ == 0 && (context.Trigger == stThemeMode || context.Trigger >= stArticle))
        host_.ReapplyMedia();
}

// The name is resolved against the folder of the script's book or theme. On failure the host gets
// the command name with the reason, and `file` is left empty.
bool ScriptRunner::ResolveFile(const ScriptCommand& command, int n, const ScriptContext& context,
                               std::string& file) {
    std::string why;
    file = ResolveScriptFile(ScriptText(command, n), context.Origin.Folder, &why);
    if (file.empty()) host_.Refused(command.Name, why);
    return !file.empty();
}

bool ScriptRunner::Execute(const ScriptCommand& c, const ScriptContext& context) {
    auto text = [&c](int n) { return ScriptText(c, n); };
    auto number = [&c](int n) { return ScriptNumber(c, n); };
    std::string file;
    switch (c.Number) {
        case scCopyTo:
            // COPYTO runs only for a user action, whatever trigger its flags allow.
            if (context.User) host_.CopyTo(context, number(1));
            break;
        case scPreventGuPing:
        case scMakeDifferent:
        case scMakeSame:
        case scPreventGuZhe:
            host_.ToneRule(context, c.Number, number(1));
            break;
        case scBestFit:
            host_.BestFit(context, {text(1), text(2), text(3), text(4)});
            break;
        case scSetInsertion:
            host_.SetInsertion(context, Upper(text(1)), number(2), number(3), text(4));
            break;
        case scSetPoemScore:
            host_.SetPoemScore(context, number(1));
            break;
        case scSetNextScore:
        case scAppendNextScore:
            // One host call serves both commands; the bool tells appending from replacing, and
            // missing numbers arrive as 0.
            host_.SetNextScore(context, c.Number == scAppendNextScore,
                               {number(1), number(2), number(3), number(4)});
            break;
        case scPlayMedia:
            if (ResolveFile(c, 1, context, file)) host_.PlayMedia(file);
            break;
        case scSetBgMusic:
        case scSetPreview:
            // An empty name clears the level; a named file must pass the checks.
            if (!TrimBig5(text(1)).empty() && !ResolveFile(c, 1, context, file)) break;
            // The trigger number is used as the media level, so a chapter script sets level 3, and
            // a blank name leaves `file` empty so that level is cleared.
            if (c.Number == scSetBgMusic)
                host_.SetBackgroundMusic(context.Trigger, file);
            else
                host_.SetPreview(context.Trigger, file);
            break;
        case scMediaPlay:
        // MEDIAPLAY and MEDIAPAUSEPLAY both send the same toggle.
        case scMediaPausePlay:
            host_.Media(MediaOp::PlayPause);
            break;
        case scMediaPause:
            host_.Media(MediaOp::Pause);
            break;
        case scMediaResume:
            host_.Media(MediaOp::Resume);
            break;
        case scMediaReset:
            host_.Media(MediaOp::Rewind);
            break;
        case scMediaStop:
            host_.Media(MediaOp::Stop);
            break;
        case scMediaMenuClear:
            host_.MediaMenuClear();
            break;
        case scMediaMenuAdd:
            if (ResolveFile(c, 1, context, file)) host_.MediaMenuAdd(file, text(2));
            break;
        case scShowImage:
            if (ResolveFile(c, 1, context, file)) host_.ShowImage(file);
            break;
        case scShowMessage:
            host_.ShowMessage(text(1));
            break;
        case scShowMemoText:
            host_.ShowMemoText(text(1));
            break;
        case scGotoPoem: {
            // The number at the start of text 4 ("2nd" is 2), else 1.
            const std::string nth(TrimBig5(text(4)));
            int n = 0;
            // Reading stops at the first non-digit or once n reaches 100000, so n stays within
            // int. "0012th" gives 12, while "abc" and "0" give 1.
            for (std::size_t i = 0; i < nth.size() && nth[i] >= '0' && nth[i] <= '9' && n < 100000;
                 ++i)
                n = n * 10 + (nth[i] - '0');
            host_.GoToPoem(text(1), text(2), text(3), n > 0 ? n : 1);
            break;
        }
        case scScreenMode:
            host_.SetScreenMode(number(1));
            break;
        case scSetOnTop:
            // Any nonzero number, negative ones included, turns it on; a non-number reads as 0,
            // which means off.
            host_.SetOnTop(number(1) != 0);
            break;
        case scSetTaskbar:
            host_.SetTaskbar(number(1) != 0);
            break;
        case scSetGridLineWidth:
        case scSetScoreFirst:
        case scSetShowScore:
            host_.SetDisplaySwitch(c.Number, number(1) != 0);
            break;
        case scSetRhymeSystem:
            host_.SetRhymeSystem(number(1));
            break;
        case scToggleControl:
            host_.SetControl(ControlOp::Toggle, Upper(text(1)));
            break;
        case scShowControl:
            host_.SetControl(ControlOp::Show, Upper(text(1)));
            break;
        case scHideControl:
            host_.SetControl(ControlOp::Hide, Upper(text(1)));
            break;
        case scSetVisible:
        case scSetDown:
        case scSetEnabled:
            // One host call serves all three commands, and all three names are upper-cased, the
            // state name included.
            host_.CopyControlState(c.Number == scSetVisible ? ControlState::Visible
                                   : c.Number == scSetDown  ? ControlState::Down
                                                            : ControlState::Enabled,
                                   Upper(text(1)), Upper(text(2)), Upper(text(3)));
            break;
        case scSetTocPosition:
        case scSetSearchPosition:
            host_.SetWindowPosition(c.Number, number(1), number(2));
            break;
        case scSetPreviewPosition:
            host_.SetPreviewRect(number(1), number(2), number(3), number(4));
            break;
        case scHttp:
        case scMailto:
        case scFtp: {
            // The click test comes before the text is read. ScriptUrl then gives either a complete
            // address or a reason.
            if (!UserClick(context)) {
                host_.Refused(c.Name, "not a click of the user");
                break;
            }
            std::string why;
            const std::string url = ScriptUrl(c.Number, text(1), &why);
            if (url.empty())
                host_.Refused(c.Name, why);
            else
                host_.ConfirmOpenUrl(url, context.Origin);
            break;
        }
        case scExecute: {
            if (!UserClick(context)) {
                host_.Refused(c.Name, "not a click of the user");
                break;
            }
            std::vector<std::string> words;
            // A shell character, a control character or an unclosed quote refuses the whole line
            // rather than trimming it.
            if (!SplitCommandLine(text(1), words)) {
                host_.Refused(c.Name, "not a plain command line");
                break;
            }
            std::string why;
            // The program must resolve to a file inside the script's own folder, so a bare name of
            // a program found elsewhere is refused.
            const std::string program = ResolveScriptFile(words[0], context.Origin.Folder, &why);
            if (program.empty()) {
                host_.Refused(c.Name, why);
                break;
            }
            // The arguments go to the program as they are: no shell reads them.
            host_.ConfirmExecute(program, std::vector<std::string>(words.begin() + 1, words.end()),
                                 context.Origin);
            break;
        }
        case scOpenFile: {
            if (!UserClick(context)) {
                host_.Refused(c.Name, "not a click of the user");
                break;
            }
            if (!ResolveFile(c, 1, context, file)) break;
            // Programs are refused by ending or by execute bit even when they lie inside the
            // folder.
            if (IsProgramFile(file)) {
                host_.Refused(c.Name, "a program, not a document");
                break;
            }
            host_.ConfirmOpenFile(file, context.Origin);
            break;
        }
        case scShowOptions:
        case scShowOpenBookMenu:
            // A true result makes Run stop, so commands after SHOWOPTIONS or SHOWOPENBOOKMENU in
            // the same script do not run.
            host_.Command(c.Number);
            return true;  // the dialog or menu opens after the script
        default:
            // Every other allowed command is passed by number alone, and its arguments are not
            // read.
            host_.Command(c.Number);
            break;
    }
    return false;
}

}  // namespace yb::app
