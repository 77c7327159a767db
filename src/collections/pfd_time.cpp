/*
 * Converts clock readings to days since 1899-12-30 with the time of day as the fraction, and
 * formats such day counts. NowDays shifts the current UTC time into local wall-clock time through
 * LocalDaysOf. FileAgeDays keeps nanosecond precision so two saves within one second still differ.
 * Both formatters go through CivilOf, which rounds to the minute and then splits the day count
 * into calendar fields.
 */
#include "collections/pfd_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace yb {
namespace {

// 1970-01-01 is day 25569 after 1899-12-30.
constexpr double kUnixEpochDays = 25569.0;

// localtime_r breaks t into local fields and timegm reads them back as if they were UTC, so as_utc
// is t plus the local offset. Example at UTC+8: t = 0 gives as_utc = 28800, hence 25569 +
// 28800/86400 = 25569.333 days.
double LocalDaysOf(std::time_t t, double fraction_seconds) {
    std::tm local{};
    localtime_r(&t, &local);
    const std::time_t as_utc = timegm(&local);
    return kUnixEpochDays + (static_cast<double>(as_utc) + fraction_seconds) / 86400.0;
}

struct Civil {
    long long year;
    int month, day, hour, minute;
};

Civil CivilOf(double days) {
    // Non-finite or out-of-range values are formatted as day 0, that is 1899/12/30 00:00.
    if (!std::isfinite(days) || days < -657434.0 || days > 2958465.0) days = 0;  // years 100..9999
    // Round to the minute first so 23:59:59.9 does not show as 23:59 of the wrong day.
    const long long minutes = std::llround(days * 1440.0);
    // Floor division, so times before 1899-12-30 still get a non-negative in_day: minutes = -1
    // gives day -1 and in_day 1439.
    long long day = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const long long in_day = minutes - day * 1440;
    // Days since 1970-01-01, then the civil-from-days algorithm.
    long long z = day - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long long y = yoe + era * 400 + (m <= 2);
    return {y, m, d, static_cast<int>(in_day / 60), static_cast<int>(in_day % 60)};
}

}  // namespace

// Whole seconds go through time_t and localtime; the sub-second part is added back as the
// fraction.
double NowDays() {
    const auto now = std::chrono::system_clock::now();
    const auto secs = std::chrono::time_point_cast<std::chrono::seconds>(now);
    const double frac = std::chrono::duration<double>(now - secs).count();
    return LocalDaysOf(std::chrono::system_clock::to_time_t(secs), frac);
}

double FileAgeDays(const std::filesystem::path& path) {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(path, ec);
    // A missing or unreadable file has age 0.
    if (ec) return 0;
    const auto sys = std::chrono::file_clock::to_sys(t);
    // Nanoseconds matter: two saves within one second must give different ages.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch());
    return kUnixEpochDays + static_cast<double>(ns.count()) / 86400e9;
}

std::string FormatDateTimeMinutes(double days) {
    const Civil c = CivilOf(days);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld/%02d/%02d %02d:%02d", c.year, c.month, c.day,
                  c.hour, c.minute);
    return buffer;
}

std::string FormatShortDate(double days) {
    const Civil c = CivilOf(days);
    char buffer[32];
    // Years are taken modulo 100, so 1999 and 2099 both print as 99.
    std::snprintf(buffer, sizeof buffer, "%02lld-%02d-%02d", c.year % 100, c.month, c.day);
    return buffer;
}

}  // namespace yb
