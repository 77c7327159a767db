#pragma once
// Book XML (.pbx): reading a Big5 XML book into fbook.
//
//   <?xml version="1.0" encoding="big5"?>
//   <book>
//     <info><title>唐詩</title><author>編者</author></info>
//     <styles><red color="紅"/></styles>
//     <contents>
//       <part title="卷一"><chapter title="五言">
//         <article title="靜夜思" author="李白"><text>床前明月光<n id="1">，</n>
//           </text><notetext id="1">注</notetext></article>
//       </chapter></part>
//     </contents>
//     <authors><author name="李白">生平</author></authors>
//     <tocs auto="yes"/>
//   </book>
//
// Properties may be attributes or child elements (the attribute wins).  The
// article markup is encoded as described in books/article_text.h.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "books/book.h"
#include "text/read_result.h"

namespace yb {

// Callback for messages shown to the user (Big5), e.g. "Unknown style: x".
using BookMessageSink = std::function<void(const std::string& message)>;
// Replaces the message sink (default: none; messages are dropped).  The GUI
// routes them to its message box, the command line to stderr.
void SetBookMessageSink(BookMessageSink sink);

// Resets the book and reads the whole XML file into it.  A file that cannot be
// opened, an XML error (its message names line and column) or a malformed
// value (what was read so far stays in the book) each give their status, and
// the result's Offset names the byte where the bad element starts.
tReadResult LoadBook(fbook& book, const std::filesystem::path& path);
// The same from XML text in memory.
tReadResult LoadBookFromText(fbook& book, std::string_view xml);
// The same as a flag and a message (for callers that only show the message).
bool LoadBook(fbook& book, const std::filesystem::path& path, std::string& error);
bool LoadBookFromText(fbook& book, std::string_view xml, std::string& error);

// Header-only read: title, author name (trailing digits stripped) and the
// score-book flag; parsing stops at the end of <info>.
bool ReadBookHeader(const std::filesystem::path& path, BookHeaderInfo& info, std::string& error);
bool ReadBookHeaderFromText(std::string_view xml, BookHeaderInfo& info, std::string& error);

// Largest article-local note number a book may define; larger ids are
// refused (they would only grow the note map).
inline constexpr int kMaxNoteNumber = 9999;

}  // namespace yb
