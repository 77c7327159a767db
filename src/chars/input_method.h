#pragma once
// The program's own Chinese input method: seven schemes that turn a short
// code typed on a Latin keyboard into Big5 characters.
//
//   Cangjie      "mrt" -> 朋 ...   codes of the Cangji block, "*" and "?" as wildcards
//   Cantonese    "dang1", "deng1", "dung1": Jyutping (學會式), Yale and 老驥 spellings
//   pinyin       "deng1", "gao" (no digit: any tone)
//   zhuyin       "2/" -> ㄉㄥ on the standard layout, "dz" on the ETen layout
//
// FindCandidates searches the character database (the block each scheme
// needs must be loaded); TInputMethod is the state machine behind the input
// method window: keys in, a code being typed, a page of candidates, and the
// text it commits.  Everything here is Big5 apart from the typed code (ASCII).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chars/char_database.h"

namespace yb {

/// The schemes, numbered as the settings store them ("InputMethod").
enum class TImeMethod : int {
    kOff = 0,
    kCangjie = 1,
    kCantoneseLshk = 2,  // 學會式 (Jyutping)
    kCantoneseYale = 3,
    kCantoneseLaoji = 4,  // 老驥
    kPinyin = 5,
    kZhuyinStandard = 6,
    kZhuyinEten = 7,
};
constexpr int kImeMethodCount = 8;

/// Glyph of the method button ("倉", "港" ...; "英" when off), Big5.
std::string ImeMethodGlyph(TImeMethod method);
/// Menu caption ("倉頡輸入法 (&J)" ...), Big5; "" for kOff.
std::string ImeMethodCaption(TImeMethod method);
/// The scheme Ctrl+Alt with `key` chooses: "1", "C" or "J" Cangjie, "2" or "H"
/// 學會式, "3" or "Y" Yale, "4" or "K" 老驥, "5" or "P" pinyin, "6" or "Z"
/// standard zhuyin, "7" or "E" ETen zhuyin (letters in either case); kOff for
/// any other key.
TImeMethod ImeMethodOfChord(char key);
/// The scheme Ctrl+Shift goes to: the next one, and after the last, off (from
/// off, the first).
TImeMethod ImeMethodAfter(TImeMethod method);
/// The character database block the method searches (cbEnd for kOff).
TCharBlock ImeMethodBlock(TImeMethod method);
/// Loads what the method needs from `fileName` (its block and the two frequency
/// blocks) unless already there.  False with the reason in `message` when the
/// method's block is still missing afterwards.
bool LoadImeMethodData(TImeMethod method, const std::string& fileName, std::string& message);

/// What a search found.  `status` > 0: that many candidates; 0 nothing;
/// kImeTooMany more than the limit (or a Cangjie pattern too vague);
/// kImeIncomplete a code that may still become valid.
constexpr int kImeTooMany = -1;
constexpr int kImeIncomplete = -2;
struct TImeSearch {
    int status = 0;
    std::vector<std::string> candidates;  // Big5, most frequent first
};
/// The characters whose code in `method` matches `code` (ASCII, any case),
/// ranked by how often our poems use them (then in Big5 order).
TImeSearch FindCandidates(TImeMethod method, std::string_view code, int limit);

/// The quick table of an ASCII punctuation key ("#" -> "#", "３", "＃" ...):
/// the key itself first, then its full-width candidates (Big5).  Empty for
/// keys without an entry.
std::vector<std::string> QuickTableEntry(char key);

/// The code as the window shows it: letters upper-cased for Cangjie, zhuyin
/// symbols for the zhuyin layouts, as typed otherwise (Big5).
std::string ImeCodeDisplay(TImeMethod method, std::string_view code);

/// States of the input method.
enum class TInputState : int {
    kIdle = 0,
    kTyping = 1,
    kNotFound = 2,
    kInvalidCode = 3,
    kTooMany = 4,
    kChoosing = 5,
    kSent = 6,
};

/// Keys the state machine knows besides printable ASCII.
enum class TImeKey : int {
    kNone = 0,  // a printable character: see TImeKeyEvent::text
    kBackspace,
    kEnter,
    kEscape,
    kPageUp,
    kPageDown,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kOther,  // any other key (function keys, Delete ...): never used
};

struct TImeKeyEvent {
    TImeKey key = TImeKey::kNone;
    char text = 0;  // printable ASCII 0x20..0x7E (space included) when key is kNone
    bool ctrl = false;
    bool alt = false;
};

/// The input method's state machine.  Feed it every key the focused control
/// receives; when Key() returns true the key is used up and must not reach the
/// control; committed text is collected until TakeCommit().
///
///   TInputMethod ime;             // Cangjie
///   ime.Key({.text = 'n'}) ...    // "nogrt": 登 among the candidates
///   ime.Key({.text = ' '});       // look up; one candidate is sent at once
///   ime.TakeCommit();             // "登"
class TInputMethod {
  public:
    static constexpr int kPageSize = 10;
    static constexpr int kSearchLimit = 500;

    explicit TInputMethod(TImeMethod method = TImeMethod::kCangjie) { SetMethod(method); }

    /// Switches the scheme; a code in progress is dropped.  kOff lets every key pass.
    void SetMethod(TImeMethod method);
    TImeMethod Method() const { return method_; }
    bool On() const { return method_ != TImeMethod::kOff; }

    /// One key; true when the input method used it.
    bool Key(const TImeKeyEvent& event);
    /// Drops the code and the candidates (focus moved elsewhere ...).
    void Reset();
    /// Text committed since the last call (Big5, one or more characters).
    std::string TakeCommit();

    TInputState State() const { return state_; }
    const std::string& Code() const { return code_; }
    const std::vector<std::string>& Candidates() const { return candidates_; }
    int Selected() const { return selected_; }
    int Page() const { return selected_ < 0 ? 0 : selected_ / kPageSize; }
    int PageCount() const {
        return (static_cast<int>(candidates_.size()) + kPageSize - 1) / kPageSize;
    }
    /// The last character sent (Big5), for the reading lines.
    const std::string& LastChar() const { return lastChar_; }

    /// Page and cell moves while choosing (false when there is nothing to choose).
    bool NextPage();
    bool PreviousPage();
    bool MoveSelection(int delta);
    /// Sends candidate `index` (0-based over all pages); false when out of range.
    bool Choose(int index);

  private:
    bool StartsCode(char c) const;
    bool InCode(char c) const;
    bool EndsCode(char c) const;
    bool IsQuickKey(char c) const;
    bool KeyTyping(const TImeKeyEvent& event);
    bool KeyChoosing(const TImeKeyEvent& event);
    bool KeyIdle(const TImeKeyEvent& event);
    void Append(char c);
    void LookUp();
    void Send(const std::string& text);
    void Clear(TInputState state);

    TImeMethod method_ = TImeMethod::kOff;
    TInputState state_ = TInputState::kIdle;
    std::string code_;
    std::vector<std::string> candidates_;
    int selected_ = -1;
    std::string commit_;
    std::string lastChar_;
    int maxCode_ = 5;
};

}  // namespace yb
