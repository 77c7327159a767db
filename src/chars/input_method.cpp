// The input method's state machine: a code typed key by key, looked up on
// Space (or a key that ends codes), candidates chosen by digit or moved through
// page by page, and the chosen character committed.
#include "chars/input_method.h"

#include <string>

#include "chars/ime_layouts.h"

namespace yb {
namespace {

// Only lower-case ASCII letters count, so upper-case keys never start or extend a code.
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsZhuyin(TImeMethod m) {
    return m == TImeMethod::kZhuyinStandard || m == TImeMethod::kZhuyinEten;
}
bool IsCantonese(TImeMethod m) {
    return m == TImeMethod::kCantoneseLshk || m == TImeMethod::kCantoneseYale ||
           m == TImeMethod::kCantoneseLaoji;
}

}  // namespace

// A value outside the enum becomes kOff. maxCode_ is 5 for Cangjie, 4 for either zhuyin layout and
// 7 for every other value, pinyin, Cantonese and off included. Any code or candidates in progress
// are cleared to idle.
void TInputMethod::SetMethod(TImeMethod method) {
    const int n = static_cast<int>(method);
    method_ = n >= 0 && n < kImeMethodCount ? method : TImeMethod::kOff;
    maxCode_ = method_ == TImeMethod::kCangjie ? 5 : IsZhuyin(method_) ? 4 : 7;
    Clear(TInputState::kIdle);
}

void TInputMethod::Reset() { Clear(TInputState::kIdle); }

// The swap leaves commit_ empty, so each committed text is handed out only once.
std::string TInputMethod::TakeCommit() {
    std::string text;
    text.swap(commit_);
    return text;
}

// selected_ -1 means no cell is selected. commit_ and lastChar_ are left alone, so text sent
// before a clear still reaches TakeCommit.
void TInputMethod::Clear(TInputState state) {
    code_.clear();
    candidates_.clear();
    selected_ = -1;
    state_ = state;
}

// Which keys may begin a code: Cangjie takes letters and the wildcards '*' and '?', zhuyin takes
// whatever its layout maps, and pinyin and Cantonese take letters only, so a tone digit cannot
// open a code.
bool TInputMethod::StartsCode(char c) const {
    if (method_ == TImeMethod::kCangjie) return IsLetter(c) || c == '*' || c == '?';
    if (IsZhuyin(method_)) return IsZhuyinKey(ZhuyinLayoutOf(method_), c);
    return IsLetter(c);
}

// Keys allowed after the first: Cantonese adds the digits 1 to 9 and pinyin adds '*' and 0 to 5;
// the other methods accept the same keys as StartsCode.
bool TInputMethod::InCode(char c) const {
    if (IsCantonese(method_)) return IsLetter(c) || (c >= '1' && c <= '9');
    if (method_ == TImeMethod::kPinyin) return IsLetter(c) || c == '*' || (c >= '0' && c <= '5');
    return StartsCode(c);
}

// A key that ends a code makes the caller look up at once. Cangjie has no such key, so its codes
// end only by Space or Enter.
bool TInputMethod::EndsCode(char c) const {
    if (IsCantonese(method_)) return c >= '1' && c <= '9';
    if (method_ == TImeMethod::kPinyin) return c == '*' || (c >= '0' && c <= '5');
    if (IsZhuyin(method_)) return IsZhuyinToneKey(ZhuyinLayoutOf(method_), c);
    return false;
}

// Builds the whole quick entry on each call just to see whether it is empty; the zero key is
// turned down first.
bool TInputMethod::IsQuickKey(char c) const { return c != 0 && !QuickTableEntry(c).empty(); }

// The key passes to the control when the method is off, when Ctrl or Alt is held, or for kOther.
// The idle, not-found and sent states all go to KeyIdle.
bool TInputMethod::Key(const TImeKeyEvent& event) {
    if (!On() || event.ctrl || event.alt || event.key == TImeKey::kOther) return false;
    switch (state_) {
        case TInputState::kTyping:
        case TInputState::kInvalidCode:
        case TInputState::kTooMany:
            return KeyTyping(event);
        case TInputState::kChoosing:
            return KeyChoosing(event);
        default:
            return KeyIdle(event);
    }
}

bool TInputMethod::KeyTyping(const TImeKeyEvent& event) {
    switch (event.key) {
        case TImeKey::kBackspace:
            if (!code_.empty()) code_.pop_back();
            // After Backspace, Append(0) checks the shortened code again, so a code marked invalid
            // becomes typeable once the bad key is gone.
            if (code_.empty())
                Clear(TInputState::kIdle);
            else
                Append(0);
            return true;
        case TImeKey::kEnter:
            LookUp();
            return true;
        case TImeKey::kEscape:
            Clear(TInputState::kIdle);
            return true;
        case TImeKey::kNone:
            break;
        default:
            // Keys such as the arrows and paging keys pass to the control while a code is typed.
            return false;
    }
    const char c = event.text;
    // Space looks up even from kInvalidCode or kTooMany; LookUp then sets the state anew.
    if (c == ' ') {
        LookUp();
        return true;
    }
    if (!InCode(c)) return false;
    // Keys beyond maxCode_, or after the code went invalid, are swallowed without being added: a
    // sixth Cangjie letter after "abcde" does nothing.
    if (static_cast<int>(code_.size()) < maxCode_ && state_ != TInputState::kInvalidCode) {
        Append(c);
        // Pinyin "gao" followed by '3' becomes "gao3" and, if that can still match, is looked up
        // at once. The state check keeps a tone key that made the code invalid from starting a
        // search.
        if (EndsCode(c) && state_ == TInputState::kTyping) LookUp();
    }
    return true;
}

bool TInputMethod::KeyChoosing(const TImeKeyEvent& event) {
    switch (event.key) {
        case TImeKey::kBackspace:
            // Backspace while choosing drops the candidates and shortens the code, returning to
            // typing; the shorter code is not looked up until Space or Enter.
            if (!code_.empty()) code_.pop_back();
            candidates_.clear();
            selected_ = -1;
            if (code_.empty())
                Clear(TInputState::kIdle);
            else
                Append(0);
            return true;
        case TImeKey::kEnter:
            Choose(selected_);
            return true;
        case TImeKey::kEscape:
            Clear(TInputState::kIdle);
            return true;
        case TImeKey::kPageDown:
        case TImeKey::kDown:
            NextPage();
            return true;
        case TImeKey::kPageUp:
        case TImeKey::kUp:
            PreviousPage();
            return true;
        case TImeKey::kLeft:
            MoveSelection(-1);
            return true;
        case TImeKey::kRight:
            MoveSelection(1);
            return true;
        case TImeKey::kHome:
            selected_ = 0;
            return true;
        case TImeKey::kEnd:
            // End selects the last candidate over all pages, not the last cell of the current
            // page.
            selected_ = static_cast<int>(candidates_.size()) - 1;
            return true;
        default:
            break;
    }
    const char c = event.text;
    if (c == ' ') {
        Choose(selected_);
        return true;
    }
    if (IsDigit(c)) {
        // Digits pick a cell on the current page: '1' is column 0 up to '9' column 8, and '0' is
        // column 9. On page 2 (cells 20 to 29) '3' chooses index 22. A cell past the end sends
        // nothing, yet the key is still used up.
        const int column = c == '0' ? 9 : c - '1';
        Choose(Page() * kPageSize + column);
        return true;
    }
    // A key that starts a new code or a quick table first sends the selected candidate, then is
    // handled as in idle, so typing can go on without Space.
    if (StartsCode(c) || IsQuickKey(c)) {
        Choose(selected_);
        return KeyIdle(event);
    }
    // Returning true here swallows the key even though the input method does nothing with it.
    return true;  // nothing else may slip into the text while choosing
}

bool TInputMethod::KeyIdle(const TImeKeyEvent& event) {
    // The code survives in kNotFound, so only there do Escape and Backspace act on it; in idle or
    // sent they pass to the control.
    const bool notFound = state_ == TInputState::kNotFound;
    if (event.key == TImeKey::kEscape && notFound) {
        Clear(TInputState::kIdle);
        return true;
    }
    // A code that found nothing can still be mended.
    if (event.key == TImeKey::kBackspace && notFound && !code_.empty()) {
        code_.pop_back();
        if (code_.empty())
            Clear(TInputState::kIdle);
        else
            Append(0);
        return true;
    }
    if (event.key != TImeKey::kNone) return false;
    const char c = event.text;
    if (StartsCode(c)) {
        Clear(TInputState::kTyping);
        Append(c);
        if (EndsCode(c) && state_ == TInputState::kTyping) LookUp();
        return true;
    }
    if (IsQuickKey(c)) {
        // A quick key goes straight to choosing with the key as the code and its table row as the
        // candidates; selection 0 lets Space type the key itself.
        Clear(TInputState::kChoosing);
        code_ = std::string(1, c);
        candidates_ = QuickTableEntry(c);
        selected_ = 0;
        return true;
    }
    return false;
}

// Appends a key (0: none, only the check) and marks a code that can no
// longer find anything.
void TInputMethod::Append(char c) {
    // Every append resets the state to kTyping, so an earlier invalid or too-many mark is judged
    // again. Zhuyin returns before any search.
    if (c) code_ += c;
    state_ = TInputState::kTyping;
    if (IsZhuyin(method_)) return;  // any zhuyin spelling may be typed
    std::string probe = code_;
    // For Cangjie a short code gets a '*' wildcard, so "mr" asks whether any code starts with
    // "mr"; a limit of 1 is enough to learn whether one exists. Only status 0 marks the code
    // invalid; too many or incomplete still counts as typeable.
    if (method_ == TImeMethod::kCangjie && probe.size() < 5) probe += '*';
    if (FindCandidates(method_, probe, 1).status == 0) state_ = TInputState::kInvalidCode;
}

void TInputMethod::LookUp() {
    TImeSearch found = FindCandidates(method_, code_, kSearchLimit);
    // Not found keeps the code for mending. Too many keeps the typing handler, so more keys can
    // narrow the search. Exactly one candidate is sent with no choosing step; two or more open the
    // candidate pages with the first selected.
    if (found.status == 0 || found.status == kImeIncomplete) {
        state_ = TInputState::kNotFound;
    } else if (found.status == kImeTooMany) {
        state_ = TInputState::kTooMany;
    } else if (found.status == 1) {
        Send(found.candidates.front());
    } else {
        candidates_ = std::move(found.candidates);
        selected_ = 0;
        state_ = TInputState::kChoosing;
    }
}

void TInputMethod::Send(const std::string& text) {
    // Appends, so several sends before one TakeCommit come out together; lastChar_ holds only the
    // latest.
    commit_ += text;
    lastChar_ = text;
    Clear(TInputState::kSent);
}

bool TInputMethod::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(candidates_.size())) return false;
    Send(candidates_[index]);
    return true;
}

bool TInputMethod::NextPage() {
    if (candidates_.empty()) return false;
    const int pages = PageCount();
    // Goes to the first cell of the next page and wraps from the last page to the first: with 23
    // candidates there are 3 pages, and from cell 25 (page 2) it goes to (2 + 1) % 3 = 0, cell 0.
    selected_ = (Page() + 1) % pages * kPageSize;
    return true;
}

bool TInputMethod::PreviousPage() {
    if (candidates_.empty()) return false;
    const int pages = PageCount();
    // Adding pages before subtracting 1 keeps the modulo from going negative: from page 0 of 3 it
    // goes to page 2, cell 20.
    selected_ = (Page() + pages - 1) % pages * kPageSize;
    return true;
}

bool TInputMethod::MoveSelection(int delta) {
    const int count = static_cast<int>(candidates_.size());
    if (count == 0) return false;
    // The second modulo makes the result non-negative for a negative delta: at 0 with 23
    // candidates, -1 % 23 is -1, plus 23 gives 22, so Left wraps to the last cell.
    selected_ = ((selected_ + delta) % count + count) % count;
    return true;
}

}  // namespace yb
