#pragma once
// Date-times of the poem files: days since 1899-12-30 with the time of day as
// the fraction, in local time.

#include <filesystem>
#include <string>

namespace yb {

// The current local time.
double NowDays();
// The last-write time of a file (0 when it cannot be read).  Used as the
// "age" of a collection to tell whether an open view is stale.
double FileAgeDays(const std::filesystem::path& path);
// "yyyy/mm/dd hh:nn".
std::string FormatDateTimeMinutes(double days);
// "yy-mm-dd".
std::string FormatShortDate(double days);

}  // namespace yb
