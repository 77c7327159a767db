#pragma once
// Small helpers shared by the yunbi-cli commands.

#include <string>
#include <string_view>

#include "books/book.h"
#include "cli/command.h"
#include "scores/engine_fit.h"
#include "text/files.h"
#include "text/input_text.h"

namespace yb::cli {

// The folder holding the running program, and the one of its data files
// (../share/yunbi when installed; text/files.h).
using yb::DataFolder;
using yb::ExecutableFolder;

// A JSON string literal (with its quotes) for UTF-8 text: quotes, backslashes
// and control characters are escaped, everything else is kept as it is.
std::string JsonString(std::string_view utf8);

// Reads a poem given on the command line: a file name, or "-" for standard
// input, at most 1 MiB of UTF-8, returned as Big5 after the input normaliser
// (text/input_text.h): simplified text becomes traditional (always with
// `script` kSimplified), variant forms their Big5 standard forms.  Every
// command that takes a poem reads it here, so they all give the same verdict:
// false with a message (Traditional Chinese) in `error` for a folder, a file
// that cannot be read or is too large, an empty input, text that is not UTF-8
// (UTF-16, Big5 ...), text that holds no Chinese character, and characters
// that have no Big5 form (named by line and place).  `note`, when given,
// receives what the normaliser changed (empty when nothing), `simplified` whether the text
// was converted from the simplified script.
bool ReadPoemInput(const std::string& name, std::string& big5, std::string& error,
                   TScriptChoice script = TScriptChoice::kDetect, std::string* note = nullptr,
                   bool* simplified = nullptr);

// A text given as an argument (a title, an author, a name to look for, characters to look
// up), normalised like a poem.  False with a message in `error` when the argument is not
// UTF-8 or holds characters without a Big5 form.
// With `script` kSimplified (a title given with a simplified poem) it is converted even when
// that cannot be detected (体 -> 體).
bool NormalizeArgument(std::string_view utf8, std::string& big5, std::string& error,
                       TScriptChoice script = TScriptChoice::kDetect);

// True when both names lead to one existing file (also through links), so
// that writing the one would destroy the other.
bool SameFile(const std::string& a, const std::string& b);

// A book or file reader's error (Big5) for the terminal, in UTF-8: a parse error's
// "Illegal file format." with the bytes around the fault becomes "檔案格式不合" and the
// place, since a foreign file would put anything there; control characters and
// undecodable bytes of any other message are left out.
std::string ReaderErrorText(std::string_view big5);

// Writes a file the safe way (text/files.h): false with a message in `error`.
bool WriteOutputFile(const std::string& name, std::string_view bytes, std::string& error);

// Prints "yunbi-cli COMMAND：MESSAGE" on standard error and returns `status`,
// the exit status of a failed command.
int Fail(std::string_view command, std::string_view message, int status = kExitError);

// A usage error: the message, a pointer to --help, exit status 2.
int UsageError(std::string_view command, std::string_view message);

// Loads the character database the checking engine needs and opens the score
// book at `path`.  False with the reason in `error`.
bool LoadEngine(const std::string& path, fbook& score_book, std::string& error);

// The score that fits a Big5 text best: with a title (Big5), among the scores
// that title names (also by another name) the one with the fewest wrong cells;
// without (nullptr), the best fit of the whole book.  `system` -1 takes each score kind's default.
// False with the reason in `error`.  `outlines`, when given, are the score book's.
bool BestFit(const fbook& score_book, const std::string& text, int system, const std::string* title,
             TScoreFit& fit, std::string& error, const TScoreOutlines* outlines = nullptr);

// The one-character mark of a wrong or doubtful cell in text output (UTF-8):
// 聲 tone, 疊 repeat, 定 fixed character, 韻 rhyme, 疑 doubtful; a blank else.
const char* StatusMark(TCellStatus status);

}  // namespace yb::cli
