/*
 * Tests conversion between time_t and the packed 32-bit DOS stamp, with the date in the high half
 * and the clock in the low half. A round trip loses an odd second. Dates outside the 7-bit year
 * range from 1980 give a stamp of 0, and zero or impossible fields decode to no time. Times come
 * from test::localTime, so the stamps are local time.
 */
#include "crypto/DosDateTime.h"
#include "LocalTime.h"

#include <gtest/gtest.h>

namespace sorvin {
namespace {

using test::localTime;

// Packs the fields by hand. For 2021-03-04 05:06:07 the date is (41<<9)|(3<<5)|4 = 21092 and the
// clock is (5<<11)|(6<<5)|3 = 10435.
std::uint32_t packed(int year, int month, int day, int hour, int minute, int second) {
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto clock = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return date << 16 | clock;
}

TEST(DosDateTimeTest, PacksLocalTimeWithSecondsRoundedDownToEven) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {1980, 1, 1, 0, 0, 0},      {2021, 3, 4, 5, 6, 7},     {2024, 2, 29, 23, 59, 59},
        {2107, 12, 31, 23, 59, 58}, {1999, 12, 31, 12, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        const std::time_t time = localTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        const std::uint32_t stamp = dosStampFromTime(time);
        EXPECT_EQ(stamp, packed(c.year, c.month, c.day, c.hour, c.minute, c.second));
        // Only halved seconds are stored, so 7 seconds comes back as 6 and the decoded time is one
        // second early for odd seconds.
        EXPECT_EQ(timeFromDosStamp(stamp), time - c.second % 2);
    }
}

TEST(DosDateTimeTest, DatesOutsideTheFormatGiveNoStamp) {
    EXPECT_EQ(dosStampFromTime(localTime(1979, 12, 31, 23, 59, 58)), 0u);
    EXPECT_EQ(dosStampFromTime(localTime(1970, 1, 2, 0, 0, 0)), 0u);
    // The year field above bit 9 of a 16-bit date has 7 bits, so 1980 + 127 = 2107 is the last
    // year it can hold.
    EXPECT_EQ(dosStampFromTime(localTime(2108, 1, 1, 0, 0, 0)), 0u);
}

TEST(DosDateTimeTest, ZeroAndImpossibleFieldsGiveNoTime) {
    EXPECT_FALSE(timeFromDosStamp(0));
    EXPECT_FALSE(timeFromDosStamp(packed(2020, 13, 1, 0, 0, 0)));
    EXPECT_FALSE(timeFromDosStamp(packed(2020, 0, 1, 0, 0, 0)));
    EXPECT_FALSE(timeFromDosStamp(packed(2020, 1, 0, 0, 0, 0)));
    EXPECT_FALSE(timeFromDosStamp(packed(2021, 2, 31, 0, 0, 0)));
    EXPECT_FALSE(timeFromDosStamp(packed(2020, 1, 1, 24, 0, 0)));
    EXPECT_FALSE(timeFromDosStamp(packed(2020, 1, 1, 0, 60, 0)));
    EXPECT_FALSE(timeFromDosStamp(packed(2020, 1, 1, 0, 0, 0) | 30)); // 60 seconds
}

} // namespace
} // namespace sorvin
