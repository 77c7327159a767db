#include "scores/word_reading.h"

#include <string_view>

#include "chars/word_data.h"
#include "rhyme/score_symbol.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

bool InPhrase(const tPoemChar& cell) {
    return !cell.IsFiller() && !cell.IsEmpty() && IsHanzi(cell.ch) &&
           (SymbolMask(cell.symbol) & sfPunct) == 0;
}

// 1 level (Cantonese tones 1 and 4), 2 oblique, 0 unknown.
int ToneClassOf(TReadingCode code) {
    const int tone = ReadingTone(code);
    if (tone < 1 || tone > 9) return 0;
    return tone == 1 || tone == 4 ? 1 : 2;
}

// Whether characters [first, first + count) of a phrase of `length` run
// across one of its pauses: 二三 for five characters, 二二三 for seven, and
// pairs for four and six.  The word 聞人 is not read in 但聞人語響, nor 知心
// in 不知心恨誰.
bool CrossesPause(std::size_t length, std::size_t first, std::size_t count) {
    if (length < 4 || length > 7) return false;
    const std::size_t last = length >= 6 ? 4 : 2;
    for (std::size_t pause = 2; pause <= last; pause += 2) {
        if (first < pause && first + count > pause) return true;
    }
    return false;
}

}  // namespace

TWordReading WordReadingAt(const tchars& cells, std::size_t at) {
    if (at >= cells.size() || !InPhrase(cells[at])) return {};
    const std::vector<TReadingWords>& readings = CantoneseReadingWords(cells[at].ch);
    if (readings.empty()) return {};
    // The phrase around the cell, and the cell's byte offset in it.
    std::size_t first = at;
    while (first > 0 && (cells[first - 1].IsFiller() || InPhrase(cells[first - 1]))) --first;
    std::string phrase;
    std::size_t offset = 0;
    for (std::size_t i = first; i < cells.size(); ++i) {
        if (cells[i].IsFiller()) continue;
        if (!InPhrase(cells[i])) break;
        if (i == at) offset = phrase.size();
        phrase += cells[i].ch;
    }
    const std::string_view text(phrase);
    const std::string& ch = cells[at].ch;
    if (ch.size() != 2) return {};
    TWordReading found;
    int tones = 0;
    for (const TReadingWords& reading : readings) {
        const int tone = ToneClassOf(reading.reading);
        if (tone == 0) continue;
        for (const std::string& word : reading.words) {
            // Every place of the character in the word, at two-byte steps.
            for (std::size_t k = 0; k + 2 <= word.size() && k <= offset; k += 2) {
                if (word[k] != ch[0] || word[k + 1] != ch[1]) continue;
                if (text.substr(offset - k, word.size()) != word) continue;
                if (CrossesPause(phrase.size() / 2, (offset - k) / 2, word.size() / 2)) continue;
                tones |= tone;
                if (word.size() > found.word.size()) {
                    found.word = word;
                    found.reading = reading.reading;
                    found.tone = tone;
                }
            }
        }
    }
    if (tones != 1 && tones != 2) return {};
    return found;
}

std::string WordReadingText(const std::string& ch, const TWordReading& reading) {
    if (reading.tone == 0) return {};
    return Big5Literal("「") + ch + Big5Literal("」在「") + reading.word + Big5Literal("」讀") +
           CantoneseReadingText(reading.reading) + Big5Literal("，是") +
           (reading.tone == 1 ? Big5Literal("平聲") : Big5Literal("仄聲"));
}

}  // namespace yb
