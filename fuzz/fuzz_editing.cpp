// The editor of writing mode on outside text: the bytes are pasted (as
// clipboard UTF-8 and as Big5), then read as a sequence of editing actions
// (typing, moves, deletes, structure edits, undo and redo), with the layout
// width changing on the way.

#include <cstddef>
#include <cstdint>
#include <string>

#include "books/book.h"
#include "score_book_fixture.h"
#include "scores/cell_explain.h"
#include "scores/check.h"
#include "scores/poem_editor.h"
#include "text/codepage.h"

namespace {

// Builds a one-chapter score book from two articles. The first is a Big5 pattern with raw bytes
// spliced between its segments. The second is a copy of the first under another UniqueId. The book
// is flagged as a score book.
yb::fbook MakeBook() {
    yb::fuzz::InstallCharacters({{"東", 1}, {"江", 3}, {"日", 102}});
    const yb::fpoem score = yb::fuzz::ScoreArticle(1,
                                                   yb::Utf8ToBig5("○｜，＠◎？＊") + "\x01\x11" +
                                                       yb::Utf8ToBig5("－－｜。") + "\x01\x22" +
                                                       yb::Utf8ToBig5("○｜") + "\x01\x24",
                                                   0x1741);
    yb::fpoem next = score;
    // (1u << 29) | 2u is 536870914, the same id that AppendScore passes in case 14, so appending
    // finds this copy in the book.
    next.UniqueId = static_cast<std::int32_t>((1u << 29) | 2u);
    yb::fbook book = yb::fuzz::OneChapterBook({score, next});
    book.ScoreBook = true;
    return book;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the book, and the characters it installs, are built once per process and shared
    // by every input.
    static const yb::fbook book = MakeBook();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    yb::TPoemEditor editor;
    // Inputs for which the editor cannot start from the first score end here, before any action
    // runs.
    if (!editor.NewFromScore(book, 0, 0, 0, 5, -1)) return 0;
    // The whole input goes in twice: once as clipboard UTF-8, with the flag taken from the parity
    // of its size, and once as raw Big5.
    editor.PasteUtf8(bytes, size % 2 == 0);
    editor.Paste(bytes);

    const std::string chars[] = {yb::Utf8ToBig5("東"), yb::Utf8ToBig5("日"), "a",
                                 yb::Utf8ToBig5("，")};
    // Each of the first 400 bytes picks an action by b % 24, and its higher part picks the
    // argument. For example, b = 72 gives case 0 with (72 / 24) % 4 = 3, which types the comma,
    // while b = 49 gives case 1 and types the six input bytes starting at i.
    for (std::size_t i = 0; i < size && i < 400; ++i) {
        const std::uint8_t b = data[i];
        switch (b % 24) {
            case 0:
                editor.TypeChar(chars[(b / 24) % 4]);
                break;
            case 1:
                editor.TypeText(bytes.substr(i, 6));
                break;
            case 2:
                // (b / 24) % 10 keeps the move kind within 0 to 9, because b / 24 alone reaches 10
                // at b = 242.
                editor.MoveCaret(static_cast<yb::TCaretMove>((b / 24) % 10), b & 1);
                break;
            case 3:
                // The position is (b % 7, b / 7 % 9); b = 27 places the caret at (6, 3). Bit 0x80
                // chooses the flag.
                editor.PlaceCaret({b % 7, b / 7 % 9}, b & 0x80);
                break;
            case 4:
                editor.Backspace();
                break;
            case 5:
                editor.DeleteSelection(b & 1);
                break;
            case 6:
                editor.InsertPunctuation(chars[3]);
                break;
            case 7:
                editor.InsertPaddingChar();
                break;
            case 8:
                editor.DeletePaddingChar();
                break;
            case 9:
                editor.InsertLine();
                break;
            case 10:
                editor.InsertEmptyLine();
                break;
            case 11:
                editor.DeleteLine();
                break;
            case 12:
                editor.DeleteEmptyLine();
                break;
            case 13:
                editor.SetDoubleTune(b & 1);
                break;
            case 14:
                editor.AppendScore(book, (1u << 29) | 2u);
                break;
            case 15:
                editor.DeleteLastScore();
                break;
            case 16:
                editor.Undo();
                break;
            case 17:
                editor.Redo();
                break;
            case 18:
                // Widths run from -1 to 7; b = 18 asks for -1, and b = 42 asks for 5.
                editor.SetWidth(static_cast<int>(b % 9) - 1);
                break;
            case 19:
                editor.SetRhymeSystem(b % 7);
                break;
            case 20:
                editor.UndoSteps(b % 5);
                break;
            case 21:
                editor.SetPaddingSentences({static_cast<int>(b % 3), 1, 3, {}}, b % 4);
                break;
            case 22:
                editor.SetText(yb::TPoemText::kTitle, bytes.substr(i, 4));
                break;
            // Reached only when b % 24 is 23. These calls only query the caret cell: its
            // explanation, up to 20 candidates, the selected text and the caret state.
            default: {
                const yb::TCellPos at = editor.Caret().Current();
                yb::ExplainCell(editor.Poem(), at.line, at.cell);
                yb::CandidatesForCell(editor.Poem(), at.line, at.cell, 20);
                editor.Caret().SelectedText(editor.Poem().lines, b & 1);
                editor.CaretState();
                break;
            }
        }
    }
    // Walks the whole history back and then forward again, past any count the loop could have
    // built.
    editor.UndoSteps(1000);
    editor.RedoSteps(1000);
    return 0;
}
