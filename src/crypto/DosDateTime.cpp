/*
 * Packs a time_t into the MS-DOS date and time in local time, and unpacks it again. Unpacking
 * checks each field's range, then rebuilds the time with mktime. A date that mktime had to roll
 * over is rejected.
 */
#include "crypto/DosDateTime.h"

namespace sorvin {

std::uint32_t dosStampFromTime(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local))
        return 0;
    const int year = local.tm_year + 1900;
    // The year field has 7 bits, so only offsets 0 to 127 from 1980 fit.
    if (year < 1980 || year > 1980 + 127)
        return 0;
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) |
                                                 local.tm_mday);
    // A leap second (tm_sec 60) would overflow the 5-bit field.
    const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
    // For example, 13:45:31 packs as (13 << 11) | (45 << 5) | 15, and the seconds read back as 30.
    const auto clock =
        static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
    return (date << 16) | clock;
}

std::optional<std::time_t> timeFromDosStamp(std::uint32_t stamp) {
    // 0 is the marker for no stamp, so it never decodes to a time.
    if (stamp == 0)
        return std::nullopt;
    const std::uint32_t date = stamp >> 16;
    const std::uint32_t clock = stamp & 0xFFFF;
    const int day = date & 0x1F;
    const int month = (date >> 5) & 0x0F;
    const int hour = clock >> 11;
    const int minute = (clock >> 5) & 0x3F;
    const int seconds = (clock & 0x1F) * 2;
    // The day's 5 bits cannot exceed 31, so days past the month's end are left for the mktime
    // check below.
    if (day < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || seconds > 59)
        return std::nullopt;
    std::tm local{};
    // tm_year counts from 1900, and the field counts from 1980.
    local.tm_year = static_cast<int>(date >> 9) + 80;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = seconds;
    local.tm_isdst = -1; // let the zone rules say whether summer time applied
    const std::time_t time = std::mktime(&local);
    // mktime normalises 31 February into March; such a stamp is no date.
    if (time == static_cast<std::time_t>(-1) || local.tm_mday != day)
        return std::nullopt;
    return time;
}

} // namespace sorvin
