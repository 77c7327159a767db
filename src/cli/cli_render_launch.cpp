// yunbi-cli render: drawing needs Qt, which no other command does, so the drawing lives in a
// program of its own (yunbi-render, from cli_render.cpp) that this command turns into.  Every
// other command starts without loading Qt.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/command.h"
#include "cli/render_help.h"
#include "text/files.h"

namespace yb::cli {
namespace {

// Beside yunbi-cli in a build folder, in PREFIX/libexec/yunbi when installed.
std::string RenderProgram() {
    const std::filesystem::path folder = ExecutableFolder();
    for (const std::filesystem::path& candidate :
         {folder / YUNBI_RENDER_PROGRAM,
          (folder / ".." / "libexec" / "yunbi" / YUNBI_RENDER_PROGRAM).lexically_normal()}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

int Run(const Arguments& args) {
    const std::string program = RenderProgram();
    if (program.empty()) return Fail("render", "找不到繪圖程式 " YUNBI_RENDER_PROGRAM);
    std::vector<std::string> words{program, "render"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    ::execv(program.c_str(), argv.data());
    return Fail("render", "無法啟動繪圖程式 " + program + "：" + std::strerror(errno));
}

const CommandRegistration kRender("render", kRenderSummary, kRenderHelp, Run);

}  // namespace
}  // namespace yb::cli
