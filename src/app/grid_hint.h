#pragma once
// The hint of a poem grid character: its readings and rhyme groups, its note
// and the translation of its line, as Big5 text.

#include <string>

#include "books/book.h"
#include "scores/poem.h"

namespace yb::app {

/// The reading switches of the settings.
struct HintSwitches {
    bool PingShui = true, Mandarin = true, Cantonese = true;
    bool MandarinWords = false, CantoneseWords = false;
};

/// The line of a translation for a paragraph: lines end at CR (CR LF counts
/// once), byte 8 is deleted and byte 7 becomes a line break.
std::string TranslationLine(const std::string& translation, int paragraph);

/// The hint of cell (line, cell) of a poem shown from `book` (nullptr: no
/// notes nor translation). Empty for fillers and positions outside the poem.
std::string PoemHintText(const fbook* book, const tpoem& poem, int line, int cell,
                         bool withTranslation, bool withNote, bool withReadings, bool writing,
                         const HintSwitches& switches);

/// Width of the hint window for a text of `bytes` bytes on a screen `screenWidth` wide.
int HintWindowWidth(int screenWidth, int bytes);

}  // namespace yb::app
