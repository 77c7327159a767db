#pragma once
// The text rules of the Big5 XML reader: whitespace normalisation and entity decoding.  They
// are applied to every text run and attribute value; exposed here so that they can be tested
// and reused on their own.

#include <cstddef>
#include <string>
#include <string_view>

namespace yb {

/// Whitespace options of the reader (see tXML_Big5).
struct TXmlWhitespace {
    bool keepTrailingSpaces = true;
    bool keepInnerSpaces = true;
    int indentMode = 1;  ///< 0 strip all leading spaces, 1 keep them, 2 strip the common indent
    bool keepLineBreaks = true;
};

/// Normalises the spaces (byte 0x20) and line breaks (LF) of a text run or attribute value.
///
/// Lines holding only spaces become empty.  A line with leading spaces and other content loses
/// all of them (indent mode 0), keeps them (1) or loses the indentation common to all non-blank
/// lines (2).  Without keepInnerSpaces a run of spaces inside a line becomes one space; without
/// keepTrailingSpaces the spaces at the end of a line go; without keepLineBreaks a line break
/// becomes one space (only once the output holds two bytes and does not already end with a
/// space).  Finally one space at the end of an output longer than one byte is removed.  With
/// everything kept and indent mode 1 the text is returned as it is.
std::string ApplyXmlWhitespace(std::string_view text, const TXmlWhitespace& options);
/// The same, appended to `out` (what `out` held before does not take part).
void AppendXmlWhitespace(std::string_view text, const TXmlWhitespace& options, std::string& out);
/// The same, written to `out`, which has room for text.size() bytes (the result is never
/// longer than the text).  Returns the length written.
std::size_t WriteXmlWhitespace(std::string_view text, const TXmlWhitespace& options, char* out);

/// Decodes the entity references of a text run or attribute value.
///
/// amp gt lt quot apos give & > < " ';  nbsp gives one space; lf, cr and tab give those control
/// bytes.  "#n" (decimal) and "#xh" (hexadecimal) are Big5 codes: a code below 256 gives one
/// byte, a larger one two bytes (high byte first), so "&#42048;" is the character A4 40.  A
/// numeric reference that would not give whole characters -- a code above 0xFFFF, a control
/// byte other than TAB, LF and CR, a lone byte of 0x80 or above, or a lead byte of 0x80 or above
/// with a byte after it that cannot be a Big5 trail byte -- is dropped.  Other names are dropped
/// silently.  When an "&" has no ";" after it, or the name between them is empty, or a numeric
/// reference has no digits, the whole value is returned unchanged.  A malformed number throws
/// EXMLError with the conversion message "'…' is not a valid integer value".
std::string DecodeXmlEntities(std::string_view value);
/// The same, appended to `out`.  On the conversion error `out` may hold part of the value.
void AppendDecodedXmlEntities(std::string_view value, std::string& out);

}  // namespace yb
