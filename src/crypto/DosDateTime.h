#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// The MS-DOS packed date and time in local time, as encrypted files carry the
// plain file's last-write time: high 16 bits the date (bits 15-9 year - 1980,
// 8-5 month, 4-0 day), low 16 bits the time (bits 15-11 hour, 10-5 minute, 4-0
// seconds / 2). 0 stands for "no stamp".
namespace sorvin {

// The stamp of `time`, seconds rounded down to even; 0 when the local date lies
// outside 1980-2107, which the format cannot hold.
std::uint32_t dosStampFromTime(std::time_t time);

// The time a stamp stands for; nothing for 0 or for field values that are no date
// and time (month 13, minute 60, ...).
std::optional<std::time_t> timeFromDosStamp(std::uint32_t stamp);

} // namespace sorvin
