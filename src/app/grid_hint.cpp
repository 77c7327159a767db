/*
 * Builds the Big5 hint for one poem grid cell from its readings, its note and its line of the
 * poem's translation, and sizes the window that shows it. PoemHintText chooses the readings from
 * the mode and the cell's text type, then adds the note and translation through Append, which puts
 * a blank line between non-empty parts. NoteText and TranslationLine read the book's notes by
 * index.
 */
#include "app/grid_hint.h"

#include <algorithm>
#include <cmath>

#include "chars/char_database.h"
#include "rhyme/score_symbol.h"

namespace yb::app {

namespace {

const std::string kBreak = "\r\n";

std::string NoteText(const fbook* book, int index) {
    // Index 0 and indexes outside the notes give empty text, so 0 means no note.
    if (!book || index <= 0 || index >= static_cast<int>(book->Notes.size())) return {};
    return book->Notes[static_cast<size_t>(index)].Text;
}

void Append(std::string& out, const std::string& part) {
    if (part.empty()) return;
    if (!out.empty()) out += kBreak + kBreak;
    out += part;
}

}  // namespace

// Counts CR-ended lines and collects only the wanted one. For example, "A\r\nB\rC" with paragraph
// 1 gives "B". A paragraph past the end, or a negative one, gives an empty string.
std::string TranslationLine(const std::string& translation, int paragraph) {
    int number = 0;
    std::string line;
    for (size_t i = 0; i < translation.size(); ++i) {
        const char ch = translation[i];
        if (ch == '\r') {
            if (number == paragraph) break;
            ++number;
            line.clear();
            if (i + 1 < translation.size() && translation[i + 1] == '\n') ++i;
            continue;
        }
        if (number != paragraph) continue;
        // Two-byte characters are copied whole so a trail byte is never taken
        // for a control.
        if (static_cast<unsigned char>(ch) >= 0x80 && i + 1 < translation.size()) {
            line += ch;
            line += translation[++i];
        } else if (ch == 8) {
        } else if (ch == 7) {
            line += kBreak;
        } else {
            line += ch;
        }
    }
    return number == paragraph ? line : std::string();
}

// In writing mode the symbol prompt comes first, followed by the character's readings unless the
// cell is empty. In reading mode the cell's text type decides: types 0 and 8 give every enabled
// reading, type 2 the symbol prompt, types 3, 4 and 5 only Cantonese, Mandarin or Ping Shui when
// that switch is on, and any other type nothing.
std::string PoemHintText(const fbook* book, const tpoem& poem, int line, int cell,
                         bool withTranslation, bool withNote, bool withReadings, bool writing,
                         const HintSwitches& s) {
    if (line < 0 || line >= static_cast<int>(poem.lines.size())) return {};
    const tLine& l = poem.lines[static_cast<size_t>(line)];
    if (cell < 0 || cell >= static_cast<int>(l.cells.size())) return {};
    const tPoemChar& c = l.cells[static_cast<size_t>(cell)];
    if (c.IsFiller()) return {};
    std::string out;
    if (withReadings) {
        if (writing) {
            out = SymbolPrompt(c.symbol);
            if (!c.IsEmpty()) {
                std::string hint = CharHintText(c.ch, s.PingShui, s.Mandarin, s.Cantonese,
                                                s.MandarinWords, s.CantoneseWords);
                Append(out, hint);
            }
        } else {
            switch (c.text_type) {
                case 0:
                case 8:
                    out = CharHintText(c.ch, s.PingShui, s.Mandarin, s.Cantonese, s.MandarinWords,
                                       s.CantoneseWords);
                    break;
                case 2:
                    out = SymbolPrompt(c.symbol);
                    break;
                case 3:
                    if (s.Cantonese)
                        out = CharHintText(c.ch, false, false, true, false, s.CantoneseWords);
                    break;
                case 4:
                    if (s.Mandarin)
                        out = CharHintText(c.ch, false, true, false, s.MandarinWords, false);
                    break;
                case 5:
                    if (s.PingShui) out = CharHintText(c.ch, true, false, false, false, false);
                    break;
                default:
                    break;
            }
        }
    }
    if (withNote && c.note > 0) Append(out, NoteText(book, c.note));
    // A translation index of 0 means the poem has no translation; the cell's line selects its
    // paragraph.
    if (withTranslation && poem.translation > 0) {
        std::string t = TranslationLine(NoteText(book, poem.translation), l.paragraph);
        if (!t.empty()) Append(out, t);
    }
    return out;
}

// The width grows with the text: k = round(sqrt(n)·ln(n+1)/5), capped at 100, and the width is
// (7k+300)/1000 of the screen, so between 30% and 100%. For example, 100 bytes gives k = 9, so
// 36.3% of a 1920-pixel screen, 697. Negative byte counts count as 0.
int HintWindowWidth(int screenWidth, int bytes) {
    const double n = std::max(0, bytes);
    const int k = static_cast<int>(std::lround(std::sqrt(n) * std::log(n + 1) / 5));
    return static_cast<int>(std::lround(screenWidth * (7.0 * std::min(100, k) + 300) / 1000));
}

}  // namespace yb::app
