#include "scores/poem_heading.h"

#include <map>
#include <vector>

#include "scores/poem.h"
#include "scores/score_names.h"
#include "text/big5_literal.h"

namespace yb {

namespace {

// The characters of a Big5 text, two bytes for a double-byte one.
std::vector<std::string> CharsOf(std::string_view text) {
    // A byte of 0x80 or more starts a two-byte character, but only when a byte follows it; a lone
    // high byte at the end becomes a one-byte character. For example, 'A' followed by one
    // double-byte character gives two entries, of one and two bytes.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const bool wide = static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size();
        chars.emplace_back(text.substr(i, wide ? 2 : 1));
        i += wide ? 2 : 1;
    }
    return chars;
}

// The full-width space counts as a space; '\n' does not need to, because callers split lines on it
// before trimming.
bool IsSpace(const std::string& ch) {
    return ch == " " || ch == "\t" || ch == "\r" || ch == Big5Literal("　");
}

// Trimming whole characters keeps each byte pair intact, so only complete spacing characters are
// removed from either end.
std::string Trim(const std::string& line) {
    const std::vector<std::string> chars = CharsOf(line);
    std::size_t first = 0, last = chars.size();
    while (first < last && IsSpace(chars[first])) ++first;
    while (last > first && IsSpace(chars[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) out += chars[i];
    return out;
}

bool IsSentenceMark(const std::string& ch) {
    static const std::string marks[] = {Big5Literal("，"), Big5Literal("。"), Big5Literal("？"),
                                        Big5Literal("！"), Big5Literal("；"), Big5Literal("："),
                                        Big5Literal("、"), Big5Literal("．")};
    // One-byte characters are matched against the ASCII marks and two-byte characters against the
    // full-width list.
    if (ch.size() == 1) return ch == "," || ch == "." || ch == "?" || ch == "!" || ch == ";";
    for (const std::string& mark : marks) {
        if (ch == mark) return true;
    }
    return false;
}

bool HasSentenceMark(const std::string& text) {
    for (const std::string& ch : CharsOf(text)) {
        if (IsSentenceMark(ch)) return true;
    }
    return false;
}

bool IsDot(const std::string& ch) { return ch == Big5Literal("·") || ch == Big5Literal("‧"); }

bool HasHeadingMark(const std::string& line) {
    for (const std::string& ch : CharsOf(line)) {
        if (IsDot(ch) || ch == Big5Literal("《") || ch == Big5Literal("》") ||
            ch == Big5Literal("〈") || ch == Big5Literal("〉")) {
            return true;
        }
    }
    return false;
}

int HanziCount(const std::string& line) {
    int count = 0;
    for (const std::string& ch : CharsOf(line)) count += IsBig5Hanzi(ch) ? 1 : 0;
    return count;
}

// The tune a heading line names: the whole line, or its part before a dot or a space, when
// that is a tune name of the book.
std::string TuneOfLine(const std::string& line, const fbook* book) {
    // Without a book no line can name a tune, so only the mark and length tests can make a
    // heading.
    if (book == nullptr) return {};
    std::string name;
    // Opening brackets are skipped and the name ends at the first dot, space or closing bracket:
    // "水調歌頭·明月幾時有" and "《水調歌頭》" both give "水調歌頭", and the name counts only if the book knows it.
    for (const std::string& ch : CharsOf(line)) {
        if (ch == Big5Literal("《") || ch == Big5Literal("〈")) continue;
        if (IsDot(ch) || IsSpace(ch) || ch == Big5Literal("》") || ch == Big5Literal("〉")) break;
        name += ch;
    }
    return IsTuneName(*book, name) ? name : std::string();
}

// The hanzi before the first sentence mark: a verse line as long as this is verse, not a title.
int FirstPhraseLength(const std::string& text) {
    // For "白日依山盡，黃河入海流。" the count stops at the first comma and gives 5.
    int count = 0;
    for (const std::string& ch : CharsOf(text)) {
        if (IsSentenceMark(ch)) break;
        count += IsBig5Hanzi(ch) ? 1 : 0;
    }
    return count;
}

// Whether the lines after a heading candidate hold verse of one line length without marks.
bool UnmarkedLinesOfOneLength(const std::vector<std::string>& lines, std::size_t from,
                              int candidate_length) {
    // The map goes from hanzi count to the number of non-empty lines with that count. The test
    // holds only when there is a single count, it is at least 4, at least two lines have it and it
    // differs from the candidate's. A 2-hanzi title above four unmarked 7-hanzi lines passes; a
    // 7-hanzi line above them does not.
    std::map<int, int> lengths;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!lines[i].empty()) ++lengths[HanziCount(lines[i])];
    }
    return lengths.size() == 1 && lengths.begin()->first >= 4 && lengths.begin()->second >= 2 &&
           lengths.begin()->first != candidate_length;
}

// Splits "《登高》 杜甫" into the title and what follows; removes the brackets of a title.
void TakeTitle(const std::string& line, TPoemHeading& heading) {
    const std::string open = Big5Literal("《"), close = Big5Literal("》");
    const std::size_t at = line.find(open);
    const std::size_t end = line.find(close);
    // Both brackets must sit at even byte offsets, so on a line of double-byte characters the
    // matched bytes begin a character; the text between them becomes the title and the trimmed
    // rest becomes the author.
    if (at != std::string::npos && end != std::string::npos && end > at && at % 2 == 0 &&
        end % 2 == 0) {
        heading.title = Trim(line.substr(at + open.size(), end - at - open.size()));
        heading.author = Trim(line.substr(end + close.size()));
        return;
    }
    // Without a usable bracket pair, the whole line with every bracket removed becomes the title,
    // and the author is left as it was.
    std::string title;
    for (const std::string& ch : CharsOf(line)) {
        if (ch != open && ch != close && ch != Big5Literal("〈") && ch != Big5Literal("〉"))
            title += ch;
    }
    heading.title = Trim(title);
}

// An author line: "杜甫", "唐·杜甫", "〔唐〕杜甫".
std::string AuthorOf(const std::string& line) {
    // Bracketed text such as a dynasty is dropped, and a dot discards everything gathered before
    // it: "〔唐〕杜甫" and "唐·杜甫" both give "杜甫".
    std::string out;
    bool bracket = false;
    for (const std::string& ch : CharsOf(line)) {
        if (ch == Big5Literal("〔") || ch == Big5Literal("【") || ch == Big5Literal("（") ||
            ch == "(" || ch == Big5Literal("［")) {
            bracket = true;
        } else if (ch == Big5Literal("〕") || ch == Big5Literal("】") || ch == Big5Literal("）") ||
                   ch == ")" || ch == Big5Literal("］")) {
            bracket = false;
        } else if (IsDot(ch)) {
            out.clear();  // the dynasty before the dot
        } else if (!bracket) {
            out += ch;
        }
    }
    return Trim(out);
}

}  // namespace

TPoemHeading SplitPoemHeading(const std::string& big5, const fbook* score_book) {
    TPoemHeading heading;
    std::vector<std::string> lines;
    // The loop runs while start <= size, so text ending in '\n' yields a last empty line; each
    // line is trimmed before any test.
    for (std::size_t start = 0; start <= big5.size();) {
        const std::size_t end = big5.find('\n', start);
        lines.push_back(Trim(big5.substr(start, end == std::string::npos ? end : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;

    std::vector<std::size_t> taken;
    // At most three heading lines are taken; empty lines between them are skipped and do not end
    // the search.
    for (std::size_t i = first; i < lines.size() && taken.size() < 3; ++i) {
        if (lines[i].empty()) continue;
        std::string rest;
        for (std::size_t k = i + 1; k < lines.size(); ++k) rest += lines[k];
        // A line is a heading only if some hanzi follow it, so a last verse line or a lone title
        // is never taken.
        if (HanziCount(rest) == 0) break;
        const std::string tune = TuneOfLine(lines[i], score_book);
        const int length = HanziCount(lines[i]);
        // A line with its own sentence marks can pass only the mark or tune tests. For example,
        // "登高" (2 hanzi) above "風急天高猿嘯哀，…" passes because 2 differs from the first phrase length
        // of 7, while an unmarked 7-hanzi line above it would not.
        const bool heading_line = HasHeadingMark(lines[i]) || !tune.empty() ||
                                  (!HasSentenceMark(lines[i]) &&
                                   ((HasSentenceMark(rest) && length != FirstPhraseLength(rest)) ||
                                    UnmarkedLinesOfOneLength(lines, i + 1, length)));
        // The first line that fails, or one of more than 30 hanzi, ends the heading; later lines
        // are never checked.
        if (!heading_line || HanziCount(lines[i]) > 30) break;
        // Only the first heading line can set the tune.
        if (taken.empty() && !tune.empty()) heading.tune = tune;
        taken.push_back(i);
    }
    // With no heading the title stays empty and the body is the whole input.
    if (taken.empty()) {
        heading.body = big5;
        return heading;
    }
    TakeTitle(lines[taken[0]], heading);
    // A second heading line gives the author only when the first line's brackets gave none.
    if (taken.size() > 1 && heading.author.empty()) heading.author = AuthorOf(lines[taken[1]]);
    // The body: everything after the last heading line, as it was.
    std::size_t offset = 0;
    // The end of the last heading line is found by counting newlines in the original text, so the
    // body keeps its own spacing; when that line has no newline the offset is the text size and
    // the body is empty.
    for (std::size_t i = 0; i <= taken.back(); ++i) {
        const std::size_t end = big5.find('\n', offset);
        offset = end == std::string::npos ? big5.size() : end + 1;
    }
    // Blank lines between the heading and the verse go with the heading.
    for (std::size_t end = big5.find('\n', offset);
         end != std::string::npos && Trim(big5.substr(offset, end - offset)).empty();
         end = big5.find('\n', offset)) {
        // Each blank or space-only line that ends in a newline is skipped; the loop stops at the
        // first line with text or at the last line.
        offset = end + 1;
    }
    heading.body = big5.substr(offset);
    return heading;
}

}  // namespace yb
