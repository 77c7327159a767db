/*
 * Turns the program's arguments into a CommandLine, answers --help and --version before any window
 * opens, and recognises poem collections by their first four bytes. ParseCommandLine walks the
 * arguments from last to first, so for each field the leftmost argument that sets it is the one
 * that stays. An argument naming an existing file is taken as a file even when it starts with "/"
 * or "-".
 */
#include "app/command_line.h"

#include <cstdint>
#include <fstream>

#include "app/options.h"
#include "text/big5.h"

namespace yb::app {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& workingFolder,
                             const std::function<bool(const std::string&)>& fileExists,
                             const std::function<bool(const std::string&)>& isPoemFile) {
    CommandLine line;
    // Counts n down without taking an unsigned value below zero; an empty list runs no iteration.
    for (size_t n = args.size(); n-- > 0;) {
        const std::string& arg = args[n];
        if (arg.empty()) continue;
        std::string path = ResolveFile(arg, workingFolder);
        // Without a fileExists callback no argument counts as a file, so every "/" or "-" argument
        // is read as a switch and every other argument is dropped.
        bool exists = fileExists && fileExists(path);
        if (!exists && arg.front() == '/') {
            // Switches are compared in Big5 upper case, so "/dict" and "/DICT" match alike, while
            // "/S:" keeps its value's original case.
            std::string upper = UpperCaseBig5(arg);
            if (upper == "/D" || upper == "/DICT") {
                line.Dictionary = true;
            } else if (StartsWith(upper, "/S:")) {
                line.ScoreBook = arg.substr(3);
            } else {
                line.Editor = true;  // "/E", "/EDITOR" and any unknown switch
            }
            continue;
        }
        if (!exists && arg.front() == '-') {
            if (arg == "-d" || arg == "--dict") {
                line.Dictionary = true;
            } else if (arg == "-e" || arg == "--editor") {
                line.Editor = true;
            } else if (StartsWith(arg, "--score=")) {
                line.ScoreBook = arg.substr(8);
            } else if (arg == "-s" || arg == "--score") {
                // The value was the argument after this one; read again in order.
                if (n + 1 < args.size()) line.ScoreBook = args[n + 1];
            } else if (StartsWith(arg, "--screenshot=")) {
                // Only the screenshot file and the config folder are resolved against
                // workingFolder; the other values are kept as typed.
                line.Screenshot = ResolveFile(arg.substr(13), workingFolder);
            } else if (StartsWith(arg, "--screenshot-of=")) {
                line.ScreenshotOf = arg.substr(16);
            } else if (StartsWith(arg, "--write-score=")) {
                line.WriteScore = arg.substr(14);
            } else if (StartsWith(arg, "--write-text=")) {
                line.WriteText = arg.substr(13);
            } else if (StartsWith(arg, "--write-caret=")) {
                line.WriteCaret = arg.substr(14);
            } else if (arg == "--quit-at-first-paint") {
                line.QuitAtFirstPaint = true;
            } else if (StartsWith(arg, "--config=")) {
                line.ConfigFolder = ResolveFolder(arg.substr(9), workingFolder);
            }
            continue;
        }
        // The value of "-s"/"--score" is not a file argument.
        if (n > 0 && (args[n - 1] == "-s" || args[n - 1] == "--score")) continue;
        if (!exists) continue;
        // Leftmost wins: later (lefter) arguments overwrite.
        if (isPoemFile && isPoemFile(path))
            line.PoemFile = path;
        else
            line.BookFile = path;
    }
    return line;
}

std::string ImmediateAnswer(const std::vector<std::string>& args, const std::string& version) {
    for (const std::string& arg : args) {
        // Returns at the first of the four flags scanning left to right, so "-h -v" prints the
        // help.
        if (arg == "--version" || arg == "-v") return "yunbi " + version + "\n";
        if (arg == "--help" || arg == "-h")
            return "用法: yunbi [選項] [書籍文件]\n"
                   "Usage: yunbi [OPTIONS] [BOOK.pbz|BOOK.pbx]\n"
                   "\n"
                   "Opens the book given, else the book read last, in the reading window.\n"
                   "\n"
                   "  -d, --dict          open the dictionary window alone (also /D)\n"
                   "      --config=DIR    keep the settings and bookmarks in DIR\n"
                   "  -h, --help          print this text and exit\n"
                   "  -v, --version       print the version and exit\n";
    }
    return {};
}

bool HasPoemSignature(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
    // The bytes form a little-endian 32-bit number, and the last byte is widened before its shift
    // by 24. A file shorter than four bytes, or one that cannot be opened, gives false.
    uint32_t magic =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return magic == 0x29518036u;
}

}  // namespace yb::app
