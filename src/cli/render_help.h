/*
 * Holds the render command's one-line summary and full help text as constant strings, so that
 * every program printing them shows the same words; nothing here parses options or checks the
 * limits it describes.
 */
#pragma once
// What yunbi-cli says of render, shared by the drawing program and the launcher in yunbi-cli.

namespace yb::cli {

// One line, shown after the command name in the list of commands, so it must stay short and carry
// no line break.
inline constexpr const char* kRenderSummary =
    "draw one article of a book as the poem grid into a PNG";

// The ranges and defaults listed here are only words, so a change to what render accepts needs the
// same change in this text.
inline constexpr const char* kRenderHelp =
    "Usage: yunbi-cli render BOOK [--article N | --title TITLE] [OPTIONS] --png FILE\n"
    "Draws one article of a book the way the poem grid shows it, into a PNG.\n"
    "\n"
    "Options:\n"
    "  --article N            the article's serial number, from 0 (default 0)\n"
    "  --title TITLE          the first article whose title, tune title or other name (又名)\n"
    "                         begins with TITLE, as check --score matches\n"
    "  --vertical             columns read right to left (default)\n"
    "  --horizontal           lines read left to right\n"
    "  --size WxH             picture size in pixels, 100..8000 (default 900x620)\n"
    "  --cell PIXELS          cell size, 12..400 (default 52)\n"
    "  --png FILE             where the picture goes (required); written whole or not at all\n"
    "  --help                 this text\n"
    "\n"
    "Exit codes: 0 success; 2 usage error, a file that is not a book, no such article, or a\n"
    "picture that cannot be written.\n";

}  // namespace yb::cli
