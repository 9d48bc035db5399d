/*
 * Converts between wall-clock times and their text. Writing splits a time into whole seconds,
 * which become calendar fields in UTC, and a rest, which becomes the fraction. Parsing runs the
 * other way in two steps: ParseCalendar takes the fixed-width front and says how far it got, and
 * ParseFractionAndZone must use up all that is left. File names get the local time instead, which
 * the parser does not read.
 */
#include "viewer/keep/IsoTime.hpp"

#include <time.h>

#include <cctype>

namespace vz::heatmap {

using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::nanoseconds;
using std::chrono::seconds;

namespace {

// The whole number in text[at, at + count), all digits; -1 otherwise.
long DigitsAt(const std::string& text, size_t at, size_t count) {
    // Checked before the loop so that it cannot run past the end. As no sign is accepted, -1
    // cannot be mistaken for a value.
    if (at + count > text.size()) return -1;
    long value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// value with exactly width digits, zeros in front (a year beyond 9999 keeps its last four).
void AppendDigits(std::string& text, long long value, int width) {
    // Filled from the last digit to the first: 7 at width 2 gives "07". The width must not exceed
    // these 20 places.
    char digits[20];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    text.append(digits, static_cast<size_t>(width));
}

bool Within(long value, long low, long high) {
    return value >= low && value <= high;
}

// "YYYY-MM-DDTHH:MM:SS" at the start of text into parts: the length it took, or 0.
size_t ParseCalendar(const std::string& text, tm& parts) {
    const size_t widths[] = {4, 2, 2, 2, 2, 2};
    const char separators[] = "--T::";
    long fields[6];
    size_t at = 0;
    for (size_t i = 0; i < 6; ++i) {
        fields[i] = DigitsAt(text, at, widths[i]);
        if (fields[i] < 0) return 0;
        at += widths[i];
        // Five separators stand between six fields, so none is looked for after the seconds. A
        // full match takes 19 characters.
        if (i < 5 && (at >= text.size() || text[at++] != separators[i])) return 0;
    }
    // The fields cannot be negative here, so hours, minutes and seconds need only an upper limit.
    // Second 60 admits a leap second, which timegm carries into the next minute.
    if (!Within(fields[1], 1, 12) || !Within(fields[2], 1, 31) || fields[3] > 23 ||
        fields[4] > 59 || fields[5] > 60) {
        return 0;
    }
    // tm counts years from 1900 and months from 0: December 2026 is stored as 126 and 11.
    parts.tm_year = static_cast<int>(fields[0] - 1900);
    parts.tm_mon = static_cast<int>(fields[1] - 1);
    parts.tm_mday = static_cast<int>(fields[2]);
    parts.tm_hour = static_cast<int>(fields[3]);
    parts.tm_min = static_cast<int>(fields[4]);
    parts.tm_sec = static_cast<int>(fields[5]);
    return at;
}

// An optional ".digits" (at most 9) and then "Z", from at to the very end: the nanoseconds,
// or -1.
long long ParseFractionAndZone(const std::string& text, size_t at) {
    long long fraction = 0;
    size_t digits = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            // Nine digits at most keep the fraction below one second in nanoseconds.
            if (++digits > 9) return -1;
            fraction = fraction * 10 + (text[at] - '0');
        }
        if (digits == 0) return -1;
    }
    // The length is compared first, so text[at] is read only when it exists, and nothing may
    // follow the Z.
    if (at + 1 != text.size() || text[at] != 'Z') return -1;
    // Scales to nanoseconds by the digits given: ".25" is 25 with two digits, and seven more tens
    // make 250000000.
    for (size_t i = digits; i < 9; ++i)
        fraction *= 10;
    return fraction;
}

}  // namespace

std::string IsoTime(WallTime time, int fractionDigits) {
    std::string text;
    AppendIsoTime(text, time, fractionDigits);
    return text;
}

void AppendIsoTime(std::string& text, WallTime time, int fractionDigits) {
    // By hand rather than with snprintf: a recording formats one for every reply.
    const auto whole = floor<seconds>(time);
    // floor goes to the earlier second even before 1970, so the rest is never negative: a quarter
    // second before 1970 becomes 23:59:59 and 0.75.
    const time_t clock = std::chrono::system_clock::to_time_t(whole);
    tm parts{};
    gmtime_r(&clock, &parts);
    AppendDigits(text, parts.tm_year + 1900, 4);
    text += '-';
    AppendDigits(text, parts.tm_mon + 1, 2);
    text += '-';
    AppendDigits(text, parts.tm_mday, 2);
    text += 'T';
    AppendDigits(text, parts.tm_hour, 2);
    text += ':';
    AppendDigits(text, parts.tm_min, 2);
    text += ':';
    AppendDigits(text, parts.tm_sec, 2);
    if (fractionDigits > 0) {
        // Digits are cut, not rounded: 250999999 ns at 3 digits gives 250. Rounding could reach
        // 1000 and need a carry into the seconds.
        long long fraction = duration_cast<nanoseconds>(time - whole).count();
        for (int cut = fractionDigits; cut < 9; ++cut)
            fraction /= 10;
        text += '.';
        AppendDigits(text, fraction, fractionDigits);
    }
    text += 'Z';
}

std::optional<WallTime> ParseIsoTime(const std::string& text) {
    tm parts{};
    const size_t calendar = ParseCalendar(text, parts);
    if (calendar == 0) return std::nullopt;
    const long long fraction = ParseFractionAndZone(text, calendar);
    if (fraction < 0) return std::nullopt;
    // timegm reads the fields as UTC; mktime would take them as local time and shift the result.
    const WallTime whole = std::chrono::system_clock::from_time_t(timegm(&parts));
    return whole + duration_cast<WallTime::duration>(nanoseconds(fraction));
}

std::string FileNameTime(WallTime time) {
    const time_t clock = std::chrono::system_clock::to_time_t(floor<seconds>(time));
    tm parts{};
    localtime_r(&clock, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace vz::heatmap
