#pragma once
// What the dictionary window needs from the program around it: the character
// database read once, and the window alone as `yunbi /D` opens it.

#include <string>

namespace yb::windows {
class TDictionaryForm;
}

namespace yb::app {

struct Settings;

/// The character database serves the hints and the dictionary; it is read
/// once, on first need.  Returns whether this call read it, and why it could
/// not be read.
bool EnsureCharDatabase(const std::string& appFolder, std::string& failure);

/// A change of romanisation in the dictionary goes into the settings, so
/// that the hints and the next start follow it.
void KeepReadingStyles(windows::TDictionaryForm& dictionary, Settings& settings);

/// The page a "--screenshot-of=dictionary:N" asks for (1..4), 0 for any
/// other value.
int DictionaryScreenshotPage(const std::string& screenshotOf);

/// Sets the dictionary up as a screenshot of `page` shows it: the rhyme book
/// at 上平一東, the character page answering 风 (typed in simplified form).
void PrepareDictionaryScreenshot(windows::TDictionaryForm& dictionary, int page);

}  // namespace yb::app
