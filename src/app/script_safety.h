#pragma once
// The checks a script's file, program and address arguments pass before the
// window may touch them.  Plain C++ (std::filesystem), no Qt.

#include <string>
#include <string_view>
#include <vector>

namespace yb::app {

/// A file argument (Big5, "\" or "/" separated) resolved inside `folder`
/// (UTF-8).  Returns the canonical absolute path (UTF-8), or "" with the
/// reason in `why` when it is empty, absolute, climbs with "..", does not
/// exist, or leads (through a symbolic link) out of the folder.  "RES:" names
/// of the program's own pictures come back as written.
std::string ResolveScriptFile(std::string_view argument, const std::string& folder,
                              std::string* why);

/// True for programs and launchers: files with an execute permission bit and
/// names ending in ".desktop", ".sh", ".exe" and the like.
bool IsProgramFile(const std::string& path);

/// Splits a command line the way a user reads it, without a shell: blanks
/// separate words, double quotes group them.  Shell syntax (";", "|", "&",
/// "$", "`", "<", ">") is not interpreted; a line that contains it is refused
/// (false) so nobody is misled into thinking it runs as a pipeline.
bool SplitCommandLine(std::string_view line, std::vector<std::string>& words);

/// The address that HTTP, MAILTO or FTP opens (scNumber of the command), or
/// "" with the reason: the text gets "http://", "mailto:" or "ftp://" unless
/// it already names an allowed scheme of that command (HTTP takes http and
/// https); any other scheme (javascript:, file:, ...) is refused, and so are
/// addresses without a host and control characters.
std::string ScriptUrl(int command, std::string_view text, std::string* why);

}  // namespace yb::app
