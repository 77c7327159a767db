#pragma once
// The program's command line.

#include <functional>
#include <string>
#include <vector>

namespace yb::app {

struct CommandLine {
    bool Dictionary = false;        ///< "/D", "/DICT", -d, --dict
    bool Editor = false;            ///< "/E", "/EDITOR", any other "/..." switch, -e, --editor
    std::string ScoreBook;          ///< "/S:name", -s name, --score=name; "" keeps score.pbz
    std::string BookFile;           ///< absolute; the leftmost book given
    std::string PoemFile;           ///< absolute; the leftmost poem collection given
    std::string Screenshot;         ///< --screenshot=FILE: grab the window, write it, quit
    std::string ScreenshotOf;       ///< --screenshot-of=main|writing|pick|about|message|notice|hint
    std::string WriteScore;         ///< --write-score=TITLE: writing mode on that score (UTF-8)
    std::string WriteText;          ///< --write-text=TEXT: typed into it (UTF-8)
    std::string WriteCaret;         ///< --write-caret=CHAR: the caret on the first cell holding it
    std::string ConfigFolder;       ///< --config=DIR: settings folder used instead of the usual one
    bool QuitAtFirstPaint = false;  ///< --quit-at-first-paint: quit once the poem is drawn (for
                                    ///< timing the start), printing the time of day the paint
                                    ///< ended; settings are not written
};

/// Reads the arguments (without the program name) from the last to the first.
/// A "/" switch counts only when the argument is not an existing file; relative
/// file names resolve against `workingFolder`.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& workingFolder,
                             const std::function<bool(const std::string&)>& fileExists,
                             const std::function<bool(const std::string&)>& isPoemFile);

/// What `--help` (`-h`) or `--version` (`-v`) print (UTF-8) before any window
/// opens; empty when neither is given. The first of them on the line wins.
std::string ImmediateAnswer(const std::vector<std::string>& args, const std::string& version);

/// Whether the first four bytes of a file carry a poem collection's signature.
bool HasPoemSignature(const std::string& path);

}  // namespace yb::app
