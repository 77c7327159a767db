#pragma once
// Which reading of a 多音 character the word it stands in calls for: 長 in
// 長安 is cheung4 (level), in 長大 jeung2 (oblique).  The words are the
// example words of the character database, per Cantonese reading (Cantonese
// keeps the old level and oblique tones apart).

#include <cstddef>
#include <string>

#include "chars/char_database.h"
#include "scores/poem.h"

namespace yb {

struct TWordReading {
    int tone = 0;              // 1 level, 2 oblique; 0 when no word settles it
    TReadingCode reading = 0;  // the Cantonese reading the word has
    std::string word;          // the word of the text, Big5
};

// The reading settled for the character of cells[at] by a word of its
// phrase (the characters between two punctuation cells of the line) that is
// an example word of one of its readings.  Unsettled when no example word is
// found, or when words of both tones are (重 in 重重).
TWordReading WordReadingAt(const tchars& cells, std::size_t at);

// The settled reading in words, Big5: 「長」在「長安」讀 cheung4，是平聲.
std::string WordReadingText(const std::string& ch, const TWordReading& reading);

}  // namespace yb
