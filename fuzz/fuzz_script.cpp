// Book and theme scripts on arbitrary bytes: parse, then run under the
// trigger, the user flag and the AllowScripts switch taken from the first
// byte, against a host that only counts calls.  The address and command-line
// checks run on every argument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script_parser.cpp"
#include "app/script_runner.cpp"
#include "app/script_safety.cpp"

namespace {

using namespace yb::app;

// Every ScriptHost callback is overridden to do nothing but add to calls, so the runner's actions
// reach no window, media player, file or network.
class CountingHost : public ScriptHost {
  public:
    std::size_t calls = 0;
    void CopyTo(const ScriptContext&, int) override { ++calls; }
    void ToneRule(const ScriptContext&, int, int) override { ++calls; }
    void BestFit(const ScriptContext&, const std::array<std::string, 4>&) override { ++calls; }
    void SetInsertion(const ScriptContext&, const std::string&, int, int,
                      const std::string&) override {
        ++calls;
    }
    void SetPoemScore(const ScriptContext&, int) override { ++calls; }
    void SetNextScore(const ScriptContext&, bool, const std::array<int, 4>&) override { ++calls; }
    void PlayMedia(const std::string&) override { ++calls; }
    void SetBackgroundMusic(int, const std::string&) override { ++calls; }
    void Media(MediaOp) override { ++calls; }
    void MediaMenuClear() override { ++calls; }
    void MediaMenuAdd(const std::string&, const std::string&) override { ++calls; }
    void ShowImage(const std::string&) override { ++calls; }
    void SetPreview(int, const std::string&) override { ++calls; }
    void ReapplyMedia() override { ++calls; }
    void Command(int) override { ++calls; }
    void ShowMessage(const std::string&) override { ++calls; }
    void ShowMemoText(const std::string&) override { ++calls; }
    void GoToPoem(const std::string&, const std::string&, const std::string&, int) override {
        ++calls;
    }
    void SetScreenMode(int) override { ++calls; }
    void SetOnTop(bool) override { ++calls; }
    void SetTaskbar(bool) override { ++calls; }
    void SetDisplaySwitch(int, bool) override { ++calls; }
    void SetRhymeSystem(int) override { ++calls; }
    void SetControl(ControlOp, const std::string&) override { ++calls; }
    void CopyControlState(ControlState, const std::string&, const std::string&,
                          const std::string&) override {
        ++calls;
    }
    void SetWindowPosition(int, int, int) override { ++calls; }
    void SetPreviewRect(int, int, int, int) override { ++calls; }
    // The confirm callbacks for running programs and opening files or addresses only count as
    // well; nothing is run or opened.
    void ConfirmExecute(const std::string&, const std::vector<std::string>&,
                        const ScriptOrigin&) override {
        ++calls;
    }
    void ConfirmOpenFile(const std::string&, const ScriptOrigin&) override { ++calls; }
    void ConfirmOpenUrl(const std::string&, const ScriptOrigin&) override { ++calls; }
    void Refused(const std::string&, const std::string&) override { ++calls; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no mode to take.
    if (size == 0) return 0;
    // The mode byte drives everything below. The low four bits are the trigger, bit 0x10 is the
    // user flag and bit 0x20 switches AllowScripts, while mode % 3 offsets the address scheme from
    // scHttp. For example, 0x35 gives trigger 5, a user run with scripts allowed, and scHttp + 2.
    const std::uint8_t mode = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The parser's output is checked first on its own: any command with more than kMaxScriptArgs
    // arguments traps. Each argument is also fed to the address and command-line checks.
    for (const ScriptCommand& c : ParseScript(text)) {
        if (c.Args.size() > kMaxScriptArgs) __builtin_trap();
        std::vector<std::string> words;
        for (const std::string& arg : c.Args) {
            (void)ScriptUrl(scHttp + mode % 3, arg, nullptr);
            (void)SplitCommandLine(arg, words);
        }
    }
    CountingHost host;
    // The runner is given the same text and parses it again itself, so parsing is exercised apart
    // from running.
    ScriptRunner runner(host);
    ScriptContext context;
    context.Trigger = mode & 0x0F;
    context.User = (mode & 0x10) != 0;
    // No folder: file arguments are checked without touching the disk.
    runner.Run(text, context, (mode & 0x20) != 0);
    return 0;
}
