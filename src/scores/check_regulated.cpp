// Regulated verse (近體) judged line by line.
//
// The score gives the first line's tones and every line's last tone (which
// lines rhyme, and in which tone).  From the second line on, the tones a
// line should have follow the line actually written before it: the second
// line of a couplet opposes its partner (對), the first line of the next
// couplet follows the line before (粘).  A line that breaks this is 失粘 or
// 失對, and the lines after it are judged from it, so one fault is reported
// once.  Within a line the second, fourth and sixth characters and the last
// are fixed, the others free, except where that makes 孤平 or 三平尾; the
// common 拗救 are accepted only with their rescue:
//   仄仄平平仄 with the fourth (or third and fourth) 仄: the partner line's
//     third character 平 (平平平仄平) makes it good, otherwise 拗而不救;
//   平平仄仄平 with the first 仄 is 孤平, unless the third is 平 (仄平平仄平);
//   平平平仄仄 may be 平平仄平仄 when its first character is 平.
// Seven-character lines put two characters in front of these.

#include <vector>

#include "chars/char_database.h"
#include "scores/check.h"
#include "scores/check_rules.h"
#include "scores/check_tone_mask.h"
#include "scores/word_reading.h"

namespace yb {

namespace {

constexpr std::uint32_t kLevelMask = ToneSlotsToMask(kLevelSlots);
constexpr std::uint32_t kObliqueMask = kToneSlotBits & ~kLevelMask;
constexpr TSymbolCode kPreferLevel = 55;    // ┬
constexpr TSymbolCode kPreferOblique = 56;  // ├

// A position's tone: P level, Z oblique, X either (多音), N none.
enum Tone : char { N = 0, P = 'P', Z = 'Z', X = 'X' };

Tone ToneOfMask(std::uint32_t mask) {
    const bool level = (mask & kLevelMask) != 0;
    const bool oblique = (mask & kObliqueMask) != 0;
    if (level && oblique) return X;
    if (level) return P;
    return oblique ? Z : N;
}

Tone Opposite(Tone t) { return t == P ? Z : t == Z ? P : t; }

Tone StrictTone(const tPoemChar& cell) {
    if (cell.symbol == kPreferLevel) return P;
    if (cell.symbol == kPreferOblique) return Z;
    const Tone t = ToneOfMask(SymbolMask(cell.symbol));
    return t == X ? N : t;
}

bool Fits(Tone written, Tone wanted) { return written == X || written == wanted; }
// Written with the other tone for certain.
bool Breaks(Tone written, Tone wanted) {
    return (written == P || written == Z) && written != wanted && (wanted == P || wanted == Z);
}

struct Verse {
    std::vector<tPoemChar*> cells;
    std::vector<Tone> tones;  // as read, index 0 = first character
    std::vector<bool> rare;   // read by its common reading though another would fit
    std::vector<int> word;    // a 多音 character's tone as its word settles it (0 none)
    Tone last = N;            // the tone the score wants at the end
    bool rhymed = false;
    Tone key = N;            // the second character's tone the verse should have
    std::vector<Tone> want;  // the tones it should have (after 粘對)
    std::vector<TCellRule> rules;
    std::vector<bool> fault;
};

// The verses of the poem: runs of character cells between punctuation.
// Empty when the poem is not a regulated verse of five- or seven-character
// lines or holds inserted cells.
std::vector<Verse> VersesOf(tpoem& poem) {
    std::vector<Verse> verses;
    Verse current;
    auto close = [&]() {
        if (!current.cells.empty()) verses.push_back(std::move(current));
        current = Verse{};
    };
    for (tLine& line : poem.lines) {
        for (std::size_t at = 0; at < line.cells.size(); ++at) {
            tPoemChar& cell = line.cells[at];
            if (cell.IsFiller()) continue;
            if ((cell.flags & (cfInserted | cfInsertedLine)) != 0) return {};
            const std::uint32_t mask = SymbolMask(cell.symbol);
            if ((mask & sfPunct) != 0) {
                close();
                continue;
            }
            if ((mask & (sfLocked | sfFixed | sfFixedPlain | sfAny)) != 0) return {};
            current.cells.push_back(&cell);
            const bool many =
                !cell.IsEmpty() && IsHanzi(cell.ch) && ToneOfMask(CharToneMask(cell.ch)) == X;
            current.word.push_back(many ? WordReadingAt(line.cells, at).tone : 0);
        }
        close();
    }
    if (verses.size() < 2) return {};
    const std::size_t n = verses[0].cells.size();
    for (Verse& v : verses) {
        if (v.cells.size() != n || (n != 5 && n != 7)) return {};
        for (std::size_t p = 0; p < n; ++p) {
            const tPoemChar* c = v.cells[p];
            Tone t = c->IsEmpty() || !IsHanzi(c->ch) ? N : ToneOfMask(CharToneMask(c->ch));
            // A 多音 character is read by its living readings when they are
            // all on one side; the rules judge that reading, and a fault it
            // makes is one only a rare reading would avoid (unless the word
            // it stands in has that reading: see JudgeCell).
            const int living = t == X ? LivingToneClass(c->ch) : 0;
            v.rare.push_back(living == 1 || living == 2);
            if (living == 1) t = P;
            if (living == 2) t = Z;
            v.tones.push_back(t);
        }
        v.last = StrictTone(*v.cells.back());
        v.rhymed = (SymbolMask(v.cells.back()->symbol) & sfRhyme) != 0;
        v.rules.assign(n, TCellRule::crNone);
        v.fault.assign(n, false);
    }
    return verses;
}

// The tones of a line from its second character's tone and its last tone.
std::vector<Tone> PatternOf(Tone key, Tone last, std::size_t n) {
    const Tone q2 = n == 7 ? Opposite(key) : key;  // the five-character core's second
    std::vector<Tone> core;
    if (q2 == Z && last == Z)
        core = {Z, Z, P, P, Z};  // A
    else if (q2 == P && last == P)
        core = {P, P, Z, Z, P};  // B
    else if (q2 == P)
        core = {P, P, P, Z, Z};  // C
    else
        core = {Z, Z, Z, P, P};  // D
    std::vector<Tone> out;
    if (n == 7) out = {key, key};
    out.insert(out.end(), core.begin(), core.end());
    return out;
}

char TypeOf(const Verse& v) {
    const std::size_t o = v.want.size() - 5;
    const Tone q2 = v.want[o + 1];
    const Tone q5 = v.want[o + 4];
    if (q2 == Z) return q5 == Z ? 'A' : 'D';
    return q5 == P ? 'B' : 'C';
}

void Mark(Verse& v, std::size_t p, TCellRule rule, bool fault) {
    v.rules[p] = rule;
    v.fault[p] = fault;
}

// 粘對: sets each verse's wanted tones and marks a line that breaks them.
void FollowCouplets(std::vector<Verse>& verses) {
    const std::size_t n = verses[0].cells.size();
    Tone previous = N;
    for (std::size_t i = 0; i < verses.size(); ++i) {
        Verse& v = verses[i];
        Tone key = i == 0 ? StrictTone(*v.cells[1]) : (i % 2 == 1 ? Opposite(previous) : previous);
        if (key != P && key != Z) key = StrictTone(*v.cells[1]);
        std::vector<Tone> want = PatternOf(key, v.last, n);
        // A 多音 character that a rare reading would fit does not turn the line.
        auto firm = [&v, &want](std::size_t p) {
            return !v.rare[p] && Breaks(v.tones[p], want[p]);
        };
        if (i > 0 && firm(1)) {
            // The line follows the other pattern when its fourth (or sixth)
            // character goes with its second.
            const bool follows = n == 5 || firm(3) || firm(5);
            if (follows) {
                const TCellRule rule =
                    i % 2 == 1 ? TCellRule::crLossOfOpposition : TCellRule::crLossOfAdhesion;
                for (std::size_t p = 1; p + 1 < n; p += 2) {
                    if (Breaks(v.tones[p], want[p])) Mark(v, p, rule, true);
                }
                key = Opposite(key);
                want = PatternOf(key, v.last, n);
            }
        } else if (i > 0 && n == 7 && v.tones[1] == X) {
            // A 多音 second character does not decide by itself: when the
            // fourth and sixth both keep the other pattern, the line follows
            // it, and the second is read as the tone that breaks 粘對 (罷 in
            // 朝罷須裁五色詔, read bà, not pí).
            const std::vector<Tone> other = PatternOf(Opposite(key), v.last, n);
            if (Breaks(v.tones[3], want[3]) && Breaks(v.tones[5], want[5]) &&
                !Breaks(v.tones[3], other[3]) && !Breaks(v.tones[5], other[5])) {
                Mark(v, 1, i % 2 == 1 ? TCellRule::crLossOfOpposition : TCellRule::crLossOfAdhesion,
                     true);
                key = Opposite(key);
                want = other;
            }
        }
        v.key = key;
        v.want = std::move(want);
        // The next line follows this one as judged: a wrong tone that did
        // not turn the line is its own fault and changes nothing after it.
        previous = key;
    }
}

// The rules inside each line, and the rescue across a couplet.
void JudgeLines(std::vector<Verse>& verses) {
    for (std::size_t i = 0; i < verses.size(); ++i) {
        Verse& v = verses[i];
        const std::size_t n = v.cells.size();
        const std::size_t o = n - 5;  // the core's first position
        const char type = TypeOf(v);
        const std::vector<Tone>& t = v.tones;
        // Fixed positions: the even ones, and the last of an unrhymed line.
        for (std::size_t p = 1; p < n; p += 2) {
            if (v.rules[p] == TCellRule::crNone && Breaks(t[p], v.want[p]))
                Mark(v, p, TCellRule::crTone, true);
        }
        if (!v.rhymed && Breaks(t[n - 1], v.want[n - 1])) Mark(v, n - 1, TCellRule::crTone, true);
        switch (type) {
            case 'A': {
                // 仄仄平平仄 with the fourth 仄: the partner's third 平 saves it.
                if (!Breaks(t[o + 3], P) || v.rules[o + 3] != TCellRule::crTone) break;
                const Verse* next = i % 2 == 0 && i + 1 < verses.size() ? &verses[i + 1] : nullptr;
                if (next != nullptr && next->tones[o + 2] == N) {
                    // The partner's third character is not written yet: the
                    // rescue may still come.
                    Mark(v, o + 3, TCellRule::crNone, false);
                    break;
                }
                const bool saved = next != nullptr && TypeOf(*next) == 'B' &&
                                   next->rules[o + 1] == TCellRule::crNone &&
                                   Fits(next->tones[o + 2], P);
                const TCellRule rule = saved ? TCellRule::crRescued : TCellRule::crUnrescued;
                Mark(v, o + 3, rule, !saved);
                if (Breaks(t[o + 2], P)) Mark(v, o + 2, rule, !saved);
                if (saved && next->tones[o + 2] == P) {
                    Mark(verses[i + 1], o + 2, TCellRule::crRescued, false);
                }
                break;
            }
            case 'B':
                // 平平仄仄平 with the first 仄: 孤平 unless the third is 平.
                if (Breaks(t[o], P)) {
                    if (Fits(t[o + 2], P)) {
                        Mark(v, o, TCellRule::crRescued, false);
                        if (t[o + 2] == P) Mark(v, o + 2, TCellRule::crRescued, false);
                    } else if (t[o + 2] != N) {  // (the third not written yet: wait)
                        Mark(v, o, TCellRule::crLonelyLevel, true);
                    }
                }
                break;
            case 'C':
                // 平平仄平仄 is accepted when the first character is 平.
                if (v.rules[o + 3] == TCellRule::crTone && Fits(t[o + 2], Z) && Fits(t[o], P)) {
                    Mark(v, o + 3, TCellRule::crSpecialForm, false);
                    Mark(v, o + 2, TCellRule::crSpecialForm, false);
                }
                break;
            default:
                break;
        }
        // 三平尾: a level rhyme line ending in three level tones.
        if (v.rhymed && v.last == P && t[n - 1] == P && t[n - 2] == P && t[n - 3] == P) {
            for (std::size_t p = n - 3; p + 1 < n; ++p) {
                if (v.want[p] == Z) Mark(v, p, TCellRule::crThreeLevelTail, true);
            }
        }
    }
}

}  // namespace

// The status and rule of one character cell of a regulated verse.
static void JudgeCell(tpoem& poem, int system, const Verse& v, std::size_t i, std::size_t p,
                      tPoemChar& cell) {
    const std::size_t n = v.cells.size();
    if (v.tones[p] == N) return;  // empty, or no reading: the cell check stands
    if (p + 1 == n && v.rhymed) {
        // 首句用鄰韻: a neighbouring group in the first line is no fault.
        if (i == 0 && system == rsPingShui && cell.status == TCellStatus::csWrongRhyme &&
            cell.rule == TCellRule::crOutOfRhyme) {
            const int number = SymbolRhymeNumber(cell.symbol);
            const int settled = number >= 1 && number <= 8
                                    ? poem.Rhymes[static_cast<std::size_t>(number)].Group
                                    : 0;
            for (const TToneRhyme& pair : ClassifyChar(system, cell.ch)) {
                if (pair.Group > 0 && settled > 0 &&
                    pair.Tone == poem.Rhymes[static_cast<std::size_t>(number)].Tone &&
                    IsNeighbourLevelGroup(pair.Group, settled)) {
                    cell.status = TCellStatus::csCorrect;
                    cell.rule = TCellRule::crNeighbourRhyme;
                }
            }
        }
        return;
    }
    if (cell.status == TCellStatus::csWrongRhyme || cell.status == TCellStatus::csEmpty) return;
    cell.rule = v.rules[p];
    const bool fixed = p % 2 == 1 || p + 1 == n;
    // The word the character stands in has the reading the place wants.
    const Tone word = v.word[p] == 1 ? P : v.word[p] == 2 ? Z : N;
    const bool worded = word != N && word == v.want[p];
    if (worded && ((v.fault[p] && v.rare[p]) ||
                   (!v.fault[p] && fixed && v.tones[p] == X && v.rules[p] == TCellRule::crNone))) {
        cell.status = TCellStatus::csCorrect;
        cell.rule = TCellRule::crWordReading;
        return;
    }
    if (v.fault[p] && v.rare[p]) {
        // Right only by the reading the living language has lost.
        cell.status = TCellStatus::csVague;
        cell.rule = TCellRule::crRareReading;
        return;
    }
    if (v.fault[p]) {
        cell.status = TCellStatus::csWrongTone;
        return;
    }
    // Accepted; a 多音 character not settled at a fixed position stays
    // doubtful.
    cell.status = fixed && v.tones[p] == X && v.rules[p] == TCellRule::crNone
                      ? TCellStatus::csVague
                      : TCellStatus::csCorrect;
}

// Sets the statuses and rules of a regulated verse's tone positions from the
// line rules; the rhyme positions keep what the vote gave them.
void ApplyRegulatedRules(tpoem& poem, int system) {
    std::vector<Verse> verses = VersesOf(poem);
    if (verses.empty()) return;
    FollowCouplets(verses);
    JudgeLines(verses);
    for (std::size_t i = 0; i < verses.size(); ++i) {
        Verse& v = verses[i];
        const std::size_t n = v.cells.size();
        for (std::size_t p = 0; p < n; ++p) {
            tPoemChar& cell = *v.cells[p];
            const TCellStatus old = cell.status;
            JudgeCell(poem, system, v, i, p, cell);
            if (cell.status != old) cell.redraw = 1;
        }
    }
}

int RegulatedFormMismatch(const tpoem& poem) {
    if (ScoreKind(poem.unique_id) != 0) return -1;
    // Read only: VersesOf gathers pointers without changing the cells.
    std::vector<Verse> verses = VersesOf(const_cast<tpoem&>(poem));
    if (verses.empty()) return -1;
    int count = 0;
    // 平起 or 仄起: the first line's second character, or when that is 多音
    // the second line's.
    const Verse& first = verses[0];
    const Verse& second = verses[1];
    if ((first.tones[1] == P || first.tones[1] == Z) && !first.rare[1]) {
        count += Breaks(first.tones[1], StrictTone(*first.cells[1])) ? 1 : 0;
    } else {
        count += Breaks(second.tones[1], StrictTone(*second.cells[1])) ? 1 : 0;
    }
    // Which lines rhyme: the ends of the first couplet, the first line's
    // rhyme included.
    for (const Verse* v : {&first, &second}) {
        const tPoemChar& end = *v->cells.back();
        if (Breaks(v->tones.back(), v->last)) {
            ++count;
        } else if (v->rhymed && end.status == TCellStatus::csWrongRhyme) {
            ++count;
        }
    }
    // In which tone: every rhyme of the poem.
    for (std::size_t i = 2; i < verses.size(); ++i) {
        if (verses[i].rhymed && Breaks(verses[i].tones.back(), verses[i].last)) ++count;
    }
    return count;
}

}  // namespace yb
