#pragma once
// Runs a script: every command allowed under the trigger (or granted by
// "BEGODONCE") and by the AllowScripts switch goes to the host with its
// arguments checked.  Programs, files and addresses outside the program are
// offered to the user only for a click of the user, never for a book or theme
// being opened, a timer or an automatic trigger.

#include <string>
#include <string_view>
#include <vector>

#include "app/script_host.h"
#include "app/script_parser.h"

namespace yb::app {

class ScriptRunner {
  public:
    explicit ScriptRunner(ScriptHost& host) : host_(host) {}

    /// Runs one script under the context's trigger.
    void Run(std::string_view text, const ScriptContext& context, bool allowScripts);
    /// Runs script `index` of a book's script list; with an index outside
    /// the list only the closing step happens.
    void RunIndex(const std::vector<std::string>& scripts, int index, const ScriptContext& context,
                  bool allowScripts);

    /// Scripts may make the window show notes that run scripts in turn; past
    /// this depth a nested script does not run.
    static constexpr int kMaxDepth = 4;

  private:
    // Runs one allowed command; true when the script ends after it.
    bool Execute(const ScriptCommand& command, const ScriptContext& context);
    bool ResolveFile(const ScriptCommand& command, int n, const ScriptContext& context,
                     std::string& file);
    void Close(const ScriptContext& context);

    ScriptHost& host_;
    int depth_ = 0;
};

}  // namespace yb::app
