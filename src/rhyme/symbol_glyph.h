#pragma once
// Unicode stand-ins for the single-byte symbol-font (Wingdings) display glyphs of
// the score symbol styles, so that every style can be drawn with ordinary fonts.
// Each byte maps to a character of the same meaning: circled digits for the
// numbered level rhymes, negative circled digits for the oblique ones, arrows,
// stars, hands and so on.

#include <string>
#include <string_view>

namespace yb {

// The Unicode character standing for a symbol-font byte, or 0 when the byte is
// not one the display styles use.
char32_t SymbolFontCharToUnicode(unsigned char byte);

// The same as UTF-8; empty when the byte has no stand-in.
std::string SymbolFontCharToUtf8(unsigned char byte);

// True when a display glyph (see score_symbol.h) is one symbol-font byte rather
// than Big5 text or the "show the glyph itself" marker 0x00.
bool IsSymbolFontGlyph(std::string_view displayGlyph);

}  // namespace yb
